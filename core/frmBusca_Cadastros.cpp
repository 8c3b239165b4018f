/*
 * Runs a search window whose SQL, filters, buttons and column layouts are picked by the option
 * name in NomeDaOpcao, and hands the chosen record back as text in Retorno. The first showing
 * builds the queries and dresses the window; later showings keep them and refresh what may have
 * changed. Accepting and rejecting both pass through done(), which calls FormClose to compute
 * Retorno from the link fields and ModoFechamento. The grouping and product movement views share
 * GridSelecao with each other and return through voltaDoGrupo. A table in DadosEmMemoria can
 * replace the SQL, and marks are then written straight into it.
 */
#include "core/frmBusca_Cadastros.h"

#include <platform/ui/NumberFormat.h>

#include "core/rules/BuscaMarcas.h"
#include "core/rules/BuscaTipos.h"
#include "core/rules/FiltroCondicao.h"
#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <algorithm>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Name of the mark column of the grouping table, which holds "T" or "F". The sum and the group
// close read it as column 0, so it has to stay the first field added.
const QString kSeleciona = QStringLiteral("Seleciona");

// The movement of one product: purchases, invoices, coupons and service orders, newest first.
QString sqlMovimentoProduto()
{
    // The branches must give the same ten columns in the same order, since only the first one
    // names them and "order by 4" means the issue date by position. The cut at 49 characters keeps
    // the last column inside char(60): "Vendedor: " is 10 characters and gives 59 at most,
    // "Descrição: " is 11 and gives exactly 60. "union all" keeps equal movements as separate
    // rows.
    return QStringLiteral(
        "Select * from (\r\n"
        "Select cast('Compras' as char(18)) \"Operação\", c.nro_not \"Número documento\", c.Serie \"Série\", "
        "c.data_emi \"Data emissão\", f.nome \"Cliente / Fornecedor\", f.cnpj \"Cnpj / Cpf\", i.qtd_total \"Quantidade\", "
        "i.vlr_uni \"Valor unitário\", i.Sub_tot \"Sub total\", cast('' as char(60)) \"Campo adicional\"\r\n"
        "from itensCompra i join Compras c on c.cod_for = i.cod_for and c.nro_not = i.nro_not and c.serie = i.serie\r\n"
        "left join Fornecedores f on f.codigo = i.cod_for where i.cod_mer = :codigo\r\n"
        "union all\r\n"
        "Select cast('Nota fiscal' as char(18)), n.nro_nota, n.Serie_nfe, n.data_emi, c.nome, c.cpf_cnpj, i.qtd_total, "
        "i.vlr_uni, i.Sub_tot, cast('Vendedor: ' || substring(coalesce(v.nom_ven, '') from 1 for 49) as char(60))\r\n"
        "from itens_nota i join Nota_fiscal n on n.nro_ven = i.nro_ven and n.integrador = i.integrador\r\n"
        "left join clientesTmp c on c.codigo = n.cod_cli left join vendedores v on v.cod_ven = n.cod_ven\r\n"
        "where i.cod_mer = :codigo\r\n"
        "union all\r\n"
        "Select cast('Cupom' as char(18)), c.nro_cupom, c.nro_cx, c.data_cupom, c.nom_cli, c.cpf_cli, i.qtd_ven, "
        "i.vlr_uni, i.Sub_tot, cast('Vendedor: ' || substring(coalesce(v.nom_ven, '') from 1 for 49) as char(60))\r\n"
        "from itensCupom i join cupom_fiscal c on c.nro_cupom = i.nro_cupom and c.nro_cx = i.nro_cx and "
        "c.data_cupom = i.data_cupom\r\n"
        "left join vendedores v on v.cod_ven = c.cod_ven where i.cod_mer = :codigo\r\n"
        "union all\r\n"
        "Select cast('Ordem de servico' as char(18)), o.cod_ord, 0, o.data_ord, c.nome, c.cpf_cnpj, i.qtd_ord, "
        "i.vlr_uni, i.Sub_total, cast('Descrição: ' || substring(coalesce(o.des_ord, '') from 1 for 49) as char(60))\r\n"
        "from itens_ordem i join ordem_servico o on o.cod_ord = i.cod_ord\r\n"
        "left join clientesTmp c on c.codigo = o.cod_cli where i.cod_mer = :codigo\r\n"
        ") t\r\n"
        "order by 4 desc");
}

// The option's SQL must end up with a WHERE line: the saved filters are appended to it. An
// option without a statement (no MENU_GRID_RAPIDO row) stays without one: a WHERE alone is no
// statement.
QString garanteWhere(const QString& sql)
{
    if (sql.trimmed().isEmpty())
        return QString();
    // Splitting at the line feed leaves the carriage return at the end of each piece, which is why
    // the inserted line brings its own "\r".
    QStringList linhas = sql.split(QLatin1Char('\n'));
    for (const QString& l : linhas)
        if (l.contains(QLatin1String("where"), Qt::CaseInsensitive))
            return sql;
    int ordem = -1;
    // The last "order by" wins, so that the condition lands before the final sort. With the lines
    // "Select *", "from t" and "order by 1", ordem is 2 and the new line goes in at index 2,
    // between the table and the sort; with no sort it goes to the end.
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains(QLatin1String("order by"), Qt::CaseInsensitive))
            ordem = i;
    linhas.insert(ordem < 0 ? linhas.size() : ordem, QStringLiteral("Where 1=1\r"));
    return linhas.join(QLatin1Char('\n'));
}

} // namespace

