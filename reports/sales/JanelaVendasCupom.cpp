/*
 * Lets the user filter coupon and NFC-e sales on two tabs, one for whole coupons and one for the
 * products sold, and prints the chosen report or sends it to a sheet. The constructor builds the
 * widgets, padroes fills what depends on settings and databases, and executa picks the reader for
 * the current tab: leOpcoes or leOpcoesItens. A reader returns nothing after warning about a bad
 * filter, which stops the run before a new snapshot is taken. The hourly totals can also be drawn
 * as a bar chart that takes the place of the tabs.
 */
#include "JanelaVendasCupom.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace {

// Shared by the payment boxes of both tabs. The last entry is the plain "Outros" that padroes
// compares with the shop's own name before adding that name as a further entry.
const QStringList kFormas{QStringLiteral("Dinheiro"),       QStringLiteral("Cheque"),         QStringLiteral("Cheque Pre"),
                          QStringLiteral("Venda a Prazo"),  QStringLiteral("Ticket"),         QStringLiteral("Cartao"),
                          QStringLiteral("Cartao Credito"), QStringLiteral("Cartao Debito"),  QStringLiteral("Outros")};


// In an editable box setCurrentText writes the text even when no entry matches it. In a fixed one
// it only selects an entry with that text, so there texto must be one of itens.
QComboBox* caixaTexto(QWidget* pai, const char* nome, const QStringList& itens, const QString& texto, bool editavel)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(editavel);
    c->addItems(itens);
    c->setCurrentText(texto);
    c->setMinimumWidth(140);
    return c;
}

// An untouched field does not read as an empty string: the mask's colon stays in text(), giving
// ":", which horaDigitada refuses. A ticked hour filter therefore needs both of its times filled
// in.
QLineEdit* hora(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Two digits, the first optional, a colon, two digits.
    e->setInputMask(QStringLiteral("09:99;_"));
    e->setFixedWidth(60);
    return e;
}



// Turns "8:05" into 08:05 and gives nullopt for ":" or "24:00", since QTime accepts hours 0 to 23
// only. The two readers test the optional and refuse the filter, so an invalid QTime does not
// reach the options.
std::optional<QTime> horaDigitada(const QString& texto)
{
    const QTime t = QTime::fromString(texto.trimmed(), QStringLiteral("H:mm"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

// ---- the chart ----

GraficoHoras::GraficoHoras(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("grafico"));
    setMinimumHeight(200);
}

// update() only schedules a repaint, so the sums are kept in the member for paintEvent to read
// later, and again at each resize or exposure.
void GraficoHoras::define(const QList<HoraValor>& somas)
{
    m_somas = somas;
    update();
}

// Draws everything from m_somas and the current size, with no cached geometry, so a resized window
// gets a rescaled chart. Each entry takes one slot of equal width: the bar, the hour under it and
// the amount above it.
void GraficoHoras::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 4, width(), 20), Qt::AlignCenter, QStringLiteral("Vendas por hora"));
    // Leaving here keeps the white background and the title, and avoids dividing by a size of zero
    // when the slot width is worked out.
    if (m_somas.isEmpty())
        return;
    // Starts from the default Decimal, the same value the scale is tested against below, so a list
    // with no sum above it gets a scale of 0 and bars without height.
    vk::Decimal maior;
    for (const HoraValor& h : m_somas)
        maior = std::max(maior, h.valor);
    const int base = height() - 30;
    const int topo = 50;
    // Twenty pixels stay free on each side. With a width of 500 and 6 hours a slot is 460 / 6 = 76
    // pixels; the bar starts 12 pixels in and is 50 wide. The lower limit of 1 keeps the slots
    // from collapsing to nothing in a very narrow widget.
    const int passo = std::max(1, (width() - 40) / int(m_somas.size()));
    // The largest sum reaches exactly up to topo. At a height of 330 the base line is at 300,
    // leaving 250 pixels: with a largest sum of 1000 the scale is 0.25, so a sum of 400 gives a
    // bar of 100 pixels.
    const double escala = maior > vk::Decimal() ? (base - topo) / maior.toDouble() : 0;
    for (int i = 0; i < m_somas.size(); ++i) {
        const int x = 20 + i * passo;
        const int h = int(m_somas[i].valor.toDouble() * escala);
        p.fillRect(QRect(x + passo / 6, base - h, passo * 2 / 3, h), QColor(0x3a, 0x6e, 0xa5));
        p.drawText(QRect(x, base + 4, passo, 20), Qt::AlignCenter, m_somas[i].hora + QStringLiteral("h"));
        // The amount sits in the 18 pixels above the bar. For the tallest bar, whose top is at 50,
        // that is 32 to 48, still below the title, which ends at 24.
        p.drawText(QRect(x, base - h - 18, passo, 16), Qt::AlignCenter, valor(m_somas[i].valor));
    }
    p.drawLine(20, base, width() - 20, base);
}

// ---- the window ----

TMrgVendasCupomBD::TMrgVendasCupomBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgVendasCupomBD"), QString::fromUtf8("Relatório de vendas cupom fiscal"), true, parent,
                      Vestido::Vestido, QString::fromUtf8("Relatório de venda de cupom / NFC-e")),
      m_aplicativo(aplicativo)
{
    btnGrafico = new QToolButton(tolBar);
    btnGrafico->setObjectName(QStringLiteral("btnGrafico"));
    btnGrafico->setText(QStringLiteral("Grafico"));
    btnGrafico->setToolTip(QString::fromUtf8("Visualizar Gráfico"));
    btnGrafico->setAutoRaise(true);
    // Starts hidden because the chart exists only for the totals by date and hour; padroes and
    // modeloMudou show it when rdTotalHora is checked.
    btnGrafico->hide();
    connect(btnGrafico, &QToolButton::clicked, this, &TMrgVendasCupomBD::btnGraficoClick);

    QWidget* area = corpo->parentWidget();
    PageCompras = new QTabWidget(area);
    PageCompras->setObjectName(QStringLiteral("PageCompras"));
    TabNotas = montaAbaCupons();
    TabProd = montaAbaProdutos();
    PageCompras->addTab(TabNotas, QString::fromUtf8("Relatórios por cupom fiscal"));
    PageCompras->addTab(TabProd, QString::fromUtf8("Relatório por produtos"));
    corpo->addWidget(PageCompras, 1);
    // The chart panel shares the body layout with the tabs and starts hidden. btnGraficoClick
    // shows one and hides the other, so the two never need to split the space.
    pnlGrafico = new QWidget(area);
    pnlGrafico->setObjectName(QStringLiteral("pnlGrafico"));
    auto* lg = new QVBoxLayout(pnlGrafico);
    grafico = new GraficoHoras(pnlGrafico);
    lg->addWidget(grafico);
    pnlGrafico->hide();
    corpo->addWidget(pnlGrafico, 1);
    // Connected after both tabs were added: QTabWidget already announces a current tab when the
    // first one goes in, and that should not run the handler during construction.
    connect(PageCompras, &QTabWidget::currentChanged, this, [this] { abaMudou(); });
    resize(1300, 700);
}

