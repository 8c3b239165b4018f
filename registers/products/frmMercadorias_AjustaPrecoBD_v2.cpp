/*
 * Changes prices, stock, NCM and tax codes for many products in one run, and lets the user edit
 * the same rows in a grid. The ticked filters become the filter of one MERCADORIAS table, opened
 * on first use by abreTabela and shared by grid and jobs. A job checks its input, then hands
 * percorreSelecao a function that alters one row, while m_eventos remembers the old values and
 * posts. The pages after the selection page need m_selecionado, and m_trocandoPagina marks page
 * changes made by code so that PageValorChange ignores them. FormActivate and FormClose each do
 * their work once.
 */
#include "frmMercadorias_AjustaPrecoBD_v2.h"

#include "PaginaCompostos.h"

#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "platform/ui/ItemGrid.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

using vk::Decimal;
using vk::ui::Align;

namespace {

// Object name of the window and also the key under which the grid's columns are loaded in
// abreTabela and saved in FormClose; the two calls must use the same key.
const QString kChaveForm = QStringLiteral("frmMercadorias_AjustaPrecoBD_v2");

// largura is the maximum width, and the minimum is the smaller of it and 200. A width of 80 is
// therefore fixed at 80, while 420 lets the combo range from 200 to 420.
QComboBox* combo(QWidget* pai, const char* nome, int largura)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumWidth(std::min(largura, 200));
    c->setMaximumWidth(largura);
    return c;
}

QDateEdit* campoData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Accepts up to 18 digits and also an empty edit. The validator is a child of the edit and is
// deleted with it.
void soDigitos(QLineEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), e));
}

// An amount typed with the user's separators (or the program's point); empty is 0.
Decimal valorDigitado(const QLineEdit* e)
{
    // "1.234,5%" loses the percent sign, then the dot, and its comma becomes a point: 1234.5.
    // Without a comma the dot is taken as the decimal point, so "10.5" is 10.5 and "1.234" is
    // 1.234, not 1234. Callers run this inside a try, because text that is no number makes the
    // parse throw.
    QString t = e->text().trimmed();
    t.remove(QLatin1Char('%'));
    t = t.trimmed();
    if (t.isEmpty())
        return Decimal();
    // Thousands dots before a decimal comma ("1.234,5") and a bare comma ("10,5").
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(t);
}

// A look-up combo from a query's first two columns (code, name).
void enche(QComboBox* c, TdtmAplicativo& api, const QString& sql)
{
    // The query must give the code first and the name second: the name is shown and the code
    // becomes the item's data, which filters and jobs read with currentData().
    c->clear();
    vk::db::Query q(api.mainDb);
    q.setSql(sql);
    for (q.Open(); !q.Eof(); q.Next())
        c->addItem(q.Fields(1).AsString().trimmed(), q.Fields(0).value());
    // Nothing is preselected. Until the user picks an entry currentData() is invalid, which reads
    // as code 0 or as an empty string.
    c->setCurrentIndex(-1);
}

} // namespace

QToolButton* TfrmMercadorias_AjustaPrecoBD_v2::botaoTexto(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(28);
    return b;
}

QLineEdit* TfrmMercadorias_AjustaPrecoBD_v2::edit(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaximumWidth(largura);
    return e;
}

TfrmMercadorias_AjustaPrecoBD_v2::TfrmMercadorias_AjustaPrecoBD_v2(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(kChaveForm);
    setWindowTitle(QString::fromUtf8("Ajustar Preços"));
    resize(1000, 640);
    // Takes the program folder from the dialogs object and falls back to the executable's own
    // folder, with the slash added because applicationDirPath() returns none.
    pastaPrograma = m_ctx.dialogosEmUso() ? m_ctx.dialogosEmUso()->pastaPrograma : QString();
    if (pastaPrograma.isEmpty())
        pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString padrao[3] = {QStringLiteral("Valor de Venda"), QStringLiteral("Valor de Venda 2"), QStringLiteral("Valor de Venda Min")};
    const char* chaves[3] = {"edtVenda1", "edtVenda2", "edtVenda3"};
    // A price name from the configuration replaces the default when it is not blank. This must
    // come before montaPaginasJobs, which puts the names into its combos; abreTabela later uses
    // them as column titles.
    for (int i = 0; i < 3; ++i) {
        const QString nome = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QLatin1String(chaves[i])).trimmed() : QString();
        m_nomesPreco[i] = nome.isEmpty() ? padrao[i] : nome;
    }
    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    vk::ui::setAlign(tolBar, Align::Top);
    tolBar->resize(tolBar->width(), 30);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    Progress = new QProgressBar(tolBar);
    Progress->setObjectName(QStringLiteral("Progress"));
    // The range is fixed and not tied to the number of rows; avancaProgresso goes round it as
    // often as needed.
    Progress->setRange(0, 500);
    Progress->setGeometry(120, 6, 300, 18);
    PageAjuste = new QTabWidget(pnlPrincipal);
    PageAjuste->setObjectName(QStringLiteral("PageAjuste"));
    vk::ui::setAlign(PageAjuste, Align::Client);
    TabProc = new QWidget;
    TabProc->setObjectName(QStringLiteral("TabProc"));
    TabBarras = new QWidget;
    TabBarras->setObjectName(QStringLiteral("TabBarras"));
    tabtxt = new QWidget;
    tabtxt->setObjectName(QStringLiteral("tabtxt"));
    PageAjuste->addTab(TabProc, QString::fromUtf8("Rotina de ações"));
    PageAjuste->addTab(TabBarras, QString::fromUtf8("Ajuste pelo código de barras"));
    PageAjuste->addTab(tabtxt, QStringLiteral("Importação de arquivo .TXT"));
    auto* proc = new QVBoxLayout(TabProc);
    PageValor = new QTabWidget(TabProc);
    PageValor->setObjectName(QStringLiteral("PageValor"));
    PageValor->setDocumentMode(true);
    proc->addWidget(PageValor);
    // The build order is the tab order: the selection page goes in first and so is the one shown
    // when the window opens.
    montaPaginaSelecao();
    montaPaginaGrade();
    montaPaginasJobs();
    montaPaginaBarras();
    montaPaginaTxt();
    TabSheet1 = new PaginaCompostos(m_ctx);
    adicionaPagina(TabSheet1, QStringLiteral("Alterar preços de mercadorias composta"));
    // Connected after the pages are in place, because adding the first tab to a QTabWidget already
    // emits currentChanged.
    connect(PageValor, &QTabWidget::currentChanged, this, &TfrmMercadorias_AjustaPrecoBD_v2::PageValorChange);
    connect(PageAjuste, &QTabWidget::currentChanged, this, &TfrmMercadorias_AjustaPrecoBD_v2::PageAjusteChange);
    connect(btnVoltar, &QToolButton::clicked, this, [this] {
        FormClose();
        accept();
    });
    // Covers the endings that do not pass through btnVoltar. FormClose may be called several times
    // for one closing; m_fechado makes the repeats do nothing.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