// Creates and connects the widgets without opening a query. The option name and the other settings
// are read at the first showing, so the caller sets them between construction and showing.
TfrmBusca_Cadastros::TfrmBusca_Cadastros(QWidget* parent) : TJanelaBusca(parent, true)
{
    setObjectName(QStringLiteral("frmBusca_Cadastros"));
    resize(1000, 680);
    // The standard modal look is given before the first showing: changing a shown window's
    // flags would hide it.
    if (ger_uteis)
        ger_uteis->ConfiguraPadraoModal(this, true);


    tolBarGrupo = cria<QFrame>(pnlPrincipal, "tolBarGrupo");
    tolBar_de_baixo = cria<QFrame>(pnlPrincipal, "tolBar_de_baixo");
    gridItens = cria<vk::ui::DataGrid>(pnlPrincipal, "gridItens");
    grid = cria<vk::ui::DataGrid>(pnlPrincipal, "grid");
    GridSelecao = cria<vk::ui::DataGrid>(pnlPrincipal, "GridSelecao");
    // Amounts show in the user's separators with their column's decimals (24,70, never 24.7).
    for (vk::ui::DataGrid* g : {gridItens, grid, GridSelecao})
        g->dataSetModel().setNumberFormat(vk::ui::regionalFormat());
    pnlPage = cria<QFrame>(pnlPrincipal, "pnlPage");
    lblcod = cria<QLabel>(pnlPrincipal, "lblcod");
    lblcod->setGeometry(10, 80, 150, 16);
    lblcod->hide();
    memoView_line = cria<QPlainTextEdit>(pnlPrincipal, "memoView_line");
    memoView_line->setReadOnly(true);
    memoView_line->resize(400, 94);
    memoView_line->hide();

    auto botao = [](QFrame* barra, const char* nome) { return cria<QToolButton>(barra, nome); };
    btnSair = botao(tolBar, "btnSair");
    btnOk = botao(tolBar, "btnOk");
    btnCancelar = botao(tolBar, "btnCancelar");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnAgrupar = botao(tolBar, "btnAgrupar");
    btnPrint = botao(tolBar, "btnPrint");
    btnPage = botao(tolBar, "btnPage");
    btnAtualiza = botao(tolBar, "btnAtualiza");
    btnConsulta = botao(tolBar, "btnConsulta");
    btntodos = botao(tolBar, "btntodos");
    btnNenhum = botao(tolBar, "btnNenhum");
    edtOrdem = cria<QComboBox>(tolBar, "edtOrdem");
    edtPesquisa = cria<vk::ui::DBSearchEdit>(tolBar, "edtPesquisa");
    btnVoltarGrupo = botao(tolBarGrupo, "btnVoltarGrupo");
    btnOkGrupo = botao(tolBarGrupo, "btnOkGrupo");
    btntodosGrupo = botao(tolBarGrupo, "btntodosGrupo");
    btnNenhumGrupo = botao(tolBarGrupo, "btnNenhumGrupo");
    btnSomaSelecao = botao(tolBarGrupo, "btnSomaSelecao");
    lblSomaSelecao = cria<QLabel>(tolBarGrupo, "lblSomaSelecao");
    btnFirst = botao(tolBar_de_baixo, "btnFirst");
    btnPrior = botao(tolBar_de_baixo, "btnPrior");
    btnNext = botao(tolBar_de_baixo, "btnNext");
    btnLast = botao(tolBar_de_baixo, "btnLast");

    vk::ui::setAlign(tolBarGrupo, vk::ui::Align::Top);
    vk::ui::setAlign(tolBar_de_baixo, vk::ui::Align::Bottom);
    // Both grids claim the client area, as pnlPage does later, so the view changes hide one before
    // or while showing the other.
    vk::ui::setAlign(grid, vk::ui::Align::Client);
    vk::ui::setAlign(GridSelecao, vk::ui::Align::Client);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 33);
    tolBarGrupo->resize(tolBarGrupo->width(), 33);

    // Creation: buttons of the optional views hidden, grids without columns of their own.
    btnEliminar->hide();
    btnAgrupar->hide();
    btnPrint->hide();
    GridSelecao->hide();
    pnlPage->hide();
    // Created once and refilled on each entry to the grouping view, so the handlers can use it
    // without testing for null.
    m_select = std::make_unique<vk::db::MemTable>();
    montaSqlUnion();

    connect(btnSair, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnSairClick);
    connect(btnOk, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnOkClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnCancelarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnEliminarClick);
    connect(btnAgrupar, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnAgruparClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnPrintClick);
    connect(btnPage, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnPageClick);
    connect(btnAtualiza, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnAtualizaClick);
    connect(btnConsulta, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnConsultaClick);
    connect(btntodos, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btntodosClick);
    connect(btnNenhum, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnNenhumClick);
    connect(btnVoltarGrupo, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnVoltarGrupoClick);
    connect(btnOkGrupo, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnOkGrupoClick);
    connect(btntodosGrupo, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btntodosGrupoClick);
    connect(btnNenhumGrupo, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnNenhumGrupoClick);
    connect(btnSomaSelecao, &QToolButton::clicked, this, &TfrmBusca_Cadastros::btnSomaSelecaoClick);
    // A step of -2 goes to the first row and 2 to the last; -1 and 1 move by one and are clamped
    // to the ends. With 10 rows and row 9 current, 1 stays on 9. With no current row the start is
    // taken as 0, so 1 goes to row 1.
    auto navega = [this](int passo) {
        vk::ui::DataSetModel& m = grid->dataSetModel();
        const int total = m.rowCount();
        if (total == 0)
            return;
        const int atual = std::max(0, m.currentRow());
        const int alvo = passo == -2 ? 0 : passo == 2 ? total - 1 : std::clamp(atual + passo, 0, total - 1);
        grid->setCurrentRecordRow(alvo);
    };
    connect(btnFirst, &QToolButton::clicked, this, [navega] { navega(-2); });
    connect(btnPrior, &QToolButton::clicked, this, [navega] { navega(-1); });
    connect(btnNext, &QToolButton::clicked, this, [navega] { navega(1); });
    connect(btnLast, &QToolButton::clicked, this, [navega] { navega(2); });
    connect(edtOrdem, &QComboBox::activated, this, [this] { edtOrdemClick(); });
    // The signal comes for a changed item, which need not be the current one, so the item is made
    // current before the filter handler runs.
    connect(listFiltro, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        listFiltro->setCurrentItem(item);
        listFiltroClickCheck();
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { gridDblClick(); });
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { gridCellClick(i.column()); });
    // Tied to the model and not to clicks, so that a row change made by the keyboard or the
    // navigation buttons also renews the memo popup and the detail rows.
    connect(&grid->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] {
        View_Campo_Memo();
        atualizaItens();
    });
    connect(GridSelecao, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { GridSelecaoCellClick(i.column()); });
    // The filter sees Enter before the widgets and the dialog do, which lets eventFilter give the
    // key its own meaning in each of the three.
    grid->installEventFilter(this);
    gridItens->installEventFilter(this);
    edtPesquisa->installEventFilter(this);
}

// Defaulted here and not in the class, because the types held by the unique_ptr members are
// complete at this point.
TfrmBusca_Cadastros::~TfrmBusca_Cadastros() = default;

// Registers a column for the in-memory list as a pair of field and title, shown in the order of
// the calls. The list is read once, in the first activation, so a later call has no effect on the
// grid.
void TfrmBusca_Cadastros::adicionaColunaDados(const QString& campo, const QString& titulo)
{
    m_colunasDados << qMakePair(campo, titulo);
}

// Matches a part of the option name without regard to case, so one test covers a family:
// "frmBuscaOrdem" is also true for "frmBuscaOrdemMec". A new option whose name contains an
// existing one inherits its behaviour.
bool TfrmBusca_Cadastros::ehOpcao(const char* parte) const
{
    return NomeDaOpcao.contains(QLatin1String(parte), Qt::CaseInsensitive);
}

// Prepares the three pieces that abreItens puts in place of <UNION>, <CAMPOS> and <ORDEM> in the
// stored detail statement. The fields and the sort use the alias t, so the stored text has to give
// the union that alias.
void TfrmBusca_Cadastros::montaSqlUnion()
{
    const QString colunas = QStringLiteral(
        "\"Codigo\", \"Produto\", \"Complemento\", \"Quantidade\", \"Valor unitário\", \"Sub total\", \"Lançada em:\", \"Tipo\"");
    Q_UNUSED(colunas);
    // The three selects must keep the same eight columns in the same order, as the first one names
    // them for SqlCampos. Rows of Servico_ordem have no product and get code '0'; those with
    // tip_ser 1 get quantity '1', so the unit value is the subtotal itself. All three use :Codigo,
    // which atualizaItens fills from the result column of that name.
    SqlUnion = QStringLiteral("( Select i.cod_mer \"Codigo\", m.nom_mer \"Produto\", i.compl_merca \"Complemento\", "
                              "i.qtd_ord \"Quantidade\", i.vlr_uni \"Valor unitário\", i.sub_total \"Sub total\", "
                              "i.data_lan \"Lançada em:\", 'Produto' \"Tipo\"")
               + kCrLf + QStringLiteral("from itens_ordem i left join mercadorias m on m.cod_red = i.cod_mer where i.cod_ord = :Codigo")
               + kCrLf + QStringLiteral("union") + kCrLf
               + QStringLiteral("Select '0', s.des_ser, '', '1', s.sub_tot, s.sub_tot, s.data_lan, 'Serviço' from Servico_ordem s "
                                "where s.cod_ord = :Codigo and s.tip_ser = 1")
               + kCrLf + QStringLiteral("union") + kCrLf
               + QStringLiteral("Select '0', d.des_ser, '', d.qtd_ser, d.vlr_uni, d.sub_tot, d.data_lan, 'Diversos' from "
                                "Servico_ordem d where d.cod_ord = :Codigo and d.tip_ser = 2 )");
    SqlCampos = QStringLiteral("t.\"Codigo\", t.\"Produto\", t.\"Complemento\", t.\"Quantidade\", t.\"Valor unitário\", "
                               "t.\"Sub total\", t.\"Lançada em:\", t.\"Tipo\"");
    SqlOrdem = QStringLiteral("t.\"Produto\"");
}

