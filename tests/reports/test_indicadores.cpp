// The management dashboard and its charts: the figures written by hand from small fixtures (the
// receivables and payables windows from today, the indexed payables, the customers with and
// without movement, the stock values, the service orders, the sales of the month and the
// year), a figure that fails named to the user with the earlier ones kept, the charts' points
// read from their series, and pictures at 1366x768 (indicadores_1366x768/*.png).
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/ReceberFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/InformativoVorlen.h>
#include <reports/stock/JanelaInventario.h>

#include <core/rules/NfePendente.h>
#include <data/SqlDireto.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace vk::test;

namespace {

// Fixture for the dashboard tests. The helpers write rows straight into the tables with SQL, so a
// test can work out each expected figure by hand; janela() then opens the window on those rows,
// and t() and pontos() read back what it shows. Receivables are written through rec(), the cash
// book through its own connection, and the other tables here through sql().
class IndicadoresTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // livro() and the window both work on this cash database, so it is opened before any test
        // body runs.
        caixaVKQ->dtmConectBanco(true);
    }
    // Writes one cash book entry, with "C" adding to the balance and "D" taking from it. MES and
    // ANO are derived from the date, so the three columns cannot disagree. The entry is committed
    // here at once, apart from gravaTudo().
    void livro(int nro, const QDate& d, const char* valor, const char* tipo)
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, DATA, VALOR, TIPO, MES, ANO) VALUES (:n, 1, 1, :d, :v, :t, :m, :a)"));
        q.setParams({{QStringLiteral("n"), nro}, {QStringLiteral("d"), d}, {QStringLiteral("v"), QLatin1String(valor)},
                     {QStringLiteral("t"), QLatin1String(tipo)}, {QStringLiteral("m"), d.month()}, {QStringLiteral("a"), d.year()}});
        q.ExecSQL();
        // The assertion is fatal only to this helper: the test is marked as failed, but its body
        // carries on after the call.
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Last title number given out. aReceber, recebida and aPagar share it, so the titles they
    // write in one test never repeat a number.
    int m_tit = 0;
    // Writes an open title with a single instalment and nothing paid yet: the balance and the
    // instalment value are the same. The dashboard windows depend on venc; emissao matters to the
    // yearly charts, which count a title from the month it was issued.
    void aReceber(int cli, const QDate& venc, const char* saldo, const char* tipo = "", const QDate& emissao = QDate(2024, 1, 2))
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, TIPO_OP) "
                           "VALUES (:c, :t, 1, :e, :v, :s, :s, :tp)"),
            {{QStringLiteral("c"), cli}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("e"), emissao},
             {QStringLiteral("v"), venc}, {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("tp"), QLatin1String(tipo)}});
    }
    // Writes a title already paid, using the payment date as its due date too. The charts need
    // both emissao and pag: the title counts as open at the month ends between them.
    void recebida(int cli, const QDate& emissao, const QDate& pag, const char* valor)
    {
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAG) "
                           "VALUES (:c, :t, 1, :e, :p, :p, :v)"),
            {{QStringLiteral("c"), cli}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("e"), emissao},
             {QStringLiteral("p"), pag}, {QStringLiteral("v"), QLatin1String(valor)}});
    }
    // Writes an open payable. An indice of 0 means a plain value; any other needs a row in
    // INDICES, or the title drops out of the payables figures. The tipo "FO" goes to the
    // suppliers' figure and "DI" to the others'.
    void aPagar(int fornecedor, const QDate& venc, const char* saldo, int indice = 0, const char* tipo = "FO",
                const QDate& emissao = QDate(2024, 1, 2))
    {
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, TIP_TIT, COD_IND) "
                           "VALUES (:f, :t, 1, :e, :v, :s, :s, :tp, :i)"),
            {{QStringLiteral("f"), fornecedor}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("e"), emissao},
             {QStringLiteral("v"), venc}, {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("tp"), QLatin1String(tipo)},
             {QStringLiteral("i"), indice}});
    }
    // Writes a coupon of register 1. The tipo chooses the figure it adds to, "V" or "P", and a cli
    // of 0 is the counter, which still counts as one customer with movement.
    void cupom(int numero, const QDate& d, const char* total, const char* tipo, int cli = 0)
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP, SUB_TOT, TIP_VEN, COD_CLI) VALUES (:n, 1, :d, 1, :v, :t, :c)"),
            {{QStringLiteral("n"), numero}, {QStringLiteral("d"), d}, {QStringLiteral("v"), QLatin1String(total)}, {QStringLiteral("t"), QLatin1String(tipo)},
             {QStringLiteral("c"), cli}});
    }
    // Writes an invoice. The text in titulo decides which sales figure it adds to, so it must
    // match the dashboard's wording exactly, as in "VENDA A VISTA".
    void nota(int numero, const QDate& d, const char* total, const char* titulo, int cli = 0)
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, TIPO_NOTA, COD_EMP, DATA_EMI, VLR_TOTAL, NROTITULO) VALUES (:n, :c, 'S', 1, :d, :v, :t)"),
            {{QStringLiteral("n"), numero}, {QStringLiteral("c"), cli}, {QStringLiteral("d"), d}, {QStringLiteral("v"), QLatin1String(total)},
             {QStringLiteral("t"), QLatin1String(titulo)}});
    }
    // Writes a service order with a fixed date in 2024. The orders' figures go by status and not
    // by period, so the old date does not keep it out.
    void ordem(int numero, int status, const char* total, int cli = 0)
    {
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, DATA_ORD, STATUS_ORD, TOT_ORD, COD_CLI) VALUES (:n, '2024-01-02', :s, :v, :c)"),
            {{QStringLiteral("n"), numero}, {QStringLiteral("s"), status}, {QStringLiteral("v"), QLatin1String(total)}, {QStringLiteral("c"), cli}});
    }
    // Opens the dashboard over the data written so far. The figures are already calculated when
    // this returns, so rows added later show only after gravaTudo() and a click on btnProcesso.
    std::unique_ptr<TfrmInformativoVorlen> janela()
    {
        // Must come before the window is built, because the figures are read as it opens.
        gravaTudo();
        auto w = std::make_unique<TfrmInformativoVorlen>(contexto(), *aplicativo, *receber, *caixaVKQ);
        w->show();
        return w;
    }
    // Text of one figure. The name has to be one that rotulo() knows, since the result is used
    // without a null check.
    static QString t(TfrmInformativoVorlen& w, const char* nome) { return w.rotulo(QLatin1String(nome))->text(); }
    // Values of one series of a chart, in order. A bar series holds several sets, so conjunto must
    // name an existing one; for a line series it is ignored and only the y values are returned. A
    // series number that does not exist gives an empty list, which fails a comparison instead of
    // crashing.
    static QList<double> pontos(QChartView* v, int serie, int conjunto = -1)
    {
        QList<double> r;
        // value() gives a null pointer for an index out of range, and qobject_cast accepts null,
        // so both branches are then skipped.
        QAbstractSeries* s = v->chart()->series().value(serie);
        if (auto* b = qobject_cast<QBarSeries*>(s)) {
            QBarSet* c = b->barSets().value(conjunto);
            for (int i = 0; i < c->count(); ++i)
                r << c->at(i);
        } else if (auto* l = qobject_cast<QLineSeries*>(s)) {
            for (const QPointF& p : l->points())
                r << p.y();
        }
        return r;
    }
    static QString pasta() { return pastaImagens(QStringLiteral("indicadores_1366x768")); }
};

} // namespace

