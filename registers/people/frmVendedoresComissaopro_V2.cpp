/*
 * Edits one seller's commission rates in a memory table, lista, which the grid, the include
 * buttons and the delete button all work on; the database is written only by btnSalvarClick. The
 * kind held in m_tipo picks the grid, the wording and the rule functions at every step. The
 * constructor builds the widgets, binds lista to the grid in use and loads it, and the first
 * showEvent dresses the toolbar and loads the column layout. Code that changes or saves the list
 * first posts the grid row being typed, so the rate under edit takes part.
 */
#include "frmVendedoresComissaopro_V2.h"

#include "registers/people/rules/VendedoresRegras.h"
#include "registers/common/frmCadastroPadrao.h"

#include "core/frmBusca_Cadastros.h"
#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"
#include "platform/ui/Align.h"
#include <QLineEdit>

#include "platform/ui/ItemGrid.h"

#include <QLabel>
#include <QToolButton>

using vk::ui::Align;

namespace {

// The key of the stored column layout. The Load in showEvent and the Save in both closing paths
// must pass the same one, or the user's widths are not found again.
const QString kChaveForm = QStringLiteral("frmVendedoresComissaopro");
const QColor kSombra(230, 230, 230);
const QColor kVerdeClaro(204, 255, 204);

// Takes the register's standard column and adds the lock and the background colour. The grids
// below use grey for locked columns and green for the rate, the one column the user can type in.
vk::ui::DataGrid::Column coluna(const QString& titulo, const QString& campo, int largura, bool soLeitura, const QColor& cor = {})
{
    vk::ui::DataGrid::Column c = TfrmCadastroPadrao::colunaGrade(titulo, campo, largura);
    c.readOnly = soLeitura;
    c.color = cor;
    return c;
}

} // namespace

// The kind is stored in upper case because produtos() compares it exactly with "PRO": "pro" passed
// by a caller still selects products.
TfrmVendedoresComissaopro_V2::TfrmVendedoresComissaopro_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber,
                                                           const QString& tipo, int vendedor, const QString& nomeVendedor, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_aplicativo(aplicativo), m_receber(receber), m_tipo(tipo.toUpper()), m_vendedor(vendedor), m_nome(nomeVendedor)
{
    setObjectName(QStringLiteral("frmVendedoresComissaopro_V2"));
    setWindowTitle(QString::fromUtf8("Política Comissões"));
    resize(1000, 600);
    // The list is prepared first, since a grid is bound to it below and carrega fills it at the
    // end.
    vk::vendedores::criaListaComissao(lista);
    auto* base = new QFrame(this);
    base->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(base, Align::Client);
    auto* titulo = new QFrame(base);
    titulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    vk::ui::setAlign(titulo, Align::Top);
    tolBar = new QFrame(base);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    vk::ui::setAlign(tolBar, Align::Top);
    tolBar->resize(tolBar->width(), 30);
    auto botao = [this](const char* nome) {
        auto* b = new QToolButton(tolBar);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnVoltar = botao("btnVoltar");
    btnIncluirProTodos = botao("btnIncluirProTodos");
    btnIncluirProUm = botao("btnIncluirProUm");
    btnEliminar = botao("btnEliminar");
    btnSalvar = botao("btnSalvar");
    btnCancelar = botao("btnCancelar");
    // Both grids fill the same client area, so they start hidden and one alone is shown later.
    // Inserting and deleting in the grid itself are off: rows come and go through the buttons,
    // which ask or test for duplicates first.
    auto grade = [&](const char* nome) {
        auto* g = new vk::ui::ItemGrid(base);
        g->setObjectName(QLatin1String(nome));
        vk::ui::setAlign(g, Align::Client);
        g->setAllowInsert(false);
        g->setAllowDelete(false);
        g->setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("comissao"), 2}});
        g->hide();
        return g;
    };
    Gridproduto = grade("Gridproduto");
    gridCliente = grade("gridCliente");
    Gridproduto->setGridColumns({coluna(QString::fromUtf8("Código"), QStringLiteral("cod_red"), 70, true, kSombra),
                                 coluna(QStringLiteral("Codigo de barras"), QStringLiteral("cod_bar"), 130, true, kSombra),
                                 coluna(QStringLiteral("Produto"), QStringLiteral("nom_mer"), 380, true, kSombra),
                                 coluna(QString::fromUtf8("Comissão"), QStringLiteral("comissao"), 90, false, kVerdeClaro)});
    // The customer's name also sits in the nom_mer column. One list layout thus serves both kinds,
    // and the sort by NOM_MER in carrega holds for either.
    gridCliente->setGridColumns({coluna(QString::fromUtf8("Código"), QStringLiteral("cod_cli"), 70, true, kSombra),
                                 coluna(QStringLiteral("Cliente"), QStringLiteral("nom_mer"), 380, true, kSombra),
                                 coluna(QString::fromUtf8("Comissão"), QStringLiteral("comissao"), 90, false, kVerdeClaro)});
    gridAtual()->setDataSet(&lista);
    gridAtual()->show();
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmVendedoresComissaopro_V2::btnVoltarClick);
    connect(btnIncluirProTodos, &QToolButton::clicked, this, &TfrmVendedoresComissaopro_V2::btnIncluirProTodosClick);
    connect(btnIncluirProUm, &QToolButton::clicked, this, &TfrmVendedoresComissaopro_V2::btnIncluirProUmClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmVendedoresComissaopro_V2::btnEliminarClick);
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmVendedoresComissaopro_V2::btnCancelarClick);
    // Comes last because carrega refreshes the current grid, which must already exist and be
    // bound.
    carrega();
}

