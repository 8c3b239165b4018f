/*
 * Shows one customer's paid instalments, purchases and yearly totals on three tabs beside two pie
 * charts, and prints the purchases. The constructor only builds controls and queries; the first
 * show runs `FormActivate`, which loads the paid instalments and charts and then the purchases.
 * After that, the filter boxes and the refresh button reload purchases and yearly totals from one
 * `filtro()`, and the current yearly row decides which items are listed below it. `CodCliente` has
 * to be set before the first show, because the queries are bound with it there. Printing reads the
 * rows in the purchases grid, so it follows the filter and order on screen.
 */
#include "frmClientesContasJaPagas_V2.h"

#include "PaineisReceber.h"
#include "frmReceber_ItensVenda.h"

#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

using vk::ui::Align;

namespace {

// Column layouts are loaded and saved under this key, and the quick search and menu use it too.
// Changing it would part the window from layouts already saved.
const QString kChaveForm = QStringLiteral("frmClientesContasJaPagas_V2");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;
// Shared by the grids and the paid-accounts chart, so a row has the colour of its slice: `kSalmao`
// for paid late, `kCeu` for paid on the due date, `kLima` for paid early. The purchase grids reuse
// some of them for document kinds.
const QColor kSalmao(242, 124, 121), kCeu(166, 202, 240), kLima(0, 255, 0), kAmarelo(255, 255, 0);

QString reais(const vk::Decimal& v) { return QStringLiteral("R$ ") + vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros()); }
QString doisDecimais(const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros()); }

// The match is exact after trimming. An unknown kind gives an invalid colour, which `pintaLinhas`
// takes as "leave the row as it is".
QColor corDoTipo(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("Cupom fiscal")) return kAmarelo;
    if (t == QLatin1String("Ordem servico")) return kCeu;
    if (t == QLatin1String("Nota fiscal")) return kLima;
    return {};
}

vk::ui::DataGrid* novaGrade(QWidget* pai, const char* nome)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    // Cells never open an editor, which leaves the double click free to show the items of a row.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    return g;
}

// Paints the cells of a row not selected in the colour its rule gives.
void pintaLinhas(vk::ui::DataGrid* g, std::function<QColor(vk::ui::DataGrid&, int)> cor)
{
    // The rule is captured by value because the grid keeps the callback long after `pintaLinhas`
    // has returned.
    g->setOnDrawColumnCell([cor](vk::ui::DataGrid& grade, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        if (sel) return;
        const QColor c = cor(grade, i.row());
        if (!c.isValid()) return;
        // The fill covers whatever was in the cell, so the default drawing has to come after it to
        // put the text back on top.
        p.fillRect(r, c);
        grade.DefaultDrawColumnCell(p, r, i);
    });
}

} // namespace

PizzaContas::PizzaContas(const QString& titulo, QWidget* parent) : QWidget(parent), m_titulo(titulo)
{
    setMinimumSize(200, 240);
}

// Replaces the slices as a whole and only schedules a repaint, so it may be called before the
// chart is visible.
void PizzaContas::setFatias(const QList<Fatia>& fatias)
{
    m_fatias = fatias;
    update();
}

// Draws from top to bottom: the bold title, the pie, then one legend line per slice. The legend's
// height is worked out first, because the pie gets only the room that is left.
void PizzaContas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    QFont negrito = font();
    negrito.setBold(true);
    p.setFont(negrito);
    p.drawText(QRect(0, 2, width(), 18), Qt::AlignHCenter, m_titulo);
    p.setFont(font());
    const int linha = fontMetrics().height() + 2;
    const int legenda = int(m_fatias.size()) * linha + 6;
    // The pie takes the smaller of the free width and height, but never less than 40. In a 250 x
    // 300 widget with 3 slices and lines of 16, the legend needs 54, so the side is min(230, 300 -
    // 26 - 54) = 220 and the ellipse 220 x 165.
    const int lado = std::max(40, std::min(width() - 20, height() - 26 - legenda));
    const QRect pizza((width() - lado) / 2, 22, lado, int(lado * 0.75)); // a tilted pie: 25 % depth
    vk::Decimal soma;
    for (const Fatia& f : m_fatias) soma += f.valor;
    p.setPen(Qt::gray);
    // With no slices or a sum of zero there is nothing to divide by, so only an empty outline is
    // drawn.
    if (soma > vk::Decimal()) {
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock. 90
        // * 16 is therefore twelve o'clock, and the negative span below makes the slices run
        // clockwise.
        int inicio = 90 * 16;
        double acumulado = 0;
        const double total = soma.toDouble();
        for (const Fatia& f : m_fatias) {
            const double fim = acumulado + f.valor.toDouble() / total * 360.0 * 16;
            // The span is the difference of two truncated running totals, not a truncated share,
            // so rounding does not add up and neighbouring slices meet. Seven equal slices of
            // 822.86 units end at 822, 1645 and 2468, giving spans of 822, 823 and 823.
            const int span = int(fim) - int(acumulado);
            p.setBrush(f.cor);
            p.drawPie(pizza, inicio - int(acumulado), -span);
            acumulado = fim;
        }
        (void)inicio;
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(pizza);
    }
    int y = pizza.bottom() + 8;
    // Every slice gets its legend line, even one of zero that has no visible piece of the pie.
    for (const Fatia& f : m_fatias) {
        p.setBrush(f.cor);
        p.setPen(Qt::gray);
        p.drawRect(8, y + 3, 10, 10);
        p.setPen(palette().windowText().color());
        p.drawText(QRect(24, y, width() - 30, linha), Qt::AlignVCenter | Qt::AlignLeft, f.nome + QStringLiteral(": ") + doisDecimais(f.valor));
        y += linha;
    }
}

