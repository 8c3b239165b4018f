/*
 * Imports a purchase note from an XML file: the note is read into m_imp, shown on a data tab and
 * an items tab, corrected by the clerk and confirmed. m_imp holds the state and the widgets only
 * mirror it, so a change goes into m_imp first and mostraItens then redraws the grid, whose row
 * number is the index in m_imp.itens. A file has to be loaded (m_carregado) before the item
 * actions, printing or confirming do anything. Confirming asks about inactive products, runs the
 * checks, stores the product links and closes with 1; Cancelar and Voltar close with 2.
 */
#include "purchases/frmCompras_V2_Lancar_Xml.h"
#include "purchases/frmCompras_V2_Lancar_Xml_Ajustes.h"

#include <base/frmfuncvkq.h>
#include <core/DialogosArquivo.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/NumberFormat.h>
#include <registers/products/frmMercadorias_V2.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::compras;

namespace {

// An amount as the labels show it: 17,50.
QString moeda(const Decimal& v, int casas = 2)
{
    return vk::ui::formatNumber(v, casas, vk::ui::regionalFormat());
}

// An invalid date gives an empty text, so a missing due, manufacture or expiry date shows as a
// blank cell.
QString dataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The item grid's columns, in the order of TfrmCompras_V2_Lancar_Xml::Coluna.
const char* const kColunas[] = {"Codigo",        "Produto do sistema",      "Código barras", "Codigo forn.",    "Produto do fornecedor",
                                "Grade",         "Quantidade",              "   X",          "Unitário",        "Subtotal",
                                "NCM",           "Localizar",               "Cadastrar",     "CST Item",        "Tipo PC",
                                "CFOP",          "CEST",                    "% Pis",         "Valor PIS",       "% COFINS",
                                "Valor COFINS",  "BC ICMS",                 "% ICMS",        "Difal de ICMS (% final)", "Valor ICMS",
                                "% MVA",         "BC ICMS ST",              "% ICMS ST",     "Valor ICMS ST",   "BC ICMS ST Ret",
                                "% Ret",         "Valor ICMS ST Ret"};
using C = TfrmCompras_V2_Lancar_Xml;
// Stops the build when a column is added to the enum and not to the headers, or the reverse. Only
// the count is compared: two headers swapped would still compile, and so would a wrong order in
// the row texts of mostraItens.
static_assert(std::size(kColunas) == C::cTotalColunas);

// The columns typed in the grid; every other change goes through clicks.
bool digitavel(int c)
{
    // Used in two places that must agree: mostraItens leaves only these cells editable, and
    // celulaDigitada handles only these. A column added here also needs its own branch in
    // celulaDigitada, or it falls into the last one and is stored as vlrIcmStRet.
    return c == C::cQtd || c == C::cMulti || c == C::cNcm || c == C::cCest || c == C::cDifal || c == C::cBcStRet || c == C::cPStRet ||
           c == C::cVlrStRet;
}

} // namespace