// ---- Activation ----

void TfrmBusca_Cadastros::showEvent(QShowEvent* event)
{
    // Comes at every showing, not just the first, so FormActivate has to tell them apart through
    // PrimeiraVez.
    QDialog::showEvent(event);
    FormActivate();
}

// True when the receivables module this window took its connection from is gone or has been
// created anew, in which case m_db and m_tx no longer belong to the current module. The generation
// number is compared because a new module could sit at the old address. A negative number means
// that the window does not use that database.
bool TfrmBusca_Cadastros::receberSubstituido() const
{
    return m_geracaoReceber >= 0 && (!dtmReceber || m_geracaoReceber != geracaoDtmReceber());
}

// One-time setup, which needs ger_uteis; FormActivate tests for it first. The order matters:
// connection and queries, then the bars and the filter list, then the SQL and its opening, and the
// stored column layouts at the end, since they need the columns of an open result.
void TfrmBusca_Cadastros::primeiraAtivacao()
{
    Tger_uteis& u = *ger_uteis;
    ModoFechamento = QStringLiteral("INDIVIDUAL");
    m_dm = dtmAplicativo;
    if (!m_dm)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));
    // Customers and their credits live in the receivables database.
    const bool receber = NomeDaOpcao.compare(QLatin1String("frmBuscaCliente"), Qt::CaseInsensitive) == 0
                         || NomeDaOpcao.compare(QLatin1String("frmBuscaCreditos"), Qt::CaseInsensitive) == 0;
    // The generation is noted with the pointers so that receberSubstituido can later tell whether
    // they still hold. If the receivables module is not open, these two searches run on the main
    // database.
    if (receber && dtmReceber) {
        m_db = &dtmReceber->mainDb;
        m_tx = &dtmReceber->mainTx;
        m_geracaoReceber = geracaoDtmReceber();
    } else {
        m_db = &m_dm->dtbAplicativo;
        m_tx = &m_dm->ibtAplicativo;
    }
    m_qryConsulta = std::make_unique<vk::db::Query>(*m_db, m_tx);
    m_qryItens = std::make_unique<vk::db::Query>(*m_db, m_tx);
    // Their SQL is read back from MENU_GRID_RAPIDO: only a SELECT may run from there.
    m_qryConsulta->setSelectOnly(true);
    m_qryItens->setSelectOnly(true);
    // Product movement is read from the main database whichever one the search uses. Its statement
    // is a constant of this code, so it needs no SELECT restriction.
    m_qryConsultaAdd = std::make_unique<vk::db::Query>(m_dm->dtbAplicativo, &m_dm->ibtAplicativo);
    m_marcas = std::make_unique<vk::busca::MarcasSelecao>(*m_dm, u.chaveTerminal, NomeDaOpcao);

    // Title bar first: it makes the principal panel the client area.
    vesteTitulo(QStringLiteral("Consulta de ") + DescricaoBusca);

    // Detail grid: a third of the principal panel at the bottom.
    gridItens->hide();
    if (ComItens) {
        // 65 pixels are set aside before the third is taken: a panel 665 high gives a detail grid
        // of 200.
        gridItens->resize(gridItens->width(), int((pnlPrincipal->height() - 65) / 3));
        vk::ui::setAlign(gridItens, vk::ui::Align::Bottom);
        gridItens->show();
    }
    pnlPage->hide();
    vk::ui::setAlign(pnlPage, vk::ui::Align::Client);

    const QString palavra = DescricaoBusca;
    u.configuraBotoesSpeed(QStringLiteral("Sair"), QString(), btnSair, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("consulta ") + palavra, btnOk, 2, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("consulta ") + palavra, btnCancelar, 3, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 3, tolBar, 0);

    // The families that get a dressed grouping bar. Within this block btnAgrupar is shown for
    // frmBuscaPacote alone.
    if (ehOpcao("frmBuscaPacote") || ehOpcao("frmBuscaCupom") || ehOpcao("frmBuscaFornecedor")
        || ehOpcao("frmBuscaDepartamento") || ehOpcao("frmBuscaOrdem")) {
        if (ehOpcao("frmBuscaPacote")) {
            btnEliminar->show();
            btnAgrupar->show();
            u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("pedido de venda"), btnEliminar, 4, tolBar, 0);
        } else {
            btnEliminar->hide();
        }
        if (ehOpcao("frmBuscaCupom")) {
            btnPrint->show();
            u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QString::fromUtf8("promissória / duplicata"), btnPrint, 8,
                                   tolBar, 0);
        }
        // isHidden tells the button's own state, whatever its parents' visibility, so a button
        // shown before this activation is dressed as well.
        if (!btnAgrupar->isHidden())
            u.configuraBotoesSpeed(QStringLiteral("Agrupar"), QStringLiteral("agrupar ") + palavra, btnAgrupar, 7, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("voltar"), QStringLiteral("de agrupamento ") + palavra, btnVoltarGrupo, 1,
                               tolBarGrupo, 0);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBarGrupo, 0);
        u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("agrupamento de ") + palavra, btnOkGrupo, 2,
                               tolBarGrupo, 0);
        u.configuraBotoesSpeed(QStringLiteral("Todos"), QString(), btntodosGrupo, 8, tolBarGrupo, 0);
        u.configuraBotoesSpeed(QStringLiteral("Nenhum"), QString(), btnNenhumGrupo, 9, tolBarGrupo, 0);
        u.configuraBotoesSpeed(QStringLiteral("Calculadora"), QStringLiteral("somar itens selecionados"), btnSomaSelecao,
                               11, tolBarGrupo, 0);
        // Placed 10 pixels to the right of the sum button, so this has to follow the call that
        // configures that button.
        lblSomaSelecao->move(btnSomaSelecao->x() + btnSomaSelecao->width() + 10, btnSomaSelecao->y() + 5);
        // Title of the result column that btnSomaSelecaoClick adds up. It must equal the title
        // given in the option's SQL, or the sum stays at zero.
        if (ehOpcao("frmBuscaOrdem"))
            CampoSoma = QStringLiteral("Valor total");
        else if (ehOpcao("frmBuscaPacote") || ehOpcao("frmBuscaCupom"))
            CampoSoma = QStringLiteral("Sub total");
    }

    tolBarGrupo->hide();
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pagina"), QString::fromUtf8("Alternar visualização para página"), btnPage, 5,
                           tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("RELOAD"), QStringLiteral("Atualizar consulta"), btnAtualiza, 6, tolBar, 0);
    u.ConfiguraFonte_TMemo({memoView_line}, 0);
    u.ConfiguraFonte_TLabel({lblSomaSelecao}, 0, QStringLiteral("config"));
    memoView_line->hide();
    btntodos->hide();
    btnNenhum->hide();
    // Both the flag and the field name are needed: the two buttons write the field CampoSelecao in
    // every row of the in-memory table.
    if (ComSelecao && !CampoSelecao.isEmpty()) {
        btntodos->show();
        btnNenhum->show();
        u.configuraBotoesSpeed(QStringLiteral("Todos"), QString(), btntodos, 8, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Nenhum"), QString(), btnNenhum, 9, tolBar, 0);
        btnVoltarGrupo->setToolTip(QStringLiteral("Voltar consulta ") + palavra);
    }

    u.configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnFirst, 1, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnPrior, 2, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnNext, 3, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnLast, 4, tolBar_de_baixo);

    btnConsulta->hide();
    QString chaveMenu = NomeDaOpcao;
    if (ehOpcao("frmBuscaProduto_pdr")) {
        btnConsulta->show();
        u.configuraBotoesSpeed(QStringLiteral("Consultar"), QString::fromUtf8("movimentação ") + palavra, btnConsulta, 7,
                               tolBar, 0);
        btntodosGrupo->hide();
        btnNenhumGrupo->hide();
        btnOkGrupo->hide();
        btnSomaSelecao->hide();
        u.configuraBotoesSpeed(QStringLiteral("voltar"), QStringLiteral("consulta ") + palavra, btnVoltarGrupo, 1,
                               tolBarGrupo, 0);
        // Without the setting the side panel gets a key no quick-access entry has: no link to
        // the product register from the search.
        if (!(configGeral && configGeral->BuscaSimNao(QStringLiteral("chkLib_pro_da_consul"))))
            // Cut to the width of MENU_GRID_RAPIDO_FILTROS.NOME_FORM: a longer key is refused by the
            // database instead of finding nothing.
            chaveMenu = (NomeDaOpcao + QStringLiteral("_nao_vai_usar_o_link_de_cadastro")).left(50);
    }

    // With the product link switched off, "frmBuscaProduto_pdr" (19 characters) plus the suffix
    // (32) makes 51, so the key arrives here cut to 50, without its last letter. The filter list
    // must be ready before the filters are positioned and applied below.
    vesteMenuRapido(chaveMenu);
    // The filter list belongs to the option, whatever key the side panel took.
    if (chaveMenu != NomeDaOpcao)
        u.LoadOpcoes_do_Filtro(NomeDaOpcao, listFiltro);
    edtPesquisa->setGrid(grid);
    u.ConfiguraPesquisaRapida(this, NomeDaOpcao, tolBar, 11, edtOrdem, edtPesquisa);

    if (Origem == QLatin1String("SQL")) {
        u.Monta_sql_da_Grade(NomeDaOpcao, QStringLiteral("Campo_Ligcao"), CampoLigacao);
        QString sql;
        u.Monta_sql_da_Grade(NomeDaOpcao, QStringLiteral("montasql"), sql);
        sql = vk::busca::aplicaSubstituicoes(sql, Substituicoes);
        // The check sees the statement with its substitutions made but without the added WHERE
        // line, so a change in a substituted text counts as a change of the SQL.
        verificaSqlAlterado(sql);
        m_qryConsulta->setSql(garanteWhere(sql));
        if (ehOpcao("frmBuscaPacote")) {
            // The sales-order search opens on the last 45 days.
            const QDate hoje = QDate::currentDate();
            // The period is passed as one text, first date and last date joined by "^". It is set
            // before abreResultado because the filters are applied there, when the query opens.
            u.Posicionar_Filtro(NomeDaOpcao, QStringLiteral("p.data_pcte"), listFiltro,
                                hoje.addDays(-45).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^')
                                    + hoje.toString(QStringLiteral("dd/MM/yyyy")));
        }
        abreResultado();
        // Amounts read as money (17,50) whatever decimals their column keeps; quantities keep theirs.
        QHash<QString, int> casas;
        // The field list comes from the open query, hence the place after abreResultado. Names are
        // compared and stored in upper case: "Valor unitário" becomes "VALOR UNITÁRIO" and gets 2
        // decimals, while "Quantidade" gets no entry and keeps its own.
        for (int i = 0; i < m_qryConsulta->FieldCount(); ++i) {
            const QString nome = m_qryConsulta->fieldDef(i).name.toUpper();
            if (nome.startsWith(QLatin1String("VALOR")) || nome.startsWith(QLatin1String("VENDA")) || nome.startsWith(QLatin1String("VLR_"))
                || nome.startsWith(QLatin1String("PRECO")) || nome.startsWith(QStringLiteral("PREÇO")) || nome.startsWith(QLatin1String("SUB TOT")))
                casas.insert(nome, 2);
        }
        grid->dataSetModel().setNumberFormat(vk::ui::regionalFormat(), casas);
        grid->setDataSet(m_qryConsulta.get());
        // A first look fits each column to its title and rows; widths the user stored win below.
        grid->resizeColumnsToContents();
        if (ComItens)
            abreItens();
    } else if (DadosEmMemoria) {
        // The grid works on the caller's table itself, so the table has to live as long as the
        // window uses it.
        grid->setDataSet(DadosEmMemoria);
        QList<vk::ui::DataGrid::Column> colunas;
        for (const auto& c : m_colunasDados)
            colunas << vk::ui::DataGrid::Column{c.second, c.first, 100, false, QColor()};
        // With no registered column the grid is left with what setDataSet gave it.
        if (!colunas.isEmpty())
            grid->setGridColumns(colunas);
    }

    // The same key texts are used in FormClose to save the layouts, so a change here has to be
    // made there too. The detail key includes VarianteItens, which gives each variant its own
    // layout.
    u.ConfigColunasGrid(grid, QStringLiteral("load"), QStringLiteral("frmBusca_Cadastros") + NomeDaOpcao, true);
    if (ComItens)
        u.ConfigColunasGrid(gridItens, QStringLiteral("load"),
                            QStringLiteral("f_B_Cad") + NomeDaOpcao + QStringLiteral("_It_") + VarianteItens, true);
    u.Mostra_a_grade_em_pagina(grid, pnlPage, lblcod);
    pnlPage->hide();
    Visualizacao = QStringLiteral("GRADE");
    vk::ui::realign(pnlPrincipal);
}

