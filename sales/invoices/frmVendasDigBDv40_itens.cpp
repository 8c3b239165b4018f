// The item line of the sales invoice entry: the product chosen by barcode or name, reference or
// reduced code, its price from the chosen table, the stock check, the item total, the tax
// fields (loaded and computed by the rules of sales/invoices/rules) and the item CFOP.
#include "frmVendasDigBDv40.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Table.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/products/EntradasEstoque.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::DataSetState;
using vk::db::FieldType;

namespace {

// The product columns the item line reads.
const QString kColunasProduto = QStringLiteral(
    "Cod_Red,Cod_bar,Vlr_Ven,Vlr_Ven_2,Vlr_ven_3,Vlr_Ven_4,Nom_Mer,pro_servico,Uni_mer,QTD_EST,Qtd_Min,Ref_mer,CFOP_EST,CFOP_FORA,"
    "COD_ANP,peso_bru,peso_liq,COMPLEMENTO_NOME,Custo_ope,Vlr_com,Vlr_cus,Ato_coop,Base_icm_st_ret");

} // namespace

// Builds the page and then ties it to the data. The order matters at the end: the boxes,
// m_camposItem and the buttons must exist before anything refreshes the line, and m_natItem must
// have its filter before preencheCfopItem opens and walks it.
void TfrmVendasDigBDv40::montaItens()
{
    tabItens = new QWidget;
    tabItens->setObjectName(QStringLiteral("tabItens"));
    pgcNota->addTab(tabItens, QStringLiteral("Itens de nota"));
    auto* v = new QVBoxLayout(tabItens);

    // The price line and the quick-access menu above the line.
    auto* topo = new QHBoxLayout;
    auto* btnAcesso = new QToolButton(tabItens);
    btnAcesso->setObjectName(QStringLiteral("btnAcessoRapido"));
    btnAcesso->setText(QStringLiteral("Acesso rápido: "));
    btnAcesso->setPopupMode(QToolButton::InstantPopup);
    btnAcesso->setFocusPolicy(Qt::NoFocus);
    auto* menuAcesso = new QMenu(btnAcesso);
    QAction* f6 = menuAcesso->addAction(QStringLiteral("Ativa / Desativa imprimir somente complemento"));
    f6->setShortcut(QKeySequence(Qt::Key_F6));
    connect(f6, &QAction::triggered, this, &TfrmVendasDigBDv40::alternaSomenteComplemento);
    btnAcesso->setMenu(menuAcesso);
    auto* btnTabela = new QToolButton(tabItens);
    btnTabela->setObjectName(QStringLiteral("btnTabelaPreco"));
    btnTabela->setText(QStringLiteral("Tabela de precos:"));
    btnTabela->setPopupMode(QToolButton::InstantPopup);
    btnTabela->setFocusPolicy(Qt::NoFocus);
    menuTabela = new QMenu(btnTabela);
    // Tables 1 to 3 are the sale prices, and 4 to 6 below are the purchase and cost ones;
    // escolheTabelaPreco keeps the number and edtQtdEnter prices with it. The menu drops the first
    // four characters of each name, and the lambda holds its own copy of t.
    for (int t = 1; t <= 3; ++t)
        menuTabela->addAction(vk::notas::nomeTabelaPreco(t, m_nomesVenda).mid(4), this, [this, t] { escolheTabelaPreco(t); });
    QMenu* compra = menuTabela->addMenu(QStringLiteral("Valores compra"));
    compra->addAction(QStringLiteral("Valor original de compra"), this, [this] { escolheTabelaPreco(4); });
    compra->addAction(QStringLiteral("Valor compra + encargos"), this, [this] { escolheTabelaPreco(5); });
    compra->addAction(QString::fromUtf8("Valor custo médio"), this, [this] { escolheTabelaPreco(6); });
    btnTabela->setMenu(menuTabela);
    // Room for the caption beside the menu's arrow.
    for (QToolButton* b : {btnAcesso, btnTabela}) b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 28);
    lblTabelaPreco = new QLabel(tabItens);
    lblTabelaPreco->setObjectName(QStringLiteral("lblTabelaPreco"));
    lblF6 = new QLabel(QStringLiteral("F6 - ATIVO"), tabItens);
    lblF6->setObjectName(QStringLiteral("lblF6"));
    // The label is also the F6 flag itself: alternaSomenteComplemento and edtIpiExit read isHidden
    // to fill COD_SER. isVisible wouldn't do, because it is also false whenever the page isn't on
    // screen.
    lblF6->setVisible(false);
    lblDescontoCliente = new QLabel(tabItens);
    lblDescontoCliente->setObjectName(QStringLiteral("lblDescontoCliente"));
    topo->addWidget(btnAcesso);
    topo->addWidget(btnTabela);
    topo->addWidget(lblTabelaPreco);
    topo->addSpacing(20);
    lblNomeProduto = new QLabel(tabItens);
    lblNomeProduto->setObjectName(QStringLiteral("lblNomeProduto"));
    lblNomeProduto->setStyleSheet(QStringLiteral("font-weight: bold"));
    topo->addWidget(lblNomeProduto);
    topo->addSpacing(20);
    topo->addWidget(lblF6);
    topo->addSpacing(20);
    topo->addWidget(lblDescontoCliente);
    topo->addStretch();
    v->addLayout(topo);

    // The line: a caption above each field.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(1);
    const auto campo = [&](int linha, int coluna, QLabel* rotulo, QWidget* w, int largura, int span = 1) {
        g->addWidget(rotulo, linha * 2, coluna, 1, span);
        g->addWidget(w, linha * 2 + 1, coluna, 1, span);
        if (largura > 0) w->setMinimumWidth(largura);
        return w;
    };
    // The object name matters: lblComplemento, lblPIcms, lblFcp and lblItemPedido are fetched
    // later with findChild to be shown or hidden, so a name changed here has to change there too.
    const auto rotulo = [this](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, tabItens);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    // A minus sign is taken as typed: a box that takes no value below 0 refuses it by name when
    // left (saiDoCampo), never turning "-20" into 20.
    const auto numero = [this](const char* nome, bool = false) {
        auto* e = new QLineEdit(tabItens);
        e->setObjectName(QLatin1String(nome));
        e->setValidator(new vk::ui::NumberValidator(e, m_formato, FieldType::Numeric, true));
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edtCodBarras = new QLineEdit(tabItens);
    edtCodBarras->setObjectName(QStringLiteral("edtCodBarras"));
    edtReferencia = new QLineEdit(tabItens);
    edtReferencia->setObjectName(QStringLiteral("edtReferencia"));
    edtCodReduzido = new QLineEdit(tabItens);
    edtCodReduzido->setObjectName(QStringLiteral("edtCodReduzido"));
    edtCodReduzido->setValidator(new vk::ui::NumberValidator(edtCodReduzido, m_formato, FieldType::Integer, false));
    btnPesquisaProduto = new QToolButton(tabItens);
    btnPesquisaProduto->setObjectName(QStringLiteral("btnPesquisaProduto"));
    btnPesquisaProduto->setText(QStringLiteral("..."));
    btnPesquisaProduto->setToolTip(QStringLiteral("Pesquisa Produto"));
    btnPesquisaProduto->setFocusPolicy(Qt::NoFocus);
    edtQtd = numero("edtQtd");
    // A negative price is typed to be refused with the focus kept.
    edtVlrUni = numero("edtVlrUni", true);
    edtSubTot = numero("edtSubTot");
    edtComplemento = new QLineEdit(tabItens);
    edtComplemento->setObjectName(QStringLiteral("edtComplemento"));
    edtComplemento->setMaxLength(50);
    campo(0, 0, rotulo("lblCodBarras", QStringLiteral("Cód.Barras / Nome")), edtCodBarras, 170, 2);
    campo(0, 2, rotulo("lblReferencia", QString::fromUtf8("Referência")), edtReferencia, 110);
    campo(0, 3, rotulo("lblCodReduzido", QString::fromUtf8("Cód.Reduzido")), edtCodReduzido, 80);
    g->addWidget(btnPesquisaProduto, 1, 4);
    campo(0, 5, rotulo("lblQtd", QStringLiteral("Quantidade")), edtQtd, 80);
    campo(0, 6, rotulo("lblVlrUni", QString::fromUtf8("Valor unitário")), edtVlrUni, 90);
    campo(0, 7, rotulo("lblSubTot", QStringLiteral("Valor total")), edtSubTot, 90);
    campo(0, 8, rotulo("lblComplemento", QStringLiteral("Complemento")), edtComplemento, 200, 4);

    edtPIcms = numero("edtPIcms");
    edtDesconto = numero("edtDesconto");
    // chkDescItemValor decides whether the discount is an amount (VLR_DESC) or a percentage
    // (P_DESC). The caption, the grid column, the field bound in m_camposItem and the total worked
    // out in edtSubTotEnter all follow it and must agree.
    lblDesconto = rotulo("lblDesconto", liga(QStringLiteral("chkDescItemValor")) ? QStringLiteral("Desconto R$") : QStringLiteral("Desconto %"));
    edtPBaseIcm = numero("edtPBaseIcm");
    lblBaseIcms = rotulo("lblBaseIcms", QStringLiteral("% Base de ICMS"));
    edtCst = new QLineEdit(tabItens);
    edtCst->setObjectName(QStringLiteral("edtCst"));
    edtCst->setMaxLength(4);
    edtCfopItem = new QComboBox(tabItens);
    edtCfopItem->setObjectName(QStringLiteral("edtCfopItem"));
    // The row has no room for a whole nature name: the tooltip tells it, the list opens wider.
    connect(edtCfopItem, &QComboBox::currentTextChanged, edtCfopItem, &QComboBox::setToolTip);
    edtMva = numero("edtMva");
    lblMva = rotulo("lblMva", vk::notas::kRotuloMva);
    edtPIcmsSt = numero("edtPIcmsSt");
    lblIcmsSt = rotulo("lblIcmsSt", QStringLiteral("% ICMS - ST"));
    edtFcp = numero("edtFcp");
    chkDifalSt = new QCheckBox(QStringLiteral("Calcula Difal ST"), tabItens);
    chkDifalSt->setObjectName(QStringLiteral("chkDifalSt"));
    edtItemPedido = new QLineEdit(tabItens);
    edtItemPedido->setObjectName(QStringLiteral("edtItemPedido"));
    edtItemPedido->setValidator(new vk::ui::NumberValidator(edtItemPedido, m_formato, FieldType::Integer, false));
    edtPIpi = numero("edtPIpi");
    campo(1, 0, rotulo("lblPIcms", QStringLiteral("% ICMS")), edtPIcms, 60);
    campo(1, 1, lblDesconto, edtDesconto, 70);
    campo(1, 2, lblBaseIcms, edtPBaseIcm, 70);
    campo(1, 3, rotulo("lblCst", QStringLiteral("CST")), edtCst, 60);
    campo(1, 4, rotulo("lblCfopItem", QStringLiteral("CFOP do item")), edtCfopItem, 200, 3);
    campo(1, 7, lblMva, edtMva, 90);
    campo(1, 8, lblIcmsSt, edtPIcmsSt, 70);
    campo(1, 9, rotulo("lblFcp", QStringLiteral("% FCP")), edtFcp, 60);
    campo(1, 10, rotulo("lblItemPedido", QStringLiteral("Item do pedido:")), edtItemPedido, 100);
    campo(1, 11, rotulo("lblPIpi", QStringLiteral("% IPI")), edtPIpi, 60);
    g->addWidget(chkDifalSt, 4, 7, 1, 2);
    lblMva->setWordWrap(false);

    // The item's dialogs (complement, vehicle, fuel, batches, serial numbers) come with them.
    chkDadosAdc = new QCheckBox(QStringLiteral("Digitar dados adc. do item"), tabItens);
    chkDadosAdc->setObjectName(QStringLiteral("chkDadosAdc"));
    chkVeiculo = new QCheckBox(QString::fromUtf8("NFE para veículo"), tabItens);
    chkVeiculo->setObjectName(QStringLiteral("chkVeiculo"));
    chkCombustivel = new QCheckBox(QString::fromUtf8("NFE para combustível"), tabItens);
    chkCombustivel->setObjectName(QStringLiteral("chkCombustivel"));
    chkLotes = new QCheckBox(QStringLiteral("Lotes de produtos"), tabItens);
    chkLotes->setObjectName(QStringLiteral("chkLotes"));
    chkSerial = new QCheckBox(QString::fromUtf8("Nº serial do produto"), tabItens);
    chkSerial->setObjectName(QStringLiteral("chkSerial"));
    btnConsultarLote = new QPushButton(QStringLiteral("Consultar Lote"), tabItens);
    btnConsultarLote->setObjectName(QStringLiteral("btnConsultarLote"));
    btnConsultarLote->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : {static_cast<QWidget*>(chkDadosAdc), static_cast<QWidget*>(chkVeiculo), static_cast<QWidget*>(chkCombustivel),
                       static_cast<QWidget*>(chkLotes), static_cast<QWidget*>(chkSerial), static_cast<QWidget*>(btnConsultarLote)})
        w->setEnabled(false);
    // Checking a box marks the item and opens its dialog; unchecking drops the mark.
    const auto marca = [this](QCheckBox* c, const char* campo, void (TfrmVendasDigBDv40::*abre)()) {
        connect(c, &QCheckBox::clicked, this, [this, campo, abre](bool marcado) {
            if (!itemEmEdicao() && tblItens.IsEmpty()) return;
            poeNoItem(QLatin1String(campo), marcado);
            if (marcado) (this->*abre)();
        });
    };
    marca(chkDadosAdc, "chkItem", &TfrmVendasDigBDv40::chkDadosAdcExit);
    marca(chkVeiculo, "e_veiculo", &TfrmVendasDigBDv40::chkVeiculoExit);
    marca(chkCombustivel, "e_combustivel", &TfrmVendasDigBDv40::edt_e_combustivelExit);
    marca(chkLotes, "e_lote", &TfrmVendasDigBDv40::EditarLotes);
    marca(chkSerial, "e_serial", &TfrmVendasDigBDv40::EditarNroSerial);
    connect(btnConsultarLote, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnConsultarLoteClick);
    auto* extras = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(chkDadosAdc), static_cast<QWidget*>(chkVeiculo), static_cast<QWidget*>(chkCombustivel),
                       static_cast<QWidget*>(chkLotes), static_cast<QWidget*>(chkSerial), static_cast<QWidget*>(btnConsultarLote)})
        extras->addWidget(w);
    extras->addStretch();
    // Which of them the settings offer.
    const bool obsAdc = liga(QStringLiteral("chkObsAdcItem"));
    chkDadosAdc->setVisible(obsAdc);
    edtComplemento->setVisible(!obsAdc);
    findChild<QLabel*>(QStringLiteral("lblComplemento"))->setVisible(!obsAdc);
    // Fuel wins over vehicle, and either of them hides the serial numbers and the batches. With
    // both chk_e_combustivel and chk_e_veiculo on, only the fuel box appears.
    const bool comb = liga(QStringLiteral("chk_e_combustivel")), veic = !comb && liga(QStringLiteral("chk_e_veiculo"));
    chkCombustivel->setVisible(comb);
    chkVeiculo->setVisible(veic);
    chkSerial->setVisible(!comb && !veic && liga(QStringLiteral("chkSerialNF")));
    chkLotes->setVisible(!comb && !veic && liga(QStringLiteral("chkLoteCompra")));
    // isVisibleTo asks whether the box would show once the page does; isVisible would answer false
    // here while the window isn't on screen yet.
    btnConsultarLote->setVisible(chkLotes->isVisibleTo(tabItens));
    if (chkSerial->isVisibleTo(tabItens) && chkLotes->isVisibleTo(tabItens)) btnConsultarLote->setText(QStringLiteral("Lotes"));
    edtItemPedido->setVisible(liga(QStringLiteral("chkMostrarPedido")));
    findChild<QLabel*>(QStringLiteral("lblItemPedido"))->setVisible(liga(QStringLiteral("chkMostrarPedido")));
    edtFcp->setVisible(liga(QStringLiteral("chkLerFCP")));
    findChild<QLabel*>(QStringLiteral("lblFcp"))->setVisible(liga(QStringLiteral("chkLerFCP")));
    // These depend on the item's CST and wait for aplicaVisaoCst to show them.
    chkDifalSt->setVisible(false);
    edtPBaseIcm->setVisible(false);
    lblBaseIcms->setVisible(false);
    v->addLayout(g);
    v->addLayout(extras);

    auto* botoes = new QHBoxLayout;
    btnIncluirItem = new QPushButton(QStringLiteral("Incluir item"), tabItens);
    btnIncluirItem->setObjectName(QStringLiteral("btnIncluirItem"));
    btnEliminarItem = new QPushButton(QStringLiteral("Eliminar item"), tabItens);
    btnEliminarItem->setObjectName(QStringLiteral("btnEliminarItem"));
    btnCancelarItem = new QPushButton(QStringLiteral("Cancelar item"), tabItens);
    btnCancelarItem->setObjectName(QStringLiteral("btnCancelarItem"));
    btnTotaisItens = new QPushButton(QStringLiteral("Totais - Fechamento da nota >>"), tabItens);
    btnTotaisItens->setObjectName(QStringLiteral("btnTotaisItens"));
    connect(btnTotaisItens, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnTotaisClick);
    for (QPushButton* b : {btnIncluirItem, btnEliminarItem, btnCancelarItem, btnTotaisItens}) {
        // Without a focus policy that takes the click, pressing one of these buttons leaves the
        // cursor in the field being typed. An item can then be cancelled without first having to
        // get past that field's exit rules.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    v->addLayout(botoes);

    grdItens = new vk::ui::DataGrid(tabItens);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setDataSet(&tblItens);
    grdItens->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("COD_MER"), 70, true, {}},
                              {QStringLiteral("Produto"), QStringLiteral("nome_Mercadoria"), 300, true, {}},
                              {QStringLiteral("Complemento"), QStringLiteral("LINHA_LIVRE1"), 180, true, {}},
                              {QStringLiteral("CFOP"), QStringLiteral("cfop"), 60, true, {}},
                              {QStringLiteral("Quantidade"), QStringLiteral("QTD_MER"), 90, true, {}},
                              {QString::fromUtf8("Valor unitário"), QStringLiteral("VLR_UNI"), 100, true, {}},
                              {QStringLiteral("Desconto"), liga(QStringLiteral("chkDescItemValor")) ? QStringLiteral("VLR_DESC") : QStringLiteral("P_DESC"), 80, true, {}},
                              {QStringLiteral("Total"), QStringLiteral("SUB_TOT"), 100, true, {}},
                              {QStringLiteral("CST"), QStringLiteral("cst"), 50, true, {}},
                              {QStringLiteral("% ICMS"), QStringLiteral("P_ICMS"), 70, true, {}},
                              {QStringLiteral("MVA"), QStringLiteral("base_mva"), 70, true, {}}});
    // The grid is for choosing rows; values are changed in the line above it, where the exit rules
    // run.
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setFocusPolicy(Qt::ClickFocus);
    const int casasUni = liga(QStringLiteral("chk4casas")) ? 4 : 2;
    grdItens->dataSetModel().setNumberFormat(m_formato, {{QStringLiteral("QTD_MER"), 3},
                                                         {QStringLiteral("VLR_UNI"), casasUni},
                                                         {QStringLiteral("SUB_TOT"), 2},
                                                         {QStringLiteral("P_DESC"), 2},
                                                         {QStringLiteral("VLR_DESC"), 2},
                                                         {QStringLiteral("P_ICMS"), 2},
                                                         {QStringLiteral("BASE_MVA"), 2}});
    v->addWidget(grdItens, 1);
    // A row chosen in the grid shows in the line.
    connect(grdItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // While an item is in edit the line keeps what is being typed; filling it again from the
        // row would drop text not yet stored.
        if (!itemEmEdicao()) mostraItem();
    });

    connect(btnPesquisaProduto, &QToolButton::clicked, this, &TfrmVendasDigBDv40::btnPesquisaProdutoClick);
    connect(btnIncluirItem, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnIncluirItemClick);
    connect(btnEliminarItem, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnEliminarItemClick);
    connect(btnCancelarItem, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnCancelarItemClick);

    // Each entry ties a box to its column and decimals, and mostraItem, editaSeMudou and
    // gravaCampoItem all work from this list. Decimals of 0 mean a whole number shown blank when
    // zero; a negative value means two decimals, or four when the price needs them. A numeric box
    // left out is neither shown nor saved by those methods.
    m_camposItem = {{edtQtd, QStringLiteral("QTD_MER"), 3},
                    {edtVlrUni, QStringLiteral("VLR_UNI"), liga(QStringLiteral("chk4casas")) ? 4 : -2},
                    {edtSubTot, QStringLiteral("SUB_TOT"), 2},
                    {edtPIcms, QStringLiteral("P_ICMS"), 2},
                    {edtDesconto, liga(QStringLiteral("chkDescItemValor")) ? QStringLiteral("VLR_DESC") : QStringLiteral("P_DESC"), 2},
                    {edtPBaseIcm, QStringLiteral("P_BASE_ICM"), 2},
                    {edtMva, QStringLiteral("base_mva"), 2},
                    {edtPIcmsSt, QStringLiteral("p_icms_st"), 2},
                    {edtFcp, QStringLiteral("fcp_ler"), 2},
                    {edtItemPedido, QStringLiteral("item_pedido"), 0},
                    {edtPIpi, QStringLiteral("P_IPI"), 2}};
    m_ordemItem = {edtCodBarras, edtReferencia, edtCodReduzido, edtQtd,     edtVlrUni, edtSubTot,  edtComplemento, edtPIcms, edtDesconto,
                   edtPBaseIcm,  edtCst,        edtCfopItem,    edtMva,     edtPIcmsSt, edtFcp,    chkDifalSt,     edtItemPedido, edtPIpi};
    m_natItem = std::make_unique<vk::db::Table>(api().mainDb, QStringLiteral("NATUREZA"), &api().mainTx);
    m_natItem->setIndexFieldNames(QStringLiteral("CFOP"));
    // The filter for an empty CFOP serves until AjustaCfop sets the one for the header's nature.
    m_natItem->setFilter(vk::notas::filtroNaturezasItem(QString()));
    m_natItem->setFiltered(true);
    preencheCfopItem();
    escolheTabelaPreco(1);
    atualizaBotoesItem();
}

