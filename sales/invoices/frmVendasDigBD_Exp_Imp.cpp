/*
 * Takes an import or export invoice item by item, or from a sales package, and stores it through
 * the vk::importacao rules. One item at a time lives in the entry fields and in m_linha, then
 * joins m_itens, which the grid mirrors; the closing step computes m_totais from that list and the
 * instalments are cut from those totals. The order is therefore fixed: open an invoice, load and
 * confirm items, close it, then confirm the whole. m_emNota tells whether an invoice is open, and
 * the visibility of `paginas` tells the item step from the closing step.
 */
#include "frmVendasDigBD_Exp_Imp.h"

#include <sales/invoices/rules/AliquotasItem.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

using vk::Decimal;
namespace imp = vk::importacao;

namespace {

// Writes with the same regional format that valor() parses with. Several of these texts go into
// fields and are read back as numbers, so the writer and the reader have to change together.
QString dinheiro(const Decimal& v)
{
    return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat());
}
// Same pairing with valor() as dinheiro(), for values that need another number of decimals:
// quantities and unit prices are shown with three.
QString numero(const Decimal& v, int casas)
{
    return vk::ui::formatNumber(v, casas, vk::ui::regionalFormat());
}
// Leaves out the editable flag, so a cell can be selected but not typed into. The grids are views
// of m_itens and m_parcelas, and nothing reads a cell back.
QTableWidgetItem* celula(const QString& t, bool direita = false)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

} // namespace

