/*
 * Builds and drives the Qt dialog in which one service invoice is typed, priced, taxed and saved.
 * The row being typed lives in the optional m_linha and passes into m_itens when its ISS field is
 * left. btnFechaNotaClick then sums the rows into m_vlrPro, calculaImpostos turns that into
 * m_impostos, and nota() gathers everything for the check and the save. m_emDigitacao and
 * m_gravadaOuCancelada say whether an invoice is open, while the visibility of PageFechamento
 * marks the stage: hidden for items, shown for closing. One event filter on the input widgets runs
 * each field's entering and leaving step, so much of the flow hangs on focus changes rather than
 * on direct calls.
 */
#include "frmVendasDBv40_Dig_Nfse.h"

#include <sales/invoices/rules/RegistroNota.h>
#include <sales/invoices/ConsultasServico.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/rules/LinhaItemNota.h>

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/dtmConfig.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <pos/sale/RegrasPagamento.h>
#include <registers/products/EntradasEstoque.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::notas::FormaPagamento;
namespace sv = vk::servico;

namespace {

// Both text lookups, by bar code and by reference, pass this same column list to produtoDoTexto,
// so a change here reaches the two of them.
const QString kColunasProduto = QStringLiteral("Cod_Red,Cod_bar,Vlr_Ven,Vlr_Ven_2,Vlr_ven_3,Nom_Mer,Uni_mer,QTD_EST,Ref_mer,CFOP_EST,CFOP_FORA,COD_ANP,"
                                               "peso_bru,peso_liq,COMPLEMENTO_NOME,CUSTO_OPE,VLR_COM,VLR_CUS,Pro_servico");

// Makes one grid cell, read-only and left-aligned unless told otherwise. The caller hands the
// result to setItem, and the table then owns and deletes it.
QTableWidgetItem* celula(const QString& t, bool direita = false, bool editavel = false)
{
    auto* i = new QTableWidgetItem(t);
    // A fresh QTableWidgetItem is editable by default, so the flags are written out in full in
    // both cases. Without this the items and instalments grids could be typed into, and their text
    // would part from m_itens and m_parcelas.
    i->setFlags(editavel ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

void aviso(const QString& t)
{
    vk::ui::ShowMessage(t, QStringLiteral("Atenção"));
}

} // namespace

// The order of the calls matters. The bar and the entry panel create the buttons and the grid that
// mostraPagina and botoes touch, PageFechamento must exist before the three pages add themselves
// as tabs, and the lists are loaded once their combos are there. m_ctx is set in the initialiser
// list because building the pages already reads settings through it.
TfrmVendasDBv40_Dig_Nfse::TfrmVendasDBv40_Dig_Nfse(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_formato(vk::ui::regionalFormat())
{
    setObjectName(QStringLiteral("frmVendasDBv40_Dig_Nfse"));
    setWindowTitle(QString::fromUtf8("Movimento de notas de serviço"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    lblTitulo = new QLabel(QStringLiteral("Notas de venda"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);
    montaBarra(v);
    montaEntrada(v);
    PageFechamento = new QTabWidget(this);
    PageFechamento->setObjectName(QStringLiteral("PageFechamento"));
    montaCalculo();
    montaObservacoes();
    montaPagamento();
    v->addWidget(PageFechamento, 1);
    carregaListas();
    // Runs after the pages are built, since findChildren sees just what exists at that moment. The
    // tab pages are created without a parent, but addTab has adopted them by now, so their fields
    // are found too. An input widget added later would need its own installEventFilter call, or
    // Enter and the leaving steps would pass it by.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QRadioButton*>(w))
            w->installEventFilter(this);
    // The entry fields stay disabled until btnIncluirClick opens an invoice.
    pnlEntrada->setEnabled(false);
    mostraPagina(false);
    botoes(false);
    // Selects the cash sale and the blank panel. It looks up the stacked widget by object name, so
    // it has to follow montaPagamento.
    escolheForma(FormaPagamento::AVista);
}

TfrmVendasDBv40_Dig_Nfse::~TfrmVendasDBv40_Dig_Nfse() = default;

// ---- building ----

void TfrmVendasDBv40_Dig_Nfse::montaBarra(QVBoxLayout* v)
{
    auto* barra = new QHBoxLayout;
    const auto botao = [&](const QString& t, const char* nome) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QLatin1String(nome));
        // Push buttons inside a QDialog are auto-default, which lets Enter click one of them.
        // Enter is the key that walks through the fields here, so this is switched off on each
        // button of the bar.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    btnVoltar = botao(QStringLiteral("Voltar"), "btnVoltar");
    btnIncluir = botao(QString::fromUtf8("Incluir nota de serviço"), "btnIncluir");
    barra->addSpacing(12);
    btnFechaNota = botao(QStringLiteral("Próximo: fechamento da nota"), "btnFechaNota");
    btnRetornaNota = botao(QString::fromUtf8("Voltar: lançamento de itens"), "btnRetornaNota");
    btnSalvar = botao(QString::fromUtf8("Salvar nota de serviço"), "btnSalvar");
    btnCancelar = botao(QString::fromUtf8("Cancelar nota de serviço"), "btnCancelar");
    barra->addSpacing(12);
    btnLoadOs = botao(QString::fromUtf8("Consultar ordem de serviço"), "btnLoadOs");
    barra->addStretch();
    v->addLayout(barra);
    connect(btnVoltar, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnVoltarClick);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnIncluirClick);
    connect(btnFechaNota, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnFechaNotaClick);
    connect(btnRetornaNota, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnRetornaNotaClick);
    // A lambda drops the bool that btnSalvarClick returns, as the click has no use for it.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnCancelarClick);
    connect(btnLoadOs, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnLoadOsClick);
}

// Lays out the header fields, the item line and the additional data inside pnlEntrada, then the
// items grid below it. The grid is a child of the dialog and not of the panel, so mostraPagina can
// hide it while the header stays in view.
void TfrmVendasDBv40_Dig_Nfse::montaEntrada(QVBoxLayout* v)
{
    pnlEntrada = new QFrame(this);
    pnlEntrada->setObjectName(QStringLiteral("pnlEntrada"));
    auto* pe = new QVBoxLayout(pnlEntrada);
    pe->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    const auto combo = [this](const char* nome) {
        auto* c = new QComboBox(pnlEntrada);
        c->setObjectName(QLatin1String(nome));
        c->setMinimumWidth(220);
        return c;
    };
    edtNat = combo("edtNat");
    edtCliente = combo("edtCliente");
    edtVendedor = combo("edtVendedor");
    edtEmpresa = combo("edtEmpresa");
    EDTCFOP = new QLineEdit(pnlEntrada);
    EDTCFOP->setObjectName(QStringLiteral("EDTCFOP"));
    // Read-only because edtNatExit fills it from the chosen nature. nota() reads this box, not the
    // combo, for the CFOP it stores.
    EDTCFOP->setReadOnly(true);
    EDTCFOP->setMaximumWidth(70);
    edtDataEmi = new QDateEdit(pnlEntrada);
    edtDataEmi->setObjectName(QStringLiteral("edtDataEmi"));
    edtDataEmi->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataEmi->setCalendarPopup(true);
    btnLocalizarCliente = new QToolButton(pnlEntrada);
    btnLocalizarCliente->setObjectName(QStringLiteral("btnLocalizarCliente"));
    btnLocalizarCliente->setText(QStringLiteral("..."));
    btnLocalizarCliente->setToolTip(QStringLiteral("Localizar cliente"));
    const auto rotulo = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, pnlEntrada);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(rotulo(QString::fromUtf8("Natureza de operação"), edtNat), 0, 0);
    g->addWidget(edtNat, 0, 1);
    g->addWidget(rotulo(QStringLiteral("CFOP"), EDTCFOP), 0, 2);
    g->addWidget(EDTCFOP, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Cliente"), edtCliente), 0, 4);
    auto* hc = new QHBoxLayout;
    hc->addWidget(edtCliente, 1);
    hc->addWidget(btnLocalizarCliente);
    g->addLayout(hc, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Vendedor"), edtVendedor), 1, 0);
    g->addWidget(edtVendedor, 1, 1);
    g->addWidget(rotulo(QString::fromUtf8("Emissão"), edtDataEmi), 1, 2);
    g->addWidget(edtDataEmi, 1, 3);
    lblEmpresa = rotulo(QStringLiteral("Empresa"), edtEmpresa);
    g->addWidget(lblEmpresa, 1, 4);
    g->addWidget(edtEmpresa, 1, 5);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(5, 2);
    pe->addLayout(g);

    // The item line.
    auto* gi = new QGridLayout;
    const auto edit = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(pnlEntrada);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        return e;
    };
    edtCodBarras = edit("edtCodBarras", 20);
    edtReferencia = edit("edtReferencia", 20);
    // Nine characters keep the code within an int: the largest is 999999999, so the toInt in
    // edtCodReduzidoExit cannot overflow.
    edtCodReduzido = edit("edtCodReduzido", 9);
    edtQtd = edit("edtQtd", 15);
    edtVlrUni = edit("edtVlrUni", 15);
    edtSubTot = edit("edtSubTot", 15);
    edtISS_I = edit("edtISS_I", 8);
    btnPesquisaProduto = new QToolButton(pnlEntrada);
    btnPesquisaProduto->setObjectName(QStringLiteral("btnPesquisaProduto"));
    btnPesquisaProduto->setText(QStringLiteral("..."));
    btnPesquisaProduto->setToolTip(QStringLiteral("Localizar produto"));
    const QList<QPair<QString, QWidget*>> linha{{QStringLiteral("Código de barras"), edtCodBarras}, {QStringLiteral("Referência"), edtReferencia},
                                                {QStringLiteral("Cód.Reduzido"), edtCodReduzido},   {QStringLiteral("Quantidade"), edtQtd},
                                                {QStringLiteral("Valor unitário"), edtVlrUni},     {QStringLiteral("Subtotal"), edtSubTot},
                                                {QStringLiteral("% ISS"), edtISS_I}};
    // Labels go in row 0 and their fields in row 1 of the same column. The seven entries take
    // columns 0 to 6, so the search button lands in column 7, the three item buttons in 8, 9 and
    // 10, and the product name spans those last three in row 0.
    for (int i = 0; i < linha.size(); ++i) {
        gi->addWidget(rotulo(linha[i].first, linha[i].second), 0, i);
        gi->addWidget(linha[i].second, 1, i);
    }
    gi->addWidget(btnPesquisaProduto, 1, linha.size());
    lblNomeProduto = new QLabel(pnlEntrada);
    lblNomeProduto->setObjectName(QStringLiteral("lblNomeProduto"));
    gi->addWidget(lblNomeProduto, 0, linha.size() + 1, 1, 3);
    btnIncluirItem = new QPushButton(QStringLiteral("Incluir item"), pnlEntrada);
    btnIncluirItem->setObjectName(QStringLiteral("btnIncluirItem"));
    btnEliminarItem = new QPushButton(QStringLiteral("Eliminar item"), pnlEntrada);
    btnEliminarItem->setObjectName(QStringLiteral("btnEliminarItem"));
    btnCancelarItem = new QPushButton(QStringLiteral("Cancelar item"), pnlEntrada);
    btnCancelarItem->setObjectName(QStringLiteral("btnCancelarItem"));
    for (QPushButton* b : {btnIncluirItem, btnEliminarItem, btnCancelarItem}) b->setAutoDefault(false);
    gi->addWidget(btnIncluirItem, 1, linha.size() + 1);
    gi->addWidget(btnEliminarItem, 1, linha.size() + 2);
    gi->addWidget(btnCancelarItem, 1, linha.size() + 3);
    auto* ga = new QHBoxLayout;
    edtAdc1 = edit("edtAdc1", 50);
    edtAdc2 = edit("edtAdc2", 50);
    edtAdc3 = edit("edtAdc3", 50);
    edtAdc4 = edit("edtAdc4", 50);
    ga->addWidget(rotulo(QStringLiteral("Dados adicionais do item"), edtAdc1));
    for (QLineEdit* e : {edtAdc1, edtAdc2, edtAdc3, edtAdc4}) ga->addWidget(e, 1);
    pe->addLayout(gi);
    pe->addLayout(ga);
    v->addWidget(pnlEntrada);

    grdItens = new QTableWidget(0, 9, this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Serviço"), QStringLiteral("Complemento"), QStringLiteral("Un."),
                                         QStringLiteral("Quantidade"), QStringLiteral("Valor unitário"), QStringLiteral("Sub Total"), QStringLiteral("% ISS"),
                                         QStringLiteral("Dados adicionais")});
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->verticalHeader()->hide();
    grdItens->setColumnWidth(1, 280);
    grdItens->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdItens, 1);

    // The path Enter follows through proximoCampo, which skips hidden or disabled entries such as
    // edtEmpresa when companies are off. A field missing from this list falls back to Qt's own tab
    // order. The four additional data boxes come last here, yet their text is read when edtISS_I
    // is left.
    m_ordem = {edtNat, edtCliente, edtVendedor, edtDataEmi, edtEmpresa, edtCodBarras, edtReferencia, edtCodReduzido, edtQtd, edtVlrUni,
               edtSubTot, edtISS_I, edtAdc1, edtAdc2, edtAdc3, edtAdc4};
    // The activated signal fires for a choice made by the user and not for setCurrentIndex. Code
    // that changes edtNat or edtCliente itself therefore calls the matching exit method
    // afterwards.
    connect(edtNat, &QComboBox::activated, this, &TfrmVendasDBv40_Dig_Nfse::edtNatExit);
    connect(edtEmpresa, &QComboBox::activated, this, &TfrmVendasDBv40_Dig_Nfse::edtNatExit);
    connect(edtCliente, &QComboBox::activated, this, &TfrmVendasDBv40_Dig_Nfse::edtClienteExit);
    connect(btnLocalizarCliente, &QToolButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnLocalizarClienteClick);
    // Opens the row before the search so there is one to fill. escolheProduto calls ADDItem as
    // well, which does nothing once a row is open.
    connect(btnPesquisaProduto, &QToolButton::clicked, this, [this] {
        ADDItem();
        btnPesquisaProdutoClick();
    });
    // Moving the focus is enough to start an item: the FocusIn branch of eventFilter calls ADDItem
    // when a product field is entered and no row is open.
    connect(btnIncluirItem, &QPushButton::clicked, this, [this] { edtCodBarras->setFocus(); });
    connect(btnEliminarItem, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnEliminarItemClick);
    connect(btnCancelarItem, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnCancelarItemClick);
    // Picking a row of the grid edits it.
    connect(grdItens, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // Refused while another row is in edit, because taking this one would overwrite m_linha
        // and lose what was typed. The grid row serves as an index into m_itens, which holds
        // because mostraItens draws them in the same order.
        if (itemEmEdicao() || r < 0 || r >= m_itens.size() || PageFechamento->isVisible()) return;
        // This is a copy. The stored item stays as it was until edtISS_IExit writes the copy back
        // at m_linhaIndice, so btnCancelarItemClick can drop the edit without undoing anything.
        m_linha = m_itens[r];
        m_linhaIndice = r;
        mostraLinha();
        edtQtd->setFocus();
    });
}

// Builds the tax page: rates that can be typed beside amounts that are read-only, because
// calculaImpostos works those out. The nature and city choices next to them are read by nota() at
// the save.
void TfrmVendasDBv40_Dig_Nfse::montaCalculo()
{
    TabCalculo = new QWidget;
    TabCalculo->setObjectName(QStringLiteral("TabCalculo"));
    auto* h = new QHBoxLayout(TabCalculo);
    auto* g = new QGridLayout;
    const auto edit = [this](const char* nome, bool leitura) {
        auto* e = new QLineEdit(TabCalculo);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(15);
        e->setReadOnly(leitura);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        return e;
    };
    edtAliqPis = edit("edtAliqPis", false);
    edtAliqCofins = edit("edtAliqCofins", false);
    edtAliqInss = edit("edtAliqInss", false);
    edtAliqIr = edit("edtAliqIr", false);
    edtAliqCsll = edit("edtAliqCsll", false);
    edtAliqIss = edit("edtAliqIss", false);
    edtVlrPis = edit("edtVlrPis", true);
    edtVlrCofins = edit("edtVlrCofins", true);
    edtVlrInss = edit("edtVlrInss", true);
    edtVlrIr = edit("edtVlrIr", true);
    edtVlrCsll = edit("edtVlrCsll", true);
    edtVlrIss = edit("edtVlrIss", true);
    edtVlrPro = edit("edtVlrPro", true);
    edtDesconto = edit("edtDesconto", false);
    edtVlrTot = edit("edtVlrTot", true);
    g->addWidget(new QLabel(QStringLiteral("Imposto"), TabCalculo), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Alíquota %"), TabCalculo), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor R$"), TabCalculo), 0, 2);
    // Each entry gives the label, the rate box and the amount box of one grid row. Another tax
    // needs an entry here as well as its lines in calculaImpostos and mostraImpostos.
    const QList<std::tuple<QString, QLineEdit*, QLineEdit*>> linhas{
        {QStringLiteral("PIS"), edtAliqPis, edtVlrPis},   {QStringLiteral("COFINS"), edtAliqCofins, edtVlrCofins},
        {QStringLiteral("INSS"), edtAliqInss, edtVlrInss}, {QStringLiteral("IR"), edtAliqIr, edtVlrIr},
        {QStringLiteral("CSLL"), edtAliqCsll, edtVlrCsll}, {QStringLiteral("ISS"), edtAliqIss, edtVlrIss}};
    int r = 1;
    for (const auto& [nome, aliq, vlr] : linhas) {
        auto* l = new QLabel(nome, TabCalculo);
        l->setBuddy(aliq);
        g->addWidget(l, r, 0);
        g->addWidget(aliq, r, 1);
        g->addWidget(vlr, r, 2);
        ++r;
    }
    chkIssRetido = new QCheckBox(QStringLiteral("Iss retido"), TabCalculo);
    chkIssRetido->setObjectName(QStringLiteral("chkIssRetido"));
    // After the six taxes r stands at 7, so r - 1 puts the check box in row 6, beside the ISS it
    // belongs to. The totals then take rows 7, 8 and 9, and the stretch goes to row 10.
    g->addWidget(chkIssRetido, r - 1, 3);
    const QList<QPair<QString, QLineEdit*>> totais{{QStringLiteral("Valor dos serviços"), edtVlrPro},
                                                   {QStringLiteral("Desconto"), edtDesconto},
                                                   {QStringLiteral("Valor total da nota"), edtVlrTot}};
    for (const auto& [t, e] : totais) {
        auto* l = new QLabel(t, TabCalculo);
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        g->addWidget(e, r, 2);
        ++r;
    }
    g->setRowStretch(r, 1);
    h->addLayout(g);

    rd_nat_trib = new QGroupBox(QString::fromUtf8("Natureza da prestação do serviço"), TabCalculo);
    rd_nat_trib->setObjectName(QStringLiteral("rd_nat_trib"));
    auto* gn = new QGridLayout(rd_nat_trib);
    gn->setVerticalSpacing(0);
    gn->setContentsMargins(6, 2, 6, 2);
    // The returned numbers index the full list in naturezasTributacao, while naturezasTrib holds
    // just the buttons offered. With 0 and 2 offered, the buttons are named rdNatTrib0 and
    // rdNatTrib2 but sit at positions 0 and 1. It is the position that btnIncluirClick preselects
    // by and that nota() stores in indiceNatTrib.
    const QList<int> oferecidas = sv::naturezasOferecidas(ajuste("nfse_nat_trib_list"));
    auto* grupo = new QButtonGroup(rd_nat_trib);
    for (int i = 0; i < oferecidas.size(); ++i) {
        auto* b = new QRadioButton(sv::naturezasTributacao().at(oferecidas[i]), rd_nat_trib);
        b->setObjectName(QStringLiteral("rdNatTrib%1").arg(oferecidas[i]));
        grupo->addButton(b, i);
        naturezasTrib << b;
        gn->addWidget(b, i, 0); // one column: the group grows with each entry offered
    }
    // None offered: the group says where they are chosen.
    if (oferecidas.isEmpty()) {
        auto* l = new QLabel(QString::fromUtf8("Nenhuma natureza oferecida. Marque as naturezas em Configurações, página \"Nota fiscal\", "
                                               "\"Guia 3 - Dados para NFS-e\", \"Lista de Natureza da prestação do serviço\"."),
                             rd_nat_trib);
        l->setObjectName(QStringLiteral("lblSemNaturezas"));
        l->setWordWrap(true);
        gn->addWidget(l, 0, 0, Qt::AlignTop);
        gn->setRowStretch(1, 1);
    }
    h->addWidget(rd_nat_trib, 2);

    rd_cid_prest = new QGroupBox(QString::fromUtf8("Cidade da Prestação do Serviço"), TabCalculo);
    rd_cid_prest->setObjectName(QStringLiteral("rd_cid_prest"));
    auto* vc = new QVBoxLayout(rd_cid_prest);
    // The captions are placeholders. cidadesPrestacao appends the two city names each time the
    // closing pages are opened.
    rdCidadeEmpresa = new QRadioButton(QStringLiteral("0 - "), rd_cid_prest);
    rdCidadeEmpresa->setObjectName(QStringLiteral("rdCidadeEmpresa"));
    rdCidadeCliente = new QRadioButton(QStringLiteral("1 - "), rd_cid_prest);
    rdCidadeCliente->setObjectName(QStringLiteral("rdCidadeCliente"));
    rdCidadeEmpresa->setChecked(true);
    vc->addWidget(rdCidadeEmpresa);
    vc->addWidget(rdCidadeCliente);
    vc->addStretch();
    h->addWidget(rd_cid_prest, 1);
    PageFechamento->addTab(TabCalculo, QString::fromUtf8("Cálculo do imposto"));
    // The toggled signal also fires when code changes the box, as btnIncluirClick does.
    // calculaImpostos returns at once while no invoice is open, so this is harmless then.
    connect(chkIssRetido, &QCheckBox::toggled, this, &TfrmVendasDBv40_Dig_Nfse::calculaImpostos);
}

