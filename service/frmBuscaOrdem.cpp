/*
 * Shows the service orders in one grid and, below it, the products, extra lines, services and
 * instalments of the current order. The radio buttons and filter fields write into the shared
 * filtro, and abreLista reads tblOrdens with it and then reloads the detail tables. The toolbar
 * actions work on the order that ordemAtual returns, hand the decisions to functions of vk::os,
 * and present their verdicts to the user. Callers set the mode fields between construction and
 * showing, because showEvent applies them and makes the first real read; afterwards they read the
 * dialog result and NroOrdemEscolhida.
 */
#include "frmBuscaOrdem.h"

#include "service/rules/ExclusaoOrdem.h"
#include "service/rules/ImpressaoOrdem.h"
#include "service/rules/PacoteOrdem.h"
#include "frmOrdemServico_v2_Print.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>
#include <registers/common/frmFormatMrgIB.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kChaveForm = QStringLiteral("FrmBuscaOrdem");
// Short name for the grid column builder; the calls below pass the title, the table field and the
// width, in that order.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Qt makes radio buttons with the same parent widget exclusive, so pai decides the group: the
// status choices and the list orders exclude one another only within their own box.
QRadioButton* radio(QWidget* pai, QLayout* l, const char* nome, const QString& texto)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    l->addWidget(r);
    return r;
}

// Made without text; atualizaContadores fills these labels whenever it runs.
QLabel* rotulo(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// The grid is handed the address of t, so pass a table that lives as long as the dialog, not a
// local one. Editing is switched off because the grids here only display what was read.
vk::ui::DataGrid* grade(QWidget* pai, const char* nome, vk::db::MemTable& t)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setDataSet(&t);
    g->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    return g;
}

} // namespace

// The limit of nine digits keeps the value at or below 999999999, which fits an int, so toInt
// cannot overflow. The limit counts leading zeros too: " 0042 " gives 42, but "0000000042" has ten
// digits and gives 0. The test against 127 is needed because isDigit also accepts digits of other
// scripts. A sign is not a digit, so "-5" gives 0.
int TFrmBuscaOrdem::numeroDigitado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 9) return 0;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return 0;
    return t.toInt();
}