// Builds the window without opening any query. Queries and the yearly table are created before the
// grids that are attached to them, and signals are connected last, when every control they touch
// exists.
TfrmClientesContasJaPagas_V2::TfrmClientesContasJaPagas_V2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmClientesContasJaPagas_V2"));
    setWindowTitle(QStringLiteral("Contas pagas"));
    resize(1200, 650);
    using vk::db::FieldType;
    // `btnAtualizarClick` appends records by position, so the order of these fields must stay in
    // step with its `AppendRecord` call.
    tblGradeTotal.addField(QStringLiteral("Cliente"), FieldType::Integer);
    tblGradeTotal.addField(QStringLiteral("Ano"), FieldType::Integer);
    tblGradeTotal.addField(QStringLiteral("Vendas"), FieldType::Integer);
    tblGradeTotal.addField(QStringLiteral("Total"), FieldType::Numeric, 18, 2);
    tblGradeTotal.addField(QStringLiteral("ordem"), FieldType::Integer);
    tblGradeTotal.addField(QStringLiteral("operacao"), FieldType::String, 15);
    tblGradeTotal.CreateDataSet();

    TdtmReceber& rec = m_ctx.modReceber();
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    // The paid instalments are read on the receivables connection; purchases and yearly items use
    // the application one. Each query works inside its module's existing transaction.
    m_contas = std::make_unique<vk::db::Query>(rec.mainDb, &rec.mainTx);
    m_contas->setSql(QStringLiteral("select * from CONTASRECEBIDAS Where\ncod_cli = :cliente\nOrder By DATA_PAG Desc"));
    m_compras = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    m_itensAno = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);

    auto* base = pnlPrincipal = painelAlinhado(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painelAlinhado(base, "pnlTolBarTitulo", Align::Top);
    tolBar = painelAlinhado(base, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    auto* pnlCliente = new QFrame(base);
    pnlCliente->resize(pnlCliente->width(), 26);
    vk::ui::setAlign(pnlCliente, Align::Top);
    lblCliente = new QLabel(pnlCliente);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    lblCliente->setGeometry(10, 2, 800, 22);
    QFont negrito = lblCliente->font();
    negrito.setBold(true);
    lblCliente->setFont(negrito);

    pnlGraficos = painelAlinhado(base, "pnlGraficos", Align::Left);
    pnlGraficos->resize(250, pnlGraficos->height());
    auto* lg = new QVBoxLayout(pnlGraficos);
    graficoContas = new PizzaContas(QStringLiteral("Contas pagas"), pnlGraficos);
    graficoCompras = new PizzaContas(QStringLiteral("Compras"), pnlGraficos);
    lg->addWidget(graficoContas);
    lg->addWidget(graficoCompras);

    paginas = new QTabWidget(base);
    paginas->setObjectName(QStringLiteral("paginas"));
    vk::ui::setAlign(paginas, Align::Client);

    // Paid titles and the indicators.
    auto* tab1 = new QWidget;
    auto* l1 = new QVBoxLayout(tab1);
    auto* ind = new QFrame(tab1);
    auto* li = new QGridLayout(ind);
    // Each indicator takes two columns of the layout, caption and value. Position (1, 2), for
    // example, puts the caption in column 4 and the value in column 5 of the second row.
    const auto indicador = [&](const QString& texto, int linha, int col, const char* nome) {
        li->addWidget(new QLabel(texto, ind), linha, col * 2);
        auto* v = new QLabel(ind);
        v->setObjectName(QLatin1String(nome));
        v->setFont(negrito);
        li->addWidget(v, linha, col * 2 + 1);
        return v;
    };
    lblMaiorAtraso = indicador(QStringLiteral("Maior atraso:"), 0, 0, "lblMaiorAtraso");
    lblTotalComprado = indicador(QStringLiteral("Total comprado:"), 0, 1, "lblTotalComprado");
    lblDividaAtiva = indicador(QStringLiteral("Dívida ativa:"), 0, 2, "lblDividaAtiva");
    lblMediaCompra = indicador(QStringLiteral("Média de compra:"), 1, 0, "lblMediaCompra");
    lblVista = indicador(QStringLiteral("Compras à vista:"), 1, 1, "lblVista");
    lblPrazo = indicador(QStringLiteral("Compras à prazo:"), 1, 2, "lblPrazo");
    l1->addWidget(ind);
    grid = novaGrade(tab1, "grid");
    grid->setToolTip(QStringLiteral("Duplo clique para visualizar itens da conta"));
    grid->setDataSet(m_contas.get());
    grid->setGridColumns({coluna(QStringLiteral("Título"), QStringLiteral("NRO_TIT"), 120), coluna(QStringLiteral("Parcela"), QStringLiteral("NRO_PAR"), 55),
                          coluna(QStringLiteral("Data emissão"), QStringLiteral("DATA_EMI"), 90),
                          coluna(QStringLiteral("Data vencimento"), QStringLiteral("DATA_VEN"), 112),
                          coluna(QStringLiteral("Data pagamento"), QStringLiteral("DATA_PAG"), 112),
                          coluna(QStringLiteral("Valor da parcela"), QStringLiteral("VLR_PAR"), 100), coluna(QStringLiteral("Empresa"), QStringLiteral("COD_EMP"), 60),
                          coluna(QStringLiteral("Valor pago"), QStringLiteral("VLR_PAG"), 90), coluna(QStringLiteral("Valor do título"), QStringLiteral("VLR_TIT"), 100),
                          coluna(QStringLiteral("T.P."), QStringLiteral("TOT_PAR"), 40)});
    // Due on the 10th and paid on the 12th gives `kSalmao`, paid on the 10th `kCeu`, paid on the
    // 8th `kLima`. A row missing either date keeps the normal background.
    pintaLinhas(grid, [](vk::ui::DataGrid& g, int row) {
        const QDate ven = g.dataSetModel().value(row, QStringLiteral("DATA_VEN")).toDate();
        const QDate pag = g.dataSetModel().value(row, QStringLiteral("DATA_PAG")).toDate();
        if (!ven.isValid() || !pag.isValid()) return QColor();
        return ven < pag ? kSalmao : ven == pag ? kCeu : kLima;
    });
    l1->addWidget(grid);
    paginas->addTab(tab1, QStringLiteral("Contas pagas"));

    // Purchases.
    auto* tab2 = new QWidget;
    auto* l2 = new QVBoxLayout(tab2);
    auto* opcoes = new QFrame(tab2);
    auto* lo = new QGridLayout(opcoes);
    rdNota = new QCheckBox(QStringLiteral("Vendas de notas"), opcoes);
    rdNota->setObjectName(QStringLiteral("rdNota"));
    rdCupom = new QCheckBox(QStringLiteral("Vendas de cupom"), opcoes);
    rdCupom->setObjectName(QStringLiteral("rdCupom"));
    rdOs = new QCheckBox(QStringLiteral("Vendas de OS"), opcoes);
    rdOs->setObjectName(QStringLiteral("rdOs"));
    int col = 0;
    // All three kinds start checked, so the first load shows every purchase kind the filter knows.
    for (QCheckBox* c : {rdNota, rdCupom, rdOs}) {
        c->setChecked(true);
        lo->addWidget(c, 0, col++);
    }
    chkPeriodo = new QCheckBox(QStringLiteral("Periodo:"), opcoes);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    lo->addWidget(chkPeriodo, 0, col++);
    for (QDateEdit** d : {&edtDataIni, &edtDataFim}) {
        *d = new QDateEdit(QDate::currentDate(), opcoes);
        (*d)->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        (*d)->setCalendarPopup(true);
        lo->addWidget(*d, 0, col++);
    }
    edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    btnAtualizar = new QToolButton(opcoes);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setText(QStringLiteral("Atualizar consulta"));
    lo->addWidget(btnAtualizar, 0, col++);
    lo->addWidget(new QLabel(QStringLiteral("Modelo de relatório"), opcoes), 1, 0);
    rdModelo = new QComboBox(opcoes);
    rdModelo->setObjectName(QStringLiteral("rdModelo"));
    // `btnPrintClick` chooses the report by comparing these texts, so a change of wording has to
    // be made in both places.
    rdModelo->addItems({QStringLiteral("Pagamentos"), QStringLiteral("Produtos"), QStringLiteral("Totalizador")});
    lo->addWidget(rdModelo, 1, 1);
    btnPrint = new QToolButton(opcoes);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setText(QStringLiteral("Imprimir"));
    lo->addWidget(btnPrint, 1, 2, Qt::AlignLeft);
    // By now `col` is 7, one past the refresh button. Stretching that empty column keeps the
    // controls together on the left.
    lo->setColumnStretch(col, 1);
    l2->addWidget(opcoes);
    // The quick search places its own controls on this bar.
    pnlBusca = new QFrame(tab2);
    pnlBusca->setObjectName(QStringLiteral("pnlBusca"));
    pnlBusca->setFixedHeight(30);
    edtOrdem = new QComboBox(pnlBusca);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(pnlBusca);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    l2->addWidget(pnlBusca);
    gridCompras = novaGrade(tab2, "gridCompras");
    gridCompras->setDataSet(m_compras.get());
    gridCompras->setGridColumns({coluna(QStringLiteral("Operação"), QStringLiteral("TIPO"), 110), coluna(QStringLiteral("Número"), QStringLiteral("DOCUMENTO"), 80),
                                 coluna(QStringLiteral("Série"), QStringLiteral("SERIE"), 40), coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 85),
                                 coluna(QStringLiteral("Valor dos produtos"), QStringLiteral("VPROD"), 120),
                                 coluna(QStringLiteral("Valor total"), QStringLiteral("VTOTAL"), 100),
                                 coluna(QStringLiteral("Pagamento"), QStringLiteral("PAGAMENTO"), 180)});
    pintaLinhas(gridCompras, [](vk::ui::DataGrid& g, int row) { return corDoTipo(g.dataSetModel().value(row, QStringLiteral("TIPO")).toString()); });
    edtPesquisa->setGrid(gridCompras);
    l2->addWidget(gridCompras);
    paginas->addTab(tab2, QStringLiteral("Compras realizadas"));

    // Yearly totals and the items of the year.
    auto* tab3 = new QWidget;
    auto* l3 = new QVBoxLayout(tab3);
    gridTotal = novaGrade(tab3, "gridTotal");
    gridTotal->setDataSet(&tblGradeTotal);
    gridTotal->setGridColumns({coluna(QStringLiteral("Operação"), QStringLiteral("operacao"), 120), coluna(QStringLiteral("Ano"), QStringLiteral("Ano"), 60),
                               coluna(QStringLiteral("Vendas"), QStringLiteral("Vendas"), 60),
                               coluna(QStringLiteral("Valor total"), QStringLiteral("Total"), 110)});
    pintaLinhas(gridTotal, [](vk::ui::DataGrid& g, int row) { return corDoTipo(g.dataSetModel().value(row, QStringLiteral("operacao")).toString()); });
    gridItensAno = novaGrade(tab3, "gridItensAno");
    // No fixed columns are set here, unlike the other grids, because the statement behind it
    // changes with the kind of the selected yearly row.
    gridItensAno->setDataSet(m_itensAno.get());
    l3->addWidget(gridTotal, 1);
    l3->addWidget(gridItensAno, 2);
    paginas->addTab(tab3, QStringLiteral("Totalizador de vendas / ano"));

    connect(btnVoltar, &QToolButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(btnAtualizar, &QToolButton::clicked, this, &TfrmClientesContasJaPagas_V2::btnAtualizarClick);
    // `clicked` comes only from the user, so setting a box from code does not reload the
    // purchases.
    for (QCheckBox* c : {rdNota, rdCupom, rdOs, chkPeriodo})
        connect(c, &QCheckBox::clicked, this, &TfrmClientesContasJaPagas_V2::btnAtualizarClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmClientesContasJaPagas_V2::btnPrintClick);
    connect(grid, &QAbstractItemView::doubleClicked, this, &TfrmClientesContasJaPagas_V2::gridDblClick);
    connect(gridCompras, &QAbstractItemView::doubleClicked, this, &TfrmClientesContasJaPagas_V2::gridComprasDblClick);
    // Moving through the yearly totals reloads the items below, which keeps the two grids on the
    // same kind and year.
    connect(&gridTotal->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, &TfrmClientesContasJaPagas_V2::tblGradeTotalAfterScroll);
    // `activated` answers only to a choice by the user, not to the combo being filled from code.
    connect(edtOrdem, &QComboBox::activated, this, [this](int) {
        ger_uteis->PesquisaOrdem(kChaveForm, edtOrdem->currentText(), m_compras.get(), edtPesquisa, m_campoBusca);
    });
}

TfrmClientesContasJaPagas_V2::~TfrmClientesContasJaPagas_V2() = default;

// Qt sends this on every show, also after the window was hidden; `FormActivate` itself makes sure
// its work is done once.
void TfrmClientesContasJaPagas_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// The dates must be set before `btnAtualizarClick`, which reads them through `filtro()`. Clearing
// `m_primeiraVez` also tells `done` that the window was in use and its column layouts are to be
// saved.
void TfrmClientesContasJaPagas_V2::FormActivate()
{
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    // The period proposed is the last 365 days, but it limits nothing until `chkPeriodo` is
    // checked.
    edtDataIni->setDate(QDate::currentDate().addDays(-365));
    edtDataFim->setDate(QDate::currentDate());
    MontaGrafico();
    btnAtualizarClick();
    Tger_uteis& u = *ger_uteis;
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QStringLiteral("Consulta movimento de contas ja pagas"));
    u.CriarMenuRapido(this, kChaveForm);
    for (vk::ui::DataGrid* g : {grid, gridCompras, gridTotal, gridItensAno}) u.ConfigColunasGrid(g, QStringLiteral("Load"), kChaveForm, false);
    u.configuraImagemSpeed(btnPrint, QStringLiteral("ico-print.bmp"), QStringLiteral("Imprimir relatório do movimento"));
    u.configuraImagemSpeed(btnAtualizar, QStringLiteral("ico-reload.bmp"), QStringLiteral("Atualizar consulta"));
    u.ConfiguraPesquisaRapida(this, kChaveForm, pnlBusca, 1, edtOrdem, edtPesquisa);
    paginas->setCurrentIndex(0);
    vk::ui::realign(pnlPrincipal);
}