void TfrmVendasDBv40_Dig_Nfse::montaObservacoes()
{
    TabCorpoo = new QWidget;
    TabCorpoo->setObjectName(QStringLiteral("TabCorpoo"));
    auto* v = new QVBoxLayout(TabCorpoo);
    auto* h = new QHBoxLayout;
    btnHistorico = new QToolButton(TabCorpoo);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    btnHistorico->setText(QStringLiteral("..."));
    btnHistorico->setToolTip(QString::fromUtf8("Localizar hitórico de nota"));
    h->addWidget(new QLabel(QString::fromUtf8("Observações"), TabCorpoo));
    h->addWidget(btnHistorico);
    h->addStretch();
    v->addLayout(h);
    // This editor is not among the widget kinds given the event filter, so Enter starts a new line
    // in it instead of moving to another field.
    memoobs = new QPlainTextEdit(TabCorpoo);
    memoobs->setObjectName(QStringLiteral("memoobs"));
    v->addWidget(memoobs);
    PageFechamento->addTab(TabCorpoo, QString::fromUtf8("Observações / Dados adicionais"));
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnHistoricoClick);
}

// Builds the payment page: one radio button per form of payment, a stack with the panel that form
// needs, and the cash book account under it. escolheForma ties the buttons to the stack.
void TfrmVendasDBv40_Dig_Nfse::montaPagamento()
{
    tabDados = new QWidget;
    tabDados->setObjectName(QStringLiteral("tabDados"));
    auto* h = new QHBoxLayout(tabDados);
    auto* formas = new QGroupBox(QStringLiteral("Forma de Pagamento"), tabDados);
    formas->setObjectName(QStringLiteral("rdFormaPagamento"));
    auto* vf = new QVBoxLayout(formas);
    vf->setSpacing(2);
    // The inner lambda takes f by value because it outlives this call. It listens to clicked,
    // which setChecked does not emit, so escolheForma can check the button without calling itself
    // again.
    const auto forma = [&](const QString& t, const char* nome, FormaPagamento f) {
        auto* b = new QRadioButton(t, formas);
        b->setObjectName(QLatin1String(nome));
        vf->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, f] { escolheForma(f); });
        return b;
    };
    rdAVista = forma(QStringLiteral("Venda a vista"), "rdAVista", FormaPagamento::AVista);
    rdAPrazo = forma(QStringLiteral("Venda a prazo"), "rdAPrazo", FormaPagamento::APrazo);
    rdOutro = forma(QString::fromUtf8("Outras operações"), "rdOutro", FormaPagamento::Outras);
    rdDeposito = forma(QString::fromUtf8("Depósito bancário"), "rdDeposito", FormaPagamento::Deposito);
    rdCheque = forma(QStringLiteral("Cheque"), "rdCheque", FormaPagamento::Cheque);
    rdChequePre = forma(QStringLiteral("Cheque - Pre"), "rdChequePre", FormaPagamento::ChequePre);
    rdCredito = forma(QString::fromUtf8("Cartão Credito"), "rdCredito", FormaPagamento::Credito);
    rdDebito = forma(QString::fromUtf8("Cartão Débito"), "rdDebito", FormaPagamento::Debito);
    vf->addStretch();
    h->addWidget(formas);

    auto* direita = new QVBoxLayout;
    const auto edit = [](const char* nome, int tamanho, QWidget* pai) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        e->setMaximumWidth(110);
        return e;
    };
    // Instalments.
    pnlParcelas = new QFrame(tabDados);
    pnlParcelas->setObjectName(QStringLiteral("pnlParcelas"));
    auto* hp = new QHBoxLayout(pnlParcelas);
    hp->setContentsMargins(0, 0, 0, 0);
    auto* gp = new QGridLayout;
    edtParcelas = edit("edtParcelas", 3, pnlParcelas);
    edtPeriodicidade = edit("edtPeriodicidade", 4, pnlParcelas);
    edtEntrada = edit("edtEntrada", 15, pnlParcelas);
    edtTaxaJuro = edit("edtTaxaJuro", 10, pnlParcelas);
    // Four characters allow -999 up to 9999, and a negative number brings the due dates forward.
    // btnRecalcularClick refuses what exceeds 3650.
    edtDiasVencimento = edit("edtDiasVencimento", 4, pnlParcelas);
    const QList<QPair<QString, QLineEdit*>> campos{{QStringLiteral("Parcelas:"), edtParcelas},
                                                   {QStringLiteral("Periodicidade:"), edtPeriodicidade},
                                                   {QStringLiteral("Entrada:"), edtEntrada},
                                                   {QStringLiteral("Taxa juro ao dia:"), edtTaxaJuro},
                                                   {QStringLiteral("Alterar vencimentos\nem xx dias"), edtDiasVencimento}};
    for (int i = 0; i < campos.size(); ++i) {
        auto* l = new QLabel(campos[i].first, pnlParcelas);
        l->setBuddy(campos[i].second);
        gp->addWidget(l, i, 0);
        gp->addWidget(campos[i].second, i, 1);
    }
    btnGerarParcelas = new QPushButton(QStringLiteral("Gerar parcelas"), pnlParcelas);
    btnGerarParcelas->setObjectName(QStringLiteral("btnGerarParcelas"));
    btnCancelaPar = new QPushButton(QStringLiteral("Cancelar parcelas"), pnlParcelas);
    btnCancelaPar->setObjectName(QStringLiteral("btnCancelaPar"));
    btnRecalcular = new QPushButton(QStringLiteral("Recalcular parcelas"), pnlParcelas);
    btnRecalcular->setObjectName(QStringLiteral("btnRecalcular"));
    for (QPushButton* b : {btnGerarParcelas, btnCancelaPar, btnRecalcular}) b->setAutoDefault(false);
    // The five fields occupy rows 0 to 4, so the buttons start at row 5. Another entry in campos
    // means moving these three rows and the stretch below them.
    gp->addWidget(btnGerarParcelas, 5, 0, 1, 2);
    gp->addWidget(btnCancelaPar, 6, 0, 1, 2);
    gp->addWidget(btnRecalcular, 7, 0, 1, 2);
    gp->setRowStretch(8, 1);
    hp->addLayout(gp);
    grdParcelas = new QTableWidget(0, 3, pnlParcelas);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    grdParcelas->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor R$")});
    grdParcelas->verticalHeader()->hide();
    grdParcelas->horizontalHeader()->setStretchLastSection(true);
    hp->addWidget(grdParcelas, 1);
    connect(btnGerarParcelas, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnGerarParcelasClick);
    connect(btnCancelaPar, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnCancelaParClick);
    connect(btnRecalcular, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnRecalcularClick);

    // Post-dated cheques.
    pnlCheques = new QFrame(tabDados);
    pnlCheques->setObjectName(QStringLiteral("pnlCheques"));
    auto* vc = new QVBoxLayout(pnlCheques);
    vc->setContentsMargins(0, 0, 0, 0);
    auto* hb = new QHBoxLayout;
    btnMaisCheque = new QPushButton(QStringLiteral("Incluir cheque"), pnlCheques);
    btnMaisCheque->setObjectName(QStringLiteral("btnMaisCheque"));
    btnMenosCheque = new QPushButton(QStringLiteral("Eliminar cheque"), pnlCheques);
    btnMenosCheque->setObjectName(QStringLiteral("btnMenosCheque"));
    for (QPushButton* b : {btnMaisCheque, btnMenosCheque}) {
        b->setAutoDefault(false);
        hb->addWidget(b);
    }
    hb->addStretch();
    vc->addLayout(hb);
    // btnMaisChequeClick and cheques() address these columns by number, from 0 for the bank to 6
    // for the issuer. Reordering the headers means changing both.
    grdCheques = new QTableWidget(0, 7, pnlCheques);
    grdCheques->setObjectName(QStringLiteral("grdCheques"));
    grdCheques->setHorizontalHeaderLabels({QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Conta"), QStringLiteral("Cheque"),
                                           QStringLiteral("Vencimento"), QStringLiteral("Valor R$"), QStringLiteral("Emitente")});
    grdCheques->verticalHeader()->hide();
    grdCheques->horizontalHeader()->setStretchLastSection(true);
    vc->addWidget(grdCheques, 1);
    connect(btnMaisCheque, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnMaisChequeClick);
    connect(btnMenosCheque, &QPushButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnMenosChequeClick);

    // Deposit.
    pnlDeposito = new QFrame(tabDados);
    pnlDeposito->setObjectName(QStringLiteral("pnlDeposito"));
    auto* hd = new QHBoxLayout(pnlDeposito);
    hd->setContentsMargins(0, 0, 0, 0);
    rbLancarCaixa = new QRadioButton(QString::fromUtf8("Lançar no caixa"), pnlDeposito);
    rbLancarCaixa->setObjectName(QStringLiteral("rbLancarCaixa"));
    rbLancarReceber = new QRadioButton(QString::fromUtf8("Lançar contas a receber  para:"), pnlDeposito);
    rbLancarReceber->setObjectName(QStringLiteral("rbLancarReceber"));
    rbLancarCaixa->setChecked(true);
    edtDataDeposito = new QDateEdit(pnlDeposito);
    edtDataDeposito->setObjectName(QStringLiteral("edtDataDeposito"));
    edtDataDeposito->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataDeposito->setCalendarPopup(true);
    hd->addWidget(rbLancarCaixa);
    hd->addWidget(rbLancarReceber);
    hd->addWidget(edtDataDeposito);
    hd->addStretch();

    // The insertion order fixes the page numbers: instalments 0, cheques 1, deposit 2 and the
    // blank page 3. escolheForma asks for the blank one by that number and finds the stack by the
    // object name set here.
    auto* paineis = new QStackedWidget(tabDados);
    paineis->setObjectName(QStringLiteral("paineis"));
    paineis->addWidget(pnlParcelas);
    paineis->addWidget(pnlCheques);
    paineis->addWidget(pnlDeposito);
    auto* vazio = new QWidget(paineis);
    paineis->addWidget(vazio);
    direita->addWidget(paineis, 1);

    // The cash book's account.
    pnlPlano = new QFrame(tabDados);
    pnlPlano->setObjectName(QStringLiteral("pnlPlano"));
    auto* hpl = new QHBoxLayout(pnlPlano);
    hpl->setContentsMargins(0, 0, 0, 0);
    edtPlanoContas = edit("edtPlanoContas", 25, pnlPlano);
    btnPlanoContas = new QToolButton(pnlPlano);
    btnPlanoContas->setObjectName(QStringLiteral("btnPlanoContas"));
    btnPlanoContas->setText(QStringLiteral("..."));
    btnPlanoContas->setToolTip(QStringLiteral("Localizar plano de contas"));
    lblPlanoContas = new QLabel(pnlPlano);
    lblPlanoContas->setObjectName(QStringLiteral("lblPlanoContas"));
    edtContaBancaria = edit("edtContaBancaria", 9, pnlPlano);
    auto* lp = new QLabel(QStringLiteral("Plano de contas:"), pnlPlano);
    lp->setBuddy(edtPlanoContas);
    auto* lc = new QLabel(QStringLiteral("Conta:"), pnlPlano);
    lc->setBuddy(edtContaBancaria);
    hpl->addWidget(lp);
    hpl->addWidget(edtPlanoContas);
    hpl->addWidget(btnPlanoContas);
    hpl->addWidget(lblPlanoContas, 1);
    hpl->addWidget(lc);
    hpl->addWidget(edtContaBancaria);
    direita->addWidget(pnlPlano);
    h->addLayout(direita, 1);
    PageFechamento->addTab(tabDados, QStringLiteral("Fechamento da nota"));
    connect(btnPlanoContas, &QToolButton::clicked, this, &TfrmVendasDBv40_Dig_Nfse::btnPlanoContasClick);
    // With the setting off the account panel is hidden, and btnIncluirClick then does not propose
    // an account either, so nota() reads boxes nobody has filled.
    pnlPlano->setVisible(liga("chkLib_Lanc_Cx_Geral"));
}

