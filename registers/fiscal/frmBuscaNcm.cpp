#include "frmBuscaNcm.h"
#include "registers/common/FigurasFrente.h"
#include "registers/products/rules/TributacaoProduto.h"

#include <algorithm>

#include <core/ger_uteis.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

template <class W>
W* cria(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* w = new W(pai);
    w->setObjectName(QLatin1String(nome));
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel>)
        if (!texto.isEmpty())
            w->setText(texto);
    return w;
}

std::unique_ptr<vk::db::Query> consulta(const Contexto& ctx)
{
    TdtmAplicativo& aplic = ctx.modAplicativo();
    return std::make_unique<vk::db::Query>(aplic.dtbAplicativo, &aplic.ibtAplicativo);
}

// Replaces one line (1-based) of a query's text, keeping the others.
void trocaLinha(vk::db::Query& q, int linha, const QString& texto)
{
    QStringList l = q.lines();
    while (l.size() < linha)
        l << QString();
    l[linha - 1] = texto;
    q.Close();
    q.setSql(l.join(QLatin1Char('\n')));
}

// Reopens a detail query with the master's key (when its text names it) and the typed filter
// text (always a parameter, never part of the SQL).
void reabre(vk::db::Query& q, const QString& chave, const QVariant& valorChave, const QString& texto, vk::ui::DataGrid* grid)
{
    q.Close();
    const QString sql = q.sql();
    if (sql.contains(QLatin1Char(':') + chave, Qt::CaseInsensitive))
        q.setParam(chave, valorChave);
    if (sql.contains(QStringLiteral(":texto"), Qt::CaseInsensitive))
        q.setParam(QStringLiteral("texto"), QLatin1Char('%') + texto + QLatin1Char('%'));
    // A code is found by its first digits, leading zeros included ("0101" finds 01012100).
    if (sql.contains(QStringLiteral(":codigo"), Qt::CaseInsensitive))
        q.setParam(QStringLiteral("codigo"), texto.trimmed() + QLatin1Char('%'));
    q.Open();
    if (grid)
        grid->refresh();
}

QVariant valorAtual(vk::db::Query& mestre, const QString& campo)
{
    if (!mestre.Active() || mestre.IsEmpty() || mestre.Eof())
        return 0;
    return mestre.FieldByName(campo).value();
}

QIcon figura(const QString& nome)
{
    return vk::produto::figuraFrente(nome);
}

void botaoFechar(QToolButton* b)
{
    b->setText(QStringLiteral("Fechar Janela"));
    b->setIcon(figura(QStringLiteral("sair.gif")));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void botaoConfirmar(QToolButton* b, const QString& texto)
{
    b->setText(texto);
    b->setIcon(figura(QStringLiteral("OkVerde.gif")));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

vk::ui::DataGrid::Column col(const QString& t, const char* f, int w)
{
    return {t, QLatin1String(f), w, true, QColor()};
}

// Runs `f` whenever the current row of a master grid changes.
template <class F>
void aoMudarLinha(vk::ui::DataGrid* grid, QObject* dono, F f)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, dono, [f] { f(); });
}

} // namespace

// ---- NCM / CEST ----