// Covers a window destroyed without having been closed. The child widgets still exist at this
// point, so FormClose can read gridMerca's columns; they are deleted later, in the base
// destructor.
TfrmMercadorias_AjustaPrecoBD_v2::~TfrmMercadorias_AjustaPrecoBD_v2()
{
    FormClose();
}

int TfrmMercadorias_AjustaPrecoBD_v2::adicionaPagina(QWidget* pagina, const QString& titulo)
{
    return PageAjuste->addTab(pagina, titulo);
}

void TfrmMercadorias_AjustaPrecoBD_v2::montaPaginaSelecao()
{
    tabselecao = new QWidget;
    tabselecao->setObjectName(QStringLiteral("tabselecao"));
    PageValor->addTab(tabselecao, QString::fromUtf8("Seleção de dados"));
    auto* g = new QGridLayout(tabselecao);
    g->setVerticalSpacing(4);
    int linha = 0;
    // Builds one filter row: a check box, created here and returned through chk, and its fields,
    // which stay disabled until it is ticked. linha moves on with each call, so the calls set the
    // order on screen.
    auto filtro = [&](QCheckBox*& chk, const char* nome, const QString& titulo, QList<QWidget*> campos) {
        chk = new QCheckBox(titulo, tabselecao);
        chk->setObjectName(QLatin1String(nome));
        g->addWidget(chk, linha, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* w : campos) {
            w->setEnabled(false);
            h->addWidget(w);
            connect(chk, &QCheckBox::toggled, w, &QWidget::setEnabled);
        }
        h->addStretch();
        g->addLayout(h, linha++, 1);
    };
    edtDepartamento = combo(tabselecao, "edtDepartamento", 320);
    filtro(chkDepartamento, "chkDepartamento", QStringLiteral("Departamento"), {edtDepartamento});
    edtFornecedor = combo(tabselecao, "edtFornecedor", 320);
    filtro(chkFornecedor, "chkFornecedor", QStringLiteral("Fornecedor"), {edtFornecedor});
    edtNome = edit(tabselecao, "edtNome", 320);
    filtro(chkNome, "chkNome", QStringLiteral("Nome da mercadoria"), {edtNome});
    edtNomePalavras = edit(tabselecao, "edtNomePalavras", 320);
    filtro(chkNomePalavras, "chkNomePalavras", QStringLiteral("Nome da mercadoria ( %textto%texto% )"), {edtNomePalavras});
    edtBarrasFiltro = edit(tabselecao, "edtBarrasFiltro", 200);
    filtro(chkBarras, "chkBarras", QString::fromUtf8("Código de barras"), {edtBarrasFiltro});
    edtIcms = combo(tabselecao, "edtIcms", 320);
    filtro(chkIcms, "chkIcms", QString::fromUtf8("Tributação ICMS"), {edtIcms});
    edtNcm = edit(tabselecao, "edtNcm", 120);
    soDigitos(edtNcm);
    filtro(chkNcm, "chkNcm", QString::fromUtf8("Código NCM"), {edtNcm});
    edtCodigo = edit(tabselecao, "edtCodigo", 120);
    soDigitos(edtCodigo);
    filtro(chkCodigo, "chkCodigo", QString::fromUtf8("Código reduzido"), {edtCodigo});
    edtDataCad1 = campoData(tabselecao, "edtDataCad1");
    edtDataCad2 = campoData(tabselecao, "edtDataCad2");
    filtro(chkDataCad, "chkDataCad", QString::fromUtf8("Data da alteracão de preços"), {edtDataCad1, edtDataCad2});
    edtDataCompra1 = campoData(tabselecao, "edtDataCompra1");
    edtDataCompra2 = campoData(tabselecao, "edtDataCompra2");
    filtro(chkDataCompra, "chkDataCompra", QStringLiteral("Data da ultima compra"), {edtDataCompra1, edtDataCompra2});
    auto* ativos = new QHBoxLayout;
    rdAtivos = new QRadioButton(QStringLiteral("Ativos"), tabselecao);
    rdAtivos->setObjectName(QStringLiteral("rdAtivos"));
    rdInativos = new QRadioButton(QStringLiteral("Inativos"), tabselecao);
    rdInativos->setObjectName(QStringLiteral("rdInativos"));
    rdTodos = new QRadioButton(QStringLiteral("Todos"), tabselecao);
    rdTodos->setObjectName(QStringLiteral("rdTodos"));
    rdAtivos->setChecked(true);
    // Radio buttons with the same parent exclude one another by default. The status and the order
    // buttons share tabselecao, so each set needs its own group, or choosing an order would clear
    // the status.
    auto* grupoAtivos = new QButtonGroup(tabselecao);
    for (QRadioButton* r : {rdAtivos, rdInativos, rdTodos}) {
        grupoAtivos->addButton(r);
        ativos->addWidget(r);
    }
    ativos->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Ativos/Inativos"), tabselecao), linha, 0);
    g->addLayout(ativos, linha++, 1);
    auto* ordem = new QHBoxLayout;
    rdOrdemCodigo = new QRadioButton(QString::fromUtf8("Ordem de código reduzido"), tabselecao);
    rdOrdemCodigo->setObjectName(QStringLiteral("rdOrdemCodigo"));
    rdOrdemBarras = new QRadioButton(QString::fromUtf8("Ordem de código de barras"), tabselecao);
    rdOrdemBarras->setObjectName(QStringLiteral("rdOrdemBarras"));
    rdOrdemNome = new QRadioButton(QStringLiteral("Ordem de nome"), tabselecao);
    rdOrdemNome->setObjectName(QStringLiteral("rdOrdemNome"));
    rdOrdemNome->setChecked(true);
    auto* grupoOrdem = new QButtonGroup(tabselecao);
    // Pairs each button with the column it sorts by; abreTabela repeats the same choice for the
    // first opening.
    const std::pair<QRadioButton*, const char*> ordens[] = {{rdOrdemCodigo, "COD_RED"}, {rdOrdemBarras, "COD_BAR"}, {rdOrdemNome, "NOM_MER"}};
    for (const auto& [r, campo] : ordens) {
        grupoOrdem->addButton(r);
        ordem->addWidget(r);
        const QString c = QLatin1String(campo);
        // toggled fires for the button switched off as well as for the one switched on, so only
        // the latter acts. Before the table is open there is nothing to sort, and abreTabela reads
        // the buttons itself.
        connect(r, &QRadioButton::toggled, this, [this, c](bool marcado) {
            if (marcado && m_tblMerca && m_tblMerca->Active()) {
                m_tblMerca->setIndexFieldNames(c);
                gridMerca->refresh();
            }
        });
    }
    ordem->addStretch();
    g->addLayout(ordem, linha++, 1);
    btnSelecionar = botaoTexto(tabselecao, "btnSelecionar", QStringLiteral("Selecionar dados para processar >>>"));
    g->addWidget(btnSelecionar, linha++, 1, Qt::AlignLeft);
    g->setRowStretch(linha, 1);
    g->setColumnStretch(1, 1);
    connect(btnSelecionar, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnSelecionarClick);
}