// Fills the four combos, each with the record's code as item data. Nature, salesperson and
// customer begin with a blank entry of code 0, so currentData().toInt() gives 0 for "none chosen",
// and also when the list could not be loaded. A data module that is absent leaves its list
// unfilled instead of stopping the dialog.
void TfrmVendasDBv40_Dig_Nfse::carregaListas()
{
    // Active natures of exits (CFOP 5 or 6) by name; active customers by name; salespeople by name.
    edtNat->addItem(QString(), 0);
    if (m_ctx.aplicativo) {
        for (const QVariantMap& n : m_ctx.aplicativo->linhas(QStringLiteral("NATUREZA"), QStringLiteral("NAT_ATIVA = 'T' AND (CFOP LIKE '5%' OR CFOP LIKE '6%')"),
                                                             {}, QStringLiteral("NOM_NAT"), QStringLiteral("COD_NAT, NOM_NAT, CFOP"))) {
            edtNat->addItem(n.value(QStringLiteral("NOM_NAT")).toString().trimmed(), n.value(QStringLiteral("COD_NAT")));
            // The CFOP travels in a second role beside the code, and edtNatExit and the proposal
            // of a new invoice read it from there. The entry just added is the last one, hence
            // count() - 1.
            edtNat->setItemData(edtNat->count() - 1, n.value(QStringLiteral("CFOP")).toString().trimmed(), Qt::UserRole + 1);
        }
        edtVendedor->addItem(QString(), 0);
        for (const QVariantMap& s : m_ctx.aplicativo->linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {}, QStringLiteral("NOM_VEN"),
                                                             QStringLiteral("COD_VEN, NOM_VEN")))
            edtVendedor->addItem(s.value(QStringLiteral("NOM_VEN")).toString().trimmed(), s.value(QStringLiteral("COD_VEN")));
    }
    edtCliente->addItem(QString(), 0);
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        for (const QVariantMap& c : r->linhas(QStringLiteral("CLIENTES"), QStringLiteral("ATIVO = 'A'"), {}, QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
            edtCliente->addItem(c.value(QStringLiteral("NOME")).toString().trimmed(), c.value(QStringLiteral("CODIGO")));
    // Without this setting the company field is hidden and left empty. With it there is no blank
    // entry, so the first company by name starts out selected.
    const bool empresas = liga("chkCtrl_x_Estoque");
    lblEmpresa->setVisible(empresas);
    edtEmpresa->setVisible(empresas);
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia); g && empresas)
        for (const QVariantMap& e : g->linhas(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO, NOME, CIDADE, CNPJ")))
            edtEmpresa->addItem(e.value(QStringLiteral("NOME")).toString().trimmed() + QStringLiteral(" - ") + e.value(QStringLiteral("CNPJ")).toString().trimmed(),
                                e.value(QStringLiteral("CODIGO")));
}

// ---- state ----

bool TfrmVendasDBv40_Dig_Nfse::liga(const char* chave) const
{
    // A missing settings store reaches TextoParaBooleano as an empty text, just like a setting
    // without a value.
    return TextoParaBooleano(ajuste(chave));
}

// Single way into the settings for this dialog. It looks the store up at each call and answers
// with an empty text when there is none, so callers need no null check.
QString TfrmVendasDBv40_Dig_Nfse::ajuste(const char* chave) const
{
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

// When busca is set it answers in place of the search dialog. Callers that expect a code apply
// toInt, so an empty answer becomes 0 and counts as nothing chosen.
QString TfrmVendasDBv40_Dig_Nfse::pesquisa(const QStringList& argumentos)
{
    if (busca) return busca(argumentos);
    Tger_uteis* u = m_ctx.dialogosEmUso();
    return u ? u->Busca_dados_padrao(argumentos) : QString();
}

// Derives the state of the bar from two facts: an invoice is open, and the closing pages are
// visible. Call it after the visibility has changed, since it reads isVisible at that moment.
// Saving and returning need the pages shown, while going on to the closing needs them hidden.
void TfrmVendasDBv40_Dig_Nfse::botoes(bool entrando)
{
    btnIncluir->setEnabled(!entrando);
    btnVoltar->setEnabled(!entrando);
    btnCancelar->setEnabled(entrando);
    btnFechaNota->setEnabled(entrando && !PageFechamento->isVisible());
    btnLoadOs->setEnabled(entrando);
    btnSalvar->setEnabled(entrando && PageFechamento->isVisible());
    btnRetornaNota->setEnabled(entrando && PageFechamento->isVisible());
}

// Shows either the closing pages or the items grid, one replacing the other. Other methods test
// PageFechamento->isVisible() to learn the stage, so both changes belong here, and the buttons are
// refreshed last because they depend on the result.
void TfrmVendasDBv40_Dig_Nfse::mostraPagina(bool mostra)
{
    PageFechamento->setVisible(mostra);
    grdItens->setVisible(!mostra);
    botoes(m_emDigitacao);
}

// Separates an empty box from an unreadable one: empty gives 0, while text that is no number gives
// no value. An empty discount is thus a valid 0, whereas an empty quantity also reads as 0 and is
// then refused by the range test in edtQtdExit. Sign and range are left to the caller.
std::optional<Decimal> TfrmVendasDBv40_Dig_Nfse::leValor(QLineEdit* e) const
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return Decimal();
    return vk::ui::parseDecimal(t, m_formato);
}

// ---- tool bar ----

void TfrmVendasDBv40_Dig_Nfse::btnIncluirClick()
{
    // Opens a new invoice by resetting the data, proposing defaults and enabling the entry panel.
    // The flag goes up first because calculaImpostos returns early without it, and it is needed
    // further down to fill the amounts.
    m_emDigitacao = true;
    m_gravadaOuCancelada = false;
    m_itens.clear();
    m_linha.reset();
    m_ordens.clear();
    m_parcelas.clear();
    // Cleared along with the instalments it belongs to. Left over, it would be taken by
    // btnSalvarClick as the amount for the customer's credit test.
    m_totalParcelado = Decimal();
    grdCheques->setRowCount(0);
    mostraItens();
    mostraParcelas();
    limpaLinha();
    edtNat->setCurrentIndex(0);
    edtCliente->setCurrentIndex(0);
    edtVendedor->setCurrentIndex(0);
    EDTCFOP->clear();
    // A service invoice proposes the first service nature (a service taxed by the ISS).
    for (int i = 1; i < edtNat->count(); ++i)
        if (edtNat->itemData(i, Qt::UserRole + 1).toString() == QLatin1String("5.933")) {
            // Changing the index from code does not emit activated, so edtNatExit is called to
            // bring the CFOP box in line. The loop starts at 1 to skip the blank entry and stops
            // at the first match.
            edtNat->setCurrentIndex(i);
            edtNatExit();
            break;
        }
    edtDataEmi->setDate(QDate::currentDate());
    // Must be zeroed before calculaImpostos runs below, or the amounts of the previous invoice
    // would appear on the new one.
    m_vlrPro = Decimal();
    edtDesconto->setText(vk::ui::formatNumber(Decimal(), 2, m_formato));
    // The rates of a new invoice from the settings (each read as "0" + value).
    const auto taxa = [this](QLineEdit* e, const char* chave) { e->setText(vk::ui::formatNumber(sv::aliquotaDoAjuste(ajuste(chave)), 2, m_formato)); };
    taxa(edtAliqPis, "nfse_pis");
    taxa(edtAliqCofins, "nfse_cofins");
    taxa(edtAliqInss, "nfse_inss");
    taxa(edtAliqIr, "nfse_ir");
    taxa(edtAliqCsll, "nfse_csll");
    // No setting supplies the ISS rate. It starts at zero and is filled from the product chosen
    // and from the items as they are entered.
    edtAliqIss->setText(vk::ui::formatNumber(Decimal(), 2, m_formato));
    chkIssRetido->setChecked(false);
    // The setting is a position among the buttons offered, not in the full list of natures. A
    // position at or past the end selects no button, which covers the case of an empty list.
    const int natureza = sv::indiceDoAjuste(ajuste("nfse_nat_trib"));
    for (QRadioButton* b : naturezasTrib) b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
    if (natureza < naturezasTrib.size()) naturezasTrib[natureza]->setChecked(true);
    // Read once per invoice and used when the items are checked in btnFechaNotaClick, so a change
    // in the settings takes effect with the next invoice.
    m_maisDeUm = liga("chkNfse_mais_de_1");
    edtDataDeposito->setDate(QDate::currentDate().addDays(30));
    memoobs->clear();
    if (liga("chkLib_Lanc_Cx_Geral")) {
        edtPlanoContas->setText(ajuste("pc_Venda_Vista"));
        QString nome;
        // The name comes back through the second argument. It stays empty when the functions
        // object is missing, and the label is then blank.
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) f->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome);
        lblPlanoContas->setText(nome);
        edtContaBancaria->setText(ajuste("pc_Ven_din"));
    }
    calculaImpostos();
    mostraPagina(false);
    pnlEntrada->setEnabled(true);
    botoes(true);
    // Comes last because a disabled widget cannot take the focus, and pnlEntrada was enabled just
    // above.
    edtNat->setFocus();
}