// Remembers the last statement seen for this option in a 'cfg_grade' row and compares it in
// normalized form. With no row yet, it is stored; with an equal one, nothing is written; with a
// different one, the row is replaced and the saved layouts of the result grid are dropped, as they
// describe columns that may no longer exist.
void TfrmBusca_Cadastros::verificaSqlAlterado(const QString& sql)
{
    Tger_uteis& u = *ger_uteis;
    SqlNormalizado = vk::busca::sqlNormalizado(sql);
    const QString chave = (QStringLiteral("a_grid_frm_") + NomeDaOpcao).toLower();
    const QVariantMap p{{QStringLiteral("s"), QStringLiteral("cfg_grade")}, {QStringLiteral("k"), chave}};
    vk::db::Query q(m_dm->dtbAplicativo, &m_dm->ibtAplicativo);
    const bool existe = m_dm->SelectFileQry(q, QStringLiteral("MENU_GRID_RAPIDO_ORDEM"),
                                            QStringLiteral("script_2 = :s and nome_form = :k"), QStringLiteral("script_tmp"), p);
    // A flat list of field name and value in turn, used by both inserts below.
    const QStringList linha{QStringLiteral("script_2"), QStringLiteral("cfg_grade"), QStringLiteral("nome_form"), chave,
                            QStringLiteral("script_tmp"), SqlNormalizado};
    if (!existe) {
        Operacao op({.aplicativo = m_dm});
        op.aplicativo();
        u.INSERTFILE_UTEIS(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), linha);
        Tger_uteis::gravou(op);
        return;
    }
    if (q.FieldByName(QStringLiteral("script_tmp")).AsString() == SqlNormalizado)
        return;
    // The reading query is done with the row before that row is deleted and written again.
    q.Close();
    Operacao op({.aplicativo = m_dm});
    op.aplicativo();
    // The SQL changed: the saved column layouts of this search on every terminal go, so the
    // new columns show.
    m_dm->DeleteRegistro(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("script_2 = :s and nome_form = :k"), p);
    // For the option frmBuscaCliente the pattern is "%frmbusca_cadastrosfrmbuscacliente%", in
    // lower case. The detail layouts ("f_B_Cad") and those of GridSelecao ("selBusca_") have other
    // keys, which this pattern does not match.
    m_dm->DeleteRegistro(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("script_2 = :e and nome_form like :l"),
                         {{QStringLiteral("e"), QStringLiteral("e_grade")},
                          {QStringLiteral("l"), (QStringLiteral("%frmbusca_cadastros") + NomeDaOpcao + QLatin1Char('%')).toLower()}});
    u.INSERTFILE_UTEIS(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), linha);
    Tger_uteis::gravou(op);
}

