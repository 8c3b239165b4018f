/*
 * Builds the payment forecast form, then turns the state of its widgets into one options object
 * for the printing routine. The constructor pairs a checkbox with the fields of its filter in a
 * two-column grid. opcoes() reads a filter only when its box is ticked and returns nothing as soon
 * as an input is refused. executa() asks for the options first and stops when there are none, so
 * imprimePrevisao() does not start from a half-checked form. The due period has no checkbox, and
 * showEvent() fills it in again when the form is shown.
 */
#include "MrgPagarPrevisaodePagamentos.h"

#include <platform/ui/DataBinding.h>
#include <reports/common/MoldeRelatorio.h>
#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace vk::pagar::relatorio;

// Stores the references it gets without taking ownership, so the data module and the functions
// form must outlive this window. The widgets are created with this form or the selection box as
// parent, and Qt deletes them along with it.
TMrgPagarPrevisaodePagamentos::TMrgPagarPrevisaodePagamentos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo,
                                                             TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes, QWidget* parent)
    : JanelaRelatorioPagar(ctx, rdp, QStringLiteral("MrgPagarPrevisaodePagamentos"), QString::fromUtf8("Previsão de pagamento"), true,
                           parent),
      m_aplicativo(aplicativo), m_caixa(caixa), m_funcoes(funcoes)
{
    auto* layout = new QHBoxLayout;
    corpo->addLayout(layout, 1);
    auto* esquerda = new QVBoxLayout;
    ModeloRelatorio = opcao(this, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(this, "ModeloTotalizador", QStringLiteral("Totalizador"));
    modeloPC = opcao(this, "modeloPC", QString::fromUtf8("Relatório p/ Plano de conta"));
    TotalPC = opcao(this, "TotalPC", QStringLiteral("Totalizador p/ Plano de conta"));
    esquerda->addWidget(grupo(this, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador, modeloPC, TotalPC}));
    rdData = opcao(this, "rdData", QString::fromUtf8("Data de emissão"));
    rdTitulo = opcao(this, "rdTitulo", QString::fromUtf8("Número do título"));
    RadioButton1 = opcao(this, "RadioButton1", QStringLiteral("Nome da conta"));
    esquerda->addWidget(grupo(this, QStringLiteral("Ordem"), {rdData, rdTitulo, RadioButton1}));
    edtData1 = edita(this, "edtData1", 110, 10);
    edtData2 = edita(this, "edtData2", 110, 10);
    esquerda->addWidget(new QLabel(QStringLiteral("Vencimento"), this));
    esquerda->addWidget(emLinha(this, {edtData1, new QLabel(QStringLiteral("a")), edtData2}));
    esquerda->addStretch();
    layout->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), this);
    selecao->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(selecao);
    int linha = 0;
    // Captures linha by reference, so the order of the calls below is the order of the rows on
    // screen. A new filter needs just one more call, with no row number to maintain.
    auto poe = [&](QCheckBox* c, QWidget* campos) {
        g->addWidget(c, linha, 0);
        g->addWidget(campos, linha, 1);
        ++linha;
    };
    EdtNome = edita(selecao, "EdtNome", 300, 50);
    // The edit has to exist before this call: the braces copy the pointer as it is now, and the
    // member is null until edita() has run. The same order holds for the other filters.
    ChkNome = filtro(selecao, "ChkNome", QStringLiteral("Nome da conta"), {EdtNome});
    poe(ChkNome, emLinha(selecao, {EdtNome}));
    vk::ui::keepUpperCase(EdtNome);
    EdtNumeroTit = edita(selecao, "EdtNumeroTit", 160, 20);
    ChkNumeroTit = filtro(selecao, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    poe(ChkNumeroTit, emLinha(selecao, {EdtNumeroTit}));
    edtDataIn = edita(selecao, "edtDataIn", 110, 10);
    edtDataFim = edita(selecao, "edtDataFim", 110, 10);
    ChkDataEmi = filtro(selecao, "ChkDataEmi", QString::fromUtf8("Data de emissão"), {edtDataIn, edtDataFim});
    poe(ChkDataEmi, emLinha(selecao, {edtDataIn, new QLabel(QStringLiteral("a")), edtDataFim}));
    for (QLineEdit* e : {edtData1, edtData2, edtDataIn, edtDataFim})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edtValor = edita(selecao, "edtValor", 110, 15);
    ChkValor = filtro(selecao, "ChkValor", QStringLiteral("Parcelas acima de"), {edtValor});
    poe(ChkValor, emLinha(selecao, {edtValor}));
    edtValorIgual = edita(selecao, "edtValorIgual", 110, 15);
    chkValorIgual = filtro(selecao, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    poe(chkValorIgual, emLinha(selecao, {edtValorIgual}));
    // The five radio members are still null at this point and opcoes() dereferences them later, so
    // this call is what has to set them.
    auto* edtCadastro = tiposCadastro(selecao, rdVen, rdFun, rdFor, rdTra, rdGerais);
    chkCadastro = filtro(selecao, "chkCadastro", QStringLiteral("Tipo de cadastro"), {edtCadastro}, false);
    poe(chkCadastro, edtCadastro);
    bolRec = opcao(selecao, "bolRec", QStringLiteral("Recebido"));
    bolNRec = opcao(selecao, "bolNRec", QString::fromUtf8("Não recebido"));
    auto* gBoleto = grupoEmLinha(selecao, {bolRec, bolNRec});
    chkBoleto = filtro(selecao, "chkBoleto", QStringLiteral("Boleto"), {gBoleto});
    poe(chkBoleto, gBoleto);
    edtCod2 = edita(selecao, "edtCod2", 80, 9);
    // Starts with a text that opcoes() can parse, so ticking the box without typing gives company
    // 0 and not a refusal.
    edtCod2->setText(QStringLiteral("0"));
    chkCod2 = filtro(selecao, "chkCod2", QString::fromUtf8("Código da empresa"), {edtCod2});
    poe(chkCod2, emLinha(selecao, {edtCod2}));
    edtComp1 = edita(selecao, "edtComp1", 90, 7);
    // In a Qt input mask 0 stands for a digit that is permitted but not required. The mask fixes
    // the shape month/year, but an incomplete or impossible month can still be typed, which is why
    // opcoes() checks the result of competencia(). The mask is set first so that the text below is
    // fitted to it.
    edtComp1->setInputMask(QStringLiteral("00/0000"));
    edtComp1->setText(QStringLiteral("00/0000"));
    chkCompentencia = filtro(selecao, "chkCompentencia", QStringLiteral("Competencia"), {edtComp1}, false);
    poe(chkCompentencia, emLinha(selecao, {edtComp1}));
    // linha is now one past the last filter: nine rows take 0 to 8, so the empty row 9 gets the
    // stretch and keeps the filters together at the top.
    g->setRowStretch(linha, 1);
    layout->addWidget(selecao, 1);
}

void TMrgPagarPrevisaodePagamentos::showEvent(QShowEvent* e)
{
    // The base class handles the event first, then both dates are written over whatever the fields
    // held. Shown on 10 March, the form proposes 10 March to 9 April.
    JanelaRelatorioPagar::showEvent(e);
    const QDate hoje = QDate::currentDate();
    edtData1->setText(vk::relatorios::data(hoje));
    edtData2->setText(vk::relatorios::data(hoje.addDays(30)));
}

// Checks the inputs from top to bottom and stops at the first bad one, so the user gets one
// message at a time with the focus on the field to correct. The caller must test the result before
// using it.
std::optional<OpcoesPrevisao> TMrgPagarPrevisaodePagamentos::opcoes()
{
    OpcoesPrevisao o;
    // Returns std::nullopt so that a check can warn, move the focus and leave opcoes() in a single
    // return statement.
    auto recusa = [this](QWidget* campo, const QString& texto) {
        avisa(texto);
        campo->setFocus();
        return std::nullopt;
    };
    // Slashes and blanks do not count as input, so a field holding just "  /  /    " is empty too.
    auto vazia = [](const QLineEdit* e) { return e->text().trimmed().remove(QLatin1Char('/')).trimmed().isEmpty(); };
    // This test comes before the date checks so that a wholly missing period gets its own message.
    // With one bound filled in, the other goes through the normal date check.
    if (vazia(edtData1) && vazia(edtData2)) {
        avisa(QString::fromUtf8("É preciso informar o período"));
        edtData1->setFocus();
        return std::nullopt;
    }
    const auto d1 = dataDigitada(edtData1->text());
    if (!d1)
        return recusa(edtData1, QString::fromUtf8("Informe uma data válida em \"Vencimento\"."));
    const auto d2 = dataDigitada(edtData2->text());
    if (!d2)
        return recusa(edtData2, QString::fromUtf8("Informe uma data válida em \"Vencimento\"."));
    o.vencimento1 = *d1;
    o.vencimento2 = *d2;
    // Falls back to the plain report, so ModeloRelatorio itself is never tested and having no
    // button checked gives the same model.
    o.modelo = ModeloTotalizador->isChecked() ? OpcoesPrevisao::Modelo::Totalizador
               : modeloPC->isChecked()        ? OpcoesPrevisao::Modelo::RelatorioPC
               : TotalPC->isChecked()         ? OpcoesPrevisao::Modelo::TotalizadorPC
                                              : OpcoesPrevisao::Modelo::Relatorio;
    // Emission order is the fallback, just as the plain report is for the model. RadioButton1 is
    // the choice by account name.
    o.ordem = rdTitulo->isChecked() ? OpcoesPrevisao::Ordem::Titulo
              : RadioButton1->isChecked() ? OpcoesPrevisao::Ordem::Nome
                                          : OpcoesPrevisao::Ordem::Emissao;
    // The text filters are not validated: a ticked box with an empty field passes on an empty
    // text.
    if (ChkNome->isChecked())
        o.nome = EdtNome->text().trimmed();
    if (ChkNumeroTit->isChecked())
        o.numeroTitulo = EdtNumeroTit->text().trimmed();
    if (ChkDataEmi->isChecked()) {
        const auto e1 = dataDigitada(edtDataIn->text());
        if (!e1)
            return recusa(edtDataIn, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
        const auto e2 = dataDigitada(edtDataFim->text());
        if (!e2)
            return recusa(edtDataFim, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
        o.emissao = std::pair{*e1, *e2};
    }
    if (ChkValor->isChecked()) {
        // The result is stored before it is tested. An empty optional here means the text was not
        // an amount, and the refusal below keeps it from being taken for "no filter".
        o.valorAcima = valorDigitado(edtValor->text());
        if (!o.valorAcima)
            return recusa(edtValor, QString::fromUtf8("Informe um valor válido em \"Parcelas acima de\"."));
    }
    if (chkValorIgual->isChecked()) {
        o.valorIgual = valorDigitado(edtValorIgual->text());
        if (!o.valorIgual)
            return recusa(edtValorIgual, QString::fromUtf8("Informe um valor válido em \"Parcelas c/ valor = a...\"."));
    }
    // The last branch stands for rdGerais, which is not tested, so it also covers the case of no
    // button being checked.
    if (chkCadastro->isChecked())
        o.cadastro = rdVen->isChecked()   ? Cadastro::Vendedor
                     : rdFun->isChecked() ? Cadastro::Funcionario
                     : rdFor->isChecked() ? Cadastro::Fornecedor
                     : rdTra->isChecked() ? Cadastro::Transportador
                                          : Cadastro::Diversas;
    // Three states come out of this: not set when the box is off, true for received, false for not
    // received.
    if (chkBoleto->isChecked())
        o.boletoRecebido = bolRec->isChecked();
    if (chkCod2->isChecked()) {
        bool ok = false;
        // toInt() clears ok for an empty text, for letters and for a number too large for an int.
        // So "12" passes, while "", "12a" and "-1" are refused.
        const int e = edtCod2->text().trimmed().toInt(&ok);
        if (!ok || e < 0)
            return recusa(edtCod2, QString::fromUtf8("Informe um número válido em \"Código da empresa\"."));
        o.empresa = e;
    }
    if (chkCompentencia->isChecked()) {
        o.competencia = competencia(edtComp1->text());
        if (!o.competencia)
            return recusa(edtComp1, QString::fromUtf8("Informe uma competência válida (mês/ano) em \"Competencia\"."));
    }
    return o;
}

void TMrgPagarPrevisaodePagamentos::executa(bool planilha)
{
    const auto o = opcoes();
    if (!o)
        return;
    try {
        // A null spreadsheet pointer asks for the printed form. The options are complete here, as
        // opcoes() has returned a value.
        imprimePrevisao(m_rdp, m_aplicativo, m_caixa, m_funcoes, *o, planilha ? &excel : nullptr, porcento);
    } catch (const vk::core::ConversionError&) {
        // Handles conversion errors and nothing else; an exception of another type leaves this
        // method.
        avisa(QString::fromUtf8("Há parcelas com plano de contas inválido; corrija o plano de contas das parcelas."));
    }
}