TEST_F(IndicadoresTest, EmptyDatabasesShowZeros)
{
    auto w = janela();
    EXPECT_EQ(w->size(), QSize(992, 686));
    for (QLabel* l : w->findChildren<QLabel*>()) {
        // The window has other labels, such as captions; only those known to rotulo() are figures.
        if (!w->rotulo(l->objectName()))
            continue;
        const QString n = l->objectName();
        // The "lblper" test must come before the "lbl" one, which would match the percentages as
        // well and expect them without the % sign. Names without either prefix are counts and have
        // no decimals.
        if (n.startsWith(QLatin1String("lblper")))
            EXPECT_EQ(l->text(), QStringLiteral("% 0,00")) << n.toStdString();
        else if (n.startsWith(QLatin1String("lbl")))
            EXPECT_EQ(l->text(), QStringLiteral("0,00")) << n.toStdString();
        else
            EXPECT_EQ(l->text(), QStringLiteral("0")) << n.toStdString();
    }
}

// The percentages have two bases. The due and overdue shares are of the whole: 130 of 180 is 72,22
// and 50 of 180 is 27,78. The windows are shares of what is not yet overdue: 100 of 130 is 76,92.
TEST_F(IndicadoresTest, ReceivablesPayablesAndCashFromToday)
{
    const QDate hoje = QDate::currentDate();
    cliente(1, QStringLiteral("ANA"));
    cliente(2, QStringLiteral("BRUNO"), {{QStringLiteral("ATIVO"), QStringLiteral("I")}});
    aReceber(1, hoje, "100.00");                 // every window
    // Counts in the total and the overdue figures but in no window ahead: 100 + 50 + 30 gives
    // 180,00 in total, of which 130,00 is still to fall due.
    aReceber(1, hoje.addDays(-1), "50.00");      // overdue
    // Falls between the 15 and 30 day windows, so lblCR_15 stays at 100,00 and lblCR_30 rises to
    // 130,00. Its type also takes it out of lblCR_titulos and into lblCR_cheques.
    aReceber(1, hoje.addDays(20), "30.00", "CHEQUE");
    aReceber(2, hoje, "999.00");                 // inactive customer: nowhere
    sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (1, 'UM', 1)"));
    aPagar(7, hoje.addDays(3), "100.00");         // plain
    // Together with the plain title it makes the suppliers' 200,00, and with the "DI" title of
    // 10,00 the 210,00 of lblCP_TR.
    aPagar(7, hoje.addDays(3), "100.00", 1);      // indexed at 1: the same value, counted too
    aPagar(8, hoje.addDays(3), "10.00", 0, "DI");
    aPagar(8, hoje.addDays(3), "1000.00", 9, "DI"); // index 9 has no INDICES row: in no payables figure
    aPagar(8, hoje.addDays(-3), "700.00", 9, "DI"); // nor overdue
    // Cash balance of 1000 - 400 = 600,00. The dates are long past, as the balance takes in the
    // whole book. Each projection is receivables less payables for the same window, so lblSaldo7
    // is 100 - 210 = -110,00, and lblSaldoTotal is 600 + 180 - 210 = 570,00.
    livro(1, QDate(2024, 1, 5), "1000.00", "C");
    livro(2, QDate(2024, 1, 6), "400.00", "D");
    auto w = janela();
    const struct {
        const char *rotulo, *esperado;
    } casos[] = {
        {"lblCR_TR", "180,00"},       {"lblCR_Dia", "130,00"},      {"lblperCR_Dia", "% 72,22"},    {"lblCR_Atraso", "50,00"},
        {"lblperCR_Atraso", "% 27,78"}, {"lblCR_7", "100,00"},      {"lblperCR_7", "% 76,92"},      {"lblCR_15", "100,00"},
        {"lblCR_30", "130,00"},       {"lblperCR_30", "% 100,00"},  {"lblCR_90", "130,00"},         {"lblCR_MaiorVen", "100,00"},
        {"lblCR_MaiorVdo", "50,00"},  {"lblCR_cheques", "30,00"},   {"lblCR_titulos", "150,00"},
        {"lblCP_TR", "210,00"},       {"lblCP_Dia", "210,00"},      {"lblperCP_Dia", "% 100,00"},   {"lblCP_Atraso", "0,00"},
        {"lblperCP_Atraso", "% 0,00"}, {"lblCP_7", "210,00"},       {"lblperCP_7", "% 100,00"},     {"lblCP_15", "210,00"},
        {"lblperCP_15", "% 100,00"},  {"lblCP_30", "210,00"},       {"lblCP_60", "210,00"},         {"lblCP_90", "210,00"},
        {"lblperCP_90", "% 100,00"},  {"lblCP_MaiorVen", "100,00"}, {"lblCP_MaiorVdo", "0,00"},     {"lblcp_Forne", "200,00"},
        {"lblCP_Outros", "10,00"},
        {"lblSaldo", "600,00"},       {"lblSaldoDia", "-80,00"},    {"lblSaldoAt", "50,00"},        {"lblSaldo7", "-110,00"},
        {"lblSaldo30", "-80,00"},     {"lblSaldoTotal", "570,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(t(*w, c.rotulo), QString::fromUtf8(c.esperado)) << c.rotulo;

    // "Atualizar dados" reads the data as it is now.
    aPagar(8, hoje.addDays(-2), "5.00", 0, "DI");
    // The new title has to be written out before the click, as janela() did for the first ones.
    // The overdue balance then goes from 50,00 to 50 - 5 = 45,00.
    gravaTudo();
    w->btnProcesso->click();
    EXPECT_EQ(t(*w, "lblCP_Atraso"), QStringLiteral("5,00"));
    EXPECT_EQ(t(*w, "lblSaldoAt"), QStringLiteral("45,00"));
}

// The fixture gives every figure a different reason to include or leave out a row: inactive
// customers and goods, goods without a tax row, orders of each status, and sales of another month.
TEST_F(IndicadoresTest, RegistersSalesStockAndServiceOrders)
{
    const QDate hoje = QDate::currentDate();
    cliente(1, QStringLiteral("ANA"));
    cliente(2, QStringLiteral("BRUNO"));
    cliente(3, QStringLiteral("CARLOS"), {{QStringLiteral("ATIVO"), QStringLiteral("I")}});
    // Movement: the inactive customer, the counter (code 0) and ANA.
    cupom(1, hoje, "10.00", "V", 3);
    // In January the previous month belongs to last year and would leave the year's figure, so the
    // coupon is dated today instead. Either way lblCupomPAno is 20,00; the month's figure for this
    // type is not checked because it depends on the date of the run.
    cupom(2, hoje.addMonths(-1).month() == 12 ? hoje : hoje.addMonths(-1), "20.00", "P");
    nota(1, hoje, "300.00", "VENDA A VISTA", 0);
    nota(2, hoje, "40.00", "OUTRAS OPERACOES", 0);
    ordem(1, 1, "11.00", 1);
    // Orders 11 to 16, one for each status. Order 1 also has status 1, so that status shows 2
    // orders worth 11 + 5 = 16,00 and the others one of 5,00 each.
    for (int s = 1; s <= 6; ++s)
        ordem(10 + s, s, "5.00");
    // Only ARROZ points at this row, so the stock values come from it alone: 2 x 10 at cost, 2 x
    // 12 at purchase and 2 x 20 at sale price.
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, TIPO_IMP) VALUES (1, 'NFCE', '000', 'NFCE')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_CUS, VLR_COM, VLR_VEN, PRO_ATIVO, COD_TRI_NFCE) "
                       "VALUES (1, 'ARROZ', 2, 10, 12, 20, 'T', 1)"));
    // Still counted in NMercAt and NEst, which need no tax row; only the money values leave it
    // out.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_CUS, VLR_COM, VLR_VEN, PRO_ATIVO, COD_TRI_NFCE) "
                       "VALUES (2, 'FEIJAO', 3, 10, 10, 10, 'T', 7)")); // no NFCE row: out of the stock values
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, PRO_ATIVO) VALUES (3, 'SAL', 0, 'F')"));
    auto w = janela();
    const struct {
        const char *rotulo, *esperado;
    } casos[] = {
        {"NMerc", "3"},          {"NMercAt", "2"},         {"nMercIn", "1"},          {"NEst", "2"},
        {"NCli", "2"},           {"nCliAtivos", "3"},      {"nCliInativos", "1"},     {"lblInvCusto", "20,00"},
        {"lblInvCompra", "24,00"}, {"lblInvVenda", "40,00"}, {"nOrd1", "2"},          {"lblV1", "16,00"},
        {"nord2", "1"},          {"lblV2", "5,00"},        {"nord6", "1"},            {"lblV6", "5,00"},
        {"lblNotaVAno", "300,00"}, {"lblNotaVMes", "300,00"}, {"lblNotaOMes", "40,00"}, {"lblNotaPAno", "0,00"},
        {"lblCupomVAno", "10,00"}, {"lblCupomVmes", "10,00"}, {"lblCupomPAno", "20,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(t(*w, c.rotulo), QString::fromUtf8(c.esperado)) << c.rotulo;
    // More customers with movement than active customers: never below 0.
    cupom(3, hoje, "1.00", "V", 50);
    cupom(4, hoje, "1.00", "V", 51);
    cupom(5, hoje, "1.00", "V", 2);
    gravaTudo();
    w->btnProcesso->click();
    EXPECT_EQ(t(*w, "nCliAtivos"), QStringLiteral("6"));
    EXPECT_EQ(t(*w, "nCliInativos"), QStringLiteral("0"));
}

// The dashboard's stock at average cost and the inventory book at average cost (the book and its
// totals model) value one stock alike: stock typed in the register with no average cost yet is
// worth its purchase value ("Valor de compra", else "Valor original compra"), never 0 in one and
// that value in the other. Both against a sum the test writes in SQL.
TEST_F(IndicadoresTest, TheDashboardAndTheInventoryBookValueTheStockAlike)
{
    vk::dados::executaSql(*gerencia, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, IE, ENDERECO, CIDADEUF) VALUES "
                                                    "(1, 'LOJA CENTRO', '12.345.678/0001-90', '123456789', 'RUA A, 10', 'Ijui - RS')"),
                          {});
    // Committed before CarregaEmpresas() loads the company on the next line.
    ASSERT_TRUE(gerencia->mainTx.commitRetaining());
    gerencia->CarregaEmpresas(1);
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, TIPO_IMP) VALUES (1, 'TRIBUTADO', '000', 'NFCE')"));
    // Code, name, quantity, then the three costs in order of preference: average cost, purchase
    // value and original purchase value. A zero cost means unknown and passes on to the next one.
    const char* produtos[] = {
        "(1, 'ARROZ', 64, 26.65, 20, 18)", // its average cost: 1.705,60
        "(2, 'FEIJAO', 46, 0, 11.5, 9)",   // typed in the register: 529,00 at its purchase value
        "(3, 'SAL', 4, 0, 0, 2.25)",       // typed, only the original purchase value: 9,00
        "(4, 'ACUCAR', 3, 0, 0, 0)",       // nothing known: 0
    };
    // chopped(1) drops the closing bracket of the tuple so that the columns common to all four can
    // be added: sale price, active flag, tax row and department.
    for (const char* p : produtos)
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_CUS, VLR_COM, CUSTO_OPE, VLR_VEN, PRO_ATIVO, "
                           "COD_TRI_NFCE, DEP_MER) VALUES ") +
            QLatin1String(p).chopped(1) + QStringLiteral(", 30, 'T', 1, 1)"));
    // NULLIF turns a zero cost into NULL, so that COALESCE moves on to the next: 64 x 26.65 + 46 x
    // 11.5 + 4 x 2.25 + 3 x 0 = 2243.60.
    const vk::Decimal soma = valor(QStringLiteral("SELECT CAST(SUM(QTD_EST * COALESCE(NULLIF(VLR_CUS, 0), NULLIF(VLR_COM, 0), CUSTO_OPE)) AS NUMERIC(18, 2)) "
                                              "FROM MERCADORIAS WHERE QTD_EST > 0 AND PRO_ATIVO = 'T'"))
                             .value<vk::Decimal>();
    const QString esperado = vk::relatorios::valor(soma);
    // Pins the query to the sum done by hand, so that an error in the SQL cannot become the
    // expected value for both reports.
    EXPECT_EQ(esperado, QStringLiteral("2.243,60"));
    auto w = janela();
    EXPECT_EQ(t(*w, "lblInvCusto"), esperado);
    TMrgMercadoriasInventarioBD livro(contexto(), rdp, *aplicativo);
    livro.show();
    // First printed line that contains the text, looking through all the pages. When there is none
    // it returns an empty string, so the checks below fail with an empty message.
    const auto linha = [](const QList<QStringList>& paginas, const QString& texto) {
        for (const QStringList& p : paginas)
            for (const QString& l : p)
                if (l.contains(texto)) return l;
        return QString();
    };
    const auto p = paginas([&] { livro.btnImprimirClick(); });
    // The space before the value ties it to the start of a column: without it, a total of
    // 12.243,60 would also end in 2.243,60.
    EXPECT_TRUE(linha(p, QStringLiteral("Total do inventario")).endsWith(QLatin1Char(' ') + esperado)) << linha(p, QStringLiteral("Total do inventario")).toStdString();
    EXPECT_TRUE(linha(p, QStringLiteral("FEIJAO")).endsWith(QStringLiteral(" 529,00"))) << linha(p, QStringLiteral("FEIJAO")).toStdString();
    // The same window prints the totals model after these two choices. Its line goes on past the
    // average cost, hence a search for the value between spaces and not at the end.
    livro.rdVlrTotalEstoque->click();
    livro.rdCustoMedio->click();
    const auto totais = paginas([&] { livro.btnImprimirClick(); });
    EXPECT_TRUE(linha(totais, QStringLiteral("Total do estoque")).contains(QLatin1Char(' ') + esperado + QLatin1Char(' ')))
        << linha(totais, QStringLiteral("Total do estoque")).toStdString();
}

