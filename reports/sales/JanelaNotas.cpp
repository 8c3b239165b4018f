/*
 * Builds the two-tab window for the invoice reports, turns its filters into option structures and
 * hands those to the report printers. The constructor lays out both pages with empty look-up
 * boxes; padroes fills them and reads the SPED rates, so it has to run before the boxes offer
 * anything to choose. A run enters at executa, which goes by the tab in front: the matching reader
 * checks the filters and, at the first bad one, warns and returns nothing, which ends the run.
 * Only after that is a new snapshot taken and a Molde built for the chosen model. The tabs have
 * separate widgets, but both readers fill a FiltroNotas, so a change to a shared filter usually
 * has to be made twice.
 */
#include "JanelaNotas.h"
#include "PecasJanelaVendas.h"

#include <core/rules/NfePendente.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::notas;
using vk::relatorios::vendas::busca;
using vk::relatorios::vendas::msgFiltro;

namespace {

// The row order is part of the logic: both option readers cast the selected row straight to
// TipoOperacao. Row 0 is "Vendas a vista" and row 4 "Depósito Bancário", so inserting or moving a
// text without the same change in the enum makes the filter pick another operation.
const QStringList kOperacoes{QStringLiteral("Vendas a vista"),   QStringLiteral("Venda a prazo"),     QStringLiteral("Todas as vendas"),
                             QString::fromUtf8("Outras operações"), QString::fromUtf8("Depósito Bancário"), QStringLiteral("Cheque"),
                             QString::fromUtf8("Cheque-Pré"),       QString::fromUtf8("Cartão Crédito"),    QString::fromUtf8("Cartão Débito")};
// Row 0 must stay "Entrada", because the readers set the incoming flag by comparing the selected
// row with 0.
const QStringList kTipos{QStringLiteral("Entrada"), QStringLiteral("Saida")};
// The row number is what the filter receives: 0 for NFE, 1 for NFSE and 2 for the rest. The
// readers also use 2 when no row is selected, so the catch-all has to stay last.
const QStringList kQual{QStringLiteral("NFE"), QStringLiteral("NFSE"), QStringLiteral("Outras")};
// Row 0 has to be the one with stock movement, since the readers derive comBaixa from "row equals
// 0".
const QStringList kEstoque{QStringLiteral("com baixa de estoque"), QStringLiteral("sem baixa de estoque")};

// The invoice report's lists stop growing at 96 pixels.
QListWidget* listaFixa(QWidget* pai, const char* nome, const QStringList& itens, int largura = 170)
{
    // The qualified name is needed: a plain listaFixa would find this four-parameter function,
    // which has no place for the height limit.
    return vk::relatorios::vendas::listaFixa(pai, nome, itens, largura, 96);
}

// The row chosen in a list; -1 when none.
int escolhida(const QListWidget* l)
{
    // Goes by the selection, not by the current row, which a list can have without anything being
    // selected. With several rows selected the first item returned counts. Callers must handle -1
    // before casting the result to an enum or using it as a row index.
    const auto s = l->selectedItems();
    return s.isEmpty() ? -1 : l->row(s.first());
}



} // namespace

// Keeps only a reference to the application module, so that module has to outlive the window. No
// database is read here; the look-up boxes stay empty until padroes runs.
TMrgNotasBD::TMrgNotasBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgNotasBD"), QStringLiteral("Nota fiscal"), true, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de movimento de nota fiscal")),
      m_aplicativo(aplicativo)
{
    // The tab control is created on the widget that corpo lays out, so it has its parent before it
    // is added to the layout.
    QWidget* area = corpo->parentWidget();
    PageCompras = new QTabWidget(area);
    PageCompras->setObjectName(QStringLiteral("PageCompras"));
    // Both pages are created without a parent; addTab below hands them to the tab control, which
    // then owns them. The pointers are kept because executa compares the current page with
    // TabNotas to choose the family of reports.
    TabNotas = montaAbaNotas();
    TabProd = montaAbaProdutos();
    PageCompras->addTab(TabNotas, QString::fromUtf8("Relatórios por notas fiscais"));
    PageCompras->addTab(TabProd, QString::fromUtf8("Relatório por produtos"));
    corpo->addWidget(PageCompras, 1);
    resize(1300, 700);
}

