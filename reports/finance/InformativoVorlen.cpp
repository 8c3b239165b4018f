/*
 * Computes business indicators from the main, receivables and cash book databases and shows them
 * in a dialog of panels, with yearly and monthly charts on a panel laid over it. The constructor
 * builds the value labels and registers them by name; a refresh then runs the Processa methods in
 * a fixed order, and each writes its results into those labels. The receivable and payable steps
 * also leave their sums in members that the cash flow step subtracts, so they must run before it.
 * The list of invoices that are no sale is read ahead of the steps that filter by it. A member
 * string holds the caption of the figure in progress, so that a failure can be reported by name.
 * The chart data comes from two free functions that only read and return lists.
 */
#include "InformativoVorlen.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/CustoMedio.h>
#include <core/rules/NfePendente.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <set>

using vk::Decimal;

namespace vk::relatorios::indicadores {

namespace {

// A value that yields no decimal counts as zero. This matters for the sums: in SQL a sum over no
// rows is null, so a period without documents shows 0 instead of failing.
Decimal dinheiro(const QVariant& v)
{
    return vk::decimalOf(v).value_or(Decimal());
}

// The value of a one-row SELECT (0 when it is null).
Decimal umValor(vk::db::Database& db, vk::db::Transaction* tx, const QString& sql, const QVariantMap& p = {}, int coluna = 0)
{
    // Eof is tested before the column is read, so a SELECT that returns no row gives 0 just as a
    // null value does. An exception from the query is not caught here; it goes up to the method
    // that started the calculation.
    vk::db::Query q(db, tx);
    q.setSql(sql);
    q.setParams(p);
    q.Open();
    const Decimal v = q.Eof() ? Decimal() : dinheiro(q.value(coluna));
    q.Close();
    return v;
}

// Rows (key, value) of a grouped SELECT summed by key; a third column "C"/"D" signs the value.
QMap<int, Decimal> porChave(vk::db::Database& db, vk::db::Transaction* tx, const QString& sql, const QVariantMap& p, bool comTipo)
{
    vk::db::Query q(db, tx);
    q.setSql(sql);
    q.setParams(p);
    QMap<int, Decimal> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        // With comTipo the columns are key, type, value; without it they are key, value. That is
        // why the value is read from column 2 or 1, and a SELECT passed here must keep that order.
        const Decimal v = dinheiro(q.value(comTipo ? 2 : 1));
        // Only "D" turns the sign and anything else adds, so the callers restrict TIPO to 'C' and
        // 'D' in their SELECT. Rows of one key accumulate: day 5 with C 100 and D 30 ends at 70.
        // The type is trimmed so that padding blanks do not hide a "D".
        r[q.value(0).toInt()] += comTipo && q.value(1).toString().trimmed() == QLatin1String("D") ? -v : v;
    }
    q.Close();
    return r;
}

} // namespace

// Returns the running total of the cash movement for days 1 to 31. It starts from zero and not
// from the cash balance, so the curve shows only what the month itself added or took out. The list
// has 31 entries whatever the month's length; in a shorter month the last ones repeat the final
// total.
QList<Decimal> curvaDoMes(TdtmCaixaVKQ& caixa, int ano, int mes)
{
    const QMap<int, Decimal> dias =
        porChave(caixa.mainDb, &caixa.mainTx,
                 QStringLiteral("select extract(day from m.DATA), m.TIPO, sum(m.VALOR) from MOV_CAIXA m where extract(year from m.DATA) = :ano "
                                "and extract(month from m.DATA) = :mes and m.TIPO in ('C', 'D') group by 1, 2"),
                 {{QStringLiteral("ano"), ano}, {QStringLiteral("mes"), mes}}, true);
    QList<Decimal> r;
    Decimal soma;
    for (int d = 1; d <= 31; ++d) {
        // A day without movement is missing from the map and adds zero, which keeps the curve
        // level. With +100 on day 1 and -30 on day 3 the list begins 100, 100, 70, 70.
        soma += dias.value(d);
        r << soma;
    }
    return r;
}

// Builds the monthly series behind the two yearly charts. Each list gets one entry per month up to
// a.meses, with January at index 0. The text in foraDasVendas is an SQL condition placed inside
// the invoice SELECT, so it must name that table by the alias n; it selects the invoices to leave
// out.
Ano graficosDoAno(TdtmAplicativo& aplicativo, TdtmReceber& receber, TdtmCaixaVKQ& caixa, int ano, const QDate& hoje, const QString& foraDasVendas)
{
    Ano a;
    // The current year stops at the current month, so a chart drawn in April has four groups of
    // bars; another year gets all twelve.
    a.meses = ano == hoje.year() ? hoje.month() : 12;
    const QVariantMap pa{{QStringLiteral("ano"), ano}};
    const QMap<int, Decimal> cupons = porChave(aplicativo.mainDb, &aplicativo.mainTx,
                                               QStringLiteral("select extract(month from c.DATA_CUPOM), sum(c.SUB_TOT) from CUPOM_FISCAL c "
                                                              "where extract(year from c.DATA_CUPOM) = :ano group by 1"),
                                               pa, false);
    const QMap<int, Decimal> notas = porChave(aplicativo.mainDb, &aplicativo.mainTx,
                                              QStringLiteral("select extract(month from n.DATA_EMI), sum(n.VLR_TOTAL) from NOTA_FISCAL n "
                                                             "where extract(year from n.DATA_EMI) = :ano and not (") +
                                                  foraDasVendas + QStringLiteral(") group by 1"),
                                              pa, false);
    const QMap<int, Decimal> movimento = porChave(caixa.mainDb, &caixa.mainTx,
                                                  QStringLiteral("select extract(month from m.DATA), m.TIPO, sum(m.VALOR) from MOV_CAIXA m "
                                                                 "where extract(year from m.DATA) = :ano and m.TIPO in ('C', 'D') group by 1, 2"),
                                                  pa, true);
    // The running cash balance starts from what the cash book gives for 1 January, and the loop
    // adds each month's net movement to it. Starting at 500, with +200 in January and -50 in
    // February, the month ends are 700 and 650.
    Decimal saldo = vk::livrocaixa::saldoAnterior(caixa, QDate(ano, 1, 1));
    for (int m = 1; m <= a.meses; ++m) {
        // The last day comes from daysInMonth, so February ends on the 28th or 29th as the year
        // requires. This date is the cut-off for both open balances below.
        const QDate fim(ano, m, QDate(ano, m, 1).daysInMonth());
        const QVariantMap pd{{QStringLiteral("d"), fim}};
        a.cupons << cupons.value(m);
        a.notas << notas.value(m);
        a.total << ArredondaCasas(2, cupons.value(m) + notas.value(m));
        // Open at month end: the balance of the titles issued up to it plus what was paid of
        // them on that day or later (both parts, even when equal).
        a.receber << umValor(receber.mainDb, &receber.mainTx,
                             QStringLiteral("select (select coalesce(sum(r.VLR_SALDO), 0) from CONTASARECEBER r join CLIENTES c on c.CODIGO = r.COD_CLI "
                                            "where r.DATA_EMI <= :d and c.ATIVO = 'A') + "
                                            "(select coalesce(sum(r.VLR_PAG), 0) from CONTASRECEBIDAS r join CLIENTES c on c.CODIGO = r.COD_CLI "
                                            "where r.DATA_EMI <= :d and r.DATA_PAG >= :d and c.ATIVO = 'A') from RDB$DATABASE"),
                             pd);
        // Payables follow the same month-end rule. One issued on 10 March and paid on 5 April
        // counts through its CONTASPAGAS row at 31 March and no longer at 30 April. Each half
        // needs its own coalesce: null plus a number is null, so a month with no paid rows would
        // otherwise lose the open balance too.
        a.pagar << umValor(aplicativo.mainDb, &aplicativo.mainTx,
                           QStringLiteral("select (select coalesce(sum(p.VLR_SALDO), 0) from CONTASAPAGAR p where p.DATA_EMI <= :d) + "
                                          "(select coalesce(sum(p.VLR_PAG), 0) from CONTASPAGAS p where p.DATA_EMI <= :d and p.DATA_PAG >= :d) "
                                          "from RDB$DATABASE"),
                           pd);
        a.movimento << movimento.value(m);
        saldo += movimento.value(m);
        a.saldo << saldo;
        // Uses the cash balance after this month's movement has been added, so the order of these
        // lines matters. With 900 to receive, 400 to pay and 650 in cash the result is 1150.
        a.naoOperacional << a.receber.last() - a.pagar.last() + saldo;
    }
    return a;
}

} // namespace vk::relatorios::indicadores