TEST_F(IndicadoresTest, AFailingFigureIsNamedAndTheEarlierOnesStay)
{
    cliente(1, QStringLiteral("ANA"));
    aReceber(1, QDate::currentDate(), "100.00");
    // Had the calculation reached the coupons, lblCupomVAno would show 10,00; the 0 checked at the
    // end shows that it stopped at the service orders.
    cupom(1, QDate::currentDate(), "10.00", "V");
    // An older database without the service orders' total.
    sql(QStringLiteral("ALTER TABLE ORDEM_SERVICO DROP TOT_ORD"));
    gravaTudo();
    // The expectation is set before the window exists, because the failure is reported while it
    // opens. A pending() of 0 afterwards confirms that the dialog did appear and was closed.
    dialogs.expect(QString::fromUtf8("Não foi possível calcular \"Ordem de serviço: 1- Orçamento\"")).click(QStringLiteral("Fechar"));
    auto w = std::make_unique<TfrmInformativoVorlen>(contexto(), *aplicativo, *receber, *caixaVKQ);
    w->show();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(t(*w, "lblCR_TR"), QStringLiteral("100,00"));
    EXPECT_EQ(t(*w, "lblSaldo"), QStringLiteral("0,00"));
    // The later figures keep their text.
    EXPECT_EQ(t(*w, "lblCupomVAno"), QStringLiteral("0"));
}

