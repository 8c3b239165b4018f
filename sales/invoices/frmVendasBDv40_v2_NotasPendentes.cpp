/*
 * Builds a dialog that copies stored invoices from a database query into an in-memory table and
 * lets the user tick which of them to issue. The constructor creates the table, the query and the
 * controls; the first activation applies the saved filters and then loads the rows. From then on
 * the mark buttons and grid clicks change only the `marcar` field of the memory table, so nothing
 * here writes to the database. Changing a filter reloads the table and discards the marks made so
 * far. The caller takes the result from the dialog's closing code and from the table, which stays
 * filled after closing.
 */
#include "frmVendasBDv40_v2_NotasPendentes.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DataGrid.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>

using vk::Decimal;
using vk::ui::Align;

namespace {

// The same key goes to the quick menu, the grid's column settings and both calls of the filter
// routine, so these must keep agreeing on it.
const QString kChaveForm = QStringLiteral("frmVendasBDv40_v2_NotasPendentes");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The parent given here owns the button and deletes it. The object name is set so that the button
// can be found by name, as `listFiltro` is below.
QToolButton* botao(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    return b;
}

} // namespace

// Needs a context whose database and dialogs object outlive the window, since both are used again
// after construction. No rows are read here; that waits for `FormActivate`.
TfrmVendasBDv40_v2_NotasPendentes::TfrmVendasBDv40_v2_NotasPendentes(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmVendasBDv40_v2_NotasPendentes"));
    setWindowTitle(QString::fromUtf8("Impressão de nota fiscal pendente"));
    resize(1200, 650);
    using vk::db::FieldType;
    // The order of these fields is a contract with `SelecionarNotas`, which appends its values by
    // position. Numeric fields get two decimals and the others none. `integra`, `nSerie` and
    // `codCliente` have no grid column and are carried only for whoever reads the table.
    for (const auto& [nome, tipo, tam] : std::initializer_list<std::tuple<const char*, FieldType, int>>{
             {"nro_ven", FieldType::Integer, 0}, {"cliente", FieldType::String, 50}, {"emissao", FieldType::Date, 0},
             {"Operacao", FieldType::String, 20}, {"nota", FieldType::Integer, 0}, {"nota_imp", FieldType::String, 1},
             {"vlrProdutos", FieldType::Numeric, 18}, {"vlrTotal", FieldType::Numeric, 18}, {"empresa", FieldType::Integer, 0},
             {"marcar", FieldType::Boolean, 0}, {"integra", FieldType::Integer, 0}, {"nSerie", FieldType::Integer, 0},
             {"codCliente", FieldType::Integer, 0}})
        tblNotasPen.addField(QLatin1String(nome), tipo, tam, tipo == FieldType::Numeric ? 2 : 0);
    tblNotasPen.CreateDataSet();
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    m_notas = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    // The left join keeps an invoice that has no matching text row; its customer name then comes
    // out empty. Invoices whose sale number is zero, negative or null are left out. The ordering
    // by sale number decides which rows fall within the limit and which are "the first" for
    // `btnMarcaTodasN`.
    m_notas->setSql(QStringLiteral("select  N.NRO_NOTA, N.NRO_VEN, N.VLR_PRO,\n           N.VLR_TOTAL,N.COD_CLI,N.INTEGRADOR,N.DATA_EMI, \n"
                                   "           n.nrotitulo, n.cod_emp, n.serie_nfe, n.nota_imp, o.nom_cli\nfrom nota_Fiscal n\nleft join obsCorpoNota o on \n"
                                   "           o.nro_ven    = n.Nro_ven and\n           o.nro_Nota  = n.Nro_ven and\n           o.cod_cli      = n.Cod_Cli\n"
                                   "where n.nro_ven > 0\n\n\n\n\norder by N.NRO_VEN,N.data_emi desc"));

    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    vk::ui::setAlign(tolBar, Align::Top);
    btnVoltar = botao(tolBar, "btnVoltar");
    btnImprimir = botao(tolBar, "btnImprimir");
    pnlMarcar = new QFrame(pnlPrincipal);
    pnlMarcar->setObjectName(QStringLiteral("pnlMarcar"));
    pnlMarcar->resize(pnlMarcar->width(), 34);
    vk::ui::setAlign(pnlMarcar, Align::Top);
    auto* h = new QHBoxLayout(pnlMarcar);
    h->setContentsMargins(6, 2, 6, 2);
    btnMTodas = botao(pnlMarcar, "btnMTodas", QStringLiteral("Marcar todas as notas"));
    btnDTodas = botao(pnlMarcar, "btnDTodas", QStringLiteral("Desmarcar todas as notas"));
    btnMarcaTodasN = botao(pnlMarcar, "btnMarcaTodasN", QStringLiteral("Marcar todas as primeiras xxx notas"));
    edtQtdN = new QLineEdit(pnlMarcar);
    edtQtdN->setObjectName(QStringLiteral("edtQtdN"));
    edtQtdN->setValidator(new QIntValidator(0, kLimite, edtQtdN));
    edtQtdN->setFixedWidth(70);
    edtQtdN->setAlignment(Qt::AlignRight);
    for (QToolButton* b : {btnMTodas, btnDTodas, btnMarcaTodasN}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        h->addWidget(b);
    }
    h->addWidget(new QLabel(QStringLiteral("primeiras"), pnlMarcar));
    h->addWidget(edtQtdN);
    h->addStretch();
    GridNotas = new vk::ui::DataGrid(pnlPrincipal);
    GridNotas->setObjectName(QStringLiteral("GridNotas"));
    vk::ui::setAlign(GridNotas, Align::Client);
    GridNotas->setDataSet(&tblNotasPen);
    GridNotas->setGridColumns({coluna(QStringLiteral("Venda"), QStringLiteral("nro_ven"), 70), coluna(QStringLiteral("Cliente"), QStringLiteral("cliente"), 300),
                               coluna(QString::fromUtf8("Emissão"), QStringLiteral("emissao"), 90), coluna(QString::fromUtf8("Operação"), QStringLiteral("Operacao"), 140),
                               coluna(QStringLiteral("Nota"), QStringLiteral("nota"), 80), coluna(QStringLiteral("Impressa"), QStringLiteral("nota_imp"), 65),
                               coluna(QStringLiteral("Valor produtos"), QStringLiteral("vlrProdutos"), 110),
                               coluna(QStringLiteral("Valor total"), QStringLiteral("vlrTotal"), 110), coluna(QStringLiteral("Empresa"), QStringLiteral("empresa"), 65),
                               coluna(QStringLiteral("Imprimir NFE"), QStringLiteral("marcar"), 90)});
    // With cell editors off, a mark can change in the grid only through `GridNotasCellClick`,
    // which posts it to the table at once.
    GridNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridNotas->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("vlrProdutos"), 2}, {QStringLiteral("vlrTotal"), 2}});

    // The closing codes are 1 for print and 2 for back, while Escape gives Qt's own 0. A caller
    // must therefore test for exactly 1; any test for "not zero" would take going back as a print.
    connect(btnVoltar, &QToolButton::clicked, this, [this] { done(2); });
    connect(btnImprimir, &QToolButton::clicked, this, [this] { done(1); });
    connect(btnMTodas, &QToolButton::clicked, this, &TfrmVendasBDv40_v2_NotasPendentes::btnMTodasClick);
    connect(btnDTodas, &QToolButton::clicked, this, &TfrmVendasBDv40_v2_NotasPendentes::btnDTodasClick);
    connect(btnMarcaTodasN, &QToolButton::clicked, this, &TfrmVendasBDv40_v2_NotasPendentes::btnMarcaTodasNClick);
    // The clicked column is turned into its field name, so the handler does not depend on where
    // the mark column stands.
    connect(GridNotas, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { GridNotasCellClick(i.row(), GridNotas->columnAt(i.column()).fieldName); });
}