void TfrmMercadorias_AjustaPrecoBD_v2::montaPaginaGrade()
{
    tabGrade = new QWidget;
    tabGrade->setObjectName(QStringLiteral("tabGrade"));
    PageValor->addTab(tabGrade, QString::fromUtf8("Atualização por grade de processos"));
    auto* v = new QVBoxLayout(tabGrade);
    btnGeraCodigodebarras = botaoTexto(tabGrade, "btnGeraCodigodebarras", QStringLiteral("Gerar codigo de barras"));
    btnGeraCodigodebarras->setToolTip(QString::fromUtf8("Gerar codigo de barras, a partir do código reduzido"));
    v->addWidget(btnGeraCodigodebarras, 0, Qt::AlignLeft);
    gridMerca = new vk::ui::ItemGrid(tabGrade);
    gridMerca->setObjectName(QStringLiteral("gridMerca"));
    // The grid changes existing products only; rows are neither added nor deleted here.
    gridMerca->setAllowInsert(false);
    gridMerca->setAllowDelete(false);
    v->addWidget(gridMerca, 1);
    connect(btnGeraCodigodebarras, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnGeraCodigodebarrasClick);
    // Rows edited in the grid pass the same events as the jobs' rows.
    gridMerca->setRowCheck([this](int) {
        // m_eventos exists by the time a row can be edited, since abreTabela creates it before it
        // gives the grid a table. The old values are remembered and the pre-post work is done
        // here; rowPosted then runs the part that follows the post.
        m_eventos->lembra();
        m_eventos->recalculaMargens = true;
        m_eventos->antesDePostar();
        return QString();
    });
    connect(gridMerca, &vk::ui::ItemGrid::rowPosted, this, [this] {
        // The row has already been posted at this point, so a failure in the follow-up work is
        // reported to the user and nothing is taken back here.
        if (!m_eventos->depoisDePostar())
            m_ctx.dialogosEmUso()->Confirma(m_eventos->erro(), QStringLiteral("Mensagem"), 3);
    });
}