// Lays out the order, model and print options on the left and a grid with one filter per row on
// the right, then wires the search buttons. The returned page has no parent, so the caller must
// put it in the tab control.
QWidget* TMrgNotasBD::montaAbaNotas()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNotas"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdNroNota = opcao(aba, "rdNroNota", QString::fromUtf8("Número da nota"));
    rdCliente = opcao(aba, "rdCliente", QStringLiteral("Cliente"));
    rdDataEmis = opcao(aba, "rdDataEmis", QString::fromUtf8("Data de emissão"));
    auto* grpOrdem = grupo(aba, QStringLiteral(" Ordem de listagem"), {rdNroNota, rdCliente, rdDataEmis});
    grpOrdem->setObjectName(QStringLiteral("grpOrdem"));
    esquerda->addWidget(grpOrdem);
    rdConfNotas = opcao(aba, "rdConfNotas", QString::fromUtf8("Conferência de notas"));
    rdConfNotaItens = opcao(aba, "rdConfNotaItens", QString::fromUtf8("Conferência de notas c/ itens"));
    rdCancel = opcao(aba, "rdCancel", QString::fromUtf8("Conferência de notas canceladas"));
    rdCFOP = opcao(aba, "rdCFOP", QStringLiteral("Conferencia por  CFOP"));
    rdvendedores = opcao(aba, "rdvendedores", QString::fromUtf8("Comissão de vendedores"));
    auto* grpModelo = grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdConfNotas, rdConfNotaItens, rdCancel, rdCFOP, rdvendedores});
    grpModelo->setObjectName(QStringLiteral("grpModelo"));
    esquerda->addWidget(grpModelo);
    // Captures the page by value, as the check boxes need it as parent. Each one gets its member's
    // name as object name, which is how Qt looks up a child by name.
    auto opcaoImpressao = [aba](const char* nome, const QString& legenda) {
        auto* c = new QCheckBox(legenda, aba);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    chkComple = opcaoImpressao("chkComple", QStringLiteral("Imprimir complemento de produto"));
    chkParcelas = opcaoImpressao("chkParcelas", QStringLiteral("Imprimir parcelas"));
    chksped = opcaoImpressao("chksped", QStringLiteral("Imprimir valores de SPED PIS/COFINS/ICMS"));
    chkImpCidade = opcaoImpressao("chkImpCidade", QStringLiteral("Imprimir cidade"));
    for (QCheckBox* c : {chkComple, chkParcelas, chksped, chkImpCidade})
        esquerda->addWidget(c);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), aba);
    auto* g = new QGridLayout(selecao);
    g->setVerticalSpacing(3);
    // The row counter is shared with the lambda below by reference. The label uses the current row
    // and the fields then advance it, so the customer filter takes row 0 and the next one row 1;
    // the order of the calls is the order on screen.
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    // Makes a new label on each call, because a widget can sit in only one place and every range
    // needs its own "a" between the two boxes.
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    // In each block the fields come before their check box: filtro receives the pointers in its
    // list, so they must already point to the finished widgets. The same order holds for all the
    // filters on both tabs.
    edtCliente1 = lista(selecao, "edtCliente1", {});
    btnCliente1 = busca(selecao, "btnCliente1", QStringLiteral("Localizar cliente"));
    chkCliente1 = filtro(selecao, "chkCliente1", QStringLiteral("Cliente"), {edtCliente1, btnCliente1});
    linha(chkCliente1, {edtCliente1, btnCliente1});
    edtVendedor1 = lista(selecao, "edtVendedor1", {});
    btnVendedor1 = busca(selecao, "btnVendedor1", QStringLiteral("Localizar vendedor"));
    chkVendedor1 = filtro(selecao, "chkVendedor1", QStringLiteral("Vendedor"), {edtVendedor1, btnVendedor1});
    linha(chkVendedor1, {edtVendedor1, btnVendedor1});
    edtNumero = edita(selecao, "edtNumero", 90, 10);
    edtNumero2 = edita(selecao, "edtNumero2", 90, 10);
    // Both ends start as "0" rather than blank, so leOpcoes has a number to read if the user ticks
    // the filter and types nothing.
    edtNumero->setText(QStringLiteral("0"));
    edtNumero2->setText(QStringLiteral("0"));
    chkNumero = filtro(selecao, "chkNumero", QString::fromUtf8("Número da nota"), {edtNumero, edtNumero2});
    linha(chkNumero, {edtNumero, a(), edtNumero2});
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    chkDataEmi = filtro(selecao, "chkDataEmi", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    linha(chkDataEmi, {edtData1, a(), edtData2});
    edtNat1 = lista(selecao, "edtNat1", {});
    // Display only: it shows the CFOP of the selected nature and is not in the list given to
    // filtro. The minimum width keeps room for the code while the label is empty.
    lblCfop1 = new QLabel(selecao);
    lblCfop1->setObjectName(QStringLiteral("lblCfop1"));
    lblCfop1->setMinimumWidth(60);
    btnNatureza1 = busca(selecao, "btnNatureza1", QString::fromUtf8("Localizar natureza de operação"));
    chkforma = filtro(selecao, "chkforma", QStringLiteral("Natureza"), {edtNat1, btnNatureza1});
    linha(chkforma, {edtNat1, btnNatureza1, lblCfop1});
    edtTipo = listaFixa(selecao, "edtTipo", kTipos);
    chkTipo = filtro(selecao, "chkTipo", QStringLiteral("Tipo de Nota"), {edtTipo});
    linha(chkTipo, {edtTipo});
    edtcod1 = edita(selecao, "edtcod1", 60, 6);
    edtcod1->setText(QStringLiteral("0"));
    chkCod1 = filtro(selecao, "chkCod1", QString::fromUtf8("Código da empresa"), {edtcod1});
    linha(chkCod1, {edtcod1});
    edttipope = listaFixa(selecao, "edttipope", kOperacoes, 200);
    chkTipope = filtro(selecao, "chkTipope", QString::fromUtf8("Tipo de operação"), {edttipope});
    linha(chkTipope, {edttipope});
    edtTransp = lista(selecao, "edtTransp", {});
    BtnTransportador1 = busca(selecao, "BtnTransportador1", QStringLiteral("Localizar transportador"));
    chkTransp = filtro(selecao, "chkTransp", QStringLiteral("Transportador"), {edtTransp, BtnTransportador1});
    linha(chkTransp, {edtTransp, BtnTransportador1});
    // This filter has no field of its own, so it is a plain check box with an empty field list.
    // Its ticked state is itself the value that leOpcoes copies.
    chkAtoc1 = new QCheckBox(QStringLiteral("Notas com ato cooperativo "), selecao);
    chkAtoc1->setObjectName(QStringLiteral("chkAtoc1"));
    linha(chkAtoc1, {});
    edtQual = listaFixa(selecao, "edtQual", kQual);
    chkQual = filtro(selecao, "chkQual", QStringLiteral("Qual Nota"), {edtQual}, false);
    linha(chkQual, {edtQual});
    edtEstoque1 = listaFixa(selecao, "edtEstoque1", kEstoque);
    chkEstoque1 = filtro(selecao, "chkEstoque1", QStringLiteral("Estoque"), {edtEstoque1}, false);
    linha(chkEstoque1, {edtEstoque1});
    edtCidade = edita(selecao, "edtCidade", 220, 40);
    maiusculas(edtCidade);
    btnCidade = busca(selecao, "btnCidade", QStringLiteral("Localizar cidade"));
    chkCidade = filtro(selecao, "chkCidade", QStringLiteral("Cidade do cliente"), {edtCidade, btnCidade});
    linha(chkCidade, {edtCidade, btnCidade});
    // Thirteen filters have used rows 0 to 12, so l is 13 here. Giving the stretch to that empty
    // row sends spare height below the filters instead of spreading them apart.
    g->setRowStretch(l, 1);
    h->addWidget(selecao, 1);

    // Reads the second data role of the item, where padroes stores the CFOP; the default role
    // holds the nature's code. With no current item the data is an invalid QVariant and the label
    // becomes empty.
    connect(edtNat1, &QComboBox::currentIndexChanged, this, [this] { lblCfop1->setText(edtNat1->currentData(Qt::UserRole + 1).toString()); });
    // The four look-up searches differ only in the target box, kind, key pattern, key column and
    // table. The key column must be the one whose values padroes loaded as the item codes of that
    // box, here the customers' codigo.
    connect(btnCliente1, &QToolButton::clicked, this, [this] {
        buscaEm(edtCliente1, QStringLiteral("cliente"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("clientes"));
    });
    connect(btnVendedor1, &QToolButton::clicked, this, [this] {
        buscaEm(edtVendedor1, QStringLiteral("Vendedor"), QStringLiteral("cod_ven=<00>"), QStringLiteral("cod_ven"), QStringLiteral("Vendedores"));
    });
    connect(BtnTransportador1, &QToolButton::clicked, this, [this] {
        buscaEm(edtTransp, QStringLiteral("Transportador"), QStringLiteral("cod_tra=<00>"), QStringLiteral("cod_tra"), QStringLiteral("Transportadores"));
    });
    connect(btnNatureza1, &QToolButton::clicked, this, [this] {
        buscaEm(edtNat1, QStringLiteral("Natureza"), QStringLiteral("cod_nat=<00>"), QStringLiteral("cod_nat"), QStringLiteral("NATUREZA"));
    });
    // The city filter is free text, not a list of codes, so it skips buscaEm and puts the value
    // found straight in the box.
    connect(btnCidade, &QToolButton::clicked, this, [this] {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            // An empty result leaves the typed city as it was, so closing the search without a
            // choice does not wipe the filter.
            const QString c = u->Busca_valor_do_registro(QStringLiteral("cidade"), QString(), QString(), QStringLiteral("cidade"));
            if (!c.isEmpty())
                edtCidade->setText(c);
        }
    });
    return aba;
}