TfrmCompras_V2_Lancar_Xml::TfrmCompras_V2_Lancar_Xml(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmCompras_V2_Lancar_Xml"));
    setWindowTitle(QString::fromUtf8("Lançamento de nova nota de compra - importação de XML"));
    resize(1280, 700);
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Incluir compra de arquivo XML"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    v->addWidget(titulo);

    auto* barra = new QHBoxLayout;
    v->addLayout(barra);
    // Adds each button to the bar at once, so the order of the calls is the order on screen:
    // btnxml and btnDowload are made after edtPath and therefore stand to its right.
    auto botao = [this, barra](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
        return b;
    };
    btnSair = botao("btnSair", QStringLiteral("Voltar"), QStringLiteral("Voltar"));
    btnPrint = botao("btnPrint", QStringLiteral("Imprimir"), QStringLiteral("itens do XML"));
    btnConfirma = botao("btnConfirma", QStringLiteral("Confirmar"), QString::fromUtf8("importação de XML de nota de compra"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"), QString::fromUtf8("importação de XML de nota de compra"));
    barra->addSpacing(20);
    auto* rotuloArq = new QLabel(QStringLiteral("Arquivo XML"), this);
    barra->addWidget(rotuloArq);
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtPath->setReadOnly(true);
    barra->addWidget(edtPath, 1);
    btnxml = botao("btnxml", QStringLiteral("Localizar"), QStringLiteral("Localizar arquivo XML"));
    btnDowload = botao("btnDowload", QStringLiteral("Download"), QStringLiteral("Acesso ao site para download de XML"));
    // Confirming and printing stay off until btnxmlClick has loaded a file.
    btnConfirma->setEnabled(false);
    btnPrint->setEnabled(false);

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    v->addWidget(page, 1);
    tabDados = new QWidget;
    tabDados->setObjectName(QStringLiteral("tabDados"));
    tabItens = new QWidget;
    tabItens->setObjectName(QStringLiteral("tabItens"));
    page->addTab(tabDados, QStringLiteral("Dados da nota de compra"));
    page->addTab(tabItens, QStringLiteral("Itens da nota de compra"));

    auto* g = new QGridLayout(tabDados);
    int n = 0;
    // Places a caption and its value in the next free slot, four slots to a row and two grid
    // columns to a slot; n counts the slots used and largura is how many this one takes. The
    // returned label is the value, which mostraDados fills; the caption is not kept.
    auto rotulo = [this, g, &n](const char* nome, const QString& texto, int largura = 1) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* r = new QLabel(texto, this);
        // lblfor has n = 0 and width 2: row 0, caption in column 0, value from column 1 over 3
        // columns. lblcfop then has n = 2 and starts at column 4; lblnnota has n = 4 and opens row
        // 1. A wide label must start where its width still fits in the row, since nothing here
        // wraps it: width 4 needs n to be a multiple of 4.
        const int linha = n / 4, col = (n % 4) * 2;
        g->addWidget(r, linha, col);
        g->addWidget(l, linha, col + 1, 1, 2 * largura - 1);
        n += largura;
        return l;
    };
    lblfor = rotulo("lblfor", QStringLiteral("Fornecedor"), 2);
    lblcfop = rotulo("lblcfop", QStringLiteral("Natureza"), 2);
    lblnnota = rotulo("lblnnota", QStringLiteral("Nota"));
    lblser = rotulo("lblser", QString::fromUtf8("Série"));
    lblemis = rotulo("lblemis", QString::fromUtf8("Emissão"));
    lblent = rotulo("lblent", QStringLiteral("Entrada"));
    lblChaveNFE = rotulo("lblChaveNFE", QStringLiteral("Chave NF-e"), 4);
    lblvlrpro = rotulo("lblvlrpro", QStringLiteral("Produtos"));
    lblvlrbicm = rotulo("lblvlrbicm", QStringLiteral("Base ICMS"));
    lblvlricm = rotulo("lblvlricm", QStringLiteral("ICMS"));
    lblvlrbicmst = rotulo("lblvlrbicmst", QStringLiteral("Base ST"));
    lblvlricmst = rotulo("lblvlricmst", QStringLiteral("ICMS ST"));
    lblvlrFre = rotulo("lblvlrFre", QStringLiteral("Frete"));
    lblvlrseg = rotulo("lblvlrseg", QStringLiteral("Seguro"));
    lblvlrout = rotulo("lblvlrout", QStringLiteral("Outras"));
    lblvlripi = rotulo("lblvlripi", QStringLiteral("IPI"));
    lblvlrdes = rotulo("lblvlrdes", QStringLiteral("Desconto"));
    lblvlrpis = rotulo("lblvlrpis", QStringLiteral("PIS"));
    lblvlrcofins = rotulo("lblvlrcofins", QStringLiteral("COFINS"));
    lblvlrtot = rotulo("lblvlrtot", QStringLiteral("Total da nota"));
    lblVlrFatura = rotulo("lblVlrFatura", QStringLiteral("Valor fatura"));
    lblTransp = rotulo("lblTransp", QStringLiteral("Transportador"), 2);
    lblCnpjTra = rotulo("lblCnpjTra", QStringLiteral("CNPJ"));
    lblIETra = rotulo("lblIETra", QStringLiteral("IE"));
    lblEndertra = rotulo("lblEndertra", QString::fromUtf8("Endereço"), 2);
    lblCidtra = rotulo("lblCidtra", QStringLiteral("Cidade"));
    lblUFtra = rotulo("lblUFtra", QStringLiteral("UF"));
    // Tables made here refuse typing and select whole rows; the item grid gets its edit triggers
    // back further down.
    auto grade = [this](const char* nome, const QStringList& colunas) {
        auto* t = new QTableWidget(0, int(colunas.size()), this);
        t->setObjectName(QLatin1String(nome));
        t->setHorizontalHeaderLabels(colunas);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->verticalHeader()->setVisible(false);
        return t;
    };
    // First row below the labels, rounded up so a half-filled row is not covered: the 34 slots
    // used above give (34 + 3) / 4 = 9, and the labels occupy rows 0 to 8.
    const int fim = (n + 3) / 4;
    gridParcela = grade("gridParcela", {QStringLiteral("Fatura"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    GridLotes = grade("GridLotes", {QStringLiteral("Lote"), QStringLiteral("Quantidade"), QString::fromUtf8("Fabricação"), QStringLiteral("Validade")});
    g->addWidget(gridParcela, fim, 0, 1, 4);
    g->addWidget(GridLotes, fim, 4, 1, 4);
    g->setRowStretch(fim, 1);
    GridLotes->setVisible(ligado("chkLoteCompra"));

    auto* vi = new QVBoxLayout(tabItens);
    QStringList colunas;
    for (const char* c : kColunas) colunas << QString::fromUtf8(c);
    grid = grade("grid", colunas);
    // Opens editing for the whole table; what keeps the other columns closed is the editable flag
    // that mostraItens removes cell by cell.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // cellChanged also fires when the program itself fills a cell, which is why celulaDigitada
    // ignores it while m_mostrando is set.
    connect(grid, &QTableWidget::cellChanged, this, &TfrmCompras_V2_Lancar_Xml::celulaDigitada);
    // The PIS/COFINS columns only where the shop credits them; the grid item where it keeps them.
    const bool pisCofins = ligado("s_p_c_Habilitado");
    // Hidden columns keep their index, so the rows are filled the same way whatever the settings
    // are.
    for (int c : {cTipoPc, cPPis, cVlrPis, cPCofins, cVlrCofins}) grid->setColumnHidden(c, !pisCofins);
    grid->setColumnHidden(cGrade, !ligado("chkGradePro"));
    grid->setToolTip(QStringLiteral("Clique na coluna Tipo PC para alterar o tipo PC\nou na coluna CFOP para alterar o CFOP"));
    vi->addWidget(grid);

    // The file choice, the browser and the product search are held in replaceable members; their
    // callers test them for being set before using them.
    escolheArquivo = [this] { return vk::core::escolheArquivoAbrir(QString(), edtPath->text(), QStringLiteral("XML|*.xml|Todos|*.*"), this); };
    abreEndereco = [](const QString& e) { QDesktopServices::openUrl(QUrl(e)); };
    // Searches by the first word of the supplier's name for the item: "PARAFUSO SEXTAVADO 10"
    // searches "PARAFUSO". The first call tells whether something was found, and only then does
    // the second one, with "Valores", fetch the Cod_Red. It returns 0 when nothing was found or no
    // functions object is in use, and localizaItem takes 0 as no choice.
    escolheProduto = [this](const ItemXmlCompra& it) {
        TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
        if (!f) return 0;
        QVariant achados;
        f->PesquisaMercadoria(QStringLiteral("Nom_Mer"), it.nomeFor.section(QLatin1Char(' '), 0, 0), achados, {QStringLiteral("S"), QStringLiteral("S")},
                              QStringLiteral("Cod_Red,Nom_Mer"));
        if (achados.toInt() < 1) return 0;
        QVariant cod;
        f->PesquisaMercadoria(QStringLiteral("Cod_Red"), QString(), cod, {}, QStringLiteral("Valores"));
        return cod.toInt();
    };
    connect(btnxml, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar_Xml::btnxmlClick);
    connect(btnDowload, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar_Xml::btnDowloadClick);
    connect(btnConfirma, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar_Xml::btnConfirmaClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar_Xml::btnPrintClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar_Xml::btnCancelarClick);
    connect(btnSair, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar_Xml::btnSairClick);
    // Cells that act like buttons. The string passed to Chama_tela_ajutes selects both the panel
    // shown and the adjustment applied afterwards, so the two places must use the same words. The
    // PIS and COFINS rates open the same panel as Tipo PC, while their value columns do not react
    // to a click.
    connect(grid, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == cLocalizar) localizaItem(linha);
        else if (coluna == cCadastrar) cadastraItem(linha);
        else if (coluna == cGrade) escolheGrade(linha);
        else if (coluna == cTipoPc || coluna == cPPis || coluna == cPCofins) Chama_tela_ajutes(linha, QStringLiteral("PC"));
        else if (coluna == cCfop) Chama_tela_ajutes(linha, QStringLiteral("CFOP"));
        else if (coluna == cCst) Chama_tela_ajutes(linha, QStringLiteral("CSTITEM"));
        else if (coluna == cPIcms) Chama_tela_ajutes(linha, QStringLiteral("P_ICMS"));
        else if (coluna == cDifal) Chama_tela_ajutes(linha, QStringLiteral("DIFAL_ICMS"));
    });
}

TfrmCompras_V2_Lancar_Xml::~TfrmCompras_V2_Lancar_Xml() = default;

void TfrmCompras_V2_Lancar_Xml::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first showing picks the data tab and puts the focus on the file button; showing the
    // dialog again leaves the clerk's tab as it was.
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    page->setCurrentWidget(tabDados);
    btnxml->setFocus();
}

bool TfrmCompras_V2_Lancar_Xml::ligado(const char* chave) const
{
    // With no configuration available every option reads as off.
    return m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)));
}

