/*
 * Prints product labels in three ways: the queue on an Argox label printer, the queue as A4 sheets
 * of a chosen model, and a range of codes as A4 sheets. The constructor builds the widgets;
 * showing the window restores the stored choices, opens the queue and reserves it for this
 * workstation, and done() stores the choices and releases it. The two queue prints first post the
 * row being edited, because they read their rows from the database and not from the grid. Both A4
 * ways build their label rows in an operation, commit it, read the rows back and hand the finished
 * document to mostraFolha.
 */
#include "mrgEtiquetas.h"

#include "registers/labels/rules/EtiquetasA4.h"
#include "registers/labels/rules/EtiquetasArgox.h"
#include "registers/labels/rules/FilaEtiquetas.h"
#include "registers/common/rules/LayoutsRelatorio.h"
#include "frmConfiguraPadraoEtiquetaA4.h"
#include "registers/common/frmFormatMrgIB.h"

#include <core/Impressoras.h>
#include <base/frmfuncvkq.h>
#include "registers/common/CriaControle.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/db/Table.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

using vk::ui::Align;

namespace {

// One key serves the queue's lock, the saved column layout, the quick search and the quick menu,
// so changing it would separate this window from what is stored under the old one.
const char* const kChaveFila = "mrgEtiquetas";

// A field of the company record of the management module (empty without one).
QString campoEmpresa(const Contexto& ctx, const char* campo)
{
    // No management module, a closed company table and an empty one all give an empty text, so
    // callers can use the answer without testing for them.
    TdtmGerencia* g = ctx.atual(&Contexto::gerencia);
    if (!g || !g->tblEmpresa.Active() || g->tblEmpresa.IsEmpty())
        return {};
    return g->tblEmpresa.FieldByName(QLatin1String(campo)).AsString();
}

// Radio buttons in columns of a tab, each named as its setting stores it.
std::vector<QRadioButton*> radios(QWidget* pai, const std::vector<std::pair<QString, QString>>& itens, int colunas, int x0, int y0,
                                  int largura)
{
    std::vector<QRadioButton*> v;
    int i = 0;
    // Rounds up, so that the columns hold all the buttons: 10 items in 4 columns give (10 + 3) / 4
    // = 3 rows, and item 4 (counted from 0) lands in column 1, row 1. An empty list gives 0, but
    // then the loop that divides by it does not run. The number of columns must be above 0.
    const int porColuna = int((itens.size() + size_t(colunas) - 1) / size_t(colunas));
    for (const auto& [nome, legenda] : itens) {
        // The object name is more than a label for the widget: it is stored as the setting,
        // compared when the setting is restored, and passed to the print rules to choose the
        // layout or model.
        auto* r = criaControle<QRadioButton>(pai, nome);
        r->setText(legenda);
        r->setGeometry(x0 + (i / porColuna) * largura, y0 + (i % porColuna) * 22, largura - 6, 22);
        v.push_back(r);
        ++i;
    }
    return v;
}

} // namespace