// Defined here, where `Query` is a complete type, because the header only forward-declares it and
// the `unique_ptr` needs the full type to delete it.
TfrmVendasBDv40_v2_NotasPendentes::~TfrmVendasBDv40_v2_NotasPendentes() = default;

void TfrmVendasBDv40_v2_NotasPendentes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs its body once, however often the window is shown or this is called. A caller may activate
// before showing the dialog, and the later show event will neither reload the rows nor reset the
// marks.
void TfrmVendasBDv40_v2_NotasPendentes::FormActivate()
{
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) {
        u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Impressão de notas fiscais pendentes"));
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("notas selecionadas"), btnImprimir, 2, tolBar, 0);
        u->configuraImagemSpeed(btnMTodas, QStringLiteral("ico-ok.bmp"), QStringLiteral("Marcar todas as notas"));
        u->configuraImagemSpeed(btnMarcaTodasN, QStringLiteral("ico-ok.bmp"), QStringLiteral("Marcar todas as primeiras xxx notas"));
        u->configuraImagemSpeed(btnDTodas, QStringLiteral("ico-cancel.bmp"), QStringLiteral("Desmarcar todas as notas"));
        // The width is taken after icon and text are both set, so that the size hint covers the
        // two side by side.
        for (QToolButton* b : {btnMTodas, btnDTodas, btnMarcaTodasN}) {
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setMinimumWidth(b->sizeHint().width());
        }
        u->CriarMenuRapido(this, kChaveForm);
        // The list is looked up only after the quick-menu call and may be absent; then no filter
        // handler is connected and the filter routine receives a null list.
        listFiltro = findChild<QListWidget*>(QStringLiteral("listFiltro"));
        if (listFiltro) connect(listFiltro, &QListWidget::itemChanged, this, &TfrmVendasBDv40_v2_NotasPendentes::listFiltroClickCheck);
        u->ConfigColunasGrid(GridNotas, QStringLiteral("Load"), kChaveForm, true);
        // Must come before `SelecionarNotas` at the end, so that the first load already sees the
        // filtered query. Without a dialogs object this block is skipped and the query's own
        // condition stands alone.
        u->AtivaFiltroSql(kChaveForm, m_notas.get(), nullptr, nullptr, listFiltro);
    }
    // The marks as marks ('T' printed, the box to print), the rest as every grid.
    GridNotas->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        Tger_uteis* d = m_ctx.dialogosEmUso();
        // The common drawing runs first for each cell; the two mark columns are then painted over
        // it, background included, or the raw value would show under the symbol.
        if (d) d->gridDrawColumnCell(g, p, r, i, sel);
        const QString campo = g.columnAt(i.column()).fieldName;
        if (campo != QLatin1String("marcar") && campo != QLatin1String("nota_imp")) return;
        const QVariant v = g.dataSetModel().value(i.row(), campo);
        // `marcar` is a boolean, but `nota_imp` is text in which only "T" counts as yes. An empty
        // value or any other letter draws the red cross.
        const bool sim = campo == QLatin1String("marcar") ? v.toBool() : v.toString().trimmed() == QLatin1String("T");
        const QColor fundo = d ? d->corDaCelula(g, i, sel) : QColor();
        // Falls back to the palette's base colour when there is no dialogs object or it gives no
        // valid colour.
        p.fillRect(r, fundo.isValid() ? fundo : g.palette().base().color());
        p.setPen(sim ? QColor(0, 128, 0) : QColor(192, 0, 0));
        p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, sim ? QStringLiteral("✔") : QStringLiteral("✘"));
    });
    SelecionarNotas();
}