void TfrmCompras_V2_Lancar_Xml::aviso(const QString& texto, const QString& titulo)
{
    // With no dialog object in use the message is dropped silently, so callers must not depend on
    // it having been seen.
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, titulo, 3);
}

bool TfrmCompras_V2_Lancar_Xml::pergunta(const QString& texto)
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // With no dialog object in use the answer is no, and the callers then stop: the file is not
    // loaded, the product is not linked, the note is not confirmed.
    return u && u->Confirma(texto, QStringLiteral("Pergunta"), 12);
}

void TfrmCompras_V2_Lancar_Xml::btnxmlClick()
{
    const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
    if (arquivo.isEmpty()) return;
    // Built in a local and copied to m_imp only after everything succeeded, so a refused file or a
    // "no" to the question leaves the note loaded before, and its screen, untouched.
    ImportacaoXml imp;
    // A RecusaXml thrown by any of the steps below ends in the message it carries; any other
    // exception passes through to the caller.
    try {
        const XmlNfe x = leXmlCompra(m_ctx, arquivo);
        // A note addressed to someone other than the company is not refused outright: the clerk
        // may accept it, and only a "no" stops the load.
        if (!destinatarioEhEmpresa(m_ctx, x) && !pergunta(kMsgDestinatarioOutro)) return;
        imp = ajustaItens(m_ctx, arquivo, x);
    } catch (const RecusaXml& r) {
        aviso(r.texto());
        return;
    }
    m_imp = imp;
    m_carregado = true;
    edtPath->setText(arquivo);
    mostraDados();
    mostraItens();
    btnConfirma->setEnabled(true);
    btnPrint->setEnabled(true);
    // Shown last, with the note already on screen. It only informs: the import stays loaded and
    // can be confirmed.
    if (!m_imp.avisoNumeroGravado.isEmpty()) aviso(m_imp.avisoNumeroGravado, QString());
}