// Builds the widgets, fills the look-up lists, connects the signals and ends with no invoice open.
// The connections come after the tabs are added, because adding the first tab already emits
// currentChanged and would run the instalment handler on a half-built form.
TfrmVendasDigBD_Exp_Imp::TfrmVendasDigBD_Exp_Imp(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmVendasDigBD_Exp_Imp"));
    setWindowTitle(QStringLiteral("Notas de venda"));
    // Has to come before the labels, since the caption of edtPBase depends on it. A regime of 3
    // clears `simples` and another answer sets it; without the nfe module the member keeps its
    // initial value. The flag later goes to the tax rule, the rate check and estado().
    if (TdtmNFE* nfe = m_ctx.atual(&Contexto::nfe)) simples = nfe->RegimeTributacao(QString()) != 3;
    auto* v = new QVBoxLayout(this);
    const auto botao = [](const QString& t, const char* nome, QWidget* pai, QHBoxLayout* l) {
        auto* b = new QPushButton(t, pai);
        b->setObjectName(QLatin1String(nome));
        // In a dialog, an auto-default button reacts to Enter when it has the focus. Here Enter
        // means "next field", so the buttons give that up.
        b->setAutoDefault(false);
        l->addWidget(b);
        return b;
    };
    const auto edit = [](const char* nome, int tamanho, QWidget* pai) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        // A size of 0 or less leaves the field at Qt's own default length.
        if (tamanho > 0) e->setMaxLength(tamanho);
        return e;
    };
    auto* barra = new QHBoxLayout;
    btnFechar = botao(QStringLiteral("Fechar a Janela"), "btnFechar", this, barra);
    btnIncluir = botao(QStringLiteral("Incluir nova nota fiscal"), "btnIncluir", this, barra);
    btnPacote = botao(QStringLiteral("Incluir nota de um pacote de venda"), "btnPacote", this, barra);
    barra->addSpacing(30);
    btnTotais = botao(QStringLiteral("Totais da Nota >>"), "btnTotais", this, barra);
    btnCancelarNota = botao(QStringLiteral("Cancelar Nota"), "btnCancelarNota", this, barra);
    barra->addStretch();
    v->addLayout(barra);

    // Header.
    pnlEntrada = new QWidget(this);
    pnlEntrada->setObjectName(QStringLiteral("pnlEntrada"));
    auto* pe = new QVBoxLayout(pnlEntrada);
    pe->setContentsMargins(0, 0, 0, 0);
    auto* gc = new QGridLayout;
    cmbNatureza = new QComboBox(pnlEntrada);
    cmbNatureza->setObjectName(QStringLiteral("cmbNatureza"));
    lblCfop = new QLabel(pnlEntrada);
    lblCfop->setObjectName(QStringLiteral("lblCfop"));
    cmbCliente = new QComboBox(pnlEntrada);
    cmbCliente->setObjectName(QStringLiteral("cmbCliente"));
    cmbVendedor = new QComboBox(pnlEntrada);
    cmbVendedor->setObjectName(QStringLiteral("cmbVendedor"));
    edtEmissao = new QDateEdit(pnlEntrada);
    edtEmissao->setObjectName(QStringLiteral("edtEmissao"));
    edtSaida = new QDateEdit(pnlEntrada);
    edtSaida->setObjectName(QStringLiteral("edtSaida"));
    for (QDateEdit* d : {edtEmissao, edtSaida}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    edtHora = edit("edtHora", 5, pnlEntrada);
    // The mask accepts digits only and supplies the colon itself; it fills exactly the five
    // characters allowed above, the same shape as the "HH:mm" text that btnIncluirClick writes.
    edtHora->setInputMask(QStringLiteral("99:99;_"));
    chkDiferimento = new QCheckBox(QStringLiteral("Calcular diferimento de ICMS"), pnlEntrada);
    chkDiferimento->setObjectName(QStringLiteral("chkDiferimento"));
    edtPDiferimento = edit("edtPDiferimento", 6, pnlEntrada);
    edtAfrmm = edit("edtAfrmm", 15, pnlEntrada);
    chkEstoque = new QCheckBox(QStringLiteral("Alterar estoque das mercadorias"), pnlEntrada);
    chkEstoque->setObjectName(QStringLiteral("chkEstoque"));
    int col = 0;
    // Places a caption and its field at `col` and moves `col` past both. With a width of 2 the
    // step is 3: the nature takes column 0 for the caption and 1 to 2 for the box, lblCfop then
    // lands in column 3 and the customer's caption in 4. `col` must be set back to 0 before each
    // new row.
    const auto campo = [&](const QString& rotulo, QWidget* w, int linha, int largura = 1) {
        auto* l = new QLabel(rotulo, pnlEntrada);
        l->setBuddy(w);
        gc->addWidget(l, linha, col);
        gc->addWidget(w, linha, col + 1, 1, largura);
        col += 1 + largura;
    };
    campo(QStringLiteral("Natureza da operação"), cmbNatureza, 0, 2);
    gc->addWidget(lblCfop, 0, col++);
    campo(QStringLiteral("Cliente"), cmbCliente, 0, 2);
    col = 0;
    campo(QStringLiteral("Data de emissão"), edtEmissao, 1);
    campo(QStringLiteral("Data da saída"), edtSaida, 1);
    campo(QStringLiteral("Hora da saída"), edtHora, 1);
    gc->addWidget(chkDiferimento, 1, col++);
    gc->addWidget(edtPDiferimento, 1, col++);
    col = 0;
    campo(QStringLiteral("Vendedor"), cmbVendedor, 2);
    campo(QStringLiteral("Valor da AFRMM ( para fins de rateio dos itens )"), edtAfrmm, 2, 2);
    gc->addWidget(chkEstoque, 2, col, 1, 3);
    pe->addLayout(gc);

    // Item line: two rows of captioned boxes.
    auto* gi = new QGridLayout;
    edtCodigo = edit("edtCodigo", 9, pnlEntrada);
    edtQuantidade = edit("edtQuantidade", 15, pnlEntrada);
    edtUnitario = edit("edtUnitario", 15, pnlEntrada);
    edtDesconto = edit("edtDesconto", 15, pnlEntrada);
    edtSubtotal = edit("edtSubtotal", 15, pnlEntrada);
    // calculaSubtotal owns this text and confirmaItem reads it back as the item's subtotal, so it
    // is not open to typing.
    edtSubtotal->setReadOnly(true);
    edtComplemento = edit("edtComplemento", 50, pnlEntrada);
    edtCst = edit("edtCst", 4, pnlEntrada);
    edtAdicao = edit("edtAdicao", 9, pnlEntrada);
    edtSequencia = edit("edtSequencia", 9, pnlEntrada);
    edtMva = edit("edtMva", 10, pnlEntrada);
    edtPIcmsSt = edit("edtPIcmsSt", 10, pnlEntrada);
    edtPBase = edit("edtPBase", 10, pnlEntrada);
    edtPIcms = edit("edtPIcms", 10, pnlEntrada);
    edtFrete = edit("edtFrete", 15, pnlEntrada);
    edtSeguro = edit("edtSeguro", 15, pnlEntrada);
    edtDespAdu = edit("edtDespAdu", 15, pnlEntrada);
    edtPII = edit("edtPII", 10, pnlEntrada);
    edtPPis = edit("edtPPis", 10, pnlEntrada);
    edtPCofins = edit("edtPCofins", 10, pnlEntrada);
    edtPIpi = edit("edtPIpi", 10, pnlEntrada);
    const bool descontoValor = liga("chkDescItemValor");
    // The caption has to agree with calculaSubtotal, which tests the same setting to decide
    // whether the typed figure is an amount or a percentage.
    lblDesconto = new QLabel(descontoValor ? QStringLiteral("Desconto R$") : QStringLiteral("Desconto %"), pnlEntrada);
    lblBase = new QLabel(simples ? QStringLiteral("% Cred.de ICMS") : QStringLiteral("% Base de ICMS"), pnlEntrada);
    const QList<QPair<QWidget*, QWidget*>> linha1{
        {new QLabel(QStringLiteral("Cód.Reduzido"), pnlEntrada), edtCodigo}, {new QLabel(QStringLiteral("Quantidade"), pnlEntrada), edtQuantidade},
        {new QLabel(QStringLiteral("Complemento"), pnlEntrada), edtComplemento}, {new QLabel(QStringLiteral("Valor unitário"), pnlEntrada), edtUnitario},
        {lblDesconto, edtDesconto}, {new QLabel(QStringLiteral("Subtotal"), pnlEntrada), edtSubtotal},
        {new QLabel(QStringLiteral("CST"), pnlEntrada), edtCst}, {new QLabel(QStringLiteral("Nº da acição"), pnlEntrada), edtAdicao},
        {new QLabel(QStringLiteral("Nº da sequência"), pnlEntrada), edtSequencia}, {new QLabel(QStringLiteral("% Base de MVA"), pnlEntrada), edtMva}};
    const QList<QPair<QWidget*, QWidget*>> linha2{
        {new QLabel(QStringLiteral("% ICMS - ST"), pnlEntrada), edtPIcmsSt}, {lblBase, edtPBase},
        {new QLabel(QStringLiteral("% ICMS"), pnlEntrada), edtPIcms}, {new QLabel(QStringLiteral("Frete"), pnlEntrada), edtFrete},
        {new QLabel(QStringLiteral("Seguro"), pnlEntrada), edtSeguro}, {new QLabel(QStringLiteral("Despesa aduaneira"), pnlEntrada), edtDespAdu},
        {new QLabel(QStringLiteral("% II"), pnlEntrada), edtPII}, {new QLabel(QStringLiteral("% PIS"), pnlEntrada), edtPPis},
        {new QLabel(QStringLiteral("% COFINS"), pnlEntrada), edtPCofins}, {new QLabel(QStringLiteral("% IPI"), pnlEntrada), edtPIpi}};
    // The two lists are walked with one index, so they must keep the same length, ten pairs each.
    // Pair i goes to column i: the first list in grid rows 0 and 1, the second in rows 2 and 3.
    for (int i = 0; i < linha1.size(); ++i) {
        gi->addWidget(linha1[i].first, 0, i);
        gi->addWidget(linha1[i].second, 1, i);
        gi->addWidget(linha2[i].first, 2, i);
        gi->addWidget(linha2[i].second, 3, i);
        if (auto* l = qobject_cast<QLabel*>(linha1[i].first)) l->setBuddy(linha1[i].second);
        if (auto* l = qobject_cast<QLabel*>(linha2[i].first)) l->setBuddy(linha2[i].second);
    }
    gi->setColumnStretch(2, 3);
    pe->addLayout(gi);
    auto* bi = new QHBoxLayout;
    lblProduto = new QLabel(pnlEntrada);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    bi->addWidget(lblProduto, 1);
    btnIncluirItem = botao(QStringLiteral("+  Incluir item"), "btnIncluirItem", pnlEntrada, bi);
    btnCancelarItem = botao(QStringLiteral("Cancelar item"), "btnCancelarItem", pnlEntrada, bi);
    btnEliminarItem = botao(QStringLiteral("Eliminar item"), "btnEliminarItem", pnlEntrada, bi);
    pe->addLayout(bi);
    v->addWidget(pnlEntrada);

    // The column order is repeated by number in mostraItens, so a column added or moved here has
    // to be changed there too.
    gridItens = new QTableWidget(0, 11, this);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    gridItens->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Produto"), QStringLiteral("Complemento"), QStringLiteral("CFOP"),
                                          QStringLiteral("Quantidade"), QStringLiteral("Valor Unitário"), QStringLiteral("Desconto"),
                                          QStringLiteral("Sub Total"), QStringLiteral("CST"), QStringLiteral("% Icms"), QStringLiteral("MVA")});
    gridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridItens->verticalHeader()->hide();
    gridItens->setColumnWidth(1, 260);
    gridItens->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(gridItens, 1);

    // Closing pages.
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    tabCalculo = new QWidget;
    auto* tc = new QVBoxLayout(tabCalculo);
    lblTotais = new QLabel(tabCalculo);
    lblTotais->setObjectName(QStringLiteral("lblTotais"));
    lblTotais->setWordWrap(true);
    lblTotal = new QLabel(tabCalculo);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    tc->addWidget(lblTotais);
    tc->addWidget(lblTotal);
    tc->addStretch();
    paginas->addTab(tabCalculo, QStringLiteral("Cálculo do imposto"));

    tabTransporte = new QWidget;
    auto* tt = new QGridLayout(tabTransporte);
    cmbTransportador = new QComboBox(tabTransporte);
    cmbTransportador->setObjectName(QStringLiteral("cmbTransportador"));
    edtQuantidadeVol = edit("edtQuantidadeVol", 9, tabTransporte);
    edtEspecie = edit("edtEspecie", 20, tabTransporte);
    edtMarca = edit("edtMarca", 20, tabTransporte);
    edtNumeroVol = edit("edtNumeroVol", 9, tabTransporte);
    edtPesoBruto = edit("edtPesoBruto", 15, tabTransporte);
    edtPesoLiquido = edit("edtPesoLiquido", 15, tabTransporte);
    edtPlaca = edit("edtPlaca", 10, tabTransporte);
    edtUfVeiculo = edit("edtUfVeiculo", 2, tabTransporte);
    cmbFrete = new QComboBox(tabTransporte);
    cmbFrete->setObjectName(QStringLiteral("cmbFrete"));
    // nota() stores just the first character of the chosen text, so each entry must begin with its
    // one-digit code.
    cmbFrete->addItems({QStringLiteral("1 - Emitente"), QStringLiteral("2 - Destinatário"), QStringLiteral("3 - Terceiro"), QStringLiteral("9 - Sem frete")});
    const QList<QPair<QString, QWidget*>> transp{{QStringLiteral("Transportador"), cmbTransportador}, {QStringLiteral("Frete por conta"), cmbFrete},
                                                 {QStringLiteral("Quantidade"), edtQuantidadeVol},     {QStringLiteral("Espécie"), edtEspecie},
                                                 {QStringLiteral("Marca"), edtMarca},                  {QStringLiteral("Número"), edtNumeroVol},
                                                 {QStringLiteral("Peso bruto"), edtPesoBruto},         {QStringLiteral("Peso líquido"), edtPesoLiquido},
                                                 {QStringLiteral("Placa do veículo"), edtPlaca},       {QStringLiteral("UF veículo"), edtUfVeiculo}};
    // Two caption and field pairs per row: i = 3 gives row 1, with the caption in column 2 and the
    // field in column 3.
    for (int i = 0; i < transp.size(); ++i) {
        auto* l = new QLabel(transp[i].first, tabTransporte);
        l->setBuddy(transp[i].second);
        tt->addWidget(l, i / 2, (i % 2) * 2);
        tt->addWidget(transp[i].second, i / 2, (i % 2) * 2 + 1);
    }
    tt->setColumnStretch(1, 1);
    tt->setColumnStretch(3, 1);
    paginas->addTab(tabTransporte, QStringLiteral("Transportador - Volumes transportados"));

    tabObs = new QWidget;
    auto* to = new QVBoxLayout(tabObs);
    memoObs = new QPlainTextEdit(tabObs);
    memoObs->setObjectName(QStringLiteral("memoObs"));
    to->addWidget(memoObs);
    paginas->addTab(tabObs, QStringLiteral("Observações / Dados adicionais"));

    tabDi = new QWidget;
    auto* td = new QVBoxLayout(tabDi);
    // pnlDi and pnlEntrega share this page; mostraPaginas shows one or the other according to the
    // CFOP and renames the tab to match.
    pnlDi = new QWidget(tabDi);
    pnlDi->setObjectName(QStringLiteral("pnlDi"));
    auto* gd = new QGridLayout(pnlDi);
    gd->setContentsMargins(0, 0, 0, 0);
    edtNroDi = edit("edtNroDi", 10, pnlDi);
    edtDataDi = new QDateEdit(pnlDi);
    edtDataDi->setObjectName(QStringLiteral("edtDataDi"));
    edtLocalDesemb = edit("edtLocalDesemb", 60, pnlDi);
    edtUfDesemb = edit("edtUfDesemb", 2, pnlDi);
    edtDataDesemb = new QDateEdit(pnlDi);
    edtDataDesemb->setObjectName(QStringLiteral("edtDataDesemb"));
    for (QDateEdit* d : {edtDataDi, edtDataDesemb}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    cmbFabricante = new QComboBox(pnlDi);
    cmbFabricante->setObjectName(QStringLiteral("cmbFabricante"));
    cmbExportador = new QComboBox(pnlDi);
    cmbExportador->setObjectName(QStringLiteral("cmbExportador"));
    cmbVia = new QComboBox(pnlDi);
    cmbVia->setObjectName(QStringLiteral("cmbVia"));
    cmbVia->addItems(imp::viasTransporte());
    cmbIntermediacao = new QComboBox(pnlDi);
    cmbIntermediacao->setObjectName(QStringLiteral("cmbIntermediacao"));
    cmbIntermediacao->addItems(imp::tiposIntermediacao());
    const QList<QPair<QString, QWidget*>> di{{QStringLiteral("Número da DI"), edtNroDi},          {QStringLiteral("Data da DI"), edtDataDi},
                                             {QStringLiteral("Local de desembaraço"), edtLocalDesemb}, {QStringLiteral("UF do desembaraço"), edtUfDesemb},
                                             {QStringLiteral("Data de desembaraço"), edtDataDesemb}, {QStringLiteral("Código do fabricante"), cmbFabricante},
                                             {QStringLiteral("Código do exportador"), cmbExportador}, {QStringLiteral("Via de transporte internacional"), cmbVia},
                                             {QStringLiteral("Tipo de intermediação"), cmbIntermediacao}};
    for (int i = 0; i < di.size(); ++i) {
        auto* l = new QLabel(di[i].first, pnlDi);
        l->setBuddy(di[i].second);
        gd->addWidget(l, i / 2, (i % 2) * 2);
        gd->addWidget(di[i].second, i / 2, (i % 2) * 2 + 1);
    }
    gd->setColumnStretch(1, 1);
    gd->setColumnStretch(3, 1);
    td->addWidget(pnlDi);
    pnlEntrega = new QWidget(tabDi);
    pnlEntrega->setObjectName(QStringLiteral("pnlEntrega"));
    auto* ge = new QHBoxLayout(pnlEntrega);
    ge->setContentsMargins(0, 0, 0, 0);
    cmbEntrega = new QComboBox(pnlEntrega);
    cmbEntrega->setObjectName(QStringLiteral("cmbEntrega"));
    auto* le = new QLabel(QStringLiteral("Local de entrega para exportação"), pnlEntrega);
    le->setBuddy(cmbEntrega);
    ge->addWidget(le);
    ge->addWidget(cmbEntrega, 1);
    td->addWidget(pnlEntrega);
    td->addStretch();
    paginas->addTab(tabDi, QStringLiteral("DI - ADI"));

    tabFechamento = new QWidget;
    auto* tf = new QVBoxLayout(tabFechamento);
    auto* formas = new QHBoxLayout;
    rbVista = new QRadioButton(QStringLiteral("Venda à vista"), tabFechamento);
    rbVista->setObjectName(QStringLiteral("rbVista"));
    rbPrazo = new QRadioButton(QStringLiteral("Venda a prazo"), tabFechamento);
    rbPrazo->setObjectName(QStringLiteral("rbPrazo"));
    rbOutras = new QRadioButton(QStringLiteral("Outras operações"), tabFechamento);
    rbOutras->setObjectName(QStringLiteral("rbOutras"));
    // The neutral choice. It matches the instalment panel being hidden below, since that panel is
    // shown when rbPrazo is switched on.
    rbOutras->setChecked(true);
    for (QRadioButton* r : {rbVista, rbPrazo, rbOutras}) formas->addWidget(r);
    formas->addStretch();
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar nota fiscal"), tabFechamento);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setAutoDefault(false);
    formas->addWidget(btnConfirmar);
    tf->addLayout(formas);
    pnlParcelas = new QWidget(tabFechamento);
    pnlParcelas->setObjectName(QStringLiteral("pnlParcelas"));
    auto* pp = new QHBoxLayout(pnlParcelas);
    pp->setContentsMargins(0, 0, 0, 0);
    auto* ppc = new QGridLayout;
    edtEntrada = edit("edtEntrada", 15, pnlParcelas);
    edtParcelas = edit("edtParcelas", 3, pnlParcelas);
    edtPeriodo = edit("edtPeriodo", 4, pnlParcelas);
    edtTaxaJuro = edit("edtTaxaJuro", 10, pnlParcelas);
    const QList<QPair<QString, QLineEdit*>> pc{{QStringLiteral("Entrada:"), edtEntrada}, {QStringLiteral("Parcelas:"), edtParcelas},
                                                {QStringLiteral("Periodicidade:"), edtPeriodo}, {QStringLiteral("Taxa juro ao dia:"), edtTaxaJuro}};
    for (int i = 0; i < pc.size(); ++i) {
        auto* l = new QLabel(pc[i].first, pnlParcelas);
        l->setBuddy(pc[i].second);
        ppc->addWidget(l, i, 0);
        ppc->addWidget(pc[i].second, i, 1);
    }
    btnParcelas = new QPushButton(QStringLiteral("Parcelas"), pnlParcelas);
    btnParcelas->setObjectName(QStringLiteral("btnParcelas"));
    btnParcelas->setAutoDefault(false);
    ppc->addWidget(btnParcelas, int(pc.size()), 1);
    pp->addLayout(ppc);
    gridParcelas = new QTableWidget(0, 3, pnlParcelas);
    gridParcelas->setObjectName(QStringLiteral("gridParcelas"));
    gridParcelas->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor R$")});
    gridParcelas->verticalHeader()->hide();
    gridParcelas->horizontalHeader()->setStretchLastSection(true);
    pp->addWidget(gridParcelas, 1);
    pnlParcelas->hide();
    tf->addWidget(pnlParcelas, 1);
    tf->addStretch();
    paginas->addTab(tabFechamento, QStringLiteral("Fechamento da nota"));
    v->addWidget(paginas, 1);
    // Hidden pages mean "item step". btnFechaClick, naturezaEscolhida and btnConfirma1Click all
    // test this visibility, so pages and grid should be switched through mostraPaginas.
    paginas->hide();
    resize(1340, 680);

    // Look-up lists: natures of imports and exports, active customers, sellers, suppliers,
    // carriers.
    if (m_ctx.aplicativo) {
        TdtmAplicativo& api = *m_ctx.aplicativo;
        // CFOPs beginning with 3 are entries from abroad and those with 7 are sales abroad. The
        // first digit later decides between the declaration and the delivery place.
        vk::db::Query n(api.mainDb, QStringLiteral("SELECT COD_NAT, NOM_NAT, CFOP FROM NATUREZA WHERE CFOP LIKE '3%' OR CFOP LIKE '7%' ORDER BY NOM_NAT"), {});
        for (n.Open(); !n.Eof(); n.Next()) {
            cmbNatureza->addItem(n.value(1).toString().trimmed(), n.Fields(0).AsInteger());
            // Each nature carries two values: its code in the default role and its CFOP in the
            // next one. naturezaEscolhida reads the second, the items and nota() the first.
            cmbNatureza->setItemData(cmbNatureza->count() - 1, n.value(2).toString().trimmed(), Qt::UserRole + 1);
        }
        vk::db::Query s(api.mainDb, QStringLiteral("SELECT COD_VEN, NOM_VEN FROM VENDEDORES ORDER BY NOM_VEN"), {});
        // The blank first entry with code 0 stands for "none chosen". currentData() then gives 0,
        // and incluiPacote falls back to this entry when a package names a code the list does not
        // hold.
        cmbVendedor->addItem(QString(), 0);
        for (s.Open(); !s.Eof(); s.Next()) cmbVendedor->addItem(s.value(1).toString().trimmed(), s.Fields(0).AsInteger());
        vk::db::Query f(api.mainDb, QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY NOME"), {});
        cmbFabricante->addItem(QString(), 0);
        cmbExportador->addItem(QString(), 0);
        // One pass over the suppliers fills both boxes, so manufacturer and exporter offer the
        // same list in the same order.
        for (f.Open(); !f.Eof(); f.Next()) {
            cmbFabricante->addItem(f.value(1).toString().trimmed(), f.Fields(0).AsInteger());
            cmbExportador->addItem(f.value(1).toString().trimmed(), f.Fields(0).AsInteger());
        }
        vk::db::Query t(api.mainDb, QStringLiteral("SELECT COD_TRA, NOME_TRA FROM TRANSPORTADORES ORDER BY NOME_TRA"), {});
        cmbTransportador->addItem(QString(), 0);
        for (t.Open(); !t.Eof(); t.Next()) cmbTransportador->addItem(t.value(1).toString().trimmed(), t.Fields(0).AsInteger());
    }
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        // Active customers only, so an inactive one named by a package is not found and the box
        // falls back to the blank entry. The delivery place is chosen from the same customers.
        vk::db::Query c(r->mainDb, QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES WHERE ATIVO = 'A' ORDER BY NOME"), {});
        cmbCliente->addItem(QString(), 0);
        cmbEntrega->addItem(QString(), 0);
        for (c.Open(); !c.Eof(); c.Next()) {
            cmbCliente->addItem(c.value(1).toString().trimmed(), c.Fields(0).AsInteger());
            cmbEntrega->addItem(c.value(1).toString().trimmed(), c.Fields(0).AsInteger());
        }
    }
    // estado() counts the deferral only while this box is visible, so hiding it also switches the
    // calculation off.
    chkDiferimento->setVisible(liga("chkDifer_de_icms"));
    edtPDiferimento->setVisible(liga("chkDifer_de_icms"));

    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmVendasDigBD_Exp_Imp::btnIncluirClick);
    connect(btnPacote, &QPushButton::clicked, this, &TfrmVendasDigBD_Exp_Imp::btnPacoteClick);
    connect(btnCancelarNota, &QPushButton::clicked, this, &TfrmVendasDigBD_Exp_Imp::btnCancelarNotaClick);
    connect(btnTotais, &QPushButton::clicked, this, &TfrmVendasDigBD_Exp_Imp::btnFechaClick);
    // `activated` fires when the user chooses, not when code changes the index. That is why
    // btnIncluirClick calls naturezaEscolhida itself.
    connect(cmbNatureza, &QComboBox::activated, this, [this] { naturezaEscolhida(); });
    connect(edtCodigo, &QLineEdit::returnPressed, this, [this] { carregaProduto(inteiro(edtCodigo)); });
    // editingFinished comes on Enter or when the field loses the focus, so the subtotal follows a
    // finished value and not each keystroke.
    for (QLineEdit* e : {edtQuantidade, edtUnitario, edtDesconto}) connect(e, &QLineEdit::editingFinished, this, &TfrmVendasDigBD_Exp_Imp::calculaSubtotal);
    connect(edtPIpi, &QLineEdit::returnPressed, this, [this] { confirmaItem(); });
    connect(btnIncluirItem, &QPushButton::clicked, this, [this] { confirmaItem(); });
    connect(btnCancelarItem, &QPushButton::clicked, this, [this] { limpaLinha(); });
    connect(btnEliminarItem, &QPushButton::clicked, this, &TfrmVendasDigBD_Exp_Imp::btnEliminarItemClick);
    connect(btnParcelas, &QPushButton::clicked, this, &TfrmVendasDigBD_Exp_Imp::btnParcelasClick);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirma1Click(); });
    connect(rbPrazo, &QRadioButton::toggled, this, [this](bool on) {
        pnlParcelas->setVisible(on);
        // The configured daily interest is written again each time the term sale is switched on,
        // which replaces a rate typed earlier.
        if (on && m_ctx.config) edtTaxaJuro->setText(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("TAXA_JD")));
    });
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        // A package's payment term gives its one instalment when the closing page opens.
        if (paginas->widget(i) == tabFechamento && m_pacote > 0 && m_termoPacote.toInt() > 0 && m_parcelas.isEmpty()) {
            // With a term of "30" this produces one instalment 30 days out for the whole total. A
            // term that is not a plain positive number, such as "30/60", converts to 0 and nothing
            // is generated. The empty-list test keeps a second visit to the page from replacing
            // instalments already made.
            rbPrazo->setChecked(true);
            edtParcelas->setText(QStringLiteral("1"));
            edtPeriodo->setText(m_termoPacote);
            // Relies on m_totais, which btnFechaClick has filled before it shows the pages. That
            // method also selects the tax page first, so reaching the closing page is a change of
            // tab that triggers this handler.
            btnParcelasClick();
        }
    });
    entrada(false);
}