void TfrmVendasBDv40_v2_NotasPendentes::SelecionarNotas()
{
    tblNotasPen.EmptyDataSet();
    if (!m_notas->Active()) m_notas->Open();
    int n = 0;
    // Starts from the first record even when the query was already open and read to its end. The
    // count stops the copy at `kLimite`: of 1200 invoices, the 1000 with the lowest sale numbers
    // are loaded and the rest do not appear.
    for (m_notas->First(); !m_notas->Eof() && n < kLimite; m_notas->Next(), ++n) {
        const auto c = [this](const char* k) { return m_notas->FieldByName(QLatin1String(k)); };
        // Values follow the field order set in the constructor, and the texts are cut to the sizes
        // declared there (50, 20 and 1). The literal `true` in tenth place is `marcar`, so each
        // row starts marked.
        tblNotasPen.AppendRecord({c("NRO_VEN").AsInteger(), c("NOM_CLI").AsString().left(50), c("DATA_EMI").AsDate(), c("NROTITULO").AsString().left(20),
                                  c("NRO_NOTA").AsInteger(), c("NOTA_IMP").AsString().left(1), QVariant::fromValue(c("VLR_PRO").AsDecimal()),
                                  QVariant::fromValue(c("VLR_TOTAL").AsDecimal()), c("COD_EMP").AsInteger(), true, c("INTEGRADOR").AsInteger(),
                                  c("SERIE_NFE").AsInteger(), c("COD_CLI").AsInteger()});
    }
    tblNotasPen.First();
    GridNotas->refresh();
}