TfrmVendedoresComissaopro_V2::~TfrmVendedoresComissaopro_V2()
{
    // As a member, lista is destroyed before the QDialog base deletes the child grids. Unbinding
    // here keeps a grid from holding a table that is already gone.
    Gridproduto->setDataSet(static_cast<vk::db::MemTable*>(nullptr));
    gridCliente->setDataSet(static_cast<vk::db::MemTable*>(nullptr));
}

// Any kind other than "PRO" falls to the customer grid, just as the other choices on produtos()
// fall to customers.
vk::ui::ItemGrid* TfrmVendedoresComissaopro_V2::gridAtual() const
{
    return produtos() ? Gridproduto : gridCliente;
}

// Serves both the opening and btnCancelarClick, which drops unsaved edits by reading the seller's
// list again.
void TfrmVendedoresComissaopro_V2::carrega()
{
    vk::vendedores::carregaListaComissao(m_aplicativo, m_tipo, m_vendedor, lista);
    lista.setIndexFieldNames(QStringLiteral("NOM_MER"));
    gridAtual()->refresh();
}

// Qt calls this each time the dialog is shown, but the setup must run once. The cleared
// m_primeiraVez also tells the closing paths that a column layout was loaded.
void TfrmVendedoresComissaopro_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraVez)
        return;
    m_primeiraVez = false;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    const QString um = produtos() ? QStringLiteral("1 produto") : QStringLiteral("1 cliente");
    // The "Pipe" entries pass no button and repeat the number of the button before them.
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Incluir"),
                           produtos() ? QStringLiteral("todos os produtos da listagem") : QStringLiteral("todos os clientes da listagem"),
                           btnIncluirProTodos, 2, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Incluir"), um, btnIncluirProUm, 3, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), produtos() ? QStringLiteral("produto da lista") : QStringLiteral("cliente da lista"),
                           btnEliminar, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Salvar"), produtos() ? QStringLiteral("lista de produtos") : QStringLiteral("lista de clientes"),
                           btnSalvar, 5, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QString::fromUtf8("cancelar inclusão da lista"), btnCancelar, 6, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 6, tolBar, 0);
    for (QToolButton* b : {btnVoltar, btnIncluirProTodos, btnIncluirProUm, btnEliminar, btnSalvar, btnCancelar})
        b->setEnabled(true);
    // The two panels are not kept as members and are found by the object names given in the
    // constructor; a name changed there must be changed here too, or findChild returns null.
    QFrame* base = findChild<QFrame*>(QStringLiteral("pnlPrincipal"));
    u.Criar_Tol_Bar_titulo(base, findChild<QFrame*>(QStringLiteral("pnlTolBarTitulo")), tolBar,
                           (produtos() ? QString::fromUtf8("Listagem de comissão por produtos vendedor: ")
                                       : QString::fromUtf8("Listagem de comissão por clientes do vendedor: "))
                               + QString::number(m_vendedor) + QStringLiteral(" - ") + m_nome);
    u.ConfigColunasGrid(gridAtual(), QStringLiteral("Load"), kChaveForm, true);
    vk::ui::realign(base);
}

void TfrmVendedoresComissaopro_V2::btnVoltarClick()
{
    if (m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Deseja sair da lista ?"), QStringLiteral("Pergunta"), 12)) {
        // The layout is saved only after showEvent has loaded it, so a dialog never shown does not
        // overwrite the stored one with the default widths.
        if (!m_primeiraVez)
            m_ctx.dialogosEmUso()->ConfigColunasGrid(gridAtual(), QStringLiteral("Save"), kChaveForm, true);
        accept();
    }
}

// QDialog sends Esc and the window's close button here, so they ask the same question as Voltar,
// and a "no" leaves the dialog open.
void TfrmVendedoresComissaopro_V2::reject()
{
    btnVoltarClick();
}