// ---- the window ----

using namespace vk::relatorios::indicadores;

namespace {

// Counts arrive as Decimal because they go through umValor like the money figures; the integer
// conversion shows them without decimal places.
QString contagem(const Decimal& v)
{
    return QString::number(v.toInt64());
}

// Multiplies before dividing, so the rounding falls on the percentage itself: 25 of 200 gives
// 12.5. The base is zero when a side has no open titles, and that case is left to DivisaoSegura.
QString porCento(const Decimal& parte, const Decimal& base)
{
    return QStringLiteral("% ") + vk::relatorios::valor(DivisaoSegura(parte * Decimal(100), base, 2));
}

// Indexed from 0 for January. barrasDoAno reads as many entries as the year has months, so that
// count must not pass 12.
const char* const kMeses[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

// The view takes ownership of the chart and the parent widget owns the view, so nothing here needs
// deleting by hand. The Brazilian locale takes effect on the axis and label numbers only because
// localized numbers are switched on as well.
QChartView* novoGrafico(QWidget* pai, const char* nome, const QString& titulo)
{
    auto* chart = new QChart;
    chart->setTitle(titulo);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* v = new QChartView(chart, pai);
    v->setObjectName(QLatin1String(nome));
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// The chart owns the axis once it is added, but no series follows it yet: each caller must attach
// its own series, or that series would not be scaled by this axis.
QValueAxis* eixoValores(QChart* c)
{
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    c->addAxis(y, Qt::AlignLeft);
    return y;
}

} // namespace

// The three data modules are kept by reference and must outlive the window. Nothing is read from
// the databases here: the value labels start at "0" and the first calculation waits until the
// window is shown.
TfrmInformativoVorlen::TfrmInformativoVorlen(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, TdtmCaixaVKQ& caixa,
                                             QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_aplicativo(aplicativo), m_receber(receber), m_caixa(caixa)
{
    setObjectName(QStringLiteral("frmInformativoVorlen"));
    setWindowTitle(QStringLiteral("Indicadores"));
    setFixedSize(992, 686);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QFrame(this);
    topo->setFrameShape(QFrame::StyledPanel);
    auto* ht = new QHBoxLayout(topo);
    auto botao = [&](QWidget* pai, const char* nome, const QString& texto, const QString& dica, const char* figura) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The icon is optional. When the image is missing from the program's ImagensFrente folder,
        // the button simply keeps its text.
        if (figura) {
            const QString f = QDir(vk::os::programFolder()).filePath(QStringLiteral("ImagensFrente/") + QLatin1String(figura));
            if (QFile::exists(f))
                b->setIcon(QIcon(f));
        }
        return b;
    };
    btnSair = botao(topo, "btnSair", QStringLiteral("Sair"), QStringLiteral("Sair "), "sair.gif");
    btnProcesso = botao(topo, "btnProcesso", QStringLiteral("Atualizar dados"), QStringLiteral("Atualizar dados"), "reload.gif");
    btnGrafico = botao(topo, "btnGrafico", QString::fromUtf8("Gráficos"), QString::fromUtf8("Visualizar Gráfico Vendas"), "btnGrafico.gif");
    ht->addWidget(btnProcesso);
    ht->addWidget(btnGrafico);
    ht->addStretch();
    ht->addWidget(btnSair);
    v->addWidget(topo);
    // Closes the dialog with result 1, which is what a caller of exec() gets back.
    connect(btnSair, &QToolButton::clicked, this, [this] { done(1); });
    connect(btnProcesso, &QToolButton::clicked, this, [this] { btnProcessoClick(); });
    connect(btnGrafico, &QToolButton::clicked, this, [this] { btnGraficoClick(); });

    auto* grade = new QGridLayout;
    v->addLayout(grade, 1);
    // Tracks where the next line of a panel goes. Counting starts at 1 because row 0 holds the
    // panel's title. The painel helper sets g, so it must run for a Rotulos before any line is
    // added to it.
    struct Rotulos {
        QGridLayout* g;
        int linha = 1;
    };
    auto painel = [&](const char* nome, const QString& titulo, int l, int c, Rotulos& r) {
        auto* p = new QFrame(this);
        p->setObjectName(QLatin1String(nome));
        p->setFrameShape(QFrame::StyledPanel);
        r.g = new QGridLayout(p);
        r.g->setVerticalSpacing(2);
        auto* t = new QLabel(titulo, p);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        r.g->addWidget(t, 0, 0, 1, 3);
        grade->addWidget(p, l, c);
        return p;
    };
    // Every figure on the window is created here and registered under its object name. The
    // Processa methods look labels up by the same text and use the result at once, so a name must
    // match on both sides, letter case included: "nOrd1" but "nord2".
    auto valor = [this](QWidget* pai, const QString& nome) {
        auto* l = new QLabel(QStringLiteral("0"), pai);
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(70);
        m_rotulos.insert(nome, l);
        return l;
    };
    // A caption, its value label and, when named, its percentage between them.
    auto linha = [&](Rotulos& r, const QString& legenda, const QString& nome, const QString& pct = {}) {
        // The parent widget is taken from the grid, so the labels belong to the frame that painel
        // created for this panel.
        QWidget* pai = r.g->parentWidget();
        // Without a percentage the caption may take its column.
        r.g->addWidget(new QLabel(legenda, pai), r.linha, 0, 1, pct.isEmpty() ? 2 : 1);
        if (!pct.isEmpty())
            r.g->addWidget(valor(pai, pct), r.linha, 1);
        r.g->addWidget(valor(pai, nome), r.linha, 2);
        ++r.linha;
    };

    Rotulos cad, ven, os, rec, pag, flu;
    PanCad = painel("PanCad", QStringLiteral(" Cadastro"), 0, 0, cad);
    linha(cad, QString::fromUtf8("Número de produtos cadastrados"), QStringLiteral("NMerc"));
    linha(cad, QString::fromUtf8("Número de produtos ativos"), QStringLiteral("NMercAt"));
    linha(cad, QString::fromUtf8("Número de produtos inativos"), QStringLiteral("nMercIn"));
    linha(cad, QString::fromUtf8("Número de itens com estoque"), QStringLiteral("NEst"));
    linha(cad, QString::fromUtf8("Número de clientes cadastrados"), QStringLiteral("NCli"));
    linha(cad, QString::fromUtf8("Número de clientes com movimento"), QStringLiteral("nCliAtivos"));
    linha(cad, QString::fromUtf8("Número de clientes sem movimento"), QStringLiteral("nCliInativos"));
    linha(cad, QString::fromUtf8("Número de fornecedores"), QStringLiteral("NFOR"));
    linha(cad, QString::fromUtf8("Número de vendedores"), QStringLiteral("NVEN"));
    linha(cad, QString::fromUtf8("Número de funcionários"), QStringLiteral("NMEC"));

    PanVendas = painel("PanVendas", QStringLiteral("Vendas"), 0, 1, ven);
    ven.g->addWidget(new QLabel(QStringLiteral("Acumulado ano"), PanVendas), ven.linha, 1, Qt::AlignRight);
    ven.g->addWidget(new QLabel(QString::fromUtf8("Acumulado mês"), PanVendas), ven.linha++, 2, Qt::AlignRight);
    // Sales lines carry two amounts, the year in column 1 and the month in column 2, matching the
    // headings placed above them. The row advances only in the last addWidget, so all three cells
    // land on the same row.
    auto vendas = [&](const QString& legenda, const char* ano, const char* mes) {
        ven.g->addWidget(new QLabel(legenda, PanVendas), ven.linha, 0);
        ven.g->addWidget(valor(PanVendas, QLatin1String(ano)), ven.linha, 1);
        ven.g->addWidget(valor(PanVendas, QLatin1String(mes)), ven.linha++, 2);
    };
    ven.g->addWidget(new QLabel(QStringLiteral("Nota fiscal"), PanVendas), ven.linha++, 0, 1, 3);
    vendas(QStringLiteral("  A vista"), "lblNotaVAno", "lblNotaVMes");
    vendas(QStringLiteral("  A prazo"), "lblNotaPAno", "lblNotaPMes");
    vendas(QStringLiteral("  Outros"), "lblNotaOAno", "lblNotaOMes");
    // NF-e saved but never authorised: no sale yet, shown apart (how many, how much).
    ven.g->addWidget(new QLabel(QString::fromUtf8("NF-e não autorizada (pendente)"), PanVendas), ven.linha++, 0, 1, 3);
    vendas(QStringLiteral("  Quantidade"), "nNotaPendAno", "nNotaPendMes");
    vendas(QStringLiteral("  Valor"), "lblNotaPendAno", "lblNotaPendMes");
    ven.g->addWidget(new QLabel(QStringLiteral("Cupom fiscal"), PanVendas), ven.linha++, 0, 1, 3);
    vendas(QStringLiteral("  A vista"), "lblCupomVAno", "lblCupomVmes");
    vendas(QStringLiteral("  A prazo"), "lblCupomPAno", "lblCupomPMes");
    ven.g->addWidget(new QLabel(QString::fromUtf8("Inventário do estoque"), PanVendas), ven.linha++, 0, 1, 3);
    linha(ven, QString::fromUtf8("  Pelo custo médio"), QStringLiteral("lblInvCusto"));
    linha(ven, QStringLiteral("  Pela compra + encargos"), QStringLiteral("lblInvCompra"));
    linha(ven, QStringLiteral("  Pela venda "), QStringLiteral("lblInvVenda"));
    linha(ven, QString::fromUtf8("  Em NF-e pendente (custo)"), QStringLiteral("lblInvPendente"));

    PanOS = painel("PanOS", QString::fromUtf8("Ordem de serviço"), 0, 2, os);
    // The position in these arrays plus one is the STATUS_ORD that ProcessaOS queries, and that
    // method repeats the same order and names. The column used for a percentage elsewhere holds
    // the number of orders here, and the last column their total.
    const char* status[] = {"1- Orçamento", "2- Em serviço", "3- Pronto", "4- Faturada", "5- Garantia andamento", "6- Garantia pronta"};
    const char* nomesOS[] = {"nOrd1", "nord2", "nord3", "nord4", "nord5", "nord6"};
    for (int i = 0; i < 6; ++i)
        linha(os, QString::fromUtf8(status[i]), QStringLiteral("lblV%1").arg(i + 1), QLatin1String(nomesOS[i]));

    const QStringList janelas{QStringLiteral(" Em 1 semana"), QStringLiteral(" Em 15 dias"), QStringLiteral("Em 30 dias"),
                              QStringLiteral("Em 60 dias"), QStringLiteral("Em 90 dias")};
    // These day counts become part of the label names and must equal kJanelas, from which the same
    // names are rebuilt when the figures are shown. The "Resultado" lines of the cash flow panel
    // follow the same numbers.
    const int dias[] = {7, 15, 30, 60, 90};
    // Lays out one side of the accounts with names made from its prefix: "CR" and 7 give lblCR_7
    // for the amount and lblperCR_7 for its percentage. mostraLado fills them by the same pattern,
    // so the two must change together.
    auto ladoContas = [&](Rotulos& r, const QString& p, const QString& total, const QString& parte, const QString& lblParte,
                          const QString& resto, const QString& lblResto) {
        linha(r, total, QStringLiteral("lbl%1_TR").arg(p));
        linha(r, QStringLiteral("Em dia"), QStringLiteral("lbl%1_Dia").arg(p), QStringLiteral("lblper%1_Dia").arg(p));
        linha(r, QStringLiteral("Em atraso"), QStringLiteral("lbl%1_Atraso").arg(p), QStringLiteral("lblper%1_Atraso").arg(p));
        for (int i = 0; i < 5; ++i)
            linha(r, janelas[i], QStringLiteral("lbl%1_%2").arg(p).arg(dias[i]), QStringLiteral("lblper%1_%2").arg(p).arg(dias[i]));
        linha(r, QStringLiteral("Maior conta a vencer"), QStringLiteral("lbl%1_MaiorVen").arg(p));
        linha(r, QStringLiteral("Maior conta vencida"), QStringLiteral("lbl%1_MaiorVdo").arg(p));
        linha(r, parte, lblParte);
        linha(r, resto, lblResto);
    };
    PanReceber = painel("PanReceber", QStringLiteral("Contas a receber"), 1, 0, rec);
    ladoContas(rec, QStringLiteral("CR"), QStringLiteral("Total a receber"), QStringLiteral("Cheques"), QStringLiteral("lblCR_cheques"),
               QString::fromUtf8("Títulos"), QStringLiteral("lblCR_titulos"));
    linha(rec, QString::fromUtf8("De NF-e pendente (fora dos totais)"), QStringLiteral("lblCR_Pendente"));
    PanPagar = painel("PanPagar", QStringLiteral("Contas a pagar"), 1, 1, pag);
    ladoContas(pag, QStringLiteral("CP"), QStringLiteral("Total a pagar"), QStringLiteral("Fornecedores"), QStringLiteral("lblcp_Forne"),
               QStringLiteral("Outros"), QStringLiteral("lblCP_Outros"));
    PanFluxo = painel("PanFluxo", QStringLiteral("Fluxo de caixa"), 1, 2, flu);
    linha(flu, QStringLiteral("Saldo atual do caixa"), QStringLiteral("lblSaldo"));
    linha(flu, QStringLiteral("Resultado em dia"), QStringLiteral("lblSaldoDia"));
    linha(flu, QStringLiteral("Resultado em atraso"), QStringLiteral("lblSaldoAt"));
    linha(flu, QStringLiteral("Resultado 1 semana"), QStringLiteral("lblSaldo7"));
    linha(flu, QStringLiteral("Resultado em 15 dias"), QStringLiteral("lblSaldo15"));
    linha(flu, QStringLiteral("Resultado em 30 dias"), QStringLiteral("lblSaldo30"));
    linha(flu, QStringLiteral("Resultado em 60 dias"), QStringLiteral("lblSaldo60"));
    linha(flu, QStringLiteral("Resultado em 90 dias"), QStringLiteral("lblSaldo90"));
    linha(flu, QStringLiteral("Saldo do fluxo do caixa"), QStringLiteral("lblSaldoTotal"));
    // After the last line of a panel, linha points at the first unused row. Giving that row all
    // the stretch keeps the real lines packed at the top when the panel is taller than its
    // content.
    for (Rotulos* r : {&cad, &ven, &os, &rec, &pag, &flu})
        r->g->setRowStretch(r->linha, 1);
    montaGraficos();
}

TfrmInformativoVorlen::~TfrmInformativoVorlen() = default;

// Builds the chart panel once, as a child of the window outside its layout, so that it can lie
// over the indicators; the filled background hides them. It stays hidden until btnGraficoClick
// opens it. The order of the tabs matters, because btnAtualiza2Click recognises the month curve by
// its index 2.
void TfrmInformativoVorlen::montaGraficos()
{
    pnlGrafico = new QWidget(this);
    pnlGrafico->setObjectName(QStringLiteral("pnlGrafico"));
    pnlGrafico->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(pnlGrafico);
    auto* Panel1 = new QFrame(pnlGrafico);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* h = new QHBoxLayout(Panel1);
    h->addWidget(new QLabel(QStringLiteral("Ano de:"), Panel1));
    edtano = new QLineEdit(Panel1);
    edtano->setObjectName(QStringLiteral("edtano"));
    edtano->setMaxLength(4);
    edtano->setFixedWidth(60);
    edtano->setAlignment(Qt::AlignRight);
    h->addWidget(edtano);
    btnAtualiza2 = new QToolButton(Panel1);
    btnAtualiza2->setObjectName(QStringLiteral("btnAtualiza2"));
    btnAtualiza2->setText(QString::fromUtf8("Atualizar gráfico"));
    h->addWidget(btnAtualiza2);
    h->addStretch();
    auto* fechar = new QToolButton(Panel1);
    fechar->setText(QString::fromUtf8("Fechar gráficos"));
    h->addWidget(fechar);
    connect(fechar, &QToolButton::clicked, this, [this] { btnGraficoClick(); });
    connect(btnAtualiza2, &QToolButton::clicked, this, [this] { btnAtualiza2Click(); });
    connect(edtano, &QLineEdit::returnPressed, this, [this] { btnAtualiza2Click(); });
    v->addWidget(Panel1);
    PageControl1 = new QTabWidget(pnlGrafico);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    grafico = novoGrafico(PageControl1, "grafico", QStringLiteral("Totalizador de vendas"));
    contas = novoGrafico(PageControl1, "contas", QStringLiteral("Totalizador de contas"));
    PageControl1->addTab(grafico, QStringLiteral("Vendas"));
    PageControl1->addTab(contas, QStringLiteral("Contas"));
    auto* pagina3 = new QWidget(PageControl1);
    auto* h3 = new QHBoxLayout(pagina3);
    CurvaMes = novoGrafico(pagina3, "CurvaMes", QString::fromUtf8("Curva do saldo acumulado do mês"));
    {
        // The curve's series and axes are created once and reused: ProcessaGrafico2 takes the
        // first series and the first vertical axis of this chart and only changes their contents.
        // The series has to join the chart before an axis can be attached to it, and its colour is
        // set after joining because the chart's theme paints it then.
        QChart* c = CurvaMes->chart();
        c->legend()->hide();
        auto* s = new QLineSeries;
        s->setName(QStringLiteral("Movimento de caixa"));
        c->addSeries(s);
        s->setColor(Qt::red);
        s->setPointsVisible(true);
        s->setPointLabelsVisible(true);
        s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        auto* x = new QValueAxis;
        // The range 1 to 31 with 31 ticks leaves 30 intervals of exactly one day, so each tick
        // falls on a whole day.
        x->setRange(1, 31);
        x->setTickCount(31);
        x->setLabelFormat(QStringLiteral("%.0f"));
        c->addAxis(x, Qt::AlignBottom);
        s->attachAxis(x);
        QValueAxis* y = eixoValores(c);
        y->setTitleText(QStringLiteral("Valores"));
        s->attachAxis(y);
    }
    h3->addWidget(CurvaMes, 1);
    auto* lateral = new QVBoxLayout;
    lateral->addWidget(new QLabel(QString::fromUtf8("Mês"), pagina3));
    edtMes = new QComboBox(pagina3);
    edtMes->setObjectName(QStringLiteral("edtMes"));
    // The entries run from "01" to "12", so the combo's index is the month minus one; the methods
    // that set or read it convert accordingly.
    for (int i = 1; i <= 12; ++i)
        edtMes->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    lateral->addWidget(edtMes);
    lateral->addStretch();
    h3->addLayout(lateral);
    PageControl1->addTab(pagina3, QString::fromUtf8("Curva do saldo acumulado do mês"));
    v->addWidget(PageControl1, 1);
    pnlGrafico->hide();
}

// Gives a null pointer for a name that was never registered, so a caller should test the result.
QLabel* TfrmInformativoVorlen::rotulo(const QString& nome) const
{
    return m_rotulos.value(nome);
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Only a show requested by the program starts the calculation here.
void TfrmInformativoVorlen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        btnProcessoClick();
}

void TfrmInformativoVorlen::changeEvent(QEvent* e)
{
    // The guards prevent a calculation from starting itself again. m_calculando covers a refresh
    // in progress, its failure message included. The "*" set by falhou covers the messages of the
    // chart methods, which do not set m_calculando, since a message box also changes which window
    // is active.
    QDialog::changeEvent(e);
    // Back to the form (from another window): the figures again, as they are now.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !m_calculando && m_figura != QLatin1String("*"))
        btnProcessoClick();
}

// The chart panel is in no layout, so its size has to follow the window by hand.
void TfrmInformativoVorlen::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    pnlGrafico->setGeometry(rect());
}

// Opens just the connections that are closed. Each calculation calls it first and inside its try
// block, so a connection lost since the last run is opened again, and an exception from opening is
// reported like any other failure.
void TfrmInformativoVorlen::conecta()
{
    if (!m_aplicativo.mainDb.connected())
        m_aplicativo.dtmConectBanco(true);
    if (!m_receber.mainDb.connected())
        m_receber.dtmConectBanco(true);
    if (!m_caixa.mainDb.connected())
        m_caixa.dtmConectBanco(true);
}

// Shows which figure could not be calculated. The method overwrites m_figura before building the
// message, so a caller must pass a copy of the caption and never m_figura itself. Without a dialog
// service no message appears, and what remains is the line the caller wrote to the log.
void TfrmInformativoVorlen::falhou(const QString& figura)
{
    // The user's own message: the engine's text goes to the log only.
    m_figura = QStringLiteral("*");
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Confirma(QString::fromUtf8("Não foi possível calcular \"%1\". Os indicadores calculados antes dele continuam na tela.").arg(figura),
                    QStringLiteral("Aviso"), 3);
    m_figura.clear();
}

// Recalculates all the indicators and returns true only when every step finished; a call made
// while another is running returns false at once. The order is fixed: m_fora is loaded before the
// receivable, sales and stock steps that filter by it, and ProcessaCaixa comes after the two sides
// it subtracts. An exception skips the remaining steps, whose labels keep their previous text.
bool TfrmInformativoVorlen::btnProcessoClick()
{
    if (m_calculando)
        return false;
    m_calculando = true;
    bool ok = true;
    try {
        conecta();
        m_figura = QString::fromUtf8("NF-e pendentes");
        m_fora = vk::vendas::notasForaDasVendas(m_ctx);
        ProcessaCadastro();
        ProcessaReceber();
        ProcessaPagar();
        ProcessaCaixa();
        ProcessaOS();
        ProcessaVendas();
        Processaqtd();
        m_figura.clear();
    } catch (const std::exception& e) {
        qWarning().noquote() << "indicadores" << m_figura << QString::fromUtf8(e.what());
        ok = false;
        // A copy is needed because falhou replaces m_figura with "*" before it uses the caption.
        const QString figura = m_figura;
        falhou(figura);
    }
    // Cleared only after the failure message has closed, so the activation changes around that
    // message do not start another run.
    m_calculando = false;
    return ok;
}

namespace {

// Runs one figure's SELECT with its caption kept, so a failure names it.
struct Figura {
    // Refers to the window's m_figura. The caption is stored before the SELECT runs and is not
    // restored afterwards, so when the SELECT throws, the handler in btnProcessoClick still finds
    // the name of the figure that failed.
    QString& atual;
    template <class F>
    Decimal operator()(const QString& legenda, F&& f)
    {
        atual = legenda;
        return f();
    }
};

} // namespace

// Fills the register panel. Most counts are a single SELECT each, but the customers with and
// without movement need two databases: the documents are in the main one and the customers in the
// receivables one, so their codes are matched in memory.
void TfrmInformativoVorlen::ProcessaCadastro()
{
    Figura fig{m_figura};
    auto conta = [&](const QString& legenda, const char* rotulo, vk::db::Database& db, vk::db::Transaction* tx, const char* sql) {
        m_rotulos.value(QLatin1String(rotulo))->setText(contagem(fig(legenda, [&] { return umValor(db, tx, QLatin1String(sql)); })));
    };
    vk::db::Database& a = m_aplicativo.mainDb;
    vk::db::Transaction* ta = &m_aplicativo.mainTx;
    conta(QString::fromUtf8("Número de produtos cadastrados"), "NMerc", a, ta, "select count(COD_RED) from MERCADORIAS where COD_RED > 0");
    conta(QString::fromUtf8("Número de produtos ativos"), "NMercAt", a, ta, "select count(COD_RED) from MERCADORIAS where PRO_ATIVO = 'T'");
    conta(QString::fromUtf8("Número de produtos inativos"), "nMercIn", a, ta, "select count(COD_RED) from MERCADORIAS where PRO_ATIVO = 'F'");
    conta(QString::fromUtf8("Número de itens com estoque"), "NEst", a, ta, "select count(QTD_EST) from MERCADORIAS where QTD_EST > 0");
    // Only active customers count here, while the figure for customers with movement takes every
    // code found on a document. An inactive customer with an old invoice is in that figure and not
    // in this one, so the two customer lines below need not add up to this number.
    conta(QString::fromUtf8("Número de clientes cadastrados"), "NCli", m_receber.mainDb, &m_receber.mainTx,
          "select count(CODIGO) from CLIENTES where CODIGO > 0 and ATIVO = 'A'");
    conta(QString::fromUtf8("Número de fornecedores"), "NFOR", a, ta, "select count(CODIGO) from FORNECEDORES where CODIGO > 0");
    conta(QString::fromUtf8("Número de vendedores"), "NVEN", a, ta, "select count(COD_VEN) from VENDEDORES where COD_VEN > 0");
    conta(QString::fromUtf8("Número de funcionários"), "NMEC", a, ta, "select count(COD_MEC) from MECANICO where COD_MEC > 0");

    // The customer codes that appear on a coupon, an invoice or a service order.
    m_figura = QString::fromUtf8("Número de clientes com movimento");
    // The set gives a quick lookup for the second pass. Null codes are skipped before insertion,
    // because converting a null to int would add a customer 0 that does not exist.
    std::set<int> comMovimento;
    {
        vk::db::Query q(a, ta);
        q.setSql(QStringLiteral("select COD_CLI from CUPOM_FISCAL where COD_CLI > 0 union select COD_CLI from NOTA_FISCAL "
                                "union select COD_CLI from ORDEM_SERVICO"));
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.value(0).isNull())
                comMovimento.insert(q.value(0).toInt());
        q.Close();
    }
    m_rotulos.value(QStringLiteral("nCliAtivos"))->setText(QString::number(comMovimento.size()));
    // The active customers none of whose codes moved: never below 0.
    m_figura = QString::fromUtf8("Número de clientes sem movimento");
    // Counted customer by customer rather than by subtracting the two totals. With active
    // customers 1, 2 and 3 and movement for 2 and 9, the result is 2; a subtraction would give 1,
    // because customer 9 is not among the active ones.
    qint64 semMovimento = 0;
    {
        vk::db::Query q(m_receber.mainDb, &m_receber.mainTx);
        q.setSql(QStringLiteral("select CODIGO from CLIENTES where CODIGO > 0 and ATIVO = 'A'"));
        for (q.Open(); !q.Eof(); q.Next())
            semMovimento += comMovimento.count(q.value(0).toInt()) ? 0 : 1;
        q.Close();
    }
    m_rotulos.value(QStringLiteral("nCliInativos"))->setText(QString::number(semMovimento));
}