// Builds the widgets, binds the tables and connects the signals, in that order. Nothing here may
// depend on ModoExclusao, ModeloOS or ClienteFixo: they still have their defaults, since callers
// can set them only after construction.
TFrmBuscaOrdem::TFrmBuscaOrdem(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmBuscaOrdem"));
    setWindowTitle(QString::fromUtf8("Busca ordem de serviço"));
    resize(1300, 660);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);

    tolBar = new QFrame(this);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    auto* barra = new QHBoxLayout(tolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    btnLoad = botao(tolBar, "btnLoad", QString::fromUtf8("Carregar Ordem de Serviço"));
    btnPrint = botao(tolBar, "btnPrint", QStringLiteral("Imprimir Ordem"));
    btnPacote = botao(tolBar, "btnPacote", QStringLiteral("Gerar Pacote de vendas"));
    btnConfig = botao(tolBar, "btnConfig", QString::fromUtf8("Configuração de campos"));
    btnSair = botao(tolBar, "btnSair", QStringLiteral("Fechar Janela"));
    for (QPushButton* b : {btnLoad, btnPrint, btnPacote, btnConfig}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnSair);
    raiz->addWidget(tolBar);

    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    auto* corpo = new QHBoxLayout(pnlPrincipal);
    corpo->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(pnlPrincipal, 1);

    // Left: status, orders, filters and counters.
    auto* esquerda = new QVBoxLayout;
    corpo->addLayout(esquerda);
    auto* grpStatus = new QGroupBox(QStringLiteral("Status"), pnlPrincipal);
    auto* ls = new QVBoxLayout(grpStatus);
    ls->setSpacing(0);
    chkTodas = radio(grpStatus, ls, "chkTodas", QStringLiteral("Todas as ordens"));
    chkOrca = radio(grpStatus, ls, "chkOrca", QString::fromUtf8("1 = Orçamentos"));
    chkAnda = radio(grpStatus, ls, "chkAnda", QString::fromUtf8("2 = Em serviço"));
    chkPronta = radio(grpStatus, ls, "chkPronta", QStringLiteral("3 = Prontas"));
    chkFaturadas = radio(grpStatus, ls, "chkFaturadas", QStringLiteral("4 = Faturadas"));
    chkGarantia = radio(grpStatus, ls, "chkGarantia", QStringLiteral("5 - Garantia  andamento"));
    chkGarantiaPronta = radio(grpStatus, ls, "chkGarantiaPronta", QStringLiteral("6 - Garantia pronta"));
    // Marks the button without reading the list: the handlers listen to clicked, which setChecked
    // does not emit. filtro.status is not set here either, so the first read uses the status
    // FiltroLista starts with, and this mark has to agree with it.
    chkOrca->setChecked(true);
    esquerda->addWidget(grpStatus);

    auto* grpOrdem = new QGroupBox(QStringLiteral("Ordem da lista"), pnlPrincipal);
    auto* lo = new QGridLayout(grpOrdem);
    lo->setVerticalSpacing(0);
    // The position in this array is the key of a list order: textos, ordens and
    // vk::os::ordensDeBusca() must follow the same sequence, and showEvent hides positions 4, 6
    // and 7. Inserting or moving an entry means changing all of them.
    const char* nomes[] = {"ordCodigo", "rdData", "ordNome", "ordFantasia", "ordPlaca", "ordFicha", "ordVeic", "ordCor"};
    const QStringList textos{QString::fromUtf8("Número"), QStringLiteral("Data"), QString::fromUtf8("Descrição"), QStringLiteral("Cliente"),
                             QStringLiteral("Placa"), QStringLiteral("Ficha"), QString::fromUtf8("Veículo"), QStringLiteral("Cor")};
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(textos[i], grpOrdem);
        r->setObjectName(QLatin1String(nomes[i]));
        // Two columns, filled row by row: i = 5 (ordFicha) lands in row 2, column 1.
        lo->addWidget(r, i / 2, i % 2);
        ordens << r;
        connect(r, &QRadioButton::clicked, this, [this, i] { ordemEscolhida(i); });
    }
    ordens[0]->setChecked(true);
    esquerda->addWidget(grpOrdem);

    auto* grpFiltro = new QGroupBox(QStringLiteral("Filtros"), pnlPrincipal);
    auto* lf = new QGridLayout(grpFiltro);
    chkCliente1 = new QCheckBox(QStringLiteral("Cliente"), grpFiltro);
    chkCliente1->setObjectName(QStringLiteral("chkCliente1"));
    edtCliente1 = new QComboBox(grpFiltro);
    edtCliente1->setObjectName(QStringLiteral("edtCliente1"));
    // Starts disabled to match the unchecked chkCliente1; the toggled connection further down
    // keeps the two in step.
    edtCliente1->setEnabled(false);
    edtCliente1->setMinimumWidth(150);
    chkClienteCod = new QCheckBox(QString::fromUtf8("Código do Cliente"), grpFiltro);
    chkClienteCod->setObjectName(QStringLiteral("chkClienteCod"));
    edtCodcliente = new QLineEdit(grpFiltro);
    edtCodcliente->setObjectName(QStringLiteral("edtCodcliente"));
    chkNumeroOs = new QCheckBox(QString::fromUtf8("Número da ordem"), grpFiltro);
    chkNumeroOs->setObjectName(QStringLiteral("chkNumeroOs"));
    edtOrdem1 = new QLineEdit(grpFiltro);
    edtOrdem1->setObjectName(QStringLiteral("edtOrdem1"));
    edtOrdem2 = new QLineEdit(grpFiltro);
    edtOrdem2->setObjectName(QStringLiteral("edtOrdem2"));
    for (QLineEdit* e : {edtCodcliente, edtOrdem1, edtOrdem2}) {
        // The validator only restrains typing and lets an empty field through, so btnAtualizaClick
        // still passes the text through numeroDigitado. Its upper bound is the largest nine-digit
        // number, the same limit used there.
        e->setValidator(new QIntValidator(0, 999999999, e));
        e->setMaximumWidth(90);
    }
    lf->addWidget(chkCliente1, 0, 0);
    lf->addWidget(edtCliente1, 0, 1, 1, 2);
    lf->addWidget(chkClienteCod, 1, 0);
    lf->addWidget(edtCodcliente, 1, 1);
    lf->addWidget(chkNumeroOs, 2, 0);
    lf->addWidget(edtOrdem1, 2, 1);
    lf->addWidget(edtOrdem2, 2, 2);
    btnAtualiza = botao(grpFiltro, "btnAtualiza", QStringLiteral("Atualizar lista de O.S. >>>"));
    lf->addWidget(btnAtualiza, 3, 0, 1, 3);
    esquerda->addWidget(grpFiltro);

    auto* grpCont = new QGroupBox(QStringLiteral("Totais por status"), pnlPrincipal);
    auto* lc = new QGridLayout(grpCont);
    lc->setVerticalSpacing(0);
    lblN1 = rotulo(grpCont, "lblN1");
    LBLN3 = rotulo(grpCont, "LBLN3");
    LBLc1 = rotulo(grpCont, "LBLc1");
    LBLC2 = rotulo(grpCont, "LBLC2");
    LBLC3 = rotulo(grpCont, "LBLC3");
    LBLC4 = rotulo(grpCont, "LBLC4");
    LBLC5 = rotulo(grpCont, "LBLC5");
    LBLC6 = rotulo(grpCont, "LBLC6");
    lc->addWidget(new QLabel(QString::fromUtf8("Orçamentos:"), grpCont), 0, 0);
    lc->addWidget(lblN1, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Prontas:"), grpCont), 1, 0);
    lc->addWidget(LBLN3, 1, 1);
    const QStringList st{QStringLiteral("1:"), QStringLiteral("2:"), QStringLiteral("3:"), QStringLiteral("4:"), QStringLiteral("5:"), QStringLiteral("6:")};
    QLabel* cont[] = {LBLc1, LBLC2, LBLC3, LBLC4, LBLC5, LBLC6};
    for (int i = 0; i < 6; ++i) {
        // Three label and number pairs to a row, below the two rows of totals: status 5 has i = 4,
        // so its label goes to row 3, column 2 and its number to column 3.
        lc->addWidget(new QLabel(st[i], grpCont), 2 + i / 3, (i % 3) * 2 == 0 ? 0 : (i % 3) * 2);
        lc->addWidget(cont[i], 2 + i / 3, (i % 3) * 2 + 1);
    }
    esquerda->addWidget(grpCont);
    esquerda->addStretch();

    // Right: search, list and details.
    auto* direita = new QVBoxLayout;
    corpo->addLayout(direita, 1);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Localizar:"), pnlPrincipal));
    schLocaliza = new vk::ui::DBSearchEdit(pnlPrincipal);
    schLocaliza->setObjectName(QStringLiteral("schLocaliza"));
    busca->addWidget(schLocaliza, 1);
    direita->addLayout(busca);
    // Has to come before the list grid and the search box are bound, so that tblOrdens already has
    // its fields, COD_ORD among them.
    montaTabelas();
    GradeServicos = grade(pnlPrincipal, "GradeServicos", tblOrdens);
    schLocaliza->setGrid(GradeServicos);
    schLocaliza->setDataField(QStringLiteral("COD_ORD"));
    direita->addWidget(GradeServicos, 3);

    pageDetalhe = new QTabWidget(pnlPrincipal);
    pageDetalhe->setObjectName(QStringLiteral("pageDetalhe"));
    auto* tabProdutos = new QWidget;
    auto* lp = new QHBoxLayout(tabProdutos);
    gradeItens = grade(tabProdutos, "gradeItens", tblItens);
    gradeParcelas = grade(tabProdutos, "gradeParcelas", tblParcelas);
    lp->addWidget(gradeItens, 3);
    lp->addWidget(gradeParcelas, 1);
    // The panel is a temporary parent for this grid and the next; addTab moves both into the tab
    // widget.
    gradeDiversos = grade(pnlPrincipal, "gradeDiversos", tblDiversos);
    gradeServicos = grade(pnlPrincipal, "gradeServicos", tblServicos);
    pageDetalhe->addTab(tabProdutos, QStringLiteral("Produtos"));
    pageDetalhe->addTab(gradeDiversos, QStringLiteral("Produtos diversos"));
    pageDetalhe->addTab(gradeServicos, QString::fromUtf8("Serviços"));
    direita->addWidget(pageDetalhe, 2);

    gradeItens->setGridColumns({coluna(QString::fromUtf8("Código"), QStringLiteral("COD_MER"), 60),
                                coluna(QString::fromUtf8("Referência"), QStringLiteral("REF_MER"), 90),
                                coluna(QStringLiteral("Produto"), QStringLiteral("NOM_MER"), 190),
                                coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD_ORD"), 80),
                                coluna(QString::fromUtf8("Unitário"), QStringLiteral("VLR_UNI"), 80),
                                coluna(QStringLiteral("Subtotal"), QStringLiteral("SUB_TOTAL"), 80),
                                coluna(QString::fromUtf8("Lançamento"), QStringLiteral("DATA_LAN"), 80)});
    gradeParcelas->setGridColumns({coluna(QStringLiteral("Parcela"), QStringLiteral("NRO_PAR"), 50),
                                   coluna(QStringLiteral("Vencimento"), QStringLiteral("DATA_VEN"), 80),
                                   coluna(QStringLiteral("Valor"), QStringLiteral("VLR_PAR"), 80)});
    gradeDiversos->setGridColumns({coluna(QString::fromUtf8("Descrição do serviço"), QStringLiteral("DES_SER"), 300),
                                   coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD_SER"), 80),
                                   coluna(QStringLiteral("Unidade"), QStringLiteral("UNI_SER"), 60),
                                   coluna(QString::fromUtf8("Unitário"), QStringLiteral("VLR_UNI"), 80),
                                   coluna(QStringLiteral("Subtotal"), QStringLiteral("SUB_TOT"), 80),
                                   coluna(QString::fromUtf8("Lançamento"), QStringLiteral("DATA_LAN"), 80)});
    gradeServicos->setGridColumns({coluna(QString::fromUtf8("Descrição do serviço"), QStringLiteral("DES_SER"), 400),
                                   coluna(QStringLiteral("Subtotal"), QStringLiteral("SUB_TOT"), 80),
                                   coluna(QStringLiteral("Lancamento"), QStringLiteral("DATA_LAN"), 80)});

    // Choosing a status also lifts a restriction to a single order, which could otherwise keep the
    // list narrowed. The customer and number filters stay as they were last applied.
    auto status = [this](int s) {
        filtro.status = s;
        filtro.somenteOrdem = 0;
        abreLista();
    };
    // The position in the array is the status number sent to the filter: 0 for all orders, then 1
    // to 6 as in the captions.
    QRadioButton* botoesStatus[] = {chkTodas, chkOrca, chkAnda, chkPronta, chkFaturadas, chkGarantia, chkGarantiaPronta};
    // The lambda status and the counter s are locals of the constructor, so both are captured by
    // value; references would dangle when a button is clicked later.
    for (int s = 0; s <= 6; ++s) connect(botoesStatus[s], &QRadioButton::clicked, this, [status, s] { status(s); });
    connect(chkCliente1, &QCheckBox::toggled, edtCliente1, &QWidget::setEnabled);
    connect(btnAtualiza, &QPushButton::clicked, this, &TFrmBuscaOrdem::btnAtualizaClick);
    connect(btnLoad, &QPushButton::clicked, this, &TFrmBuscaOrdem::btnLoadClick);
    connect(btnSair, &QPushButton::clicked, this, &TFrmBuscaOrdem::btnSairClick);
    connect(btnPacote, &QPushButton::clicked, this, &TFrmBuscaOrdem::btnPacoteClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmBuscaOrdem::btnPrintClick);
    connect(btnConfig, &QPushButton::clicked, this, &TFrmBuscaOrdem::btnConfigClick);
    // A double click does the same as the button, so in exclusion mode it starts the deletion.
    connect(GradeServicos, &QAbstractItemView::doubleClicked, this, [this] { btnLoadClick(); });
    // Moving to another order reloads its details, while a RowChanged notice does not. Registered
    // this late so that the read in montaTabelas does not call carregaDetalhe before the detail
    // grids exist.
    tblOrdens.addChangeListener([this](vk::db::MemTable::Change c, int) {
        if (c != vk::db::MemTable::Change::RowChanged) carregaDetalhe();
    });
    GradeServicos->installEventFilter(this);
}