// Builds the four job pages. Several combos are read by position, so their texts must stay in step
// with the column arrays defined further down.
void TfrmMercadorias_AjustaPrecoBD_v2::montaPaginasJobs()
{
    auto pagina = [this](QWidget*& p, const char* nome, const QString& titulo) {
        p = new QWidget;
        p->setObjectName(QLatin1String(nome));
        PageValor->addTab(p, titulo);
        auto* f = new QFormLayout(p);
        f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        return f;
    };
    // Same order as kColunasPorcentagem: entry 0 is VLR_VEN, entry 2 the minimum price VLR_VEN_3,
    // entry 5 the stock QTD_EST. A new entry needs its column at the same place in the array.
    const QStringList porcentagem{m_nomesPreco[0], m_nomesPreco[1], QString::fromUtf8("Valor de venda mínimo"), QStringLiteral("Valor de custo"),
                                  QStringLiteral("Valor de compra"), QStringLiteral("Estoque")};
    QFormLayout* f = pagina(TabPorc, "TabPorc", QString::fromUtf8("Atualização por porcentagem"));
    edtPorcentagem = edit(TabPorc, "edtPorcentagem", 140);
    edtCasas = combo(TabPorc, "edtCasas", 80);
    edtCasas->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The entries run from 0 to 3 in order, so the index is itself the number of decimals; the
    // default is 2.
    edtCasas->setCurrentIndex(2);
    edtCampoPorc = combo(TabPorc, "edtCampoPorc", 260);
    edtCampoPorc->addItems(porcentagem);
    edtCampoPorc->setCurrentIndex(0);
    btnProcessar1 = botaoTexto(TabPorc, "btnProcessar1", QStringLiteral("Processar"));
    f->addRow(QStringLiteral("Porcentagem"), edtPorcentagem);
    f->addRow(QStringLiteral("Arredondamento ( casas decimais )"), edtCasas);
    f->addRow(QStringLiteral("Campo"), edtCampoPorc);
    f->addRow(QString(), btnProcessar1);

    // Same order as kColunasCruzamento. The target combo adds one entry at the end, the value in
    // letters, which can be written but is not offered as a source.
    const QStringList origens{m_nomesPreco[0], m_nomesPreco[1], QStringLiteral("Valor de custo"), QStringLiteral("Valor de compra + encargos"),
                              QStringLiteral("Valor de compra original"), QString::fromUtf8("Valor mínimo de venda")};
    f = pagina(TabCruza, "TabCruza", QStringLiteral("Cruzamento de valores"));
    edtDoCampo = combo(TabCruza, "edtDoCampo", 260);
    edtDoCampo->addItems(origens);
    edtDoCampo->setCurrentIndex(0);
    edtParaCampo = combo(TabCruza, "edtParaCampo", 260);
    edtParaCampo->addItems(origens + QStringList{QStringLiteral("Valor em letras")});
    edtParaCampo->setCurrentIndex(0);
    chkPorcCruza = new QCheckBox(QStringLiteral("Porcentagem de ajuste ( Do campo >>> Para o campo )"), TabCruza);
    chkPorcCruza->setObjectName(QStringLiteral("chkPorcCruza"));
    edtPorcCruza = edit(TabCruza, "edtPorcCruza", 140);
    btnProcessar2 = botaoTexto(TabCruza, "btnProcessar2", QStringLiteral("Processar"));
    f->addRow(QStringLiteral("Do campo"), edtDoCampo);
    f->addRow(QStringLiteral("Para o campo"), edtParaCampo);
    f->addRow(chkPorcCruza, edtPorcCruza);
    f->addRow(QString(), btnProcessar2);

    f = pagina(TabGrava, "TabGrava", QString::fromUtf8("Gravações de valores"));
    edtValorGravar = edit(TabGrava, "edtValorGravar", 140);
    edtCampoGravar = combo(TabGrava, "edtCampoGravar", 260);
    // Same order as kColunasGravacao, which differs from the percentage list: it has no minimum
    // price, so stock is entry 4 here and not 5.
    edtCampoGravar->addItems({m_nomesPreco[0], m_nomesPreco[1], QStringLiteral("Valor de custo"), QStringLiteral("Valor de compra"),
                              QStringLiteral("Estoque"), QStringLiteral("Codigo NCM")});
    edtCampoGravar->setCurrentIndex(0);
    btnProcesso3 = botaoTexto(TabGrava, "btnProcesso3", QStringLiteral("Processar"));
    f->addRow(QStringLiteral("Valor a ser gravado"), edtValorGravar);
    f->addRow(QStringLiteral("Campo"), edtCampoGravar);
    f->addRow(QString(), btnProcesso3);

    f = pagina(tabTributos, "tabTributos", QStringLiteral("Tributos para NFE / NFCE"));
    edtTribNfe = combo(tabTributos, "edtTribNfe", 420);
    edtTribNfce = combo(tabTributos, "edtTribNfce", 420);
    edtTribPc = combo(tabTributos, "edtTribPc", 420);
    chkAtualizaNfe = new QCheckBox(QStringLiteral("Atualizar p/ NFE"), tabTributos);
    chkAtualizaNfe->setObjectName(QStringLiteral("chkAtualizaNfe"));
    chkAtualizaNfce = new QCheckBox(QStringLiteral("Atualizar p/ NFCE"), tabTributos);
    chkAtualizaNfce->setObjectName(QStringLiteral("chkAtualizaNfce"));
    BtnProcesso4 = botaoTexto(tabTributos, "BtnProcesso4", QStringLiteral("Processar"));
    f->addRow(QStringLiteral("Tributos de ICMS / IPI"), edtTribNfe);
    f->addRow(QString(), chkAtualizaNfe);
    f->addRow(QStringLiteral("Tributos de ICMS"), edtTribNfce);
    // The NFCE check box below governs this combo too: BtnProcesso4Click writes the NFCE and the
    // PIS / COFINS codes together.
    f->addRow(QStringLiteral("Tributos de PIS / COFINS"), edtTribPc);
    f->addRow(QString(), chkAtualizaNfce);
    f->addRow(QString(), BtnProcesso4);

    connect(btnProcessar1, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnProcessar1Click);
    connect(btnProcessar2, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnProcessar2Click);
    connect(btnProcesso3, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnProcesso3Click);
    connect(BtnProcesso4, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::BtnProcesso4Click);
}

