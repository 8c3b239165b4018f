/*
 * Shows the saved grid layouts in a dialog and lets the user delete one. The constructor builds
 * the widgets and ties the grid to a query that is left unopened; the first show runs
 * FormActivate, which sets up the bars and opens the list. Deleting takes the row key and form
 * name from the grid's current row, runs inside an Operacao and then reopens the same query, so
 * the constructor and FormActivate must have run before it.
 */
#include "frmConfigGrades_V2.h"

#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/ui/Align.h"
#include "platform/ui/DataGrid.h"

#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>

using vk::ui::Align;

namespace {

const QString kChaveForm = QStringLiteral("frmConfigGrades_V2");

// The parent widget owns the frame. The name becomes the object name, read as Latin-1, so keep it
// plain ASCII.
QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(p, a);
    return p;
}

} // namespace

TfrmConfigGrades_V2::TfrmConfigGrades_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : QDialog(parent), m_aplicativo(aplicativo), m_ctx(ctx)
{
    setObjectName(kChaveForm);
    setWindowTitle(QStringLiteral("Config de grades"));
    resize(1000, 640);
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painel(pnlPrincipal, "tolBar", Align::Top);
    // Passing the current width back means just the height changes, to 30.
    tolBar->resize(tolBar->width(), 30);
    tolBar_de_baixo = painel(pnlPrincipal, "tolBar_de_baixo", Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 30);
    grid = new vk::ui::DataGrid(pnlPrincipal);
    grid->setObjectName(QStringLiteral("gridGrades"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(grid, Align::Client);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnEliminar = new QToolButton(tolBar);
    btnEliminar->setObjectName(QStringLiteral("btnEliminar"));
    // The query works on the application module's database and main transaction, so that module
    // has to outlive this dialog. The row's rdb$db_key is selected as chave_linha because
    // btnEliminarClick deletes by it; dropping that column would break the delete.
    m_qry = std::make_unique<vk::db::Query>(aplicativo.mainDb, &aplicativo.mainTx);
    m_qry->setSql(QStringLiteral("Select m.rdb$db_key chave_linha, m.* From MENU_GRID_RAPIDO_ORDEM m\n\nwhere script_2= 'e_grade'\n\n\n\n\n"
                                 "order by  nome_form"));
    grid->setDataSet(m_qry.get());
    vk::ui::DataGrid::Column c;
    c.caption = QStringLiteral("Nome da grade");
    c.fieldName = QStringLiteral("NOME_FORM");
    c.width = 400;
    grid->setGridColumns({c});
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmConfigGrades_V2::btnVoltarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmConfigGrades_V2::btnEliminarClick);
}

// Defined here because the header only forward-declares Query, and unique_ptr needs the complete
// type to destroy it.
TfrmConfigGrades_V2::~TfrmConfigGrades_V2() = default;

void TfrmConfigGrades_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// A show event comes again whenever the window is hidden and shown, so the flag stops the bars and
// menu from being set up twice. The context must supply the dialogs object, which is dereferenced
// without a test.
void TfrmConfigGrades_V2::FormActivate()
{
    if (!m_primeiraAtivacao)
        return;
    m_primeiraAtivacao = false;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("restaura padrao da grade"), btnEliminar, 2, tolBar, 0);
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Configuração de grades de formulários"));
    u.CriarMenuRapido(this, kChaveForm);
    u.ReopenGrid(m_qry.get(), grid, nullptr, false);
    vk::ui::realign(pnlPrincipal);
}

void TfrmConfigGrades_V2::keyPressEvent(QKeyEvent* e)
{
    // Caught before QDialog sees it, so Enter moves the focus on as Tab would. Other keys, Escape
    // among them, keep the dialog's usual behaviour.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmConfigGrades_V2::btnEliminarClick()
{
    // A negative row means nothing is current, as in an empty list; leaving here avoids asking for
    // a confirmation with no row behind it.
    const int r = grid->dataSetModel().currentRow();
    if (r < 0 || r >= grid->dataSetModel().rowCount())
        return;
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar padrao de grade?"), QStringLiteral("Aviso"), 12))
        return;
    // The chosen row only, by its row key, and only while it is still a grid layout: the form
    // key is bound, so "_" or a quote in it matches nothing else.
    const QVariant linha = grid->dataSetModel().value(r, QStringLiteral("CHAVE_LINHA"));
    const QString form = grid->dataSetModel().value(r, QStringLiteral("NOME_FORM")).toString();
    // A copy is changed, so the module set for this one operation does not stay in m_ctx.
    Contexto ctx = m_ctx;
    ctx.aplicativo = &m_aplicativo;
    Operacao op(ctx);
    op.usa(m_aplicativo).DeleteRegistroLinha(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), linha,
                                             QStringLiteral("nome_form = :f and script_2 = 'e_grade'"), {{QStringLiteral("f"), form}});
    Tger_uteis::gravou(op);
    m_ctx.dialogosEmUso()->ReopenGrid(m_qry.get(), grid, nullptr, false);
    // Keeps the cursor near the deleted row. Deleting row 4 of five (counted from 0) leaves four
    // rows, and min(4, 3) selects row 3; deleting row 1 selects row 1 again, now the following
    // layout. An emptied list selects nothing.
    if (grid->dataSetModel().rowCount() > 0)
        grid->setCurrentRecordRow(std::min(r, grid->dataSetModel().rowCount() - 1));
}

void TfrmConfigGrades_V2::btnVoltarClick()
{
    accept();
}
