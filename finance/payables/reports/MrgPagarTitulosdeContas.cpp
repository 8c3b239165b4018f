/*
 * Builds the form for the payables statement and turns its widgets into the options that
 * imprimeTitulosContas() prints from. The constructor lays out order, model and a grid of optional
 * filters, with related radio buttons boxed together so that the groups stay independent. opcoes()
 * reads a filter when its box is ticked and gives up at the first input it refuses, after warning
 * and moving the focus. executa() prints only when opcoes() has returned a value, so new input
 * checks belong there and not in the printing step.
 */
#include "MrgPagarTitulosdeContas.h"

#include <platform/ui/DataBinding.h>
#include <base/frmfuncvkq.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace vk::pagar::relatorio;

// Keeps the data module and the functions form by reference and the cash module by pointer, owning
// none of them. They have to stay alive as long as the window, because executa() uses them at
// print time.
TMrgPagarTitulosdeContas::TMrgPagarTitulosdeContas(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa,
                                                   TfrmFuncoesAplicativo& funcoes, QWidget* parent)
    : JanelaRelatorioPagar(ctx, rdp, QStringLiteral("MrgPagarTitulosdeContas"), QString::fromUtf8("Títulos de contas a pagar"), false,
                           parent),
      m_aplicativo(aplicativo), m_caixa(caixa), m_funcoes(funcoes)
{
    auto* layout = new QHBoxLayout;
    corpo->addLayout(layout, 1);
    auto* esquerda = new QVBoxLayout;
    OrdNome = opcao(this, "OrdNome", QStringLiteral("Nome"));
    OrdCodigo = opcao(this, "OrdCodigo", QString::fromUtf8("Código"));
    esquerda->addWidget(grupo(this, QStringLiteral("Ordem"), {OrdNome, OrdCodigo}));
    ModeloRelatorio = opcao(this, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    modeloPC = opcao(this, "modeloPC", QString::fromUtf8("Relatório p/ Plano de conta"));
    esquerda->addWidget(grupo(this, QStringLiteral("Modelo"), {ModeloRelatorio, modeloPC}));
    esquerda->addStretch();
    layout->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(selecao);
    int linha = 0;
    auto poe = [&](QCheckBox* c, QWidget* w) {
        g->addWidget(c, linha, 0);
        // Both widgets go on the same row; the counter moves on only after its value has been used
        // for the second one.
        g->addWidget(w, linha++, 1);
    };
    // Boxes a set of radio buttons in a row and returns the box, which then serves both as the
    // cell of the grid and as the widget tied to the checkbox. With primeiro set, the first button
    // of the list starts checked, so the list must not be empty in that case.
    auto horizontal = [&](const QList<QRadioButton*>& rs, bool primeiro) {
        auto* caixaGrupo = new QGroupBox(selecao);
        auto* l = new QHBoxLayout(caixaGrupo);
        auto* b = new QButtonGroup(caixaGrupo);
        for (QRadioButton* r : rs) {
            // Radio buttons with the same parent exclude one another in Qt. Left directly under
            // selecao, choosing "Baixado" would clear the choice of account type, so they move
            // into their own box and button group.
            r->setParent(caixaGrupo);
            l->addWidget(r);
            b->addButton(r);
        }
        if (primeiro)
            rs.first()->setChecked(true);
        return caixaGrupo;
    };
    EdtCodigo = edita(selecao, "EdtCodigo", 80, 9);
    // Zero parses as a valid code, so a ticked box with an untouched field selects code 0 and is
    // not refused.
    EdtCodigo->setText(QStringLiteral("0"));
    ChkCodigo = filtro(selecao, "ChkCodigo", QString::fromUtf8("Código da conta"), {EdtCodigo});
    poe(ChkCodigo, emLinha(selecao, {EdtCodigo}));
    edtnome = edita(selecao, "edtnome", 300, 50);
    // filtro() gets the pointer by value at this moment, so the field must be created on the line
    // before; the member is null until then.
    ChkNome = filtro(selecao, "ChkNome", QStringLiteral("Nome da conta"), {edtnome});
    poe(ChkNome, emLinha(selecao, {edtnome}));
    edtCidade = edita(selecao, "edtCidade", 300, 50);
    chkCidade = filtro(selecao, "chkCidade", QStringLiteral("Cidade"), {edtCidade});
    poe(chkCidade, emLinha(selecao, {edtCidade}));
    for (QLineEdit* e : {edtnome, edtCidade})
        vk::ui::keepUpperCase(e);
    rdVen = opcao(selecao, "rdVen", QStringLiteral("Vendedor"));
    rdFun = opcao(selecao, "rdFun", QString::fromUtf8("Funcionário"));
    rdFor = opcao(selecao, "rdFor", QStringLiteral("Fornecedor"));
    rdTra = opcao(selecao, "rdTra", QStringLiteral("Transportador"));
    rdGerais = opcao(selecao, "rdGerais", QStringLiteral("Contas diversas"));
    auto* edtCadastro = horizontal({rdVen, rdFun, rdFor, rdTra, rdGerais}, false);
    // Sets the default by hand: passing true to horizontal() would have checked rdVen, the first
    // of the list.
    rdFor->setChecked(true);
    chkCadastro = filtro(selecao, "chkCadastro", QStringLiteral("Tipo de cadastro"), {edtCadastro}, false);
    poe(chkCadastro, edtCadastro);
    EdtNumeroTit = edita(selecao, "EdtNumeroTit", 160, 20);
    ChkNumeroTit = filtro(selecao, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    poe(ChkNumeroTit, emLinha(selecao, {EdtNumeroTit}));
    EdtDataIn = edita(selecao, "EdtDataIn", 110, 10);
    EdtDataFim = edita(selecao, "EdtDataFim", 110, 10);
    ChkDataEmi = filtro(selecao, "ChkDataEmi", QString::fromUtf8("Data de emissão"), {EdtDataIn, EdtDataFim});
    poe(ChkDataEmi, emLinha(selecao, {EdtDataIn, new QLabel(QStringLiteral("a")), EdtDataFim}));
    TituloAtivo = opcao(selecao, "TituloAtivo", QStringLiteral("Ativo"));
    TituloBaixado = opcao(selecao, "TituloBaixado", QStringLiteral("Baixado"));
    // Neither button is checked by this call, so the user can tick the filter without making a
    // choice; opcoes() treats that case the same as "Baixado".
    auto* gSituacao = horizontal({TituloAtivo, TituloBaixado}, false);
    ChkSituacao = filtro(selecao, "ChkSituacao", QString::fromUtf8("Situação"), {gSituacao});
    poe(ChkSituacao, gSituacao);
    bolRec = opcao(selecao, "bolRec", QStringLiteral("Recebido"));
    bolNRec = opcao(selecao, "bolNRec", QString::fromUtf8("Não recebido"));
    // Here the first button is checked from the start, so ticking the filter without touching the
    // buttons means "Recebido".
    auto* gBoleto = horizontal({bolRec, bolNRec}, true);
    chkBoleto = filtro(selecao, "chkBoleto", QStringLiteral("Boleto"), {gBoleto});
    poe(chkBoleto, gBoleto);
    edtValorIgual = edita(selecao, "edtValorIgual", 110, 15);
    chkValorIgual = filtro(selecao, "chkValorIgual", QStringLiteral("Parcela c/ valor = a..."), {edtValorIgual});
    poe(chkValorIgual, emLinha(selecao, {edtValorIgual}));
    edtCod2 = edita(selecao, "edtCod2", 80, 9);
    edtCod2->setText(QStringLiteral("0"));
    chkCod2 = filtro(selecao, "chkCod2", QString::fromUtf8("Código da empresa"), {edtCod2});
    poe(chkCod2, emLinha(selecao, {edtCod2}));
    Ven1 = edita(selecao, "Ven1", 110, 10);
    ven2 = edita(selecao, "ven2", 110, 10);
    chkDataVen = filtro(selecao, "chkDataVen", QStringLiteral("Data de vencimento"), {Ven1, ven2});
    poe(chkDataVen, emLinha(selecao, {Ven1, new QLabel(QStringLiteral("a")), ven2}));
    for (QLineEdit* e : {EdtDataIn, EdtDataFim, Ven1, ven2})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edtComp1 = edita(selecao, "edtComp1", 90, 7);
    // The mask gives the shape month/year but accepts missing digits and any month number, so the
    // content still has to go through competencia() when the options are read. Setting it before
    // the text lets Qt fit the text to it.
    edtComp1->setInputMask(QStringLiteral("00/0000"));
    edtComp1->setText(QStringLiteral("00/0000"));
    chkCompentencia = filtro(selecao, "chkCompentencia", QStringLiteral("Competencia"), {edtComp1}, false);
    poe(chkCompentencia, emLinha(selecao, {edtComp1}));
    // After twelve filters on rows 0 to 11, linha is 12. The stretch on that empty row takes the
    // spare height and keeps the filters from spreading apart.
    g->setRowStretch(linha, 1);
    layout->addWidget(selecao, 1);
}

// Returns the complete options or nothing, never a partly checked set. A refusal has already been
// shown to the user by then, so the caller just has to stop.
std::optional<OpcoesTitulosContas> TMrgPagarTitulosdeContas::opcoes()
{
    OpcoesTitulosContas o;
    auto recusa = [this](QWidget* campo, const QString& texto) {
        avisa(texto);
        campo->setFocus();
        return std::nullopt;
    };
    // Parses both bounds before judging them, and writes alvo only when both are dates. If the
    // first is valid and the second is not, the focus goes to the second; if both are bad, it goes
    // to the first.
    auto periodo = [&](QLineEdit* a, QLineEdit* b, std::optional<std::pair<QDate, QDate>>& alvo, const QString& caixa) -> bool {
        const auto d1 = dataDigitada(a->text());
        const auto d2 = dataDigitada(b->text());
        if (!d1 || !d2) {
            // The nullopt from recusa() is dropped here because this lambda answers with a bool;
            // the callers return nullopt themselves.
            recusa(d1 ? b : a, QString::fromUtf8("Informe uma data válida em \"%1\".").arg(caixa));
            return false;
        }
        alvo = std::pair{*d1, *d2};
        return true;
    };
    // There are just two models and two orders, so one button of each pair decides and the other
    // is implied.
    o.porPlano = modeloPC->isChecked();
    o.ordemCodigo = OrdCodigo->isChecked();
    // Shared by the two number checks below; toInt() sets it anew on each call, so an earlier
    // result does not carry over.
    bool ok = false;
    if (ChkCodigo->isChecked()) {
        const int c = EdtCodigo->text().trimmed().toInt(&ok);
        if (!ok || c < 0)
            return recusa(EdtCodigo, QString::fromUtf8("Informe um número válido em \"Código da conta\"."));
        o.codigo = c;
    }
    if (ChkNome->isChecked())
        o.nome = edtnome->text().trimmed();
    if (chkCidade->isChecked())
        o.cidade = edtCidade->text().trimmed();
    if (chkCadastro->isChecked())
        o.cadastro = rdVen->isChecked()   ? Cadastro::Vendedor
                     : rdFun->isChecked() ? Cadastro::Funcionario
                     : rdFor->isChecked() ? Cadastro::Fornecedor
                     : rdTra->isChecked() ? Cadastro::Transportador
                                          : Cadastro::Diversas;
    if (ChkNumeroTit->isChecked())
        o.numeroTitulo = EdtNumeroTit->text().trimmed();
    // The period is parsed only when the box is ticked, so unreadable dates under an unticked box
    // do not block the report.
    if (ChkDataEmi->isChecked() && !periodo(EdtDataIn, EdtDataFim, o.emissao, QString::fromUtf8("Data de emissão")))
        return std::nullopt;
    // "Situação" without a choice lists the paid parcels only.
    if (ChkSituacao->isChecked())
        o.somenteAtivos = TituloAtivo->isChecked();
    // With the box off the option stays unset, which is different from false, the value for "Não
    // recebido".
    if (chkBoleto->isChecked())
        o.boletoRecebido = bolRec->isChecked();
    if (chkValorIgual->isChecked()) {
        o.valorIgual = valorDigitado(edtValorIgual->text());
        if (!o.valorIgual)
            return recusa(edtValorIgual, QString::fromUtf8("Informe um valor válido em \"Parcela c/ valor = a...\"."));
    }
    if (chkCod2->isChecked()) {
        const int e = edtCod2->text().trimmed().toInt(&ok);
        if (!ok || e < 0)
            return recusa(edtCod2, QString::fromUtf8("Informe um número válido em \"Código da empresa\"."));
        o.empresa = e;
    }
    if (chkDataVen->isChecked() && !periodo(Ven1, ven2, o.vencimento, QStringLiteral("Data de vencimento")))
        return std::nullopt;
    if (chkCompentencia->isChecked()) {
        o.competencia = competencia(edtComp1->text());
        if (!o.competencia)
            return recusa(edtComp1, QString::fromUtf8("Informe uma competência válida (mês/ano) em \"Competencia\"."));
    }
    return o;
}

// The spreadsheet flag is ignored, and no spreadsheet target is passed on.
void TMrgPagarTitulosdeContas::executa(bool)
{
    const auto o = opcoes();
    if (!o)
        return;
    try {
        imprimeTitulosContas(m_rdp, m_aplicativo, m_caixa, m_funcoes, *o, porcento);
    } catch (const vk::core::ConversionError&) {
        // Turns a conversion failure into advice on which data to correct; exceptions of other
        // types pass through.
        avisa(QString::fromUtf8("Há parcelas com plano de contas inválido; corrija o plano de contas das parcelas."));
    }
}
