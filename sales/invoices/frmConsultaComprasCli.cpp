/*
 * Shows what a customer bought or returned, in four pages: the customer list, the documents, the
 * documents with the items of the selected one, and the items of all documents together.
 * mostraPagina() drives it: on leaving the customer list it takes the customer of the current row,
 * reads the documents and items into dados and fills the grids. Documents are sorted inside dados,
 * because a row number in the grid is also the index into that list, while items are sorted in a
 * copy. The data is read again at each change to a document or item page, so it follows the
 * customer selected at that moment.
 */
#include "frmConsultaComprasCli.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/os/Drives.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using vk::Decimal;
using vk::notas::DocumentoCliente;
using vk::notas::ItemDocumentoCliente;

namespace {

// Makes an empty read-only grid where a click selects one whole row. The last column stretches to
// fill the width, which is why the width loops in the constructor leave it out.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(QLatin1String(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Makes a page button that stays pressed while its page is shown. It takes no focus, so clicking
// it does not pull the keyboard away by itself; mostraPagina() decides where the focus goes.
QPushButton* botaoPagina(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFlat(true);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Makes a grid cell, right-aligned for numbers. The cell has no owner until setItem() gives it to
// a table.
QTableWidgetItem* celula(const QString& texto, bool direita = false)
{
    auto* i = new QTableWidgetItem(texto);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Whatever is neither NF nor CF is shown as DV, an empty type included. The colour for returns is
// decided elsewhere, by comparing the type itself with DV.
const char* nomeDoTipo(const QString& tipo) { return tipo == QLatin1String("NF") ? "NF" : tipo == QLatin1String("CF") ? "CF" : "DV"; }

} // namespace

TfrmConsultaComprasCli::TfrmConsultaComprasCli(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmConsultaComprasCli"));
    setWindowTitle(QStringLiteral("Consulta compras de cliente"));
    resize(1320, 660);
    auto* v = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    btnClientes = botaoPagina(this, "btnClientes", QStringLiteral("Clientes"));
    btnDocumentos = botaoPagina(this, "btnDocumentos", QString::fromUtf8("Cupons/Notas/Devoluçôes"));
    btnDocumentosItens = botaoPagina(this, "btnDocumentosItens", QString::fromUtf8("Cupons/Notas/Devoluções com itens"));
    btnItens = botaoPagina(this, "btnItens", QString::fromUtf8("Itens de cupons/Notas/Devoluções"));
    auto* grupoPaginas = new QButtonGroup(this);
    int k = 0;
    // The ids 0 to 3 given here are used as page indexes, so the buttons must keep the same order
    // as the addWidget() calls on paginas below and the list in mostraPagina().
    for (QPushButton* b : {btnClientes, btnDocumentos, btnDocumentosItens, btnItens}) {
        grupoPaginas->addButton(b, k++);
        barra->addWidget(b);
    }
    // idClicked() comes from a click and not from setChecked(), so mostraPagina() can tick the
    // buttons without calling itself again.
    connect(grupoPaginas, &QButtonGroup::idClicked, this, &TfrmConsultaComprasCli::mostraPagina);
    barra->addStretch();
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    btnSair->setFocusPolicy(Qt::NoFocus);
    const QString figura = QDir(vk::os::programFolder()).filePath(QStringLiteral("ImagensFrente/sair.gif"));
    // Without the image file the button simply keeps its text.
    if (QFile::exists(figura)) btnSair->setIcon(QIcon(figura));
    barra->addWidget(btnSair);
    connect(btnSair, &QPushButton::clicked, this, &TfrmConsultaComprasCli::btnSairClick);
    v->addLayout(barra);

    // The customer's name and the orders of the document pages.
    auto* faixa = new QHBoxLayout;
    lblCliente = new QLabel(this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    faixa->addWidget(lblCliente, 1);
    // Radio buttons exclude each other within the same parent. Each set of orders therefore has
    // its own frame; in a shared one, ticking an item order would untick the document order.
    pnlOrdemDocumentos = new QFrame(this);
    auto* od = new QHBoxLayout(pnlOrdemDocumentos);
    od->setContentsMargins(0, 0, 0, 0);
    rbDocData = new QRadioButton(QStringLiteral("Ordem Data"), pnlOrdemDocumentos);
    rbDocTotal = new QRadioButton(QStringLiteral("Ordem valor total"), pnlOrdemDocumentos);
    rbDocNumero = new QRadioButton(QString::fromUtf8("Ordem Número"), pnlOrdemDocumentos);
    int modo = 0;
    for (QRadioButton* r : {rbDocData, rbDocTotal, rbDocNumero}) {
        r->setFocusPolicy(Qt::NoFocus);
        od->addWidget(r);
        // modo is captured by value, so each button keeps its own number: 0 date, 1 total, 2
        // number, as ordenaDocumentos() expects.
        connect(r, &QRadioButton::clicked, this, [this, modo] { ordenaDocumentos(modo); });
        ++modo;
    }
    // setChecked() does not emit clicked(), so nothing is sorted here; the grids that a sort would
    // fill do not exist yet.
    rbDocData->setChecked(true);
    faixa->addWidget(pnlOrdemDocumentos);
    pnlOrdemItens = new QFrame(this);
    auto* oi = new QHBoxLayout(pnlOrdemItens);
    oi->setContentsMargins(0, 0, 0, 0);
    rbItemData = new QRadioButton(QStringLiteral("Ordem Data"), pnlOrdemItens);
    rbItemValor = new QRadioButton(QStringLiteral("Ordem valor"), pnlOrdemItens);
    for (QRadioButton* r : {rbItemData, rbItemValor}) {
        r->setFocusPolicy(Qt::NoFocus);
        oi->addWidget(r);
    }
    rbItemData->setChecked(true);
    connect(rbItemData, &QRadioButton::clicked, this, [this] { ordenaItens(0); });
    connect(rbItemValor, &QRadioButton::clicked, this, [this] { ordenaItens(1); });
    faixa->addWidget(pnlOrdemItens);
    v->addLayout(faixa);

    paginas = new QStackedWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    v->addWidget(paginas, 1);

    // "Clientes"
    auto* pCli = new QWidget;
    auto* vc = new QVBoxLayout(pCli);
    auto* hc = new QHBoxLayout;
    rbCodigo = new QRadioButton(QString::fromUtf8("Ordem código"), pCli);
    rbNome = new QRadioButton(QStringLiteral("Ordem nome"), pCli);
    rbFantasia = new QRadioButton(QStringLiteral("Ordem fantasia/Sobrenome"), pCli);
    const char* const colunas[] = {"CODIGO", "NOME", "FANTASIA"};
    int c = 0;
    for (QRadioButton* r : {rbCodigo, rbNome, rbFantasia}) {
        r->setFocusPolicy(Qt::NoFocus);
        hc->addWidget(r);
        // Each button keeps a copy of its column name, which carregaClientes() uses as the sort
        // order.
        const QString coluna = QLatin1String(colunas[c++]);
        connect(r, &QRadioButton::clicked, this, [this, coluna] { ordenaClientes(coluna); });
    }
    // Must agree with the order passed to carregaClientes() at the end of the constructor.
    rbNome->setChecked(true);
    hc->addSpacing(24);
    hc->addWidget(new QLabel(QStringLiteral("Nome:"), pCli));
    edtNome = new QLineEdit(pCli);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(60);
    hc->addWidget(edtNome, 1);
    hc->addWidget(new QLabel(QStringLiteral("Fantasia/Sobrenome:"), pCli));
    edtFantasia = new QLineEdit(pCli);
    edtFantasia->setObjectName(QStringLiteral("edtFantasia"));
    edtFantasia->setMaxLength(60);
    hc->addWidget(edtFantasia, 1);
    vc->addLayout(hc);
    grdClientes = grade(pCli, "grdClientes", {QString::fromUtf8("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia")});
    grdClientes->setColumnWidth(0, 80);
    grdClientes->setColumnWidth(1, 420);
    vc->addWidget(grdClientes, 1);
    // textEdited() reports typing, not text set by code, so the search follows the user's
    // keystrokes.
    connect(edtNome, &QLineEdit::textEdited, this, &TfrmConsultaComprasCli::procuraNome);
    connect(edtFantasia, &QLineEdit::textEdited, this, &TfrmConsultaComprasCli::procuraFantasia);
    paginas->addWidget(pCli);

    const QStringList titulosDoc{QString::fromUtf8("Número da venda"), QString::fromUtf8("Data emissão"), QStringLiteral("Valor produtos"),
                                 QStringLiteral("Valor total"), QStringLiteral("Documento")};
    const QStringList titulosItem{QString::fromUtf8("Código"), QString::fromUtf8("Código de barras"), QString::fromUtf8("Referência"),
                                  QStringLiteral("Mercadoria"), QStringLiteral("Complemento"), QStringLiteral("Quantidade"),
                                  QString::fromUtf8("Valor unitário"), QStringLiteral("Subtotal")};
    // "Cupons/Notas/Devoluçôes"
    auto* pDoc = new QWidget;
    auto* vd = new QVBoxLayout(pDoc);
    grdDocumentos = grade(pDoc, "grdDocumentos", titulosDoc);
    vd->addWidget(grdDocumentos);
    paginas->addWidget(pDoc);
    // "... com itens"
    auto* pDocItens = new QWidget;
    auto* vdi = new QVBoxLayout(pDocItens);
    grdDocumentos2 = grade(pDocItens, "grdDocumentos2", titulosDoc);
    grdItensDocumento = grade(pDocItens, "grdItensDocumento", titulosItem);
    vdi->addWidget(grdDocumentos2, 1);
    vdi->addWidget(grdItensDocumento, 1);
    // Moving to another row shows that document's items. The slot reads the current row itself, so
    // the signal's arguments are not needed.
    connect(grdDocumentos2, &QTableWidget::currentCellChanged, this, [this] { documentoAtualMudou(); });
    paginas->addWidget(pDocItens);
    // "Itens de ..."
    auto* pItens = new QWidget;
    auto* vi = new QVBoxLayout(pItens);
    // The eight item columns plus three that tell which document the item belongs to;
    // mostraItens() adds the matching cells when comDocumento is true.
    grdItens = grade(pItens, "grdItens", titulosItem + QStringList{QStringLiteral("Data"), QStringLiteral("Documento"), QString::fromUtf8("Número da venda")});
    vi->addWidget(grdItens);
    paginas->addWidget(pItens);
    for (QTableWidget* t : {grdDocumentos, grdDocumentos2}) {
        // Four widths for five columns: the last one stretches.
        const int larguras[] = {140, 120, 130, 130};
        for (int c = 0; c < 4; ++c) t->setColumnWidth(c, larguras[c]);
    }
    for (QTableWidget* t : {grdItensDocumento, grdItens}) {
        const bool todos = t == grdItens; // three more columns: the name and complement narrower
        const int larguras[] = {70, 120, 90, todos ? 260 : 330, todos ? 110 : 140, 90, 100, 90, 90, 80};
        // Skips the last column and stays within the ten widths: the 8-column grid sets columns 0
        // to 6, the 11-column grid 0 to 9.
        for (int c = 0; c < t->columnCount() - 1 && c < 10; ++c) t->setColumnWidth(c, larguras[c]);
    }

    // The filter sees Enter before these widgets do; see eventFilter().
    for (QWidget* w : {static_cast<QWidget*>(edtNome), static_cast<QWidget*>(edtFantasia), static_cast<QWidget*>(grdClientes)}) w->installEventFilter(this);
    // Needs the grid and both search fields in place, so it comes after all the building.
    carregaClientes(QStringLiteral("NOME"));
    mostraPagina(Clientes);
}

void TfrmConsultaComprasCli::btnSairClick() { accept(); }

// Gives the code of the selected customer, read back from the text of column 0, or 0 when no row
// is current. Loaded codes are all above 0, so 0 cannot be mistaken for a customer.
int TfrmConsultaComprasCli::clienteAtual() const
{
    const int r = grdClientes->currentRow();
    if (r < 0 || !grdClientes->item(r, 0)) return 0;
    return grdClientes->item(r, 0)->text().toInt();
}

void TfrmConsultaComprasCli::carregaClientes(const QString& ordem)
{
    // Has to be read before the rows are cleared; afterwards the selected customer would be lost
    // and could not be found again in the new order.
    const int atual = clienteAtual();
    grdClientes->setRowCount(0);
    TdtmReceber* rec = m_ctx.atual(&Contexto::receber);
    if (!rec) return;
    // The order column is one of three fixed names.
    const QString coluna = ordem == QLatin1String("CODIGO") || ordem == QLatin1String("FANTASIA") ? ordem : QStringLiteral("NOME");
    // The column name becomes part of the query's order text, hence the fixed choice above. CODIGO
    // as second key gives customers with the same name a steady order, as in "NOME, CODIGO".
    const QList<QVariantMap> ls = rec->linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {}, coluna + QStringLiteral(", CODIGO"),
                                              QStringLiteral("CODIGO, NOME, FANTASIA"));
    grdClientes->setRowCount(int(ls.size()));
    // Starts on the first row, or on none for an empty list. The loop moves it to the customer
    // selected before, if that customer is still there.
    int linhaAtual = ls.isEmpty() ? -1 : 0;
    for (int r = 0; r < ls.size(); ++r) {
        const QVariantMap& l = ls.at(r);
        const int codigo = l.value(QStringLiteral("CODIGO")).toInt();
        grdClientes->setItem(r, 0, celula(QString::number(codigo), true));
        grdClientes->setItem(r, 1, celula(l.value(QStringLiteral("NOME")).toString().trimmed()));
        grdClientes->setItem(r, 2, celula(l.value(QStringLiteral("FANTASIA")).toString().trimmed()));
        if (codigo == atual) linhaAtual = r;
    }
    if (linhaAtual >= 0) grdClientes->setCurrentCell(linhaAtual, 0);
}

void TfrmConsultaComprasCli::ordenaClientes(const QString& coluna) { carregaClientes(coluna); }

// Selects the first row, in the order shown, whose text begins with what was typed, ignoring case:
// "ana" finds "Ana Paula" but not "Mariana". With no match the selection stays where it was.
void TfrmConsultaComprasCli::procura(int coluna, const QString& texto)
{
    const QString t = texto.trimmed();
    // Every text starts with an empty string, so clearing the field would otherwise jump to the
    // first row.
    if (t.isEmpty()) return;
    for (int r = 0; r < grdClientes->rowCount(); ++r)
        if (grdClientes->item(r, coluna) && grdClientes->item(r, coluna)->text().startsWith(t, Qt::CaseInsensitive)) {
            grdClientes->setCurrentCell(r, coluna);
            grdClientes->scrollToItem(grdClientes->item(r, coluna));
            return;
        }
}

// Columns 1 and 2 are where carregaClientes() puts the name and the trade name or surname.
void TfrmConsultaComprasCli::procuraNome(const QString& texto) { procura(1, texto); }
void TfrmConsultaComprasCli::procuraFantasia(const QString& texto) { procura(2, texto); }

// Switches the page, shows the controls that belong to it and loads its data. Reached from the
// buttons, from Enter on the customer grid and from the constructor.
void TfrmConsultaComprasCli::mostraPagina(int pagina)
{
    pagina = qBound(0, pagina, 3);
    const QList<QPushButton*> botoes{btnClientes, btnDocumentos, btnDocumentosItens, btnItens};
    // A click has already ticked its button, but a change by Enter or from the constructor has
    // not, so the buttons are set here for every route.
    for (int i = 0; i < botoes.size(); ++i) botoes[i]->setChecked(i == pagina);
    paginas->setCurrentIndex(pagina);
    lblCliente->setVisible(pagina != Clientes);
    pnlOrdemDocumentos->setVisible(pagina == Documentos || pagina == DocumentosComItens);
    pnlOrdemItens->setVisible(pagina == TodosItens);
    // The customer list is already loaded and keeps its selection, so returning to it only moves
    // the focus to the name search.
    if (pagina == Clientes) {
        edtNome->setFocus();
        return;
    }
    carregaDocumentos();
    // carregaDocumentos() fills both document grids but not the grid of all items, so this page
    // fills its own through ordenaItens().
    if (pagina == TodosItens) {
        rbItemData->setChecked(true);
        ordenaItens(0);
    } else {
        mostraDocumentos(pagina == Documentos ? grdDocumentos : grdDocumentos2);
        (pagina == Documentos ? grdDocumentos : grdDocumentos2)->setFocus();
    }
}

// Reads the documents and items of the selected customer into dados, replacing those of the
// previous one, and puts the name above the pages.
void TfrmConsultaComprasCli::carregaDocumentos()
{
    clienteDosDados = clienteAtual();
    const int r = grdClientes->currentRow();
    lblCliente->setText(r >= 0 && grdClientes->item(r, 1) ? grdClientes->item(r, 1)->text() : QString());
    TdtmAplicativo* api = m_ctx.atual(&Contexto::aplicativo);
    // Without the application module the result is empty, and the grids are then cleared instead
    // of still showing the previous customer.
    dados = api ? vk::notas::documentosDoCliente(*api, clienteDosDados) : vk::notas::DocumentosCliente{};
    // Rebuilt: by date, both date orders ticked.
    m_ordemDocumentos = 0;
    rbDocData->setChecked(true);
    rbItemData->setChecked(true);
    // Ticking the buttons emits no clicked(), so the order is applied by hand. This call also
    // fills both document grids.
    ordenaDocumentos(0);
}

void TfrmConsultaComprasCli::ordenaDocumentos(int modo)
{
    m_ordemDocumentos = modo;
    QList<DocumentoCliente>& d = dados.documentos;
    // Ascending, and stable so that equal keys keep the order they had: sorted by date and then by
    // total, two documents of 50,00 from the 3rd and the 9th remain in date order.
    std::stable_sort(d.begin(), d.end(), [modo](const DocumentoCliente& a, const DocumentoCliente& b) {
        if (modo == 1) return a.vlrTot < b.vlrTot;
        if (modo == 2) return a.numero < b.numero;
        return a.data < b.data;
    });
    // Both grids show the same list, and their rows must match it again after the sort, whichever
    // page is visible.
    mostraDocumentos(grdDocumentos);
    mostraDocumentos(grdDocumentos2);
}

// Fills a document grid so that row r shows dados.documentos[r]; documentoAtualMudou() depends on
// this match.
void TfrmConsultaComprasCli::mostraDocumentos(QTableWidget* t)
{
    // Changing rows and the current cell would emit currentCellChanged() and refresh the items in
    // the middle of the filling. It is held back here, and the items are refreshed once at the
    // end.
    const QSignalBlocker bloqueio(t);
    t->setRowCount(int(dados.documentos.size()));
    for (int r = 0; r < dados.documentos.size(); ++r) {
        const DocumentoCliente& d = dados.documentos.at(r);
        // The cells follow the order of titulosDoc.
        QList<QTableWidgetItem*> cs{celula(QString::number(d.numero), true), celula(d.data.toString(QStringLiteral("dd/MM/yyyy"))),
                                    celula(vk::ui::formatNumber(d.vlrPro, 2, m_formato), true),
                                    celula(vk::ui::formatNumber(d.vlrTot, 2, m_formato), true), celula(QLatin1String(nomeDoTipo(d.tipo)))};
        for (int c = 0; c < cs.size(); ++c) {
            // Returns are coloured across the whole row.
            if (d.tipo == QLatin1String("DV")) cs[c]->setForeground(kCorDevolucao);
            // The table takes ownership of the cell and deletes the one it replaces.
            t->setItem(r, c, cs[c]);
        }
    }
    // This grid alone has an items grid below it. Since its signals are blocked, the refresh is
    // called directly; it also runs with no documents, which empties the items.
    if (t == grdDocumentos2) {
        if (t->rowCount() > 0) t->setCurrentCell(0, 0);
        documentoAtualMudou();
    }
}

// Shows the items of the document in the current row. With no current row the index is -1, and an
// empty list clears the items grid.
void TfrmConsultaComprasCli::documentoAtualMudou()
{
    const int r = grdDocumentos2->currentRow();
    mostraItens(grdItensDocumento, r >= 0 && r < dados.documentos.size() ? dados.itensDe(dados.documentos.at(r)) : QList<ItemDocumentoCliente>{},
                false);
}

void TfrmConsultaComprasCli::ordenaItens(int modo)
{
    m_ordemItens = modo;
    // Sorts a copy, so dados.itens keeps its loaded order. Items with the same date or subtotal
    // therefore fall back to that order, whatever sort was chosen before, unlike the documents.
    QList<ItemDocumentoCliente> itens = dados.itens;
    std::stable_sort(itens.begin(), itens.end(), [modo](const ItemDocumentoCliente& a, const ItemDocumentoCliente& b) {
        return modo == 1 ? a.subtotal < b.subtotal : a.data < b.data;
    });
    mostraItens(grdItens, itens, true);
}

// Fills either items grid. With comDocumento each row has 11 cells instead of 8, which must agree
// with the headings given to that grid in the constructor.
void TfrmConsultaComprasCli::mostraItens(QTableWidget* t, const QList<ItemDocumentoCliente>& itens, bool comDocumento)
{
    t->setRowCount(int(itens.size()));
    for (int r = 0; r < itens.size(); ++r) {
        const ItemDocumentoCliente& i = itens.at(r);
        QList<QTableWidgetItem*> cs{celula(QString::number(i.codMer), true),
                                    celula(i.codBarras),
                                    celula(i.referencia),
                                    celula(i.nome),
                                    celula(i.complemento),
                                    celula(vk::ui::formatNumber(i.quantidade, -1, m_formato), true),
                                    celula(vk::ui::formatNumber(i.unitario, 2, m_formato), true),
                                    celula(vk::ui::formatNumber(i.subtotal, 2, m_formato), true)};
        if (comDocumento)
            cs << celula(i.data.toString(QStringLiteral("dd/MM/yyyy"))) << celula(QLatin1String(nomeDoTipo(i.tipo)))
               << celula(QString::number(i.numero), true);
        for (int c = 0; c < cs.size(); ++c) {
            // Returns are coloured where items of different documents are mixed; in the grid of a
            // single document its own row above already has the colour.
            if (comDocumento && i.tipo == QLatin1String("DV")) cs[c]->setForeground(kCorDevolucao);
            t->setItem(r, c, cs[c]);
        }
    }
}

// Handles Enter for the two search fields and the customer grid; other keys and events go on as
// usual.
bool TfrmConsultaComprasCli::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(ev)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter moves: name, surname, the grid; on the grid it opens the customer's documents.
            if (obj == edtNome) edtFantasia->setFocus();
            else if (obj == edtFantasia) grdClientes->setFocus();
            else if (obj == grdClientes) mostraPagina(Documentos);
            // Swallows the key. Passed on, Enter could reach QDialog and press one of the
            // auto-default buttons.
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}