void TfrmCompras_V2_Lancar_Xml::mostraDados()
{
    // Almost everything comes from the header in m_imp.cab; the supplier's name and the nature of
    // operation are taken from the XML itself. Chama_tela_ajutes refreshes the tax labels it
    // affects without calling this again, so a new total that an adjustment can change has to be
    // updated there too.
    const CabecalhoCompra& c = m_imp.cab;
    const XmlNfe& x = m_imp.xml;
    lblfor->setText(m_imp.docFornecedor + QStringLiteral(" = ") + x.emitente.xNome);
    lblcfop->setText(x.Xml_natOp);
    lblnnota->setText(QString::number(c.nroNot));
    lblser->setText(c.serie);
    lblemis->setText(dataTexto(c.dataEmi));
    lblent->setText(dataTexto(c.dataEnt));
    lblChaveNFE->setText(c.chaveNfe);
    lblvlrpro->setText(moeda(c.vlrPro));
    lblvlrtot->setText(moeda(c.vlrTot));
    lblvlrbicm->setText(moeda(c.baseIcms));
    lblvlricm->setText(moeda(c.vlrIcms));
    lblvlrbicmst->setText(moeda(c.baseIcmsS));
    lblvlricmst->setText(moeda(c.vlrIcmsS));
    lblvlrseg->setText(moeda(c.vlrSeg));
    lblvlrout->setText(moeda(c.vlrOut));
    lblvlrdes->setText(moeda(c.vlrDes));
    lblvlripi->setText(moeda(c.vlrIpi));
    lblvlrFre->setText(moeda(c.vlrFre));
    lblvlrpis->setText(moeda(c.vlrPis));
    lblvlrcofins->setText(moeda(c.vlrCofins));
    lblCnpjTra->setText(c.cnpjTra);
    lblTransp->setText(c.nomeTra);
    lblIETra->setText(c.ieTra);
    lblCidtra->setText(c.cidTra);
    lblEndertra->setText(c.endTra);
    lblUFtra->setText(c.ufTra);
    lblVlrFatura->setText(moeda(c.vlrFatura));
    gridParcela->setRowCount(0);
    for (const ParcelaCompra& p : m_imp.parcelas) {
        const int r = gridParcela->rowCount();
        gridParcela->insertRow(r);
        // Invoices in the XML and instalments are paired by position. With two invoices and three
        // instalments, the third row has no invoice and shows its own instalment number instead.
        const QString nDup = r < m_imp.xml.tblFatura.size() ? m_imp.xml.tblFatura.at(r).nDup : QString::number(p.nroPar);
        gridParcela->setItem(r, 0, new QTableWidgetItem(nDup));
        gridParcela->setItem(r, 1, new QTableWidgetItem(dataTexto(p.datVen)));
        gridParcela->setItem(r, 2, new QTableWidgetItem(moeda(p.vlrPar)));
    }
    GridLotes->setRowCount(0);
    for (const LoteCompra& l : m_imp.lotes) {
        const int r = GridLotes->rowCount();
        GridLotes->insertRow(r);
        GridLotes->setItem(r, 0, new QTableWidgetItem(l.nroLote));
        GridLotes->setItem(r, 1, new QTableWidgetItem(vk::ui::formatNumber(l.qtdLote, -1, vk::ui::regionalFormat())));
        GridLotes->setItem(r, 2, new QTableWidgetItem(dataTexto(l.dataFab)));
        GridLotes->setItem(r, 3, new QTableWidgetItem(dataTexto(l.dataVal)));
    }
}