void TFrmBuscaOrdem::montaTabelas()
{
    // The fields are made by the first read; an empty read gives the list its columns.
    vk::os::leLista(m_ctx.modAplicativo(), vk::os::FiltroLista{.status = -1, .somenteOrdem = -1}, tblOrdens);
    // Whatever the read returned, the list holds no rows until showEvent calls abreLista.
    tblOrdens.EmptyDataSet();
}

// Uses the columns configured by the user, or the defaults for ModeloOS when none are configured.
// It therefore waits for the first show, when the caller has set the model, and runs again after
// the configuration window closes.
void TFrmBuscaOrdem::aplicaColunas()
{
    QList<vk::os::ColunaLista> cs = vk::os::colunasConfiguradas(m_ctx.modAplicativo());
    if (cs.isEmpty()) cs = vk::os::colunasPadrao(ModeloOS);
    QList<vk::ui::DataGrid::Column> l;
    for (const vk::os::ColunaLista& c : cs) l << coluna(c.titulo, c.campo, c.largura);
    GradeServicos->setGridColumns(l);
}

// Applies what the caller set after construction, then reads counters and list again at each show.
// The customer box and the grid columns are prepared only the first time, each under its own flag.
void TFrmBuscaOrdem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    btnLoad->setText(ModoExclusao ? QString::fromUtf8("Excluir Ordem de Serviço") : QString::fromUtf8("Carregar Ordem de Serviço"));
    const bool mecanica = ModeloOS != QLatin1String("ASSISTENCIA");
    for (int i : {4, 6, 7}) ordens[i]->setVisible(mecanica); // plate, vehicle, colour
    if (m_primeiraVez) {
        m_primeiraVez = false;
        for (const QVariantMap& c : m_ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                                              QStringLiteral("CODIGO, NOME")))
            edtCliente1->addItem(c.value(QStringLiteral("NOME")).toString(), c.value(QStringLiteral("CODIGO")));
    }
    if (!m_colunasAplicadas) {
        m_colunasAplicadas = true;
        aplicaColunas();
    }
    // Must precede abreLista, so that a screen opened for one customer starts with that customer's
    // orders.
    filtro.cliente = ClienteFixo;
    atualizaContadores();
    abreLista();
    GradeServicos->setFocus();
}