// Fills the paid-instalment grid, both charts and the indicator labels from `CodCliente` alone.
// The purchase filter has no part in it, so changing the boxes leaves these figures as they are.
void TfrmClientesContasJaPagas_V2::MontaGrafico()
{
    m_contas->Close();
    m_contas->setParam(QStringLiteral("cliente"), CodCliente);
    try {
        m_contas->Open();
    } catch (const std::exception&) {
        m_contas->Close(); // the grid stays empty; the rest of the screen works
    }
    grid->refresh();
    // Kept in a member and computed once, so charts and labels show the same reading of the data.
    m_ind = vk::receber::calculaIndicadores(m_ctx.modReceber(), m_ctx.modAplicativo(), CodCliente);
    graficoContas->setFatias({{QStringLiteral("Em Dia"), kCeu, m_ind.emDia},
                              {QStringLiteral("Atrasadas"), kSalmao, m_ind.atrasadas},
                              {QStringLiteral("Adiantadas"), kLima, m_ind.adiantadas}});
    graficoCompras->setFatias({{QStringLiteral("Cheque"), QColor(255, 255, 0), m_ind.cheque},
                               {QStringLiteral("Cheque Pré"), QColor(0, 255, 255), m_ind.chequePre},
                               {QStringLiteral("Ticket"), QColor(128, 128, 128), m_ind.ticket},
                               {QStringLiteral("Cartão"), QColor(0, 128, 0), m_ind.cartao},
                               {QStringLiteral("A Vista"), QColor(0, 0, 255), m_ind.vista},
                               {QStringLiteral("A Prazo"), QColor(255, 0, 0), m_ind.prazo},
                               {QStringLiteral("Outros"), QColor(255, 255, 255), m_ind.outros}});
    const vk::Decimal total = m_ind.totalComprado();
    lblTotalComprado->setText(reais(total));
    // Worked out as everything not sold on credit, not taken from the "A Vista" slice. A total of
    // 1,000.00 with 300.00 on credit shows 700.00 here, whatever the means of payment was.
    lblVista->setText(reais(total - m_ind.prazo));
    lblPrazo->setText(reais(m_ind.prazo));
    lblDividaAtiva->setText(reais(m_ind.dividaAtiva));
    lblMaiorAtraso->setText(QString::number(m_ind.maiorAtraso) + QStringLiteral(" dias"));
    lblMediaCompra->setText(vk::ui::formatNumber(m_ind.mediaCompra(), 1, TfrmCadastroPadrao::formatoNumeros()) + QStringLiteral(" dias"));
}