// Moves from the items to the closing pages. It discards the row in edit, drops rows without a
// product, checks the count, and then rebuilds the service total and the taxes before showing the
// first page.
void TfrmVendasDBv40_Dig_Nfse::btnFechaNotaClick()
{
    if (!m_emDigitacao || m_gravadaOuCancelada) return;
    cidadesPrestacao();
    // A row still being typed is not added to the invoice: only rows completed through edtISS_I
    // are in m_itens. When the open row came from the grid, its stored version remains.
    m_linha.reset();
    limpaLinha();
    QList<sv::ItemServico> validos;
    for (const sv::ItemServico& i : m_itens)
        if (i.produto >= 1) validos << i;
    m_itens = validos;
    mostraItens();
    // The check answers with the message to show, and an empty one means the items pass. On
    // refusal the grid is shown again so the rows can be corrected.
    const QString falta = sv::verificaItensServico(int(m_itens.size()), m_maisDeUm);
    if (!falta.isEmpty()) {
        aviso(falta);
        mostraPagina(false);
        return;
    }
    // Summed from zero at each closing, so going back and forth does not count an item twice.
    // Items of 100.00 and 50.50 give 150.50. This also replaces the provisional total that
    // btnLoadOsClick sets.
    m_vlrPro = Decimal();
    for (const sv::ItemServico& i : m_itens) m_vlrPro = m_vlrPro + i.subtotal;
    calculaImpostos();
    mostraPagina(true);
    PageFechamento->setCurrentWidget(TabCalculo);
    edtAliqPis->setFocus();
}

// Goes back to the items with everything kept: rows, rates and payment data stay as typed.
// Focusing the bar code field then opens a new row through the event filter.
void TfrmVendasDBv40_Dig_Nfse::btnRetornaNotaClick()
{
    if (m_gravadaOuCancelada) return;
    mostraPagina(false);
    edtCodBarras->setFocus();
}

// Puts the company's and the customer's city into the captions of the two radio buttons. The
// company is the one in the combo when companies are in use, otherwise the one given by
// Load_Cod_Empresa. A city that cannot be read stays empty.
void TfrmVendasDBv40_Dig_Nfse::cidadesPrestacao()
{
    QString empresa, cliente;
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia)) {
        if (edtEmpresa->isVisible() || liga("chkCtrl_x_Estoque")) {
            empresa = g->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), edtEmpresa->currentData().toInt()}},
                                       QStringLiteral("CIDADE"))
                          .value(QStringLiteral("CIDADE"))
                          .toString()
                          .trimmed();
        } else if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
            empresa = g->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), f->Load_Cod_Empresa().toInt()}},
                                       QStringLiteral("NOME_CID"))
                          .value(QStringLiteral("NOME_CID"))
                          .toString()
                          .trimmed();
        }
    }
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        cliente = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), edtCliente->currentData().toInt()}},
                                   QStringLiteral("CIDADE"))
                      .value(QStringLiteral("CIDADE"))
                      .toString()
                      .trimmed();
    rdCidadeEmpresa->setText(QStringLiteral("0 - ") + empresa);
    rdCidadeCliente->setText(QStringLiteral("1 - ") + cliente);
    // The customer in the shop's own city: one place, offered once (the shop's).
    const bool mesma = sv::mesmaCidade(empresa, cliente);
    // The choice moves to the company's city before the other button is hidden. Otherwise the
    // hidden button could remain checked and nota() would still store 1 as the place of service.
    if (mesma && rdCidadeCliente->isChecked()) rdCidadeEmpresa->setChecked(true);
    rdCidadeCliente->setVisible(!mesma);
}