// Insert and Edit both count as editing, and a closed table counts as not editing. Many item
// methods test this first, since a field can be written only while the row is in one of those
// states.
bool TfrmVendasDigBDv40::itemEmEdicao() const { return tblItens.Active() && tblItens.State() != DataSetState::Browse; }

int TfrmVendasDigBDv40::novoControle() const
{
    // The seconds of the day; two items added in the same second must still be told apart (their
    // batches and complements follow the item by it).
    int c = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    // Starts from the second of the day and steps past the numbers in use that reach it. At
    // 10:00:00 c is 36000, and rows with 36000 and 36001 push it to 36002. One pass is enough in
    // any row order, because c only grows and ends above each number it met.
    for (int r = 0; r < tblItens.rowCount(); ++r) {
        const int k = tblItens.valueAt(r, tblItens.fieldIndex(QStringLiteral("control"))).toInt();
        if (k >= c) c = k + 1;
    }
    return c;
}

void TfrmVendasDigBDv40::escolheTabelaPreco(int tabela)
{
    // Numbers out of range are pulled to the nearest table: 0 gives 1 and 9 gives 6. The choice
    // takes effect when the quantity of an item in edit is next entered; rows already posted keep
    // their price and NRO_TAB.
    m_tabelaPreco = qBound(1, tabela, 6);
    lblTabelaPreco->setText(vk::notas::nomeTabelaPreco(m_tabelaPreco, m_nomesVenda));
}

