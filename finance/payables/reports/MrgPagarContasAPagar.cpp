/*
 * Builds a two-tab form and runs one of two payables reports from it. The constructor makes the
 * widgets and keeps them in members; each show sets the limit date to today and reloads the
 * supplier list. executa() looks at the tab in front, has opcoes() or opcoesProdutos() read the
 * widgets into an option set, and hands that set to the matching print function. Both readers work
 * alike: a bad entry gives a message, puts the focus on a field and returns an empty optional, on
 * which executa() stops. A filter counts only while its check box is ticked.
 */
#include "MrgPagarContasAPagar.h"

#include <platform/ui/DataBinding.h>
#include <reports/common/MoldeRelatorio.h>
#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace vk::pagar::relatorio;


// The order in which the tabs are added matters: TabContas becomes page 0 and TabProdutos page 1,
// and executa() tells the two reports apart by that index. The caixa pointer may be null, which is
// its default in the header; the two references must outlive the form.
TmrgPagarContasAPagar::TmrgPagarContasAPagar(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo,
                                             TfrmFuncoesAplicativo& funcoes, TdtmCaixaVKQ* caixa, QWidget* parent)
    : JanelaRelatorioPagar(ctx, rdp, QStringLiteral("mrgPagarContasAPagar"), QStringLiteral("Contas a pagar"), true, parent),
      m_aplicativo(aplicativo), m_funcoes(funcoes), m_caixa(caixa)
{
    auto* abas = PageControl1 = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("PageControl1"));
    auto* aba = new QWidget(abas);
    aba->setObjectName(QStringLiteral("TabContas"));
    abas->addTab(aba, QStringLiteral("Contas a pagar"));
    corpo->addWidget(abas);
    auto* layout = new QHBoxLayout(aba);

    auto* esquerda = new QVBoxLayout;
    OrdNome = opcao(aba, "OrdNome", QStringLiteral("Nome"));
    OrdCodigo = opcao(aba, "OrdCodigo", QString::fromUtf8("Código"));
    esquerda->addWidget(grupo(aba, QStringLiteral("Ordem"), {OrdNome, OrdCodigo}));
    ModeloRelatorio = opcao(aba, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(aba, "ModeloTotalizador", QStringLiteral("Totalizador"));
    modeloPC = opcao(aba, "modeloPC", QString::fromUtf8("Relatório p/ Plano de conta"));
    TotalPC = opcao(aba, "TotalPC", QStringLiteral("Totalizador p/ Plano de conta"));
    esquerda->addWidget(grupo(aba, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador, modeloPC, TotalPC}));
    JuroCapitalizado = opcao(aba, "JuroCapitalizado", QStringLiteral("Capitalizado"));
    JuroNaoCapitalizado = opcao(aba, "JuroNaoCapitalizado", QString::fromUtf8("Não capitalizado"));
    JuroNaoCalcular = opcao(aba, "JuroNaoCalcular", QString::fromUtf8("Não calcular"));
    esquerda->addWidget(grupo(aba, QStringLiteral("Juros"), {JuroCapitalizado, JuroNaoCapitalizado, JuroNaoCalcular}));
    EdtJD = edita(aba, "EdtJD", 80, 12);
    // Starting at 0 lets the report run without interest typed in; opcoes() also reads an emptied
    // field as 0.
    EdtJD->setText(QStringLiteral("0"));
    esquerda->addWidget(new QLabel(QStringLiteral("Valor juro ao dia"), aba));
    esquerda->addWidget(emLinha(aba, {EdtJD, new QLabel(QStringLiteral("%"))}));
    EdtData = edita(aba, "EdtData", 110, 10);
    EdtData->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    esquerda->addWidget(new QLabel(QStringLiteral("Data limite"), aba));
    esquerda->addWidget(EdtData);
    esquerda->addStretch();
    layout->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), aba);
    selecao->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(selecao);
    // Next free row of the grid. poe captures it by reference and moves it on by one, so the rows
    // follow the order of the calls below; code that adds a row without poe has to advance it too.
    int linha = 0;
    auto poe = [&](QCheckBox* c, const QList<QWidget*>& campos) {
        g->addWidget(c, linha, 0);
        g->addWidget(emLinha(selecao, campos), linha, 1);
        ++linha;
    };
    // Each field is made before its check box because filtro() is given the pointer itself; called
    // earlier, it would receive the null the member starts with.
    EdtCodigo = edita(selecao, "EdtCodigo", 80, 9);
    EdtCodigo->setText(QStringLiteral("0"));
    ChkCodigo = filtro(selecao, "ChkCodigo", QStringLiteral("Código da conta"), {EdtCodigo});
    poe(ChkCodigo, {EdtCodigo});
    EdtNome = edita(selecao, "EdtNome", 300, 50);
    ChkNome = filtro(selecao, "ChkNome", QStringLiteral("Nome da conta"), {EdtNome});
    poe(ChkNome, {EdtNome});
    edtCidade = edita(selecao, "edtCidade", 300, 50);
    ChkCidade = filtro(selecao, "ChkCidade", QStringLiteral("Cidade"), {edtCidade});
    poe(ChkCidade, {edtCidade});
    for (QLineEdit* e : {EdtNome, edtCidade})
        vk::ui::keepUpperCase(e);
    // The five radio buttons all have the same type, so a swapped argument would still compile.
    // Note that rdFor comes before rdTra here, while the header declares them the other way round.
    // opcoes() turns these buttons into the Cadastro value.
    auto* edtCadastro = tiposCadastro(selecao, rdVen, rdFun, rdFor, rdTra, rdGerais);
    chkCadastro = filtro(selecao, "chkCadastro", QStringLiteral("Tipo de cadastro"), {edtCadastro}, false);
    g->addWidget(chkCadastro, linha, 0);
    // edtCadastro is already one widget, so it goes into the grid directly instead of through poe,
    // and the row is advanced here by the post-increment.
    g->addWidget(edtCadastro, linha++, 1);
    edtDias = edita(selecao, "edtDias", 60, 4);
    edtDias->setText(QStringLiteral("0"));
    chkAtraso = filtro(selecao, "chkAtraso", QStringLiteral("Somente contas em atraso"), {edtDias});
    poe(chkAtraso, {new QLabel(QString::fromUtf8("Dias de tolerância")), edtDias});
    edtValor = edita(selecao, "edtValor", 110, 15);
    ChkValor = filtro(selecao, "ChkValor", QStringLiteral("Parcelas acima de"), {edtValor});
    poe(ChkValor, {edtValor});
    edtValorIgual = edita(selecao, "edtValorIgual", 110, 15);
    chkValorIgual = filtro(selecao, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    poe(chkValorIgual, {edtValorIgual});
    bolRec = opcao(selecao, "bolRec", QStringLiteral("Recebido"));
    bolNRec = opcao(selecao, "bolNRec", QString::fromUtf8("Não recebido"));
    auto* gBoleto = grupoEmLinha(selecao, {bolRec, bolNRec});
    chkBoleto = filtro(selecao, "chkBoleto", QStringLiteral("Boleto"), {gBoleto});
    g->addWidget(chkBoleto, linha, 0);
    g->addWidget(gBoleto, linha++, 1);
    edtCod2 = edita(selecao, "edtCod2", 80, 9);
    edtCod2->setText(QStringLiteral("0"));
    chkCod2 = filtro(selecao, "chkCod2", QString::fromUtf8("Código da empresa"), {edtCod2});
    poe(chkCod2, {edtCod2});
    edtDataEIn = edita(selecao, "edtDataEIn", 110, 10);
    edtDataEFim = edita(selecao, "edtDataEFim", 110, 10);
    for (QLineEdit* e : {edtDataEIn, edtDataEFim})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", QString::fromUtf8("Data de emissão"), {edtDataEIn, edtDataEFim}, false);
    poe(chkDataEmi2, {edtDataEIn, new QLabel(QStringLiteral("a")), edtDataEFim});
    edtComp1 = edita(selecao, "edtComp1", 90, 7);
    // In a Qt mask a 0 marks a digit that is allowed but not required, so the mask keeps letters
    // out yet lets an incomplete month or year through. That is why opcoes() still has
    // competencia() check the text.
    edtComp1->setInputMask(QStringLiteral("00/0000"));
    edtComp1->setText(QStringLiteral("00/0000"));
    chkCompentencia = filtro(selecao, "chkCompentencia", QStringLiteral("Competencia"), {edtComp1}, false);
    poe(chkCompentencia, {edtComp1});
    // A check box in spite of its rd prefix. It is an option of its own with no field beside it,
    // so it spans both columns.
    rdHistorico = new QCheckBox(QString::fromUtf8("Imprimir histórico"), selecao);
    rdHistorico->setObjectName(QStringLiteral("rdHistorico"));
    g->addWidget(rdHistorico, linha++, 0, 1, 2);
    // After the twelve rows above (0 to 11) linha is 12, an empty row. Giving it the stretch makes
    // it take the spare height, so the filters stay together at the top.
    g->setRowStretch(linha, 1);
    layout->addWidget(selecao, 1);

    // "Relatório por produtos".
    auto* abaProdutos = new QWidget(abas);
    abaProdutos->setObjectName(QStringLiteral("TabProdutos"));
    abas->addTab(abaProdutos, QString::fromUtf8("Relatório por produtos"));
    auto* lp = new QHBoxLayout(abaProdutos);
    auto* esquerdaP = new QVBoxLayout;
    rdnome = opcao(abaProdutos, "rdnome", QStringLiteral("Nome do produto"));
    esquerdaP->addWidget(grupo(abaProdutos, QStringLiteral("Ordem"), {rdnome}));
    RadioButton2 = opcao(abaProdutos, "RadioButton2", QString::fromUtf8("Relatório"));
    esquerdaP->addWidget(grupo(abaProdutos, QStringLiteral("Modelo"), {RadioButton2}));
    esquerdaP->addStretch();
    lp->addLayout(esquerdaP);
    auto* selecaoP = new QGroupBox(QString::fromUtf8("Seleção"), abaProdutos);
    selecaoP->setObjectName(QStringLiteral("GroupBox2"));
    auto* gp = new QGridLayout(selecaoP);
    int lin = 0;
    // Unlike poe on the first tab, this takes a ready widget, so callers wrap their fields with
    // emLinha() themselves. It counts rows in lin, apart from linha.
    auto poeP = [&](QCheckBox* c, QWidget* campos) {
        gp->addWidget(c, lin, 0);
        gp->addWidget(campos, lin, 1);
        ++lin;
    };
    edtProd = edita(selecaoP, "edtProd", 300, 50);
    chkprod = filtro(selecaoP, "chkprod", QStringLiteral("Nome do produto"), {edtProd});
    poeP(chkprod, emLinha(selecaoP, {edtProd}));
    vk::ui::keepUpperCase(edtProd);
    edtData1 = edita(selecaoP, "edtData1", 110, 10);
    edtData2 = edita(selecaoP, "edtData2", 110, 10);
    chkDataEmi = filtro(selecaoP, "chkDataEmi", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    poeP(chkDataEmi, emLinha(selecaoP, {edtData1, new QLabel(QStringLiteral("a")), edtData2}));
    edtDatav1 = edita(selecaoP, "edtDatav1", 110, 10);
    edtdatav2 = edita(selecaoP, "edtdatav2", 110, 10);
    chkDataVen = filtro(selecaoP, "chkDataVen", QStringLiteral("Data de vencimento"), {edtDatav1, edtdatav2});
    poeP(chkDataVen, emLinha(selecaoP, {edtDatav1, new QLabel(QStringLiteral("a")), edtdatav2}));
    // Has to follow the creation of all four fields: the list copies the pointers, and one not yet
    // assigned would be null when used.
    for (QLineEdit* e : {edtData1, edtData2, edtDatav1, edtdatav2})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edtFornecedor = new QComboBox(selecaoP);
    edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
    edtFornecedor->setMinimumWidth(300);
    chkFornecedor = filtro(selecaoP, "chkFornecedor", QStringLiteral("Fornecedor"), {edtFornecedor});
    poeP(chkFornecedor, emLinha(selecaoP, {edtFornecedor}));
    edtComp2 = edita(selecaoP, "edtComp2", 90, 7);
    edtComp2->setInputMask(QStringLiteral("00/0000"));
    edtComp2->setText(QStringLiteral("00/0000"));
    chkCompetencia2 = filtro(selecaoP, "chkCompetencia2", QStringLiteral("Competencia"), {edtComp2}, false);
    poeP(chkCompetencia2, emLinha(selecaoP, {edtComp2}));
    // Five rows were placed, 0 to 4, so the stretch goes to the empty row 5.
    gp->setRowStretch(lin, 1);
    lp->addWidget(selecaoP, 1);
}

// Runs on every show, not just the first, so a limit date typed earlier is replaced by today's.
// The supplier list is emptied before it is filled; without that, each new show would append the
// same suppliers again. Refilling also drops the earlier choice of supplier. The other fields are
// left as they were.
void TmrgPagarContasAPagar::showEvent(QShowEvent* e)
{
    JanelaRelatorioPagar::showEvent(e);
    EdtData->setText(vk::relatorios::data(QDate::currentDate()));
    // The suppliers of the look-up, by name.
    edtFornecedor->clear();
    // The name is what the user sees and CODIGO travels as the item's data. opcoesProdutos() reads
    // the code back with currentData(), so two suppliers with the same name remain distinct.
    for (const QVariantMap& f : m_aplicativo.linhas(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                                    QStringLiteral("CODIGO, NOME")))
        edtFornecedor->addItem(f.value(QStringLiteral("NOME")).toString(), f.value(QStringLiteral("CODIGO")).toInt());
}

// Reads the products tab in a fixed order and stops at the first bad entry, so the user gets one
// message at a time. Members of o whose filter is not ticked keep the defaults of
// OpcoesProdutosPagar.
std::optional<OpcoesProdutosPagar> TmrgPagarContasAPagar::opcoesProdutos()
{
    OpcoesProdutosPagar o;
    // Returns std::nullopt, which converts to the function's own optional type; that lets a check
    // report, move the focus and leave in a single return statement.
    auto recusa = [this](QWidget* campo, const QString& texto) {
        avisa(texto);
        campo->setFocus();
        return std::nullopt;
    };
    // Gives both dates or nothing. One bad date is enough for an empty result, and the caller
    // can't tell which of the two it was.
    auto periodo = [](QLineEdit* a, QLineEdit* b) -> std::optional<std::pair<QDate, QDate>> {
        const auto d1 = dataDigitada(a->text());
        const auto d2 = dataDigitada(b->text());
        if (!d1 || !d2)
            return std::nullopt;
        return std::pair{*d1, *d2};
    };
    if (chkFornecedor->isChecked()) {
        // The index is -1 when the list has no entry, for example when the look-up returned no
        // suppliers. currentData() would then be an invalid QVariant and toInt() would give 0 as
        // the code.
        if (edtFornecedor->currentIndex() < 0)
            return recusa(edtFornecedor, QString::fromUtf8("Informe o fornecedor em \"Fornecedor\"."));
        o.fornecedor = edtFornecedor->currentData().toInt();
    }
    if (chkprod->isChecked())
        o.produto = edtProd->text().trimmed();
    // The single = is meant: it stores the period in o and then tests whether there is one. The &&
    // keeps the dates from being read at all while the box is not ticked. On failure the focus
    // goes to the first date, even if the second is the bad one.
    if (chkDataEmi->isChecked() && !(o.emissao = periodo(edtData1, edtData2)))
        return recusa(edtData1, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
    if (chkDataVen->isChecked() && !(o.vencimento = periodo(edtDatav1, edtdatav2)))
        return recusa(edtDatav1, QString::fromUtf8("Informe uma data válida em \"Data de vencimento\"."));
    if (chkCompetencia2->isChecked()) {
        o.competencia = competencia(edtComp2->text());
        if (!o.competencia)
            return recusa(edtComp2, QString::fromUtf8("Informe uma competência válida (mês/ano) em \"Competencia\"."));
    }
    return o;
}

// Reads the first tab. Limit date and daily rate are checked on every run, the other entries only
// when their box is ticked. The first bad one ends the reading, and the partly filled o is
// dropped.
std::optional<OpcoesContasAPagar> TmrgPagarContasAPagar::opcoes()
{
    OpcoesContasAPagar o;
    auto recusa = [this](QWidget* campo, const QString& texto) {
        avisa(texto);
        campo->setFocus();
        return std::nullopt;
    };
    // Accepts whole numbers from 0 up, with blanks around them: " 12 " gives 12 with ok true. "-3"
    // parses but ok is turned to false, and an empty text or "12a" fails in toInt(). The value is
    // meaningful only if ok is true, so callers test it right after the call.
    auto inteiro = [](const QString& t, bool& ok) {
        const int v = t.trimmed().toInt(&ok);
        ok = ok && v >= 0;
        return v;
    };
    // The three other models are tested first, which makes Relatorio the result both when its own
    // button is on and when no button is.
    o.modelo = ModeloTotalizador->isChecked() ? OpcoesContasAPagar::Modelo::Totalizador
               : modeloPC->isChecked()        ? OpcoesContasAPagar::Modelo::RelatorioPC
               : TotalPC->isChecked()         ? OpcoesContasAPagar::Modelo::TotalizadorPC
                                              : OpcoesContasAPagar::Modelo::Relatorio;
    o.ordemCodigo = OrdCodigo->isChecked();
    const auto limite = dataDigitada(EdtData->text());
    if (!limite)
        return recusa(EdtData, QString::fromUtf8("Informe uma data válida em \"Data limite\"."));
    o.dataLimite = *limite;
    // An empty field counts as 0 rather than as an error. Text that is no number and a negative
    // rate are both refused with the same message.
    const auto taxa = valorDigitado(EdtJD->text().isEmpty() ? QStringLiteral("0") : EdtJD->text());
    if (!taxa || *taxa < vk::Decimal())
        return recusa(EdtJD, QString::fromUtf8("Informe um número válido em \"Valor juro ao dia\"."));
    o.taxaDia = *taxa;
    // Capitalizado is the fallback here, so it also applies if none of the three buttons is on.
    o.juros = JuroNaoCapitalizado->isChecked() ? OpcoesContasAPagar::Juros::NaoCapitalizado
              : JuroNaoCalcular->isChecked()   ? OpcoesContasAPagar::Juros::NaoCalcular
                                               : OpcoesContasAPagar::Juros::Capitalizado;
    // Shared by the integer checks below. inteiro() sets it afresh on each call, so an earlier
    // result does not carry over.
    bool ok = true;
    if (ChkCodigo->isChecked()) {
        o.codigo = inteiro(EdtCodigo->text(), ok);
        if (!ok)
            return recusa(EdtCodigo, QString::fromUtf8("Informe um número válido em \"Código da conta\"."));
    }
    if (ChkNome->isChecked())
        o.nome = EdtNome->text().trimmed();
    if (ChkCidade->isChecked())
        o.cidade = edtCidade->text().trimmed();
    // Diversas stands for rdGerais and for no button at all; rdGerais itself is not looked at.
    if (chkCadastro->isChecked())
        o.cadastro = rdVen->isChecked()   ? Cadastro::Vendedor
                     : rdFun->isChecked() ? Cadastro::Funcionario
                     : rdFor->isChecked() ? Cadastro::Fornecedor
                     : rdTra->isChecked() ? Cadastro::Transportador
                                          : Cadastro::Diversas;
    // The field starts at 0, so ticking the box without typing passes the check with a tolerance
    // of 0 days.
    if (chkAtraso->isChecked()) {
        o.toleranciaAtraso = inteiro(edtDias->text(), ok);
        if (!ok)
            return recusa(edtDias, QString::fromUtf8("Informe um número válido em \"Dias de tolerância\"."));
    }
    if (ChkValor->isChecked()) {
        // The result is stored first and tested afterwards. An amount that can't be read leaves
        // o.valorAcima empty, and the function returns before o can be used.
        o.valorAcima = valorDigitado(edtValor->text());
        if (!o.valorAcima)
            return recusa(edtValor, QString::fromUtf8("Informe um valor válido em \"Parcelas acima de\"."));
    }
    if (chkValorIgual->isChecked()) {
        o.valorIgual = valorDigitado(edtValorIgual->text());
        if (!o.valorIgual)
            return recusa(edtValorIgual, QString::fromUtf8("Informe um valor válido em \"Parcelas c/ valor = a...\"."));
    }
    // True for bolRec and false for any other state of the pair; with the box off, the member
    // keeps its default.
    if (chkBoleto->isChecked())
        o.boletoRecebido = bolRec->isChecked();
    if (chkCod2->isChecked()) {
        o.empresa = inteiro(edtCod2->text(), ok);
        if (!ok)
            return recusa(edtCod2, QString::fromUtf8("Informe um número válido em \"Código da empresa\"."));
    }
    o.historico = rdHistorico->isChecked();
    if (chkDataEmi2->isChecked()) {
        // The two dates are checked apart, unlike on the products tab, so the focus lands on the
        // one that is wrong. The pair is stored only once both are good.
        const auto d1 = dataDigitada(edtDataEIn->text());
        const auto d2 = dataDigitada(edtDataEFim->text());
        if (!d1)
            return recusa(edtDataEIn, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
        if (!d2)
            return recusa(edtDataEFim, QString::fromUtf8("Informe uma data válida em \"Data de emissão\"."));
        o.emissao = std::pair{*d1, *d2};
    }
    if (chkCompentencia->isChecked()) {
        o.competencia = competencia(edtComp1->text());
        if (!o.competencia)
            return recusa(edtComp1, QString::fromUtf8("Informe uma competência válida (mês/ano) em \"Competencia\"."));
    }
    return o;
}

// Called with planilha true for the spreadsheet. The print functions then get the address of
// excel, otherwise a null pointer.
void TmrgPagarContasAPagar::executa(bool planilha)
{
    // Page 1 is the products tab, added second in the constructor. A tab inserted before it would
    // shift the index and send the user to the wrong report.
    if (PageControl1->currentIndex() == 1) {
        const auto o = opcoesProdutos();
        if (o)
            imprimeProdutosPagar(m_rdp, m_aplicativo, *o, planilha ? &excel : nullptr, porcento);
        return;
    }
    // An empty result means opcoes() has already shown its message, so nothing more is said here.
    const auto o = opcoes();
    if (!o)
        return;
    // A ConversionError from the report is turned into a message asking to correct the chart of
    // accounts of the instalments, so the form stays open for another try. Other exceptions pass
    // through.
    try {
        imprimeContasAPagar(m_rdp, m_aplicativo, m_funcoes, *o, planilha ? &excel : nullptr, porcento, QDate::currentDate(), m_caixa);
    } catch (const vk::core::ConversionError&) {
        avisa(QString::fromUtf8("Há parcelas com plano de contas inválido; corrija o plano de contas das parcelas."));
    }
}