// Abandons the invoice without asking and closes the dialog. The two flags make the other handlers
// refuse from here on.
void TfrmVendasDBv40_Dig_Nfse::btnCancelarClick()
{
    m_gravadaOuCancelada = true;
    m_emDigitacao = false;
    m_itens.clear();
    m_linha.reset();
    mostraItens();
    mostraPagina(false);
    pnlEntrada->setEnabled(false);
    botoes(false);
    fecha(QDialog::Rejected);
}

void TfrmVendasDBv40_Dig_Nfse::btnVoltarClick()
{
    fecha(QDialog::Rejected);
}

// QDialog calls this for Esc and when the window is closed by its frame. Sending it through fecha
// gives those exits the same clean-up as the buttons. fecha ends in done(), so it does not come
// back here.
void TfrmVendasDBv40_Dig_Nfse::reject()
{
    fecha(QDialog::Rejected);
}

// showEvent and fecha must use the same key, since it is what links the entry added on showing to
// the "zerar" sent on closing.
const QString kChaveForm = QStringLiteral("frmVendasDBv40_Dig_Nfse");
// The order matches the three functions given in showEvent: customer, nature, product. Adding a
// field means extending both lists in the same position.
const QStringList kCamposAcessoRapido{QStringLiteral("COD_CLI"), QStringLiteral("COD_NAT"), QStringLiteral("COD_MER")};

// Registers functions rather than values, so the codes are read when somebody asks for them and
// not at the time of showing. They capture this dialog, which is why fecha sends "zerar" for the
// same key before the window goes away.
void TfrmVendasDBv40_Dig_Nfse::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every activation: the quick-access fields of the window (customer, nature, product).
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Add_matriz_Acesso_rapido(kChaveForm, QStringLiteral("Add"),
                                    {[this] { return edtCliente->currentData().toString(); }, [this] { return edtNat->currentData().toString(); },
                                     [this] { return edtCodReduzido->text(); }},
                                    kCamposAcessoRapido);
}

// Common exit for saving, cancelling, going back and Esc. m_fechando is raised before done()
// because hiding the window moves the focus, and the event filter would otherwise run leaving
// steps, with their messages, on a closing form.
void TfrmVendasDBv40_Dig_Nfse::fecha(int resultado)
{
    m_fechando = true;
    m_linha.reset();
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Add_matriz_Acesso_rapido(kChaveForm, QStringLiteral("zerar"), {}, kCamposAcessoRapido);
    done(resultado);
}

// ---- header ----

void TfrmVendasDBv40_Dig_Nfse::edtNatExit()
{
    // The blank entry carries no CFOP, so choosing it empties the box.
    EDTCFOP->setText(edtNat->currentData(Qt::UserRole + 1).toString());
}

void TfrmVendasDBv40_Dig_Nfse::edtClienteExit()
{
    // The customer's salesperson when it has one, else the one chosen.
    const int codigo = edtCliente->currentData().toInt();
    TdtmReceber* r = m_ctx.atual(&Contexto::receber);
    if (!r || codigo <= 0) return;
    const int vendedor = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_VEN"))
                             .value(QStringLiteral("COD_VEN"))
                             .toInt();
    // The salesperson is changed only when the code is in the combo. Using the -1 of a failed
    // findData as an index would clear the one already chosen.
    if (vendedor > 0 && edtVendedor->findData(vendedor) >= 0) edtVendedor->setCurrentIndex(edtVendedor->findData(vendedor));
}

void TfrmVendasDBv40_Dig_Nfse::btnLocalizarClienteClick()
{
    const int codigo = pesquisa({QStringLiteral("Cliente")}).toInt();
    if (codigo <= 0) return;
    const int i = edtCliente->findData(codigo);
    // The combo holds active customers only, so a code found by the search may be absent from it.
    // The selection then stays as it was, and the exit step below runs for that customer.
    if (i >= 0) edtCliente->setCurrentIndex(i);
    edtClienteExit();
}

// ---- item line ----

void TfrmVendasDBv40_Dig_Nfse::ADDItem()
{
    // Opens a blank row unless one is open or no invoice is being typed. Being harmless when
    // repeated, it is called from several places: entering a product field, the search button,
    // escolheProduto and btnLoadOsClick.
    if (itemEmEdicao() || !m_emDigitacao) return;
    sv::ItemServico i;
    i.quantidade = Decimal(1);
    i.tabela = 1;
    m_linha = i;
    // A negative index marks a new row, which edtISS_IExit appends. The double click on the grid
    // sets a real index, and the row is then written back in its place.
    m_linhaIndice = -1;
    mostraLinha();
}

// Puts a product into the open row and moves on to the quantity. It returns false with a message
// for an unknown code and for a product that is no service. The product's data replaces what the
// row had, but quantity and unit price are kept, so on a reopened row an existing price stays.
bool TfrmVendasDBv40_Dig_Nfse::escolheProduto(int codigo)
{
    if (!m_ctx.aplicativo) return false;
    const std::optional<sv::ProdutoServico> p = sv::produtoServico(*m_ctx.aplicativo, codigo);
    if (!p) {
        aviso(vk::notas::kProdutoNaoLocalizado);
        return false;
    }
    if (!p->servico) {
        // A product that is not a service cancels the row.
        aviso(sv::kNaoServico);
        m_linha.reset();
        limpaLinha();
        edtCodBarras->setFocus();
        return false;
    }
    ADDItem();
    // m_linha must hold a row at this point. ADDItem guarantees it as long as m_emDigitacao is
    // set, which goes together with pnlEntrada being enabled.
    m_linha->produto = p->codigo;
    m_linha->nome = p->nome;
    m_linha->unidade = p->unidade;
    m_linha->linhaLivre1 = p->complemento;
    m_linha->aliqIss = p->aliqIss;
    // A product without a rate of its own leaves the ISS rate on the tax page untouched.
    if (p->aliqIss > Decimal()) edtAliqIss->setText(vk::ui::formatNumber(p->aliqIss, 2, m_formato));
    mostraLinha();
    edtQtd->setFocus();
    return true;
}

// Looks the text up only after Enter. eventFilter records the last key before calling this, so
// leaving the field by Tab or by mouse starts no search. With nothing found the row stays open and
// unchanged.
void TfrmVendasDBv40_Dig_Nfse::edtCodBarrasExit()
{
    if (PageFechamento->isVisible() || m_ultimaTecla != Tecla::Enter) return;
    const QString texto = edtCodBarras->text().trimmed();
    if (texto.isEmpty()) return;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const int codigo = f ? vk::estoque::produtoDoTexto(*f, QStringLiteral("Cod_bar"), texto, QStringLiteral("nom_mer"), {QStringLiteral("S"), QStringLiteral("S")},
                                                       kColunasProduto)
                         : 0;
    if (codigo > 0) escolheProduto(codigo);
}

// Follows the same route as the bar code, searching the column Ref_mer instead.
void TfrmVendasDBv40_Dig_Nfse::edtReferenciaExit()
{
    if (PageFechamento->isVisible() || m_ultimaTecla != Tecla::Enter) return;
    const QString texto = edtReferencia->text().trimmed();
    if (texto.isEmpty()) return;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const int codigo = f ? vk::estoque::produtoDoTexto(*f, QStringLiteral("Ref_mer"), texto, QStringLiteral("Ref_mer"), {QStringLiteral("S"), QStringLiteral("S")},
                                                       kColunasProduto)
                         : 0;
    if (codigo > 0) escolheProduto(codigo);
}

// A positive number is tried as a product code first. If no product has it, a message is shown and
// the search opens. Text that is no number, or a code of 0, goes straight to the search.
void TfrmVendasDBv40_Dig_Nfse::edtCodReduzidoExit()
{
    if (PageFechamento->isVisible() || m_ultimaTecla != Tecla::Enter) return;
    const QString texto = edtCodReduzido->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    if (ok && codigo > 0) {
        if (m_ctx.aplicativo && sv::produtoServico(*m_ctx.aplicativo, codigo)) {
            escolheProduto(codigo);
            return;
        }
        aviso(vk::notas::kProdutoNaoLocalizado);
    }
    btnPesquisaProdutoClick();
}

// Asks busca when it is set, otherwise the product search, and 0 when neither is available.
// Without a choice the code box is emptied so that no code is left there that does not belong to
// the row.
void TfrmVendasDBv40_Dig_Nfse::btnPesquisaProdutoClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const int codigo = busca ? busca({QStringLiteral("PRODUTO")}).toInt() : f ? buscaProdutos(f->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    if (codigo > 0) {
        escolheProduto(codigo);
        return;
    }
    edtCodReduzido->clear();
}

// Runs when edtQtd gains the focus, so the setFocus at the end of escolheProduto is what brings
// the price of a product just chosen. Only a price of zero is filled in, which keeps the price of
// a row reopened from the grid.
void TfrmVendasDBv40_Dig_Nfse::edtQtdEnter()
{
    if (!itemEmEdicao() || m_linha->produto <= 0) return;
    // A new row's price: the product's, through the promotion rule.
    if (m_linha->unitario.isZero() && m_ctx.aplicativo) {
        const std::optional<sv::ProdutoServico> p = sv::produtoServico(*m_ctx.aplicativo, m_linha->produto);
        Decimal preco = p ? p->preco : Decimal();
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) preco = f->Pagar_Promocao(m_linha->produto, preco);
        m_linha->unitario = preco;
        m_linha->tabela = 1;
        edtVlrUni->setText(vk::ui::formatNumber(preco, 4, m_formato));
    }
}

// Accepts a quantity above 0 and up to 999999, kept to three decimals. On refusal it selects the
// text for retyping and returns false, and eventFilter then holds the focus on the field. With no
// row open there is nothing to check and the field may be left.
bool TfrmVendasDBv40_Dig_Nfse::edtQtdExit()
{
    if (!itemEmEdicao()) return true;
    const std::optional<Decimal> q = leValor(edtQtd);
    if (!q || *q <= Decimal() || *q > Decimal(999999)) {
        edtQtd->selectAll();
        return false;
    }
    m_linha->quantidade = q->round(3);
    return true;
}

// Unlike the quantity, a price of 0 is accepted here, because edtSubTotExit can work the price out
// from a typed subtotal.
bool TfrmVendasDBv40_Dig_Nfse::edtVlrUniExit()
{
    if (!itemEmEdicao()) return true;
    const std::optional<Decimal> u = leValor(edtVlrUni);
    if (!u || *u < Decimal() || *u > Decimal(999999999)) {
        edtVlrUni->selectAll();
        return false;
    }
    m_linha->unitario = u->round(4);
    return true;
}

// Proposes quantity times unit price on each entry to the field: 2.5 at 10.20 gives 25.50. A
// subtotal typed earlier is replaced when the field is entered again.
void TfrmVendasDBv40_Dig_Nfse::edtSubTotEnter()
{
    if (!itemEmEdicao()) return;
    m_linha->subtotal = (m_linha->unitario * m_linha->quantidade).round(2);
    edtSubTot->setText(vk::ui::formatNumber(m_linha->subtotal, 2, m_formato));
}