// Builds the three tabs and connects them, without opening the queue; that waits for FormActivate.
// The order of the addTab calls matters, because paginaMudou and habilmodeloEtiqueta work with tab
// positions.
TmrgEtiquetas::TmrgEtiquetas(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_api(ctx.modAplicativo()), m_config(ctx.atual(&Contexto::config))
{
    setObjectName(QStringLiteral("mrgEtiquetas"));
    setWindowTitle(QStringLiteral("Etiqueta de produto"));
    resize(1060, 680);
    pnlPrincipal = criaControle<QFrame>(this, QStringLiteral("pnlPrincipal"));
    pnlTolBarTitulo = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlTolBarTitulo"));
    tolBar = criaControle<QFrame>(pnlPrincipal, QStringLiteral("tolBar"));
    btnVoltar = criaControle<QToolButton>(tolBar, QStringLiteral("btnVoltar"));
    btnEtiquetas = criaControle<QToolButton>(tolBar, QStringLiteral("btnEtiquetas"));
    btnBarrasIntervalo = criaControle<QToolButton>(tolBar, QStringLiteral("btnBarrasIntervalo"));
    btnBarras = criaControle<QToolButton>(tolBar, QStringLiteral("btnBarras"));
    btnConfigDiferencasEtiquetas = criaControle<QToolButton>(tolBar, QStringLiteral("btnConfigDiferencasEtiquetas"));
    btnConfigArgox = criaControle<QToolButton>(tolBar, QStringLiteral("btnConfigArgox"));
    // The panels take their places now, so the title bar is drawn at the window's width.
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    vk::ui::setAlign(tolBar, Align::Top);
    edtOrdem = criaControle<QComboBox>(tolBar, QStringLiteral("edtOrdem"));
    edtPesquisa = criaControle<vk::ui::DBSearchEdit>(tolBar, QStringLiteral("edtPesquisa"));
    pgEtiquetas = criaControle<QTabWidget>(pnlPrincipal, QStringLiteral("pgEtiquetas"));

    // Tab 1: the queue and the Argox printer.
    auto* abaArgox = criaControle<QWidget>(pgEtiquetas, QStringLiteral("tabArgox"));
    pgEtiquetas->addTab(abaArgox, QStringLiteral("Etiquetas - impressora argox"));
    gridArg = criaControle<vk::ui::ItemGrid>(abaArgox, QStringLiteral("gridArg"));
    gridArg->setGeometry(6, 6, 1030, 250);
    gridArg->setAllowInsert(false); // the queue never grows from this form
    gridArg->setAllowDelete(false);
    btnImpQtdEst = criaControle<QPushButton>(abaArgox, QStringLiteral("btnImpQtdEst"));
    btnImpQtdEst->setText(QStringLiteral("Importar quantidade do estoque"));
    btnImpQtdEst->setGeometry(6, 262, 240, 26);
    pgArgox = criaControle<QTabWidget>(abaArgox, QStringLiteral("pgArgox"));
    pgArgox->setGeometry(6, 294, 1030, 250);
    auto* tab11 = criaControle<QWidget>(pgArgox, QStringLiteral("TAB11"));
    pgArgox->addTab(tab11, QString::fromUtf8("Configuração de etiquetas"));
    std::vector<std::pair<QString, QString>> argox;
    for (const vk::etiquetas::LayoutArgox& l : vk::etiquetas::layoutsArgox())
        argox.emplace_back(l.nome, l.legenda);
    layoutsArgox = radios(tab11, argox, 4, 8, 6, 250);
    auto* tab22 = criaControle<QWidget>(pgArgox, QStringLiteral("TAB22"));
    pgArgox->addTab(tab22, QString::fromUtf8("Impressão - argox"));
    auto* lblPorta = new QLabel(QString::fromUtf8("Local de impressão"), tab22);
    lblPorta->setGeometry(8, 8, 140, 22);
    edtPortaArgox = criaControle<QComboBox>(tab22, QStringLiteral("edtPortaArgox"));
    // The list is a help, not a limit: the text in the box, chosen or typed, is what gets stored
    // and what the printing receives.
    edtPortaArgox->setEditable(true);
    edtPortaArgox->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                             QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("REDE")});
    edtPortaArgox->setGeometry(150, 8, 120, 24);
    auto* lblRede = new QLabel(QString::fromUtf8("Endereço de rede"), tab22);
    lblRede->setGeometry(8, 38, 140, 22);
    EDTENDREDE = criaControle<QLineEdit>(tab22, QStringLiteral("EDTENDREDE"));
    EDTENDREDE->setGeometry(150, 38, 300, 24);
    auto* modos = criaControle<QGroupBox>(tab22, QStringLiteral("grpModos"));
    modos->setGeometry(470, 4, 420, 170);
    int y = 18;
    // Each entry pairs the address of a member pointer with its name and caption, and the loop
    // creates the button through that address. The six share one group box, so checking one
    // unchecks the others without touching the layout buttons of the other tab.
    for (auto [r, nome, texto] : {std::tuple{&chkPreConfigurada, "chkPreConfigurada", "Imprimir modelo de etiqueta pré configurada"},
                                  std::tuple{&etiGondola, "etiGondola", "Imprime etiquetas de gôndola"},
                                  std::tuple{&etiGondola2, "etiGondola2", "Imprime etiquetas de gôndola 2"},
                                  std::tuple{&etiGondola3, "etiGondola3", "Imprime etiquetas de gôndola 3 (EAN13)"},
                                  std::tuple{&etiGondola4, "etiGondola4", "Imprime etiquetas de gôndola 4 ( Spoller )"},
                                  std::tuple{&chkConfigurada, "chkConfigurada", "Imprimir modelo de etiqueta configurada"}}) {
        *r = criaControle<QRadioButton>(modos, QString::fromLatin1(nome));
        (*r)->setText(QString::fromUtf8(texto));
        (*r)->setGeometry(10, y, 400, 22);
        y += 24;
    }
    // This panel and pnlDEDE below are shown or hidden by campoDEDE according to the chosen layout
    // and mode.
    pnlMult = criaControle<QFrame>(tab22, QStringLiteral("pnlMult"));
    pnlMult->setGeometry(8, 72, 220, 56);
    new QLabel(QStringLiteral("Multiplicador"), pnlMult);
    edtMult = criaControle<QLineEdit>(pnlMult, QStringLiteral("edtMult"));
    edtMult->setText(QStringLiteral("1"));
    edtMult->setGeometry(0, 24, 80, 24);
    pnlDEDE = criaControle<QFrame>(tab22, QStringLiteral("pnlDEDE"));
    pnlDEDE->setGeometry(8, 132, 440, 56);
    new QLabel(QStringLiteral("Texto para linha parametro"), pnlDEDE);
    edtTam_DEDE = criaControle<QLineEdit>(pnlDEDE, QStringLiteral("edtTam_DEDE"));
    edtTam_DEDE->setGeometry(0, 24, 420, 24);

    // Tab 2: a range of numbers on A4 sheets.
    auto* abaIntervalo = criaControle<QWidget>(pgEtiquetas, QStringLiteral("tabIntervalo"));
    pgEtiquetas->addTab(abaIntervalo, QStringLiteral("Etiquetas - folhas A4 - intervalo definido"));
    int yi = 12;
    // The multiplier starts at 1 while the two codes start empty, so pressing print without
    // filling them in builds nothing.
    for (auto [e, nome, texto, valor] : {std::tuple{&edtCodInicial, "edtCodInicial", "Código inicial", ""},
                                         std::tuple{&edtCodFinal, "edtCodFinal", "Código final", ""},
                                         std::tuple{&edtMultiplicador, "edtMultiplicador", "Multiplicador de etiquetas", "1"}}) {
        auto* l = new QLabel(QString::fromUtf8(texto), abaIntervalo);
        l->setGeometry(12, yi, 200, 22);
        *e = criaControle<QLineEdit>(abaIntervalo, QString::fromLatin1(nome));
        (*e)->setGeometry(220, yi, 120, 24);
        (*e)->setText(QString::fromLatin1(valor));
        yi += 30;
    }
    auto folhas = radios(abaIntervalo, {{QStringLiteral("rd44"), QStringLiteral("44 Etiquetas")}, {QStringLiteral("rd65"), QStringLiteral("65 Etiquetas")},
                                        {QStringLiteral("rd96"), QStringLiteral("96 Etiquetas")}},
                         1, 12, yi + 10, 200);
    // The positions follow the order of the list given just above, so the two must be changed
    // together.
    rd44 = folhas[0];
    rd65 = folhas[1];
    rd96 = folhas[2];
    rd44->setChecked(true);

    // Tab 3: the sheet models.
    auto* abaA4 = criaControle<QWidget>(pgEtiquetas, QStringLiteral("tabA4"));
    pgEtiquetas->addTab(abaA4, QStringLiteral("Etiquetas - folhas A4 - impressora matricial"));
    std::vector<std::pair<QString, QString>> a4;
    for (const vk::etiquetas::ModeloA4& m : vk::etiquetas::modelosA4())
        a4.emplace_back(m.nome, m.legenda);
    modelosA4 = radios(abaA4, a4, 3, 8, 8, 330);
    auto* lblBrancos = new QLabel(QStringLiteral("Brancas"), abaA4);
    lblBrancos->setGeometry(8, 440, 80, 22);
    edtBrancos = criaControle<QLineEdit>(abaA4, QStringLiteral("edtBrancos"));
    edtBrancos->setText(QStringLiteral("0"));
    edtBrancos->setGeometry(90, 440, 60, 24);
    chkPreco33 = criaControle<QCheckBox>(abaA4, QStringLiteral("chkPreco33"));
    chkPreco33->setText(QString::fromUtf8("Não imprime preço no modelo 30 ou 33"));
    chkPreco33->setGeometry(170, 440, 300, 22);
    chkPrintVenda = criaControle<QCheckBox>(abaA4, QStringLiteral("chkPrintVenda"));
    chkPrintVenda->setText(QStringLiteral("Imprimir valor de venda ( 2 )"));
    chkPrintVenda->setGeometry(480, 440, 260, 22);

    // The display is a replaceable function, and the print methods test it before calling, so an
    // empty one leaves the labels built but not shown. The preview is modal and ends within the
    // call, so the document needs to live no longer than that.
    mostraFolha = [this](const vk::report::Document& doc) {
        vk::report::PreviewWindow preview(doc, this);
        preview.setWindowTitle(doc.title);
        vk::ui::execModal(preview);
    };
    // The printer needs its time between rows; the window stays alive meanwhile.
    pausaArgox = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // Each round handles events for up to 20 ms and then sleeps 10, which keeps the wait
            // from loading the processor. The elapsed time is tested between rounds, so a pause
            // may run slightly over the requested time. User input stays queued, so no second
            // print can start from a click during the pause.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(10);
        }
    };

    // Leaving by this button goes through accept to done(), where the settings are stored.
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnEtiquetas, &QToolButton::clicked, this, &TmrgEtiquetas::btnEtiquetasClick);
    connect(btnBarras, &QToolButton::clicked, this, &TmrgEtiquetas::btnBarrasClick);
    connect(btnBarrasIntervalo, &QToolButton::clicked, this, &TmrgEtiquetas::btnBarrasIntervaloClick);
    connect(btnConfigDiferencasEtiquetas, &QToolButton::clicked, this, &TmrgEtiquetas::btnConfigDiferencasEtiquetasClick);
    connect(btnConfigArgox, &QToolButton::clicked, this, &TmrgEtiquetas::btnConfigArgoxClick);
    connect(btnImpQtdEst, &QPushButton::clicked, this, &TmrgEtiquetas::btnImpQtdEstClick);
    edtPesquisa->setGrid(gridArg);
    // The activated signal comes from a choice by the user, not from code that fills or sets the
    // list; reabreFila therefore calls edtOrdemChange itself.
    connect(edtOrdem, &QComboBox::activated, this, [this](int) { edtOrdemChange(); });
    connect(pgEtiquetas, &QTabWidget::currentChanged, this, &TmrgEtiquetas::paginaMudou);
    // The toggled signal also comes when a button is unchecked, and when code changes it, so the
    // two panels follow in both directions.
    for (QRadioButton* r : layoutsArgox)
        connect(r, &QRadioButton::toggled, this, [this] { campoDEDE(); });
    for (QRadioButton* r : {chkPreConfigurada, etiGondola, etiGondola2, etiGondola3, etiGondola4, chkConfigurada})
        connect(r, &QRadioButton::toggled, this, [this] { campoDEDE(); });
}