TfrmVendasDigBD_Exp_Imp::~TfrmVendasDigBD_Exp_Imp() = default;

// Text that does not parse, an empty field included, counts as zero. Callers therefore cannot tell
// "nothing typed" from 0, and confirmaItem relies on its own checks to drop such lines.
Decimal TfrmVendasDigBD_Exp_Imp::valor(QLineEdit* e) const
{
    return vk::ui::parseDecimal(e->text(), vk::ui::regionalFormat()).value_or(Decimal());
}

// The whole trimmed text must be a number that fits an int: "12" gives 12, while "12a", an empty
// field or an overflowing number gives 0.
int TfrmVendasDigBD_Exp_Imp::inteiro(QLineEdit* e) const
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Without a configuration every switch reads as off. The setting is looked up on each call and not
// kept, so a changed value counts from the next use.
bool TfrmVendasDigBD_Exp_Imp::liga(const char* chave) const
{
    return m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)));
}

// QDialog would answer Enter by pressing its default button, so the key is taken before it gets
// there. Other keys go on to QDialog, Escape included, which rejects the dialog.
void TfrmVendasDigBD_Exp_Imp::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field (not in the memo); it never closes the form.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != memoObs) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Switches the form between "no invoice" and "invoice open". The buttons that start an invoice and
// those that work on one are never enabled together, so a new one cannot be started from the bar
// over one being typed.
void TfrmVendasDigBD_Exp_Imp::entrada(bool habilitada)
{
    m_emNota = habilitada;
    pnlEntrada->setEnabled(habilitada);
    btnIncluir->setEnabled(!habilitada);
    btnPacote->setEnabled(!habilitada);
    btnTotais->setEnabled(habilitada);
    btnCancelarNota->setEnabled(habilitada);
}