// Builds the coupon tab: listing order and report model on the left, filters on the right. The
// page is created without a parent because addTab in the constructor gives it to PageCompras. Most
// filters are a check box with its fields, and leOpcoes looks at the fields only when the box is
// ticked.
QWidget* TMrgVendasCupomBD::montaAbaCupons()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNotas"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdData = opcao(aba, "rdData", QString::fromUtf8("Data de emissão"));
    rdNroNotas = opcao(aba, "rdNroNotas", QString::fromUtf8("Número do cupom"));
    rdCodCliente = opcao(aba, "rdCodCliente", QString::fromUtf8("Código do cliente"));
    rdNomeCli = opcao(aba, "rdNomeCli", QStringLiteral("Nome do cliente"));
    auto* grpOrdem = grupo(aba, QStringLiteral(" Ordem de listagem"), {rdData, rdNroNotas, rdCodCliente, rdNomeCli});
    grpOrdem->setObjectName(QStringLiteral("grpOrdem"));
    esquerda->addWidget(grpOrdem);
    rdConfNotaItens = opcao(aba, "rdConfNotaItens", QString::fromUtf8("Conferência de cupons c/ itens"));
    rdConfNotas = opcao(aba, "rdConfNotas", QString::fromUtf8("Conferência de cupons"));
    rdTotalizadorData = opcao(aba, "rdTotalizadorData", QStringLiteral("Totalizador por data"));
    rdFrete = opcao(aba, "rdFrete", QString::fromUtf8("Conferência de cupons c/ frete"));
    rdTotalHora = opcao(aba, "rdTotalHora", QStringLiteral("Totalizador por data/hora"));
    rdPendentes = opcao(aba, "rdPendentes", QString::fromUtf8("Conferência de cupons pendentes"));
    rdTrocoAmigo = opcao(aba, "rdTrocoAmigo", QStringLiteral("Relatorio troco amigo"));
    rdCreditos = opcao(aba, "rdCreditos", QString::fromUtf8("Conferência de cupons c/ creditos"));
    rdTotalizadorDataMes = opcao(aba, "rdTotalizadorDataMes", QString::fromUtf8("Totalizador por data/mês"));
    rdCancel = opcao(aba, "rdCancel", QString::fromUtf8("Conferência de NFC-e canceladas"));
    auto* grpModelo = grupo(aba, QString::fromUtf8("Modelo de impressão"),
                            {rdConfNotaItens, rdConfNotas, rdTotalizadorData, rdFrete, rdTotalHora, rdPendentes, rdTrocoAmigo, rdCreditos,
                             rdTotalizadorDataMes, rdCancel});
    grpModelo->setObjectName(QStringLiteral("grpModelo"));
    // Checked before the toggled signals are connected below, and that order matters. modeloMudou
    // would call escondeDataEntrega, whose widgets belong to the product tab and are created later
    // by montaAbaProdutos.
    rdConfNotas->setChecked(true);
    esquerda->addWidget(grpModelo);
    chkComple = new QCheckBox(QStringLiteral("Imprimir complemento do produto"), aba);
    chkComple->setObjectName(QStringLiteral("chkComple"));
    esquerda->addWidget(chkComple);
    esquerda->addStretch();
    h->addLayout(esquerda);
    for (QRadioButton* r : {rdConfNotaItens, rdConfNotas, rdTotalizadorData, rdFrete, rdTotalHora, rdPendentes, rdTrocoAmigo, rdCreditos,
                            rdTotalizadorDataMes, rdCancel})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            // Changing the model toggles two buttons, the old one off and the new one on. Reacting
            // only to the one switched on runs modeloMudou once, when the new choice is already in
            // place.
            if (ligado)
                modeloMudou();
        });

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), aba);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // Puts a filter on the next grid row, its check box in column 0 and its fields together in
    // column 1. The shared counter l advances here, so the order of the calls is the order on
    // screen.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    edtNumero = edita(selecao, "edtNumero", 90, 10);
    edtNumero2 = edita(selecao, "edtNumero2", 90, 10);
    edtNumero->setText(QStringLiteral("0"));
    edtNumero2->setText(QStringLiteral("0"));
    chkNumero = filtro(selecao, "chkNumero", QString::fromUtf8("Número do cupom"), {edtNumero, edtNumero2});
    linha(chkNumero, {edtNumero, a(), edtNumero2});
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    chkDataEmi = filtro(selecao, "chkDataEmi", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    linha(chkDataEmi, {edtData1, a(), edtData2});
    edtCliente1 = lista(selecao, "edtCliente1", {});
    btnCliente1 = busca(selecao, "btnCliente1", QStringLiteral("Localizar cliente"));
    chkCliente1 = filtro(selecao, "chkCliente1", QStringLiteral("Cliente"), {edtCliente1});
    linha(chkCliente1, {edtCliente1, btnCliente1});
    edtVendedor1 = lista(selecao, "edtVendedor1", {});
    btnVendedor1 = busca(selecao, "btnVendedor1", QStringLiteral("Localizar vendedor"));
    chkVendedor1 = filtro(selecao, "chkVendedor1", QStringLiteral("Vendedor"), {edtVendedor1});
    linha(chkVendedor1, {edtVendedor1, btnVendedor1});
    // A filter without a field: the tick itself is the condition, so it is a plain check box with
    // an empty field list, and leOpcoes copies its state directly.
    chkNotaVen1 = new QCheckBox(QString::fromUtf8("Cupons c/ cliente não informado"), selecao);
    chkNotaVen1->setObjectName(QStringLiteral("chkNotaVen1"));
    linha(chkNotaVen1, {});
    edtCx = edita(selecao, "edtCx", 60, 6);
    edtCx->setText(QStringLiteral("0"));
    chkCx = filtro(selecao, "chkCx", QString::fromUtf8("Número do caixa"), {edtCx});
    linha(chkCx, {edtCx});
    // Editable, so a payment form outside the list can be typed. leOpcoes therefore reads the text
    // and not the index, and refuses only blank text.
    edtForma = caixaTexto(selecao, "edtForma", kFormas, QStringLiteral("Dinheiro"), true);
    chkforma = filtro(selecao, "chkforma", QStringLiteral("Forma de pagamento"), {edtForma});
    linha(chkforma, {edtForma});
    // The row number is the filter value: 0 for "A Vista", 1 for "A Prazo", 2 for "O.S.".
    // Reordering the entries would change what tipoVenda means.
    edtTipo = listaFixa(selecao, "edtTipo", {QStringLiteral("A Vista"), QStringLiteral("A Prazo"), QStringLiteral("O.S.")});
    chkTipo = filtro(selecao, "chkTipo", QStringLiteral("Tipo de venda"), {edtTipo});
    linha(chkTipo, {edtTipo});
    edtcod1 = edita(selecao, "edtcod1", 60, 6);
    edtcod1->setText(QStringLiteral("0"));
    chkCod1 = filtro(selecao, "chkCod1", QString::fromUtf8("Código da empresa"), {edtcod1});
    linha(chkCod1, {edtcod1});
    edtHora11 = hora(selecao, "edtHora11");
    edtHora12 = hora(selecao, "edtHora12");
    chkhora1 = filtro(selecao, "chkhora1", QStringLiteral("Hora"), {edtHora11, edtHora12});
    linha(chkhora1, {edtHora11, a(), edtHora12});
    edtPlaca = edita(selecao, "edtPlaca", 100, 10);
    maiusculas(edtPlaca);
    chkplaca = filtro(selecao, "chkplaca", QString::fromUtf8("Placa de veículo"), {edtPlaca});
    linha(chkplaca, {edtPlaca});
    chkplacainf = new QCheckBox(QString::fromUtf8("Cupons com placa  de veículo informada"), selecao);
    chkplacainf->setObjectName(QStringLiteral("chkplacainf"));
    linha(chkplacainf, {});
    edtCatCli = lista(selecao, "edtCatCli", {}, 220);
    chkCatCli = filtro(selecao, "chkCatCli", QStringLiteral("Categoria de Cliente"), {edtCatCli});
    linha(chkCatCli, {edtCatCli});
    chkAtoc1 = new QCheckBox(QStringLiteral("Cupons com ato cooperativo"), selecao);
    chkAtoc1->setObjectName(QStringLiteral("chkAtoc1"));
    linha(chkAtoc1, {});
    // Row 0 means invoiced and any other row means not invoiced, since leOpcoes stores the
    // comparison with 0. The box starts ticked and padroes selects row 0, so until the user
    // changes it the filter asks for invoiced coupons.
    edtFaturado = listaFixa(selecao, "edtFaturado", {QString::fromUtf8("só os Faturados"), QString::fromUtf8("só os Não faturados")});
    chkFaturado = filtro(selecao, "chkFaturado", QStringLiteral("Cupom faturados"), {edtFaturado});
    chkFaturado->setChecked(true);
    linha(chkFaturado, {edtFaturado});
    edttipoDoc = caixaTexto(selecao, "edttipoDoc", {QStringLiteral("Cupom Fiscal"), QStringLiteral("NFC-e"), QStringLiteral("Vendas")},
                            QStringLiteral("Cupom Fiscal"), true);
    chkTipoDoc = filtro(selecao, "chkTipoDoc", QStringLiteral("Tipos de documento"), {edttipoDoc});
    linha(chkTipoDoc, {edttipoDoc});
    chkjaentregue = new QCheckBox(QString::fromUtf8("Pedidos já entregue"), selecao);
    chkjaentregue->setObjectName(QStringLiteral("chkjaentregue"));
    // Shown by padroes only when the setting for pending deliveries is on.
    chkjaentregue->hide();
    linha(chkjaentregue, {});
    g->setRowStretch(l, 1);
    h->addWidget(selecao, 1);
    connect(btnCliente1, &QToolButton::clicked, this, [this] {
        buscaEm(edtCliente1, QStringLiteral("cliente"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("clientes"));
    });
    connect(btnVendedor1, &QToolButton::clicked, this, [this] {
        buscaEm(edtVendedor1, QStringLiteral("Vendedor"), QStringLiteral("cod_ven=<00>"), QStringLiteral("cod_ven"), QStringLiteral("Vendedores"));
    });
    return aba;
}

// Builds the product tab: order, report model and grouping on the left, filters in two columns on
// the right, then the connections that make some filters follow others. Its fields are read by
// leOpcoesItens and its models are dispatched by executaItens. The delivery date widgets made here
// are also shown and hidden by the coupon tab, through modeloMudou.
QWidget* TMrgVendasCupomBD::montaAbaProdutos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProd"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdProduto = opcao(aba, "rdProduto", QStringLiteral("Nome do produto"));
    rdCodBar = opcao(aba, "rdCodBar", QString::fromUtf8("Código de barras"));
    rdCodRed = opcao(aba, "rdCodRed", QString::fromUtf8("Código reduzido"));
    auto* g1 = grupo(aba, QStringLiteral(" Ordem de listagem"), {rdProduto, rdCodBar, rdCodRed});
    g1->setObjectName(QStringLiteral("GroupBox1"));
    esquerda->addWidget(g1);
    rdMovItens = opcao(aba, "rdMovItens", QStringLiteral("Movimento p/ itens"));
    rdTotalItens = opcao(aba, "rdTotalItens", QStringLiteral("Totalizador p/ itens"));
    rdTotalizadorData2 = opcao(aba, "rdTotalizadorData2", QStringLiteral("Totalizador p/ data"));
    rdTotalNCM = opcao(aba, "rdTotalNCM", QStringLiteral("Totalizador p/ NCM"));
    rdTotalPC = opcao(aba, "rdTotalPC", QStringLiteral("Totalizador CST de PIS/COFINS"));
    rdProdutosPendentes = opcao(aba, "rdProdutosPendentes", QStringLiteral("Produtos entrega pendente"));
    rdEntregasdoproduto = opcao(aba, "rdEntregasdoproduto", QStringLiteral("Entregas do produto"));
    rdCFOP = opcao(aba, "rdCFOP", QString::fromUtf8("Sintético CFOP/ICMS (NFC_E)"));
    rdTotalDataTributos = opcao(aba, "rdTotalDataTributos", QStringLiteral("Totalizador p/ data x tributos"));
    rdContribMarginal = opcao(aba, "rdContribMarginal", QString::fromUtf8("Contribuição marginal das vendas"));
    rdTotalItem_m_Est = opcao(aba, "rdTotalItem_m_Est", QStringLiteral("Totalizador p/ itens c/ mov.Estoque"));
    rdScantech = opcao(aba, "rdScantech", QString::fromUtf8("Promoções Scanntech - Analítico"));
    auto* g2 = grupo(aba, QString(),
                     {rdMovItens, rdTotalItens, rdTotalizadorData2, rdTotalNCM, rdTotalPC, rdProdutosPendentes, rdEntregasdoproduto, rdCFOP,
                      rdTotalDataTributos, rdContribMarginal, rdTotalItem_m_Est, rdScantech});
    g2->setObjectName(QStringLiteral("GroupBox2"));
    chkjaentregue2 = new QCheckBox(QString::fromUtf8("Pedidos já entregue"), g2);
    chkjaentregue2->setObjectName(QStringLiteral("chkjaentregue2"));
    g2->layout()->addWidget(chkjaentregue2);
    chkjaentregue2->hide();
    esquerda->addWidget(g2);
    rdSetor = opcao(aba, "rdSetor", QStringLiteral("Por departamento"));
    rdMerc = opcao(aba, "rdMerc", QStringLiteral("Por produto"));
    rdFornecedor = opcao(aba, "rdFornecedor", QStringLiteral("Por fornecedor"));
    auto* g4 = grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdSetor, rdMerc, rdFornecedor});
    g4->setObjectName(QStringLiteral("GroupBox4"));
    // Grouping by product is the starting choice, and also what leOpcoesItens falls back to when
    // neither of the other two is checked.
    rdMerc->setChecked(true);
    esquerda->addWidget(g4);
    chkComple2 = new QCheckBox(QStringLiteral("Imprimir complemento de mercadoria"), aba);
    chkComple2->setObjectName(QStringLiteral("chkComple2"));
    chkPrintNcm = new QCheckBox(QStringLiteral("Imprimir NCM da mercadoria"), aba);
    chkPrintNcm->setObjectName(QStringLiteral("chkPrintNcm"));
    esquerda->addWidget(chkComple2);
    esquerda->addWidget(chkPrintNcm);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), aba);
    auto* g = new QGridLayout(selecao);
    g->setVerticalSpacing(2);
    g->setHorizontalSpacing(2);
    g->setContentsMargins(4, 4, 4, 4);
    // The filters in two columns of label and fields.
    int n = 0;
    // The first 18 filters go to columns 0 and 1, the rest to columns 2 and 3, starting again at
    // row 0. So n = 17, chkPisCofins, is the last on the left, and n = 18, chkPiscofinsFonte, is
    // the first on the right. A filter inserted earlier moves every later one down and pushes
    // chkPisCofins across.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        const int coluna = n < 18 ? 0 : 2;
        const int l = n < 18 ? n : n - 18;
        g->addWidget(rotulo, l, coluna);
        g->addWidget(emLinha(selecao, campos), l, coluna + 1);
        ++n;
    };
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    // For boxes that are a condition by themselves or whose link to other widgets is connected by
    // hand further down, as with chkCompararCompra.
    auto marca = [selecao](const char* nome, const QString& legenda) {
        auto* c = new QCheckBox(legenda, selecao);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    edtNota2 = edita(selecao, "edtNota2", 70, 10);
    edtNota22 = edita(selecao, "edtNota22", 70, 10);
    edtNota2->setText(QStringLiteral("0"));
    edtNota22->setText(QStringLiteral("0"));
    chkNota2 = filtro(selecao, "chkNota2", QString::fromUtf8("Número do cupom"), {edtNota2, edtNota22});
    linha(chkNota2, {edtNota2, a(), edtNota22});
    edtDataEmi1 = edita(selecao, "edtDataEmi1", 75, 10);
    edtDataEmi2 = edita(selecao, "edtDataEmi2", 75, 10);
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", QString::fromUtf8("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    linha(chkDataEmi2, {edtDataEmi1, a(), edtDataEmi2});
    edtProduto2 = edita(selecao, "edtProduto2", 140, 50);
    maiusculas(edtProduto2);
    btnProduto = busca(selecao, "btnProduto", QStringLiteral("Localizar produto"));
    chkNomePro2 = filtro(selecao, "chkNomePro2", QStringLiteral("Nome do produto"), {edtProduto2});
    linha(chkNomePro2, {edtProduto2, btnProduto});
    edtCodBar2 = edita(selecao, "edtCodBar2", 130, 20);
    chkCodBar2 = filtro(selecao, "chkCodBar2", QString::fromUtf8("Código de barras"), {edtCodBar2});
    linha(chkCodBar2, {edtCodBar2});
    edtCodBar = edita(selecao, "edtCodBar", 68, 20);
    edtBar2 = edita(selecao, "edtBar2", 68, 20);
    CheckBox1 = filtro(selecao, "CheckBox1", QString::fromUtf8("Código de barras ( por intervalo )"), {edtCodBar, edtBar2});
    linha(CheckBox1, {edtCodBar, a(), edtBar2});
    edtCodRed2 = edita(selecao, "edtCodRed2", 70, 10);
    edtcodRed22 = edita(selecao, "edtcodRed22", 70, 10);
    edtCodRed2->setText(QStringLiteral("0"));
    edtcodRed22->setText(QStringLiteral("0"));
    chkCodRed2 = filtro(selecao, "chkCodRed2", QString::fromUtf8("Código reduzido"), {edtCodRed2, edtcodRed22});
    linha(chkCodRed2, {edtCodRed2, a(), edtcodRed22});
    lblDep = new QLabel(QStringLiteral("Departamento"), selecao);
    lblDep->setMaximumWidth(260);
    // Not to be confused with chksetor below, whose name differs by little: this box filters by
    // the departments that departamentos() returns, while chksetor filters by the sector name
    // chosen in edtSetor.
    chkSetor2 = filtroDepartamentos(selecao, lblDep);
    chkSetor2->setObjectName(QStringLiteral("chkSetor2"));
    linha(chkSetor2, {lblDep});
    edtSetor = lista(selecao, "edtSetor", {}, 140);
    chksetor = filtro(selecao, "chksetor", QStringLiteral("Setor"), {edtSetor});
    linha(chksetor, {edtSetor});
    edtVendedor2 = lista(selecao, "edtVendedor2", {}, 140);
    btnVendedor2 = busca(selecao, "btnVendedor2", QStringLiteral("Localizar vendedor"));
    chkVendedor2 = filtro(selecao, "chkVendedor2", QStringLiteral("Vendedor"), {edtVendedor2});
    linha(chkVendedor2, {edtVendedor2, btnVendedor2});
    edtCliente2 = lista(selecao, "edtCliente2", {}, 140);
    btnCliente2 = busca(selecao, "btnCliente2", QStringLiteral("Localizar cliente"));
    chkCliente2 = filtro(selecao, "chkCliente2", QStringLiteral("Cliente"), {edtCliente2});
    linha(chkCliente2, {edtCliente2, btnCliente2});
    edtCatCli2 = lista(selecao, "edtCatCli2", {}, 140);
    chkCatCli2 = filtro(selecao, "chkCatCli2", QStringLiteral("Categoria de Cliente"), {edtCatCli2});
    linha(chkCatCli2, {edtCatCli2});
    chkNotaVen2 = marca("chkNotaVen2", QString::fromUtf8("Cupons c/ cliente não informado"));
    linha(chkNotaVen2, {});
    edtcx2 = edita(selecao, "edtcx2", 60, 6);
    edtcx2->setText(QStringLiteral("0"));
    chkCx2 = filtro(selecao, "chkCx2", QString::fromUtf8("Número do caixa"), {edtcx2});
    linha(chkCx2, {edtcx2});
    edtForma2 = caixaTexto(selecao, "edtForma2", kFormas, QStringLiteral("Dinheiro"), true);
    chkForma2 = filtro(selecao, "chkForma2", QStringLiteral("Forma de pagamento"), {edtForma2});
    linha(chkForma2, {edtForma2});
    edtTipo2 = new QListWidget(selecao);
    edtTipo2->setObjectName(QStringLiteral("edtTipo2"));
    edtTipo2->addItems({QStringLiteral("A vista"), QStringLiteral("A prazo"), QStringLiteral("O.S.")});
    edtTipo2->setFixedSize(120, 58);
    chkTipo2 = filtro(selecao, "chkTipo2", QStringLiteral("Tipo de venda"), {edtTipo2});
    linha(chkTipo2, {edtTipo2});
    edtTrib = lista(selecao, "edtTrib", {}, 140);
    chkTrib = filtro(selecao, "chkTrib", QString::fromUtf8("Tributação"), {edtTrib});
    linha(chkTrib, {edtTrib});
    edtTribicmsNfce = lista(selecao, "edtTribicmsNfce", {}, 140);
    // Despite its name this box filters by the ICMS tax of the NFC-e, and ends in tributoNfce. The
    // PIS/COFINS tax is chkPisCofins below, which ends in tributoPC.
    chkTribPisCofins = filtro(selecao, "chkTribPisCofins", QStringLiteral("Tributos de ICMS - Nfc-e"), {edtTribicmsNfce});
    linha(chkTribPisCofins, {edtTribicmsNfce});
    edtTributosPC = lista(selecao, "edtTributosPC", {}, 140);
    chkPisCofins = filtro(selecao, "chkPisCofins", QStringLiteral("Tributos de PIS / COFINS"), {edtTributosPC});
    linha(chkPisCofins, {edtTributosPC});
    chkPiscofinsFonte = marca("chkPiscofinsFonte", QStringLiteral("PIS e COFINS pago na fonte"));
    linha(chkPiscofinsFonte, {});
    // These two say which way the stock filter goes, and count only while chkProEstoque is ticked.
    // One is checked from the start, so ticking the box already gives a definite answer.
    rMarcados = opcao(selecao, "rMarcados", QStringLiteral("Marcados"));
    rDesmarcados = opcao(selecao, "rDesmarcados", QStringLiteral("Desmarcados"));
    rMarcados->setChecked(true);
    chkProEstoque = filtro(selecao, "chkProEstoque", QStringLiteral("Produto de estoque"), {rMarcados, rDesmarcados});
    linha(chkProEstoque, {rMarcados, rDesmarcados});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 140);
    btnfornecedor2 = busca(selecao, "btnfornecedor2", QStringLiteral("Localizar fornecedor"));
    chkFornecedor = filtro(selecao, "chkFornecedor", QStringLiteral("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor, btnfornecedor2});
    edtLocaliz = edita(selecao, "edtLocaliz", 140, 30);
    chkLocaliz = filtro(selecao, "chkLocaliz", QString::fromUtf8("Localização"), {edtLocaliz});
    linha(chkLocaliz, {edtLocaliz});
    edtSubc = lista(selecao, "edtSubc", {}, 140);
    // A check box like the other filters, in spite of the prefix it shares with the radio buttons;
    // it does not take part in choosing a model.
    rdSubC = filtro(selecao, "rdSubC", QString::fromUtf8("Sub classifiação"), {edtSubc});
    linha(rdSubC, {edtSubc});
    // Each entry must begin with the one-digit number of its table: leOpcoesItens reads only the
    // first character, so "3 - Venda 3" gives 3. The box is not editable, which keeps that form.
    edtTabela = caixaTexto(selecao, "edtTabela",
                           {QStringLiteral("1 - Venda 1"), QStringLiteral("2 - Venda 2"), QStringLiteral("3 - Venda 3"),
                            QString::fromUtf8("4 - Promoção")},
                           QStringLiteral("1 - Venda 1"), false);
    chkTabela = filtro(selecao, "chkTabela", QString::fromUtf8("Tabela de preços"), {edtTabela});
    linha(chkTabela, {edtTabela});
    edtTipoDoc2 = caixaTexto(selecao, "edtTipoDoc2", {QStringLiteral("Cupom Fiscal"), QStringLiteral("NFC-e"), QStringLiteral("Vendas")},
                             QStringLiteral("Cupom Fiscal"), true);
    chkTipoDoc2 = filtro(selecao, "chkTipoDoc2", QStringLiteral("Tipos de documento"), {edtTipoDoc2});
    linha(chkTipoDoc2, {edtTipoDoc2});
    edtCod2 = edita(selecao, "edtCod2", 60, 6);
    edtCod2->setText(QStringLiteral("0"));
    chkCod2 = filtro(selecao, "chkCod2", QString::fromUtf8("Código da empresa"), {edtCod2});
    linha(chkCod2, {edtCod2});
    edthora21 = hora(selecao, "edthora21");
    edthora22 = hora(selecao, "edthora22");
    chkHora2 = filtro(selecao, "chkHora2", QStringLiteral("Hora"), {edthora21, edthora22});
    linha(chkHora2, {edthora21, a(), edthora22});
    Edtplaca2 = edita(selecao, "Edtplaca2", 100, 10);
    maiusculas(Edtplaca2);
    chkplaca2 = filtro(selecao, "chkplaca2", QString::fromUtf8("Placa de veículo"), {Edtplaca2});
    linha(chkplaca2, {Edtplaca2});
    chkplaca2inf = marca("chkplaca2inf", QStringLiteral("Cupons com placa informada"));
    linha(chkplaca2inf, {});
    chkAtoc = marca("chkAtoc", QStringLiteral("Cupons com ato cooperativo"));
    linha(chkAtoc, {});
    edtFaturado2 = new QListWidget(selecao);
    edtFaturado2->setObjectName(QStringLiteral("edtFaturado2"));
    edtFaturado2->addItems({QString::fromUtf8("só os Faturados"), QString::fromUtf8("só os Não faturados")});
    edtFaturado2->setFixedSize(150, 40);
    chkFaturado2 = filtro(selecao, "chkFaturado2", QStringLiteral("Cupom faturados"), {edtFaturado2});
    chkFaturado2->setChecked(true);
    linha(chkFaturado2, {edtFaturado2});
    dataE1 = edita(selecao, "dataE1", 90, 10);
    DataE2 = edita(selecao, "DataE2", 90, 10);
    // This separator is kept in a member, unlike those of the other ranges, because
    // escondeDataEntrega has to hide it along with the two dates.
    lblDataEntrega = a();
    chkDataEntrega = filtro(selecao, "chkDataEntrega", QStringLiteral("Data de entrega"), {dataE1, DataE2});
    linha(chkDataEntrega, {dataE1, lblDataEntrega, DataE2});
    lstCompararCompra = new QListWidget(selecao);
    lstCompararCompra->setObjectName(QStringLiteral("lstCompararCompra"));
    lstCompararCompra->addItems({QString::fromUtf8("Custo médio"), QStringLiteral("Valor original compra"), QStringLiteral("Valor Compra + Encargos")});
    lstCompararCompra->setFixedSize(170, 56);
    // Disabled, like chkCustoCadastro below, until chkCompararCompra is ticked; the connection
    // further down enables both.
    lstCompararCompra->setEnabled(false);
    chkCustoCadastro = marca("chkCustoCadastro", QStringLiteral("Custos do cadastro"));
    chkCustoCadastro->setEnabled(false);
    chkCompararCompra = marca("chkCompararCompra", QStringLiteral("Comparar compra"));
    linha(chkCompararCompra, {lstCompararCompra});
    linha(chkCustoCadastro, {});
    edtClubeScantech = lista(selecao, "edtClubeScantech", {}, 140);
    chkClubeScantech = filtro(selecao, "chkClubeScantech", QStringLiteral("Promoção do clube Scanntech"), {edtClubeScantech}, false);
    edtVig1 = new QLabel(selecao);
    edtVig1->setObjectName(QStringLiteral("edtVig1"));
    edtAtuivo = new QLabel(selecao);
    edtAtuivo->setObjectName(QStringLiteral("edtAtuivo"));
    edtVig2 = new QLabel(selecao);
    edtVig2->setObjectName(QStringLiteral("edtVig2"));
    linha(chkClubeScantech, {edtClubeScantech, edtVig1, edtAtuivo, edtVig2});
    // The labels keep their whole text; the fields' column gives way.
    g->setColumnMinimumWidth(0, CheckBox1->sizeHint().width());
    g->setColumnMinimumWidth(2, chkClubeScantech->sizeHint().width());
    h->addWidget(selecao, 1);
    // The delivery dates start hidden. The call has to come after their widgets were created,
    // since it uses all four of them.
    escondeDataEntrega(true);

    // Comparing with a purchase: the list and the register's costs follow the box.
    connect(chkCompararCompra, &QCheckBox::toggled, this, [this](bool marcado) {
        lstCompararCompra->setEnabled(marcado);
        chkCustoCadastro->setEnabled(marcado);
        if (marcado)
            lstCompararCompra->setFocus();
    });
    // The marginal contribution report turns the purchase comparison on by ticking the box, and
    // the connection above then enables the cost list. Moving to another model leaves the box
    // ticked.
    connect(rdContribMarginal, &QRadioButton::toggled, this, [this](bool ligado) {
        if (ligado)
            chkCompararCompra->setChecked(true);
    });
    // These two models bring up the delivery dates and the eight in the next loop put them away.
    // rdContribMarginal and rdScantech are in neither list, so choosing them leaves the dates as
    // they were.
    for (QRadioButton* r : {rdEntregasdoproduto, rdCFOP})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado)
                escondeDataEntrega(false);
        });
    for (QRadioButton* r : {rdMovItens, rdTotalItens, rdTotalItem_m_Est, rdTotalizadorData2, rdTotalNCM, rdTotalPC, rdTotalDataTributos,
                            rdProdutosPendentes})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado)
                escondeDataEntrega(true);
        });
    connect(btnCliente2, &QToolButton::clicked, this, [this] {
        buscaEm(edtCliente2, QStringLiteral("cliente"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("clientes"));
    });
    connect(btnVendedor2, &QToolButton::clicked, this, [this] {
        buscaEm(edtVendedor2, QStringLiteral("Vendedor"), QStringLiteral("cod_ven=<00>"), QStringLiteral("cod_ven"), QStringLiteral("Vendedores"));
    });
    connect(btnfornecedor2, &QToolButton::clicked, this, [this] {
        buscaEm(edtFornecedor, QStringLiteral("fornecedor"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("fornecedores"));
    });
    // Unlike the other searches this one brings back a name, because the product filter is free
    // text and not a list of codes. An empty result leaves what was already typed.
    connect(btnProduto, &QToolButton::clicked, this, [this] {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            const QString nome = u->Busca_valor_do_registro(QStringLiteral("Produto"), QStringLiteral("cod_red=<00>"), QStringLiteral("Mercadorias"),
                                                            QStringLiteral("nom_mer"));
            if (!nome.isEmpty())
                edtProduto2->setText(nome);
        }
    });
    // Shows the start, state and end of the chosen promotion, stored by padroes under the second
    // user role. With no promotion chosen the list is empty and value() gives empty strings, which
    // clears the three labels.
    connect(edtClubeScantech, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QStringList partes = i >= 0 ? edtClubeScantech->itemData(i, Qt::UserRole + 1).toStringList() : QStringList();
        edtVig1->setText(partes.value(0));
        edtAtuivo->setText(partes.value(1));
        edtVig2->setText(partes.value(2));
    });
    return aba;
}

