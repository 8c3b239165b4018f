/*
 * Builds the form of the payments report, fills in a default period and runs the report. The
 * constructor lays out the options on the left and the optional filters on the right; each show
 * sets the payment period to the last 30 days. executa() calls opcoes(), which reads the widgets
 * into an option set or refuses the first bad entry with a message, and passes a good set to
 * imprimePagamentos().
 */
#include "MrgPagarPagamentosEfetuados.h"

#include <platform/ui/DataBinding.h>
#include <reports/common/MoldeRelatorio.h>
#include <base/frmfuncvkq.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::pagar::relatorio;

// The widgets go straight into the base window's corpo, with no tabs. The references and the caixa
// pointer are only kept here and used later by executa(), so they must stay valid as long as the
// form does.
TmrgPagarPagamentosEfetuados::TmrgPagarPagamentosEfetuados(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo,
                                                           TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes, QWidget* parent)
    : JanelaRelatorioPagar(ctx, rdp, QStringLiteral("mrgPagarPagamentosEfetuados"), QStringLiteral("Pagamentos efetuados"), true, parent),
      m_aplicativo(aplicativo), m_caixa(caixa), m_funcoes(funcoes)
{
    // The button comes from the base window and is given another object name here, so a look-up by
    // name on this form has to ask for btnImprime, although the member is still btnImprimir.
    btnImprimir->setObjectName(QStringLiteral("btnImprime"));
    auto* layout = new QHBoxLayout;
    corpo->addLayout(layout, 1);
    auto* esquerda = new QVBoxLayout;
    ModeloRelatorio = opcao(this, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(this, "ModeloTotalizador", QStringLiteral("Totalizador"));
    esquerda->addWidget(grupo(this, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador}));
    grupoData = opcao(this, "grupoData", QStringLiteral("por datas"));
    GrupoCliente = opcao(this, "GrupoCliente", QStringLiteral("por contas"));
    GrupoPc = opcao(this, "GrupoPc", QStringLiteral("por Plano de conta"));
    esquerda->addWidget(grupo(this, QStringLiteral("Agrupado"), {grupoData, GrupoCliente, GrupoPc}));
    rdData = opcao(this, "rdData", QStringLiteral("Data pagamento"));
    esquerda->addWidget(grupo(this, QStringLiteral("Ordem"), {rdData}));
    edtDataIn = edita(this, "edtDataIn", 110, 10);
    edtDataFim = edita(this, "edtDataFim", 110, 10);
    esquerda->addWidget(new QLabel(QStringLiteral("Data de pagamento"), this));
    esquerda->addWidget(emLinha(this, {edtDataIn, new QLabel(QStringLiteral("a")), edtDataFim}));
    rd160 = new QCheckBox(QString::fromUtf8("Imprimir somente relatório em 160 colunas"), this);
    rd160->setObjectName(QStringLiteral("rd160"));
    esquerda->addWidget(rd160);
    rdHistorico = new QCheckBox(QString::fromUtf8("Imprimir histórico"), this);
    rdHistorico->setObjectName(QStringLiteral("rdHistorico"));
    esquerda->addWidget(rdHistorico);
    esquerda->addStretch();
    layout->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), this);
    selecao->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(selecao);
    int linha = 0;
    // Puts a check box in column 0 and its fields in column 1, then moves to the next row. linha
    // is captured by reference, so the order of the calls is the order on screen.
    auto poe = [&](QCheckBox* c, QWidget* campos) {
        g->addWidget(c, linha, 0);
        g->addWidget(campos, linha, 1);
        ++linha;
    };
    edtNome = edita(selecao, "edtNome", 300, 50);
    ChkNome = filtro(selecao, "ChkNome", QStringLiteral("Nome da conta"), {edtNome});
    poe(ChkNome, emLinha(selecao, {edtNome}));
    vk::ui::keepUpperCase(edtNome);
    EdtNumeroTit = edita(selecao, "EdtNumeroTit", 160, 20);
    ChkNumeroTit = filtro(selecao, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    poe(ChkNumeroTit, emLinha(selecao, {EdtNumeroTit}));
    auto* edtCadastro = tiposCadastro(selecao, rdVen, rdFun, rdFor, rdTra, rdGerais);
    chkCadastro = filtro(selecao, "chkCadastro", QStringLiteral("Tipo de cadastro"), {edtCadastro}, false);
    poe(chkCadastro, edtCadastro);
    bolRec = opcao(selecao, "bolRec", QStringLiteral("Recebido"));
    bolNRec = opcao(selecao, "bolNRec", QString::fromUtf8("Não recebido"));
    auto* gBoleto = grupoEmLinha(selecao, {bolRec, bolNRec});
    chkBoleto = filtro(selecao, "chkBoleto", QStringLiteral("Boleto"), {gBoleto});
    poe(chkBoleto, gBoleto);
    edtValorIgual = edita(selecao, "edtValorIgual", 110, 15);
    chkValorIgual = filtro(selecao, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    poe(chkValorIgual, emLinha(selecao, {edtValorIgual}));
    edtCod2 = edita(selecao, "edtCod2", 80, 9);
    edtCod2->setText(QStringLiteral("0"));
    chkCod2 = filtro(selecao, "chkCod2", QString::fromUtf8("Código da empresa"), {edtCod2});
    poe(chkCod2, emLinha(selecao, {edtCod2}));
    edtDataEIn = edita(selecao, "edtDataEIn", 110, 10);
    edtDataEFim = edita(selecao, "edtDataEFim", 110, 10);
    ChkDataEmi = filtro(selecao, "ChkDataEmi", QString::fromUtf8("Data de emissão"), {edtDataEIn, edtDataEFim}, false);
    poe(ChkDataEmi, emLinha(selecao, {edtDataEIn, new QLabel(QStringLiteral("a")), edtDataEFim}));
    // Covers the payment dates on the left as well as the issue dates. It stands after the last of
    // the four is made, because the list copies the pointers and an unassigned one would still be
    // null.
    for (QLineEdit* e : {edtDataIn, edtDataFim, edtDataEIn, edtDataEFim})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edtComp1 = edita(selecao, "edtComp1", 90, 7);
    // The mask fixes the shape month/year but lets digits be missing, so opcoes() checks the text
    // again through competencia().
    edtComp1->setInputMask(QStringLiteral("00/0000"));
    edtComp1->setText(QStringLiteral("00/0000"));
    chkCompentencia = filtro(selecao, "chkCompentencia", QStringLiteral("Competencia"), {edtComp1}, false);
    poe(chkCompentencia, emLinha(selecao, {edtComp1}));
    // Eight filters fill rows 0 to 7; the empty row 8 takes the spare height and keeps them at the
    // top.
    g->setRowStretch(linha, 1);
    layout->addWidget(selecao, 1);
}

// Sets the period again on every show, replacing dates typed before; the filters keep their state.
// Shown on 31 March, for instance, the form offers 01 March to 31 March.
void TmrgPagarPagamentosEfetuados::showEvent(QShowEvent* e)
{
    JanelaRelatorioPagar::showEvent(e);
    const QDate hoje = QDate::currentDate();
    edtDataIn->setText(vk::relatorios::data(hoje.addDays(-30)));
    edtDataFim->setText(vk::relatorios::data(hoje));
}

// Gathers the options, with the payment period first because it is required on every run. Nothing
// is changed in the form apart from the focus when an entry is refused.
std::optional<OpcoesPagamentos> TmrgPagarPagamentosEfetuados::opcoes()
{
    OpcoesPagamentos o;
    // Shows the message, moves the focus to the field and yields std::nullopt, so each check below
    // can end the function in one statement.
    auto recusa = [this](QWidget* campo, const QString& texto) {
        avisa(texto);
        campo->setFocus();
        return std::nullopt;
    };
    const auto d1 = dataDigitada(edtDataIn->text());
    if (!d1)
        return recusa(edtDataIn, QString::fromUtf8("Informe uma data válida em \"Data de pagamento\"."));
    const auto d2 = dataDigitada(edtDataFim->text());
    if (!d2)
        return recusa(edtDataFim, QString::fromUtf8("Informe uma data válida em \"Data de pagamento\"."));
    o.pagamento1 = *d1;
    o.pagamento2 = *d2;
    o.modelo = ModeloTotalizador->isChecked() ? OpcoesPagamentos::Modelo::Totalizador : OpcoesPagamentos::Modelo::Relatorio;
    // Grouping by date is the fallback: it applies when grupoData is on and also when none of the
    // three buttons is.
    o.agrupamento = GrupoCliente->isChecked() ? OpcoesPagamentos::Agrupamento::Contas
                    : GrupoPc->isChecked()    ? OpcoesPagamentos::Agrupamento::PlanoConta
                                              : OpcoesPagamentos::Agrupamento::Datas;
    // Read at the moment of the call, which is why executa() clears rd160 before calling opcoes().
    o.largo160 = rd160->isChecked();
    o.historico = rdHistorico->isChecked();
    // Name and title number are taken as typed, less the blanks at either end, and are not refused
    // when empty.
    if (ChkNome->isChecked())
        o.nome = edtNome->text().trimmed();
    if (ChkNumeroTit->isChecked())
        o.numeroTitulo = EdtNumeroTit->text().trimmed();
    if (chkCadastro->isChecked())
        o.cadastro = rdVen->isChecked()   ? Cadastro::Vendedor
                     : rdFun->isChecked() ? Cadastro::Funcionario
                     : rdFor->isChecked() ? Cadastro::Fornecedor
                     : rdTra->isChecked() ? Cadastro::Transportador
                                          : Cadastro::Diversas;
    if (chkBoleto->isChecked())
        o.boletoRecebido = bolRec->isChecked();
    if (chkValorIgual->isChecked()) {
        o.valorIgual = valorDigitado(edtValorIgual->text());
        if (!o.valorIgual)
            return recusa(edtValorIgual, QString::fromUtf8("Informe um valor válido em \"Parcelas c/ valor = a...\"."));
    }
    if (chkCod2->isChecked()) {
        // toInt() sets ok to false for an empty text or one such as "12a"; "-1" does parse and is
        // refused by the second test. The 0 the field starts with is accepted.
        bool ok = false;
        const int e = edtCod2->text().trimmed().toInt(&ok);
        if (!ok || e < 0)
            return recusa(edtCod2, QString::fromUtf8("Informe um número válido em \"Código da empresa\"."));
        o.empresa = e;
    }
    // Each date has its own check so that the focus goes to the bad one, and o.emissao is set only
    // when both are good.
    if (ChkDataEmi->isChecked()) {
        const auto e1 = dataDigitada(edtDataEIn->text());
        if (!e1)
            return recusa(edtDataEIn, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
        const auto e2 = dataDigitada(edtDataEFim->text());
        if (!e2)
            return recusa(edtDataEFim, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
        o.emissao = std::pair{*e1, *e2};
    }
    if (chkCompentencia->isChecked()) {
        o.competencia = competencia(edtComp1->text());
        if (!o.competencia)
            return recusa(edtComp1, QString::fromUtf8("Informe uma competência válida (mês/ano) em \"Competencia\"."));
    }
    return o;
}

// Clearing rd160 has to come before opcoes(), which copies the box into largo160; done later, the
// spreadsheet run would still ask for 160 columns. The box stays cleared afterwards, so the next
// printed report is narrow too unless the user ticks it again.
void TmrgPagarPagamentosEfetuados::executa(bool planilha)
{
    // The spreadsheet is the narrow layout.
    if (planilha)
        rd160->setChecked(false);
    // opcoes() has already told the user what is wrong when it returns nothing.
    const auto o = opcoes();
    if (!o)
        return;
    // Only the conversion error is handled here, as a message about the chart of accounts of the
    // instalments; any other exception goes on to the caller.
    try {
        imprimePagamentos(m_rdp, m_aplicativo, m_caixa, m_funcoes, *o, planilha ? &excel : nullptr, porcento);
    } catch (const vk::core::ConversionError&) {
        avisa(QString::fromUtf8("Há parcelas com plano de contas inválido; corrija o plano de contas das parcelas."));
    }
}