void TfrmVendasDigBDv40::alternaSomenteComplemento()
{
    // Whether the label was hidden before the call becomes its new visibility, which makes the
    // toggle. With no item in edit just the label changes, and ADDItem turns it off again for a
    // new item.
    lblF6->setVisible(!!lblF6->isHidden());
    if (itemEmEdicao()) tblItens.FieldByName(QStringLiteral("COD_SER")).setValue(!lblF6->isHidden() ? 1 : 0);
}

// Opens a blank row in insert and leaves it unposted. It does nothing when a row is already open
// or the table is closed, so a caller that needs a new row must post or cancel the last one first.
void TfrmVendasDigBDv40::ADDItem()
{
    if (itemEmEdicao() || !tblItens.Active()) return;
    tblItens.Append();
    // Numbers and flags start at zero or false rather than null, so the tax rules and the totals
    // begin from known values. Text fields aren't touched. This has to run before the defaults
    // below, which it would otherwise wipe.
    for (const vk::db::FieldDef& d : tblItens.FieldDefs()) {
        vk::db::Field f = tblItens.FieldByName(d.name);
        if (d.type == FieldType::Numeric) f.setValue(Decimal(0));
        else if (d.type == FieldType::Integer) f.setValue(0);
        else if (d.type == FieldType::Boolean) f.setValue(false);
    }
    const auto poe = [this](const char* campo, const QVariant& v) { tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("fcp_ler", tblNota.IsEmpty() ? QVariant::fromValue(Decimal(0)) : QVariant::fromValue(tblNota.FieldByName(QStringLiteral("ALIQ_FCP")).AsDecimal()));
    poe("control", novoControle());
    poe("INTEGRADOR", m_integrador);
    poe("NRO_TAB", QString::number(m_tabelaPreco));
    poe("QTD_MER", Decimal(1));
    poe("P_BASE_ICM", Decimal(100));
    poe("LINHA_LIVRE3", QString());
    // The vehicle's defaults.
    poe("tpop", QStringLiteral("1"));
    poe("tpComb", QStringLiteral("02"));
    poe("tpVeic", QStringLiteral("06"));
    poe("espVeic", QStringLiteral("1"));
    poe("vin", QStringLiteral("N"));
    poe("condVeic", QStringLiteral("1"));
    poe("ccordenatran", QStringLiteral("04"));
    poe("tpRest", QStringLiteral("0"));
    lblF6->setVisible(false);
    mostraControlesTributos();
    mostraItem();
}

// Puts the tax boxes back to the plain view: ICMS, MVA and ST shown, the base percentage hidden.
// It has to run before aplicaVisaoCst, or it would undo what the CST asked for.
void TfrmVendasDigBDv40::mostraControlesTributos()
{
    for (QWidget* w : {static_cast<QWidget*>(edtPIcms), static_cast<QWidget*>(edtMva), static_cast<QWidget*>(edtPIcmsSt)}) w->setVisible(true);
    for (const char* l : {"lblPIcms"})
        if (QLabel* r = findChild<QLabel*>(QLatin1String(l))) r->setVisible(true);
    lblMva->setVisible(true);
    lblIcmsSt->setVisible(true);
    lblIcmsSt->setText(QStringLiteral("% ICMS - ST"));
    edtPBaseIcm->setVisible(false);
    lblBaseIcms->setVisible(false);
}

// Shows the boxes that the CST's view asks for and hides the others of this group. In the
// monofasico case the ST box serves for that rate, and only its caption changes. lblPIcms is used
// without a null test, so montaItens must have created it under that name.
void TfrmVendasDigBDv40::aplicaVisaoCst(const vk::notas::VisaoCst& v)
{
    edtPIcms->setVisible(v.icms);
    findChild<QLabel*>(QStringLiteral("lblPIcms"))->setVisible(v.icms);
    edtMva->setVisible(v.mva);
    lblMva->setVisible(v.mva);
    edtPIcmsSt->setVisible(v.st);
    lblIcmsSt->setVisible(v.st);
    lblIcmsSt->setText(v.monofasico ? QStringLiteral("% ICMS - Monofasico") : QStringLiteral("% ICMS - ST"));
    edtPBaseIcm->setVisible(v.baseIcms);
    lblBaseIcms->setVisible(v.baseIcms);
    chkDifalSt->setVisible(v.difalSt);
}

// Copies the current row into the line, overwriting every bound box, so text that is still only
// typed must be stored first with gravaCampoItem. With no row the boxes are cleared and the checks
// unticked. The barcode, reference and reduced-code boxes are left alone; limpaCamposProduto
// clears those.
void TfrmVendasDigBDv40::mostraItem()
{
    const bool temLinha = tblItens.Active() && (itemEmEdicao() || !tblItens.IsEmpty());
    for (const CampoItem& c : m_camposItem) {
        if (!temLinha) {
            c.edit->clear();
            continue;
        }
        const vk::db::Field f = tblItens.FieldByName(c.campo);
        // Zero shows as an empty box, and leCampo reads an empty box back as zero, so the value
        // survives the round trip.
        if (c.decimais == 0) c.edit->setText(f.AsInteger() ? QString::number(f.AsInteger()) : QString());
        else if (c.decimais < 0) {
            // Two decimals unless the price needs more (a unit worked out from a typed total).
            const Decimal d = f.AsDecimal();
            // 12.50 equals its two-place rounding and shows with two decimals; 3.3333 doesn't and
            // shows with four.
            c.edit->setText(vk::ui::formatNumber(d, d.round(2) == d ? 2 : 4, m_formato));
        } else
            c.edit->setText(vk::ui::formatNumber(f.AsDecimal(), c.decimais, m_formato));
    }
    edtCst->setText(temLinha ? tblItens.FieldByName(QStringLiteral("cst")).AsString() : QString());
    edtComplemento->setText(temLinha ? tblItens.FieldByName(QStringLiteral("LINHA_LIVRE1")).AsString() : QString());
    chkDifalSt->setChecked(temLinha && tblItens.FieldByName(QStringLiteral("chkDifalSt")).AsBoolean());
    lblNomeProduto->setText(temLinha ? tblItens.FieldByName(QStringLiteral("nome_Mercadoria")).AsString() : QString());
    const int nat = temLinha ? tblItens.FieldByName(QStringLiteral("cod_cfop")).AsInteger() : 0;
    // A row with no nature, or with one that isn't on the filtered list, shows the blank entry 0.
    edtCfopItem->setCurrentIndex(qMax(0, edtCfopItem->findData(nat)));
    lblMva->setText(temLinha && tblItens.FieldByName(QStringLiteral("st_pauta")).AsBoolean() ? vk::notas::kRotuloMvaPauta : vk::notas::kRotuloMva);
    const auto marcado = [&](const char* campo) { return temLinha && tblItens.FieldByName(QLatin1String(campo)).AsBoolean(); };
    chkDadosAdc->setChecked(marcado("chkItem"));
    chkVeiculo->setChecked(marcado("e_veiculo"));
    chkCombustivel->setChecked(marcado("e_combustivel"));
    chkLotes->setChecked(marcado("e_lote"));
    chkSerial->setChecked(marcado("e_serial"));
    atualizaBotoesItem();
}

// Adding and deleting wait until the open item is posted or cancelled; cancelling and the item's
// dialogs need one open. It must run after each change of the table's state: editaSeMudou calls it
// after its Edit, and other methods reach it through mostraItem.
void TfrmVendasDigBDv40::atualizaBotoesItem()
{
    const bool editando = itemEmEdicao();
    btnIncluirItem->setEnabled(!editando);
    btnEliminarItem->setEnabled(!editando);
    btnCancelarItem->setEnabled(editando);
    for (QWidget* w : {static_cast<QWidget*>(chkDadosAdc), static_cast<QWidget*>(chkVeiculo), static_cast<QWidget*>(chkCombustivel),
                       static_cast<QWidget*>(chkLotes), static_cast<QWidget*>(chkSerial), static_cast<QWidget*>(btnConsultarLote)})
        w->setEnabled(editando);
}

// False means text that isn't a number, and valor is then left as it was. An empty box is a valid
// zero, so a caller that needs a positive value must test for it, as edtQtdExit does.
bool TfrmVendasDigBDv40::leCampo(QLineEdit* e, Decimal& valor)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) {
        valor = 0;
        return true;
    }
    const auto d = vk::ui::parseDecimal(t, m_formato);
    if (!d) return false;
    valor = *d;
    return true;
}