// Adds the window's context to the shared search, so that each button only has to name its list,
// record type, key pattern, key field and table.
void TMrgVendasCupomBD::buscaEm(QComboBox* destino, const QString& tipo, const QString& padrao, const QString& campo, const QString& tabela)
{
    escolheBuscado(m_ctx, destino, tipo, padrao, campo, tabela);
}

// Changes only what is seen: the tick and the dates stay as they were. That is why leOpcoesItens
// also checks that the box is visible before it uses the range. The casts give the braced list one
// element type, which the loop needs.
void TMrgVendasCupomBD::escondeDataEntrega(bool esconde)
{
    for (QWidget* w : {static_cast<QWidget*>(chkDataEntrega), static_cast<QWidget*>(dataE1), static_cast<QWidget*>(DataE2),
                       static_cast<QWidget*>(lblDataEntrega)})
        w->setVisible(!esconde);
}

// Has three outcomes for the delivery dates on the other tab. The models rdTrocoAmigo and
// rdCreditos show them, rdTotalHora and rdCancel leave them as they are, and the remaining ones
// hide them. The chart button simply follows rdTotalHora.
void TMrgVendasCupomBD::modeloMudou()
{
    btnGrafico->setVisible(rdTotalHora->isChecked());
    if (rdTrocoAmigo->isChecked() || rdCreditos->isChecked())
        escondeDataEntrega(false);
    else if (!rdTotalHora->isChecked() && !rdCancel->isChecked())
        escondeDataEntrega(true);
}