// Covers a window destroyed without passing through done(), which would otherwise leave the
// queue's lock held.
TmrgEtiquetas::~TmrgEtiquetas()
{
    m_api.liberaBloqueio(QString::fromLatin1(kChaveFila));
}

void TmrgEtiquetas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Read before FormActivate, which clears the flag; afterwards a first showing could not be
    // told from a later one.
    const bool primeira = m_primeiraAtivacao;
    FormActivate();
    // While the form is shown this workstation holds the queue: another workstation's producer
    // is told instead of wiping the rows printed here. (A caller that prints without showing
    // the form has just filled the queue itself.)
    if (primeira) {
        // When another workstation holds the queue the user is told, but the window stays open.
        // Otherwise a function that repeats the reservation is handed over to keep the lock; it
        // captures this, so it must not be called once the window is gone, and both done() and the
        // destructor release the key.
        if (!vk::etiquetas::reservaFila(m_api))
            vk::ui::ShowMessage(vk::etiquetas::FilaEmUso().mensagem());
        else
            m_api.mantemBloqueio(QString::fromLatin1(kChaveFila), [this] { return vk::etiquetas::reservaFila(m_api); });
    }
    paginaMudou(); // the window's dress shows every tool button: only the active tab's print stays
}

// Runs once for each opening, since done() sets the flag again. The stored choices are restored
// and the search box is set up before reabreFila, which uses that box's selected order to sort the
// queue.
void TmrgEtiquetas::FormActivate()
{
    if (!m_primeiraAtivacao)
        return;
    if (ger_uteis) {
        Tger_uteis& u = *ger_uteis;
        u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QStringLiteral("Emissão de etiquetas de produtos"));
        u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 1);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 1);
        u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("etiquetas modelo - Argox"), btnEtiquetas, 2, tolBar, 1);
        u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("intervalo de etiquetas"), btnBarrasIntervalo, 3, tolBar, 1);
        u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("etiquetas modelo - folhas A4"), btnBarras, 4, tolBar, 1);
        u.configuraBotoesSpeed(QStringLiteral("Config"), QStringLiteral("Configurar padrao etiquetas A4"), btnConfigDiferencasEtiquetas, 9, tolBar, 1);
        u.configuraBotoesSpeed(QStringLiteral("Config"), QStringLiteral("Configurar etiquetas argox"), btnConfigArgox, 10, tolBar, 1);
        // The queue's sort orders, registered once where absent: grid options, kept at once.
        Operacao op({.aplicativo = &m_api});
        op.aplicativo();
        // rdb$database is Firebird's one-row system table, so the select yields one row or, when
        // the order is already registered, none. Running this at each opening therefore adds no
        // duplicates. For the product name, script_1 receives NOME^T and script_sql receives NOME.
        for (auto [nome, campo, padrao] : {std::tuple{"Código reduzido", "CODIGO", "F"}, std::tuple{"Código de barras", "BARRAS", "F"},
                                           std::tuple{"Nome do produto", "NOME", "T"}})
            vk::dados::executaSql(m_api,
                                  QStringLiteral("insert into MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_1, script_sql) "
                                                 "select :f, :o, :c, :s from rdb$database where not exists (select 1 from "
                                                 "MENU_GRID_RAPIDO_ORDEM where nome_form = :f and nome_ordem = :o)"),
                                  {{QStringLiteral("f"), QStringLiteral("mrgetiquetas")}, {QStringLiteral("o"), QString::fromUtf8(nome)},
                                   {QStringLiteral("c"), QString::fromLatin1(campo) + QLatin1Char('^') + QLatin1String(padrao)},
                                   {QStringLiteral("s"), QString::fromLatin1(campo)}});
        Tger_uteis::gravou(op);
        u.ConfiguraPesquisaRapida(this, QString::fromLatin1(kChaveFila), tolBar, 11, edtOrdem, edtPesquisa);
        u.CriarMenuRapido(this, QString::fromLatin1(kChaveFila));
    }
    vk::ui::setAlign(pgEtiquetas, Align::Client);
    pgEtiquetas->setCurrentIndex(0);
    // Marks the next print with the btnFeldrin layout as the first of this opening;
    // btnEtiquetasClick passes the flag on and then clears it.
    m_inicializaFeldrin = true;
    habilmodeloEtiqueta();
    reabreFila();
    m_primeiraAtivacao = false;
}