// False before the first activation, for an in-memory list and for an option without a statement.
// The methods that open the result test it first.
bool TfrmBusca_Cadastros::temConsulta() const
{
    return m_qryConsulta && !m_qryConsulta->sql().trimmed().isEmpty();
}

// Applies the filters checked in listFiltro to the query and only then opens it. Without a
// statement nothing is opened and the grid stays empty.
void TfrmBusca_Cadastros::abreResultado()
{
    if (!temConsulta())
        return;
    QString condicoes;
    ger_uteis->AtivaComandoFiltroSql(NomeDaOpcao, QString(), condicoes, listFiltro, m_qryConsulta.get(), QString());
    m_qryConsulta->Open();
    grid->refresh();
}

// The detail is renewed explicitly, because after a reopening the current row can have the same
// number but hold another record, with no row change to report it.
void TfrmBusca_Cadastros::reabreResultado()
{
    if (!temConsulta())
        return;
    ger_uteis->ReopenGrid(m_qryConsulta.get(), grid, edtPesquisa, false);
    atualizaItens();
}

// Lets the result be renewed from outside. Before the first activation there is no query yet, so
// the call does nothing then, and likewise for an in-memory list.
void TfrmBusca_Cadastros::atualizaListas()
{
    if (!PrimeiraVez && Origem == QLatin1String("SQL")) reabreResultado();
}

// The detail statement is stored under a name derived from the option: "frmBuscaOrdemMec" with no
// variant reads "frmBuscaOrdemMec_Itens", and with a variant "X" reads "frmBuscaOrdemMec_It_X".
void TfrmBusca_Cadastros::abreItens()
{
    QString sql;
    const QString opcao = VarianteItens.isEmpty() ? NomeDaOpcao + QStringLiteral("_Itens")
                                                  : NomeDaOpcao + QStringLiteral("_It_") + VarianteItens;
    ger_uteis->Monta_sql_da_Grade(opcao, QStringLiteral("montasql"), sql);
    // The replacements are made before setSql, so that the query gets its :Codigo parameters from
    // the finished text.
    if (ehOpcao("frmBuscaOrdemMec") || ehOpcao("frmBuscaOrdemAss")) {
        sql.replace(QStringLiteral("<UNION>"), SqlUnion, Qt::CaseInsensitive);
        sql.replace(QStringLiteral("<CAMPOS>"), SqlCampos, Qt::CaseInsensitive);
        sql.replace(QStringLiteral("<ORDEM>"), SqlOrdem, Qt::CaseInsensitive);
    }
    m_qryItens->setSql(sql);
    gridItens->setDataSet(m_qryItens.get());
    atualizaItens();
}

// The detail follows the current result row: its parameters take the values of the result
// columns of the same names.
void TfrmBusca_Cadastros::atualizaItens()
{
    // Row changes can arrive before the detail query has its statement, or in searches without a
    // detail grid; both end here.
    if (!ComItens || !m_qryItens || m_qryItens->sql().trimmed().isEmpty() || !m_qryConsulta)
        return;
    try {
        m_qryItens->Close();
        // With no current row, or no result column of that name, the parameter goes in as null. A
        // comparison with null is not true in SQL, so the conditions on it let no detail row
        // through.
        const bool temLinha = m_qryConsulta->Active() && !m_qryConsulta->IsEmpty();
        for (const QString& nome : m_qryItens->paramNames()) {
            const vk::db::Field f = temLinha ? m_qryConsulta->FindField(nome) : vk::db::Field();
            m_qryItens->setParam(nome, f.valid() ? f.value() : QVariant());
        }
        m_qryItens->Open();
    } catch (const vk::db::DbError&) {
        // A database error in the detail leaves that grid without rows and is not passed on, so
        // the search itself goes on working.
        m_qryItens->Close();
    }
    gridItens->refresh();
}

// Runs at every showing. After the first one, only the sales-order search reloads its rows; the
// others keep the result they had unless an initial filter is set.
void TfrmBusca_Cadastros::FormActivate()
{
    if (!ger_uteis)
        return;
    Tger_uteis& u = *ger_uteis;
    if (PrimeiraVez)
        primeiraAtivacao();
    else if (ehOpcao("frmBuscaPacote"))
        reabreResultado(); // new orders show up

    if (ehOpcao("frmBuscaProduto_pdr") && configGeral && configGeral->BuscaSimNao(QStringLiteral("chkLib_pro_da_consul"))) {
        vk::db::Query* q = m_qryConsulta.get();
        // Gives configGeral the code of the product on the current row, or an empty text when the
        // result is closed or has no rows. The function holds a plain pointer to this window's
        // query, so FormClose must take it away again.
        configGeral->campoProdutoAcessoDireto = [q] {
            const vk::db::Field f = q && q->Active() && !q->IsEmpty() ? q->FindField(QStringLiteral("codigo")) : vk::db::Field();
            return f.valid() ? f.AsString() : QString();
        };
    }
    // Enabled again first, since an earlier showing with an initial filter, or one of the other
    // views, may have left the box disabled.
    edtPesquisa->setEnabled(true);
    // A caller's initial filter needs both field and value. It is applied at each showing, and the
    // search box stays disabled so that the user does not leave that filter by typing.
    if (!FiltroInicial.isEmpty() && !ValorFiltroInicial.isEmpty() && Origem == QLatin1String("SQL") && temConsulta()) {
        edtPesquisa->setEnabled(false);
        u.Posicionar_Filtro(NomeDaOpcao, FiltroInicial, listFiltro, ValorFiltroInicial);
        listFiltro->clearSelection();
        abreResultado();
        u.Posicionar_PesquisaRapida(NomeDaOpcao, FiltroInicial, ValorFiltroInicial, edtOrdem, edtPesquisa,
                                    m_qryConsulta.get());
        grid->refresh();
    }
    if (ComSelecao) {
        // The standard drawing comes first and the mark is painted over it, only in the cells of
        // the column CampoSelecao.
        grid->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
            ger_uteis->gridDrawColumnCell(g, p, r, i, sel);
            const QString campo = g.dataSetModel().column(i.column()).fieldName;
            if (campo.compare(CampoSelecao, Qt::CaseInsensitive) == 0)
                desenhaMarca(g, p, r, g.dataSetModel().value(i.row(), campo).toBool());
        });
    }
    if (Origem == QLatin1String("SQL") && temConsulta()) {
        // The grouping view closes this query, and a window cancelled from there can be shown
        // again with it still closed.
        if (!m_qryConsulta->Active()) {
            m_qryConsulta->Open();
            grid->refresh();
        }
        if (ComItens && !m_qryItens->Active())
            atualizaItens();
    }
    // Cleared only when everything above has succeeded. If the setup throws, the next showing runs
    // it again, and FormClose saves no layouts in the meantime.
    PrimeiraVez = false;
    Retorno = QStringLiteral("0");
    edtPesquisa->setFocus();
}

// ---- Closing ----

void TfrmBusca_Cadastros::btnOkClick()
{
    // Enter and double click end here too. In the grouping view the result query is closed and has
    // no row to return; that view confirms through btnOkGrupoClick.
    if (m_vista != Vista::Normal)
        return;
    ModoFechamento = QStringLiteral("INDIVIDUAL");
    accept();
}

void TfrmBusca_Cadastros::btnCancelarClick()
{
    ModoFechamento = QStringLiteral("INDIVIDUAL");
    reject();
}

void TfrmBusca_Cadastros::btnSairClick() { btnCancelarClick(); }

// Nothing is printed here: the window closes as accepted, and FormClose passes the current row's
// key through retornoImpressao, so that the caller can tell this close from a plain choice.
void TfrmBusca_Cadastros::btnPrintClick()
{
    ModoFechamento = QStringLiteral("PRINT");
    accept();
}