// Answers whether the row may be written, which is so at once when it is in edit. A posted row is
// put in edit only when the box differs from the stored value, so walking through the fields of a
// posted item doesn't reopen it. Text that isn't a number doesn't open it either.
bool TfrmVendasDigBDv40::editaSeMudou(QLineEdit* e)
{
    if (itemEmEdicao()) return true;
    if (!tblItens.Active() || tblItens.IsEmpty()) return false;
    // A posted item goes into edit when one of its fields is changed in the line.
    QString guardado;
    if (e == edtComplemento) guardado = tblItens.FieldByName(QStringLiteral("LINHA_LIVRE1")).AsString();
    else if (e == edtCst) guardado = tblItens.FieldByName(QStringLiteral("cst")).AsString().trimmed();
    else {
        for (const CampoItem& c : m_camposItem)
            if (c.edit == e) {
                Decimal v;
                if (!leCampo(e, v) || v == tblItens.FieldByName(c.campo).AsDecimal()) return false;
                tblItens.Edit();
                atualizaBotoesItem();
                return true;
            }
        return false;
    }
    if (e->text().trimmed() == guardado.trimmed()) return false;
    tblItens.Edit();
    atualizaBotoesItem();
    return true;
}

// Stores one box in the row. The complement is kept as typed, the CST trimmed and the others as
// numbers; text that isn't a number leaves the column unchanged.
void TfrmVendasDigBDv40::gravaCampoItem(QLineEdit* e)
{
    if (!editaSeMudou(e)) return;
    if (e == edtComplemento) {
        tblItens.FieldByName(QStringLiteral("LINHA_LIVRE1")).setValue(e->text());
        return;
    }
    if (e == edtCst) {
        tblItens.FieldByName(QStringLiteral("cst")).setValue(e->text().trimmed());
        return;
    }
    for (const CampoItem& c : m_camposItem) {
        if (c.edit != e) continue;
        Decimal v;
        if (!leCampo(e, v)) return;
        if (c.decimais == 0) tblItens.FieldByName(c.campo).setValue(int(v.toInt64()));
        else tblItens.FieldByName(c.campo).setValue(v);
        return;
    }
}