void TfrmCompras_V2_Lancar_Xml::mostraItens()
{
    // Filling a cell emits cellChanged; without this flag celulaDigitada would take the program's
    // own texts as typed and call back into this method while the rows are being built. It must be
    // cleared on every way out, or typing would be ignored from then on.
    m_mostrando = true;
    // Remembered because emptying the table loses the current row.
    const int atual = grid->currentRow();
    grid->setRowCount(0);
    for (const ItemXmlCompra& l : m_imp.itens) {
        const ItemCompra& it = l.item;
        const int r = grid->rowCount();
        grid->insertRow(r);
        const QString qtd = vk::ui::formatNumber(it.qtdMer, -1, vk::ui::regionalFormat());
        const QString multi = vk::ui::formatNumber(it.multi, -1, vk::ui::regionalFormat());
        // The texts must follow the column enum exactly, one per column, because the position in
        // this list is the column number. A product code of 0 means no product and shows blank.
        // The unit value has three decimals, the other amounts two, so a typed cell is redrawn in
        // the stored, rounded form.
        const QStringList t{it.codMer ? QString::number(it.codMer) : QString(),
                            it.nomeMerca,
                            l.codBar,
                            l.codFor,
                            l.nomeFor,
                            it.grade,
                            qtd,
                            multi,
                            moeda(it.vlrUni, 3),
                            moeda(it.subTot),
                            it.ncm,
                            l.localizada ? QStringLiteral("Vinculado") : QStringLiteral("Localizar"),
                            l.localizada ? QString() : QStringLiteral("Cadastrar"),
                            it.cstItem,
                            it.tipoPc,
                            it.cfop,
                            it.codCest,
                            moeda(it.aliqPis),
                            moeda(it.vlrPis),
                            moeda(it.aliqCofins),
                            moeda(it.vlrCofins),
                            moeda(it.bcIcms),
                            moeda(it.pIcms),
                            moeda(it.difalIcms),
                            moeda(it.vlrIcms),
                            moeda(it.pMva),
                            moeda(it.bcIcmsSt),
                            moeda(it.pIcmsSt),
                            moeda(it.vlrIcmsSt),
                            moeda(it.vbcIcmsStRet),
                            moeda(it.pSt),
                            moeda(it.vlrIcmStRet)};
        // Green for an item linked to a product, red for one still to be linked.
        const QColor cor = l.localizada ? QColor(0xE3, 0xF5, 0xE1) : QColor(0xFD, 0xE2, 0xE1);
        for (int c = 0; c < t.size(); ++c) {
            auto* cel = new QTableWidgetItem(t.at(c));
            // The two action cells keep the plain background, which sets them apart from the data.
            if (c != cLocalizar && c != cCadastrar) cel->setBackground(cor);
            if (!digitavel(c)) cel->setFlags(cel->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, cel);
        }
    }
    grid->resizeColumnsToContents();
    // Puts the clerk back on the same row, in the first column; skipped when the list has become
    // shorter than that row.
    if (atual >= 0 && atual < grid->rowCount()) grid->setCurrentCell(atual, 0);
    m_mostrando = false;
}

// A quantity typed that no longer matches the item value recomputes the unit value; 0 or less,
// or no number, puts the row back. A multiplier above 0 gives the quantity in own units.
// NCM (8 digits), CEST (7 digits or empty), the DIFAL and retained-ST rates (0 to 100) and the
// retained-ST base and value (0 or more) are taken when valid; otherwise the row is put back
// and the clerk told why.
void TfrmCompras_V2_Lancar_Xml::celulaDigitada(int linha, int coluna)
{
    // Drops the changes made by mostraItens and those in columns that are not typed, so past this
    // point the text came from the clerk and linha is a valid index.
    if (m_mostrando || linha < 0 || linha >= m_imp.itens.size() || !digitavel(coluna)) return;
    const QString texto = grid->item(linha, coluna)->text().trimmed();
    ItemCompra& it = m_imp.itens[linha].item;
    // Read once for all numeric columns; NCM and CEST use the raw text instead, since their dots
    // are separators of the code and not part of a number.
    const std::optional<Decimal> v = vk::ui::parseDecimal(texto, vk::ui::regionalFormat());
    QString recusa;
    if (coluna == cQtd) {
        // An unreadable quantity changes nothing and sets no message: the redraw below simply
        // brings the old one back. The multiplier behaves the same way for 0, negative or
        // unreadable text.
        if (v) ajustaQuantidade(it, v->round(4));
    } else if (coluna == cMulti) {
        if (v && *v > Decimal()) {
            it.multi = v->round(4);
            // The total depends on the multiplier, so it has to be worked out again here or it
            // would keep the value of the previous one.
            it.qtdTotal = qtdTotal(it.qtdMer, it.multi);
        }
    } else if (coluna == cNcm || coluna == cCest) {
        const bool ncm = coluna == cNcm;
        // The dots are optional and only allowed at their usual places: "8471.30.12" and
        // "84713012" both pass and are stored as 84713012, while "847130" is refused. The anchors
        // keep extra digits from slipping through.
        static const QRegularExpression kNcm(QStringLiteral("^\\d{4}\\.?\\d{2}\\.?\\d{2}$"));
        static const QRegularExpression kCest(QStringLiteral("^\\d{2}\\.?\\d{3}\\.?\\d{2}$"));
        // Emptying the cell is a valid way to remove a CEST. An empty NCM gets no such exception:
        // it fails the pattern and is refused.
        if (!ncm && texto.isEmpty()) it.codCest.clear();
        else if ((ncm ? kNcm : kCest).match(texto).hasMatch()) (ncm ? it.ncm : it.codCest) = SoNumeros(texto);
        else recusa = ncm ? QString::fromUtf8("NCM inválido: informe os 8 dígitos do código.")
                          : QString::fromUtf8("CEST inválido: informe os 7 dígitos do código ou deixe em branco.");
    } else {
        // Rates have an upper limit, the retained-ST base and value do not. The limits are tested
        // before rounding: 100 passes, while 100.004 is refused although it would round to 100.00.
        const bool taxa = coluna == cDifal || coluna == cPStRet;
        if (!v || *v < Decimal() || (taxa && *v > Decimal(100)))
            recusa = taxa ? QString::fromUtf8("Percentual inválido: informe um valor de 0 a 100.")
                          : QString::fromUtf8("Valor inválido: informe um valor de 0 ou mais.");
        else if (coluna == cDifal) it.difalIcms = v->round(2);
        else if (coluna == cPStRet) it.pSt = v->round(2);
        else if (coluna == cBcStRet) it.vbcIcmsStRet = v->round(2);
        else it.vlrIcmStRet = v->round(2);
    }
    // Redraws even after a refusal, because the cell still holds the typed text while m_imp kept
    // the old value. The message comes afterwards, so the clerk reads it with the row already
    // restored.
    mostraItens();
    if (!recusa.isEmpty()) aviso(recusa);
}