// The subtotal may differ from quantity times price, and the typed one is kept. A price of zero is
// derived from it instead: 100.00 for a quantity of 3 gives 33.3333 at four decimals. The zero
// test on the quantity avoids dividing by zero.
bool TfrmVendasDBv40_Dig_Nfse::edtSubTotExit()
{
    if (!itemEmEdicao()) return true;
    const std::optional<Decimal> s = leValor(edtSubTot);
    if (!s || *s <= Decimal() || *s > Decimal(999999999)) {
        edtSubTot->selectAll();
        return false;
    }
    m_linha->subtotal = s->round(2);
    if (m_linha->unitario.isZero())
        m_linha->unitario = m_linha->quantidade.isZero() ? Decimal() : m_linha->subtotal.divide(m_linha->quantidade, 4);
    edtVlrUni->setText(vk::ui::formatNumber(m_linha->unitario, 4, m_formato));
    return true;
}

// Last step of the row and the one place where it enters m_itens. After checking the rate it reads
// the quantity, price, subtotal and additional data again, stores the row and returns the focus to
// the bar code field, which makes typing item after item a loop. The rate of the last row stored
// is also the one left on the tax page.
bool TfrmVendasDBv40_Dig_Nfse::edtISS_IExit()
{
    if (!itemEmEdicao()) return true;
    const std::optional<Decimal> a = leValor(edtISS_I);
    if (!a || *a < Decimal() || *a > Decimal(100)) {
        edtISS_I->selectAll();
        return false;
    }
    // The row's last values as typed (the boxes may have been set without leaving them).
    if (const auto q = leValor(edtQtd); q && *q > Decimal() && *q <= Decimal(999999)) m_linha->quantidade = q->round(3);
    if (const auto u = leValor(edtVlrUni); u && *u >= Decimal() && *u <= Decimal(999999999)) m_linha->unitario = u->round(4);
    if (const auto s = leValor(edtSubTot); s && *s > Decimal() && *s <= Decimal(999999999)) m_linha->subtotal = s->round(2);
    m_linha->aliqIss = *a;
    m_linha->adc = {edtAdc1->text(), edtAdc2->text(), edtAdc3->text(), edtAdc4->text()};
    const Decimal zero;
    // Product, price, quantity and subtotal must all be positive. Otherwise the row is dropped
    // without a message, which is how an empty row is left behind. If it came from the grid, the
    // stored version is not affected.
    const bool completa = m_linha->produto > 0 && m_linha->unitario > zero && m_linha->quantidade > zero && m_linha->subtotal > zero;
    if (!completa) {
        m_linha.reset();
        limpaLinha();
        edtCodBarras->setFocus();
        return true;
    }
    // The header's ISS rate follows the item's.
    edtAliqIss->setText(vk::ui::formatNumber(*a, 2, m_formato));
    // An index outside the list counts as new, so a row is appended rather than written out of
    // bounds.
    const bool nova = m_linhaIndice < 0 || m_linhaIndice >= m_itens.size();
    if (nova) m_itens << *m_linha;
    else m_itens[m_linhaIndice] = *m_linha;
    // Reset once the row has been copied into m_itens. While m_linha is set, entering the bar code
    // field would not begin the next row.
    m_linha.reset();
    mostraItens();
    limpaLinha();
    edtCodBarras->setFocus();
    return true;
}

// Refused while a row is in edit: removing an item shifts the ones after it, and m_linhaIndice
// would then point at another item.
void TfrmVendasDBv40_Dig_Nfse::btnEliminarItemClick()
{
    if (itemEmEdicao()) return;
    const int r = grdItens->currentRow();
    if (r < 0 || r >= m_itens.size()) return;
    m_itens.removeAt(r);
    mostraItens();
}

// Drops the working copy. m_itens is not touched, so an item opened from the grid keeps its former
// values.
void TfrmVendasDBv40_Dig_Nfse::btnCancelarItemClick()
{
    m_linha.reset();
    limpaLinha();
    edtCodBarras->setFocus();
}

// Empties the boxes and the product name but leaves m_linha alone. Callers reset it themselves
// when the row is to end.
void TfrmVendasDBv40_Dig_Nfse::limpaLinha()
{
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido, edtQtd, edtVlrUni, edtSubTot, edtISS_I, edtAdc1, edtAdc2, edtAdc3, edtAdc4}) e->clear();
    lblNomeProduto->clear();
    btnIncluirItem->setEnabled(true);
}

// Writes the open row into the boxes. The code is shown only for a real product, so a blank row
// does not put 0 in the box. value(k) gives an empty text when the item has fewer than four
// additional entries. The include button is disabled here and enabled again by limpaLinha.
void TfrmVendasDBv40_Dig_Nfse::mostraLinha()
{
    if (!m_linha) return;
    const sv::ItemServico& i = *m_linha;
    if (i.produto > 0) edtCodReduzido->setText(QString::number(i.produto));
    lblNomeProduto->setText(i.nome);
    edtQtd->setText(vk::ui::formatNumber(i.quantidade, 3, m_formato));
    edtVlrUni->setText(vk::ui::formatNumber(i.unitario, 4, m_formato));
    edtSubTot->setText(vk::ui::formatNumber(i.subtotal, 2, m_formato));
    edtISS_I->setText(vk::ui::formatNumber(i.aliqIss, 2, m_formato));
    QList<QLineEdit*> adc{edtAdc1, edtAdc2, edtAdc3, edtAdc4};
    for (int k = 0; k < adc.size(); ++k) adc[k]->setText(i.adc.value(k));
    btnIncluirItem->setEnabled(false);
}

// Redraws the whole grid from m_itens, so that grid row r is item r. Deleting and reopening items
// depend on this, so call it after each change to the list.
void TfrmVendasDBv40_Dig_Nfse::mostraItens()
{
    grdItens->setRowCount(0);
    for (int r = 0; r < m_itens.size(); ++r) {
        const sv::ItemServico& i = m_itens[r];
        grdItens->insertRow(r);
        grdItens->setItem(r, 0, celula(QString::number(i.produto)));
        grdItens->setItem(r, 1, celula(i.nome));
        grdItens->setItem(r, 2, celula(i.linhaLivre1));
        grdItens->setItem(r, 3, celula(i.unidade));
        grdItens->setItem(r, 4, celula(vk::ui::formatNumber(i.quantidade, 3, m_formato), true));
        grdItens->setItem(r, 5, celula(vk::ui::formatNumber(i.unitario, 4, m_formato), true));
        grdItens->setItem(r, 6, celula(vk::ui::formatNumber(i.subtotal, 2, m_formato), true));
        grdItens->setItem(r, 7, celula(vk::ui::formatNumber(i.aliqIss, 2, m_formato), true));
        QStringList adc;
        // Blank entries are left out of the joined text: "A", "", "B" shows as "A / B".
        for (const QString& a : i.adc.mid(0, 4))
            if (!a.trimmed().isEmpty()) adc << a.trimmed();
        grdItens->setItem(r, 8, celula(adc.join(QStringLiteral(" / "))));
    }
}

// ---- taxes ----

void TfrmVendasDBv40_Dig_Nfse::calculaImpostos()
{
    // Reads the rates and the discount from the boxes, computes m_impostos and writes the figures
    // back. Leaving a rate or the discount, toggling the ISS retention, closing the items, loading
    // orders and saving all come through here, which keeps screen and result together.
    if (!m_emDigitacao) return;
    // A box that is no number counts as 0 and is shown so.
    const auto taxa = [this](QLineEdit* e) {
        const std::optional<Decimal> d = leValor(e);
        // A rate whose magnitude exceeds 100 is treated like unreadable text and becomes 0.
        return d && d->abs() <= Decimal(100) ? *d : Decimal();
    };
    sv::AliquotasServico a;
    a.pis = taxa(edtAliqPis);
    a.cofins = taxa(edtAliqCofins);
    a.inss = taxa(edtAliqInss);
    a.ir = taxa(edtAliqIr);
    a.csll = taxa(edtAliqCsll);
    a.iss = taxa(edtAliqIss);
    std::optional<Decimal> desconto = leValor(edtDesconto);
    // A discount that is unreadable, negative or larger than the services counts as 0: with
    // services of 200.00, a discount of 250.00 is dropped. The box is rewritten at the end with
    // the value really used.
    if (!desconto || *desconto < Decimal() || *desconto > m_vlrPro) desconto = Decimal();
    m_impostos = sv::calculaImpostosServico(m_vlrPro, desconto->round(2), a, chkIssRetido->isChecked());
    mostraImpostos();
    edtDesconto->setText(vk::ui::formatNumber(desconto->round(2), 2, m_formato));
}

// The rates are written back with two decimals, and the next calculation reads those boxes, so
// further decimals typed in a rate do not last beyond the first pass.
void TfrmVendasDBv40_Dig_Nfse::mostraImpostos()
{
    const sv::ImpostosServico& i = m_impostos;
    const auto mostra = [this](QLineEdit* e, const Decimal& v) { e->setText(vk::ui::formatNumber(v, 2, m_formato)); };
    mostra(edtAliqPis, i.aliquotas.pis);
    mostra(edtAliqCofins, i.aliquotas.cofins);
    mostra(edtAliqInss, i.aliquotas.inss);
    mostra(edtAliqIr, i.aliquotas.ir);
    mostra(edtAliqCsll, i.aliquotas.csll);
    mostra(edtAliqIss, i.aliquotas.iss);
    mostra(edtVlrPis, i.vlrPis);
    mostra(edtVlrCofins, i.vlrCofins);
    mostra(edtVlrInss, i.vlrInss);
    mostra(edtVlrIr, i.vlrIr);
    mostra(edtVlrCsll, i.vlrCsll);
    mostra(edtVlrIss, i.vlrIss);
    mostra(edtVlrPro, m_vlrPro);
    mostra(edtVlrTot, i.vlrTot);
}

// ---- observations ----

void TfrmVendasDBv40_Dig_Nfse::btnHistoricoClick()
{
    // The text found is appended, so notes already typed are kept. An empty answer from the search
    // becomes 0 and changes nothing.
    const int codigo = pesquisa({QStringLiteral("Historico")}).toInt();
    if (codigo <= 0 || !m_ctx.aplicativo) return;
    const QVariantMap h = m_ctx.aplicativo->primeiraLinha(QStringLiteral("HISTORICOS"), QStringLiteral("COD_HIS = :c"), {{QStringLiteral("c"), codigo}},
                                                          QStringLiteral("HIS_NOTA"));
    if (!h.isEmpty()) memoobs->appendPlainText(h.value(QStringLiteral("HIS_NOTA")).toString());
}

// ---- payment ----

void TfrmVendasDBv40_Dig_Nfse::escolheForma(FormaPagamento f)
{
    // Checks the button for the form and brings up its panel. The stack is not a member, so it is
    // found by the object name given in montaPagamento. The casts further down give the differing
    // panel classes one common type, which the conditional expression needs.
    auto* paineis = findChild<QStackedWidget*>(QStringLiteral("paineis"));
    QRadioButton* b = f == FormaPagamento::AVista     ? rdAVista
                      : f == FormaPagamento::APrazo   ? rdAPrazo
                      : f == FormaPagamento::Outras   ? rdOutro
                      : f == FormaPagamento::Deposito ? rdDeposito
                      : f == FormaPagamento::Cheque   ? rdCheque
                      : f == FormaPagamento::ChequePre ? rdChequePre
                      : f == FormaPagamento::Credito  ? rdCredito
                                                      : rdDebito;
    b->setChecked(true);
    // "Outras operações" shows no panel; the payment tab never generates instalments by itself.
    paineis->setCurrentWidget(f == FormaPagamento::APrazo      ? static_cast<QWidget*>(pnlParcelas)
                              : f == FormaPagamento::ChequePre ? static_cast<QWidget*>(pnlCheques)
                              : f == FormaPagamento::Deposito  ? static_cast<QWidget*>(pnlDeposito)
                                                               : paineis->widget(3));
}