// Same construction as the invoice page, but with 21 filters, so the grid is split into two
// side-by-side blocks. The result also has no parent until addTab takes it.
QWidget* TMrgNotasBD::montaAbaProdutos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProd"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdProduto = opcao(aba, "rdProduto", QStringLiteral("Nome do produto"));
    rdCodBar = opcao(aba, "rdCodBar", QString::fromUtf8("Código de barras"));
    rdCodRed = opcao(aba, "rdCodRed", QString::fromUtf8("Código reduzido"));
    esquerda->addWidget(grupo(aba, QStringLiteral(" Ordem de listagem"), {rdProduto, rdCodBar, rdCodRed}));
    rdMovItens = opcao(aba, "rdMovItens", QStringLiteral("Movimento p/ itens"));
    rdTotalItens = opcao(aba, "rdTotalItens", QStringLiteral("Totalizador p/ itens"));
    rdLotes = opcao(aba, "rdLotes", QStringLiteral("Movimento p/ lotes"));
    rdTotalNCM = opcao(aba, "rdTotalNCM", QStringLiteral("Totalizador p/ NCM"));
    esquerda->addWidget(grupo(aba, QString(), {rdMovItens, rdTotalItens, rdLotes, rdTotalNCM}));
    rdSetor = opcao(aba, "rdSetor", QStringLiteral("Por departamento"));
    rdMerc = opcao(aba, "rdMerc", QStringLiteral("Por produto"));
    rdFornecedor = opcao(aba, "rdFornecedor", QStringLiteral("Por fornecedor"));
    esquerda->addWidget(grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdSetor, rdMerc, rdFornecedor}));
    // Starts on grouping by product, the same group leOpcoesProdutos falls back to when neither
    // the department nor the supplier button is checked.
    rdMerc->setChecked(true);
    chkComple2 = new QCheckBox(QStringLiteral("Imprimir complemento de produto"), aba);
    chkComple2->setObjectName(QStringLiteral("chkComple2"));
    esquerda->addWidget(chkComple2);
    // The row number is cast to BaseCusto and the row's text is passed on with the options, so the
    // order of these three texts has to follow the enum. Row 2 also supplies the text when nothing
    // is selected.
    lstCompararCompra = listaFixa(aba, "lstCompararCompra",
                                  {QStringLiteral("Valor Custo"), QStringLiteral("Valor Compra"), QStringLiteral("Valor Compra + Encargos")}, 190);
    chkCompararCompra = filtro(aba, "chkCompararCompra", QStringLiteral("Comparar compra"), {lstCompararCompra});
    esquerda->addWidget(chkCompararCompra);
    esquerda->addWidget(lstCompararCompra);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), aba);
    auto* g = new QGridLayout(selecao);
    g->setVerticalSpacing(2);
    g->setHorizontalSpacing(4);
    // Counts filters, not grid rows; the lambda below turns it into a row and a pair of columns.
    int n = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        // The first eleven filters fill columns 0 and 1, the others columns 2 and 3. For example n
        // = 10 gives row 10, column 0, and n = 11 gives row 0, column 2. Adding a filter in the
        // middle therefore moves a later one across to the other block.
        const int coluna = n < 11 ? 0 : 2;
        const int l = n < 11 ? n : n - 11;
        g->addWidget(rotulo, l, coluna);
        g->addWidget(emLinha(selecao, campos), l, coluna + 1);
        ++n;
    };
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    edtCliente2 = lista(selecao, "edtCliente2", {}, 170);
    btnCliente2 = busca(selecao, "btnCliente2", QStringLiteral("Localizar cliente"));
    chkCliente2 = filtro(selecao, "chkCliente2", QStringLiteral("Cliente"), {edtCliente2, btnCliente2});
    linha(chkCliente2, {edtCliente2, btnCliente2});
    edtVendedor2 = lista(selecao, "edtVendedor2", {}, 170);
    btnVendedor2 = busca(selecao, "btnVendedor2", QStringLiteral("Localizar vendedor"));
    chkVendedor2 = filtro(selecao, "chkVendedor2", QStringLiteral("Vendedor"), {edtVendedor2, btnVendedor2});
    linha(chkVendedor2, {edtVendedor2, btnVendedor2});
    lblDep = new QLabel(QStringLiteral("Departamento"), selecao);
    lblDep->setMaximumWidth(240);
    // Despite the name, this one filters by departments, read through departamentos(). The sector
    // filter is chksetor at the end of the grid; the two members differ in little more than the
    // case of a letter.
    chkSetor2 = filtroDepartamentos(selecao, lblDep);
    chkSetor2->setObjectName(QStringLiteral("chkSetor2"));
    linha(chkSetor2, {lblDep});
    edtNota2 = edita(selecao, "edtNota2", 70, 10);
    edtNota22 = edita(selecao, "edtNota22", 70, 10);
    edtNota2->setText(QStringLiteral("0"));
    edtNota22->setText(QStringLiteral("0"));
    chkNota2 = filtro(selecao, "chkNota2", QString::fromUtf8("Número da nota"), {edtNota2, edtNota22});
    linha(chkNota2, {edtNota2, a(), edtNota22});
    edtDataEmi1 = edita(selecao, "edtDataEmi1", 80, 10);
    edtDataEmi2 = edita(selecao, "edtDataEmi2", 80, 10);
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", QString::fromUtf8("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    linha(chkDataEmi2, {edtDataEmi1, a(), edtDataEmi2});
    edtNat = lista(selecao, "edtNat", {}, 170);
    btnNatureza2 = busca(selecao, "btnNatureza2", QString::fromUtf8("Localizar natureza de operação"));
    chkNat = filtro(selecao, "chkNat", QStringLiteral("Natureza"), {edtNat, btnNatureza2});
    linha(chkNat, {edtNat, btnNatureza2});
    edtProduto2 = edita(selecao, "edtProduto2", 170, 50);
    maiusculas(edtProduto2);
    btnProduto = busca(selecao, "btnProduto", QStringLiteral("Localizar produto"));
    chkNomePro2 = filtro(selecao, "chkNomePro2", QStringLiteral("Nome do produto"), {edtProduto2, btnProduto});
    linha(chkNomePro2, {edtProduto2, btnProduto});
    edtCodBar2 = edita(selecao, "edtCodBar2", 140, 20);
    chkCodBar2 = filtro(selecao, "chkCodBar2", QString::fromUtf8("Código de barras"), {edtCodBar2});
    linha(chkCodBar2, {edtCodBar2});
    edtCodRed2 = edita(selecao, "edtCodRed2", 70, 10);
    edtcodRed22 = edita(selecao, "edtcodRed22", 70, 10);
    // As on the other tab, ranges start at "0" so that both ends hold a number when the filter is
    // ticked untouched.
    edtCodRed2->setText(QStringLiteral("0"));
    edtcodRed22->setText(QStringLiteral("0"));
    chkCodRed2 = filtro(selecao, "chkCodRed2", QString::fromUtf8("Código reduzido"), {edtCodRed2, edtcodRed22});
    linha(chkCodRed2, {edtCodRed2, a(), edtcodRed22});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 170);
    btnfornecedor2 = busca(selecao, "btnfornecedor2", QStringLiteral("Localizar fornecedor"));
    chkFornecedor = filtro(selecao, "chkFornecedor", QStringLiteral("Fornecedor"), {edtFornecedor, btnfornecedor2});
    linha(chkFornecedor, {edtFornecedor, btnfornecedor2});
    edtTrib = lista(selecao, "edtTrib", {}, 170);
    chkTrib = filtro(selecao, "chkTrib", QString::fromUtf8("Tributação"), {edtTrib});
    linha(chkTrib, {edtTrib});
    edtCod2 = edita(selecao, "edtCod2", 60, 6);
    edtCod2->setText(QStringLiteral("0"));
    chkCod2 = filtro(selecao, "chkCod2", QString::fromUtf8("Código da empresa"), {edtCod2});
    linha(chkCod2, {edtCod2});
    edtTipope2 = listaFixa(selecao, "edtTipope2", kOperacoes, 190);
    chktipope2 = filtro(selecao, "chktipope2", QString::fromUtf8("Tipo de operação"), {edtTipope2});
    linha(chktipope2, {edtTipope2});
    edtTipo2 = listaFixa(selecao, "edtTipo2", kTipos, 120);
    chkTipo2 = filtro(selecao, "chkTipo2", QStringLiteral("Tipo de nota"), {edtTipo2});
    linha(chkTipo2, {edtTipo2});
    EDTTransp2 = lista(selecao, "EDTTransp2", {}, 170);
    btnTransportador2 = busca(selecao, "btnTransportador2", QStringLiteral("Localizar transportador"));
    chkTransp2 = filtro(selecao, "chkTransp2", QStringLiteral("Transportador"), {EDTTransp2, btnTransportador2});
    linha(chkTransp2, {EDTTransp2, btnTransportador2});
    edtLocaliz = edita(selecao, "edtLocaliz", 140, 20);
    chkLocaliz = filtro(selecao, "chkLocaliz", QString::fromUtf8("Localização"), {edtLocaliz});
    linha(chkLocaliz, {edtLocaliz});
    chkAto = new QCheckBox(QStringLiteral("Notas com ato cooperativo "), selecao);
    chkAto->setObjectName(QStringLiteral("chkAto"));
    linha(chkAto, {});
    edtQual2 = listaFixa(selecao, "edtQual2", kQual, 120);
    chkQual2 = filtro(selecao, "chkQual2", QStringLiteral("Qual Nota"), {edtQual2}, false);
    linha(chkQual2, {edtQual2});
    edtEstoque2 = listaFixa(selecao, "edtEstoque2", kEstoque);
    chkEstoque2 = filtro(selecao, "chkEstoque2", QStringLiteral("Estoque"), {edtEstoque2}, false);
    linha(chkEstoque2, {edtEstoque2});
    edtReferencia = edita(selecao, "edtReferencia", 140, 20);
    chkReferencia = filtro(selecao, "chkReferencia", QStringLiteral("Referencia"), {edtReferencia});
    linha(chkReferencia, {edtReferencia});
    // Filters by the sector's name rather than by a code; leOpcoesProdutos takes the text shown in
    // the box.
    edtSetor = lista(selecao, "edtSetor", {}, 170);
    chksetor = filtro(selecao, "chksetor", QStringLiteral("Setor"), {edtSetor});
    linha(chksetor, {edtSetor});
    // The left block fills rows 0 to 10 and the right one rows 0 to 9, so row 11 is the first free
    // row under both and takes the spare height. It is a fixed number, tied to the split at 11 in
    // the lambda.
    g->setRowStretch(11, 1);
    h->addWidget(selecao, 1);
    connect(btnCliente2, &QToolButton::clicked, this, [this] {
        buscaEm(edtCliente2, QStringLiteral("cliente"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("clientes"));
    });
    connect(btnVendedor2, &QToolButton::clicked, this, [this] {
        buscaEm(edtVendedor2, QStringLiteral("Vendedor"), QStringLiteral("cod_ven=<00>"), QStringLiteral("cod_ven"), QStringLiteral("Vendedores"));
    });
    connect(btnTransportador2, &QToolButton::clicked, this, [this] {
        buscaEm(EDTTransp2, QStringLiteral("Transportador"), QStringLiteral("cod_tra=<00>"), QStringLiteral("cod_tra"), QStringLiteral("Transportadores"));
    });
    connect(btnNatureza2, &QToolButton::clicked, this, [this] {
        buscaEm(edtNat, QStringLiteral("Natureza"), QStringLiteral("cod_nat=<00>"), QStringLiteral("cod_nat"), QStringLiteral("NATUREZA"));
    });
    connect(btnfornecedor2, &QToolButton::clicked, this, [this] {
        buscaEm(edtFornecedor, QStringLiteral("fornecedor"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("fornecedores"));
    });
    // The search is keyed on cod_red but asks for nom_mer, because the filter compares names: the
    // box gets the product's name, not its code. An empty result keeps what was typed.
    connect(btnProduto, &QToolButton::clicked, this, [this] {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            const QString nome = u->Busca_valor_do_registro(QStringLiteral("Produto"), QStringLiteral("cod_red=<00>"), QStringLiteral("Mercadorias"),
                                                            QStringLiteral("nom_mer"));
            if (!nome.isEmpty())
                edtProduto2->setText(nome);
        }
    });
    return aba;
}