// Resets what belongs to the previous invoice before opening the new one. Also used by
// incluiPacote, which must fill in its own data after this call, since the package number and term
// are cleared here.
void TfrmVendasDigBD_Exp_Imp::btnIncluirClick()
{
    m_itens.clear();
    m_parcelas.clear();
    m_pacote = 0;
    m_termoPacote.clear();
    // These are the rates carried from one confirmed item to the next; they must not pass from one
    // invoice to another.
    m_pII = m_pPis = m_pCofins = Decimal();
    m_totais = {};
    m_totalProdutos = Decimal();
    NroVenGravado = 0;
    chkEstoque->setChecked(true);
    chkEstoque->setEnabled(true);
    edtHora->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    edtEmissao->setDate(QDate::currentDate());
    edtSaida->setDate(QDate::currentDate());
    edtDataDi->setDate(QDate::currentDate());
    edtDataDesemb->setDate(QDate::currentDate());
    edtAfrmm->clear();
    cmbVia->setCurrentText(QStringLiteral("07 - Rodoviária"));
    cmbIntermediacao->setCurrentIndex(0);
    cmbFrete->setCurrentIndex(0);
    // If a term sale was still chosen, this switches rbPrazo off and its handler hides the
    // instalment panel.
    rbOutras->setChecked(true);
    gridParcelas->setRowCount(0);
    mostraItens();
    limpaLinha();
    mostraPaginas(false);
    // Comes before the focus is set, because a widget inside a disabled panel cannot take it.
    entrada(true);
    // Puts the CFOP of the nature already selected into lblCfop, from which new items and
    // mostraPaginas read it.
    if (cmbNatureza->count() > 0) naturezaEscolhida();
    cmbNatureza->setFocus();
}