// Opens the queue the first time and refreshes it afterwards. It is also called after the stock
// import and the A4 prints, which work on the database behind the grid's back, so that the grid
// shows the present rows.
void TmrgEtiquetas::reabreFila()
{
    if (!tblEtiquetaRead) {
        tblEtiquetaRead = std::make_unique<vk::db::Table>(m_api.mainDb, QStringLiteral("ETIQUETAREAD"), &m_api.mainTx);
        // The order by name holds until edtOrdemChange finds another one; ordemFila reads the
        // order from here for printing.
        tblEtiquetaRead->setIndexFieldNames(QStringLiteral("NOME"));
    }
    if (tblEtiquetaRead->Active())
        tblEtiquetaRead->Refresh();
    else
        tblEtiquetaRead->Open();
    edtOrdemChange();
    // The columns are set up once, because repeating it at each refresh would undo widths the user
    // changed. The saved layout is loaded after the columns are defined, as it applies to them.
    if (gridArg->gridColumns().isEmpty()) {
        gridArg->setDataSet(tblEtiquetaRead.get());
        gridArg->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("CODIGO"), 70, true, QColor()},
                                 {QString::fromUtf8("Código de Barras"), QStringLiteral("BARRAS"), 150, true, QColor()},
                                 {QStringLiteral("Nome do produto"), QStringLiteral("NOME"), 420, true, QColor()},
                                 {QStringLiteral("Valor de venda"), QStringLiteral("VLR_VEN"), 110, false, QColor()},
                                 {QStringLiteral("Estoque"), QStringLiteral("ESTOQUE"), 90, true, QColor()},
                                 {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 90, false, QColor()}});
        gridArg->setNumberFormat(vk::ui::NumberFormat{}, {{QStringLiteral("VLR_VEN"), 3}});
        // The column layout this terminal saved for the window.
        if (Tger_uteis* dialogos = m_ctx.dialogosEmUso())
            dialogos->ConfigColunasGrid(gridArg, QStringLiteral("Load"), QString::fromLatin1(kChaveFila), false);
        // The quantity in the OK colour; even rows of the other columns in the not-OK colour.
        gridArg->setOnDrawColumnCell([](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool selecionada) {
            // A selected cell gets no colour here, so the selection stays visible.
            if (selecionada)
                return;
            const QString campo = g.dataSetModel().data(i, vk::ui::DataSetModel::FieldNameRole).toString();
            QColor cor;
            if (campo == QLatin1String("QUANTIDADE"))
                cor = QColor(0x80, 0xFF, 0x80);
            else if ((i.row() + 1) % 2 == 0)
                cor = QColor(0xFF, 0x80, 0x80);
            // The remaining cells need no painting here, and no colour was set for them.
            if (!cor.isValid())
                return;
            // Filling the cell covers any text in it, so the text has to be drawn again
            // afterwards, with a margin of 3 pixels on either side.
            p.fillRect(r, cor);
            // The name and the bar code are aligned to the left; the other columns, the reduced
            // code among them, to the right.
            const bool numero = campo != QLatin1String("NOME") && campo != QLatin1String("BARRAS");
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft), i.data().toString());
        });
    }
    gridArg->dataSetModel().refresh();
}