// Reads the choice back from the buttons, with the cash sale as the answer when no other button is
// checked.
FormaPagamento TfrmVendasDBv40_Dig_Nfse::formaEscolhida() const
{
    if (rdAPrazo->isChecked()) return FormaPagamento::APrazo;
    if (rdOutro->isChecked()) return FormaPagamento::Outras;
    if (rdDeposito->isChecked()) return FormaPagamento::Deposito;
    if (rdCheque->isChecked()) return FormaPagamento::Cheque;
    if (rdChequePre->isChecked()) return FormaPagamento::ChequePre;
    if (rdCredito->isChecked()) return FormaPagamento::Credito;
    if (rdDebito->isChecked()) return FormaPagamento::Debito;
    return FormaPagamento::AVista;
}

// Checks the number of instalments, the period and the down payment, in that order, stopping with
// a message and the focus on the first one that fails. The terms then go to geraParcelasNota, and
// its result replaces any instalments already there.
void TfrmVendasDBv40_Dig_Nfse::btnGerarParcelasClick()
{
    bool ok = false;
    const int vezes = edtParcelas->text().trimmed().toInt(&ok);
    if (!ok || vezes <= 0 || vezes > 360) {
        aviso(QString::fromUtf8("Número de parcelas não informado."));
        edtParcelas->setFocus();
        return;
    }
    const int periodo = edtPeriodicidade->text().trimmed().toInt(&ok);
    if (!ok || periodo <= 0 || periodo > 3650) {
        aviso(QString::fromUtf8("Período de dias não informado."));
        edtPeriodicidade->setFocus();
        return;
    }
    const std::optional<Decimal> entrada = leValor(edtEntrada);
    // The down payment must stay below the invoice total, so something is left to divide. It
    // follows that a total of zero is refused here whatever is typed.
    if (!entrada || *entrada < Decimal() || *entrada >= m_impostos.vlrTot) {
        aviso(QStringLiteral("Valor de entrada inválido."));
        edtEntrada->setFocus();
        return;
    }
    vk::notas::TermosNota t;
    t.total = m_impostos.vlrTot;
    t.entrada = entrada->round(2);
    t.vezes = vezes;
    t.periodo = periodo;
    t.emissao = edtDataEmi->date();
    if (liga("chkCalcularjuros"))
        if (ConfigGeralStore* c = m_ctx.atual(&Contexto::config)) {
            // Called before the loop so that tblJuros is ready to be walked. The rows become pairs
            // of instalment count and value, from which jurosDaTabela picks for this number of
            // instalments.
            c->CriarJurosParcela();
            QList<QPair<int, Decimal>> tabela;
            for (c->tblJuros.First(); !c->tblJuros.Eof(); c->tblJuros.Next())
                tabela.append({c->tblJuros.FieldByName(QStringLiteral("parcela")).AsInteger(), c->tblJuros.FieldByName(QStringLiteral("valor")).AsDecimal()});
            t.juros = vk::frente::jurosDaTabela(tabela, vezes);
        }
    // The leading "0" gives toInt a digit even when the customer has no day registered. Digits
    // "15" become "015" and give 15, no digits give 0, and left(3) limits the result to two digits
    // of the register.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        t.diaVencimento = (QStringLiteral("0") + SoNumeros(r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"),
                                                                             {{QStringLiteral("c"), edtCliente->currentData().toInt()}},
                                                                             QStringLiteral("DIA_VENCIMENTO"))
                                                               .value(QStringLiteral("DIA_VENCIMENTO"))
                                                               .toString()))
                              .left(3)
                              .toInt();
    // The list and its total are stored together, as the credit test uses the total. They reflect
    // the invoice total at this click and are not generated again when the taxes change.
    // btnSalvarClick deals with the difference.
    const vk::frente::ParcelasGeradas g = vk::notas::geraParcelasNota(t);
    m_parcelas = g.parcelas;
    m_totalParcelado = g.valorTitulo;
    mostraParcelas();
}

void TfrmVendasDBv40_Dig_Nfse::btnCancelaParClick()
{
    m_parcelas.clear();
    m_totalParcelado = Decimal();
    mostraParcelas();
}

void TfrmVendasDBv40_Dig_Nfse::btnRecalcularClick()
{
    bool ok = false;
    const int dias = edtDiasVencimento->text().trimmed().toInt(&ok);
    if (!ok || dias < -3650 || dias > 3650) {
        edtDiasVencimento->selectAll();
        return;
    }
    // Moves the dates already in the list, so repeated clicks add up: 10 days twice shifts them by
    // 20. The amounts stay the same.
    for (vk::frente::Parcela& p : m_parcelas) p.vencimento = p.vencimento.addDays(dias);
    mostraParcelas();
}

// Redrawn in full from m_parcelas, the list that nota() saves. The cells are read-only, so the
// grid itself holds nothing to read back.
void TfrmVendasDBv40_Dig_Nfse::mostraParcelas()
{
    grdParcelas->setRowCount(0);
    for (int r = 0; r < m_parcelas.size(); ++r) {
        grdParcelas->insertRow(r);
        grdParcelas->setItem(r, 0, celula(QString::number(m_parcelas[r].numero)));
        grdParcelas->setItem(r, 1, celula(m_parcelas[r].vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        grdParcelas->setItem(r, 2, celula(vk::ui::formatNumber(m_parcelas[r].valor, 2, m_formato), true));
    }
}

void TfrmVendasDBv40_Dig_Nfse::btnMaisChequeClick()
{
    const int r = grdCheques->rowCount();
    grdCheques->insertRow(r);
    // A new row proposes the bank, agency and account of the one above.
    for (int c = 0; c < 7; ++c)
        grdCheques->setItem(r, c, celula(r > 0 && c < 3 && grdCheques->item(r - 1, c) ? grdCheques->item(r - 1, c)->text() : QString(), c == 5, true));
    // The loop above created a cell in each column, so item() is not null here. The date has to be
    // written as dd/MM/yyyy because cheques() parses it with that format.
    grdCheques->item(r, 4)->setText(edtDataEmi->date().toString(QStringLiteral("dd/MM/yyyy")));
    // Cut to 40 characters, the same limit cheques() applies when reading.
    grdCheques->item(r, 6)->setText(edtCliente->currentText().left(40));
    grdCheques->setCurrentCell(r, 0);
}

void TfrmVendasDBv40_Dig_Nfse::btnMenosChequeClick()
{
    const int r = grdCheques->currentRow();
    if (r < 0) return;
    if (!vk::ui::AskYesNo(QStringLiteral("Eliminar cheque ?"), QStringLiteral("Pergunta"))) return;
    grdCheques->removeRow(r);
}

// Turns the grid text into typed cheques. Text that is no number becomes 0, a date in another
// format becomes an invalid QDate, and an amount that is unreadable or above 999999999 becomes 0.
// No row is skipped, so the check before the save sees incomplete ones as well.
QList<vk::frente::ChequeDigitado> TfrmVendasDBv40_Dig_Nfse::cheques() const
{
    QList<vk::frente::ChequeDigitado> l;
    const auto texto = [this](int r, int c) { return grdCheques->item(r, c) ? grdCheques->item(r, c)->text().trimmed() : QString(); };
    for (int r = 0; r < grdCheques->rowCount(); ++r) {
        vk::frente::ChequeDigitado c;
        c.banco = texto(r, 0).toInt();
        c.agencia = texto(r, 1).toInt();
        c.conta = texto(r, 2).left(15);
        c.cheque = texto(r, 3).toInt();
        c.vencimento = QDate::fromString(texto(r, 4), QStringLiteral("dd/MM/yyyy"));
        const std::optional<Decimal> v = vk::ui::parseDecimal(texto(r, 5), m_formato);
        c.valor = v && *v <= Decimal(999999999) ? v->round(2) : Decimal();
        c.emitente = texto(r, 6).left(40);
        l << c;
    }
    return l;
}

void TfrmVendasDBv40_Dig_Nfse::btnPlanoContasClick()
{
    // Closing the search without a choice gives an empty text, and the account already typed is
    // kept.
    const QString codigo = pesquisa({QStringLiteral("ContasCaixaGeral"), QStringLiteral("C"), QStringLiteral("MultiSelect=Nao")});
    if (codigo.trimmed().isEmpty()) return;
    edtPlanoContas->setText(codigo.trimmed());
    QString nome;
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) f->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome);
    lblPlanoContas->setText(nome);
}

// ---- the save ----

sv::NotaServico TfrmVendasDBv40_Dig_Nfse::nota() const
{
    // Takes a snapshot of the form for the check and the save. It changes nothing in the dialog
    // and shows no message: values that cannot be read become 0 here, and verificaNotaServico
    // judges the result. calculaImpostos must have run before, since the totals come from
    // m_impostos and not from the boxes.
    sv::NotaServico n;
    n.cliente = edtCliente->currentData().toInt();
    n.vendedor = edtVendedor->currentData().toInt();
    n.natureza = edtNat->currentData().toInt();
    n.cfopNat = EDTCFOP->text().trimmed();
    n.emissao = edtDataEmi->date();
    // Stays 0 when companies are not in use.
    n.empresa = edtEmpresa->isVisible() || liga("chkCtrl_x_Estoque") ? edtEmpresa->currentData().toInt() : 0;
    n.nomeCliente = edtCliente->currentText();
    n.ordens = m_ordens;
    n.vlrPro = m_vlrPro;
    // The discount is derived from the totals rather than read from its box. With services of
    // 1000.00, a total of 902.50 and a retained ISS of 47.50 it gives 1000.00 - 902.50 - 47.50 =
    // 50.00. The retained ISS is taken off as well so that it does not pass for a discount.
    n.vlrDes = m_impostos.vlrTot.isZero() && m_vlrPro.isZero() ? Decimal() : m_vlrPro - m_impostos.vlrTot - (chkIssRetido->isChecked() ? m_impostos.vlrIss : Decimal());
    n.aliquotas = m_impostos.aliquotas;
    n.issRetido = chkIssRetido->isChecked();
    // The index is the position among the natures offered, and the text is the caption of that
    // button. With none checked, both fields keep the defaults of NotaServico.
    for (int i = 0; i < naturezasTrib.size(); ++i)
        if (naturezasTrib[i]->isChecked()) {
            n.indiceNatTrib = i;
            n.natTrib = naturezasTrib[i]->text();
        }
    n.cidadePrestacao = rdCidadeCliente->isChecked() ? 1 : 0;
    n.observacao = memoobs->toPlainText();
    n.itens = m_itens;
    n.forma = formaEscolhida();
    n.parcelas = m_parcelas;
    n.parcelasDigitadas = edtParcelas->text().trimmed().toInt();
    n.periodo = edtPeriodicidade->text().trimmed().toInt();
    n.entrada = leValor(edtEntrada).value_or(Decimal()).round(2);
    if (n.entrada < Decimal()) n.entrada = Decimal();
    const std::optional<Decimal> juro = leValor(edtTaxaJuro);
    // A daily interest rate outside 0 to 100 is stored as 0 rather than cut to the limit.
    n.taxaJuroDia = juro && *juro >= Decimal() && *juro <= Decimal(100) ? *juro : Decimal();
    n.totalParcelado = m_totalParcelado;
    n.cheques = cheques();
    n.depositoNoCaixa = rbLancarCaixa->isChecked();
    n.depositoVencimento = edtDataDeposito->date();
    n.planoContas = edtPlanoContas->text().trimmed();
    n.contaBancaria = edtContaBancaria->text().trimmed().toInt();
    return n;
}