void TMrgVendasCupomBD::abaMudou()
{
    // Both tabs run their reports.
    btnImprimir->setEnabled(true);
    btnExcel->setEnabled(true);
}

// Finishes the window with what the constructor leaves open: button images, options that depend on
// the settings, and the look-up lists from two databases. Both tabs are filled from the same query
// results. It ends on the coupon tab.
void TMrgVendasCupomBD::padroes()
{
    // The dialogs may be unavailable; then the buttons just go without their images, and the rest
    // of the setup continues.
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        u->configuraBotoesSpeed(QStringLiteral("GRAFICO"), QString::fromUtf8("Visualizar Gráfico"), btnGrafico, 4, tolBar, 0);
        for (auto [b, dica] : {std::pair{btnCliente1, "Localizar cliente"}, {btnCliente2, "Localizar cliente"}, {btnVendedor1, "Localizar vendedor"},
                               {btnVendedor2, "Localizar vendedor"}, {btnProduto, "Localizar produto"}, {btnfornecedor2, "Localizar fornecedor"}})
            u->configuraImagemSpeed(b, QStringLiteral("ico-search.bmp"), QString::fromUtf8(dica));
    }
    btnGrafico->setVisible(rdTotalHora->isChecked());
    // The settings, read once.
    auto ligado = [this](const char* chave) {
        // Without a configuration store every setting counts as off, so the options that depend on
        // one stay hidden.
        ConfigGeralStore* c = m_ctx.config;
        return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave)));
    };
    rdFrete->setVisible(ligado("chkFrete"));
    // One setting governs four widgets: a model and a check box on each tab.
    const bool pendente = ligado("chkPendente");
    rdPendentes->setVisible(pendente);
    rdProdutosPendentes->setVisible(pendente);
    chkjaentregue->setVisible(pendente);
    chkjaentregue2->setVisible(pendente);
    // Kept in a member because both readers copy it into their filter at each run.
    m_segundaForma = ligado("chkSegunda_forma_pag");
    rdTrocoAmigo->setVisible(ligado("chkTrocoAmigo"));
    // isVisibleTo ignores whether the window itself is on screen yet, where isVisible would be
    // false before the first show. A true answer also means that the setting was found on, so
    // m_ctx.config is not null in this block.
    if (rdTrocoAmigo->isVisibleTo(this)) {
        const QString t = m_ctx.config->Busca_Valor_Referencia(QStringLiteral("edtTituloTroco")).trimmed();
        // A blank title becomes "Troco amigo". With the setting "Vale" the button reads "Relatório
        // Vale", and leOpcoes passes the same title on to the report.
        m_tituloTroco = t.isEmpty() ? QStringLiteral("Troco amigo") : t;
        rdTrocoAmigo->setText(QString::fromUtf8("Relatório ") + m_tituloTroco);
    }
    rdScantech->setVisible(ligado("chkClubeScantech"));
    edtFaturado->setCurrentRow(0);
    edtFaturado2->setCurrentRow(0);
    // The look-up lists: customers and categories in the receivables database, the rest in the
    // main one.
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    // When no receivables module is at hand the customer and category lists are left alone, and
    // the lists from the main database are still filled.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        r->dtmConectBanco(true);
        const auto clientes = itens(r->dtbReceber, QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME"));
        recarrega(edtCliente1, clientes);
        recarrega(edtCliente2, clientes);
        const auto categorias = itens(r->dtbReceber, QStringLiteral("select CONTROL, CATEGORIA from CATCLIENTES order by CATEGORIA"));
        recarrega(edtCatCli, categorias);
        recarrega(edtCatCli2, categorias);
        // Selects the category with code 0. When there is none, findData gives -1 and nothing is
        // selected, which the readers also take as category 0.
        edtCatCli->setCurrentIndex(edtCatCli->findData(0));
        edtCatCli2->setCurrentIndex(edtCatCli2->findData(0));
    }
    const auto vendedores = itens(db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    recarrega(edtVendedor1, vendedores);
    recarrega(edtVendedor2, vendedores);
    // The sector has no code of its own here, so the name is both what is shown and what
    // leOpcoesItens puts in the filter; the sub class below works the same way.
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
    recarrega(edtTrib, itens(db, QStringLiteral("select COD_PROG, NOM_ALI from ALIQUOTAS where Aliquota>0 or cod_prog>='16' order by COD_PROG")));
    recarrega(edtTribicmsNfce, itens(db, QStringLiteral("select COD_TRIB, DESC_TRIB from TRIBUTOS_ICM where tipo_imp='NFCE' order by DESC_TRIB")));
    recarrega(edtTributosPC, itens(db, QStringLiteral("select COD_TRIB, DESC_TRIB from TRIBUTOS_PC order by DESC_TRIB")));
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtSubc, itens(db, QStringLiteral("Select Distinct SUB_CLASSE from Mercadorias where SUB_CLASSE is not null order by SUB_CLASSE")));
    {
        vk::db::Query q(db, QStringLiteral("select ID_PROM, TIT_PROM, VIG_IN_DH, VIG_OUT_DH, ATV_PROM from SCANTECH_PROMO order by TIT_PROM"), {});
        // The fields are read by position, so the order of the select must be kept: 0 is the code
        // stored with the entry, 1 the title, 2 and 3 the start and end dates, 4 the flag, where
        // "T" is shown as "Ativo" and anything else as "Inativo".
        for (q.Open(); !q.Eof(); q.Next()) {
            edtClubeScantech->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
            edtClubeScantech->setItemData(edtClubeScantech->count() - 1,
                                          QStringList{vk::relatorios::data(q.Fields(2).AsDateTime().date()),
                                                      q.Fields(4).AsString() == QLatin1String("T") ? QStringLiteral("Ativo") : QStringLiteral("Inativo"),
                                                      vk::relatorios::data(q.Fields(3).AsDateTime().date())},
                                          Qt::UserRole + 1);
        }
        // A combo box normally selects the first entry added to an empty list. Clearing that makes
        // the user choose, and lets leOpcoesItens tell that no promotion was chosen.
        edtClubeScantech->setCurrentIndex(-1);
    }
    PageCompras->setCurrentWidget(TabNotas);
    // The shop's own name for other forms is a tenth payment item.
    QString outros = QStringLiteral("Outros");
    // The name starts as "Outros" and stays so when the functions module is not available. The
    // result also goes to the coupon reports through leOpcoes.
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
        f->Nome_forma_Cx_outros(outros);
    m_nomeOutros = outros;
    // Without this test a shop that kept the standard name would see "Outros" twice in both lists.
    if (outros != QLatin1String("Outros")) {
        edtForma->addItem(outros);
        edtForma2->addItem(outros);
    }
}