// Supplies the window's context to the shared search helper, so the button handlers name only the
// target box and the table details.
void TMrgNotasBD::buscaEm(QComboBox* destino, const QString& tipo, const QString& padrao, const QString& campo, const QString& tabela)
{
    vk::relatorios::vendas::escolheBuscado(m_ctx, destino, tipo, padrao, campo, tabela);
}

// Sets the starting state: button pictures, visibility of the lots model, stored rates and look-up
// lists. The dialogs, the configuration and the receivables module may each be absent; the part
// that depends on it is then skipped or left empty, while the lists from the main database are
// loaded regardless.
void TMrgNotasBD::padroes()
{
    // Only the first pair names its type: the compiler deduces the list's element type from it,
    // and the bare braces after it convert to that type. The hints are UTF-8 literals, hence
    // fromUtf8, as "operação" shows.
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        for (auto [b, dica] : {std::pair{btnCliente1, "Localizar cliente"},
                               {btnCliente2, "Localizar cliente"},
                               {btnVendedor1, "Localizar vendedor"},
                               {btnVendedor2, "Localizar vendedor"},
                               {BtnTransportador1, "Localizar transportador"},
                               {btnTransportador2, "Localizar transportador"},
                               {btnNatureza1, "Localizar natureza de operação"},
                               {btnNatureza2, "Localizar natureza de operação"},
                               {btnfornecedor2, "Localizar fornecedor"},
                               {btnProduto, "Localizar produto"},
                               {btnCidade, "Localizar cidade"}})
            u->configuraImagemSpeed(b, QStringLiteral("ico-search.bmp"), QString::fromUtf8(dica));
    ConfigGeralStore* c = m_ctx.config;
    // The lots model is offered only when the setting reads as true; without a configuration it is
    // hidden. Hiding does not uncheck the button, which is why executaProdutos tests both states.
    rdLotes->setVisible(c && TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkLoteCompra"))));
    // The SPED rates as stored; checked when a run prints them.
    m_aliqPis = c ? c->Busca_Valor_Referencia(QStringLiteral("ALIQ_PIS")) : QString();
    // The rates stay as text so that leOpcoes can quote the stored value when it refuses one.
    m_aliqCofins = c ? c->Busca_Valor_Referencia(QStringLiteral("ALIQ_COFINS")) : QString();
    // The look-up lists: customers in the receivables database, the rest in the main one.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        // The connection has to be asked for before the query below uses dtbReceber. If there is
        // no receivables module the whole block is skipped and the two customer boxes are not
        // reloaded.
        r->dtmConectBanco(true);
        // One query serves the boxes of both tabs. The code column comes first and the name second
        // in these look-ups: codigoEscolhido later reads the code from the item's data, while the
        // user sees the name.
        const auto clientes = itens(r->dtbReceber, QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME"));
        recarrega(edtCliente1, clientes);
        recarrega(edtCliente2, clientes);
    }
    // The look-ups read dtbAplicativo, whereas the invoice and product reports read
    // dtbAplicativoMrg after novoRetrato; filling the boxes therefore needs no snapshot.
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    const auto vendedores = itens(db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    recarrega(edtVendedor1, vendedores);
    recarrega(edtVendedor2, vendedores);
    const auto transportadores = itens(db, QStringLiteral("select COD_TRA, NOME_TRA from TRANSPORTADORES order by NOME_TRA"));
    recarrega(edtTransp, transportadores);
    recarrega(EDTTransp2, transportadores);
    const auto nats = itens(db, QStringLiteral("select COD_NAT, NOM_NAT from NATUREZA order by NOM_NAT"));
    recarrega(edtNat1, nats);
    recarrega(edtNat, nats);
    // The chosen nature's CFOP beside it.
    const QHash<int, Natureza> registro = naturezas(db, nullptr);
    // Must run after edtNat1 is loaded, since it walks the items present. Each item's code, held
    // in the default role, finds its nature, and the CFOP goes in the next role so the code is not
    // overwritten. A code missing from the hash gets the CFOP of a default Natureza. Only the
    // first tab shows it, so edtNat needs none.
    for (int i = 0; i < edtNat1->count(); ++i)
        edtNat1->setItemData(i, registro.value(edtNat1->itemData(i).toInt()).cfop, Qt::UserRole + 1);
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    // The code is handled as text here and in leOpcoesProdutos, which is why the limit '16' is
    // quoted and the filter does not go through codigoEscolhido, which yields an int.
    recarrega(edtTrib, itens(db, QStringLiteral("select COD_PROG, NOM_ALI from ALIQUOTAS where Aliquota>0 or cod_prog>='16' order by COD_PROG")));
    // The name is selected twice to fill both places of an item, value and caption, as a sector
    // has no code here. Distinct folds departments that share a sector into one entry, and "order
    // by 1" sorts by the name.
    recarrega(edtSetor, itens(db, QStringLiteral("select distinct NOM_SETOR, NOM_SETOR as NOME from DEPARTAMENTOS where NOM_SETOR is not null order by 1")));
    PageCompras->setCurrentWidget(TabNotas);
}

// Reads one look-up filter. An unticked box returns true and leaves destino unset, meaning no
// restriction; a ticked one with a chosen item returns true with the code in destino. False comes
// only after the user has been warned, so a caller must stop at once and need not show a message.
bool TMrgNotasBD::codigoEscolhido(QCheckBox* chk, QComboBox* c, const char* msg, std::optional<int>& destino)
{
    if (!chk->isChecked())
        return true;
    // An index below 0 means no item is chosen, as when the list is empty. It is checked first
    // because currentData would otherwise turn into code 0.
    if (c->currentIndex() < 0) {
        avisa(msgFiltro(chk->text(), msg));
        return false;
    }
    destino = c->currentData().toInt();
    return true;
}

// Turns the invoice tab into options. A filter left unticked keeps the default of its field, and
// the first refused one warns and ends the reading with nullopt, so a half-filled result never
// reaches executa.
std::optional<OpcoesNotas> TMrgNotasBD::leOpcoes()
{
    OpcoesNotas o;
    FiltroNotas& f = o.filtro;
    // Warns and yields the empty result in one step, so each check can end with "return
    // recusa(...)".
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesNotas> {
        avisa(texto);
        return std::nullopt;
    };
    auto codigo = [this](QCheckBox* chk, QComboBox* c, const char* msg, std::optional<int>& destino) { return codigoEscolhido(chk, c, msg, destino); };
    // The short-circuit matters: if the customer is refused, the salesperson is not examined, so
    // the user sees one message at a time.
    if (!codigo(chkCliente1, edtCliente1, "escolha o cliente.", f.cliente) || !codigo(chkVendedor1, edtVendedor1, "escolha o vendedor.", f.vendedor))
        return std::nullopt;
    // Both ends are required; one number that cannot be read refuses the whole range. The pair
    // keeps the order of the boxes.
    if (chkNumero->isChecked()) {
        const auto n1 = inteiroDigitado(edtNumero->text());
        const auto n2 = inteiroDigitado(edtNumero2->text());
        if (!n1 || !n2)
            return recusa(msgFiltro(chkNumero->text(), "informe os dois números em números inteiros."));
        f.numeros = std::pair{*n1, *n2};
    }
    if (chkDataEmi->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEmi->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.datas = std::pair{*d1, *d2};
        // The period line uses the typed text, trimmed, not the parsed dates. It is set only here,
        // so without a date filter periodo keeps its default.
        o.periodo = QStringLiteral("Periodo de: ") + edtData1->text().trimmed() + QStringLiteral(" a ") + edtData2->text().trimmed();
    }
    if (!codigo(chkforma, edtNat1, "escolha a natureza de operação.", f.natureza))
        return std::nullopt;
    if (chkTipo->isChecked())
        f.entrada = escolhida(edtTipo) == 0;
    if (chkCod1->isChecked()) {
        // An empty company is company 0.
        const QString t = edtcod1->text().trimmed();
        // Blank text skips the parser, so the refusal below is reached only for text that is there
        // but is not a whole number.
        const auto emp = t.isEmpty() ? std::optional<int>(0) : inteiroDigitado(t);
        if (!emp)
            return recusa(msgFiltro(chkCod1->text(), "informe o código da empresa em números."));
        f.empresa = *emp;
    }
    // The row test comes before the cast, because -1 is no operation: ticked without a selected
    // row, the filter simply stays unset. Row 2, "Todas as vendas", becomes TipoOperacao(2).
    if (chkTipope->isChecked() && escolhida(edttipope) >= 0)
        f.operacao = TipoOperacao(escolhida(edttipope));
    if (!codigo(chkTransp, edtTransp, "escolha o transportador.", f.transportador))
        return std::nullopt;
    f.atoCooperativo = chkAtoc1->isChecked();
    if (chkQual->isChecked()) {
        // "NFE", "NFSE", and any other state (none chosen too) the others.
        const int q = escolhida(edtQual);
        f.qualNota = q == 0 || q == 1 ? q : 2;
    }
    // As with the operation, a ticked box without a selected row leaves the stock filter unset.
    if (chkEstoque1->isChecked() && escolhida(edtEstoque1) >= 0)
        f.comBaixa = escolhida(edtEstoque1) == 0;
    if (chkCidade->isChecked())
        f.cidade = edtCidade->text().trimmed();
    // Number is the fallback order, used whenever neither customer nor issue date is checked.
    f.ordem = rdCliente->isChecked() ? OrdemNotas::Cliente : rdDataEmis->isChecked() ? OrdemNotas::Emissao : OrdemNotas::Numero;
    o.complemento = chkComple->isChecked();
    o.parcelas = chkParcelas->isChecked();
    o.sped = chksped->isChecked();
    o.cidade = chkImpCidade->isChecked();
    // The rates matter only to the SPED values, so a bad setting does not block a run that leaves
    // them out.
    if (o.sped) {
        // A rate setting that is no number is named, not read as 0.
        for (const auto& [texto, chave, destino] : {std::tuple{m_aliqPis, "ALIQ_PIS", &o.aliqPis}, {m_aliqCofins, "ALIQ_COFINS", &o.aliqCofins}}) {
            // The two-argument arg fills both places in a single pass, so a stored text that
            // itself contains "%1" or "%2" is shown as it is. With "abc" stored for PIS, the
            // message names ALIQ_PIS and quotes "abc".
            const auto v = aliquotaConfigurada(texto);
            if (!v)
                return recusa(QString::fromUtf8("A configuração %1 (\"%2\") não é um número: corrija-a na configuração geral.")
                                  .arg(QLatin1String(chave), texto.trimmed()));
            *destino = *v;
        }
    }
    // Fetched last, so the pending invoices are looked up only once every filter has been
    // accepted.
    o.pendentes = vk::vendas::notasForaDasVendas(m_ctx, false).pendentes;
    return o;
}

// The product tab's counterpart of leOpcoes, with the same contract: nullopt means the user was
// already warned. Filters on the invoice go to the nested FiltroNotas through n, those on the
// product to f; the two names refer to the same options object.
std::optional<OpcoesProdutos> TMrgNotasBD::leOpcoesProdutos()
{
    OpcoesProdutos o;
    FiltroProdutos& f = o.filtro;
    FiltroNotas& n = f.notas;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesProdutos> {
        avisa(texto);
        return std::nullopt;
    };
    auto codigo = [this](QCheckBox* chk, QComboBox* c, const char* msg, std::optional<int>& destino) { return codigoEscolhido(chk, c, msg, destino); };
    // Range version of codigoEscolhido: true with destino unset when unticked, true with the pair
    // when both numbers can be read, and false after a warning. Typing 10 and 20 gives the pair
    // {10, 20}.
    auto faixa = [&](QCheckBox* chk, QLineEdit* a, QLineEdit* b, const char* msg, std::optional<std::pair<int, int>>& destino) {
        if (!chk->isChecked())
            return true;
        const auto n1 = inteiroDigitado(a->text());
        const auto n2 = inteiroDigitado(b->text());
        if (!n1 || !n2) {
            avisa(msgFiltro(chk->text(), msg));
            return false;
        }
        destino = std::pair{*n1, *n2};
        return true;
    };
    // Cannot refuse. A ticked box with blank text stores an empty string, which is not the same as
    // the unset value of an unticked box.
    auto prefixo = [](QCheckBox* chk, QLineEdit* e, std::optional<QString>& destino) {
        if (chk->isChecked())
            destino = e->text().trimmed();
    };
    if (!codigo(chkCliente2, edtCliente2, "escolha o cliente.", n.cliente) || !codigo(chkVendedor2, edtVendedor2, "escolha o vendedor.", n.vendedor))
        return std::nullopt;
    // The departments are chosen through the helper behind filtroDepartamentos, so there is no
    // field to check here; unticked, the choice is not copied.
    if (chkSetor2->isChecked())
        f.departamentos = departamentos();
    if (!faixa(chkNota2, edtNota2, edtNota22, "informe os dois números em números inteiros.", n.numeros))
        return std::nullopt;
    if (chkDataEmi2->isChecked()) {
        const auto d1 = dataDigitada(edtDataEmi1->text());
        const auto d2 = dataDigitada(edtDataEmi2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEmi2->text(), "informe datas válidas no formato dd/mm/aaaa."));
        n.datas = std::pair{*d1, *d2};
        o.periodo = QStringLiteral("Periodo de: ") + edtDataEmi1->text().trimmed() + QStringLiteral(" a ") + edtDataEmi2->text().trimmed();
    }
    if (!codigo(chkNat, edtNat, "escolha a natureza de operação.", n.natureza))
        return std::nullopt;
    prefixo(chkNomePro2, edtProduto2, f.nome);
    prefixo(chkCodBar2, edtCodBar2, f.barras);
    if (!faixa(chkCodRed2, edtCodRed2, edtcodRed22, "informe os dois códigos em números inteiros.", f.codigos) ||
        !codigo(chkFornecedor, edtFornecedor, "escolha o fornecedor.", f.fornecedor))
        return std::nullopt;
    // Checked by hand because the tax code must remain a string: as an int, a code such as "02"
    // would lose its zero.
    if (chkTrib->isChecked()) {
        if (edtTrib->currentIndex() < 0)
            return recusa(msgFiltro(chkTrib->text(), "escolha a tributação."));
        f.tributacao = edtTrib->currentData().toString();
    }
    if (chkCod2->isChecked()) {
        // An empty company is company 0.
        const QString t = edtCod2->text().trimmed();
        const auto emp = t.isEmpty() ? std::optional<int>(0) : inteiroDigitado(t);
        if (!emp)
            return recusa(msgFiltro(chkCod2->text(), "informe o código da empresa em números."));
        n.empresa = *emp;
    }
    if (chktipope2->isChecked() && escolhida(edtTipope2) >= 0)
        n.operacao = TipoOperacao(escolhida(edtTipope2));
    if (chkTipo2->isChecked())
        n.entrada = escolhida(edtTipo2) == 0;
    if (!codigo(chkTransp2, EDTTransp2, "escolha o transportador.", n.transportador))
        return std::nullopt;
    prefixo(chkLocaliz, edtLocaliz, f.localizacao);
    n.atoCooperativo = chkAto->isChecked();
    if (chkQual2->isChecked()) {
        // Same rule as on the invoice tab: rows 0 and 1 pass as they are, while row 2 and no
        // selection (-1) both give 2.
        const int q = escolhida(edtQual2);
        n.qualNota = q == 0 || q == 1 ? q : 2;
    }
    if (chkEstoque2->isChecked() && escolhida(edtEstoque2) >= 0)
        n.comBaixa = escolhida(edtEstoque2) == 0;
    prefixo(chkReferencia, edtReferencia, f.referencia);
    // The sector is a name, so the text is taken instead of a numeric code, and the missing choice
    // has to be refused here.
    if (chksetor->isChecked()) {
        if (edtSetor->currentIndex() < 0)
            return recusa(msgFiltro(chksetor->text(), "escolha o setor."));
        f.setor = edtSetor->currentText();
    }
    // Name is the fallback order when neither of the two code orders is checked.
    f.ordem = rdCodBar->isChecked() ? OrdemProdutos::Barras : rdCodRed->isChecked() ? OrdemProdutos::Reduzido : OrdemProdutos::Nome;
    o.complemento = chkComple2->isChecked();
    // Product is the fallback group, in line with the button the page checks at the start.
    o.grupo = rdSetor->isChecked() ? GrupoProdutos::Departamento : rdFornecedor->isChecked() ? GrupoProdutos::Fornecedor : GrupoProdutos::Produto;
    o.comparar = chkCompararCompra->isChecked();
    if (o.comparar) {
        // A selected row sets both the basis and its text. With none selected, base keeps the
        // default from OpcoesProdutos and the text comes from row 2, so that default and that row
        // have to name the same basis.
        const int b = escolhida(lstCompararCompra);
        if (b >= 0) {
            o.base = vk::relatorios::vendas::BaseCusto(b);
            o.textoBase = lstCompararCompra->item(b)->text();
        } else {
            o.textoBase = lstCompararCompra->item(2)->text();
        }
    }
    return o;
}

// Runs the product tab. The models are tested in a fixed order, lots, then NCM, then per item, and
// each of the first two returns once printed, so one run gives one report.
void TMrgNotasBD::executaProdutos(bool planilha)
{
    const auto o = leOpcoesProdutos();
    if (!o)
        return;
    // Taken after the filters are accepted, so a refused run costs no snapshot, and before the
    // reports read dtbAplicativoMrg.
    novoRetrato(m_aplicativo);
    const Base principal{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    // The button may be checked yet hidden by the configuration; such a run must not print lots
    // and goes on to the models below. isHidden tells whether the button itself was hidden, while
    // isVisible would also depend on its parents being shown.
    if (!rdLotes->isHidden() && rdLotes->isChecked()) {
        // Printed only: the sheet button prints it as well.
        TdtmReceber& receber = m_ctx.modReceber();
        // The lots report also reads the receivables database, so its connection is requested
        // before that base is handed over. The other product models do not use it.
        receber.dtmConectBanco(true);
        // The null second argument leaves the run without a sheet, whatever planilha says; the
        // models below pass &excel when a sheet was asked for.
        Molde m(m_rdp, nullptr, porcento);
        preparaMolde(m);
        imprimeLotesProduto(m, principal, Base{receber.dtbReceber, &receber.ibtReceber}, *o);
        return;
    }
    if (rdTotalNCM->isChecked()) {
        Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
        preparaMolde(m);
        imprimeNcmProdutos(m, principal, *o);
        return;
    }
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    // Both item models share one printer and differ only in this argument: totals if that button
    // is checked, the movement otherwise, including when the lots button is checked but hidden.
    imprimePorProduto(m, principal, rdTotalItens->isChecked() ? ModeloProdutos::Totalizador : ModeloProdutos::Movimento, *o);
}

// Entry point of a run, with planilha true for the sheet. It sends the product tab to
// executaProdutos and handles the invoice models itself, in the order cancelled, commission, then
// the three listing models.
void TMrgNotasBD::executa(bool planilha)
{
    if (PageCompras->currentWidget() != TabNotas) {
        executaProdutos(planilha);
        return;
    }
    // The filters are read in full whichever model is checked, so a bad one stops even a report
    // that does not use it.
    const auto o = leOpcoes();
    if (!o)
        return;
    // Printing and the sheet alike read a fresh snapshot.
    novoRetrato(m_aplicativo);
    // The titles are read from the receivables database, so it is connected before its base is
    // built. Here modReceber gives a reference, with no null case to test, unlike the pointer that
    // padroes gets from atual.
    TdtmReceber& receber = m_ctx.modReceber();
    receber.dtmConectBanco(true);
    const Base principal{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    const Base titulos{receber.dtbReceber, &receber.ibtReceber};
    if (rdCancel->isChecked()) {
        // Printed only: the sheet button prints it as well.
        TdtmNFE& nfe = m_ctx.modNfe();
        nfe.dtmConectBanco(true);
        Molde m(m_rdp, nullptr, porcento);
        preparaMolde(m);
        // Of all the filters only the issue dates reach this report. It reads the NFE database,
        // connected just above, and dtbAplicativo rather than the dtbAplicativoMrg used by the
        // other invoice models.
        vk::relatorios::vendas::imprimeCanceladas(m, Base{nfe.dtbNFE, &nfe.ibtNFE}, Base{m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo},
                                                  canceladasNfe(), o->filtro.datas);
        return;
    }
    if (rdvendedores->isChecked()) {
        // No sheet of its own: the sheet button prints it as well.
        Molde m(m_rdp, nullptr, porcento);
        preparaMolde(m);
        imprimeComissao(m, principal, titulos, *o);
        return;
    }
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    // Conferencia is the fallback for any state where neither CFOP nor the item model is checked;
    // cancelled and commission have already returned by this point.
    const ModeloNotas modelo = rdCFOP->isChecked() ? ModeloNotas::Cfop : rdConfNotaItens->isChecked() ? ModeloNotas::Itens : ModeloNotas::Conferencia;
    imprimeNotas(m, principal, titulos, modelo, *o);
}