// The reload after the filter also drops anything changed in the memory table, marks included.
void TfrmVendasBDv40_v2_NotasPendentes::listFiltroClickCheck()
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->AtivaFiltroSql(kChaveForm, m_notas.get(), nullptr, nullptr, listFiltro);
    SelecionarNotas();
}

// Sets the mark on the first `ate` rows and leaves later rows as they were. With ten rows all
// marked, `marca(3, true)` still leaves ten marked; to end with only the first three, unmark all
// beforehand. An `ate` beyond the row count simply stops at the last row.
void TfrmVendasBDv40_v2_NotasPendentes::marca(int ate, bool valor)
{
    for (int r = 0; r < tblNotasPen.rowCount() && r < ate; ++r) {
        // Record numbers start at 1 while the loop counts from 0.
        tblNotasPen.setRecNo(r + 1);
        tblNotasPen.Edit();
        tblNotasPen.FieldByName(QStringLiteral("marcar")).setValue(valor);
        tblNotasPen.Post();
    }
    tblNotasPen.First();
    GridNotas->refresh();
}

void TfrmVendasBDv40_v2_NotasPendentes::btnMTodasClick() { marca(tblNotasPen.rowCount(), true); }
void TfrmVendasBDv40_v2_NotasPendentes::btnDTodasClick() { marca(tblNotasPen.rowCount(), false); }

// Empty text fails the conversion and the validator lets 0 through, so both cases are turned away
// here before `marca` is called.
void TfrmVendasBDv40_v2_NotasPendentes::btnMarcaTodasNClick()
{
    bool ok = false;
    const int n = edtQtdN->text().trimmed().toInt(&ok);
    if (!ok || n <= 0) return; // nothing typed that is a count marks nothing
    marca(n, true);
}

// Clicks on other columns do nothing. The grid row is taken as the table's record position less
// one, so row 0 edits record 1; the grid must therefore show the rows in table order.
void TfrmVendasBDv40_v2_NotasPendentes::GridNotasCellClick(int linha, const QString& campo)
{
    if (campo != QLatin1String("marcar") || linha < 0 || linha >= tblNotasPen.rowCount()) return;
    tblNotasPen.setRecNo(linha + 1);
    tblNotasPen.Edit();
    tblNotasPen.FieldByName(QStringLiteral("marcar")).setValue(!tblNotasPen.FieldByName(QStringLiteral("marcar")).AsBoolean());
    tblNotasPen.Post();
    GridNotas->refresh();
}

// Reads the values by row index instead of moving the current record, so counting disturbs neither
// the table's position nor the grid. An empty table gives 0.
int TfrmVendasBDv40_v2_NotasPendentes::marcadas() const
{
    int n = 0;
    for (int r = 0; r < tblNotasPen.rowCount(); ++r) n += tblNotasPen.valueAt(r, tblNotasPen.fieldIndex(QStringLiteral("marcar"))).toBool() ? 1 : 0;
    return n;
}