// Reads the coupon tab into the options, for printing and for the chart alike. A filter whose box
// is not ticked leaves its field as the struct made it. The first ticked filter with an unusable
// value shows a warning and ends the reading with nullopt, so callers get a complete set or none.
std::optional<OpcoesCupom> TMrgVendasCupomBD::leOpcoes()
{
    OpcoesCupom o;
    FiltroCupons& f = o.filtro;
    f.segundaForma = m_segundaForma;
    o.tituloTroco = m_tituloTroco;
    o.nomeOutros = m_nomeOutros;
    o.complemento = chkComple->isChecked();
    o.entregues = chkjaentregue->isChecked();
    // Warns and returns the empty result in one expression, so that each check can leave with a
    // single return.
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesCupom> {
        avisa(texto);
        return std::nullopt;
    };
    f.semCliente = chkNotaVen1->isChecked();
    // The code stored with the entry goes into the filter, not the name shown. Without a chosen
    // entry the data would convert to 0, so a negative index is refused first.
    if (chkCliente1->isChecked()) {
        if (edtCliente1->currentIndex() < 0)
            return recusa(msgFiltro(chkCliente1->text(), "escolha o cliente."));
        f.cliente = edtCliente1->currentData().toInt();
    }
    if (chkNumero->isChecked()) {
        const auto n1 = inteiroDigitado(edtNumero->text());
        const auto n2 = inteiroDigitado(edtNumero2->text());
        if (!n1 || !n2)
            return recusa(msgFiltro(chkNumero->text(), "informe os dois números em números inteiros."));
        f.numeros = std::pair{*n1, *n2};
    }
    if (chkCx->isChecked()) {
        const auto cx = inteiroDigitado(edtCx->text());
        if (!cx)
            return recusa(msgFiltro(chkCx->text(), "informe o número do caixa em números."));
        f.caixa = *cx;
    }
    if (chkforma->isChecked()) {
        if (edtForma->currentText().trimmed().isEmpty())
            return recusa(msgFiltro(chkforma->text(), "informe a forma de pagamento."));
        f.forma = edtForma->currentText();
    }
    if (chkDataEmi->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEmi->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.datas = std::pair{*d1, *d2};
        // The period line repeats the dates as typed, only trimmed, while the filter gets the
        // parsed ones. Without the date filter the line stays as the struct made it.
        o.periodo = QStringLiteral("Periodo de: ") + edtData1->text().trimmed() + QStringLiteral(" a ") + edtData2->text().trimmed();
    }
    if (chkTipo->isChecked())
        f.tipoVenda = edtTipo->currentRow();
    if (chkVendedor1->isChecked()) {
        if (edtVendedor1->currentIndex() < 0)
            return recusa(msgFiltro(chkVendedor1->text(), "escolha o vendedor."));
        f.vendedor = edtVendedor1->currentData().toInt();
    }
    if (chkCod1->isChecked()) {
        // An empty company is company 0.
        const QString t = edtcod1->text().trimmed();
        const auto emp = t.isEmpty() ? std::optional<int>(0) : inteiroDigitado(t);
        if (!emp)
            return recusa(msgFiltro(chkCod1->text(), "informe o código da empresa em números."));
        f.empresa = *emp;
    }
    if (chkhora1->isChecked()) {
        const auto h1 = horaDigitada(edtHora11->text());
        const auto h2 = horaDigitada(edtHora12->text());
        if (!h1 || !h2)
            return recusa(msgFiltro(chkhora1->text(), "informe horas válidas no formato hh:mm."));
        f.horas = std::pair{*h1, *h2};
    }
    if (chkFaturado->isChecked())
        f.faturados = edtFaturado->currentRow() == 0;
    if (chkplaca->isChecked())
        f.placa = edtPlaca->text().trimmed();
    f.comPlaca = chkplacainf->isChecked();
    if (chkTipoDoc->isChecked())
        f.modelo = modeloDoTipoDocumento(edttipoDoc->currentText());
    f.atoCooperativo = chkAtoc1->isChecked();
    // A ticked box with no category chosen still sets the filter, with category 0; this one does
    // not refuse.
    if (chkCatCli->isChecked())
        f.categoria = edtCatCli->currentIndex() >= 0 ? edtCatCli->currentData().toInt() : 0;
    // The date order is the last resort of the chain, so it also applies if no order button is
    // checked.
    f.ordem = rdNroNotas->isChecked()     ? OrdemCupons::Numero
              : rdCodCliente->isChecked() ? OrdemCupons::CodigoCliente
              : rdNomeCli->isChecked()    ? OrdemCupons::NomeCliente
                                          : OrdemCupons::Data;
    return o;
}