// Every showing passes here, but m_ativado lets FormActivate do its work the first time only.
void TfrmMercadorias_AjustaPrecoBD_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Sets up the toolbar, the images and the look-up combos on first showing. It needs the dialogs
// object and the database, and it reaches controls on the barcode and text pages, so the
// constructor must have built those pages already.
void TfrmMercadorias_AjustaPrecoBD_v2::FormActivate()
{
    if (m_ativado)
        return;
    m_ativado = true;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Cadastro de alteração de preços de mercadorias"));
    u.CriarMenuRapido(this, kChaveForm);
    u.configuraImagemSpeed(btnEndereco, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar arquivo texto"));
    u.configuraImagemSpeed(btnProsImport, QStringLiteral("ico-download.bmp"), QStringLiteral("Importar arquivo"));
    u.configuraImagemSpeed(btnImpLog, QStringLiteral("ico-print.bmp"), QStringLiteral("Imprimir log do processo."));
    u.configuraImagemSpeed(btnReverteProcesso, QStringLiteral("ico-reload.bmp"), QStringLiteral("Reverter processo"));
    Progress->move(Progress->x(), 6);
    TdtmAplicativo& api = m_ctx.modAplicativo();
    enche(edtDepartamento, api, QStringLiteral("select cod_dep, nom_dep from departamentos order by nom_dep"));
    enche(edtDepProduto, api, QStringLiteral("select cod_dep, nom_dep from departamentos order by nom_dep"));
    enche(edtFornecedor, api, QStringLiteral("select codigo, nome from fornecedores order by nome"));
    // Only the positions a product can use: a rate above 0, or a special position.
    const QString posicoes = QStringLiteral("select cod_prog, cod_prog || ' - ' || coalesce(nom_ali, '') from aliquotas "
                                            "where aliquota > 0 or cod_prog >= '16' order by cod_prog");
    enche(edtIcms, api, posicoes);
    enche(edtIcmProduto, api, posicoes);
    enche(edtTribNfe, api, QStringLiteral("select cod_trib, desc_trib from TRIBUTOS_ICM where Tipo_imp = 'NFE' order by Desc_trib"));
    enche(edtTribNfce, api, QStringLiteral("select cod_trib, desc_trib from TRIBUTOS_ICM where Tipo_imp = 'NFCE' order by Desc_trib"));
    enche(edtTribPc, api, QStringLiteral("select cod_trib, desc_trib from TRIBUTOS_PC order by Desc_trib"));
    // Filling the combos chooses no products, so the pages after the selection page stay closed
    // until btnSelecionarClick.
    m_selecionado = false;
}

// Opens the table if needed, so the caller always gets a table whose m_eventos and grid are ready
// as well.
vk::db::Table& TfrmMercadorias_AjustaPrecoBD_v2::tblMerca()
{
    abreTabela();
    return *m_tblMerca;
}

// Opens MERCADORIAS once and connects everything that depends on it; later calls return at once.
// Methods that use m_eventos or m_tblMerca call this first, because both are null until then.
void TfrmMercadorias_AjustaPrecoBD_v2::abreTabela()
{
    if (m_tblMerca)
        return;
    TdtmAplicativo& api = m_ctx.modAplicativo();
    m_tblMerca = std::make_unique<vk::db::Table>(api.mainDb, QStringLiteral("MERCADORIAS"), &api.mainTx);
    // The order buttons may have been changed before the table existed, when their handlers do
    // nothing, so their state is read here.
    m_tblMerca->setIndexFieldNames(rdOrdemCodigo->isChecked() ? QStringLiteral("COD_RED")
                                   : rdOrdemBarras->isChecked() ? QStringLiteral("COD_BAR")
                                                                : QStringLiteral("NOM_MER"));
    m_tblMerca->Open();
    m_eventos = std::make_unique<vk::ajuste::EventosLinha>(m_ctx, *m_tblMerca);
    const QString senha = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QStringLiteral("chkSenhaEstoque")).trimmed().toUpper() : QString();
    // Only SIM or T, in either case and with spaces trimmed, turns the stock password on. A
    // missing configuration or another value leaves it off.
    m_eventos->senhaEstoqueExigida = senha == QLatin1String("SIM") || senha == QLatin1String("T");
    m_eventos->pedeSenhaEstoque = [this] { return pedeSenhaEstoque(); };
    // Comes after m_eventos is created, because the grid's row check uses it.
    gridMerca->setDataSet(m_tblMerca.get());
    QList<vk::ui::DataGrid::Column> colunas;
    // leitura makes the column read-only and also picks its colour. Code, barcode and name, which
    // identify the product, are the read-only ones; stock, prices, costs, letters and NCM can be
    // typed in.
    auto col = [this, &colunas](const QString& titulo, const char* campo, int largura, bool leitura) {
        vk::ui::DataGrid::Column c;
        c.caption = titulo;
        c.fieldName = QLatin1String(campo);
        c.width = largura;
        c.readOnly = leitura;
        // What may be typed in is painted in the theme's edit colour.
        if (m_ctx.dialogosEmUso())
            c.color = leitura ? m_ctx.dialogosEmUso()->corDefault : m_ctx.dialogosEmUso()->corEdicao;
        colunas << c;
    };
    col(QString::fromUtf8("Código"), "COD_RED", 60, true);
    col(QString::fromUtf8("Código de barras"), "COD_BAR", 120, true);
    col(QStringLiteral("Produto"), "NOM_MER", 280, true);
    col(QStringLiteral("Estoque"), "QTD_EST", 80, false);
    col(m_nomesPreco[0], "VLR_VEN", 100, false);
    col(m_nomesPreco[1], "VLR_VEN_2", 100, false);
    col(m_nomesPreco[2], "VLR_VEN_3", 110, false);
    col(QStringLiteral("Valor de custo"), "VLR_CUS", 100, false);
    col(QStringLiteral("Valor de compra"), "VLR_COM", 100, false);
    col(QStringLiteral("Valor de custo em letras"), "VALORLETRAS", 150, false);
    col(QStringLiteral("NCM"), "COD_NCM", 80, false);
    gridMerca->setGridColumns(colunas);
    gridMerca->setNumberFormat(vk::ui::NumberFormat{});
    // The user's saved layout is loaded after setGridColumns, since it applies to columns that
    // must already exist.
    if (m_ctx.dialogosEmUso())
        m_ctx.dialogosEmUso()->ConfigColunasGrid(gridMerca, QStringLiteral("Load"), kChaveForm, false);
    m_vinculosProduto.setTabela(m_tblMerca.get());
}


// Turns the ticked filters into the table's filter and reads the rows again. An unticked filter
// leaves its part of Selecao at the default, whatever its field holds. A ticked combo without a
// choice passes code 0 or an empty string.
void TfrmMercadorias_AjustaPrecoBD_v2::aplicaSelecao()
{
    vk::ajuste::Selecao s;
    if (chkDepartamento->isChecked())
        s.departamento = edtDepartamento->currentData().toInt();
    if (chkFornecedor->isChecked())
        s.fornecedor = edtFornecedor->currentData().toInt();
    if (chkNome->isChecked())
        s.nomeInicio = edtNome->text();
    if (chkNomePalavras->isChecked())
        s.nomePalavras = edtNomePalavras->text();
    if (chkBarras->isChecked())
        s.barras = edtBarrasFiltro->text();
    if (chkIcms->isChecked())
        s.icmProg = edtIcms->currentData().toString();
    if (chkNcm->isChecked())
        s.ncm = edtNcm->text();
    if (chkCodigo->isChecked())
        s.codigo = edtCodigo->text();
    if (chkDataCad->isChecked())
        s.cadastro = std::make_pair(edtDataCad1->date(), edtDataCad2->date());
    if (chkDataCompra->isChecked())
        s.ultimaCompra = std::make_pair(edtDataCompra1->date(), edtDataCompra2->date());
    // 0 selects active products, 1 inactive ones and 2 both.
    s.ativos = rdInativos->isChecked() ? 1 : rdTodos->isChecked() ? 2 : 0;
    abreTabela();
    m_tblMerca->setFilter(vk::ajuste::filtroSelecao(s));
    m_tblMerca->setFiltered(true);
    // The filter is set and switched on before this, so the reread brings the new selection; the
    // grid is redrawn last.
    m_tblMerca->Refresh();
    gridMerca->refresh();
}