Decimal TfrmVendasDigBDv40::dec(const QString& campo) const { return tblItens.FieldByName(campo).AsDecimal(); }

// Map keys are matched by exact case, and the callers look them up in capitals as listed here, so
// a column added to this list should be written the same way. Callers turn an absent value into
// zero or empty text.
QVariantMap TfrmVendasDigBDv40::produto(int codigo) const
{
    return api().primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                               QStringLiteral("COD_RED, COD_BAR, NOM_MER, UNI_MER, QTD_EST, QTD_MIN, VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_VEN_4, "
                                              "CUSTO_OPE, VLR_COM, VLR_CUS, PESO_BRU, PESO_LIQ, COD_ANP, COMPLEMENTO_NOME, ATO_COOP, "
                                              "BASE_ICM_ST_RET"));
}

// ---- the tax engine on the current item ----

vk::notas::ItemTributos TfrmVendasDigBDv40::itemTributos() const
{
    // The rules work on this copy of the current row, and the row changes only when gravaTributos
    // writes it back, so a caller that skips that call loses the result. A tax field added to
    // ItemTributos has to be added in both methods.
    vk::notas::ItemTributos i;
    i.nome = tblItens.FieldByName(QStringLiteral("nome_Mercadoria")).AsString();
    i.codMer = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    i.qtdMer = dec(QStringLiteral("QTD_MER"));
    i.vlrUni = dec(QStringLiteral("VLR_UNI"));
    i.subTot = dec(QStringLiteral("SUB_TOT"));
    i.cst = tblItens.FieldByName(QStringLiteral("cst")).AsString().trimmed();
    i.pIcms = dec(QStringLiteral("P_ICMS"));
    i.pBaseIcm = dec(QStringLiteral("P_BASE_ICM"));
    i.baseIcms = dec(QStringLiteral("BASE_ICMS"));
    i.vlrIcms = dec(QStringLiteral("VLR_ICMS"));
    i.vlrAdcBIcm = dec(QStringLiteral("vlr_adc_b_Icm"));
    i.baseMva = dec(QStringLiteral("base_mva"));
    i.pIcmsSt = dec(QStringLiteral("p_icms_st"));
    i.baseIcmsSt = dec(QStringLiteral("base_icms_st"));
    i.vlrIcmsSt = dec(QStringLiteral("vlr_icms_st"));
    i.stPauta = tblItens.FieldByName(QStringLiteral("st_pauta")).AsBoolean();
    i.icmsPautaInc = dec(QStringLiteral("Icms_pauta_inc"));
    i.pIpi = dec(QStringLiteral("P_IPI"));
    i.vlrIpi = dec(QStringLiteral("VLR_IPI"));
    i.fcpLer = dec(QStringLiteral("fcp_ler"));
    i.aliqFcp = dec(QStringLiteral("aliq_fcp"));
    i.bcFcp = dec(QStringLiteral("bc_fcp"));
    i.vlrFcp = dec(QStringLiteral("vlr_fcp"));
    i.aliqFcpSt = dec(QStringLiteral("aliq_fcp_st"));
    i.bcFcpSt = dec(QStringLiteral("bc_fcp_st"));
    i.vlrFcpSt = dec(QStringLiteral("vlr_fcp_st"));
    i.chkDifalSt = tblItens.FieldByName(QStringLiteral("chkDifalSt")).AsBoolean();
    i.baseIcmStRet = dec(QStringLiteral("base_icm_st_ret"));
    i.cfop = tblItens.FieldByName(QStringLiteral("cfop")).AsString();
    i.codCfop = tblItens.FieldByName(QStringLiteral("cod_cfop")).AsInteger();
    return i;
}