namespace {

// The windows' conditions, today to today + N inclusive; the parameters :hoje and :ate.
const int kJanelas[] = {7, 15, 30, 60, 90};

} // namespace

// One side's figures: the total, today on and overdue with their share of the total, the
// windows with their share of "Em dia", the largest titles, the part and the rest.
void TfrmInformativoVorlen::mostraLado(const QString& p, const Somas& s, const QString& parte, const QString& resto)
{
    using vk::relatorios::valor;
    // Looks the label up and uses it without a test, so each name built below must have been
    // registered by the constructor.
    auto mostra = [&](const QString& nome, const QString& t) { m_rotulos.value(nome)->setText(t); };
    mostra(QStringLiteral("lbl%1_TR").arg(p), valor(s.total));
    mostra(QStringLiteral("lbl%1_Dia").arg(p), valor(s.emDia));
    mostra(QStringLiteral("lblper%1_Dia").arg(p), porCento(s.emDia, s.total));
    mostra(QStringLiteral("lbl%1_Atraso").arg(p), valor(s.atraso));
    mostra(QStringLiteral("lblper%1_Atraso").arg(p), porCento(s.atraso, s.total));
    // The windows overlap, since each starts today, so their percentages are not meant to add up
    // to 100. With 1000 in "Em dia", 200 due within 7 days and 350 within 15 days, the lines show
    // 20 and 35 percent.
    for (int n : kJanelas) {
        mostra(QStringLiteral("lbl%1_%2").arg(p).arg(n), valor(s.janelas.value(n)));
        mostra(QStringLiteral("lblper%1_%2").arg(p).arg(n), porCento(s.janelas.value(n), s.emDia));
    }
    mostra(QStringLiteral("lbl%1_MaiorVen").arg(p), valor(s.maiorVencer));
    mostra(QStringLiteral("lbl%1_MaiorVdo").arg(p), valor(s.maiorVencido));
    mostra(parte, valor(s.parte));
    // The rest is derived, not queried, so the part and the rest add up to the total shown above
    // them.
    mostra(resto, valor(s.total - s.parte));
}