TEST_F(IndicadoresTest, ChartsOfAYearAndTheMonthCurve)
{
    // All rows but one of the cash book are in 2024, a finished leap year, so the points do not
    // depend on the day of the run.
    cliente(1, QStringLiteral("ANA"));
    cupom(1, QDate(2024, 1, 10), "100.00", "V");
    cupom(2, QDate(2024, 3, 10), "50.00", "V"); // no coupon in February
    nota(1, QDate(2024, 2, 10), "70.00", "VENDA A PRAZO");
    // February's end is the 29th: a title issued in January and paid on it counts beside the
    // open one of the same value.
    aReceber(1, QDate(2024, 4, 1), "100.00", "", QDate(2024, 2, 10));
    recebida(1, QDate(2024, 1, 5), QDate(2024, 2, 29), "100.00");
    aPagar(7, QDate(2024, 5, 1), "40.00", 0, "FO", QDate(2024, 2, 1));
    // Dated before the charted year: it must enter as the opening balance of the accounts chart,
    // and must not enter the month curve.
    livro(1, QDate(2023, 12, 31), "500.00", "C");
    livro(2, QDate(2024, 2, 10), "100.00", "C");
    livro(3, QDate(2024, 2, 29), "30.00", "D");
    auto w = janela();
    w->btnGraficoClick();
    EXPECT_TRUE(w->pnlGrafico->isVisible());
    EXPECT_EQ(w->edtano->text(), QString::number(QDate::currentDate().year()));
    // This year up to this month.
    EXPECT_EQ(pontos(w->grafico, 0, 0).size(), QDate::currentDate().month());
    w->edtano->setText(QStringLiteral("2024"));
    w->btnAtualiza2->click();
    // The set keeps a 0 for a month without coupons, so March stays in third place. The third set
    // is the first two added month by month.
    EXPECT_EQ(pontos(w->grafico, 0, 0), (QList<double>{100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pontos(w->grafico, 0, 1), (QList<double>{0, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pontos(w->grafico, 0, 2), (QList<double>{100, 70, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Receivables open at each month end. January has the title paid later, 100; February has
    // both, 200; from March on only the title still open, 100.
    EXPECT_EQ(pontos(w->contas, 0, 0).mid(0, 4), (QList<double>{100, 200, 100, 100}));
    EXPECT_EQ(pontos(w->contas, 0, 1).mid(0, 3), (QList<double>{0, 40, 40}));
    EXPECT_EQ(pontos(w->contas, 0, 2).mid(0, 3), (QList<double>{0, 70, 0}));
    // Cash at each month end: 500 brought from 2023, then 500 + 100 - 30 = 570 from February on.
    EXPECT_EQ(pontos(w->contas, 0, 3).mid(0, 3), (QList<double>{500, 570, 570}));
    // Cash plus receivables less payables of the same month: 500 + 100 - 0 = 600, then 570 + 200 -
    // 40 = 730, then 570 + 100 - 40 = 630.
    EXPECT_EQ(pontos(w->contas, 0, 4).mid(0, 3), (QList<double>{600, 730, 630}));
    auto* eixo = qobject_cast<QBarCategoryAxis*>(w->grafico->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(eixo);
    EXPECT_EQ(eixo->categories().mid(0, 3), (QStringList{"Jan", "Fev", "Mar"}));

    // The curve of February 2024: 31 points, flat past the 29th.
    w->PageControl1->setCurrentIndex(2);
    w->edtMes->setCurrentIndex(1);
    w->btnAtualiza2->click();
    QList<double> curva(31, 0);
    // The curve starts the month from 0, without the 500 carried over: 0 up to the 9th, 100 from
    // the 10th, and 100 - 30 = 70 from the 29th on.
    for (int d = 10; d <= 31; ++d)
        curva[d - 1] = d >= 29 ? 70 : 100;
    EXPECT_EQ(pontos(w->CurvaMes, 0), curva);
    // No month chosen: flat at 0.
    w->edtMes->setCurrentIndex(-1);
    w->btnAtualiza2->click();
    EXPECT_EQ(pontos(w->CurvaMes, 0), QList<double>(31, 0));
    // A year typed wrong is refused.
    w->edtano->setText(QStringLiteral("24"));
    dialogs.expect(QString::fromUtf8("Ano inválido")).click(QStringLiteral("Fechar"));
    w->btnAtualiza2->click();
    EXPECT_EQ(dialogs.pending(), 0);
    // The same call that opened the charts closes them.
    w->btnGraficoClick();
    EXPECT_FALSE(w->pnlGrafico->isVisible());
}

// The images are written for someone to look at; the test itself checks only that each one could
// be saved. Dated from today, the titles fill the dashboard, while the 2024 rows fill the charts.
TEST_F(IndicadoresTest, PicturesOfTheDashboardAndItsCharts)
{
    const QDate hoje = QDate::currentDate();
    cliente(1, QStringLiteral("ANA"));
    aReceber(1, hoje.addDays(5), "1234.50");
    aPagar(7, hoje.addDays(2), "300.00");
    cupom(1, QDate(2024, 1, 10), "1000.00", "V");
    nota(1, QDate(2024, 2, 10), "700.00", "VENDA A PRAZO");
    livro(1, QDate(2024, 2, 10), "100.00", "C");
    auto w = janela();
    EXPECT_TRUE(w->grab().save(pasta() + QStringLiteral("/indicadores.png")));
    w->btnGraficoClick();
    w->edtano->setText(QStringLiteral("2024"));
    w->btnAtualiza2->click();
    w->edtMes->setCurrentIndex(1);
    const char* nomes[] = {"grafico_vendas", "grafico_contas", "grafico_curva"};
    for (int i = 0; i < 3; ++i) {
        w->PageControl1->setCurrentIndex(i);
        // The curve is refreshed again once its own page is in front, with February already chosen
        // above.
        if (i == 2)
            w->btnAtualiza2->click();
        EXPECT_TRUE(w->grab().save(pasta() + QLatin1Char('/') + QLatin1String(nomes[i]) + QStringLiteral(".png")));
    }
}

namespace {

// A month of an NF-e installation: one NF-e authorised, one never authorised with a number
// (sent and refused, its items out of the stock), one saved and never numbered, one cancelled,
// a service invoice never sent and one sent, and an NF-e never authorised that bills a service
// order (2 units the order took out, 3 added to the invoice).
class NfePendenteTest : public IndicadoresTest {
protected:
    void SetUp() override
    {
        // Opens the databases and the cash book first; the rows below are written on top of that.
        IndicadoresTest::SetUp();
        if (HasFatalFailure())
            return;
        const QDate hoje = QDate::currentDate();
        cliente(1, QStringLiteral("ANA"));
        // Seven invoices, all of today. 1 and 6 are sales, 3 is cancelled, and 2, 4, 5 and 7 are
        // pending, worth 250 + 40 + 30 + 90 = 410,00 together.
        notaNfe(1, 101, "T", "1", "100.00", "VENDA A PRAZO");
        notaNfe(2, 102, "F", "1", "250.00", "VENDA A PRAZO");
        notaNfe(5, 0, "F", "0", "30.00", "VENDA A VISTA");
        notaNfe(3, 103, "T", "1", "70.00", "VENDA A VISTA");
        notaNfe(4, 0, "F", "3", "40.00", "VENDA A VISTA", "T");
        // Only the three numbered invoices get a row here, matched by number. The others have no
        // NF-e status to read, so their state rests on the NOTA_IMP mark.
        danfe(101, 5, 100);
        danfe(102, 1, 539);
        danfe(103, 6, 101);
        titulo(1, 1, hoje.addDays(10), "100.00");
        titulo(2, 1, hoje.addDays(5), "125.00");
        // Overdue but belonging to the pending invoice, so it must not appear in lblCR_Atraso.
        titulo(2, 2, hoje.addDays(-3), "125.00");
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, TIPO_IMP) VALUES (1, 'NFCE', '000', 'NFCE')"));
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_CUS, VLR_COM, VLR_VEN, PRO_ATIVO, COD_TRI_NFCE) "
                           "VALUES (1, 'ARROZ', 7, 10, 12, 20, 'T', 1)"));
        // The 3 units of the pending invoice are worth 3 x 10 = 30,00 in lblInvPendente. The 4
        // units below belong to an authorised sale and must stay out of it.
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, CONTROL) VALUES (2, 0, 1, 3, 1)"));
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, CONTROL) VALUES (1, 0, 1, 4, 1)"));
        notaNfe(6, 0, "T", "3", "60.00", "VENDA A VISTA", "T");
        notaNfe(7, 0, "F", "1", "90.00", "OUTRAS OPERACOES");
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, STATUS_ORD, COD_MEC3, VLR_MEC3) VALUES (900, 1, 4, -1, -2)"));
        sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD) VALUES (900, 1, 2)"));
        // Ties invoice 7 to order 900. Without this link all 5 units of the invoice would count as
        // pending, and not 5 - 2 = 3.
        sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                           "VALUES ('NOTA FISCAL', 7, 1, 'ORDEM SERVICO', 900, 1)"));
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, CONTROL, NRO_ITEM) VALUES (7, 0, 1, 5, 1, 1)"));
        // Stock typed in the register, never bought: no average cost yet, its purchase value 11,50.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_CUS, VLR_COM, VLR_VEN, PRO_ATIVO, COD_TRI_NFCE) "
                           "VALUES (2, 'FEIJAO', 46, 0, 11.50, 15, 'T', 1)"));
    }
    // Unlike nota(), fills the columns that decide the state of an invoice: its number, 0 when it
    // never got one, the NOTA_IMP mark, the print type and whether it is a service invoice.
    void notaNfe(int venda, int numero, const char* impressa, const char* tipoImp, const char* total, const char* titulo, const char* servico = "F")
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, TIPO_NOTA, COD_EMP, DATA_EMI, VLR_TOTAL, NROTITULO, NRO_NOTA, "
                           "SERIE_NFE, NOTA_IMP, TIPO_IMP_NOTA, E_NFSE, GRAVA_ESTOQUE) VALUES (:v, 0, 1, 'S', 1, :d, :t, :ti, :n, 1, :i, :k, :s, 'T')"),
            {{QStringLiteral("v"), venda}, {QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("t"), QLatin1String(total)},
             {QStringLiteral("ti"), QLatin1String(titulo)}, {QStringLiteral("n"), numero}, {QStringLiteral("i"), QLatin1String(impressa)},
             {QStringLiteral("k"), QLatin1String(tipoImp)}, {QStringLiteral("s"), QLatin1String(servico)}});
    }
    // Writes the NF-e record of an invoice in the separate NF-e database, opened here and
    // committed at once. The number and series must be those of notaNfe(), as nothing else ties
    // the two records together.
    void danfe(int numero, int status, int resultado)
    {
        nfe->dtmConectBanco(true);
        vk::db::Query q(nfe->dtbNFE, &nfe->ibtNFE);
        q.setSql(QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, COD_FILIAL) VALUES (:n, '1', 55, :s, :r, 1)"));
        q.setParams({{QStringLiteral("n"), numero}, {QStringLiteral("s"), status}, {QStringLiteral("r"), resultado}});
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    // Writes one instalment tied to its invoice through NUMERO_OP; that link lets the dashboard
    // set apart the titles of a pending invoice. The title number is the sale's and not taken from
    // m_tit, so it can repeat one made by aReceber().
    void titulo(int venda, int parcela, const QDate& venc, const char* saldo)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                           "VALUES (1, :t, :p, :e, :v, :s, :s, 'NF', :n, 0)"),
            {{QStringLiteral("t"), QString::number(venda)}, {QStringLiteral("p"), parcela}, {QStringLiteral("e"), QDate::currentDate()},
             {QStringLiteral("v"), venc}, {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("n"), venda}});
    }
    // A money figure as the dashboard shows it, from the test's own query.
    static QString dinheiro(const QVariant& v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); }
    // Sum of the invoices that meet a raw SQL condition, formatted for comparison with a label.
    // COALESCE makes a condition without rows give 0,00 and not an empty value.
    QString notas(const char* onde)
    {
        return dinheiro(valor(QStringLiteral("SELECT COALESCE(SUM(VLR_TOTAL), 0) FROM NOTA_FISCAL WHERE ") + QLatin1String(onde)));
    }
    QString titulos(const char* onde)
    {
        return dinheiro(rec(QStringLiteral("SELECT COALESCE(SUM(VLR_SALDO), 0) FROM CONTASARECEBER WHERE ") + QLatin1String(onde)));
    }
};

} // namespace