// Opens the receivables database only when a category filter is set, since the category is looked
// up there and not in the main database. Without the filter a default test is returned.
TesteCategoria TMrgVendasCupomBD::testeCategoria(const OpcoesCupom& o)
{
    // Asks whether the filter was set, not whether its value is nonzero: category 0 goes on to
    // build a real test.
    if (!o.filtro.categoria)
        return {};
    TdtmReceber& r = m_ctx.modReceber();
    r.dtmConectBanco(true);
    return TesteCategoria(r.dtbReceber, &r.ibtReceber, *o.filtro.categoria);
}

// Runs the model chosen on the current tab. The product tab is handed over whole to executaItens.
// For coupons the filters are read first, then the snapshot is renewed, and the checked model
// leads to one of three families: cancelled documents, totals, or coupon listings.
void TMrgVendasCupomBD::executa(bool planilha)
{
    if (PageCompras->currentWidget() != TabNotas) {
        executaItens(planilha);
        return;
    }
    const auto o = leOpcoes();
    if (!o)
        return;
    // Printing and the sheet alike read a fresh snapshot.
    novoRetrato(m_aplicativo);
    const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    // Handled before the other models because it works from other sources: the NFE database plus
    // the main database itself, not the snapshot pair. Of the filters only the date range is
    // passed on, but leOpcoes has already checked all the ticked ones.
    if (rdCancel->isChecked()) {
        // Printed only: the sheet button prints it as well.
        TdtmNFE& nfe = m_ctx.modNfe();
        nfe.dtmConectBanco(true);
        Molde m(m_rdp, nullptr, porcento);
        preparaMolde(m);
        imprimeCanceladas(m, Base{nfe.dtbNFE, &nfe.ibtNFE}, Base{m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo}, canceladasNfce(),
                          o->filtro.datas);
        return;
    }
    const TesteCategoria teste = testeCategoria(*o);
    // The second argument decides the output: a pointer to the sheet when planilha is true, null
    // for printing alone.
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    if (rdTotalizadorData->isChecked() || rdTotalizadorDataMes->isChecked() || rdTotalHora->isChecked()) {
        // The block is entered only for these three models, so the final case can only be
        // rdTotalizadorData.
        const Totalizador t = rdTotalHora->isChecked()          ? Totalizador::DataHora
                              : rdTotalizadorDataMes->isChecked() ? Totalizador::DataMes
                                                                  : Totalizador::Data;
        imprimeTotais(&m, b, t, *o, teste);
        return;
    }
    // Whatever is not named here is the plain coupon listing, the model checked when the window is
    // built.
    const Conferencia c = rdConfNotaItens->isChecked() ? Conferencia::Itens
                          : rdPendentes->isChecked()   ? Conferencia::Pendentes
                          : rdFrete->isChecked()       ? Conferencia::Frete
                          : rdCreditos->isChecked()    ? Conferencia::Creditos
                          : rdTrocoAmigo->isChecked()  ? Conferencia::TrocoAmigo
                                                       : Conferencia::Cupons;
    imprimeConferencia(m, b, c, *o, teste);
}