// The dates are always copied, even with the period switched off; `periodo` tells whether they
// count.
vk::receber::FiltroCompras TfrmClientesContasJaPagas_V2::filtro() const
{
    vk::receber::FiltroCompras f;
    f.cupom = rdCupom->isChecked();
    f.nota = rdNota->isChecked();
    f.os = rdOs->isChecked();
    f.periodo = chkPeriodo->isChecked();
    f.de = edtDataIni->date();
    f.ate = edtDataFim->date();
    return f;
}

// Reloads purchases and yearly totals from one snapshot of the filter, so both grids describe the
// same selection. If the purchases cannot be opened, their query stays closed and printing does
// nothing.
void TfrmClientesContasJaPagas_V2::btnAtualizarClick()
{
    const vk::receber::FiltroCompras f = filtro();
    // The sort order chosen stays: only the statement's body changes.
    QStringList linhas = vk::receber::linhasCompras(f);
    // The last line of the statement holds the sort order. It is carried over only when old and
    // new statements have the same number of lines; otherwise, as on the first load, the default
    // order of the new one stands.
    if (m_compras->lines().size() == linhas.size()) linhas.last() = m_compras->lines().last();
    m_compras->Close();
    m_compras->setSql(linhas.join(QLatin1Char('\n')));
    m_compras->setParams(vk::receber::parametrosCompras(CodCliente, f));
    try {
        m_compras->Open();
    } catch (const std::exception&) {
        m_compras->Close();
    }
    gridCompras->refresh();

    // The table is emptied and refilled with its controls disabled, and they are enabled again
    // only once the first record is current.
    tblGradeTotal.DisableControls();
    tblGradeTotal.EmptyDataSet();
    try {
        // Values go in by field position. `ordem` receives the negated year, so ascending order on
        // it puts recent years first: -2024 comes before -2023.
        for (const vk::receber::TotalAno& t : vk::receber::totaisPorAno(m_ctx.modAplicativo(), CodCliente, f))
            tblGradeTotal.AppendRecord({CodCliente, t.ano, t.vendas, QVariant(t.total), -t.ano, t.operacao});
    } catch (const std::exception&) {
    }
    tblGradeTotal.First();
    tblGradeTotal.EnableControls();
    gridTotal->refresh();
    // Called directly so that the items match the new first row, or are cleared when no totals
    // came back, without relying on a row change being signalled.
    tblGradeTotalAfterScroll();
}