// Writes back the tax fields, the CST and the CFOP. Name, product, quantity, unit price and total
// are inputs of the rules and aren't written, so a rule can't change them through here. The row is
// put in edit if needed and left there; posting is the caller's step.
void TfrmVendasDigBDv40::gravaTributos(const vk::notas::ItemTributos& i)
{
    if (!itemEmEdicao()) tblItens.Edit();
    const auto poe = [this](const char* campo, const QVariant& v) { tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("cst", i.cst);
    poe("P_ICMS", QVariant::fromValue(i.pIcms));
    poe("P_BASE_ICM", QVariant::fromValue(i.pBaseIcm));
    poe("BASE_ICMS", QVariant::fromValue(i.baseIcms));
    poe("VLR_ICMS", QVariant::fromValue(i.vlrIcms));
    poe("vlr_adc_b_Icm", QVariant::fromValue(i.vlrAdcBIcm));
    poe("base_mva", QVariant::fromValue(i.baseMva));
    poe("p_icms_st", QVariant::fromValue(i.pIcmsSt));
    poe("base_icms_st", QVariant::fromValue(i.baseIcmsSt));
    poe("vlr_icms_st", QVariant::fromValue(i.vlrIcmsSt));
    poe("st_pauta", i.stPauta);
    poe("Icms_pauta_inc", QVariant::fromValue(i.icmsPautaInc));
    poe("P_IPI", QVariant::fromValue(i.pIpi));
    poe("VLR_IPI", QVariant::fromValue(i.vlrIpi));
    poe("fcp_ler", QVariant::fromValue(i.fcpLer));
    poe("aliq_fcp", QVariant::fromValue(i.aliqFcp));
    poe("bc_fcp", QVariant::fromValue(i.bcFcp));
    poe("vlr_fcp", QVariant::fromValue(i.vlrFcp));
    poe("aliq_fcp_st", QVariant::fromValue(i.aliqFcpSt));
    poe("bc_fcp_st", QVariant::fromValue(i.bcFcpSt));
    poe("vlr_fcp_st", QVariant::fromValue(i.vlrFcpSt));
    poe("chkDifalSt", i.chkDifalSt);
    poe("base_icm_st_ret", QVariant::fromValue(i.baseIcmStRet));
    poe("cfop", i.cfop);
    poe("cod_cfop", i.codCfop);
}

vk::notas::CabecalhoTributos TfrmVendasDigBDv40::cabecalhoTributos() const
{
    vk::notas::CabecalhoTributos c;
    if (!tblNota.IsEmpty()) {
        const QString cfop = tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString().trimmed();
        // CFOPs beginning with 2 or 6 are operations with another state: 6102 gives true, 5102
        // false. Without a header record the flag stays as the struct starts it.
        c.interestadual = cfop.startsWith(QLatin1Char('2')) || cfop.startsWith(QLatin1Char('6'));
    }
    c.simples = m_simples;
    c.revenda = !rbConsumidor->isChecked();
    c.difalMostrado = m_difal;
    c.stComIpi = config(QStringLiteral("edtBcIcmsSt")).left(2) == QLatin1String("01");
    c.lerIndiceBcIcms = liga(QStringLiteral("chk_ler_ind_BC_icms"));
    // Text that can't be read as a number counts as zero, here and for the deferral percentage.
    c.indiceBcIcms = vk::ui::parseDecimal(edtIndiceBcIcms->text(), m_formato).value_or(Decimal(0));
    c.difalIcmsSt = liga(QStringLiteral("chk_difal_Icm_St"));
    // The setting may hold a decimal comma, which is turned into a point before decimalOf reads
    // it: "1,5" becomes "1.5". An unreadable setting counts as zero.
    c.indDifalIcmsSt = vk::decimalOf(config(QStringLiteral("Ind_difal_Icm_St")).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(Decimal(0));
    c.diferimento = chkDiferimento->isChecked();
    c.pDiferimento = vk::ui::parseDecimal(edtPDiferimento->text(), m_formato).value_or(Decimal(0));
    return c;
}

// Applies the resale rule to the copy it is given, without touching the row. Both callers run it
// after the product's rate and CST are loaded and before gravaTributos, which is what stores its
// result.
void TfrmVendasDigBDv40::trocaRevenda(vk::notas::ItemTributos& i)
{
    const vk::notas::CabecalhoTributos cab = cabecalhoTributos();
    vk::notas::TrocaIcms_de_Revenda(api(), i, clienteNota(),
                                    {liga(QStringLiteral("chkBotaoRegraCST")), tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString(),
                                     m_simples, cab.diferimento, cab.pDiferimento});
}

// The order counts: the product's rules first, then the CFOP, then the resale rule over both, and
// one write at the end. importacao.cstIsento goes into the load, so the CST chosen for an exempt
// coupon import reaches these taxes.
void TfrmVendasDigBDv40::carregaTributosDoProduto()
{
    vk::notas::ItemTributos i = itemTributos();
    vk::notas::CarregaTributosItem(api(), i, clienteNota(), ufEmpresa(), liga(QStringLiteral("chkIcms_Uf")), m_simples, importacao.cstIsento);
    const QString cfopCab = tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString().trimmed();
    const int natCab = tblNota.FieldByName(QStringLiteral("COD_NAT")).AsInteger();
    // Only an exit CFOP (5 within the state, 6 outside it) is adjusted product by product, and
    // only with chkNatOpe on. Otherwise the item copies the header's CFOP and nature, even when
    // these are still blank.
    if (liga(QStringLiteral("chkNatOpe")) && (cfopCab.startsWith(QLatin1Char('5')) || cfopCab.startsWith(QLatin1Char('6')))) {
        vk::notas::AjustaCfop_do_Item(api(), i, cfopCab, natCab, false);
    } else {
        i.cfop = cfopCab;
        i.codCfop = natCab;
    }
    trocaRevenda(i);
    gravaTributos(i);
}

// The load runs on a second copy, and just the ICMS rate and the CST are taken from it. What else
// the row holds, such as its MVA, ST rate or CFOP, isn't reset by the load.
void TfrmVendasDigBDv40::recarregaAliquota()
{
    // The rate and the code of the product's rule again, then the resale rule.
    vk::notas::ItemTributos i = itemTributos();
    vk::notas::ItemTributos carregado = i;
    vk::notas::CarregaTributosItem(api(), carregado, clienteNota(), ufEmpresa(), liga(QStringLiteral("chkIcms_Uf")), m_simples,
                                   importacao.cstIsento);
    i.pIcms = carregado.pIcms;
    i.cst = carregado.cst;
    trocaRevenda(i);
    gravaTributos(i);
}

// ---- choosing the product ----

bool TfrmVendasDigBDv40::TestaProduto(int codigo)
{
    // This warns and doesn't refuse: the answer is true either way, so the same product can be
    // entered on a second row.
    if (tblProdutos.Locate(QStringLiteral("Cod_pro"), {codigo})) vk::ui::ShowMessage(vk::notas::kProdutoJaLancado, QStringLiteral("Mensagem"));
    return true;
}

// Expects COD_MER to be set on a row in insert or edit, and overwrites the name, unit, grid,
// weights, complement and taxes. A caller with values of its own, such as importaItem, must write
// them after this call. With leGrade false the grid look-up is ignored.
void TfrmVendasDigBDv40::BuscaDadosdaMercadoria(bool leGrade)
{
    const int codigo = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    const QVariantMap p = produto(codigo);
    const auto t = [&p](const char* c) { return p.value(QLatin1String(c)).toString().trimmed(); };
    const auto poe = [this](const char* campo, const QVariant& v) { tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("nome_Mercadoria", t("NOM_MER").left(50));
    poe("uni_Mer", t("UNI_MER").left(10));
    // The grid item the look-up found, when the product has grids.
    QString grade;
    int idGrade = 0;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // The grid query belongs to another object and may still hold an earlier look-up, so its row
    // counts only when the query is open, on a record and of this same product. Otherwise the grid
    // fields are blanked.
    if (leGrade && f && f->qryGrade && f->qryGrade->Active() && !f->qryGrade->Eof() &&
        f->qryGrade->FieldByName(QStringLiteral("COD_MER")).AsInteger() == codigo) {
        grade = f->qryGrade->FieldByName(QStringLiteral("NOME_GRA")).AsString().left(30);
        idGrade = f->qryGrade->FieldByName(QStringLiteral("ID_GRADE")).AsInteger();
    }
    poe("Grade", grade);
    poe("id_grade", idGrade);
    poe("peso_bru", QVariant::fromValue(vk::decimalOf(p.value(QStringLiteral("PESO_BRU"))).value_or(Decimal(0))));
    poe("peso_liq", QVariant::fromValue(vk::decimalOf(p.value(QStringLiteral("PESO_LIQ"))).value_or(Decimal(0))));
    poe("Cod_ANP", t("COD_ANP").left(10));
    poe("LINHA_LIVRE1", t("COMPLEMENTO_NOME").left(50));
    if (!t("COD_ANP").isEmpty() && t("COD_ANP") != QLatin1String("0")) {
        poe("Qtd_temp_cons", QVariant::fromValue(dec(QStringLiteral("QTD_MER"))));
        poe("e_combustivel", true);
        poe("Sigla_uf_cons", clienteNota().uf.left(2));
    }
    // Anything but "F", a blank included, counts as true. edtcstcompra_Exit combines this flag
    // with the customer's to decide ato_c, which starts false for each product.
    m_produtoCoop = t("ATO_COOP") != QLatin1String("F");
    poe("ato_c", false);
    carregaTributosDoProduto();
}

// The common end of the product searches. A row in edit is reused, so choosing another product
// replaces the one on the line rather than adding a second row. The focus then goes to the
// quantity, where edtQtdEnter sets the price.
void TfrmVendasDigBDv40::escolheProduto(int codigo)
{
    if (codigo <= 0) return;
    TestaProduto(codigo);
    if (!itemEmEdicao()) ADDItem();
    tblItens.FieldByName(QStringLiteral("COD_MER")).setValue(codigo);
    BuscaDadosdaMercadoria(true);
    mostraItem();
    edtCodReduzido->setText(QString::number(codigo));
    edtQtd->setFocus(Qt::OtherFocusReason);
}

void TfrmVendasDigBDv40::limpaCamposProduto()
{
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido}) e->clear();
    lblNomeProduto->clear();
}

// An answer of 0 or less means that no product was chosen, and the line stays as it was. Nothing
// is searched while the pages are disabled.
void TfrmVendasDigBDv40::procura(const QString& coluna, const QString& texto, const QString& campoBusca)
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f || !pgcNota->isEnabled()) return;
    const int codigo = vk::estoque::produtoDoTexto(*f, coluna, texto, campoBusca, {QStringLiteral("S"), QStringLiteral("S")}, kColunasProduto);
    if (codigo <= 0) return;
    // A product found by a barcode shows it in the field.
    const QString barras = produto(codigo).value(QStringLiteral("COD_BAR")).toString().trimmed();
    escolheProduto(codigo);
    if (coluna == QLatin1String("Cod_bar")) edtCodBarras->setText(barras);
}

void TfrmVendasDigBDv40::edtCodBarrasExit()
{
    // While the closing page is shown, leaving this box starts no search. The reference and
    // reduced-code boxes keep the same rule.
    if (pgcNota->isTabVisible(pgcNota->indexOf(tabFechamento))) return;
    const QString texto = edtCodBarras->text().trimmed();
    // An empty box passes the search on: barcode to reference, reference to reduced code, and an
    // empty reduced code opens the product search.
    if (texto.isEmpty()) {
        edtReferencia->setFocus(Qt::OtherFocusReason);
        return;
    }
    procura(QStringLiteral("Cod_bar"), texto, QStringLiteral("nom_mer"));
}

void TfrmVendasDigBDv40::edtReferenciaExit()
{
    if (pgcNota->isTabVisible(pgcNota->indexOf(tabFechamento))) return;
    const QString texto = edtReferencia->text().trimmed();
    if (texto.isEmpty()) {
        edtCodReduzido->setFocus(Qt::OtherFocusReason);
        return;
    }
    procura(QStringLiteral("Ref_mer"), texto, QStringLiteral("Ref_mer"));
}

void TfrmVendasDigBDv40::edtCodReduzidoExit()
{
    if (pgcNota->isTabVisible(pgcNota->indexOf(tabFechamento))) return;
    // toInt gives 0 for empty or unreadable text, and 0 goes straight to the search window. A code
    // that isn't found shows the message first and then opens the same window.
    const int codigo = edtCodReduzido->text().trimmed().toInt();
    if (codigo > 0) {
        TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
        QVariant achados;
        if (f) f->PesquisaMercadoria(QStringLiteral("Cod_Red"), QString::number(codigo), achados, {}, kColunasProduto);
        if (achados.toInt() > 0) {
            escolheProduto(codigo);
            return;
        }
        vk::ui::ShowMessage(vk::notas::kProdutoNaoLocalizado, QStringLiteral("Mensagem"));
    }
    btnPesquisaProdutoClick();
}

void TfrmVendasDigBDv40::btnPesquisaProdutoClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const int codigo = f ? buscaProdutos(f->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    if (codigo > 0) {
        escolheProduto(codigo);
        edtCodBarras->setText(produto(codigo).value(QStringLiteral("COD_BAR")).toString().trimmed());
        return;
    }
    // Giving up the search clears the code, so a number that wasn't found doesn't stay on the
    // line.
    edtCodReduzido->clear();
}