void TfrmCompras_V2_Lancar_Xml::localizaItem(int linha)
{
    // Unlike cadastraItem, this does not stop at an item already linked, so clicking "Vinculado"
    // lets the clerk choose another product.
    if (!m_carregado || linha < 0 || linha >= m_imp.itens.size() || !escolheProduto) return;
    const int cod = escolheProduto(m_imp.itens.at(linha));
    if (cod <= 0) return;
    const vk::Gravacao g = vinculaProduto(m_ctx, m_imp, linha, cod);
    // A failed link is explained and the rows are redrawn all the same, so the grid shows whatever
    // m_imp holds afterwards.
    if (!g) aviso(g.motivo());
    mostraItens();
}

void TfrmCompras_V2_Lancar_Xml::escolheGrade(int linha)
{
    if (!m_carregado || !m_ctx.funcoesEmUso()) return;
    // The rows are redrawn only when the choice reports a change.
    if (escolheGradeDoItem(*m_ctx.funcoesEmUso(), m_imp, linha)) mostraItens();
}

void TfrmCompras_V2_Lancar_Xml::cadastraItem(int linha)
{
    if (!m_carregado || linha < 0 || linha >= m_imp.itens.size()) return;
    if (m_imp.itens.at(linha).localizada) {
        aviso(kMsgJaVinculado, QString());
        return;
    }
    // Looks for a registered product with the item's name before opening the register, so the
    // clerk can link it instead of creating a second one. Answering "no" ends here without opening
    // the register; the item stays unlinked.
    const int cod = produtoDeMesmoNome(m_ctx.modAplicativo(), m_imp.itens.at(linha));
    if (cod <= 0) {
        Ajusta_inclusao_do_produto(linha);
        return;
    }
    if (!pergunta(QString::fromUtf8("Produto com este nome cadastrado no código: ") + QString::number(cod) + QStringLiteral("\n") +
                  QStringLiteral("Deseja vincular o mesmo? ")))
        return;
    const vk::Gravacao g = vinculaProduto(m_ctx, m_imp, linha, cod);
    if (!g) aviso(g.motivo());
    mostraItens();
}

// The fifteen values the register's pre-fill mode reads, in its order.
QStringList TfrmCompras_V2_Lancar_Xml::preenchimentoDoItem(int linha) const
{
    // The register reads these by position, so an empty value must keep its place and the order
    // must not change. The supplier's name fills the first two places, and the supplier's unit
    // gives way to the item's own unit when it is empty. Numbers go as plain toString text, not in
    // the regional format of the grid. The caller must have checked linha.
    const ItemXmlCompra& l = m_imp.itens.at(linha);
    const ItemCompra& it = l.item;
    return {l.nomeFor,
            l.nomeFor,
            l.codBar,
            it.ncm,
            QString::number(m_imp.codFornecedor),
            l.uniFor.isEmpty() ? it.uniMer : l.uniFor,
            it.codCest,
            it.vbcIcmsStRet.toString(),
            it.pSt.toString(),
            it.cstItem,
            it.pIcms.toString(),
            it.cBenef,
            it.aliqPis.toString(),
            it.cProdAnp,
            l.pRedBc.toString()};
}

void TfrmCompras_V2_Lancar_Xml::Ajusta_inclusao_do_produto(int linha)
{
    if (!m_carregado || linha < 0 || linha >= m_imp.itens.size()) return;
    // Repeats the test of cadastraItem, so the register does not open for a linked item when this
    // method is called directly.
    if (m_imp.itens.at(linha).localizada) {
        aviso(kMsgJaVinculado, QString());
        return;
    }
    TFrmMercadorias_V2 cadastro(m_ctx, m_ctx.modAplicativo(), this);
    // The pre-fill mode and its values must be set before the register is shown.
    cadastro.preenchimento = true;
    cadastro.listaPreenchimento = preenchimentoDoItem(linha);
    const int r = mostraCadastro ? mostraCadastro(cadastro) : vk::ui::execModal(cadastro);
    // The register object is still alive after closing, and the code of the product it last stored
    // is read from it.
    const int cod = cadastro.ultimoCodigoGravado;
    // Closed without a stored product: the item stays as it was.
    if (r != QDialog::Accepted || cod <= 0) return;
    const vk::Gravacao g = vinculaProduto(m_ctx, m_imp, linha, cod);
    if (!g) aviso(g.motivo());
    mostraItens();
}