// The query is closed before anything else, so the items grid ends up empty when no row is
// current, when the kind has no statement or when the opening fails.
void TfrmClientesContasJaPagas_V2::tblGradeTotalAfterScroll()
{
    m_itensAno->Close();
    const int row = gridTotal->currentRecordRow();
    if (row >= 0) {
        const QString sql = vk::receber::sqlItensDoAno(gridTotal->dataSetModel().value(row, QStringLiteral("operacao")).toString());
        if (!sql.isEmpty()) {
            m_itensAno->setSql(sql);
            m_itensAno->setParams({{QStringLiteral("cli"), CodCliente}, {QStringLiteral("ano"), gridTotal->dataSetModel().value(row, QStringLiteral("Ano"))}});
            try {
                m_itensAno->Open();
            } catch (const std::exception&) {
                m_itensAno->Close();
            }
        }
    }
    gridItensAno->refresh();
}

// Passes on the origin stored in the paid instalment: kind and number of the operation,
// `NUMERO_CX`, seller and customer. Without a current row it does nothing.
void TfrmClientesContasJaPagas_V2::gridDblClick()
{
    const int row = grid->currentRecordRow();
    if (row < 0) return;
    const auto v = [&](const char* campo) { return grid->dataSetModel().value(row, QLatin1String(campo)).toString(); };
    mostraItensDaConta(m_ctx, this, v("TIPO_OP"), v("NUMERO_OP"), v("NUMERO_CX"), v("COD_VEN"), v("COD_CLI"));
}