// The counters are read without filtro, so the filters chosen on the screen do not change them.
// abreLista does not refresh them; code that changes orders has to call this as well, as the
// deletion does.
void TFrmBuscaOrdem::atualizaContadores()
{
    contadores = vk::os::contadoresOrdens(m_ctx.modAplicativo());
    lblN1->setText(vk::os::moedaReal(contadores.valorOrcamentos));
    LBLN3->setText(vk::os::moedaReal(contadores.valorProntas));
    QLabel* cont[] = {LBLc1, LBLC2, LBLC3, LBLC4, LBLC5, LBLC6};
    // quantidade is indexed by status number, hence the shift by one: LBLc1 (i = 0) shows
    // quantidade[1].
    for (int i = 0; i < 6; ++i) cont[i]->setText(QString::number(contadores.quantidade[i + 1]));
}

// Reads the list with filtro exactly as it stands, so callers change the filter first. The details
// are reloaded here explicitly, so they follow the new list without relying on a change notice
// from the table.
void TFrmBuscaOrdem::abreLista()
{
    vk::os::leLista(m_ctx.modAplicativo(), filtro, tblOrdens);
    GradeServicos->refresh();
    carregaDetalhe();
}

// Changes the sort clause and the search column together, so the search box looks in the column
// the list is sorted by. The index comes from the radio button and is not checked here:
// vk::os::ordensDeBusca() needs an entry for each of the eight buttons.
void TFrmBuscaOrdem::ordemEscolhida(int i)
{
    const vk::os::OrdemLista& o = vk::os::ordensDeBusca()[i];
    filtro.ordem = QLatin1String(o.clausula);
    schLocaliza->setDataField(QLatin1String(o.coluna));
    abreLista();
    schLocaliza->setFocus();
}