// ---- quantity, price and total ----

void TfrmVendasDigBDv40::edtQtdEnter()
{
    // A posted item isn't repriced by passing through the quantity. One in edit is, each time: the
    // chosen table's price replaces the unit price on the row, and the product's rule loads its
    // ICMS rate and CST again.
    if (!itemEmEdicao()) return;
    const int codigo = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    if (codigo <= 0) return;
    const QVariantMap p = produto(codigo);
    const auto d = [&p](const char* c) { return vk::decimalOf(p.value(QLatin1String(c))).value_or(Decimal(0)); };
    Decimal preco = 0;
    // A grid item's own price (VLR_GRADE) on the sale tables.
    const QString grade = tblItens.FieldByName(QStringLiteral("Grade")).AsString();
    if (m_tabelaPreco <= 3 && !grade.isEmpty()) {
        const QVariantMap g = api().primeiraLinha(QStringLiteral("GRADES_PRODUTOS_P"), QStringLiteral("COD_MER = :c AND ID_GRADE = :g"),
                                                  {{QStringLiteral("c"), codigo}, {QStringLiteral("g"), tblItens.FieldByName(QStringLiteral("id_grade")).AsInteger()}},
                                                  QStringLiteral("VLR_GRADE"));
        preco = vk::decimalOf(g.value(QStringLiteral("VLR_GRADE"))).value_or(Decimal(0));
    }
    // A grid price of zero, or no grid row, falls back to the product's table price. The promotion
    // is applied to that price alone; a grid price is taken as it is.
    if (preco.isZero()) {
        preco = vk::notas::precoDaTabela({d("VLR_VEN"), d("VLR_VEN_2"), d("VLR_VEN_3"), d("VLR_VEN_4"), d("CUSTO_OPE"), d("VLR_COM"), d("VLR_CUS")},
                                         m_tabelaPreco, liga(QStringLiteral("chk4casas")));
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) preco = f->Pagar_Promocao(codigo, preco);
    }
    // Kept as it is before the customer's discount: edtVlrUniExit hands it to DescontoVenda
    // together with the typed price. VLR_UNI gets the price after that discount.
    m_precoProduto = preco;
    tblItens.FieldByName(QStringLiteral("VLR_UNI")).setValue(vk::notas::precoComDescontoCliente(preco, m_descontoCliente));
    tblItens.FieldByName(QStringLiteral("NRO_TAB")).setValue(QString::number(m_tabelaPreco));
    recarregaAliquota();
    mostraItem();
    edtQtd->selectAll();
}