// Translates the kind shown into the code `mostraItensDaConta` expects. A "Nota fiscal" is found
// by `NROOPER`, the other two by `DOCUMENTO`; a "Cupom fiscal" also passes its `SERIE` where
// `gridDblClick` passes `NUMERO_CX`. Any other kind opens nothing.
void TfrmClientesContasJaPagas_V2::gridComprasDblClick()
{
    const int row = gridCompras->currentRecordRow();
    if (row < 0) return;
    const auto v = [&](const char* campo) { return gridCompras->dataSetModel().value(row, QLatin1String(campo)).toString().trimmed(); };
    const QString tipo = v("TIPO");
    if (tipo == QLatin1String("Nota fiscal")) mostraItensDaConta(m_ctx, this, QStringLiteral("NF"), v("NROOPER"), QStringLiteral("0"), QStringLiteral("0"), v("CLIENTE"));
    else if (tipo == QLatin1String("Ordem servico")) mostraItensDaConta(m_ctx, this, QStringLiteral("OS"), v("DOCUMENTO"), QStringLiteral("0"), QStringLiteral("0"), v("CLIENTE"));
    else if (tipo == QLatin1String("Cupom fiscal")) mostraItensDaConta(m_ctx, this, QStringLiteral("CF"), v("DOCUMENTO"), v("SERIE"), QStringLiteral("0"), v("CLIENTE"));
}

void TfrmClientesContasJaPagas_V2::btnPrintClick()
{
    // Needs the report form and an open purchases query; a failed load leaves the query closed,
    // and then nothing prints.
    if (!frmRdp || !m_compras->Active()) return;
    // "Produtos" has a report of its own. The other two share `ModeloRDPrint1`: "Pagamentos"
    // prints a line per purchase and the totals, "Totalizador" the totals alone.
    if (rdModelo->currentText() == QLatin1String("Produtos")) ModeloRDPrint2();
    else ModeloRDPrint1(rdModelo->currentText() == QLatin1String("Pagamentos"));
}