// The flag keeps PageValorChange from running its selection check on a change made by the program.
void TfrmMercadorias_AjustaPrecoBD_v2::mostraGrade()
{
    m_trocandoPagina = true;
    PageValor->setCurrentWidget(tabGrade);
    m_trocandoPagina = false;
}

void TfrmMercadorias_AjustaPrecoBD_v2::btnSelecionarClick()
{
    aplicaSelecao();
    // Opens the other pages until the user goes back to the selection page, which clears the flag
    // again.
    m_selecionado = true;
    mostraGrade();
}

// Going back to the selection page drops the current selection, because the filters may be changed
// there. Opening another page without a selection shows a message and returns to the selection
// page, with the flag set so that this return is not handled as another page change.
void TfrmMercadorias_AjustaPrecoBD_v2::PageValorChange(int pagina)
{
    if (m_trocandoPagina)
        return;
    if (PageValor->widget(pagina) == tabselecao) {
        m_selecionado = false;
        return;
    }
    if (!m_selecionado) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(vk::ajuste::kMsgSemSelecao), QStringLiteral("Mensagem"), 3);
        m_trocandoPagina = true;
        PageValor->setCurrentWidget(tabselecao);
        m_trocandoPagina = false;
    }
}

void TfrmMercadorias_AjustaPrecoBD_v2::PageAjusteChange(int pagina)
{
    // The stock password given for one page does not carry over to another.
    if (m_eventos)
        m_eventos->estoqueAutorizado = false;
    if (PageAjuste->widget(pagina) == tabtxt)
        entraPaginaTxt();
    if (PageAjuste->widget(pagina) == TabBarras) {
        // The barcode page starts empty with the focus on the barcode, ready for the next product.
        edtBarras->clear();
        edtRefetencia->clear();
        edtBarras->setFocus();
    }
}

bool TfrmMercadorias_AjustaPrecoBD_v2::pedeSenhaEstoque()
{
    return m_ctx.dialogosEmUso()->pede_senha(QString::fromUtf8("Senha de alteração do estoque"), QString(), QStringLiteral("SenhaEstoque"));
}

// Asks for the stock password once, before the rows are walked, when the job writes QTD_EST and
// the configuration demands it. The table is opened first because that setting lives in m_eventos.
// On false the callers stop before they filter or write anything.
bool TfrmMercadorias_AjustaPrecoBD_v2::confirmaEstoque(bool estoque)
{
    abreTabela();
    if (estoque && m_eventos->senhaEstoqueExigida && !pedeSenhaEstoque())
        return false;
    m_eventos->estoqueAutorizado = true;
    return true;
}

void TfrmMercadorias_AjustaPrecoBD_v2::reiniciaProgresso()
{
    Progress->setValue(0);
    LiberaMemoria();
}

void TfrmMercadorias_AjustaPrecoBD_v2::avancaProgresso()
{
    // Goes from 499 back to 0, so one lap is 500 steps: 1200 rows make two laps and end at 200.
    // The bar shows activity, not the share of work done.
    Progress->setValue(Progress->value() >= 499 ? 0 : Progress->value() + 1);
}

// Runs altera on each selected row and posts it through m_eventos. altera only sets fields: the
// edit state is opened before it and the post follows it. Returns false when a row could not be
// posted, and the callers then leave out the final message.
bool TfrmMercadorias_AjustaPrecoBD_v2::percorreSelecao(const std::function<void(vk::db::Table&)>& altera)
{
    vk::db::Table& t = tblMerca();
    vk::db::MemTable& linhas = t.rows();
    // The rows of the selection as it stands: a row a change takes out of the filter is not
    // lost, and none is visited twice.
    QList<vk::db::MemTable::Bookmark> marcas;
    for (int r = 0; r < linhas.rowCount(); ++r)
        marcas << linhas.bookmarkAt(r);
    m_eventos->recalculaMargens = true;
    // Bound controls do not follow the row moves during the walk. A failed post leaves the loop
    // with break and not return, so EnableControls below is still reached.
    linhas.DisableControls();
    bool ok = true;
    for (const auto& m : marcas) {
        // A bookmark whose row can no longer be found is skipped and does not stop the job.
        if (!linhas.gotoBookmark(m))
            continue;
        avancaProgresso();
        // Taken before Edit and altera, while the row still holds its old values.
        m_eventos->lembra();
        t.Edit();
        altera(t);
        // The first failure ends the walk with its message. Rows posted before it are not taken
        // back here.
        if (!m_eventos->posta()) {
            m_ctx.dialogosEmUso()->Confirma(m_eventos->erro(), QStringLiteral("Mensagem"), 3);
            ok = false;
            break;
        }
    }
    linhas.EnableControls();
    gridMerca->refresh();
    return ok;
}

namespace {

// Each of these arrays is indexed by the position chosen in its combo: edtCampoPorc for this one,
// edtDoCampo and edtParaCampo for kColunasCruzamento, edtCampoGravar for kColunasGravacao.
// Changing the order in one place only would write to the wrong column.
const char* const kColunasPorcentagem[] = {"VLR_VEN", "VLR_VEN_2", "VLR_VEN_3", "VLR_CUS", "VLR_COM", "QTD_EST"};
const char* const kColunasCruzamento[] = {"VLR_VEN", "VLR_VEN_2", "VLR_CUS", "VLR_COM", "CUSTO_OPE", "VLR_VEN_3", "VALORLETRAS"};
const char* const kColunasGravacao[] = {"VLR_VEN", "VLR_VEN_2", "VLR_CUS", "VLR_COM", "QTD_EST", "COD_NCM"};

} // namespace