void TfrmVendasDigBD_Exp_Imp::btnPacoteClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    const QString r = u->Busca_dados_padrao({QStringLiteral("Pacote_venda")});
    // An answer containing ';' is refused, as one package is loaded at a time. An empty or
    // non-numeric answer becomes 0 below, which incluiPacote turns down without a message.
    if (r.contains(QLatin1Char(';'))) {
        MensagemAtencao(QStringLiteral("Opção não disponível"));
        return;
    }
    incluiPacote(r.toInt());
}

// Opens a new invoice and fills it from a stored package. False means the number is not positive,
// the application module is absent or the package is not found, and in those cases the form is
// left as it was. True does not promise that each package line was taken: an unknown product is
// skipped.
bool TfrmVendasDigBD_Exp_Imp::incluiPacote(int pacote)
{
    if (pacote <= 0 || !m_ctx.aplicativo) return false;
    TdtmAplicativo& api = *m_ctx.aplicativo;
    const QVariantMap p = api.primeiraLinha(QStringLiteral("PACOTEVENDA"), QStringLiteral("NRO_PACOTE = :n"), {{QStringLiteral("n"), pacote}},
                                            QStringLiteral("NRO_PACOTE, NRO_TIT, LINHA_OBS1, LINHA_OBS2, OBS1, COD_CLI, COD_VEN"));
    if (p.isEmpty()) return false;
    // Runs after the package has been found, so a wrong number does not wipe the form, and before
    // m_pacote is set, because it zeroes that field.
    btnIncluirClick();
    m_pacote = pacote;
    const QString tit = p.value(QStringLiteral("NRO_TIT")).toString().trimmed();
    m_termoPacote = p.value(QStringLiteral("LINHA_OBS2")).toString().trimmed();
    QStringList obs{p.value(QStringLiteral("LINHA_OBS1")).toString().trimmed()};
    const QString d = SomenteNumeros(tit);
    // The digits of NRO_TIT choose the payment line. With "2" and a term of 30 the text is "Boleto
    // p/ 30 dias"; digits other than 1, 2 or 3 leave the line blank but still present, so the
    // lines after it keep their positions.
    obs << (d == QLatin1String("1")   ? QStringLiteral("Cheque p/ %1 dias").arg(m_termoPacote)
            : d == QLatin1String("2") ? QStringLiteral("Boleto p/ %1 dias").arg(m_termoPacote)
            : d == QLatin1String("3") ? QStringLiteral("A Vista")
                                      : QString());
    // The two blank lines put OBS1 on the fifth line when LINHA_OBS1 is a single line. That is the
    // last line nota() copies into linhasObs.
    obs << QString() << QString() << p.value(QStringLiteral("OBS1")).toString().trimmed();
    memoObs->setPlainText(obs.join(QLatin1Char('\n')));
    // Must be selected before the items are loaded: carregaProduto takes the tax rule from the
    // customer shown in this box. A code not in the list gives -1, raised to 0, the blank entry.
    cmbCliente->setCurrentIndex(qMax(0, cmbCliente->findData(p.value(QStringLiteral("COD_CLI")).toInt())));
    cmbVendedor->setCurrentIndex(qMax(0, cmbVendedor->findData(p.value(QStringLiteral("COD_VEN")).toInt())));
    // The package's items: a repeated product adds to its item unless chkPermiteitens.
    const bool separados = liga("chkPermiteitens");
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB, COPLEMENTO FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"),
                    {{QStringLiteral("n"), pacote}});
    for (q.Open(); !q.Eof(); q.Next()) {
        const int produto = q.Fields(0).AsInteger();
        const Decimal qtd = vk::decimalOf(q.value(1)).value_or(Decimal()), uni = vk::decimalOf(q.value(2)).value_or(Decimal()),
                      sub = vk::decimalOf(q.value(3)).value_or(Decimal());
        int achado = -1;
        // With separate items switched on the loop does not run, so `achado` stays -1 and each
        // package line becomes an item of its own.
        for (int i = 0; i < m_itens.size() && !separados; ++i)
            if (m_itens[i].produto == produto) achado = i;
        if (achado >= 0) {
            imp::ItemImportacao& it = m_itens[achado];
            it.quantidade = it.quantidade + qtd;
            it.subtotal = it.subtotal + sub;
            it.tabela = q.Fields(4).AsInteger();
            // The merged price is the average. Say 2 pieces with a subtotal of 20.00 meet 3 pieces
            // with 33.00: the item holds 5 pieces, 53.00 and a unit price of 10.60. The subtotals
            // are added and not recomputed from this rounded price; a zero quantity gives price 0
            // and avoids the division.
            it.unitario = it.quantidade.isZero() ? Decimal() : ArredondaCasas(2, it.subtotal.divide(it.quantidade, 10));
            // The item's taxes were computed for the old quantity and subtotal, so they are worked
            // out again after each merge.
            imp::CalculaTributos(it, m_ctx.config ? imp::leAjustes(*m_ctx.config) : imp::Ajustes{}, estado());
            continue;
        }
        // Fills m_linha with the product's description and tax rule, then the package's own
        // quantity, price and subtotal replace the defaults. When the product is not found the
        // user is told and the loop goes on with the next line.
        if (!carregaProduto(produto)) continue;
        m_linha.quantidade = qtd;
        m_linha.unitario = uni;
        m_linha.subtotal = sub;
        m_linha.tabela = q.Fields(4).AsInteger();
        m_linha.complemento = q.value(5).toString().trimmed().left(50);
        imp::CalculaTributos(m_linha, m_ctx.config ? imp::leAjustes(*m_ctx.config) : imp::Ajustes{}, estado());
        // Appended directly, without confirmaItem, so the package's figures are kept as stored and
        // do not pass through the entry fields.
        m_itens << m_linha;
    }
    // carregaProduto left the last product in the entry fields; clearing them keeps it from being
    // confirmed a second time.
    limpaLinha();
    mostraItens();
    return true;
}