// Turns the checked mode into the word that done() stores and habilmodeloEtiqueta reads back, so
// the words must match in both places. The last digit of the GONDOLA words is also used as a
// number by btnEtiquetasClick. With none of the five buttons checked the answer is PRE_CONFIG.
QString TmrgEtiquetas::modoArgox() const
{
    if (etiGondola->isChecked()) return QStringLiteral("GONDOLA1");
    if (etiGondola2->isChecked()) return QStringLiteral("GONDOLA2");
    if (etiGondola3->isChecked()) return QStringLiteral("GONDOLA3");
    if (etiGondola4->isChecked()) return QStringLiteral("GONDOLA4");
    if (chkConfigurada->isChecked()) return QStringLiteral("CONFIG ARGOX");
    return QStringLiteral("PRE_CONFIG");
}

// Only the pre-configured mode depends on a chosen layout; the other modes are ready without one.
bool TmrgEtiquetas::argoxPronta() const
{
    return modoArgox() != QLatin1String("PRE_CONFIG") ||
           std::any_of(layoutsArgox.begin(), layoutsArgox.end(), [](QRadioButton* r) { return r->isChecked(); });
}

// Makes the labels come out in the order the grid shows. Before the queue has been opened, as when
// a caller prints without showing the window, the order is by name.
QString TmrgEtiquetas::ordemFila() const
{
    // The grid's order (one of the queue's columns; the rules refuse anything else).
    return tblEtiquetaRead && !tblEtiquetaRead->indexFieldNames().isEmpty() ? tblEtiquetaRead->indexFieldNames()
                                                                            : QStringLiteral("NOME");
}

// Translates the order chosen in the box into a column and sorts the queue by it. Without the
// helper, the queue or any registered order it does nothing, so it may be called early.
void TmrgEtiquetas::edtOrdemChange()
{
    if (!ger_uteis || !tblEtiquetaRead || edtOrdem->count() == 0)
        return;
    // Stays empty when no dialog helper is in use; the test below then fails and the present order
    // is kept.
    QString campo;
    if (Tger_uteis* dialogos = m_ctx.dialogosEmUso())
        dialogos->PesquisaOrdem_ibTable(QString::fromLatin1(kChaveFila), edtOrdem->currentText(), nullptr, edtPesquisa, campo);
    // Only a column of the queue orders it.
    static const QStringList colunas{QStringLiteral("CODIGO"), QStringLiteral("BARRAS"), QStringLiteral("NOME")};
    // Spaces and letter case do not matter: " nome " is accepted as NOME. Any other text leaves
    // both the order and m_campoBusca as they were.
    if (colunas.contains(campo.trimmed().toUpper())) {
        m_campoBusca = campo.trimmed().toUpper();
        tblEtiquetaRead->setIndexFieldNames(m_campoBusca);
        gridArg->dataSetModel().refresh();
    }
}