TfrmBuscaNcm::TfrmBuscaNcm(const Contexto& ctx, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuscaNcm"));
    setWindowTitle(QStringLiteral("Busca Código NCM / CEST"));
    resize(1000, 620);
    if (Tger_uteis* dialogos = ctx.dialogosEmUso())
        dialogos->ConfiguraPadraoModal(this, false);
    m_genero = consulta(ctx);
    m_ncm = consulta(ctx);
    m_segmento = consulta(ctx);
    m_cest = consulta(ctx);

    page = cria<QTabWidget>(this, "page");
    page->setGeometry(0, 0, 1000, 620);
    tabNcm = cria<QWidget>(nullptr, "tabNcm");
    tabCest = cria<QWidget>(nullptr, "tabCest");
    page->addTab(tabNcm, QStringLiteral("NCM"));
    page->addTab(tabCest, QStringLiteral("CEST"));

    // NCM page: chapters on the left, their codes on the right.
    rbGeneroOrdemCodigo = cria<QRadioButton>(tabNcm, "rbGeneroOrdemCodigo", QString::fromUtf8("Código"));
    rbGeneroOrdemCodigo->setGeometry(8, 8, 80, 22);
    rbGeneroOrdemCodigo->setChecked(true);
    rbGeneroOrdemNome = cria<QRadioButton>(tabNcm, "rbGeneroOrdemNome", QStringLiteral("Nome"));
    rbGeneroOrdemNome->setGeometry(92, 8, 80, 22);
    gridGenero = cria<vk::ui::DataGrid>(tabNcm, "gridGenero");
    gridGenero->setGeometry(8, 36, 330, 500);
    rbNcmOrdemCodigo = cria<QRadioButton>(tabNcm, "rbNcmOrdemCodigo", QString::fromUtf8("Ordem código"));
    rbNcmOrdemCodigo->setGeometry(346, 8, 110, 22);
    rbNcmOrdemCodigo->setChecked(true);
    rbNcmOrdemNome = cria<QRadioButton>(tabNcm, "rbNcmOrdemNome", QStringLiteral("Ordem de nome"));
    rbNcmOrdemNome->setGeometry(460, 8, 120, 22);
    chkTodosNcm = cria<QCheckBox>(tabNcm, "chkTodosNcm", QString::fromUtf8("Visualizar todos os códigos NCM"));
    chkTodosNcm->setGeometry(590, 8, 260, 22);
    edtTextoNcm = cria<QLineEdit>(tabNcm, "edtTextoNcm");
    edtTextoNcm->setGeometry(346, 36, 300, 24);
    btnTextoNcm = cria<QToolButton>(tabNcm, "btnTextoNcm", QStringLiteral("Selecionar pelo texto"));
    btnTextoNcm->setGeometry(652, 36, 150, 24);
    gridNcm = cria<vk::ui::DataGrid>(tabNcm, "gridNcm");
    gridNcm->setGeometry(346, 66, 640, 470);
    btnConfirmaNcm = cria<QToolButton>(tabNcm, "btnConfirmaNcm");
    botaoConfirmar(btnConfirmaNcm, QStringLiteral("Confirmar NCM"));
    btnConfirmaNcm->setGeometry(700, 544, 140, 30);
    btnFecharNcm = cria<QToolButton>(tabNcm, "btnFecharNcm");
    botaoFechar(btnFecharNcm);
    btnFecharNcm->setGeometry(846, 544, 140, 30);
    // The chapter order buttons form their own group.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(rbGeneroOrdemCodigo);
    grupo->addButton(rbGeneroOrdemNome);
    auto* grupoNcm = new QButtonGroup(this);
    grupoNcm->addButton(rbNcmOrdemCodigo);
    grupoNcm->addButton(rbNcmOrdemNome);

    // CEST page: segments on the left, their codes on the right.
    gridSegmento = cria<vk::ui::DataGrid>(tabCest, "gridSegmento");
    gridSegmento->setGeometry(8, 36, 330, 500);
    pnlBotoesCest = cria<QWidget>(tabCest, "pnlBotoesCest");
    pnlBotoesCest->setGeometry(346, 0, 640, 66);
    rbCestOrdemCodigo = cria<QRadioButton>(pnlBotoesCest, "rbCestOrdemCodigo", QString::fromUtf8("Ordem código"));
    rbCestOrdemCodigo->setGeometry(0, 8, 110, 22);
    rbCestOrdemCodigo->setChecked(true);
    rbCestOrdemNome = cria<QRadioButton>(pnlBotoesCest, "rbCestOrdemNome", QStringLiteral("Ordem de nome"));
    rbCestOrdemNome->setGeometry(114, 8, 120, 22);
    chkTodosCest = cria<QCheckBox>(pnlBotoesCest, "chkTodosCest", QStringLiteral("Visualizar todos os codigos CEST"));
    chkTodosCest->setGeometry(244, 8, 260, 22);
    edtTextoCest = cria<QLineEdit>(pnlBotoesCest, "edtTextoCest");
    edtTextoCest->setGeometry(0, 36, 300, 24);
    btnTextoCest = cria<QToolButton>(pnlBotoesCest, "btnTextoCest", QStringLiteral("Selecionar pelo texto"));
    btnTextoCest->setGeometry(306, 36, 150, 24);
    gridCest = cria<vk::ui::DataGrid>(tabCest, "gridCest");
    gridCest->setGeometry(346, 66, 640, 470);
    btnConfirmaCest = cria<QToolButton>(tabCest, "btnConfirmaCest");
    botaoConfirmar(btnConfirmaCest, QStringLiteral("Confirmar CEST"));
    btnConfirmaCest->setGeometry(700, 544, 140, 30);
    btnFecharCest = cria<QToolButton>(tabCest, "btnFecharCest");
    botaoFechar(btnFecharCest);
    btnFecharCest->setGeometry(846, 544, 140, 30);

    // The queries, as lines whose blank places the controls fill.
    m_genero->setSql(QStringLiteral("select * from NCM_GEN\n\n\norder by cod_gen"));
    m_ncm->setSql(QStringLiteral("select * from NCM\nwhere cod_gen = :cod_gen\n\n\n\n\n\n\n\norder by COD_NCM"));
    m_segmento->setSql(QStringLiteral("select distinct cod_seg , nom_seg from cest\nwhere ano_cest = 2018\n\n\norder by cod_seg"));
    m_cest->setSql(QStringLiteral("select * from cest\nwhere cod_seg = :cod_seg\nand ano_cest = 2018\n\n\n\n\n\n\norder by cod_cest"));
    m_genero->Open();
    m_segmento->Open();

    gridGenero->setDataSet(m_genero.get());
    gridGenero->setGridColumns({col(QString::fromUtf8("Gênero"), "COD_GEN", 60), col(QStringLiteral("Nome"), "NOM_GEN", 240)});
    gridNcm->setDataSet(m_ncm.get());
    gridNcm->setGridColumns({col(QString::fromUtf8("Código NCM"), "COD_NCM", 90), col(QStringLiteral("Nome"), "NOM_NCM", 520)});
    // The NCM is kept as a number: the grids show its eight digits.
    gridNcm->dataSetModel().setZeroFilled(QStringLiteral("COD_NCM"), vk::produto::kDigitosNcm);
    gridSegmento->setDataSet(m_segmento.get());
    gridSegmento->setGridColumns({col(QStringLiteral("Segmento"), "COD_SEG", 70), col(QStringLiteral("Nome"), "NOM_SEG", 230)});
    gridCest->setDataSet(m_cest.get());
    gridCest->setGridColumns({col(QString::fromUtf8("Código CEST"), "COD_CEST", 90), col(QStringLiteral("Codigo NCM"), "COD_NCM", 90),
                              col(QStringLiteral("Nome"), "NOM_CEST", 430)});
    gridCest->dataSetModel().setZeroFilled(QStringLiteral("COD_NCM"), vk::produto::kDigitosNcm);
    reabreNcm();
    reabreCest();

    aoMudarLinha(gridGenero, this, [this] { if (!chkTodosNcm->isChecked()) reabreNcm(); });
    aoMudarLinha(gridSegmento, this, [this] { if (!chkTodosCest->isChecked()) reabreCest(); });
    connect(rbNcmOrdemCodigo, &QRadioButton::clicked, this, [this] { ordemNcm(false); });
    connect(rbNcmOrdemNome, &QRadioButton::clicked, this, [this] { ordemNcm(true); });
    connect(rbGeneroOrdemCodigo, &QRadioButton::clicked, this, [this] { ordemGenero(false); });
    connect(rbGeneroOrdemNome, &QRadioButton::clicked, this, [this] { ordemGenero(true); });
    connect(chkTodosNcm, &QCheckBox::clicked, this, [this](bool b) { todosNcm(b); });
    connect(btnTextoNcm, &QToolButton::clicked, this, [this] { textoNcm(); });
    connect(rbCestOrdemCodigo, &QRadioButton::clicked, this, [this] { ordemCest(false); });
    connect(rbCestOrdemNome, &QRadioButton::clicked, this, [this] { ordemCest(true); });
    connect(chkTodosCest, &QCheckBox::clicked, this, [this](bool b) { todosCest(b); });
    connect(btnTextoCest, &QToolButton::clicked, this, [this] { textoCest(); });
    connect(btnConfirmaNcm, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnConfirmaCest, &QToolButton::clicked, this, &QDialog::accept);
    connect(gridNcm, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(gridCest, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(btnFecharNcm, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnFecharCest, &QToolButton::clicked, this, &QDialog::reject);
}

TfrmBuscaNcm::~TfrmBuscaNcm()
{
    for (auto* q : {m_genero.get(), m_ncm.get(), m_segmento.get(), m_cest.get()})
        q->Close();
}

void TfrmBuscaNcm::configNcm()
{
    page->setTabEnabled(page->indexOf(tabCest), false);
    page->setTabVisible(page->indexOf(tabCest), false);
    pnlBotoesCest->setEnabled(false);
    page->setCurrentWidget(tabNcm);
}

void TfrmBuscaNcm::configcest()
{
    page->setTabEnabled(page->indexOf(tabNcm), false);
    page->setTabVisible(page->indexOf(tabNcm), false);
    page->setCurrentWidget(tabCest);
}

void TfrmBuscaNcm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The whole screen, with the title bar kept in view.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmBuscaNcm::reabreNcm()
{
    reabre(*m_ncm, QStringLiteral("cod_gen"), valorAtual(*m_genero, QStringLiteral("COD_GEN")), edtTextoNcm->text(), gridNcm);
}

void TfrmBuscaNcm::reabreCest()
{
    reabre(*m_cest, QStringLiteral("cod_seg"), valorAtual(*m_segmento, QStringLiteral("COD_SEG")), edtTextoCest->text(), gridCest);
}

void TfrmBuscaNcm::ordemNcm(bool porNome)
{
    trocaLinha(*m_ncm, 10, porNome ? QStringLiteral("order by NOM_NCM") : QStringLiteral("order by COD_NCM"));
    reabreNcm();
}

void TfrmBuscaNcm::ordemGenero(bool porNome)
{
    trocaLinha(*m_genero, 4, porNome ? QStringLiteral("order by NOM_GEN") : QStringLiteral("order by COD_GEN"));
    m_genero->Open();
    gridGenero->refresh();
    if (!chkTodosNcm->isChecked())
        reabreNcm();
}

void TfrmBuscaNcm::todosNcm(bool todos)
{
    chkTodosNcm->setChecked(todos);
    trocaLinha(*m_ncm, 2, todos ? QStringLiteral("where cod_gen >0") : QStringLiteral("where cod_gen = :cod_gen"));
    reabreNcm();
}

void TfrmBuscaNcm::textoNcm()
{
    // Digits typed are the start of a code; anything else a part of the name.
    const QString texto = edtTextoNcm->text().trimmed();
    const bool codigo = !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    trocaLinha(*m_ncm, 4, texto.isEmpty() ? QString()
                          : codigo        ? QStringLiteral("and lpad(cod_ncm, 8, '0') like :codigo")
                                          : QStringLiteral("and nom_Ncm like :texto"));
    reabreNcm();
}

void TfrmBuscaNcm::ordemCest(bool porNome)
{
    trocaLinha(*m_cest, 10, porNome ? QStringLiteral("order by nom_cest") : QStringLiteral("order by cod_cest"));
    reabreCest();
}

void TfrmBuscaNcm::todosCest(bool todos)
{
    chkTodosCest->setChecked(todos);
    trocaLinha(*m_cest, 2, todos ? QStringLiteral("where cod_seg >0") : QStringLiteral("where cod_seg = :cod_seg"));
    reabreCest();
}

void TfrmBuscaNcm::textoCest()
{
    trocaLinha(*m_cest, 6, edtTextoCest->text().isEmpty() ? QString() : QStringLiteral("and nom_cest like :texto"));
    reabreCest();
}

// ---- Revenue natures ----

TfrmBuscaNatRec::TfrmBuscaNatRec(const Contexto& ctx, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuscaNatRec"));
    setWindowTitle(QStringLiteral("Busca natureza de receita"));
    resize(900, 560);
    if (Tger_uteis* dialogos = ctx.dialogosEmUso())
        dialogos->ConfiguraPadraoModal(this, false);
    m_cst = consulta(ctx);
    m_natureza = consulta(ctx);

    gridCst = cria<vk::ui::DataGrid>(this, "gridCst");
    gridCst->setGeometry(8, 36, 150, 470);
    rbOrdemCodigo = cria<QRadioButton>(this, "rbOrdemCodigo", QString::fromUtf8("Ordem código"));
    rbOrdemCodigo->setGeometry(166, 8, 110, 22);
    rbOrdemCodigo->setChecked(true);
    rbOrdemNome = cria<QRadioButton>(this, "rbOrdemNome", QStringLiteral("Ordem de nome"));
    rbOrdemNome->setGeometry(280, 8, 120, 22);
    edtTexto = cria<QLineEdit>(this, "edtTexto");
    edtTexto->setGeometry(410, 8, 300, 24);
    btnTexto = cria<QToolButton>(this, "btnTexto", QStringLiteral("Selecionar pelo texto"));
    btnTexto->setGeometry(716, 8, 150, 24);
    gridNatureza = cria<vk::ui::DataGrid>(this, "gridNatureza");
    gridNatureza->setGeometry(166, 36, 720, 470);
    btnConfirma = cria<QToolButton>(this, "btnConfirma");
    botaoConfirmar(btnConfirma, QStringLiteral("Confirmar natureza de receita"));
    btnConfirma->setGeometry(530, 514, 210, 30);
    btnFechar = cria<QToolButton>(this, "btnFechar");
    botaoFechar(btnFechar);
    btnFechar->setGeometry(746, 514, 140, 30);

    m_cst->setSql(QStringLiteral("Select Distinct cst_nat_rec CST\nfrom natureza_receita\norder by Cst"));
    m_natureza->setSql(QStringLiteral("Select * from natureza_receita\n\nwhere cst_nat_rec = :CST\n\n\n\n\n\n\norder by cod_nat_rec"));
    m_cst->Open();
    gridCst->setDataSet(m_cst.get());
    gridCst->setGridColumns({col(QStringLiteral("Grupo CST"), "CST", 100)});
    gridNatureza->setDataSet(m_natureza.get());
    gridNatureza->setGridColumns({col(QString::fromUtf8("Código"), "COD_NAT_REC", 80),
                                  col(QStringLiteral("Nome da natureza de receita"), "NOM_NAT_REC", 520),
                                  col(QStringLiteral("Grupo CST"), "CST_NAT_REC", 80)});
    reabre();

    aoMudarLinha(gridCst, this, [this] { reabre(); });
    connect(rbOrdemCodigo, &QRadioButton::clicked, this, [this] { ordem(false); });
    connect(rbOrdemNome, &QRadioButton::clicked, this, [this] { ordem(true); });
    connect(btnTexto, &QToolButton::clicked, this, [this] { texto(); });
    connect(btnConfirma, &QToolButton::clicked, this, &QDialog::accept);
    connect(gridNatureza, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::reject);
}

TfrmBuscaNatRec::~TfrmBuscaNatRec()
{
    m_cst->Close();
    m_natureza->Close();
}

void TfrmBuscaNatRec::reabre()
{
    ::reabre(*m_natureza, QStringLiteral("CST"), valorAtual(*m_cst, QStringLiteral("CST")), edtTexto->text(), gridNatureza);
}

void TfrmBuscaNatRec::ordem(bool porNome)
{
    trocaLinha(*m_natureza, 10, porNome ? QStringLiteral("order by nom_nat_rec") : QStringLiteral("order by cod_nat_rec"));
    reabre();
}

void TfrmBuscaNatRec::texto()
{
    trocaLinha(*m_natureza, 6, edtTexto->text().isEmpty() ? QString() : QStringLiteral("and nom_nat_rec like :texto"));
    reabre();
}