// Drops the typed items and closes the dialog as rejected. Nothing has been written to the
// database at this point, so there is nothing to undo there.
void TfrmVendasDigBD_Exp_Imp::btnCancelarNotaClick()
{
    m_itens.clear();
    mostraItens();
    limpaLinha();
    mostraPaginas(false);
    entrada(false);
    reject();
}

void TfrmVendasDigBD_Exp_Imp::naturezaEscolhida()
{
    const QString cfop = cmbNatureza->currentData(Qt::UserRole + 1).toString();
    lblCfop->setText(cfop);
    if (paginas->isVisible()) return;
    // The CFOP belongs to the invoice's nature, so items already entered follow a new choice.
    // Items loaded later take it from lblCfop.
    for (imp::ItemImportacao& i : m_itens) {
        i.cfop = cfop;
        i.codCfop = cmbNatureza->currentData().toInt();
    }
    mostraItens();
}

// Gathers the invoice-wide inputs of the tax rules. totalProdutos is the sum left by the last
// closing, so it is zero for an invoice not closed yet.
imp::Estado TfrmVendasDigBD_Exp_Imp::estado() const
{
    imp::Estado e;
    e.simples = simples;
    e.ufEmpresa = ufEmpresa;
    // Qt reports a widget as visible only while its window is shown too, so the deferral does not
    // count for a calculation made before the dialog is on screen.
    e.diferimento = chkDiferimento->isVisible() && chkDiferimento->isChecked();
    e.pDiferimento = valor(edtPDiferimento);
    e.afrmmNota = valor(edtAfrmm);
    e.totalProdutos = m_totalProdutos;
    return e;
}

// Starts a new m_linha from the product register and the customer's tax rule, then shows it in the
// fields. It does not touch m_itens: confirmaItem or incluiPacote adds the line. On failure
// m_linha is left as it was and the code is selected for retyping.
bool TfrmVendasDigBD_Exp_Imp::carregaProduto(int codigo)
{
    if (!m_ctx.aplicativo) return false;
    TdtmAplicativo& api = *m_ctx.aplicativo;
    // A code of 0 or less skips the query and takes the same "not found" path as an unknown
    // product.
    const QVariantMap m = codigo > 0 ? api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                                                         QStringLiteral("COD_RED, NOM_MER, UNI_MER, VLR_VEN"))
                                     : QVariantMap();
    if (m.isEmpty()) {
        MensagemAtencao(QString::fromUtf8("Mercadoria não localizada."));
        edtCodigo->selectAll();
        return false;
    }
    for (const imp::ItemImportacao& i : m_itens)
        if (i.produto == codigo) {
            // A notice, not a refusal: loading goes on, and the same product may stand on the
            // invoice more than once.
            MensagemAtencao(QString::fromUtf8("Produto já lançado na nota"));
            break;
        }
    m_linha = {};
    m_linha.produto = codigo;
    m_linha.nome = m.value(QStringLiteral("NOM_MER")).toString().trimmed();
    m_linha.unidade = m.value(QStringLiteral("UNI_MER")).toString().trimmed();
    m_linha.quantidade = Decimal(1);
    m_linha.unitario = vk::decimalOf(m.value(QStringLiteral("VLR_VEN"))).value_or(Decimal());
    // Starts from the rates of the last confirmed item, so an invoice with the same II, PIS and
    // COFINS throughout needs them typed once.
    m_linha.pII = m_pII;
    m_linha.pPis = m_pPis;
    m_linha.pCofins = m_pCofins;
    m_linha.cfop = lblCfop->text();
    m_linha.codCfop = cmbNatureza->currentData().toInt();
    // The product's tax rule for this customer.
    vk::notas::ItemTributos t;
    // The rule is chosen by product and customer together, so the customer has to be selected
    // before the product is loaded. Without the receber module the customer data stay empty.
    t.codMer = codigo;
    vk::notas::ClienteNota c;
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        const QVariantMap cli = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), cmbCliente->currentData().toInt()}},
                                                 QStringLiteral("UF, TIPOCLI, IE, CARTAO_C1"));
        c = {cli.value(QStringLiteral("UF")).toString().trimmed().toUpper(), cli.value(QStringLiteral("TIPOCLI")).toString().trimmed(),
             cli.value(QStringLiteral("IE")).toString().trimmed(), cli.value(QStringLiteral("CARTAO_C1")).toString().trimmed()};
    }
    vk::notas::CarregaTributosItem(api, t, c, ufEmpresa, liga("chkIcms_Uf"), simples);
    m_linha.pIcms = t.pIcms;
    m_linha.pIcmsSt = t.pIcmsSt;
    m_linha.pIPI = t.pIpi;
    // A rule with no base percentage means the full value is taxed, so zero or less becomes 100.
    m_linha.pBaseIcm = t.pBaseIcm > Decimal() ? t.pBaseIcm : Decimal(100);
    m_linha.cst = t.cst;
    m_linha.baseMva = t.baseMva;
    edtCodigo->setText(QString::number(codigo));
    lblProduto->setText(m_linha.nome);
    edtQuantidade->setText(numero(m_linha.quantidade, 3));
    // confirmaItem takes the price from this text, so decimals beyond the third do not reach the
    // item.
    edtUnitario->setText(numero(m_linha.unitario, 3));
    edtDesconto->setText(dinheiro(Decimal()));
    edtCst->setText(m_linha.cst);
    edtPIcms->setText(dinheiro(m_linha.pIcms));
    edtPIcmsSt->setText(dinheiro(m_linha.pIcmsSt));
    edtPIpi->setText(dinheiro(m_linha.pIPI));
    edtPBase->setText(dinheiro(m_linha.pBaseIcm));
    edtMva->setText(dinheiro(m_linha.baseMva));
    edtPII->setText(dinheiro(m_pII));
    edtPPis->setText(dinheiro(m_pPis));
    edtPCofins->setText(dinheiro(m_pCofins));
    for (QLineEdit* e : {edtFrete, edtSeguro, edtDespAdu}) e->setText(dinheiro(Decimal()));
    edtAdicao->clear();
    edtSequencia->clear();
    calculaSubtotal();
    edtQuantidade->setFocus();
    edtQuantidade->selectAll();
    return true;
}

// Works on the texts alone and writes only edtSubtotal; m_linha is updated in confirmaItem.
// Quantity 10 at 12.50 gives 125.00 gross. A discount of 4 read as a percentage takes off 5.00 and
// leaves 120.00; read as an amount it leaves 121.00.
void TfrmVendasDigBD_Exp_Imp::calculaSubtotal()
{
    const Decimal bruto = ArredondaCasasRegra5(2, valor(edtQuantidade) * valor(edtUnitario));
    const Decimal d = valor(edtDesconto);
    const Decimal desconto = d.isZero() ? Decimal() : liga("chkDescItemValor") ? d : ArredondaCasas(2, PorCento(bruto, d));
    edtSubtotal->setText(dinheiro(bruto - desconto));
}