// False means that the quantity wasn't accepted. An untouched posted item passes without checks;
// an empty, zero, negative or unreadable quantity is refused before the row is written.
bool TfrmVendasDigBDv40::edtQtdExit()
{
    if (!editaSeMudou(edtQtd)) return true;
    Decimal qtd;
    if (!leCampo(edtQtd, qtd) || qtd <= 0) return false;
    tblItens.FieldByName(QStringLiteral("QTD_MER")).setValue(qtd);
    const int codigo = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    const QVariantMap p = produto(codigo);
    const Decimal estoque = vk::decimalOf(p.value(QStringLiteral("QTD_EST"))).value_or(Decimal(0));
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (f && u) u->apresenta(f->EstoqueM(estoque, vk::decimalOf(p.value(QStringLiteral("QTD_MIN"))).value_or(Decimal(0))));
    // With chkEstoque on, a stock of 5 against a quantity of 8 asks and a stock of 8 against 8
    // doesn't, while a stock of zero or less asks for any quantity.
    if (codigo > 0 && liga(QStringLiteral("chkEstoque")) && (estoque <= 0 || estoque < qtd)) {
        if (!vk::ui::AskYesNo(vk::notas::kEstoqueNaoDisponivel, QString::fromUtf8("Atenção"))) {
            // Answering no drops the whole item, not just the quantity, and the focus goes to the
            // barcode for another product.
            btnCancelarItemClick();
            limpaCamposProduto();
            edtCodBarras->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // Selling more than the stock on an exit invoice takes the stock password; a prompt
        // cancelled or answered wrong keeps the quantity.
        if (tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString() != QLatin1String("E") && liga(QStringLiteral("chkSenhaEstoqueVenda")) &&
            (!u || !u->pede_senha(QString(), QString(), QStringLiteral("SenhaEstoque"))))
            return false;
    }
    return true;
}

bool TfrmVendasDigBDv40::edtVlrUniExit()
{
    if (!editaSeMudou(edtVlrUni)) return true;
    Decimal preco;
    // A price of zero passes here; edtIpiExit is where an item without a positive price is turned
    // away.
    if (!leCampo(edtVlrUni, preco) || preco < 0) return false;
    tblItens.FieldByName(QStringLiteral("VLR_UNI")).setValue(preco);
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int codigo = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    if (f && u && codigo > 0 &&
        !u->liberaPreco(f->DescontoVenda(codigo, tblItens.FieldByName(QStringLiteral("nome_Mercadoria")).AsString(), m_precoProduto, preco)))
        return false;
    return true;
}

void TfrmVendasDigBDv40::edtSubTotEnter()
{
    if (!itemEmEdicao()) return;
    // The discount is stored first because the total on the next lines is computed from the row,
    // not from the box.
    gravaCampoItem(edtDesconto);
    const bool emValor = liga(QStringLiteral("chkDescItemValor"));
    // m_totalAoEntrar is the total before anything is typed: a quantity of 2 at 10.00 with no
    // discount gives 20.00. edtSubTotExit passes it on beside the typed total, so that a figure
    // left alone can be told from a changed one.
    m_totalAoEntrar = vk::notas::totalDoItem(dec(QStringLiteral("QTD_MER")), dec(QStringLiteral("VLR_UNI")),
                                             dec(emValor ? QStringLiteral("VLR_DESC") : QStringLiteral("P_DESC")), emValor);
    tblItens.FieldByName(QStringLiteral("SUB_TOT")).setValue(m_totalAoEntrar);
    edtSubTot->setText(vk::ui::formatNumber(m_totalAoEntrar, 2, m_formato));
    edtSubTot->selectAll();
}

bool TfrmVendasDigBDv40::edtSubTotExit()
{
    if (!itemEmEdicao()) {
        // A posted item's total changed in the line: compared with what its values give.
        if (!editaSeMudou(edtSubTot)) return true;
        // A posted item has no reference total from edtSubTotEnter, which returns early for it, so
        // it is worked out here.
        const bool emValor = liga(QStringLiteral("chkDescItemValor"));
        m_totalAoEntrar = vk::notas::totalDoItem(dec(QStringLiteral("QTD_MER")), dec(QStringLiteral("VLR_UNI")),
                                                 dec(emValor ? QStringLiteral("VLR_DESC") : QStringLiteral("P_DESC")), emValor);
    }
    Decimal total;
    if (!leCampo(edtSubTot, total) || total <= 0) return false;
    // Rounded before the comparison, so that 20.001 typed over a total of 20.00 doesn't count as a
    // change.
    total = total.round(2);
    const vk::notas::TotalDigitado r =
        vk::notas::ajustaTotalDigitado(dec(QStringLiteral("QTD_MER")), dec(QStringLiteral("VLR_UNI")), m_totalAoEntrar, total);
    // The typed total rules. The unit price is the one worked out for it, and when the answer asks
    // for the discount to go, both discount columns are cleared, whichever is in use. SUB_TOT gets
    // the typed figure itself, not quantity times unit price computed again.
    tblItens.FieldByName(QStringLiteral("VLR_UNI")).setValue(r.vlrUni);
    if (r.zeraDesconto) {
        tblItens.FieldByName(QStringLiteral("P_DESC")).setValue(Decimal(0));
        tblItens.FieldByName(QStringLiteral("VLR_DESC")).setValue(Decimal(0));
    }
    tblItens.FieldByName(QStringLiteral("SUB_TOT")).setValue(total);
    mostraItem();
    return true;
}

// ---- tax fields ----

void TfrmVendasDigBDv40::edtcstcompra_Exit()
{
    // The typed CST has to be on the row before itemTributos copies it. For a posted item whose
    // CST wasn't changed, the method ends at the next line.
    gravaCampoItem(edtCst);
    if (!itemEmEdicao()) return;
    mostraControlesTributos();
    vk::notas::ItemTributos i = itemTributos();
    bool atoC = false;
    const vk::notas::CabecalhoTributos cab = cabecalhoTributos();
    // The vk::notas function of the same name holds the rule: it gets the copy and atoC to change,
    // and answers which boxes to show. The cooperative condition passed in needs chkAto, the
    // customer and the product together.
    const vk::notas::VisaoCst v =
        vk::notas::edtcstcompra_Exit(i, atoC, {m_simples, liga(QStringLiteral("chkAto")) && m_clienteCoop && m_produtoCoop,
                                               cab.diferimento && cab.pDiferimento > 0, liga(QStringLiteral("chk_difal_Icm_St"))});
    gravaTributos(i);
    if (atoC) tblItens.FieldByName(QStringLiteral("ato_c")).setValue(true);
    aplicaVisaoCst(v);
    mostraItem();
}

void TfrmVendasDigBDv40::edtIcmsStExit()
{
    gravaCampoItem(edtPIcmsSt);
    if (!itemEmEdicao()) return;
    // Under the Simples regime an ICMS rate of zero takes the ST rate: ICMS 0 with ST 18 becomes
    // 18 in both, while an ICMS of 7 stays 7.
    if (m_simples && dec(QStringLiteral("P_ICMS")).isZero()) tblItens.FieldByName(QStringLiteral("P_ICMS")).setValue(dec(QStringLiteral("p_icms_st")));
    mostraItem();
}

void TfrmVendasDigBDv40::chkDifalStExit()
{
    if (!itemEmEdicao()) return;
    tblItens.FieldByName(QStringLiteral("chkDifalSt")).setValue(chkDifalSt->isChecked());
    // Ticking sets the MVA to 100 over whatever was there; unticking leaves the MVA as it stands.
    if (chkDifalSt->isChecked()) tblItens.FieldByName(QStringLiteral("base_mva")).setValue(Decimal(100));
    mostraItem();
}

// Entry 0 is a blank with nature 0, which mostraItem falls back on when findData finds nothing.
// The table is closed and opened again to read with the filter last set. Refilling loses the
// selection, so AjustaCfop ends with mostraItem to show it again.
void TfrmVendasDigBDv40::preencheCfopItem()
{
    edtCfopItem->clear();
    edtCfopItem->addItem(QString(), 0);
    vk::db::Table& t = *m_natItem;
    t.Close();
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        edtCfopItem->addItem(t.FieldByName(QStringLiteral("CFOP")).AsString().trimmed() + QStringLiteral(" - ") +
                                 t.FieldByName(QStringLiteral("NOM_NAT")).AsString().trimmed(),
                             t.FieldByName(QStringLiteral("COD_NAT")).AsInteger());
}

void TfrmVendasDigBDv40::edtCfopItemExit()
{
    if (!itemEmEdicao()) return;
    // The blank entry carries 0, so choosing it clears both the nature and the CFOP of the item.
    const int nat = edtCfopItem->currentData().toInt();
    tblItens.FieldByName(QStringLiteral("cod_cfop")).setValue(nat);
    tblItens.FieldByName(QStringLiteral("cfop")).setValue(nat > 0 ? vk::notas::cfopDaNatureza(api(), nat) : QString());
}

void TfrmVendasDigBDv40::edtIpiExit()
{
    // Leaving the IPI box ends the item: it is checked, completed from the header, taxed and
    // posted here. With nothing in edit, the focus just goes back to the barcode.
    gravaCampoItem(edtPIpi);
    if (!itemEmEdicao()) {
        edtCodBarras->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int codigo = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    // An item without a product, or without a positive price, quantity and total, is cancelled
    // rather than posted, so what was typed since the last post is lost.
    if (codigo <= 0 || dec(QStringLiteral("VLR_UNI")) <= 0 || dec(QStringLiteral("QTD_MER")) <= 0 || dec(QStringLiteral("SUB_TOT")) <= 0) {
        btnCancelarItemClick();
        edtCodBarras->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Read before Post, which puts the table back in Browse; afterwards a new item couldn't be
    // told from a changed one.
    const bool novo = tblItens.State() == DataSetState::Insert;
    const auto poe = [this](const char* campo, const QVariant& v) { tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("INTEGRADOR", m_integrador);
    poe("NRO_VEN", 0);
    poe("TIPO_ITEM", QStringLiteral("N"));
    poe("TIPO_NOTA", tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString());
    poe("COD_SER", !lblF6->isHidden() ? 1 : 0);
    // The item's taxes as the totals will find them (their run starts its own deferral sums).
    vk::notas::ItemTributos i = itemTributos();
    vk::notas::SomasDiferimento somas;
    // In the CreditoIcms mode the calculation is skipped, so the tax values on the row are stored
    // as they stand.
    if (modo != Modo::CreditoIcms) vk::notas::CalculaTributos(i, cabecalhoTributos(), somas);
    gravaTributos(i);
    tblItens.Post();
    if (!tblProdutos.Locate(QStringLiteral("Cod_pro"), {codigo})) {
        tblProdutos.Append();
        tblProdutos.FieldByName(QStringLiteral("Cod_pro")).setValue(codigo);
        tblProdutos.Post();
    }
    // A new item clears the line for the next product, while a changed one moves on to the next
    // row's quantity, so posted items can be gone through in order.
    if (novo) {
        limpaCamposProduto();
        mostraItem();
        edtCodBarras->setFocus(Qt::OtherFocusReason);
        return;
    }
    tblItens.Next();
    mostraItem();
    edtQtd->setFocus(Qt::OtherFocusReason);
}

void TfrmVendasDigBDv40::btnIncluirItemClick() { edtCodBarras->setFocus(Qt::OtherFocusReason); }

void TfrmVendasDigBDv40::btnEliminarItemClick()
{
    if (itemEmEdicao() || tblItens.IsEmpty()) return;
    const QString pergunta = vk::notas::perguntaEliminarItem(tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(),
                                                             tblItens.FieldByName(QStringLiteral("nome_Mercadoria")).AsString());
    if (!vk::ui::AskYesNo(pergunta, QStringLiteral("Pergunta"))) return;
    tblItens.Delete();
    mostraItem();
}

void TfrmVendasDigBDv40::btnCancelarItemClick()
{
    if (!itemEmEdicao()) return;
    // On a new item Cancel removes the row; on a posted one in edit it restores the stored values,
    // which mostraItem then shows.
    tblItens.Cancel();
    limpaCamposProduto();
    mostraItem();
}

// ---- CFOP ----

void TfrmVendasDigBDv40::AjustaCfop()
{
    // An item still open is given up first: the loop below moves through the rows, editing and
    // posting them, and can't start from a half-typed one.
    if (itemEmEdicao()) btnCancelarItemClick();
    const QString cfopCab = tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString().trimmed();
    const int natCab = tblNota.FieldByName(QStringLiteral("COD_NAT")).AsInteger();
    m_natItem->setFilter(vk::notas::filtroNaturezasItem(cfopCab));
    preencheCfopItem();
    const bool pelaMercadoria = liga(QStringLiteral("chkNatOpe")) && (cfopCab.startsWith(QLatin1Char('5')) || cfopCab.startsWith(QLatin1Char('6')));
    // Items whose CFOP was set explicitly keep it.
    for (tblItens.First(); !tblItens.Eof(); tblItens.Next()) {
        if (tblItens.FieldByName(QStringLiteral("cfop_ok")).AsBoolean()) continue;
        if (pelaMercadoria) {
            AjustaCfop_do_Item(tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), true, false);
        } else {
            tblItens.Edit();
            tblItens.FieldByName(QStringLiteral("cfop")).setValue(cfopCab);
            tblItens.FieldByName(QStringLiteral("cod_cfop")).setValue(natCab);
            tblItens.Post();
        }
    }
    tblItens.First();
    mostraItem();
}

void TfrmVendasDigBDv40::AjustaCfop_do_Item(int produto, bool posta, bool limpa)
{
    // Works out one item's CFOP on a copy and writes back just cfop and cod_cfop; other changes
    // made to the copy are dropped. With posta the row is opened if needed and posted here.
    // Without it the row must already be in edit, and stays so. The product argument stands in for
    // the row's COD_MER.
    vk::notas::ItemTributos i = itemTributos();
    i.codMer = produto;
    vk::notas::AjustaCfop_do_Item(api(), i, tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString().trimmed(),
                                  tblNota.FieldByName(QStringLiteral("COD_NAT")).AsInteger(), limpa);
    if (posta && !itemEmEdicao()) tblItens.Edit();
    tblItens.FieldByName(QStringLiteral("cfop")).setValue(i.cfop);
    tblItens.FieldByName(QStringLiteral("cod_cfop")).setValue(i.codCfop);
    if (posta) tblItens.Post();
}