namespace {

// The header and the page breaks of the history's printouts.
struct Impressao {
    TfrmRdp& r;
    bool produtos;
    // The next free line of the page. Whoever prints a row advances it, and `SayTitulo` sets it
    // back to 8, just below the heading and its rule.
    int linha = 0;
    // The columns here are the ones the print loops use for their rows, so a position moved in one
    // place must be moved in the other.
    void SayTitulo()
    {
        const QString E = QStringLiteral("E"), D = QStringLiteral("D");
        r.RDPCabecalho(QStringLiteral("Relatório por vendas"));
        if (produtos) {
            r.RDPAjustaLinha(5, QStringLiteral("Operacao"), E);
            r.RDPAjustaLinha(20, QStringLiteral("Mercadoria"), E);
            r.RDPAjustaLinha(95, QStringLiteral("Quantidade"), D);
            r.RDPAjustaLinha(110, QStringLiteral("Valor médio"), D);
            r.RDPAjustaLinha(125, QStringLiteral("Valor total"), D);
        } else {
            r.RDPAjustaLinha(5, QStringLiteral("Operacao"), E);
            r.RDPAjustaLinha(20, QStringLiteral("Numero"), E);
            r.RDPAjustaLinha(30, QStringLiteral("Data"), E);
            r.RDPAjustaLinha(60, QStringLiteral("Valor produtos"), D);
            r.RDPAjustaLinha(75, QStringLiteral("Valor total"), D);
            r.RDPAjustaLinha(80, QStringLiteral("Pagamento"), E);
        }
        r.RDPPrintAjuste(6);
        r.RDPLinha(7, 1, false, E, QString(135, QLatin1Char('-')));
        linha = 8;
    }
    void TestaEnd(int n)
    {
        if (r.UltimaLinha - n < linha) {
            r.RDPRodape();
            SayTitulo();
        }
    }
    void abre()
    {
        r.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        SayTitulo();
    }
    // The totals by kind and payment and the grand totals.
    void totais(const std::map<std::pair<QString, QString>, std::pair<vk::Decimal, vk::Decimal>>& porTipo, const vk::Decimal& prod,
                const vk::Decimal& tot)
    {
        const QString E = QStringLiteral("E"), D = QStringLiteral("D");
        // Without a positive product total the summary is left out, but the footer and the close
        // below still run, so every report begun with `abre` must end here.
        if (prod > vk::Decimal()) {
            ++linha;
            // The map is sorted by its key, so lines come out by kind and, within a kind, by
            // payment, whatever the order of the grid.
            for (const auto& [chave, valores] : porTipo) {
                TestaEnd(1);
                r.RDPAjustaLinha(10, chave.first, E);
                r.RDPAjustaLinha(30, chave.second, E);
                r.RDPAjustaLinha(60, doisDecimais(valores.first), D);
                r.RDPAjustaLinha(75, doisDecimais(valores.second), D);
                r.RDPPrintAjuste(linha++);
            }
            ++linha;
            // Asks for two lines at once so the rule and the grand totals under it are not split
            // between pages.
            TestaEnd(2);
            r.RDPLinha(linha++, 1, false, E, QString(135, QLatin1Char('-')));
            r.RDPAjustaLinha(45, QStringLiteral("Valores totais"), D);
            r.RDPAjustaLinha(60, doisDecimais(prod), D);
            r.RDPAjustaLinha(75, doisDecimais(tot), D);
            r.RDPPrintAjuste(linha++);
        }
        r.RDPRodape();
        r.RDPFechar();
    }
};

} // namespace