// Moves the fields into m_linha and appends it when complete. The product, its name, unit and CFOP
// come from carregaProduto; the text of edtCodigo is not read here, so a code must have been
// loaded first. The line is cleared either way, and the result tells whether an item was added.
bool TfrmVendasDigBD_Exp_Imp::confirmaItem()
{
    // Brings the subtotal up to date with the fields as they stand now, since it is read back from
    // its text below.
    calculaSubtotal();
    m_linha.quantidade = valor(edtQuantidade).round(3);
    m_linha.unitario = valor(edtUnitario).round(3);
    m_linha.pDesc = valor(edtDesconto);
    const Decimal bruto = ArredondaCasasRegra5(2, m_linha.quantidade * m_linha.unitario);
    m_linha.subtotal = valor(edtSubtotal);
    // Derived from the subtotal and not from the typed discount, so gross less discount gives the
    // subtotal exactly, whether the discount was a percentage or an amount. With 125.00 gross and
    // 120.00 net it is 5.00.
    m_linha.vlrDesc = bruto - m_linha.subtotal;
    m_linha.complemento = edtComplemento->text().trimmed();
    m_linha.cst = edtCst->text().trimmed();
    m_linha.adicao = inteiro(edtAdicao);
    m_linha.sequencia = inteiro(edtSequencia);
    m_linha.baseMva = valor(edtMva);
    m_linha.pIcmsSt = valor(edtPIcmsSt);
    m_linha.pBaseIcm = valor(edtPBase);
    m_linha.pIcms = valor(edtPIcms);
    m_linha.frete = valor(edtFrete).round(2);
    m_linha.seguro = valor(edtSeguro).round(2);
    m_linha.despAdu = valor(edtDespAdu).round(2);
    m_linha.pII = valor(edtPII);
    m_linha.pPis = valor(edtPPis);
    m_linha.pCofins = valor(edtPCofins);
    m_linha.pIPI = valor(edtPIpi);
    // An incomplete line is cancelled without a word.
    const Decimal zero;
    // The subtotal must be above zero, so an item at a 100% discount counts as incomplete.
    // Freight, insurance and customs expenses may be zero but not negative. Fields that did not
    // parse arrive here as zero.
    const bool completa = m_linha.produto > 0 && m_linha.unitario > zero && m_linha.quantidade > zero && m_linha.subtotal > zero &&
                          m_linha.frete >= zero && m_linha.seguro >= zero && m_linha.despAdu >= zero;
    if (completa) {
        // Remembered only from an accepted line, so a cancelled one does not change what the next
        // product starts with.
        m_pII = m_linha.pII;
        m_pPis = m_linha.pPis;
        m_pCofins = m_linha.pCofins;
        m_itens << m_linha;
        mostraItens();
    }
    limpaLinha();
    edtCodigo->setFocus();
    return completa;
}

// Empties the line and its fields together; clearing one alone would leave the screen and m_linha
// describing different items. clear() does not emit editingFinished, so no subtotal is computed on
// the way. The carried rates m_pII, m_pPis and m_pCofins are kept.
void TfrmVendasDigBD_Exp_Imp::limpaLinha()
{
    m_linha = {};
    for (QLineEdit* e : {edtCodigo, edtQuantidade, edtUnitario, edtDesconto, edtSubtotal, edtComplemento, edtCst, edtAdicao, edtSequencia, edtMva,
                         edtPIcmsSt, edtPBase, edtPIcms, edtFrete, edtSeguro, edtDespAdu, edtPII, edtPPis, edtPCofins, edtPIpi})
        e->clear();
    lblProduto->clear();
}

void TfrmVendasDigBD_Exp_Imp::btnEliminarItemClick()
{
    // The grid row is used as the index into m_itens. This holds because mostraItens rebuilds the
    // grid in list order; sorting the grid would break it. With no current row the value is -1 and
    // nothing is removed.
    const int r = gridItens->currentRow();
    if (r < 0 || r >= m_itens.size()) return;
    m_itens.removeAt(r);
    mostraItens();
}

// Rebuilds the grid from m_itens. Callers run it after changing the list, since the grid does not
// follow by itself.
void TfrmVendasDigBD_Exp_Imp::mostraItens()
{
    gridItens->setRowCount(0);
    for (int r = 0; r < m_itens.size(); ++r) {
        const imp::ItemImportacao& i = m_itens[r];
        gridItens->insertRow(r);
        gridItens->setItem(r, 0, celula(QString::number(i.produto)));
        gridItens->setItem(r, 1, celula(i.nome));
        gridItens->setItem(r, 2, celula(i.complemento));
        gridItens->setItem(r, 3, celula(i.cfop));
        gridItens->setItem(r, 4, celula(numero(i.quantidade, 3), true));
        gridItens->setItem(r, 5, celula(numero(i.unitario, 3), true));
        gridItens->setItem(r, 6, celula(dinheiro(i.vlrDesc), true));
        gridItens->setItem(r, 7, celula(dinheiro(i.subtotal), true));
        gridItens->setItem(r, 8, celula(i.cst));
        gridItens->setItem(r, 9, celula(dinheiro(i.pIcms), true));
        gridItens->setItem(r, 10, celula(dinheiro(i.baseMva), true));
    }
}

// Switches between the item step and the closing step; the grid and the pages take turns in the
// same space. It only shows and hides: btnFechaClick must have computed the totals before asking
// for the pages.
void TfrmVendasDigBD_Exp_Imp::mostraPaginas(bool mostra)
{
    paginas->setVisible(mostra);
    gridItens->setVisible(!mostra);
    // Confirming is possible only from the closing step, where the totals have just been computed
    // from the current items.
    btnConfirmar->setEnabled(mostra);
    btnTotais->setText(mostra ? QStringLiteral("<< Retornar") : QStringLiteral("Totais da Nota >>"));
    if (!mostra) return;
    // An import shows the declaration, an export the delivery place.
    const bool importacao = lblCfop->text().startsWith(QLatin1Char('3'));
    // The choice follows lblCfop: a CFOP such as 3102 shows the declaration, and 7102 the delivery
    // place.
    pnlDi->setVisible(importacao);
    pnlEntrega->setVisible(!importacao);
    paginas->setTabText(paginas->indexOf(tabDi), importacao ? QStringLiteral("DI - ADI") : QStringLiteral("Local de entrega"));
}

// Works as a toggle: from the closing pages it goes back to the items, from the items it checks
// and computes. Going back and forward again recomputes the totals, so items changed in between
// are counted.
void TfrmVendasDigBD_Exp_Imp::btnFechaClick()
{
    if (!m_emNota) return;
    if (paginas->isVisible()) {
        mostraPaginas(false);
        edtCodigo->setFocus();
        return;
    }
    if (m_itens.isEmpty()) {
        MensagemAtencao(QStringLiteral("Nenhum item foi digitado."));
        return;
    }
    // Rates are checked before computing. Any message stops the closing, and the user sees them
    // all at once instead of one per attempt.
    const QStringList m = imp::verificaAliquotas(m_itens, simples);
    if (!m.isEmpty()) {
        for (const QString& t : m) MensagemAtencao(t);
        return;
    }
    // A named copy because fechamento also writes to it: the products total comes back in
    // totalProdutos and is kept for later calls of estado().
    imp::Estado e = estado();
    m_totais = imp::fechamento(m_itens, m_ctx.config ? imp::leAjustes(*m_ctx.config) : imp::Ajustes{}, e, Decimal());
    m_totalProdutos = e.totalProdutos;
    mostraItens();
    mostraTotais();
    mostraPaginas(true);
    // Starts on the tax page, so the totals are seen first and opening the closing page still
    // counts as a tab change for the instalment handler.
    paginas->setCurrentWidget(tabCalculo);
}

void TfrmVendasDigBD_Exp_Imp::mostraTotais()
{
    const imp::Totais& t = m_totais;
    // Each arg() call with several strings fills the lowest-numbered markers still present: the
    // first nine values take %1 to %9, and the next four take %10 to %13. The order of the
    // arguments has to follow the numbering in the text.
    lblTotais->setText(QStringLiteral("Base de cálculo do ICMS: %1    Valor do ICMS: %2    Base do ICMS ST: %3    Valor do ICMS ST: %4\n"
                                      "Valor do frete: %5    Valor do seguro: %6    Despesas aduaneiras: %7    Valor do IPI: %8\n"
                                      "Valor do II: %9    Valor do PIS: %10    Valor da COFINS: %11\n"
                                      "Valor dos produtos: %12    Valor dos produtos ( que sera impresso ): %13")
                           .arg(dinheiro(t.baseIcms), dinheiro(t.vlrIcms), dinheiro(t.baseIcmsSt), dinheiro(t.vlrIcmsSt), dinheiro(t.vlrFre),
                                dinheiro(t.vlrSeg), dinheiro(t.vlrOut), dinheiro(t.vlrIpi), dinheiro(t.vlrII))
                           .arg(dinheiro(t.vlrPis), dinheiro(t.vlrCofins), dinheiro(t.vlrPro), dinheiro(t.valorImpresso)));
    lblTotal->setText(QStringLiteral("Valor total da nota: ") + dinheiro(t.vlrTot));
}