// Returns 0 when the list is empty or has no current row, and tests this before touching the
// field. Callers treat anything below 1 as no order.
int TFrmBuscaOrdem::ordemAtual() const
{
    if (tblOrdens.IsEmpty() || tblOrdens.currentRow() < 0) return 0;
    return tblOrdens.FieldByName(QStringLiteral("COD_ORD")).AsInteger();
}

// Runs for order 0 too when there is no current order; returning early would leave the previous
// order's rows in the detail grids. All three line reads share the same configured sort order.
void TFrmBuscaOrdem::carregaDetalhe()
{
    const int n = ordemAtual();
    const QString ordem = m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtOrdemPrintProduto"));
    TdtmAplicativo& m = m_ctx.modAplicativo();
    vk::os::leItens(m, n, ordem, tblItens);
    // The third argument selects the kind of line: 2 goes to the extra products tab, 1 to the
    // services tab.
    vk::os::leServicos(m, n, 2, ordem, tblDiversos);
    vk::os::leServicos(m, n, 1, ordem, tblServicos);
    // Instalments come from the receivables module, and this read is skipped when the context
    // gives no such module. With no current order the customer is sent as -1, because there is no
    // row to take COD_CLI from.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        vk::os::leParcelas(*r, n > 0 ? tblOrdens.FieldByName(QStringLiteral("COD_CLI")).AsInteger() : -1, n, tblParcelas);
    for (vk::ui::DataGrid* g : {gradeItens, gradeDiversos, gradeServicos, gradeParcelas}) g->refresh();
}