void TfrmInformativoVorlen::ProcessaReceber()
{
    Figura fig{m_figura};
    const QDate hoje = QDate::currentDate();
    Somas& s = m_receberSomas;
    // s is the member itself, because ProcessaCaixa reads these sums later. Resetting it first
    // keeps values of an earlier run from mixing with the new ones.
    s = Somas();
    // Every receivable figure passes through this SELECT, so all of them count active customers
    // only, and a title whose customer code has no CLIENTES row drops out through the join. Both
    // texts are filled in by one arg call, which does not search the inserted text for further
    // place markers.
    auto soma = [&](const QString& legenda, const QString& campo, const QString& condicao, const QVariantMap& p) {
        return fig(legenda, [&] {
            return umValor(m_receber.mainDb, &m_receber.mainTx,
                           QStringLiteral("select %1 from CONTASARECEBER r join CLIENTES c on c.CODIGO = r.COD_CLI where c.ATIVO = 'A'%2")
                               .arg(campo, condicao.isEmpty() ? QString() : QStringLiteral(" and ") + condicao),
                           p);
        });
    };
    const QVariantMap ph{{QStringLiteral("hoje"), hoje}};
    const QString sum = QStringLiteral("sum(r.VLR_SALDO)"), max = QStringLiteral("max(r.VLR_SALDO)");
    // The titles of NF-e never authorised are in no figure of the side: they have their own line.
    const QString pendentes = vk::vendas::condicaoTitulos(m_fora.pendentes, QStringLiteral("r"));
    const QString fora = QStringLiteral("not ") + pendentes;
    const auto e = [&](const char* c) { return QLatin1String(c) + QStringLiteral(" and ") + fora; };
    s.total = soma(QStringLiteral("Total a receber"), sum, fora, {});
    // A title due today is still in "Em dia"; it becomes overdue tomorrow. The two conditions do
    // not overlap, and a title without a due date meets neither, so it counts in the total alone.
    s.emDia = soma(QStringLiteral("Contas a receber: Em dia"), sum, e("r.DATA_VEN >= :hoje"), ph);
    s.atraso = soma(QStringLiteral("Contas a receber: Em atraso"), sum, e("r.DATA_VEN < :hoje"), ph);
    // Both ends are included: on 10 June the 7-day window covers 10 to 17 June, which is eight
    // dates.
    for (int n : kJanelas)
        s.janelas[n] = soma(QStringLiteral("Contas a receber: em %1 dias").arg(n), sum, e("r.DATA_VEN >= :hoje and r.DATA_VEN <= :ate"),
                            {{QStringLiteral("hoje"), hoje}, {QStringLiteral("ate"), hoje.addDays(n)}});
    // When no title matches, max returns null and umValor turns it into 0.
    s.maiorVencer = soma(QStringLiteral("Contas a receber: Maior conta a vencer"), max, e("r.DATA_VEN >= :hoje"), ph);
    s.maiorVencido = soma(QStringLiteral("Contas a receber: Maior conta vencida"), max, e("r.DATA_VEN < :hoje"), ph);
    s.parte = soma(QStringLiteral("Contas a receber: Cheques"), sum, e("r.TIPO_OP = 'CHEQUE'"), {});
    mostraLado(QStringLiteral("CR"), s, QStringLiteral("lblCR_cheques"), QStringLiteral("lblCR_titulos"));
    // The one receivable figure that selects the pending titles instead of excluding them, so it
    // is not contained in the total above. It is left out of the Somas and therefore out of the
    // cash flow panel as well.
    m_rotulos.value(QStringLiteral("lblCR_Pendente"))
        ->setText(vk::relatorios::valor(soma(QString::fromUtf8("Contas a receber: de NF-e pendentes"), sum, pendentes, {})));
}