// In this mode FormClose returns the keys of all marked rows instead of the current row's key.
void TfrmBusca_Cadastros::btnOkGrupoClick()
{
    ModoFechamento = QStringLiteral("GRUPO");
    accept();
}

// In a multi-selection list clicks toggle marks, so a double click must not close the window.
void TfrmBusca_Cadastros::gridDblClick()
{
    if (ComSelecao)
        return;
    btnOkClick();
}

// Both accept() and reject() come through here, so Retorno is filled on a cancel too and the
// caller has to go by the result code. FormClose runs before QDialog::done so that Retorno is
// ready when the caller gets control back. The flag keeps a second call made during FormClose from
// running it again.
void TfrmBusca_Cadastros::done(int resultado)
{
    if (!m_fechando) {
        m_fechando = true;
        FormClose();
        m_fechando = false;
    }
    QDialog::done(resultado);
}

// Joins the link fields of the current result row into the returned key. CampoLigacao holds field
// names, separated by "^" when there are several. "0" stands for no row, the same value Retorno
// has at each showing.
QString TfrmBusca_Cadastros::valorLigacaoAtual() const
{
    vk::db::Query* q = m_qryConsulta.get();
    if (!q || !q->Active() || q->IsEmpty())
        return QStringLiteral("0");
    return vk::busca::valorLigacao(CampoLigacao, [q](const QString& campo) {
        return q->FieldByName(campo.trimmed()).AsString();
    });
}

void TfrmBusca_Cadastros::FormClose()
{
    if (ehOpcao("frmBuscaProduto_pdr") && configGeral)
        configGeral->campoProdutoAcessoDireto = nullptr;
    // Layouts are saved only after a complete activation; before that the grids hold no columns
    // worth keeping and would overwrite the stored ones.
    if (ger_uteis && !PrimeiraVez) {
        ger_uteis->ConfigColunasGrid(grid, QStringLiteral("save"), QStringLiteral("frmBusca_Cadastros") + NomeDaOpcao, true);
        if (ComItens)
            ger_uteis->ConfigColunasGrid(gridItens, QStringLiteral("save"),
                                         QStringLiteral("f_B_Cad") + NomeDaOpcao + QStringLiteral("_It_") + VarianteItens, true);
    }
    // For an in-memory list Retorno keeps the "0" set at activation; the choice is in the marks of
    // the caller's table.
    if (Origem != QLatin1String("SQL"))
        return;
    try {
        if (ModoFechamento == QLatin1String("GRUPO")) {
            QStringList valores;
            vk::db::MemTable& s = *m_select;
            // Takes the rows whose column 0, the mark, is "T" and builds each key from the copied
            // row, as the result query is closed in this view.
            if (s.Active())
                for (int i = 0; i < s.rowCount(); ++i)
                    if (vk::db::Field::textOf(s.valueAt(i, 0)) == QLatin1String("T"))
                        valores << vk::busca::valorLigacao(CampoLigacao, [&s, i](const QString& campo) {
                            return vk::db::Field::textOf(s.valueAt(i, s.fieldIndex(campo.trimmed())));
                        });
            Retorno = vk::busca::retornoGrupo(valores);
        } else if (ModoFechamento == QLatin1String("PRINT")) {
            Retorno = vk::busca::retornoImpressao(valorLigacaoAtual());
        } else {
            Retorno = valorLigacaoAtual();
        }
    } catch (const std::exception&) {
        // A failure such as a link field absent from the result gives the "no row" value, so that
        // the window can still close.
        Retorno = QStringLiteral("0");
    }
    // Only after the keys have been collected, because voltaDoGrupo closes the table they are read
    // from. It also leaves the window in its normal view for the next showing.
    if (m_vista == Vista::Grupo && ModoFechamento == QLatin1String("GRUPO"))
        voltaDoGrupo();
    ModoFechamento = QStringLiteral("INDIVIDUAL");
}

// ---- Views ----

void TfrmBusca_Cadastros::btnPageClick()
{
    // The page panel's own state serves as the switch: if it is hidden, this click goes to the
    // page, otherwise back to the grid. The button is then dressed for the opposite move.
    const bool paraPagina = pnlPage->isHidden();
    grid->setVisible(!paraPagina);
    if (ComItens)
        gridItens->setVisible(!paraPagina);
    pnlPage->setVisible(paraPagina);
    memoView_line->hide();
    if (paraPagina) {
        ger_uteis->configuraBotoesSpeed(QStringLiteral("Lista"), QString::fromUtf8("Alternar visualização para grade"),
                                        btnPage, 5, tolBar, 0);
        Visualizacao = QStringLiteral("PAGINA");
    } else {
        ger_uteis->configuraBotoesSpeed(QStringLiteral("Pagina"), QString::fromUtf8("Alternar visualização para página"),
                                        btnPage, 5, tolBar, 0);
        Visualizacao = QStringLiteral("GRADE");
    }
    vk::ui::realign(pnlPrincipal);
}

void TfrmBusca_Cadastros::btnAtualizaClick()
{
    if (Origem == QLatin1String("SQL"))
        reabreResultado();
}

// Reopens the result with the filters now checked. The new first row may have the old row number,
// so the detail is renewed here without waiting for a row change.
void TfrmBusca_Cadastros::listFiltroClickCheck()
{
    if (Origem != QLatin1String("SQL") || !ger_uteis)
        return;
    ger_uteis->AtivaFiltroSql(NomeDaOpcao, m_qryConsulta.get(), nullptr, grid, listFiltro);
    atualizaItens();
    edtPesquisa->setFocus();
}

// Applies the chosen order to the query and the search box. Another record can come under the same
// row number, hence the explicit renewal of the detail.
void TfrmBusca_Cadastros::edtOrdemClick()
{
    if (Origem != QLatin1String("SQL") || !ger_uteis)
        return;
    QString campo;
    ger_uteis->PesquisaOrdem(NomeDaOpcao, edtOrdem->currentText(), m_qryConsulta.get(), edtPesquisa, campo);
    grid->refresh();
    atualizaItens();
    edtPesquisa->setFocus();
}

// Returning true ends the handling of Enter here, so that it does not reach the dialog, where it
// could press a default button. Other keys go on to the widget.
bool TfrmBusca_Cadastros::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        // Enter in the search box only moves to the grid, so choosing a record by keyboard takes a
        // second Enter there.
        if (enter && objeto == edtPesquisa) {
            grid->setFocus();
            return true;
        }
        if (enter && (objeto == grid || objeto == gridItens)) {
            btnOkClick();
            return true;
        }
        // The memo popup belongs to the cell that was current; the row change brings it back if
        // the new cell also holds a memo.
        if (objeto == grid)
            memoView_line->hide();
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmBusca_Cadastros::gridColEnter() { View_Campo_Memo(); }

// Shows the full text of the current cell when its column is a memo or blob, and otherwise leaves
// the popup hidden. It is hidden first so that every early return leaves no old text on screen.
void TfrmBusca_Cadastros::View_Campo_Memo()
{
    memoView_line->hide();
    const QModelIndex atual = grid->currentIndex();
    if (!atual.isValid())
        return;
    const vk::ui::DataSetModel& m = grid->dataSetModel();
    const QString campo = m.column(atual.column()).fieldName;
    const vk::db::FieldDef* d = m.fieldDef(campo);
    if (!d || (d->type != vk::db::FieldType::Memo && d->type != vk::db::FieldType::Blob))
        return;
    memoView_line->setPlainText(vk::db::Field::textOf(m.value(m.currentRow(), campo)));
    const QPoint cursor = QCursor::pos();
    const int topo = cursor.y() - pnlTolBarTitulo->height() - tolBar->height();
    const int esquerda = cursor.x() - pnlBase->width();
    // A negative position becomes 1: a cursor height of 60 less bars of 40 and 35 gives -15, so
    // the popup goes to 1.
    memoView_line->move(esquerda < 0 ? 1 : esquerda, topo < 0 ? 1 : topo);
    memoView_line->raise();
    memoView_line->show();
}