// Rebuilds the customer and number filters from the controls and keeps the status and the sort
// order. An unchecked box and a field without a valid number both give 0. With the number box
// checked, 100 in the first field and nothing in the second, the filter gets ordemDe = 100 and
// ordemAte = 0.
void TFrmBuscaOrdem::btnAtualizaClick()
{
    filtro.cliente = ClienteFixo;
    // The index is -1 while the customer box is empty; then ClienteFixo stays in force.
    if (chkCliente1->isChecked() && edtCliente1->currentIndex() >= 0) filtro.cliente = edtCliente1->currentData().toInt();
    filtro.codigoCliente = chkClienteCod->isChecked() ? numeroDigitado(edtCodcliente->text()) : 0;
    filtro.ordemDe = chkNumeroOs->isChecked() ? numeroDigitado(edtOrdem1->text()) : 0;
    filtro.ordemAte = chkNumeroOs->isChecked() ? numeroDigitado(edtOrdem2->text()) : 0;
    abreLista();
}

void TFrmBuscaOrdem::btnSairClick()
{
    // Clears a number left by an earlier load attempt that was refused, so the caller reads 0.
    NroOrdemEscolhida = 0;
    reject();
}

// Serves the button, the double click and Enter in the list. In exclusion mode it asks, deletes
// and closes with reject, whether or not the deletion happened. Otherwise it tries to open the
// current order for editing: success closes with accept, no order closes with reject, and a
// refusal leaves the dialog open to choose another.
void TFrmBuscaOrdem::btnLoadClick()
{
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    const int n = ordemAtual();
    if (ModoExclusao) {
        if (n > 0) {
            ConfigGeralStore& c = m_ctx.configuracao();
            bool pode = true;
            // Only the word SIM, in any case and with surrounding blanks ignored, turns the
            // password on; an empty or different setting skips the prompt.
            if (c.Busca_Valor_Referencia(QStringLiteral("chkSenhaOS")).trimmed().toUpper() == QLatin1String("SIM"))
                // The stored password is enciphered: the prompt deciphers it, and one that does
                // not decipher lets no answer pass.
                pode = u.pede_senha(QString::fromUtf8("Senha de exclusão da ordem"), c.Busca_Valor_Referencia(QStringLiteral("edtSenhaOS")),
                                    QStringLiteral("OQUE_ENTRA_CIFRADA"));
            // Testing pode first means that after a wrong password or a first refusal no further
            // question appears. BloqueioProprio tells the rules that the caller itself holds the
            // lock on this order.
            for (const Veredicto& v : vk::os::perguntasExclusao(m_ctx, n, BloqueioProprio))
                if (pode && !u.apresenta(v)) pode = false;
            if (pode) {
                const vk::Gravacao g = vk::os::ExcluiOrdem(m_ctx, *m_ctx.funcoesEmUso(), n);
                if (g) u.Confirma(vk::os::mensagemExcluida(n), QStringLiteral("Mensagem"), 3);
                else Tger_uteis::mostraFalhaGravacao(g.motivo());
            }
        }
        // Without this, a list restricted to the order just deleted would be read again with that
        // restriction.
        filtro.somenteOrdem = 0;
        atualizaContadores();
        abreLista();
        reject();
        return;
    }
    // Set before the attempt to load, so a refused order also leaves its number here while the
    // dialog stays open. The accept result, not this number alone, tells the caller that the order
    // was loaded.
    NroOrdemEscolhida = n;
    if (n < 1) {
        reject();
        return;
    }
    if (!u.apresenta(vk::os::carregaParaEdicao(m_ctx.modAplicativo(), n))) return;
    accept();
}