void TfrmInformativoVorlen::ProcessaPagar()
{
    Figura fig{m_figura};
    const QDate hoje = QDate::currentDate();
    Somas& s = m_pagarSomas;
    s = Somas();
    // Each payable at its balance in its index, rounded to the cent as a title's value is; one
    // without an index at its balance. One whose index has no INDICES row has no value to count
    // and is in no figure.
    auto soma = [&](const QString& legenda, const char* agregado, const QString& condicao, const QVariantMap& p) {
        // The left join keeps payables without an index, and the where clause then drops those
        // whose index was not found, so a null i.COD_IND in the case can only mean that there is
        // no index. A balance of 100 at an index value of 5.25 counts as 525.00; without an index
        // it counts as 100. The rounding is inside the aggregate, so each title is rounded before
        // the sum.
        return fig(legenda, [&] {
            return umValor(m_aplicativo.mainDb, &m_aplicativo.mainTx,
                           QStringLiteral("select %1(round(case when i.COD_IND is null then c.VLR_SALDO else c.VLR_SALDO * i.VLR_IND end, 2)) "
                                          "from CONTASAPAGAR c left join INDICES i on c.COD_IND > 0 and i.COD_IND = c.COD_IND "
                                          "where (coalesce(c.COD_IND, 0) = 0 or i.COD_IND is not null) and %2")
                               .arg(QLatin1String(agregado), condicao),
                           p);
        });
    };
    const QVariantMap ph{{QStringLiteral("hoje"), hoje}};
    s.total = soma(QStringLiteral("Total a pagar"), "sum", QStringLiteral("c.COD_FOR > 0"), {});
    s.emDia = soma(QStringLiteral("Contas a pagar: Em dia"), "sum", QStringLiteral("c.DATA_VEN >= :hoje"), ph);
    s.atraso = soma(QStringLiteral("Contas a pagar: Em atraso"), "sum", QStringLiteral("c.DATA_VEN < :hoje"), ph);
    // The same day windows as on the receivable side, which lets ProcessaCaixa subtract one side
    // from the other window by window.
    for (int n : kJanelas)
        s.janelas[n] = soma(QStringLiteral("Contas a pagar: em %1 dias").arg(n), "sum", QStringLiteral("c.DATA_VEN >= :hoje and c.DATA_VEN <= :ate"),
                            {{QStringLiteral("hoje"), hoje}, {QStringLiteral("ate"), hoje.addDays(n)}});
    s.maiorVencer = soma(QStringLiteral("Contas a pagar: Maior conta a vencer"), "max", QStringLiteral("c.DATA_VEN >= :hoje"), ph);
    s.maiorVencido = soma(QStringLiteral("Contas a pagar: Maior conta vencida"), "max", QStringLiteral("c.DATA_VEN < :hoje"), ph);
    s.parte = soma(QStringLiteral("Contas a pagar: Fornecedores"), "sum", QStringLiteral("c.TIP_TIT = 'FO'"), {});
    mostraLado(QStringLiteral("CP"), s, QStringLiteral("lblcp_Forne"), QStringLiteral("lblCP_Outros"));
}