void TfrmCompras_V2_Lancar_Xml::aplicaNatureza(int linha, int codNat, bool todos)
{
    if (!m_carregado || linha < 0 || linha >= m_imp.itens.size()) return;
    const QVariantMap n = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :c"), {{QStringLiteral("c"), codNat}},
                                                              QStringLiteral("COD_NAT, CFOP"));
    // A code not found in NATUREZA changes nothing. When found, the CFOP is taken from that row,
    // so the code and the CFOP applied to the item always belong together.
    if (n.isEmpty()) return;
    ajustaCfop(m_imp, linha, codNat, n.value(QStringLiteral("CFOP")).toString().trimmed(), todos);
    mostraItens();
}

void TfrmCompras_V2_Lancar_Xml::Chama_tela_ajutes(int linha, const QString& chave)
{
    if (!m_carregado || linha < 0 || linha >= m_imp.itens.size()) return;
    // The steps have an order: the tax regime first, then the panel for chave, then the item's
    // values, and only then the dialog is shown. The choices are read from it after it closes.
    TFrmCompras_V2_Lancar_Xml_Ajustes d(m_ctx, this);
    d.RegimeTributario = RegimeTributario;
    d.AjustaPainel(chave);
    // The list of natures is fetched from the database only for the CFOP panel; the other panels
    // get an empty list.
    d.mostraItem(m_imp.itens.at(linha), chave == QLatin1String("CFOP") ? naturezasDoAjuste(m_ctx.modAplicativo(), m_imp.localOperacao)
                                                                       : QList<NaturezaCompra>{});
    const int r = mostraAjustes ? mostraAjustes(d) : vk::ui::execModal(d);
    // Any result other than 1 leaves the items as they were.
    if (r != 1) return;
    if (chave == QLatin1String("PC")) {
        ajustaPisCofins(m_imp, linha, d.tipoPcEscolhido(), d.aliqPis(), d.aliqCofins(), d.paraTodos());
        // Changing the PIS/COFINS of items can change the note's totals, so the header labels are
        // taken again from m_imp.cab; mostraItens redraws only the grid. The CST branch does the
        // same for the four ICMS labels.
        lblvlrpis->setText(moeda(m_imp.cab.vlrPis));
        lblvlrcofins->setText(moeda(m_imp.cab.vlrCofins));
    } else if (chave == QLatin1String("CFOP")) {
        // With no nature chosen (0) the items keep their CFOP.
        if (d.naturezaEscolhida() > 0) ajustaCfop(m_imp, linha, d.naturezaEscolhida(), d.cfopEscolhido(), d.paraTodos());
    } else if (chave == QLatin1String("CSTITEM")) {
        ajustaCst(m_imp, linha, d.cstEscolhido(), d.paraTodos());
        lblvlrbicm->setText(moeda(m_imp.cab.baseIcms));
        lblvlricm->setText(moeda(m_imp.cab.vlrIcms));
        lblvlrbicmst->setText(moeda(m_imp.cab.baseIcmsS));
        lblvlricmst->setText(moeda(m_imp.cab.vlrIcmsS));
    } else {
        // Serves both remaining keys: "P_ICMS" passes false and changes the ICMS rate,
        // "DIFAL_ICMS" passes true and changes the DIFAL.
        ajustaAliquota(m_imp, linha, d.taxa(), chave == QLatin1String("DIFAL_ICMS"), d.paraTodos());
    }
    mostraItens();
}

void TfrmCompras_V2_Lancar_Xml::btnConfirmaClick()
{
    if (!m_carregado) return;
    // One question for each inactive product, and a single "no" stops the confirmation with
    // nothing stored. Items with no product (code 0) are skipped here.
    for (const ItemXmlCompra& l : m_imp.itens)
        if (l.item.codMer != 0 && !l.ativo &&
            !pergunta(QStringLiteral("Produto ") + QString::number(l.item.codMer) + QStringLiteral(" - ") + l.item.nomeMerca + QStringLiteral("\n") +
                      QStringLiteral(" está inativo. Deseja continuar ?")))
            return;
    OpcoesConfirmacao o;
    o.creditaPisCofins = CreditaPisCofins;
    o.gradeObrigatoria = ligado("chkGradePro");
    o.checaSimples = ligado("s_p_c_chkSpedFiscal");
    QStringList avisos;
    // Two lists with different weight: the rejections returned block the confirmation, the
    // warnings in avisos are only shown. With no rejections and one warning, the clerk sees the
    // message and the note still goes on.
    const QStringList r = rejeitados(m_ctx, m_imp, o, &avisos);
    if (!r.isEmpty() || !avisos.isEmpty()) {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            // The message is put together in steps: "Limpar" first, one "Montar" for each line,
            // rejections before warnings, and "Testar" at the end with the title.
            u->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
            for (const QString& l : r + avisos) u->MensagemObrigatorio(QStringLiteral("Montar"), l);
            u->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        }
    }
    // Kept outside the block above so that rejections stop the note even when there is no dialog
    // object to show them.
    if (!r.isEmpty()) return;
    // The links are stored only after all checks have passed. If that fails the dialog stays open
    // with the import intact, and the clerk can try again.
    const vk::Gravacao g = gravaVinculos(m_ctx, m_imp);
    if (!g) {
        aviso(g.motivo());
        return;
    }
    done(1);
}