// The first verdict not accepted stops before anything is generated. A failed write shows its
// reason and keeps the dialog open; success reports it and closes with reject, since no order was
// picked for loading.
void TFrmBuscaOrdem::btnPacoteClick()
{
    const int n = ordemAtual();
    if (n <= 0) return;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    for (const Veredicto& v : vk::os::perguntasPacote(m_ctx, n, BloqueioProprio))
        if (!u.apresenta(v)) return;
    const vk::os::PacoteGerado p = vk::os::GeraPacote(m_ctx, *m_ctx.funcoesEmUso(), n);
    if (!p) {
        Tger_uteis::mostraFalhaGravacao(p.motivo());
        return;
    }
    u.Confirma(vk::os::kPacoteGerado, QStringLiteral("Mensagem"), 3);
    reject();
}

void TFrmBuscaOrdem::btnPrintClick()
{
    const int n = ordemAtual();
    if (n <= 0) return;
    // Lives on the stack, so it is destroyed on return, before its parent. The order is selected
    // before execModal because that call blocks until the window closes.
    TFrmOrdemServico_v2_Print print(m_ctx, this);
    m_ctx.dialogosEmUso()->ConfigFormVorlenModal(&print, y(), x(), height(), width(), QStringLiteral("formFilho"));
    print.Seleciona_Os(n);
    vk::ui::execModal(print);
}

void TFrmBuscaOrdem::btnConfigClick()
{
    TfrmFormatMrgIB editor(m_ctx, 41, 141, this);
    vk::ui::execModal(editor);
    // Runs however the editor was closed, so the grid shows the stored configuration without
    // reopening this dialog.
    aplicaColunas();
}

// The filter sees the key before the grid does. Returning true consumes it; otherwise Enter could
// travel up to keyPressEvent, which would move the focus instead of loading the order.
bool TFrmBuscaOrdem::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the list loads (or deletes) the current order.
    if (o == GradeServicos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnLoadClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Enter and Escape do not reach QDialog, whose own handling of Enter would press a default button
// from any field. Here Enter clicks only a button that has the focus.
void TFrmBuscaOrdem::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (qobject_cast<QPushButton*>(focusWidget())) {
            static_cast<QPushButton*>(focusWidget())->click();
            return;
        }
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Goes through the button's handler rather than a plain reject, so NroOrdemEscolhida is
        // cleared on Escape too.
        btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