// Fills the cell first, to cover the text the standard drawing left there. If the picture is not
// loaded, the mark is written as "[x]" or "[ ]", so the state can still be read.
void TfrmBusca_Cadastros::desenhaMarca(vk::ui::DataGrid& g, QPainter& p, const QRect& r, bool marcada)
{
    Q_UNUSED(g);
    const QPixmap& figura = marcada ? ger_uteis->ImgCheck : ger_uteis->imgunCheck;
    p.fillRect(r, g.palette().color(QPalette::Base));
    if (!figura.isNull())
        p.drawPixmap(r.left() + 2, r.top() + 1, figura);
    else
        p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, marcada ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
}

// ---- Multi-selection of an in-memory list ----

QString TfrmBusca_Cadastros::colunaSelecaoDados() const
{
    if (!DadosEmMemoria)
        return QString();
    // Gives the field name as the table spells it. An empty text means no table or no such field,
    // and marcaTodosDados then does nothing.
    const int i = DadosEmMemoria->fieldIndex(CampoSelecao);
    return i < 0 ? QString() : DadosEmMemoria->fieldDef(i).name;
}

// Toggles the mark of the table's current record. The row is not passed in, so this relies on the
// click having made the clicked row current.
void TfrmBusca_Cadastros::gridCellClick(int coluna)
{
    memoView_line->hide();
    if (!ComSelecao || !DadosEmMemoria || DadosEmMemoria->IsEmpty())
        return;
    const QString campo = grid->dataSetModel().column(coluna).fieldName;
    if (campo.compare(CampoSelecao, Qt::CaseInsensitive) != 0)
        return;
    vk::db::MemTable& t = *DadosEmMemoria;
    const bool atual = t.FieldByName(campo).value().toBool();
    t.Edit();
    t.FieldByName(campo).setValue(!atual);
    t.Post();
}

// Writes the same mark in every row of the in-memory table.
void TfrmBusca_Cadastros::marcaTodosDados(bool valor)
{
    const QString campo = colunaSelecaoDados();
    if (campo.isEmpty())
        return;
    vk::db::MemTable& t = *DadosEmMemoria;
    // The grid is detached during the loop so that it does not follow each record moved to and
    // written.
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        t.FieldByName(campo).setValue(valor);
        t.Post();
    }
    // The loop ends past the last record, so the table is put on a valid one before the grid
    // follows it again. The row the user was on is not restored.
    t.First();
    t.EnableControls();
}

void TfrmBusca_Cadastros::btntodosClick() { marcaTodosDados(true); }
void TfrmBusca_Cadastros::btnNenhumClick() { marcaTodosDados(false); }

// ---- Grouping view ----

void TfrmBusca_Cadastros::btnAgruparClick()
{
    if (Origem != QLatin1String("SQL") || m_vista != Vista::Normal)
        return;
    montaGrupo();
}

// The grouping rows are the result's rows with their mark in front. Marks are this
// workstation's own (BUSCA_SELECAO), never a column of the listed records shared by all.
void TfrmBusca_Cadastros::montaGrupo()
{
    edtPesquisa->setEnabled(false);
    // A separate query runs the result's statement again, so copying the rows does not move the
    // grid through them.
    vk::db::Query q(*m_db, m_tx);
    q.setSql(m_qryConsulta->sql());
    q.Open();
    // The saved marks are read once into a set, and each row then needs only a lookup.
    const QSet<QString> marcadas = m_marcas->marcadas();
    vk::db::MemTable& s = *m_select;
    // The grid lets go of the table before its fields are taken apart; on a second entry it could
    // otherwise still refer to the old ones.
    GridSelecao->dataSetModel().clearDataSet();
    s.Close();
    s.clearFields();
    s.addField(kSeleciona, vk::db::FieldType::String, 1);
    QList<int> copiadas; // result columns copied (a repeated title is kept once)
    for (int i = 0; i < q.FieldCount(); ++i) {
        const vk::db::FieldDef& d = q.fieldDef(i);
        // For result columns A, B, A the table gets the mark, A and B, and copiadas is 0, 1. The
        // values below are appended in that same order, so the two must stay in step.
        if (s.fieldIndex(d.name) < 0) {
            s.addField(d.name, d.type, d.size, d.scale);
            copiadas << i;
        }
    }
    s.CreateDataSet();
    for (; !q.Eof(); q.Next()) {
        // The empty first value keeps the place of the mark, which can only be decided once the
        // row is in the table and its key can be built.
        QVariantList valores{QString()};
        for (int i : copiadas)
            valores << q.value(i);
        s.AppendRecord(valores);
        const int linha = s.rowCount() - 1;
        // Built with the same call as in the click handlers; the saved marks are found again only
        // if the key text is identical.
        const QString chave = vk::busca::valorLigacao(CampoLigacao, [&s, linha](const QString& campo) {
            return vk::db::Field::textOf(s.valueAt(linha, s.fieldIndex(campo.trimmed())));
        });
        s.Edit();
        s.FieldByName(kSeleciona).setValue(marcadas.contains(chave) ? QStringLiteral("T") : QStringLiteral("F"));
        s.Post();
    }
    s.First();
    // From here on the rows live in m_select. voltaDoGrupo reopens the result.
    m_qryConsulta->Close();
    GridSelecao->setDataSet(&s);
    GridSelecao->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        ger_uteis->gridDrawColumnCell(g, p, r, i, sel);
        const QString campo = g.dataSetModel().column(i.column()).fieldName;
        if (campo.compare(kSeleciona, Qt::CaseInsensitive) == 0)
            desenhaMarca(g, p, r, vk::db::Field::textOf(g.dataSetModel().value(i.row(), campo)) == QLatin1String("T"));
    });
    tolBar->hide();
    tolBarGrupo->show();
    listFiltro->setEnabled(false);
    grid->hide();
    gridItens->hide();
    pnlPage->hide();
    GridSelecao->show();
    ger_uteis->ConfigColunasGrid(GridSelecao, QStringLiteral("load"), QStringLiteral("selBusca_Cadastros") + NomeDaOpcao, false);
    m_vista = Vista::Grupo;
    m_soma = 0;
    lblSomaSelecao->clear();
    vk::ui::realign(pnlPrincipal);
}

// GridSelecao also shows product movement, whose rows are not in m_select, so the view is tested
// first. As in the other list, the mark is toggled on the current record.
void TfrmBusca_Cadastros::GridSelecaoCellClick(int coluna)
{
    if (m_vista != Vista::Grupo)
        return;
    vk::db::MemTable& s = *m_select;
    if (s.IsEmpty())
        return;
    if (GridSelecao->dataSetModel().column(coluna).fieldName.compare(kSeleciona, Qt::CaseInsensitive) != 0)
        return;
    const bool marcar = s.FieldByName(kSeleciona).AsString() != QLatin1String("T");
    s.Edit();
    s.FieldByName(kSeleciona).setValue(marcar ? QStringLiteral("T") : QStringLiteral("F"));
    s.Post();
    const int linha = s.currentRow();
    // The mark is passed to m_marcas at once, without waiting for a confirmation, so it is found
    // again the next time montaGrupo runs.
    m_marcas->marca(vk::busca::valorLigacao(CampoLigacao, [&s, linha](const QString& campo) {
                        return vk::db::Field::textOf(s.valueAt(linha, s.fieldIndex(campo.trimmed())));
                    }),
                    marcar);
}