// The NF-e status, when there is one, outweighs the mark: a marked invoice with status 1 and
// result 0 is still pending, and an unmarked one with status 2 is a sale. Without a status the
// mark alone decides. The result matters too, as status 1 is pending with 539 but has no effect
// with 110.
TEST_F(IndicadoresTest, TheStateOfAnNfeForTheSales)
{
    using vk::vendas::EstadoDaNota;
    const struct {
        bool marcada;
        std::optional<int> status;
        int resultado;
        EstadoDaNota esperado;
    } casos[] = {
        {false, 0, 0, EstadoDaNota::Pendente},   {false, 1, 539, EstadoDaNota::Pendente}, {true, 1, 0, EstadoDaNota::Pendente},
        {false, 2, 100, EstadoDaNota::Venda},    {true, 5, 100, EstadoDaNota::Venda},     {false, 6, 101, EstadoDaNota::SemEfeito},
        {true, 7, 102, EstadoDaNota::SemEfeito}, {false, 1, 110, EstadoDaNota::SemEfeito}, {true, 6, 302, EstadoDaNota::SemEfeito},
        {true, std::nullopt, 0, EstadoDaNota::Venda}, {false, std::nullopt, 0, EstadoDaNota::Pendente},
    };
    for (const auto& c : casos)
        EXPECT_EQ(vk::vendas::estadoDaNfe(c.marcada, c.status, c.resultado), c.esperado)
            << c.marcada << " " << c.status.value_or(-1) << " " << c.resultado;
}