// Adjusts one column by a percentage. Confirmation, number and stock password are settled first,
// so a refusal or a typing error ends the job before any row changes.
void TfrmMercadorias_AjustaPrecoBD_v2::btnProcessar1Click()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Processar ajuste de valores?"), QStringLiteral("Pergunta"), 12))
        return;
    // A combo without a choice has index -1; std::max turns that into the first entry.
    const int campo = std::max(0, edtCampoPorc->currentIndex());
    const QString coluna = QLatin1String(kColunasPorcentagem[campo]);
    Decimal p;
    try {
        p = valorDigitado(edtPorcentagem);
    } catch (const std::exception& e) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Mensagem"), 3);
        return;
    }
    const int casas = std::max(0, edtCasas->currentIndex());
    if (!confirmaEstoque(coluna == QLatin1String("QTD_EST")))
        return;
    // The filters are read again, so the job works on the products that match now, including the
    // effect of earlier jobs, and not on what the grid showed before.
    aplicaSelecao();
    reiniciaProgresso();
    const bool ok = percorreSelecao([&](vk::db::Table& t) {
        vk::db::Field f = t.FieldByName(coluna);
        // The new value comes from the one in the row, so running the job twice applies the
        // percentage twice.
        f.setValue(vk::ajuste::ajustePercentual(f.AsDecimal(), p, casas));
    });
    reiniciaProgresso();
    mostraGrade();
    if (ok)
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(vk::ajuste::kMsgConcluida), QStringLiteral("Mensagem"), 3);
}

// Copies one column into another, multiplied by a factor when the percentage box is ticked. No
// password is asked, since kColunasCruzamento does not contain the stock column.
void TfrmMercadorias_AjustaPrecoBD_v2::btnProcessar2Click()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Processar cruzamento de valores ?"), QStringLiteral("Pergunta"), 12))
        return;
    const QString origem = QLatin1String(kColunasCruzamento[std::max(0, edtDoCampo->currentIndex())]);
    const QString destino = QLatin1String(kColunasCruzamento[std::max(0, edtParaCampo->currentIndex())]);
    const bool comPorcentagem = chkPorcCruza->isChecked();
    // The percentage edit is read only when its box is ticked, so bad text in it does not stop a
    // plain copy.
    Decimal fator(1);
    try {
        if (comPorcentagem)
            fator = vk::ajuste::fatorCruzamento(valorDigitado(edtPorcCruza));
    } catch (const std::exception& e) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Mensagem"), 3);
        return;
    }
    abreTabela();
    m_eventos->estoqueAutorizado = true;
    aplicaSelecao();
    reiniciaProgresso();
    const bool ok = percorreSelecao([&](vk::db::Table& t) {
        // Read before the target is written, because source and target may be the same column; the
        // value is then scaled in place.
        const Decimal s = t.FieldByName(origem).AsDecimal();
        if (destino == QLatin1String("VALORLETRAS")) {
            // The letters are made from the unrounded product and cut to 12 characters. Without
            // the functions object the column receives an empty string.
            const Decimal v = comPorcentagem ? s * fator : s;
            t.FieldByName(destino).setValue(m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->ConverteRL(v.toShortString()).left(12) : QString());
        } else {
            // An adjusted value is rounded to three decimals; a plain copy keeps the source value
            // as it is.
            t.FieldByName(destino).setValue(comPorcentagem ? ArredondaCasas(3, s * fator) : s);
        }
    });
    reiniciaProgresso();
    mostraGrade();
    if (ok)
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(vk::ajuste::kMsgConcluida), QStringLiteral("Mensagem"), 3);
}

// Writes the same typed value into one column of each selected product. An empty edit counts as 0,
// so it writes zeros and is not refused.
void TfrmMercadorias_AjustaPrecoBD_v2::btnProcesso3Click()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Processar gravação de valores ?"), QStringLiteral("Pergunta"), 12))
        return;
    const QString coluna = QLatin1String(kColunasGravacao[std::max(0, edtCampoGravar->currentIndex())]);
    Decimal w;
    try {
        w = valorDigitado(edtValorGravar);
    } catch (const std::exception& e) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!confirmaEstoque(coluna == QLatin1String("QTD_EST")))
        return;
    aplicaSelecao();
    m_trocandoPagina = true;
    PageAjuste->setCurrentWidget(TabProc);
    m_trocandoPagina = false;
    reiniciaProgresso();
    const bool ok = percorreSelecao([&](vk::db::Table& t) {
        if (coluna == QLatin1String("COD_NCM"))
            t.FieldByName(coluna).setValue(w.toInt64(vk::Rounding::TowardZero));
        else
            t.FieldByName(coluna).setValue(w);
        // The margin depends on sale price and cost. It is worked out after the new value is in
        // the row, so it uses that value with the other column as it stands.
        if (coluna == QLatin1String("VLR_VEN") || coluna == QLatin1String("VLR_CUS"))
            t.FieldByName(QStringLiteral("LUCRO"))
                .setValue(vk::ajuste::margemSimples(t.FieldByName(QStringLiteral("VLR_VEN")).AsDecimal(),
                                                    t.FieldByName(QStringLiteral("VLR_CUS")).AsDecimal()));
    });
    reiniciaProgresso();
    mostraGrade();
    if (ok)
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(vk::ajuste::kMsgConcluida), QStringLiteral("Mensagem"), 3);
}