// Switches between the tabs and the chart. If the chart is showing, it goes back and reads
// nothing. Otherwise it runs the date and hour totals with the filters of the coupon tab and draws
// the result.
void TMrgVendasCupomBD::btnGraficoClick()
{
    if (pnlGrafico->isVisible()) {
        pnlGrafico->hide();
        PageCompras->show();
        showNormal();
        return;
    }
    const auto o = leOpcoes();
    if (!o)
        return;
    // A failed read is logged with its detail and shown to the user in general words. The window
    // changes only after this block, so after a failure the tabs are still there with their
    // filters.
    try {
        novoRetrato(m_aplicativo);
        const TesteCategoria teste = testeCategoria(*o);
        // No report and no sheet: only the hour table.
        const QList<HoraValor> tabela =
            imprimeTotais(nullptr, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, Totalizador::DataHora, *o, teste);
        // The table goes through somasPorHora first, because the chart has one bar for each entry
        // it is given.
        grafico->define(somasPorHora(tabela));
    } catch (const std::exception& e) {
        qWarning().noquote() << "gráfico" << objectName() << QString::fromUtf8(e.what());
        avisa(QString::fromUtf8("Não foi possível ler os dados do relatório. Tente novamente; se repetir, chame o suporte."));
        return;
    }
    showMaximized();
    PageCompras->hide();
    pnlGrafico->show();
}