// Marks or unmarks every row shown in the grouping view. The keys are gathered in the loop and
// handed to m_marcas in a single call after it, instead of one call per row.
void TfrmBusca_Cadastros::marcaTodosGrupo(bool marcar)
{
    if (m_vista != Vista::Grupo)
        return;
    vk::db::MemTable& s = *m_select;
    QStringList chaves;
    s.DisableControls();
    for (s.First(); !s.Eof(); s.Next()) {
        s.Edit();
        s.FieldByName(kSeleciona).setValue(marcar ? QStringLiteral("T") : QStringLiteral("F"));
        s.Post();
        const int linha = s.currentRow();
        chaves << vk::busca::valorLigacao(CampoLigacao, [&s, linha](const QString& campo) {
            return vk::db::Field::textOf(s.valueAt(linha, s.fieldIndex(campo.trimmed())));
        });
    }
    s.First();
    s.EnableControls();
    m_marcas->marcaTodas(chaves, marcar);
}

void TfrmBusca_Cadastros::btntodosGrupoClick() { marcaTodosGrupo(true); }
void TfrmBusca_Cadastros::btnNenhumGrupoClick() { marcaTodosGrupo(false); }

void TfrmBusca_Cadastros::btnSomaSelecaoClick()
{
    m_soma = 0;
    vk::db::MemTable& s = *m_select;
    // Without a sum field, or if the result has no such column, the index is -1 and the label
    // shows 0.00. With marked rows of 10.50 and 2.25 and an unmarked one of 4.00, it shows 12.75.
    // The sum is not renewed when marks change, only at the next press.
    const int coluna = CampoSoma.isEmpty() ? -1 : s.fieldIndex(CampoSoma);
    if (coluna >= 0)
        for (int i = 0; i < s.rowCount(); ++i)
            if (vk::db::Field::textOf(s.valueAt(i, 0)) == QLatin1String("T"))
                m_soma += s.valueAt(i, coluna).toDouble();
    lblSomaSelecao->setText(textoSoma());
    lblSomaSelecao->adjustSize();
    lblSomaSelecao->show();
}

QString TfrmBusca_Cadastros::textoSoma() const
{
    return QStringLiteral("Soma itens selecionados: ") + QString::number(m_soma, 'f', 2);
}

// The common way back from the grouping and movement views; in the normal view it does nothing.
// The grid is released before the table and the query behind it are closed.
void TfrmBusca_Cadastros::voltaDoGrupo()
{
    if (m_vista == Vista::Normal)
        return;
    // Saved before the grid is cleared below, while its columns are still those of the movement
    // query.
    if (m_vista == Vista::Consulta && ehOpcao("frmBuscaProduto_pdr"))
        ger_uteis->ConfigColunasGrid(GridSelecao, QStringLiteral("save"), QStringLiteral("selBusca_Add") + NomeDaOpcao, false);
    tolBarGrupo->hide();
    GridSelecao->hide();
    GridSelecao->dataSetModel().clearDataSet();
    tolBar->show();
    grid->show();
    if (ComItens)
        gridItens->show();
    listFiltro->setEnabled(true);
    edtPesquisa->setEnabled(true);
    m_select->Close();
    if (m_qryConsultaAdd)
        m_qryConsultaAdd->Close();
    m_vista = Vista::Normal;
    reabreResultado();
    vk::ui::realign(pnlPrincipal);
}

void TfrmBusca_Cadastros::btnVoltarGrupoClick() { voltaDoGrupo(); }

// ---- Product movement ----

void TfrmBusca_Cadastros::btnConsultaClick()
{
    if (!ehOpcao("frmBuscaProduto_pdr") || m_vista != Vista::Normal || !m_qryConsulta->Active() || m_qryConsulta->IsEmpty())
        return;
    bool ok = false;
    // Takes the first of the link fields, which has to be the product code: "codigo^serie" gives
    // "codigo". If its text is not a whole number the click is ignored.
    const qlonglong codigo = m_qryConsulta->FieldByName(CampoLigacao.section(QLatin1Char('^'), 0, 0).trimmed())
                                 .AsString().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    edtPesquisa->setEnabled(false);
    m_qryConsultaAdd->setSql(sqlMovimentoProduto());
    m_qryConsultaAdd->setParam(QStringLiteral("codigo"), codigo);
    m_qryConsultaAdd->Open();
    tolBar->hide();
    tolBarGrupo->show();
    listFiltro->setEnabled(false);
    grid->hide();
    gridItens->hide();
    GridSelecao->setDataSet(m_qryConsultaAdd.get());
    GridSelecao->show();
    ger_uteis->ConfigColunasGrid(GridSelecao, QStringLiteral("load"), QStringLiteral("selBusca_Add") + NomeDaOpcao, true);
    // Tells voltaDoGrupo to save the movement layout, and keeps the mark handlers of the grouping
    // view out of these rows.
    m_vista = Vista::Consulta;
    vk::ui::realign(pnlPrincipal);
}

// ---- Deleting a sales order ----

void TfrmBusca_Cadastros::btnEliminarClick()
{
    // An order is deleted only from the sales-order search and only with a current row.
    if (!ehOpcao("frmBuscaPacote") || !m_qryConsulta->Active() || m_qryConsulta->IsEmpty())
        return;
    bool ok = false;
    // The first link field has to be the order number; a text that is not a whole number skips the
    // question and the deletion.
    const qlonglong numero = m_qryConsulta->FieldByName(CampoLigacao.section(QLatin1Char('^'), 0, 0).trimmed())
                                 .AsString().trimmed().toLongLong(&ok);
    if (ok && ger_uteis->Confirma(QStringLiteral("Eliminar pedido: ") + QString::number(numero), QStringLiteral("Pergunta"), 12)) {
        TdtmAplicativo& dm = *m_dm;
        vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
        // The order is read again from the database, since the list may be old. If it is already
        // gone, nothing is logged or deleted.
        if (dm.SelectFileQry(q, QStringLiteral("PACOTEVENDA"), QStringLiteral("nro_pacote = :n"),
                             QStringLiteral("nro_pacote, data_pcte, sub_tot, cod_cli, nom_cli"), {{QStringLiteral("n"), numero}})) {
            auto campo = [&q](const char* n) { return q.FieldByName(QLatin1String(n)).AsString(); };
            // The log text is put together while the query is still on the order; after Close the
            // values are no longer there. It is later cut to 100 characters, so the customer's
            // name, placed last, is what gets shortened.
            const QString texto = QStringLiteral(" nro:") + QString::number(numero) + QStringLiteral("^ dat:") + campo("data_pcte")
                                  + QStringLiteral("^ sub:") + FloatParaTextoPonto(q.FieldByName(QStringLiteral("sub_tot")).AsFloat())
                                  + QStringLiteral("^ cli:") + campo("cod_cli") + QLatin1Char('^') + campo("nom_cli");
            q.Close();
            // The log and the order's rows go together.
            Operacao op({.aplicativo = &dm});
            op.aplicativo();
            if (frmFuncoesAplicativo)
                frmFuncoesAplicativo->GravaLog_Geral(QStringLiteral("Pct Excl"), texto.left(100), false);
            const QVariantMap p{{QStringLiteral("n"), numero}};
            dm.DeleteRegistro(QStringLiteral("PacoteVenda"), QStringLiteral("nro_pacote = :n"), p);
            dm.DeleteRegistro(QStringLiteral("ItensPacote"), QStringLiteral("nro_pacote = :n"), p);
            // Installments and payments are also filtered by kind of document, since these tables
            // are keyed by a document number that another kind of document may share.
            dm.DeleteRegistro(QStringLiteral("PARCELAS_TMP"), QStringLiteral("nro_Doc = :n and tipo_doc = 'PACOTE'"), p);
            dm.DeleteRegistro(QStringLiteral("FORMAPAGAMENTO_PDV"),
                              QStringLiteral("nro_Doc = :n and nro_ser = 0 and modelo_doc = 'pacote'"), p);
            // Reached only if the log and all deletions went through without an exception.
            Tger_uteis::gravou(op);
        }
    }
    // The list is reloaded whatever the answer was, so an order removed elsewhere also disappears
    // from it.
    reabreResultado();
}