// Writes the tax codes for NFE, NFCE or both. Problems are gathered with Montar and shown together
// by Testar, so the user sees them in one message; Limpar first drops those of an earlier run.
void TfrmMercadorias_AjustaPrecoBD_v2::BtnProcesso4Click()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Processar gravação dosd valores de tributos ?"), QStringLiteral("Pergunta"), 12))
        return;
    // No choice gives code 0, which the checks below report as missing for the document kind that
    // is ticked.
    const int nfe = edtTribNfe->currentIndex() >= 0 ? edtTribNfe->currentData().toInt() : 0;
    const int nfce = edtTribNfce->currentIndex() >= 0 ? edtTribNfce->currentData().toInt() : 0;
    const int pc = edtTribPc->currentIndex() >= 0 ? edtTribPc->currentData().toInt() : 0;
    const bool paraNfe = chkAtualizaNfe->isChecked();
    const bool paraNfce = chkAtualizaNfce->isChecked();
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    if (paraNfe && nfe <= 0)
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(vk::ajuste::kMsgTributoNfe));
    if (paraNfce && nfce <= 0)
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(vk::ajuste::kMsgTributoNfce));
    if (paraNfce && pc <= 0)
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(vk::ajuste::kMsgTributoPc));
    if (paraNfce) {
        TdtmAplicativo& api = m_ctx.modAplicativo();
        const QString cst = api.primeiraLinha(QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("cod_trib = :c"), {{QStringLiteral("c"), nfce}})
                                .value(QStringLiteral("CST")).toString();
        const QString cfop = api.primeiraLinha(QStringLiteral("TRIBUTOS_PC"), QStringLiteral("cod_trib = :c"), {{QStringLiteral("c"), pc}})
                                 .value(QStringLiteral("CFOP_ECF")).toString();
        // The CST of the ICMS code and the CFOP of the PIS / COFINS code are checked as a pair. A
        // code without a row supplies an empty string to the check.
        const QString recusa = vk::ajuste::recusaTributosNfce(cst, cfop);
        if (!recusa.isEmpty())
            u.MensagemObrigatorio(QStringLiteral("Montar"), recusa);
    }
    // With neither box ticked there is nothing to write, so the job ends without a message.
    if (!paraNfe && !paraNfce)
        return;
    if (!u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return;
    // The selection as it is: this job does not apply the filters again.
    abreTabela();
    reiniciaProgresso();
    const bool ok = percorreSelecao([&](vk::db::Table& t) {
        if (paraNfe)
            t.FieldByName(QStringLiteral("COD_TRI_ICM")).setValue(nfe);
        if (paraNfce) {
            t.FieldByName(QStringLiteral("COD_TRI_NFCE")).setValue(nfce);
            t.FieldByName(QStringLiteral("COD_TRI_PC")).setValue(pc);
        }
    });
    reiniciaProgresso();
    if (ok)
        u.Confirma(QString::fromUtf8(vk::ajuste::kMsgConcluida), QStringLiteral("Mensagem"), 3);
    mostraGrade();
}

// Gives a barcode made from the reduced code to the grid's products that have none. It follows the
// steps of percorreSelecao but has its own loop, since it must skip rows and collect refusals.
void TfrmMercadorias_AjustaPrecoBD_v2::btnGeraCodigodebarrasClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Gerar códigos de barras para as mercadorias selecionadas na grade ?"),
                             QStringLiteral("Pergunta"), 12))
        return;
    vk::db::Table& t = tblMerca();
    TdtmAplicativo& api = m_ctx.modAplicativo();
    QStringList recusados;
    vk::db::MemTable& linhas = t.rows();
    // Bookmarks are collected before the first change, because a new barcode can move a row when
    // the table is ordered by COD_BAR.
    QList<vk::db::MemTable::Bookmark> marcas;
    for (int r = 0; r < linhas.rowCount(); ++r)
        marcas << linhas.bookmarkAt(r);
    reiniciaProgresso();
    linhas.DisableControls();
    for (const auto& m : marcas) {
        // A product that already has a barcode keeps it; one made only of spaces counts as none.
        if (!linhas.gotoBookmark(m) || !t.FieldByName(QStringLiteral("COD_BAR")).AsString().trimmed().isEmpty())
            continue;
        avancaProgresso();
        const int codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        const QString barras = vk::ajuste::barrasDoCodigo(codigo);
        // A barcode is never given twice: the product keeps none and is listed.
        const QVariantMap dono = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("cod_bar = :b and cod_red <> :c"),
                                                   {{QStringLiteral("b"), barras}, {QStringLiteral("c"), codigo}}, QStringLiteral("cod_red"));
        if (!dono.isEmpty()) {
            recusados << QString::number(codigo) + QStringLiteral(" - ") + t.FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed() +
                             QString::fromUtf8(": ") + barras + QString::fromUtf8(" já é do produto ") +
                             QString::number(dono.value(QStringLiteral("COD_RED")).toInt());
            // Skipped before lembra and Edit, so the refused product's row is never opened for
            // editing.
            continue;
        }
        m_eventos->lembra();
        t.Edit();
        t.FieldByName(QStringLiteral("COD_BAR")).setValue(barras);
        if (!m_eventos->posta()) {
            m_ctx.dialogosEmUso()->Confirma(m_eventos->erro(), QStringLiteral("Mensagem"), 3);
            // A failed post ends the loop, but the code after it still restores the controls and
            // lists the refusals collected so far.
            break;
        }
    }
    linhas.EnableControls();
    gridMerca->refresh();
    reiniciaProgresso();
    if (!recusados.isEmpty())
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Códigos de barras não gerados, pois já pertencem a outras mercadorias:\r\n") +
                                recusados.join(QStringLiteral("\r\n")),
                            QStringLiteral("Mensagem"), 3);
}

void TfrmMercadorias_AjustaPrecoBD_v2::keyPressEvent(QKeyEvent* e)
{
    // Enter acts as Tab in the whole window (not inside the grid, which takes it itself).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != gridMerca) {
        // In these two edits Enter starts the product lookup; elsewhere it moves to the next
        // control.
        if (focusWidget() == edtBarras)
            localizaBarras();
        else if (focusWidget() == edtRefetencia)
            localizaReferencia();
        else
            focusNextChild();
        return;
    }
    // QDialog would close the window on Escape; here the key does nothing, so an edit under way is
    // not lost by a stray press.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// Table and column layout are dealt with before the dialog closes. closeEvent does the same for
// the window's close button, and QDialog::closeEvent may then come through here again, which
// m_fechado makes harmless.
void TfrmMercadorias_AjustaPrecoBD_v2::reject()
{
    FormClose();
    QDialog::reject();
}

void TfrmMercadorias_AjustaPrecoBD_v2::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

// Cancels an unfinished edit, so what was typed but not posted is dropped, and then saves the
// grid's columns. The layout is saved only if the table was opened, since the grid has no columns
// from abreTabela before that.
void TfrmMercadorias_AjustaPrecoBD_v2::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    if (m_tblMerca && m_tblMerca->Active()) {
        if (m_tblMerca->State() != vk::db::DataSetState::Browse)
            m_tblMerca->Cancel();
        if (m_ctx.dialogosEmUso() && m_ativado)
            m_ctx.dialogosEmUso()->ConfigColunasGrid(gridMerca, QStringLiteral("Save"), kChaveForm, false);
    }
}