// Recalculates, takes the snapshot, checks it, asks what needs asking and writes the invoice. It
// returns true only after the invoice is stored. Each return before that leaves the form open with
// its data, so the user can correct it and save again.
bool TfrmVendasDBv40_Dig_Nfse::btnSalvarClick()
{
    if (!m_emDigitacao || m_gravadaOuCancelada || !PageFechamento->isVisible()) return false;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f) return false;
    // Brings m_impostos in line with the boxes before nota() reads it, including a change made
    // after the last calculation.
    calculaImpostos();
    sv::NotaServico n = nota();
    // The credit limit matters for a sale on instalments only, so other forms pass. The amount
    // tested is the total of the generated instalments when there is one, otherwise the invoice
    // total.
    bool credito = true;
    if (Tger_uteis* d = m_ctx.dialogosEmUso(); d && n.forma == FormaPagamento::APrazo)
        credito = f->TestaLimCredito(n.cliente, n.totalParcelado > Decimal() ? n.totalParcelado : m_impostos.vlrTot, *d);
    const sv::ChecagemServico c = sv::verificaNotaServico(n, credito);
    // verificaNotaServico may have altered the instalments in n, so they are compared with those
    // on screen. A different size ends the loop before it starts, which keeps the index within
    // m_parcelas.
    bool mudou = n.parcelas.size() != m_parcelas.size();
    for (int i = 0; !mudou && i < n.parcelas.size(); ++i) mudou = n.parcelas[i].valor != m_parcelas[i].valor;
    if (n.forma == FormaPagamento::APrazo && mudou) {
        // The last instalment took the difference: shown, and a second save passes.
        m_parcelas = n.parcelas;
        mostraParcelas();
        grdParcelas->setFocus();
    }
    // Notices are shown even when the check passes. Whether the save goes on is decided by c.ok()
    // alone.
    for (const QString& a : c.avisos)
        if (!a.isEmpty()) aviso(a);
    if (!c.rejeitados.isEmpty()) vk::ui::ShowMessage(QStringLiteral("Campos rejeitados:\r\n") + c.rejeitados.join(QStringLiteral("\r\n")), QStringLiteral("Aviso"));
    if (!c.ok()) return false;
    if (c.perguntaCheques && !vk::ui::AskYesNo(sv::kPerguntaChequesServico, QStringLiteral("Pergunta"))) return false;
    // A register name longer than the invoice's column is told, with what will be stored.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        const QString nome = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), n.cliente}},
                                              QStringLiteral("NOME"))
                                 .value(QStringLiteral("NOME"))
                                 .toString();
        // No question is asked when the warning text is empty. Without the dialogs object the
        // plain yes or no box asks instead, so the user can still stop the save.
        if (const QString a = vk::notas::avisoNomeClienteEncurtado(nome); !a.isEmpty()) {
            Tger_uteis* u = m_ctx.dialogosEmUso();
            if (!(u ? u->Confirma(a, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(a, QStringLiteral("Pergunta")))) return false;
        }
    }
    const vk::notas::NotaGravada g = sv::gravaNotaServico(m_ctx, *f, n);
    if (!g) {
        // Nothing was kept: the invoice stays in the form.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    // Kept for abreNotaServico, which reads the number after the dialog has closed to locate the
    // invoice in the list.
    NroVenGravado = g.nroVen;
    m_gravadaOuCancelada = true;
    m_emDigitacao = false;
    mostraPagina(false);
    pnlEntrada->setEnabled(false);
    botoes(false);
    fecha(QDialog::Accepted);
    return true;
}

// Fills the invoice from service orders. The refusals are tested before any field changes, so an
// order that cannot be billed leaves the form as it was. The result is one open row, which still
// has to be completed through edtISS_I to reach m_itens.
void TfrmVendasDBv40_Dig_Nfse::btnLoadOsClick()
{
    if (!m_emDigitacao || m_gravadaOuCancelada || !m_ctx.aplicativo) return;
    const QList<int> ordens = sv::ordensDaResposta(pesquisa({QStringLiteral("Ordem_servico_multi")}));
    if (ordens.isEmpty()) return;
    const sv::OrdensParaNota r = sv::ordensParaNota(*m_ctx.aplicativo, ordens);
    if (!r.recusa.isEmpty()) {
        aviso(r.recusa);
        return;
    }
    // An order's services are billed once, on one service invoice.
    if (const QString recusa = vk::notas::recusaOrdensNaNota(*m_ctx.aplicativo, ordens, vk::notas::FaturaDaOrdem::Servicos); !recusa.isEmpty()) {
        aviso(recusa);
        return;
    }
    ADDItem();
    if (r.produto > 0) escolheProduto(r.produto);
    if (!itemEmEdicao()) return; // the product was refused
    if (const int i = edtCliente->findData(r.cliente); i >= 0) {
        edtCliente->setCurrentIndex(i);
        edtClienteExit();
    }
    // Replaces the notes instead of appending, so text typed before loading the orders is lost.
    memoobs->setPlainText(sv::observacaoOrdens(ordens));
    // Passed on by nota() so that the save knows which orders this invoice bills.
    m_ordens = ordens;
    // One item of the orders' whole value; the store links the orders and marks them billed.
    m_linha->quantidade = Decimal(1);
    // With a quantity of 1, price and subtotal are both the orders' total: 350.00 gives 1 x
    // 350.00. This also overrides the product's own price, which edtQtdEnter may have filled in a
    // moment earlier.
    m_linha->unitario = r.total;
    m_linha->subtotal = r.total;
    m_vlrPro = r.total;
    mostraLinha();
    calculaImpostos();
    edtQtd->setFocus();
}

// ---- keyboard ----

bool TfrmVendasDBv40_Dig_Nfse::saiDoCampo(QWidget* w)
{
    // Maps each field to its leaving step. Only the quantity, price, subtotal and item ISS can
    // answer false, which keeps the focus where it is. A field that is not listed has no step and
    // may be left freely.
    if (w == edtNat) edtNatExit();
    else if (w == edtCliente) edtClienteExit();
    else if (w == edtEmpresa) edtNatExit();
    else if (w == edtCodBarras) edtCodBarrasExit();
    else if (w == edtReferencia) edtReferenciaExit();
    else if (w == edtCodReduzido) edtCodReduzidoExit();
    else if (w == edtQtd) return edtQtdExit();
    else if (w == edtVlrUni) return edtVlrUniExit();
    else if (w == edtSubTot) return edtSubTotExit();
    else if (w == edtISS_I) return edtISS_IExit();
    else if (w == edtAliqPis || w == edtAliqCofins || w == edtAliqInss || w == edtAliqIr || w == edtAliqCsll || w == edtAliqIss || w == edtDesconto)
        calculaImpostos();
    return true;
}

void TfrmVendasDBv40_Dig_Nfse::proximoCampo(QWidget* w)
{
    // Finds the next field that can take the focus. With edtEmpresa hidden, for example, Enter on
    // the date goes to the bar code. When nothing usable follows, the focus stays. Fields of the
    // closing pages are not in m_ordem and use Qt's tab order at the end.
    const int i = int(m_ordem.indexOf(w));
    if (i >= 0) {
        for (int k = i + 1; k < m_ordem.size(); ++k)
            if (m_ordem[k]->isVisible() && m_ordem[k]->isEnabled()) {
                m_ordem[k]->setFocus(Qt::TabFocusReason);
                return;
            }
        return;
    }
    focusNextChild();
}

// Runs the entering and leaving steps of the fields. Enter runs the leaving step and moves on, Tab
// and the mouse run it through the FocusOut event, and FocusIn prepares the field entered.
// m_movendo keeps a step from being run a second time by the focus changes it causes itself.
bool TfrmVendasDBv40_Dig_Nfse::eventFilter(QObject* obj, QEvent* ev)
{
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || m_fechando) return QDialog::eventFilter(obj, ev);
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            m_ultimaTecla = Tecla::Enter;
            auto* combo = qobject_cast<QComboBox*>(w);
            // With the list of a combo open, Enter belongs to the list, where it picks the entry,
            // so the key is let through.
            if (combo && combo->view() && combo->view()->isVisible()) return false;
            // Enter runs the field's leaving step and moves on; a field that refuses keeps the focus.
            m_movendo = true;
            // Some steps move the focus themselves, such as edtISS_IExit to the bar code or
            // escolheProduto to the quantity. Comparing the focus before and after keeps
            // proximoCampo from moving it on from there.
            const QWidget* antes = focusWidget();
            const bool segue = saiDoCampo(w);
            if (segue && focusWidget() == antes) proximoCampo(w);
            m_movendo = false;
            // The key is consumed here, so neither the field nor the dialog handles Enter again.
            return true;
        }
        m_ultimaTecla = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) ? Tecla::Tab : Tecla::Outra;
    } else if (ev->type() == QEvent::FocusOut && !m_movendo) {
        const auto motivo = static_cast<QFocusEvent*>(ev)->reason();
        // Opening a popup, switching windows or a setFocus call in code carries other reasons and
        // does not count as leaving the field.
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason) {
            // A click follows no key press, so an earlier Enter would still be remembered and
            // would set off a product lookup.
            if (motivo == Qt::MouseFocusReason) m_ultimaTecla = Tecla::Outra;
            m_movendo = true;
            const bool segue = saiDoCampo(w);
            m_movendo = false;
            // The focus change is still under way inside this event, so the refused field is
            // focused again once control returns to the event loop. Giving w as context cancels
            // the call if the widget is gone by then.
            if (!segue) QTimer::singleShot(0, w, [w] { w->setFocus(); });
        }
    } else if (ev->type() == QEvent::FocusIn) {
        if (w == edtCodBarras || w == edtReferencia || w == edtCodReduzido) {
            // Entering a product field begins an item row and empties the field.
            if (!itemEmEdicao() && m_emDigitacao) {
                ADDItem();
                qobject_cast<QLineEdit*>(w)->clear();
            }
        } else if (w == edtQtd) edtQtdEnter();
        else if (w == edtSubTot) edtSubTotEnter();
        else if (w == edtVlrTot) calculaImpostos();
    }
    // Focus events go on to the normal handling after the steps, so the widgets still draw their
    // cursor and selection as usual.
    return QDialog::eventFilter(obj, ev);
}

// Opens the dialog over the list and returns once it closes. The form lives on the stack, so its
// saved number has to be read before this function ends.
void abreNotaServico(const Contexto& ctx, TfrmVendasBDv40_v2& lista)
{
    TfrmVendasDBv40_Dig_Nfse form(ctx, &lista);
    // mapToGlobal is needed because a dialog is placed in screen coordinates while the list may be
    // embedded in another window. The dialog then covers the list exactly.
    if (lista.isVisible()) form.setGeometry(QRect(lista.mapToGlobal(QPoint(0, 0)), lista.size()));
    vk::ui::execModal(form);
    // Runs after a cancel too, then with an empty text because there is no saved number to locate.
    lista.ReopenGrid_LocateNota(form.NroVenGravado > 0 ? QString::number(form.NroVenGravado) : QString());
}