// Combines the cash balance with the sums left by ProcessaReceber and ProcessaPagar, so both must
// have run in the same refresh. Each result line is receivables minus payables for the same
// period, without the cash balance; a negative value means more to pay than to receive.
void TfrmInformativoVorlen::ProcessaCaixa()
{
    Figura fig{m_figura};
    const Decimal saldo = fig(QStringLiteral("Saldo atual do caixa"), [&] { return vk::livrocaixa::saldoAtual(m_caixa); });
    using vk::relatorios::valor;
    const Somas &r = m_receberSomas, &p = m_pagarSomas;
    const Decimal dia = ArredondaCasas(2, r.emDia - p.emDia), atraso = ArredondaCasas(2, r.atraso - p.atraso);
    m_rotulos.value(QStringLiteral("lblSaldo"))->setText(valor(saldo));
    m_rotulos.value(QStringLiteral("lblSaldoDia"))->setText(valor(dia));
    m_rotulos.value(QStringLiteral("lblSaldoAt"))->setText(valor(atraso));
    for (int n : kJanelas)
        m_rotulos.value(QStringLiteral("lblSaldo%1").arg(n))->setText(valor(ArredondaCasas(2, r.janelas.value(n) - p.janelas.value(n))));
    // The windows are not added, as they are already part of "Em dia". With 500 in cash, 300 as
    // the result in day and -50 as the overdue result, the line shows 750.
    m_rotulos.value(QStringLiteral("lblSaldoTotal"))->setText(valor(dia + saldo + atraso));
}

void TfrmInformativoVorlen::ProcessaOS()
{
    const char* status[] = {"1- Orçamento", "2- Em serviço", "3- Pronto", "4- Faturada", "5- Garantia andamento", "6- Garantia pronta"};
    const char* nomes[] = {"nOrd1", "nord2", "nord3", "nord4", "nord5", "nord6"};
    // The loop index plus one is the status code sent to the query. The caption goes into m_figura
    // directly because each pass reads two values, while Figura returns a single one.
    for (int i = 0; i < 6; ++i) {
        m_figura = QString::fromUtf8("Ordem de serviço: ") + QString::fromUtf8(status[i]);
        vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
        q.setSql(QStringLiteral("select sum(TOT_ORD), count(TOT_ORD) from ORDEM_SERVICO where STATUS_ORD = :s"));
        q.setParams({{QStringLiteral("s"), i + 1}});
        // An aggregate without group by returns exactly one row, so there is no Eof test. With no
        // order in the status the sum is null and shows as 0. count(TOT_ORD) leaves out orders
        // whose total is null.
        q.Open();
        const Decimal soma = dinheiro(q.value(0));
        const int n = q.value(1).toInt();
        q.Close();
        m_rotulos.value(QLatin1String(nomes[i]))->setText(QString::number(n));
        m_rotulos.value(QStringLiteral("lblV%1").arg(i + 1))->setText(vk::relatorios::valor(soma));
    }
}