TEST_F(NfePendenteTest, NeverAuthorisedNfeIsPendingApartFromSalesReceivablesAndStock)
{
    // The model a new installation's data update writes (NF-e); this fixture's databases are
    // made without that run.
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
    auto w = janela();
    // Sales: the authorised NF-e and the service invoice; the cancelled one in no row.
    const struct {
        const char *rotulo, *onde;
    } vendas[] = {
        {"lblNotaPMes", "NROTITULO = 'VENDA A PRAZO' AND NRO_VEN = 1"},
        {"lblNotaPAno", "NROTITULO = 'VENDA A PRAZO' AND NRO_VEN = 1"},
        {"lblNotaVMes", "NROTITULO = 'VENDA A VISTA' AND NRO_VEN = 6"},
        {"lblNotaOMes", "1 = 0"},
        {"lblNotaPendMes", "NRO_VEN IN (2, 4, 5, 7)"},
        {"lblNotaPendAno", "NRO_VEN IN (2, 4, 5, 7)"},
    };
    for (const auto& v : vendas)
        EXPECT_EQ(t(*w, v.rotulo), notas(v.onde)) << v.rotulo;
    EXPECT_EQ(t(*w, "nNotaPendMes"), valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL WHERE NRO_VEN IN (2, 4, 5, 7)")).toString());
    EXPECT_EQ(t(*w, "nNotaPendAno"), QStringLiteral("4"));
    // Receivables: the pending invoice's titles only on their own line.
    EXPECT_EQ(t(*w, "lblCR_TR"), titulos("NUMERO_OP <> 2"));
    EXPECT_EQ(t(*w, "lblCR_Atraso"), titulos("NUMERO_OP <> 2 AND DATA_VEN < CURRENT_DATE"));
    EXPECT_EQ(t(*w, "lblCR_Dia"), titulos("NUMERO_OP <> 2 AND DATA_VEN >= CURRENT_DATE"));
    EXPECT_EQ(t(*w, "lblCR_Pendente"), titulos("NUMERO_OP = 2"));
    // There are no payables in this test, so the overdue balance equals the overdue receivables.
    EXPECT_EQ(t(*w, "lblSaldoAt"), titulos("NUMERO_OP <> 2 AND DATA_VEN < CURRENT_DATE"));
    // Stock: what the pending invoice took out, at cost, apart from the stock held.
    // At average cost: 7 x 10,00 and the 46 typed in the register at their purchase value 11,50.
    EXPECT_EQ(t(*w, "lblInvCusto"), dinheiro(valor(QStringLiteral("SELECT SUM(QTD_EST * VLR_CUS) FROM MERCADORIAS WHERE COD_RED = 1")).toDouble() +
                                             46 * 11.50));
    // The invoice of the order holds only the 3 units added to it; the order's 2 left with it.
    EXPECT_EQ(t(*w, "lblInvPendente"),
              dinheiro(valor(QStringLiteral("SELECT SUM(i.QTD_MER * m.VLR_CUS) FROM ITENS_NOTA i JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER "
                                            "WHERE i.NRO_VEN = 2")).toDouble() + 3 * 10.00));
    // The chart's invoices of this month: the sales only.
    w->btnGraficoClick();
    // The points start in January, so this month is at month() - 1. The expected value is 100 + 60
    // = 160.
    EXPECT_EQ(pontos(w->grafico, 0, 1).value(QDate::currentDate().month() - 1), valor(QStringLiteral("SELECT SUM(VLR_TOTAL) FROM NOTA_FISCAL "
                                                                                                   "WHERE NRO_VEN IN (1, 6)")).toDouble());
    // Closes the charts so that the picture shows the dashboard.
    w->btnGraficoClick();
    EXPECT_TRUE(w->grab().save(pasta() + QStringLiteral("/indicadores_nfe_pendente.png")));

    // An installation that prints its invoices: every invoice is a sale, as it always was.
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("20"));
    w->btnProcesso->click();
    EXPECT_EQ(t(*w, "lblNotaVMes"), notas("NROTITULO = 'VENDA A VISTA'"));
    EXPECT_EQ(t(*w, "lblNotaPMes"), notas("NROTITULO = 'VENDA A PRAZO'"));
    EXPECT_EQ(t(*w, "nNotaPendMes"), QStringLiteral("0"));
    EXPECT_EQ(t(*w, "lblCR_TR"), titulos("1 = 1"));
    EXPECT_EQ(t(*w, "lblCR_Pendente"), QStringLiteral("0,00"));
    EXPECT_EQ(t(*w, "lblInvPendente"), QStringLiteral("0,00"));
}