// Walks the grid's rows once, printing each when `linhas` is set and adding it to the totals in
// either case, so both variants end with the same summary.
void TfrmClientesContasJaPagas_V2::ModeloRDPrint1(bool linhas)
{
    Impressao imp{*frmRdp, false};
    imp.abre();
    std::map<std::pair<QString, QString>, std::pair<vk::Decimal, vk::Decimal>> porTipo;
    vk::Decimal prod, tot;
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    vk::ui::DataSetModel& m = gridCompras->dataSetModel();
    for (int row = 0; row < m.rowCount(); ++row) {
        // Kind and payment are trimmed because together they form the key of the totals; padding
        // would split one group into two.
        const QString tipo = m.value(row, QStringLiteral("TIPO")).toString().trimmed();
        const QString pag = m.value(row, QStringLiteral("PAGAMENTO")).toString().trimmed();
        const vk::Decimal vp = vk::decimalOf(m.value(row, QStringLiteral("VPROD"))).value_or(vk::Decimal());
        const vk::Decimal vt = vk::decimalOf(m.value(row, QStringLiteral("VTOTAL"))).value_or(vk::Decimal());
        if (linhas) {
            imp.TestaEnd(1);
            frmRdp->RDPAjustaLinha(5, tipo, E);
            frmRdp->RDPAjustaLinha(20, m.value(row, QStringLiteral("DOCUMENTO")).toString(), E);
            frmRdp->RDPAjustaLinha(30, m.value(row, QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")), E);
            frmRdp->RDPAjustaLinha(60, doisDecimais(vp), D);
            frmRdp->RDPAjustaLinha(75, doisDecimais(vt), D);
            frmRdp->RDPAjustaLinha(80, pag, E);
            frmRdp->RDPPrintAjuste(imp.linha++);
        }
        // The first purchase of a pair creates its entry with zero sums, so no separate test for a
        // new group is needed.
        auto& s = porTipo[{tipo, pag}];
        s.first += vp;
        s.second += vt;
        prod += vp;
        tot += vt;
    }
    imp.totais(porTipo, prod, tot);
}

// Collects the items of all listed purchases by product, then sorts and prints them. Nothing but
// the heading is printed in the first loop, because a product's figures are complete only after
// the last purchase.
void TfrmClientesContasJaPagas_V2::ModeloRDPrint2()
{
    Impressao imp{*frmRdp, true};
    imp.abre();
    std::map<std::pair<QString, QString>, std::pair<vk::Decimal, vk::Decimal>> porTipo;
    QList<vk::receber::ProdutoAcumulado> produtos;
    vk::Decimal prod, tot;
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    vk::ui::DataSetModel& m = gridCompras->dataSetModel();
    for (int row = 0; row < m.rowCount(); ++row) {
        const QString tipo = m.value(row, QStringLiteral("TIPO")).toString().trimmed();
        // Items are read again for each purchase, using the document, series, date and operation
        // number of its row, so a long list means many queries.
        for (const vk::receber::ItemCompra& i :
             vk::receber::itensDaCompra(ap, tipo, m.value(row, QStringLiteral("DOCUMENTO")).toInt(), m.value(row, QStringLiteral("SERIE")).toInt(),
                                        m.value(row, QStringLiteral("DATA")).toDate(), m.value(row, QStringLiteral("NROOPER")).toInt())) {
            // Only the name column is requested. A product code not found gives an empty name, and
            // its line is still printed and placed first by the sort.
            const QString nome = ap.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), i.codigo}},
                                                  QStringLiteral("NOM_MER"))
                                     .value(QStringLiteral("NOM_MER"))
                                     .toString();
            vk::receber::AcumulaProduto(produtos, tipo, i.codigo, nome, i.quantidade, i.total);
        }
        const vk::Decimal vp = vk::decimalOf(m.value(row, QStringLiteral("VPROD"))).value_or(vk::Decimal());
        const vk::Decimal vt = vk::decimalOf(m.value(row, QStringLiteral("VTOTAL"))).value_or(vk::Decimal());
        // The closing totals come from the purchase rows, as in `ModeloRDPrint1`, and not from the
        // items added up above.
        auto& s = porTipo[{tipo, m.value(row, QStringLiteral("PAGAMENTO")).toString().trimmed()}];
        s.first += vp;
        s.second += vt;
        prod += vp;
        tot += vt;
    }
    // Products with the same name keep the order in which they were first collected. The
    // comparison goes by character codes, so capitals sort before small letters and accented
    // initials after Z.
    std::stable_sort(produtos.begin(), produtos.end(),
                     [](const vk::receber::ProdutoAcumulado& a, const vk::receber::ProdutoAcumulado& b) { return a.nome < b.nome; });
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    for (const vk::receber::ProdutoAcumulado& p : produtos) {
        imp.TestaEnd(1);
        frmRdp->RDPAjustaLinha(5, p.tipo, E);
        frmRdp->RDPAjustaLinha(20, QString::number(p.codigo), E);
        frmRdp->RDPAjustaLinha(27, p.nome, E);
        frmRdp->RDPAjustaLinha(95, vk::ui::formatNumber(p.quantidade, 3, f), D);
        frmRdp->RDPAjustaLinha(110, vk::ui::formatNumber(p.unitario, 3, f), D);
        frmRdp->RDPAjustaLinha(125, vk::ui::formatNumber(p.total, 2, f), D);
        frmRdp->RDPPrintAjuste(imp.linha++);
    }
    imp.totais(porTipo, prod, tot);
}

// The back button, Esc and the window's close button all arrive here, so this is where the column
// layouts are saved.
void TfrmClientesContasJaPagas_V2::done(int r)
{
    // The guard keeps a second call from closing the queries and saving the layouts again; the
    // base class is still told of each call.
    if (!m_fechado) {
        m_fechado = true;
        m_contas->Close();
        m_compras->Close();
        // A window closed before it was ever activated has not loaded its layouts, and saving then
        // would overwrite the user's stored ones with the defaults.
        if (!m_primeiraVez)
            for (vk::ui::DataGrid* g : {grid, gridCompras, gridTotal, gridItensAno}) ger_uteis->ConfigColunasGrid(g, QStringLiteral("Save"), kChaveForm, false);
    }
    QDialog::done(r);
}