void TfrmInformativoVorlen::ProcessaVendas()
{
    Figura fig{m_figura};
    const QDate hoje = QDate::currentDate();
    // One line of the sales panel: its caption, the two labels, and the table, amount, date and
    // filter columns that go into the SQL text. Those names are fixed in the table below; only the
    // filter value and the dates travel as parameters.
    struct Linha {
        const char *legenda, *ano, *mes, *tabela, *campo, *data, *filtro, *valor;
    };
    const Linha linhas[] = {
        {"Nota fiscal A vista", "lblNotaVAno", "lblNotaVMes", "NOTA_FISCAL", "VLR_TOTAL", "DATA_EMI", "NROTITULO", "VENDA A VISTA"},
        {"Nota fiscal A prazo", "lblNotaPAno", "lblNotaPMes", "NOTA_FISCAL", "VLR_TOTAL", "DATA_EMI", "NROTITULO", "VENDA A PRAZO"},
        {"Nota fiscal Outros", "lblNotaOAno", "lblNotaOMes", "NOTA_FISCAL", "VLR_TOTAL", "DATA_EMI", "NROTITULO", "OUTRAS OPERACOES"},
        {"Cupom fiscal A vista", "lblCupomVAno", "lblCupomVmes", "CUPOM_FISCAL", "SUB_TOT", "DATA_CUPOM", "TIP_VEN", "V"},
        {"Cupom fiscal A prazo", "lblCupomPAno", "lblCupomPMes", "CUPOM_FISCAL", "SUB_TOT", "DATA_CUPOM", "TIP_VEN", "P"},
    };
    // An invoice that is no sale (NF-e never authorised, cancelled, denied, voided) is in no row.
    const QString fora = QStringLiteral(" and not ") + foraDasVendas();
    for (const Linha& l : linhas) {
        // The exclusion applies to invoices only, because its condition is about NOTA_FISCAL rows;
        // coupons are summed as they are.
        const bool nota = QLatin1String(l.tabela) == QLatin1String("NOTA_FISCAL");
        const QString base = QStringLiteral("select sum(n.%1) from %2 n where extract(year from n.%3) = :ano and n.%4 = :valor")
                                 .arg(QLatin1String(l.campo), QLatin1String(l.tabela), QLatin1String(l.data), QLatin1String(l.filtro)) +
                             (nota ? fora : QString());
        // The same map serves both SELECTs. The month is added only after the year's SELECT has
        // run, since that one has no :mes, and the month's SELECT is the year's text with one more
        // condition at its end.
        QVariantMap p{{QStringLiteral("ano"), hoje.year()}, {QStringLiteral("valor"), QLatin1String(l.valor)}};
        const Decimal ano = fig(QLatin1String(l.legenda), [&] { return umValor(m_aplicativo.mainDb, &m_aplicativo.mainTx, base, p); });
        p.insert(QStringLiteral("mes"), hoje.month());
        const Decimal mes = fig(QLatin1String(l.legenda), [&] {
            return umValor(m_aplicativo.mainDb, &m_aplicativo.mainTx,
                           base + QStringLiteral(" and extract(month from n.%1) = :mes").arg(QLatin1String(l.data)), p);
        });
        m_rotulos.value(QLatin1String(l.ano))->setText(vk::relatorios::valor(ano));
        m_rotulos.value(QLatin1String(l.mes))->setText(vk::relatorios::valor(mes));
    }
    // The NF-e never authorised of the year and of the month, whatever their payment.
    const QString pendentes = vk::vendas::condicaoNotas(m_fora.pendentes, QStringLiteral("n"));
    // The first pass covers the year and the second adds the month condition. Count and amount
    // come from one SELECT, so the two lines describe the same set of invoices.
    for (const bool doMes : {false, true}) {
        m_figura = QString::fromUtf8("NF-e pendentes");
        vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
        q.setSql(QStringLiteral("select count(*), sum(n.VLR_TOTAL) from NOTA_FISCAL n where extract(year from n.DATA_EMI) = :ano and ") + pendentes +
                 (doMes ? QStringLiteral(" and extract(month from n.DATA_EMI) = :mes") : QString()));
        QVariantMap p{{QStringLiteral("ano"), hoje.year()}};
        if (doMes) p.insert(QStringLiteral("mes"), hoje.month());
        q.setParams(p);
        q.Open();
        const int n = q.value(0).toInt();
        const Decimal v = dinheiro(q.value(1));
        q.Close();
        m_rotulos.value(doMes ? QStringLiteral("nNotaPendMes") : QStringLiteral("nNotaPendAno"))->setText(QString::number(n));
        m_rotulos.value(doMes ? QStringLiteral("lblNotaPendMes") : QStringLiteral("lblNotaPendAno"))->setText(vk::relatorios::valor(v));
    }
}

// Joins the pending invoices and those without effect into one condition on the alias n. The
// parentheses let a caller put "not" in front and negate the whole of it. The result reflects
// m_fora as last loaded, so that must be refreshed first.
QString TfrmInformativoVorlen::foraDasVendas() const
{
    return QLatin1Char('(') + vk::vendas::condicaoNotas(m_fora.pendentes + m_fora.semEfeito, QStringLiteral("n")) + QLatin1Char(')');
}

void TfrmInformativoVorlen::Processaqtd()
{
    m_figura = QString::fromUtf8("Inventário do estoque");
    // The tax row is tested with exists rather than joined, so a product counts once even if
    // several rows match. The cost expression is the one used again for the pending stock below,
    // which keeps the two figures comparable.
    vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
    // Active products with stock whose NFC-e tax code has its "NFCE" row.
    // At average cost: stock without one yet (typed in the register) at its purchase value.
    q.setSql(QStringLiteral("select sum(m.QTD_EST * ") + vk::precos::sqlCustoDoEstoque(QStringLiteral("m")) +
             QStringLiteral("), sum(m.QTD_EST * m.VLR_COM), sum(m.QTD_EST * m.VLR_VEN) from MERCADORIAS m "
                            "where m.QTD_EST > 0 and m.PRO_ATIVO = 'T' and exists (select 1 from TRIBUTOS_ICM t "
                            "where t.COD_TRIB = m.COD_TRI_NFCE and t.TIPO_IMP = 'NFCE')"));
    q.Open();
    // Each total is rounded once, after the sum, and a stock without any matching product gives 0
    // in all three.
    const Decimal custo = ArredondaCasas(2, dinheiro(q.value(0))), compra = ArredondaCasas(2, dinheiro(q.value(1))),
                  venda = ArredondaCasas(2, dinheiro(q.value(2)));
    q.Close();
    m_rotulos.value(QStringLiteral("lblInvCusto"))->setText(vk::relatorios::valor(custo));
    m_rotulos.value(QStringLiteral("lblInvCompra"))->setText(vk::relatorios::valor(compra));
    m_rotulos.value(QStringLiteral("lblInvVenda"))->setText(vk::relatorios::valor(venda));
    // What NF-e never authorised took out of the stock at their store, at the products' cost:
    // not in the stock above, not sold yet.
    m_figura = QString::fromUtf8("Estoque em NF-e pendentes");
    Decimal pendente;
    const QMap<int, Decimal> qtd = vk::vendas::estoquePendente(m_ctx, m_fora.pendentes);
    // An empty list would leave "in ()" in the SELECT, which is not valid SQL, so without pending
    // stock the query is skipped and the figure is 0.
    if (!qtd.isEmpty()) {
        QStringList codigos;
        // The codes are the integer keys of the map, so they can be joined into the SQL text as
        // they are.
        for (int c : qtd.keys())
            codigos << QString::number(c);
        vk::db::Query c(m_aplicativo.mainDb, &m_aplicativo.mainTx);
        c.setSql(QStringLiteral("select m.COD_RED, %1 from MERCADORIAS m where m.COD_RED in (%2)")
                     .arg(vk::precos::sqlCustoDoEstoque(QStringLiteral("m")), codigos.join(QLatin1Char(','))));
        // Each cost is multiplied by the pending quantity of its product and the rounding waits
        // for the end: 3 units at 10.50 and 2 at 4.00 give 39.50. A code with no MERCADORIAS row
        // adds nothing.
        for (c.Open(); !c.Eof(); c.Next())
            pendente += qtd.value(c.value(0).toInt()) * dinheiro(c.value(1));
        c.Close();
    }
    m_rotulos.value(QStringLiteral("lblInvPendente"))->setText(vk::relatorios::valor(ArredondaCasas(2, pendente)));
}