// The product tab's counterpart of leOpcoes, with the same contract: complete options, or nullopt
// after one warning. Alongside the filter it collects in textos the wording of some of the
// choices, and from it builds the text that describes the filter on the report.
std::optional<OpcoesItens> TMrgVendasCupomBD::leOpcoesItens()
{
    OpcoesItens o;
    FiltroItens& f = o.filtro;
    TextosFiltro textos;
    f.segundaForma = m_segundaForma;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesItens> {
        avisa(texto);
        return std::nullopt;
    };
    // Gives both numbers or neither, so a range with one unreadable end is refused as a whole.
    // "10" and "20" give the pair 10, 20, while "10" and "x" give nothing.
    auto par = [](QLineEdit* a, QLineEdit* b) -> std::optional<std::pair<int, int>> {
        const auto x = inteiroDigitado(a->text());
        const auto y = inteiroDigitado(b->text());
        if (!x || !y)
            return std::nullopt;
        return std::pair{*x, *y};
    };
    // Tells "nothing chosen" apart from a chosen entry: currentData() alone would give an invalid
    // QVariant, which converts to 0 or to an empty string without complaint.
    auto escolhido = [](QComboBox* c) -> std::optional<QVariant> {
        if (c->currentIndex() < 0)
            return std::nullopt;
        return c->currentData();
    };
    f.semCliente = chkNotaVen2->isChecked();
    if (chkForma2->isChecked()) {
        if (edtForma2->currentText().trimmed().isEmpty())
            return recusa(msgFiltro(chkForma2->text(), "informe a forma de pagamento."));
        f.forma = edtForma2->currentText();
        textos.forma = edtForma2->currentText();
    }
    // The look-up lists: a code chosen from the list.
    const struct {
        QCheckBox* caixa;
        QComboBox* lista;
        std::optional<int>* destino;
        // Null for the two taxes, whose choice does not appear in the filter text; the loop checks
        // it before writing.
        QString* texto;
        const char* msg;
    } listas[] = {{chkCliente2, edtCliente2, &f.cliente, &textos.cliente, "escolha o cliente."},
                  {chkVendedor2, edtVendedor2, &f.vendedor, &textos.vendedor, "escolha o vendedor."},
                  {chkFornecedor, edtFornecedor, &f.fornecedor, &textos.fornecedor, "escolha o fornecedor."},
                  {chkTribPisCofins, edtTribicmsNfce, &f.tributoNfce, nullptr, "escolha o tributo."},
                  {chkPisCofins, edtTributosPC, &f.tributoPC, nullptr, "escolha o tributo."}};
    // Handles five filters with one set of rules: skip if not ticked, refuse if nothing is chosen,
    // store the code otherwise. The pointers lead to f and textos above, so both must outlive the
    // table, as they do in this method.
    for (const auto& l : listas) {
        if (!l.caixa->isChecked())
            continue;
        const auto v = escolhido(l.lista);
        bool ok = false;
        // With nothing chosen toInt is not called and ok stays false, so that case and a code that
        // is not a number end in the same refusal.
        const int codigo = v ? v->toInt(&ok) : 0;
        if (!ok)
            return recusa(msgFiltro(l.caixa->text(), l.msg));
        *l.destino = codigo;
        if (l.texto)
            *l.texto = l.lista->currentText();
    }
    if (chkSetor2->isChecked())
        f.departamentos = departamentos();
    // Checked only for the promotion model, because executaItens passes the promotion to that
    // report alone. With another model a ticked box without a choice does not stop the run.
    if (rdScantech->isChecked() && chkClubeScantech->isChecked() && edtClubeScantech->currentIndex() < 0)
        return recusa(msgFiltro(chkClubeScantech->text(), "escolha a promoção."));
    if (chkDataEmi2->isChecked()) {
        const auto d1 = dataDigitada(edtDataEmi1->text());
        const auto d2 = dataDigitada(edtDataEmi2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEmi2->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.datas = std::pair{*d1, *d2};
        textos.data1 = edtDataEmi1->text().trimmed();
        textos.data2 = edtDataEmi2->text().trimmed();
        o.periodo = QStringLiteral("Periodo de: ") + textos.data1 + QStringLiteral(" a ") + textos.data2;
        o.fimPeriodo = textos.data2;
    }
    // The box can stay ticked after a change of model has hidden it. Testing the visibility keeps
    // a range the user can no longer see from narrowing the report.
    if (chkDataEntrega->isChecked() && chkDataEntrega->isVisibleTo(this)) {
        const auto d1 = dataDigitada(dataE1->text());
        const auto d2 = dataDigitada(DataE2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEntrega->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.entrega = std::pair{*d1, *d2};
    }
    if (chkNota2->isChecked()) {
        // The result of par goes straight into the filter and is tested there; a refusal drops the
        // whole options object, so the empty value goes no further.
        f.numeros = par(edtNota2, edtNota22);
        if (!f.numeros)
            return recusa(msgFiltro(chkNota2->text(), "informe os dois números em números inteiros."));
        textos.numero1 = edtNota2->text().trimmed();
        textos.numero2 = edtNota22->text().trimmed();
    }
    if (chkCx2->isChecked()) {
        f.caixa = inteiroDigitado(edtcx2->text());
        if (!f.caixa)
            return recusa(msgFiltro(chkCx2->text(), "informe o número do caixa em números."));
    }
    if (chkNomePro2->isChecked())
        f.nome = edtProduto2->text().trimmed();
    if (chkCodBar2->isChecked())
        f.barras = edtCodBar2->text().trimmed();
    if (chkCodRed2->isChecked()) {
        f.codigos = par(edtCodRed2, edtcodRed22);
        if (!f.codigos)
            return recusa(msgFiltro(chkCodRed2->text(), "informe os dois códigos em números inteiros."));
    }
    if (CheckBox1->isChecked()) {
        // Each end needs at least one digit: "789" passes, while "ABC" or an empty field is
        // refused. The ends stay as text and are not converted, so leading zeros as in "0789" are
        // kept.
        auto temDigito = [](const QString& t) { return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }); };
        if (!temDigito(edtCodBar->text()) || !temDigito(edtBar2->text()))
            return recusa(msgFiltro(CheckBox1->text(), "informe os dois códigos de barras."));
        f.intervalo = std::pair{edtCodBar->text().trimmed(), edtBar2->text().trimmed()};
    }
    if (chksetor->isChecked()) {
        if (edtSetor->currentIndex() < 0)
            return recusa(msgFiltro(chksetor->text(), "escolha o setor."));
        f.setor = edtSetor->currentText();
    }
    // Read apart from the table of lists above because this code is kept as text; converting it to
    // a number would lose any leading zero.
    if (chkTrib->isChecked()) {
        const auto v = escolhido(edtTrib);
        if (!v)
            return recusa(msgFiltro(chkTrib->text(), "escolha a tributação."));
        f.tributacao = v->toString();
    }
    // No entry chosen filters the service orders, as the report always did.
    if (chkTipo2->isChecked())
        f.tipoVenda = edtTipo2->currentRow() < 0 ? 2 : edtTipo2->currentRow();
    if (chkCod2->isChecked()) {
        const QString t = edtCod2->text().trimmed();
        // Unreadable text leaves the optional empty and is caught by the test that follows; a
        // company 0 passes it, because the test asks for presence and not for a value.
        f.empresa = t.isEmpty() ? std::optional<int>(0) : inteiroDigitado(t);
        if (!f.empresa)
            return recusa(msgFiltro(chkCod2->text(), "informe o código da empresa em números."));
    }
    if (chkHora2->isChecked()) {
        const auto h1 = horaDigitada(edthora21->text());
        const auto h2 = horaDigitada(edthora22->text());
        if (!h1 || !h2)
            return recusa(msgFiltro(chkHora2->text(), "informe horas válidas no formato hh:mm."));
        f.horas = std::pair{*h1, *h2};
    }
    f.pisCofinsFonte = chkPiscofinsFonte->isChecked();
    // Three states: not ticked leaves the filter unset, ticked gives true for "Marcados" and false
    // for "Desmarcados". The invoiced filter further down works the same way with its two rows.
    if (chkProEstoque->isChecked())
        f.estoque = rMarcados->isChecked();
    if (chkLocaliz->isChecked())
        f.localizacao = edtLocaliz->text().trimmed();
    if (chkplaca2->isChecked())
        f.placa = Edtplaca2->text().trimmed();
    f.comPlaca = chkplaca2inf->isChecked();
    if (chkFaturado2->isChecked())
        f.faturados = edtFaturado2->currentRow() == 0;
    f.atoCooperativo = chkAtoc->isChecked();
    if (rdSubC->isChecked()) {
        if (edtSubc->currentIndex() < 0)
            return recusa(msgFiltro(rdSubC->text(), "escolha a sub classificação."));
        f.subClasse = edtSubc->currentText();
    }
    // "1 - Venda 1" is table 1.
    if (chkTabela->isChecked())
        f.tabela = inteiroDigitado(edtTabela->currentText().left(1)).value_or(1);
    if (chkTipoDoc2->isChecked())
        f.modelo = modeloDoTipoDocumento(edtTipoDoc2->currentText());
    if (chkCatCli2->isChecked())
        f.categoria = edtCatCli2->currentIndex() >= 0 ? edtCatCli2->currentData().toInt() : 0;
    f.ordem = rdCodBar->isChecked() ? OrdemItens::Barras : rdCodRed->isChecked() ? OrdemItens::Codigo : OrdemItens::Nome;
    // Comes after the filters because it needs the texts collected along the way.
    o.textoFiltro = textoFiltro(textos);
    o.grupo = rdSetor->isChecked() ? Agrupamento::Departamento : rdFornecedor->isChecked() ? Agrupamento::Fornecedor : Agrupamento::Produto;
    o.complemento = chkComple2->isChecked();
    o.imprimeNcm = chkPrintNcm->isChecked();
    o.comparar = chkCompararCompra->isChecked();
    o.custoCadastro = chkCustoCadastro->isChecked();
    o.entregues = chkjaentregue2->isChecked();
    // A list can have a current row that is not selected, and such a row does not count as a
    // choice. In that case the cost basis and its text keep the values the struct gave them.
    if (const int linha = lstCompararCompra->currentRow(); linha >= 0 && lstCompararCompra->currentItem()->isSelected()) {
        o.base = linha == 0 ? BaseCusto::Medio : linha == 1 ? BaseCusto::Original : BaseCusto::CompraEncargos;
        o.textoBase = lstCompararCompra->currentItem()->text();
    }
    return o;
}

// Runs the product tab: reads the filters, applies the extra demands of some models, renews the
// snapshot, and calls the report for the checked model.
void TMrgVendasCupomBD::executaItens(bool planilha)
{
    const auto o = leOpcoesItens();
    if (!o)
        return;
    // These demands depend on the model and so are checked here, not in leOpcoesItens. The totals
    // with stock movement need both a date range and the purchase comparison. They come before
    // novoRetrato, so a refusal does not cost a new snapshot.
    if (rdTotalItem_m_Est->isChecked() && (!o->filtro.datas || !o->comparar)) {
        avisa(QString::fromUtf8("A seleção por data de emissão de comparativo de compra deve ser informado. "));
        return;
    }
    if ((rdTotalizadorData2->isChecked() || rdTotalDataTributos->isChecked()) && !o->filtro.datas) {
        avisa(QString::fromUtf8("A seleção por data de emissão deve ser informada. "));
        return;
    }
    novoRetrato(m_aplicativo);
    const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    TesteCategoria teste;
    // The test keeps its default when no category was asked for, and the receivables database is
    // then not opened from here.
    if (o->filtro.categoria) {
        TdtmReceber& r = m_ctx.modReceber();
        r.dtmConectBanco(true);
        teste = TesteCategoria(r.dtbReceber, &r.ibtReceber, *o->filtro.categoria);
    }
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    // The models are tried one by one, and the last branch takes the item movement in its three
    // forms, with rdMovItens as the fallback. The promotion report gets a code only when its box
    // is ticked and an entry is chosen; otherwise it receives nullopt, meaning that no single
    // promotion was picked.
    if (rdScantech->isChecked())
        imprimeClube(m, b, *o, chkClubeScantech->isChecked() && edtClubeScantech->currentIndex() >= 0
                                   ? std::optional<int>(edtClubeScantech->currentData().toInt())
                                   : std::nullopt,
                     teste);
    else if (rdCFOP->isChecked())
        imprimeCfop(m, b, *o);
    else if (rdTotalizadorData2->isChecked())
        imprimeTotalData(m, b, *o);
    else if (rdTotalDataTributos->isChecked())
        imprimeTotalDataTributo(m, b, *o);
    else if (rdEntregasdoproduto->isChecked())
        imprimeEntregas(m, b, *o);
    else if (rdContribMarginal->isChecked())
        imprimeContribuicaoMarginal(m, b, *o, teste);
    else if (rdTotalItem_m_Est->isChecked())
        imprimeEstoqueItens(m, b, *o, teste);
    else if (rdTotalNCM->isChecked())
        imprimeTotalNcm(m, b, *o, teste);
    else if (rdTotalPC->isChecked())
        imprimeTotalPisCofins(m, b, *o, teste);
    else
        imprimeMovimentoItens(m, b,
                              rdTotalItens->isChecked()          ? ModeloItem::Totalizador
                              : rdProdutosPendentes->isChecked() ? ModeloItem::Pendentes
                                                                 : ModeloItem::Movimento,
                              *o, teste);
}