// Puts the stored choices back on the widgets. Names are compared in lower case and modes in upper
// case, so the case in which a value was stored does not matter.
void TmrgEtiquetas::habilmodeloEtiqueta()
{
    // Without a configuration store each key reads as empty, and the window falls back to its
    // defaults: port LPT1, the pre-configured mode and no layout checked.
    auto valor = [this](const char* chave) { return m_config ? m_config->Busca_Valor_Referencia(QLatin1String(chave)).trimmed() : QString(); };
    const QString modelo = valor("ModeloEtiqueta").toLower();
    for (QRadioButton* r : layoutsArgox)
        r->setChecked(!modelo.isEmpty() && r->objectName().toLower() == modelo);
    const QString porta = valor("edtPortaArgox");
    edtPortaArgox->setCurrentText(porta.isEmpty() ? QStringLiteral("LPT1") : porta);
    EDTENDREDE->setText(valor("EdtFileRede"));
    // Checked first as the default. A stored PRE_CONFIG, an empty text or an unknown word matches
    // none of the cases below and leaves it checked.
    chkPreConfigurada->setChecked(true);
    const QString modo = valor("chkPrintConfig_etq_a").toUpper();
    if (modo == QLatin1String("GONDOLA1")) etiGondola->setChecked(true);
    else if (modo == QLatin1String("GONDOLA2")) etiGondola2->setChecked(true);
    else if (modo == QLatin1String("GONDOLA3")) etiGondola3->setChecked(true);
    else if (modo == QLatin1String("GONDOLA4")) etiGondola4->setChecked(true);
    else if (modo == QLatin1String("CONFIG ARGOX")) chkConfigurada->setChecked(true);
    paginaMudou();
    const QString pagina = valor("mrgEtiq_page_2").toUpper();
    // Any value other than TAB22, the empty one included, opens the first inner tab.
    pgArgox->setCurrentIndex(pagina == QLatin1String("TAB22") ? 1 : 0);
    const QString a4 = valor("ModeloEtiqueta_A4").toLower();
    // Radio buttons of one tab exclude each other: with none stored none stays checked.
    for (QRadioButton* r : modelosA4) {
        r->setAutoExclusive(false);
        r->setChecked(!a4.isEmpty() && r->objectName().toLower() == a4);
        r->setAutoExclusive(true);
    }
    // The loop at the top cannot do this: Qt refuses to uncheck the checked button of an
    // auto-exclusive group, so a layout left from the previous opening would stay. Exclusivity is
    // lifted for each button while it is cleared, then restored.
    if (modelo.isEmpty())
        for (QRadioButton* r : layoutsArgox) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    // Buttons signal only when their state changes, so a restore that changes nothing would leave
    // the panels as they were; this call sets them in any case.
    campoDEDE();
}

// The multiplier is shown for the btnFeldrin layout in the pre-configured mode, and the parameter
// text for the configured mode. Hiding a panel does not clear its field, so a typed value is still
// there when the panel returns.
void TmrgEtiquetas::campoDEDE()
{
    const bool feldrin = std::any_of(layoutsArgox.begin(), layoutsArgox.end(),
                                     [](QRadioButton* r) { return r->isChecked() && r->objectName() == QLatin1String("btnFeldrin"); });
    pnlMult->setVisible(feldrin && chkPreConfigurada->isChecked());
    pnlDEDE->setVisible(chkConfigurada->isChecked());
}

// Leaves visible the print button of the active tab, by the tab's position. The two configuration
// buttons are not touched and stay available on all tabs.
void TmrgEtiquetas::paginaMudou()
{
    const int i = pgEtiquetas->currentIndex();
    btnEtiquetas->setVisible(i == 0);
    btnBarrasIntervalo->setVisible(i == 1);
    btnBarras->setVisible(i == 2);
}

// The edited row is posted first, so the import does not work around a pending change; if the row
// is refused nothing is imported. The grid is then read again to show the new quantities.
void TmrgEtiquetas::btnImpQtdEstClick()
{
    if (!gridArg->postRow())
        return;
    vk::etiquetas::importaQuantidadeEstoque(m_api);
    reabreFila();
}