// ---- the charts ----

void TfrmInformativoVorlen::btnGraficoClick()
{
    // Works as a switch: the button on the main window opens the chart panel and the one inside
    // the panel closes it through the same method.
    if (pnlGrafico->isVisible()) {
        pnlGrafico->hide();
        return;
    }
    pnlGrafico->setGeometry(rect());
    pnlGrafico->show();
    pnlGrafico->raise();
    // Each opening returns to the current year and month and reads the data again, so a year typed
    // earlier is not kept.
    const QDate hoje = QDate::currentDate();
    edtano->setText(QString::number(hoje.year()));
    edtMes->setCurrentIndex(hoje.month() - 1);
    ProcessaGrafico2(hoje.year(), hoje.month());
    ProcessaGrafico(hoje.year());
}

void TfrmInformativoVorlen::btnAtualiza2Click()
{
    bool ok = false;
    const int ano = edtano->text().trimmed().toInt(&ok);
    // Empty or non-numeric text fails the conversion and is refused together with years outside
    // 1900 to 9999. The focus goes back to the field and the charts stay as they were.
    if (!ok || ano < 1900 || ano > 9999) {
        if (Tger_uteis* u = m_ctx.dialogosEmUso())
            u->Confirma(QString::fromUtf8("Ano inválido: informe o ano com quatro dígitos."), QStringLiteral("Aviso"), 3);
        edtano->setFocus();
        return;
    }
    // Only the visible kind of chart is refreshed. The sales and accounts tabs share one
    // calculation, so updating either redraws both.
    if (PageControl1->currentIndex() == 2)
        ProcessaGrafico2(ano, edtMes->currentIndex() + 1);
    else
        ProcessaGrafico(ano);
}

namespace {

QBarSet* barras(const QString& nome, const QColor& cor, const QList<Decimal>& valores, int meses)
{
    auto* b = new QBarSet(nome);
    // The white series is outlined, so its bars show on the white chart (set when it joins).
    b->setProperty("cor", cor);
    // A list shorter than the month count yields zeros, so each set has one bar per month. The
    // conversion to double is for drawing only; the sums were made in Decimal.
    for (int i = 0; i < meses; ++i)
        b->append(valores.value(i).toDouble());
    return b;
}

void barrasDoAno(QChart* c, const QList<QBarSet*>& conjuntos, int meses)
{
    // The chart is rebuilt on every refresh. The old series and axes go first, or the new ones
    // would be drawn together with them.
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a);
    auto* s = new QBarSeries;
    for (QBarSet* b : conjuntos)
        s->append(b);
    s->setLabelsVisible(true);
    s->setLabelsFormat(QStringLiteral("@value"));
    // The default of six significant digits would show 12345.67 as 12345.7, so the precision is
    // raised to keep the cents of large amounts.
    s->setLabelsPrecision(15);
    s->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(s);
    // The theme repaints a series when it joins the chart: the colours and the outlines again.
    for (QBarSet* b : conjuntos) {
        const QColor cor = b->property("cor").value<QColor>();
        b->setColor(cor);
        b->setBorderColor(cor == Qt::white ? QColor(Qt::black) : cor);
        b->setLabelColor(Qt::black);
    }
    auto* x = new QBarCategoryAxis;
    // One category per month, in the order of the values in each bar set, which ties the first bar
    // to "Jan".
    for (int m = 0; m < meses; ++m)
        x->append(QLatin1String(kMeses[m]));
    c->addAxis(x, Qt::AlignBottom);
    s->attachAxis(x);
    QValueAxis* y = eixoValores(c);
    s->attachAxis(y);
    // Both limits start at 0, so the zero line is always on the axis. Values from 200 to 500 give
    // the range 0 to 500, and a lowest value of -300 extends it to -300 to 500.
    double menor = 0, maior = 0; // double: the chart axis range, drawn only
    for (QBarSet* b : conjuntos)
        for (int i = 0; i < b->count(); ++i) {
            menor = std::min(menor, b->at(i));
            maior = std::max(maior, b->at(i));
        }
    // An empty year still draws its axis (a range of zero width has no scale).
    y->setRange(menor, maior > menor ? maior : menor + 1);
    // Has to follow setRange, because it widens the range already set until the ticks fall on
    // round numbers.
    y->applyNiceNumbers();
}

} // namespace

// Redraws the sales and accounts charts for one year. m_fora is loaded again because foraDasVendas
// builds its condition from it. All the data is collected before either chart is touched, so a
// failed query leaves both showing what they had.
void TfrmInformativoVorlen::ProcessaGrafico(int ano)
{
    try {
        conecta();
        m_fora = vk::vendas::notasForaDasVendas(m_ctx);
        const Ano a = graficosDoAno(m_aplicativo, m_receber, m_caixa, ano, QDate::currentDate(), foraDasVendas());
        barrasDoAno(grafico->chart(),
                    {barras(QStringLiteral("Cupom fiscal / pedidos"), Qt::red, a.cupons, a.meses), barras(QStringLiteral("Nota fiscal"), Qt::blue, a.notas, a.meses),
                     barras(QStringLiteral("Total"), Qt::green, a.total, a.meses)},
                    a.meses);
        barrasDoAno(contas->chart(),
                    {barras(QStringLiteral("A receber"), Qt::red, a.receber, a.meses), barras(QStringLiteral("A pagar"), Qt::blue, a.pagar, a.meses),
                     barras(QStringLiteral("Movimento do caixa"), Qt::green, a.movimento, a.meses),
                     barras(QStringLiteral("Saldo do caixa"), Qt::yellow, a.saldo, a.meses),
                     barras(QString::fromUtf8("Saldo não operacional"), Qt::white, a.naoOperacional, a.meses)},
                    a.meses);
    } catch (const std::exception& e) {
        qWarning().noquote() << "indicadores: graficos" << QString::fromUtf8(e.what());
        falhou(QString::fromUtf8("Gráficos de vendas e contas"));
    }
}

void TfrmInformativoVorlen::ProcessaGrafico2(int ano, int mes)
{
    QChart* c = CurvaMes->chart();
    // The series created in montaGraficos, still the only one of this chart; it is refilled here
    // and never replaced.
    auto* s = qobject_cast<QLineSeries*>(c->series().value(0));
    QList<QPointF> pontos;
    try {
        conecta();
        const QList<Decimal> curva = curvaDoMes(m_caixa, ano, mes);
        // The list starts at index 0 for day 1, so the horizontal position is the index plus one.
        for (int d = 0; d < curva.size(); ++d)
            pontos << QPointF(d + 1, curva[d].toDouble());
    } catch (const std::exception& e) {
        qWarning().noquote() << "indicadores: curva" << QString::fromUtf8(e.what());
        falhou(QString::fromUtf8("Curva do saldo acumulado do mês"));
    }
    // Runs after a failure too. The points are then empty, so the curve is cleared instead of
    // showing another month's line under the month now selected.
    s->replace(pontos);
    double menor = 0, maior = 0; // double: the chart axis range, drawn only
    for (const QPointF& p : pontos) {
        menor = std::min(menor, p.y());
        maior = std::max(maior, p.y());
    }
    auto* y = qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).value(0));
    // With no points, or with none above the lowest value, the top becomes the bottom plus one, so
    // the axis still has a height to draw.
    y->setRange(menor, maior > menor ? maior : menor + 1);
    y->applyNiceNumbers();
}