// Replaces the instalments made before, so a changed down payment, count or period needs the
// button again. A count that is empty, zero or not a number stops here and leaves the previous
// instalments in place.
void TfrmVendasDigBD_Exp_Imp::btnParcelasClick()
{
    const int vezes = inteiro(edtParcelas);
    if (vezes <= 0) {
        MensagemAtencao(QString::fromUtf8("Número de parcelas não informado!"));
        edtParcelas->setFocus();
        return;
    }
    // The total comes from the last closing and the due dates are counted from the issue date, so
    // both must be settled before this runs.
    m_parcelas = imp::geraParcelas(m_totais.vlrTot, valor(edtEntrada), vezes, inteiro(edtPeriodo), edtEmissao->date());
    gridParcelas->setRowCount(0);
    for (int r = 0; r < m_parcelas.size(); ++r) {
        gridParcelas->insertRow(r);
        gridParcelas->setItem(r, 0, celula(QString::number(m_parcelas[r].numero)));
        gridParcelas->setItem(r, 1, celula(m_parcelas[r].vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        gridParcelas->setItem(r, 2, celula(dinheiro(m_parcelas[r].valor), true));
    }
}

// Copies the form into one value for checking and storing, without changing the form. The totals
// and instalments are the ones last computed, not worked out again here.
imp::NotaImportacao TfrmVendasDigBD_Exp_Imp::nota() const
{
    imp::NotaImportacao n;
    n.cliente = cmbCliente->currentData().toInt();
    n.vendedor = cmbVendedor->currentData().toInt();
    n.nomeVendedor = cmbVendedor->currentText();
    n.natureza = cmbNatureza->currentData().toInt();
    n.cfopNat = lblCfop->text();
    n.emissao = edtEmissao->date();
    n.saida = edtSaida->date();
    n.horaSaida = edtHora->text();
    n.totais = m_totais;
    n.alterarEstoque = chkEstoque->isChecked();
    n.itens = m_itens;
    n.pacote = m_pacote;
    if (n.importacao()) {
        // The declaration's fields are taken for an import alone, so dates and names left in the
        // hidden panel do not reach an export invoice.
        n.nroDi = edtNroDi->text().trimmed();
        n.dataDi = edtDataDi->date();
        n.localDesemb = edtLocalDesemb->text().trimmed();
        n.ufDesemb = edtUfDesemb->text().trimmed().toUpper();
        n.dataDesemb = edtDataDesemb->date();
        n.fabricante = cmbFabricante->currentData().toInt();
        n.exportador = cmbExportador->currentData().toInt();
    } else {
        // For an export the same member carries the customer chosen as delivery place, not a
        // supplier. Code that reads `exportador` has to know which kind of invoice it holds.
        n.exportador = cmbEntrega->currentData().toInt();
    }
    n.via = cmbVia->currentText();
    n.intermediacao = cmbIntermediacao->currentText();
    n.transportador = cmbTransportador->currentData().toInt();
    // The carrier's details are copied into the invoice as they stand in the register now. With no
    // carrier chosen, or without the application module, they stay empty.
    if (n.transportador > 0 && m_ctx.aplicativo) {
        const QVariantMap t = m_ctx.aplicativo->primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :c"),
                                                              {{QStringLiteral("c"), n.transportador}},
                                                              QStringLiteral("NOME_TRA, END_TRA, CID_TRA, UF_TRA, CNPJ_TRA, IE_TRA"));
        n.nomTra = t.value(QStringLiteral("NOME_TRA")).toString().trimmed();
        n.endTra = t.value(QStringLiteral("END_TRA")).toString().trimmed();
        n.cidTra = t.value(QStringLiteral("CID_TRA")).toString().trimmed();
        n.ufTra = t.value(QStringLiteral("UF_TRA")).toString().trimmed();
        n.cnpjTra = t.value(QStringLiteral("CNPJ_TRA")).toString().trimmed();
        n.ieTra = t.value(QStringLiteral("IE_TRA")).toString().trimmed();
    }
    // "9 - Sem frete" is stored as "9".
    n.freCta = cmbFrete->currentText().left(1);
    // Inner spaces go too: "abc 1234" becomes "ABC1234".
    n.plaVei = edtPlaca->text().remove(QLatin1Char(' ')).toUpper();
    n.ufVei = edtUfVeiculo->text().trimmed().toUpper();
    n.marca = edtMarca->text().trimmed();
    n.especie = edtEspecie->text().trimmed();
    n.quantidade = valor(edtQuantidadeVol);
    n.numero = valor(edtNumeroVol);
    n.pesoBruto = valor(edtPesoBruto);
    n.pesoLiquido = valor(edtPesoLiquido);
    n.observacao = memoObs->toPlainText();
    // The full text goes into observacao as well; here the first five lines are taken one by one.
    // A longer memo loses nothing in observacao, and a shorter one gives fewer lines.
    n.linhasObs = memoObs->toPlainText().split(QLatin1Char('\n')).mid(0, 5);
    n.forma = rbVista->isChecked() ? imp::Pagamento::AVista : rbPrazo->isChecked() ? imp::Pagamento::APrazo : imp::Pagamento::Outras;
    n.parcelas = m_parcelas;
    n.parcelasDigitadas = inteiro(edtParcelas);
    n.periodo = inteiro(edtPeriodo);
    n.entrada = valor(edtEntrada);
    n.taxaJuroDia = valor(edtTaxaJuro);
    return n;
}

// Checks the invoice, asks about a shortened customer name and stores it. Each way out before the
// store returns false with the form open, so the user can correct and confirm again.
bool TfrmVendasDigBD_Exp_Imp::btnConfirma1Click()
{
    // Refuses outside the closing step, since m_totais is computed on entering it. The storing
    // call needs both modules tested here, and m_ctx.funcoesEmUso() is dereferenced below.
    if (!paginas->isVisible() || !m_ctx.aplicativo || !m_ctx.funcoesEmUso()) return false;
    imp::NotaImportacao n = nota();
    // `n` is not const because this check may also adjust its instalments so that they add up to
    // the total.
    QStringList m = imp::verificaNota(n);
    // An import or export goes to a customer abroad: a Brazilian one is refused here.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        if (const QString exterior = vk::notas::verificaClienteExterior(*r, n.cfopNat, n.cliente); !exterior.isEmpty()) m << exterior;
    if (!m.isEmpty()) {
        // Keeps the adjusted list in the form, so the next attempt starts from it.
        m_parcelas = n.parcelas; // the last instalment took the difference
        for (const QString& t : m) MensagemAtencao(t);
        return false;
    }
    // A register name longer than the invoice's column is told, with what will be stored.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        const QString nome = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), n.cliente}}, QStringLiteral("NOME"))
                                 .value(QStringLiteral("NOME"))
                                 .toString();
        if (const QString a = vk::notas::avisoNomeClienteEncurtado(nome); !a.isEmpty()) {
            Tger_uteis* u = m_ctx.dialogosEmUso();
            // Uses the application's own question when its dialogs are available and the plain
            // yes/no one otherwise. A "no" stores nothing and leaves the form open.
            if (!(u ? u->Confirma(a, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(a, QStringLiteral("Pergunta")))) return false;
        }
    }
    const vk::notas::NotaGravada g = imp::gravaImportacao(m_ctx, *m_ctx.funcoesEmUso(), n);
    if (!g) {
        // A failed store keeps the form and its data.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    // Set before the dialog closes, because the caller reads it afterwards. btnFechar ends with
    // accept() too, so the dialog's result does not show that something was stored; a number other
    // than 0 here does.
    NroVenGravado = g.nroVen;
    m_itens.clear();
    mostraPaginas(false);
    entrada(false);
    accept();
    return true;
}