// 2 differs from the 1 of a confirmed note and also from the 0 that QDialog gives when closed with
// Esc.
void TfrmCompras_V2_Lancar_Xml::btnCancelarClick() { done(2); }

void TfrmCompras_V2_Lancar_Xml::btnSairClick() { done(2); }

void TfrmCompras_V2_Lancar_Xml::btnDowloadClick()
{
    // The address is a setting: the program fetches nothing itself, the browser opens it.
    QString endereco = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QStringLiteral("EnderecoDownloadXml")).trimmed() : QString();
    if (endereco.isEmpty()) endereco = QStringLiteral("https://www.nfe.fazenda.gov.br/portal/consultaRecaptcha.aspx?tipoConsulta=resumo");
    // Only an address beginning with https in lower case is opened; anything else in the setting
    // is shown back to the clerk. An empty setting never gets here as empty, as the default above
    // replaces it.
    if (!endereco.startsWith(QLatin1String("https://"))) {
        aviso(QString::fromUtf8("Endereço de download inválido: ") + endereco);
        return;
    }
    if (abreEndereco) abreEndereco(endereco);
}

// The rows as the "itens do XML" layout reads them: the names cut to 28 and 18 characters.
std::vector<QVariantMap> TfrmCompras_V2_Lancar_Xml::itensParaImpressao() const
{
    std::vector<QVariantMap> r;
    for (const ItemXmlCompra& l : m_imp.itens) {
        const ItemCompra& it = l.item;
        // The keys are the field names the layout looks up, so renaming one here empties its
        // column there. Amounts go as toString text, and the supplier's code is given under two
        // keys.
        r.push_back({{QStringLiteral("cod_mer"), it.codMer},
                     {QStringLiteral("nome_merca"), it.nomeMerca.left(28)},
                     {QStringLiteral("cod_bar"), l.codBar},
                     {QStringLiteral("cod_mer_for"), l.codFor},
                     {QStringLiteral("cod_mer_for_str"), l.codFor},
                     {QStringLiteral("nome_merca_For"), l.nomeFor.left(18)},
                     {QStringLiteral("qtd_mer"), it.qtdMer.toString()},
                     {QStringLiteral("Multi"), it.multi.toString()},
                     {QStringLiteral("qtdTotal"), it.qtdTotal.toString()},
                     {QStringLiteral("vlr_uni"), it.vlrUni.toString()},
                     {QStringLiteral("sub_tot"), it.subTot.toString()},
                     {QStringLiteral("Localizada"), l.localizada},
                     {QStringLiteral("NCM"), it.ncm},
                     {QStringLiteral("p_ipi"), it.pIpi.toString()},
                     {QStringLiteral("bc_icms"), it.bcIcms.toString()},
                     {QStringLiteral("bc_icms_st"), it.bcIcmsSt.toString()},
                     {QStringLiteral("vlr_icms"), it.vlrIcms.toString()},
                     {QStringLiteral("vlr_icms_st"), it.vlrIcmsSt.toString()},
                     {QStringLiteral("cfop"), it.cfop},
                     {QStringLiteral("aliq_pis"), it.aliqPis.toString()},
                     {QStringLiteral("vlr_pis"), it.vlrPis.toString()},
                     {QStringLiteral("aliq_cofins"), it.aliqCofins.toString()},
                     {QStringLiteral("vlr_cofins"), it.vlrCofins.toString()},
                     {QStringLiteral("p_mva"), it.pMva.toString()},
                     {QStringLiteral("tipo_pc"), it.tipoPc},
                     {QStringLiteral("cst_item"), it.cstItem},
                     {QStringLiteral("p_icms_st"), it.pIcmsSt.toString()},
                     {QStringLiteral("p_icms"), it.pIcms.toString()},
                     {QStringLiteral("grade"), it.grade}});
    }
    return r;
}

void TfrmCompras_V2_Lancar_Xml::btnPrintClick()
{
    if (!m_carregado) return;
    TqrpCupomGrafico relatorio(m_ctx);
    // The rows must be in place before prnModeloXML builds the document. They come from m_imp, so
    // the print shows the clerk's corrections and not the values first read from the file.
    relatorio.tblItensNota = itensParaImpressao();
    const vk::report::Document doc = relatorio.prnModeloXML();
    // When mostraImpressao is set it receives the finished document and the preview window is not
    // opened.
    if (mostraImpressao) {
        mostraImpressao(doc);
        return;
    }
    vk::report::PreviewWindow janela(doc, this);
    vk::ui::execModal(janela);
}