void TfrmVendedoresComissaopro_V2::incluiTodos(const QList<int>& codigos)
{
    if (!m_ctx.dialogosEmUso()->Confirma(produtos() ? QStringLiteral("Incluir todos os produtos da lista selecionada ?")
                                        : QStringLiteral("Incluir todos os clientes da lista selecionada ?"),
                             QStringLiteral("Pergunta"), 12))
        return;
    // Posts the row being typed before the rules add rows to the same table.
    gridAtual()->postRow();
    if (produtos())
        vk::vendedores::incluiProdutos(m_aplicativo, m_vendedor, codigos, lista, true);
    else
        vk::vendedores::incluiClientes(m_aplicativo, m_receber, m_vendedor, codigos, lista, true);
    lista.First();
    gridAtual()->refresh();
}

void TfrmVendedoresComissaopro_V2::btnIncluirProTodosClick()
{
    const QString tipo = produtos() ? QStringLiteral("PRODUTO") : QStringLiteral("Cliente");
    m_ctx.dialogosEmUso()->Busca_dados_padrao({tipo});
    // Whatever was chosen, the list the search shows now is the source.
    QList<int> codigos;
    // The search window may be missing or its query closed; the codes then stay empty. The code is
    // read from the query's first column, so that column must be the key.
    if (TfrmBusca_Cadastros* busca = m_ctx.dialogosEmUso()->janelaBusca(tipo)) {
        vk::db::Query* q = busca->qryConsulta();
        if (q && q->Active())
            for (q->First(); !q->Eof(); q->Next())
                codigos << q->value(0).toInt();
    }
    incluiTodos(codigos);
}

void TfrmVendedoresComissaopro_V2::incluiUm(int codigo)
{
    // A search closed without a choice arrives as 0, because toInt gives 0 for text that is no
    // number.
    if (codigo <= 0)
        return;
    gridAtual()->postRow();
    // A code already listed gets a notice and no second row, so the rate typed for it stays.
    if (vk::vendedores::jaListado(lista, m_tipo, codigo)) {
        m_ctx.dialogosEmUso()->Confirma(produtos() ? QString::fromUtf8("Produto já lançado na lista !") : QString::fromUtf8("Cliente já lançado na lista !"),
                            QStringLiteral("Aviso"), 3);
        return;
    }
    if (produtos())
        vk::vendedores::incluiProdutos(m_aplicativo, m_vendedor, {codigo}, lista, false);
    else
        vk::vendedores::incluiClientes(m_aplicativo, m_receber, m_vendedor, {codigo}, lista, false);
    gridAtual()->refresh();
}

void TfrmVendedoresComissaopro_V2::btnIncluirProUmClick()
{
    incluiUm(m_ctx.dialogosEmUso()->Busca_dados_padrao({produtos() ? QStringLiteral("PRODUTO") : QStringLiteral("Cliente")}).toInt());
}

void TfrmVendedoresComissaopro_V2::btnEliminarClick()
{
    if (lista.IsEmpty())
        return;
    if (!m_ctx.dialogosEmUso()->Confirma(produtos() ? QStringLiteral("Eliminar produto da lista ?") : QStringLiteral("Eliminar cliente da lista ?"),
                             QStringLiteral("Pergunta"), 12))
        return;
    const int r = gridAtual()->dataSetModel().currentRow();
    // Grid rows count from 0 and records from 1: with three records, rows 0 to 2 become records 1
    // to 3. No current row gives -1 and nothing is deleted.
    if (r >= 0 && r < lista.RecordCount()) {
        lista.setRecNo(r + 1);
        lista.Delete();
    }
    gridAtual()->refresh();
}

bool TfrmVendedoresComissaopro_V2::btnSalvarClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(produtos() ? QStringLiteral("Gravar lista de produtos ?") : QStringLiteral("Gravar lista de clientes ?"),
                             QStringLiteral("Pergunta"), 12))
        return false;
    // If the row being typed cannot be posted, the save stops here, rather than write the list
    // without that entry.
    if (!gridAtual()->postRow())
        return false;
    Operacao op(m_ctx);
    try {
        vk::vendedores::gravaListaComissao(op.usa(m_aplicativo), m_tipo, m_vendedor, lista);
    } catch (const std::exception& e) {
        // Undone before the message, so the operation does not stay open while the user reads it.
        // The list in memory is untouched and can be saved again.
        op.desfaz();
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
        return false;
    }
    // A commit that fails keeps the form open with the list, to be saved again.
    if (!Tger_uteis::gravou(op))
        return false;
    if (!m_primeiraVez)
        m_ctx.dialogosEmUso()->ConfigColunasGrid(gridAtual(), QStringLiteral("Save"), kChaveForm, true);
    accept();
    return true;
}

// Reloads the list but leaves the dialog open.
void TfrmVendedoresComissaopro_V2::btnCancelarClick()
{
    if (m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Cancelar alteração da lista ?"), QStringLiteral("Pergunta"), 12))
        carrega();
}