// Reads the queue, gathers the texts common to the labels and hands both to the printing routine
// of the selected mode. Printing leaves the queue's rows as they are, so there is no operation or
// commit here.
void TmrgEtiquetas::btnEtiquetasClick()
{
    // A row the grid cannot post stops the print, since the labels would otherwise come out with
    // the values from before the edit.
    if (!gridArg->postRow())
        return;
    const auto itens = vk::etiquetas::leFilaArgox(m_api, ordemFila());
    vk::etiquetas::TextosArgox textos;
    textos.empresaNome = campoEmpresa(m_ctx, "NOME");
    textos.empresaFone = campoEmpresa(m_ctx, "FONE1");
    if (m_config) {
        textos.nomeLoja = m_config->Busca_Valor_Referencia(QStringLiteral("edtEtiqNomeLoja")).trimmed();
        textos.nomeVenda2 = m_config->Busca_Valor_Referencia(QStringLiteral("edtVenda2")).trimmed();
    }
    // Labels without a configured shop name carry the company's name instead.
    if (textos.nomeLoja.isEmpty())
        textos.nomeLoja = textos.empresaNome;
    textos.textoParametro = edtTam_DEDE->text();
    const QString modo = modoArgox();
    // This mode is settled before the port is opened, because it draws pages for an ordinary
    // printer and needs neither the PPLA writer nor the chosen port.
    if (modo == QLatin1String("GONDOLA4")) {
        // An ordinary printer chosen by name.
        if (SelecionaImpressora(EDTENDREDE->text().trimmed(), true) < 0)
            return;
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setPrinterName(ImpressoraAtual());
        QString erro;
        // An empty queue ends the test at its first half, so no blank job is sent and no error is
        // shown.
        if (!itens.empty() && !vk::report::printDocument(vk::etiquetas::gondola4(itens), impressora, &erro))
            vk::ui::ShowMessage(erro);
        return;
    }
    vk::etiquetas::EscritorPpla ppla;
    vk::etiquetas::ImpressaoArgox impressao(ppla, edtPortaArgox->currentText(), EDTENDREDE->text(), textos);
    // The pause has to be in place before any of the print calls below, which work through this
    // object.
    impressao.pausa = pausaArgox;
    // An error at this point comes from setting up the output, before any label was sent; errors
    // from the printing itself are looked for at the end.
    if (!impressao.erro().isEmpty()) {
        vk::ui::ShowMessage(impressao.erro());
        return;
    }
    // In the GONDOLA modes the last character chooses the model: GONDOLA3 gives 3. GONDOLA4 has
    // already returned above, so the numbers passed on are 1 to 3.
    if (modo == QLatin1String("CONFIG ARGOX"))
        impressao.configurada(vk::etiquetas::leEtiquetaConfigurada(m_api), itens);
    else if (modo.startsWith(QLatin1String("GONDOLA")))
        impressao.gondola(modo.right(1).toInt(), itens);
    else {
        const auto r = std::find_if(layoutsArgox.begin(), layoutsArgox.end(), [](QRadioButton* b) { return b->isChecked(); });
        if (r == layoutsArgox.end())
            return; // no layout chosen: nothing to print
        // This layout has a routine of its own, because it takes the multiplier and the
        // first-print flag; the other layouts are chosen by name in preConfigurada.
        if ((*r)->objectName() == QLatin1String("btnFeldrin")) {
            vk::Decimal mult;
            try {
                const QString t = edtMult->text().trimmed();
                // A decimal comma is accepted: 1,5 is parsed as 1.5. An empty field counts as 1,
                // and a text that does not parse stops the print with a message.
                mult = vk::Decimal::parse(t.isEmpty() ? QStringLiteral("1") : QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
            } catch (const std::exception&) {
                vk::ui::ShowMessage(QStringLiteral("Multiplicador inválido: ") + edtMult->text());
                return;
            }
            // The flag is true for the first such print after the window was opened and false for
            // the following ones. It is cleared after the call even if the printing reported an
            // error.
            impressao.feldrin(itens, mult, m_inicializaFeldrin);
            m_inicializaFeldrin = false;
        } else
            impressao.preConfigurada((*r)->objectName(), itens);
    }
    if (!impressao.erro().isEmpty())
        vk::ui::ShowMessage(impressao.erro());
}

// Checks the input, builds the label rows in a committed operation, reads them back and shows them
// as sheets. A refused row, a bad number or a failed commit ends it before anything is shown.
void TmrgEtiquetas::btnBarrasClick()
{
    if (!gridArg->postRow())
        return;
    vk::etiquetas::AjustesA4 ajustes;
    int brancas = 0;
    // The stored differences and the number of blanks are both converted before the operation
    // starts, so a text that is not a number leaves the tables untouched.
    try {
        if (m_config)
            ajustes = vk::etiquetas::lerConfigA4(*m_config);
        bool ok = false;
        brancas = edtBrancos->text().trimmed().toInt(&ok);
        // An empty field or a text such as 2,5 is refused here. Throwing sends it to the same
        // handler that reports a bad stored difference.
        if (!ok)
            throw vk::core::ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(edtBrancos->text()).toStdString());
    } catch (const vk::core::ConversionError& e) {
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    const auto r = std::find_if(modelosA4.begin(), modelosA4.end(), [](QRadioButton* b) { return b->isChecked(); });
    // With no model checked the name is empty. It still goes to montaEtiquetasA4, and a sheet is
    // shown only if modeloA4 finds a model for it.
    const QString modelo = r == modelosA4.end() ? QString() : (*r)->objectName();
    vk::etiquetas::OpcoesA4 opcoes;
    opcoes.semPreco30ou33 = chkPreco33->isChecked();
    opcoes.venda2 = chkPrintVenda->isChecked();
    opcoes.hoje = QDate::currentDate();
    opcoes.empresaNome = campoEmpresa(m_ctx, "NOME");
    opcoes.empresaCnpj = campoEmpresa(m_ctx, "CNPJ");
    opcoes.empresaFone = campoEmpresa(m_ctx, "FONE1");
    if (m_config) {
        opcoes.farmaceutico = m_config->Busca_Valor_Referencia(QStringLiteral("edtEtiqFarmaceutico")).trimmed();
        opcoes.firma = m_config->Busca_Valor_Referencia(QStringLiteral("edtEtiqFirma")).trimmed();
    }
    Contexto ctx;
    ctx.aplicativo = &m_api;
    {
        // The inner block ends the operation before the preview opens, so it is not kept open for
        // as long as the user looks at the sheets.
        Operacao op(ctx);
        vk::etiquetas::montaEtiquetasA4(op.aplicativo(), modelo, brancas, opcoes, ordemFila());
        // The sheet is drawn from the stored label rows, so nothing may be shown when they were
        // not committed.
        if (!Tger_uteis::gravou(op))
            return;
    }
    if (const vk::etiquetas::ModeloA4* m = vk::etiquetas::modeloA4(modelo)) {
        // The workstation's differences are passed on for the models marked as adjusted; the
        // others get a null pointer and no correction from them. The layout is dereferenced at
        // once, so each model must name a layout that layoutFolha knows.
        const vk::etiquetas::LayoutFolha l =
            vk::etiquetas::ajustaLayout(*vk::etiquetas::layoutFolha(m->layout), m->ajustado ? &ajustes : nullptr, m->tipoAjustado);
        vk::etiquetas::TextosFolha textos{m_config ? m_config->Busca_Valor_Referencia(QStringLiteral("edtEtiqNomeLoja")).trimmed() : QString(),
                                          opcoes.empresaNome};
        // The same fallback as in the Argox print: without a configured shop name the company's
        // name is used.
        if (textos.legendaLoja.isEmpty())
            textos.legendaLoja = opcoes.empresaNome;
        if (mostraFolha)
            mostraFolha(vk::etiquetas::montaFolha(l, vk::etiquetas::leEtiquetasMrg(m_api), textos));
    }
    reabreFila();
    // The number of blanks serves a single print, so the next sheet does not repeat it by
    // accident. After a failure the method has already returned, and the typed number stays.
    edtBrancos->setText(QStringLiteral("0"));
}

// Builds labels for a range of codes instead of the grid's rows, so no edited row is posted first.
// A field that is empty or not a number converts to 0, which makes montaIntervalo refuse; the
// method then returns without committing.
void TmrgEtiquetas::btnBarrasIntervaloClick()
{
    Contexto ctx;
    ctx.aplicativo = &m_api;
    Operacao op(ctx);
    if (!vk::etiquetas::montaIntervalo(op.aplicativo(), edtCodInicial->text().trimmed().toInt(), edtCodFinal->text().trimmed().toInt(),
                                       edtMultiplicador->text().trimmed().toInt()))
        return; // a zero or empty field prints nothing (and deletes nothing)
    if (!Tger_uteis::gravou(op))
        return;
    // The name selects the sheet's layout. The 44-label sheet is the remaining case and needs no
    // test of its own; one of the three buttons is checked from the start.
    const char* nome = rd65->isChecked() ? "TqrpEtiqueta65.prnEtiqueta" : rd96->isChecked() ? "TqrpEtiqueta96.prnEtiqueta" : "TqrpEtiqueta44.prnEtiqueta";
    if (mostraFolha)
        mostraFolha(vk::etiquetas::montaFolha(*vk::etiquetas::layoutFolha(QString::fromLatin1(nome)), vk::etiquetas::leEtiquetasMrg(m_api), {}));
    reabreFila();
}

// The dialog keeps a reference to the store, so it cannot be opened without one. New differences
// apply from the next A4 print, which reads them again.
void TmrgEtiquetas::btnConfigDiferencasEtiquetasClick()
{
    if (!m_config)
        return;
    TfrmConfiguraPadraoEtiquetaA4 dialogo(m_api, *m_config, this);
    vk::ui::execModal(dialogo);
}

// Changes made in the editor need no reload here, because the configured layout is read from the
// database at each print.
void TmrgEtiquetas::btnConfigArgoxClick()
{
    TfrmFormatMrgIB editor(m_ctx, vk::etiquetas::kLayoutEtiquetaArgox, vk::etiquetas::kLayoutEtiquetaArgox + 100, this);
    vk::ui::execModal(editor);
}

// Every way of closing the dialog arrives here. The last edit is posted and the column layout
// saved while the queue is still open; the settings and the release of the lock then share one
// commit, and the table is closed after it. The window closes even if the row is refused or the
// commit fails.
void TmrgEtiquetas::done(int r)
{
    gridArg->postRow();
    Tger_uteis* dialogos = m_ctx.dialogosEmUso();
    // Without columns the window was never prepared, and saving would replace the stored layout
    // with an empty one.
    if (dialogos && !gridArg->gridColumns().isEmpty())
        dialogos->ConfigColunasGrid(gridArg, QStringLiteral("Save"), QString::fromLatin1(kChaveFila), false);
    {
        Operacao op({.aplicativo = &m_api});
        op.aplicativo();
        if (m_config) {
            m_config->Grava_Valor_Referencia(QStringLiteral("edtPortaArgox"), edtPortaArgox->currentText().trimmed());
            m_config->Grava_Valor_Referencia(QStringLiteral("EdtFileRede"), EDTENDREDE->text().trimmed());
            m_config->Grava_Valor_Referencia(QStringLiteral("chkPrintConfig_etq_a"), modoArgox());
            m_config->Grava_Valor_Referencia(QStringLiteral("mrgEtiq_page_2"), pgArgox->currentIndex() == 1 ? QStringLiteral("TAB22") : QStringLiteral("TAB11"));
            // With no layout checked nothing is written, so the one stored earlier remains; the A4
            // model below follows the same rule.
            const auto argox = std::find_if(layoutsArgox.begin(), layoutsArgox.end(), [](QRadioButton* b) { return b->isChecked(); });
            if (argox != layoutsArgox.end())
                m_config->Grava_Valor_Referencia(QStringLiteral("ModeloEtiqueta"), (*argox)->objectName());
            const auto a4 = std::find_if(modelosA4.begin(), modelosA4.end(), [](QRadioButton* b) { return b->isChecked(); });
            if (a4 != modelosA4.end())
                m_config->Grava_Valor_Referencia(QStringLiteral("ModeloEtiqueta_A4"), (*a4)->objectName());
        }
        // The queue is let go with the commit that keeps the settings.
        m_api.liberaBloqueio(QString::fromLatin1(kChaveFila));
        Tger_uteis::gravou(op);
    }
    // The table is closed but not destroyed, because the grid still points to it; the next opening
    // reuses the same object through reabreFila.
    if (tblEtiquetaRead)
        tblEtiquetaRead->Close();
    // Lets the same window be shown again: the next showing restores the settings, opens the queue
    // and reserves it anew.
    m_primeiraAtivacao = true;
    QDialog::done(r);
}
