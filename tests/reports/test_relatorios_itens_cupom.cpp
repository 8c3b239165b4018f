// The item tab of the coupon sales report on a small shop: six products in three departments
// of two sectors, two NCM codes (one not in the NCM table), two PIS/COFINS codes, coupons on
// three days, stock-log rows inside and after the period. The filters are compared with queries
// the test writes with literal values; the totals with sums the test makes in SQL; the pages
// with lines written by hand from their layouts; the window's bad input refused naming its
// filter; the tab and a page of each model written as pictures at 1366x768.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaVendasCupom.h>
#include <reports/sales/RelatoriosItensCupom.h>
#include <reports/sales/rules/LucroVenda.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace of QString. The two Qt macros open and close that namespace when Qt is built with one
// and expand to nothing otherwise. With it a failed comparison shows the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

// The day handed to the print functions as today, so no expected page depends on the machine's
// clock. It lies after the last coupon and after the last stock-log row.
const QDate kHoje(2026, 3, 10);
// The three coupon days. d1 and d3 are also the bounds of periodo(), so moving one of them changes
// the literal dates, the day numbers of the sheets and the stock roll-back expected further down.
const QDate d1(2026, 3, 2), d2(2026, 3, 3), d3(2026, 3, 4);

// Values are parsed from text so that an expected 6.67 is exactly that and not the nearest binary
// fraction. QLatin1String limits the argument to plain characters.
Decimal dec(const char* t)
{
    return Decimal::parse(QLatin1String(t));
}

// Holds the shop and the two ways of testing it. chaves() reads a query's rows and compares them
// with esperadas(); roda() prints a model to pages, corpo() cuts them to body lines, and achada()
// or an index picks the line to compare. The tests that use it directly call loja() first, since
// nothing is written before that.
class ItensCupomTest : public RelatoriosFixture {
protected:
    // Writes the shop that the expected figures are worked from. The posted coupons add up to 120
    // + 200 + 100 + 60 + 0 + 10 = 490 and the unposted one adds 3 + 7, so a changed price or
    // quantity has to be followed through the totals in most tests. It must stay void, because
    // ASSERT_TRUE returns without a value.
    void loja()
    {
        // The first entry spells out std::tuple so that the list has a type; the other entries can
        // then be plain braces. The same form is used in the loops further down.
        for (const auto& [cod, nome, setor] : {std::tuple{1, "MERCEARIA", "ALIMENTOS"}, {2, "BEBIDAS", "ALIMENTOS"}, {3, "LIMPEZA", "CASA"}})
            sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"),
                {{"c", cod}, {"n", QLatin1String(nome)}, {"s", QLatin1String(setor)}});
        // code, name, barcode, department, NCM, PIS/COFINS, average cost, purchase, original cost, stock, supplier
        const struct {
            // The barcodes are chosen for the interval and prefix filters: 0150 and 150A both have
            // the value 150, while 1500 begins like them but is ten times larger.
            int codigo;
            const char *nome, *barras;
            int dep, ncm, pc;
            const char *medio, *compra, *original, *estoque;
            int fornecedor;
        } produtos[] = {
            {101, "ARROZ 5KG", "0150", 1, 10063021, 1, "80", "100", "90", "10", 7},
            {102, "FEIJAO 1KG", "150A", 1, 10063021, 1, "5", "6", "5", "10", 7},
            {103, "CERVEJA LATA", "1500", 2, 22030000, 1, "50", "60", "55", "0", 8},
            {104, "REFRIGERANTE", "7890001", 2, 22030000, 2, "2", "3", "2", "0", 8},
            {105, "SABAO", "200", 3, 34011190, 1, "4", "5", "4", "0", 0},
            {106, "DETERGENTE", "100", 3, 34011190, 1, "1", "2", "1", "0", 0},
        };
        // produto() has to come first: it creates the row that the UPDATE below then completes.
        for (const auto& p : produtos) {
            produto(p.codigo, p.nome, p.barras, p.estoque, p.medio, "0", p.fornecedor, p.dep);
            // Reference, stock flag and tax code are derived, not listed in the table: 101 gets
            // R101, department 3 is the one with PRO_EST 'F', and department 2 the one with
            // ICM_PROG '17'. The stock and tax code filters rely on that split.
            sql(QStringLiteral("UPDATE MERCADORIAS SET COD_NCM = :n, COD_TRI_PC = :pc, VLR_COM = :c, CUSTO_OPE = :o, UNI_MER = 'UN', "
                               "REF_MER = 'R' || COD_RED, PRO_EST = :e, ICM_PROG = :t WHERE COD_RED = :cod"),
                {{"n", p.ncm}, {"pc", p.pc}, {"c", QLatin1String(p.compra)}, {"o", QLatin1String(p.original)},
                 {"e", p.dep == 3 ? QStringLiteral("F") : QStringLiteral("T")}, {"t", p.dep == 2 ? QStringLiteral("17") : QStringLiteral("01")},
                 {"cod", p.codigo}});
        }
        sql(QStringLiteral("INSERT INTO NCM (COD_NCM, COD_GEN, NOM_NCM) VALUES (10063021, 10, 'ARROZ SEMIBRANQUEADO')"));
        sql(QStringLiteral("INSERT INTO NCM (COD_NCM, COD_GEN, NOM_NCM) VALUES (34011190, 34, 'SABOES')"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) VALUES (1, 'TRIBUTADO', '01', 1.65, 7.6)"));
        // Product 104 is the one with this code, and it was sold for 0, so the PIS/COFINS report
        // has a group whose sum is 0.
        sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) VALUES (2, 'MONOFASICO', '04', 0, 0)"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (7, 'CEREAIS SUL')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (8, 'BEBIDAS NORTE')"));
        // number, desk, date, customer, form, document, posted
        const struct {
            // Number, desk and date together identify a coupon; the joins in this test use all
            // three.
            int numero, caixa;
            QDate data;
            int cliente;
            const char *forma, *modelo, *baixa;
        } cupons[] = {
            {1, 1, d1, 10, "DINHEIRO", "MFD", "T"},
            {2, 1, d2, 11, "Cartao Credito", "NFC-E", "T"},
            {3, 2, d3, 0, "DINHEIRO", "NFC-E", "T"},
            {4, 2, d3, 12, "Cartao Debito", "NFC-E", "F"},
        };
        // Customer 0 stands for a sale without a customer: coupon 3 gets a null name, which the
        // "no customer" filter and the printed lines have to cope with.
        for (const auto& c : cupons)
            sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, MODELO_ECF, "
                               "BAIXA_ESTOQUE, TIP_VEN, PLA_VEI, COD_EMP) VALUES (:n, :cx, :d, '10:00', :cli, 3, :nome, :f, :m, :b, 'V', '', 1)"),
                {{"n", c.numero}, {"cx", c.caixa}, {"d", c.data}, {"cli", c.cliente},
                 {"nome", c.cliente ? QStringLiteral("CLIENTE %1").arg(c.cliente) : QString()}, {"f", QLatin1String(c.forma)},
                 {"m", QLatin1String(c.modelo)}, {"b", QLatin1String(c.baixa)}});
        // coupon, desk, date, product, quantity, unit, subtotal, stored purchase value, tax code
        item(1, 1, d1, 101, "1", "120", "120", "100", "01");
        // The stored purchase value is 0 here and 100 on coupon 1, so the same rice exercises both
        // paths: the item's own value, and the fall back to the register's 100, giving 2 x 100 =
        // 200.
        item(2, 1, d2, 101, "2", "100", "200", "0", "01");
        item(2, 1, d2, 103, "1", "100", "100", "0", "17");
        item(3, 2, d3, 102, "6", "10", "60", "0", "01");
        // Given away: quantity 1 at 0,00. It adds 2,00 of average cost but no sale, which is what
        // separates reports that drop a zero line from totals that still count it.
        item(3, 2, d3, 104, "1", "0", "0", "0", "17");
        item(3, 2, d3, 105, "1", "10", "10", "0", "01");
        // Coupon 4 is not posted. Reports filtered by posted coupons leave out its 3 and 7, and
        // those without the filter, like the CFOP listing, include them.
        item(4, 2, d3, 106, "1", "3", "3", "0", "01");
        item(4, 2, d3, 999, "1", "7", "7", "0", "01"); // its product is gone
        // The fiscal figures of the NFC-e items: the rice of coupon 2 with ST as well.
        sql(QStringLiteral("UPDATE ITENSCUPOM SET CFOP_NFCE = '5102', CST_ICMS = '00', ALIQ_ICMS = 18, ALIQ_ICMS_ST = 0 WHERE ALIQUOTA = '01'"));
        // Both statements choose the rows by the item's own ALIQUOTA and also set the ST rate to
        // 0, so they must run before the next one, which gives a single item its 12 %.
        sql(QStringLiteral("UPDATE ITENSCUPOM SET CFOP_NFCE = '5405', CST_ICMS = '60', ALIQ_ICMS = 0, ALIQ_ICMS_ST = 0 WHERE ALIQUOTA = '17'"));
        // One item with both an ICMS rate of 18 and an ST rate of 12 is enough to tell which of
        // the two a report prints: on 200,00 they give 36,00 and 24,00.
        sql(QStringLiteral("UPDATE ITENSCUPOM SET ALIQ_ICMS_ST = 12 WHERE NRO_CUPOM = 2 AND COD_MER = 101"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('01', 'TRIBUTADO 18%', 18)"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('17', 'ISENTO', 0)"));
        // The deliveries: the rice of coupon 2 in two, the beans of coupon 3 at once.
        for (const auto& [n, cupom, cx, dia, codigo, entrega, qtd, sub] :
             {std::tuple{1, 2, 1, d2, 101, d3, "1", "100"}, {2, 2, 1, d2, 101, QDate(2026, 3, 5), "1", "100"}, {3, 3, 2, d3, 102, QDate(2026, 3, 5), "6", "60"}})
            sql(QStringLiteral("INSERT INTO ITENS_ENTREGA (NRO_ENT, NRO_CUPOM, NRO_CX, NRO_ITEM, DATA_CUPOM, COD_MER, DATA_ENTREGA, QTD_ENT, SUB_TOT, UNI_MER, "
                               "VLR_VEN) VALUES (:e, :n, :cx, 1, :d, :c, :de, :q, :s, 'UN', 100)"),
                {{"e", n}, {"n", cupom}, {"cx", cx}, {"d", dia}, {"c", codigo}, {"de", entrega}, {"q", QLatin1String(qtd)}, {"s", QLatin1String(sub)}});
        // The club: two promotions and a discount whose promotion is gone.
        sql(QStringLiteral("INSERT INTO SCANTECH_PROMO (ID_PROM, TIT_PROM, ATV_PROM) VALUES (1, 'LEVE 3 PAGUE 2', 'T')"));
        // Inactive, yet expected to work both as an argument of the report and as a choice in the
        // window.
        sql(QStringLiteral("INSERT INTO SCANTECH_PROMO (ID_PROM, TIT_PROM, ATV_PROM) VALUES (2, 'DESCONTO 10', 'F')"));
        sql(QStringLiteral("UPDATE ITENSCUPOM SET VLR_DES_I_SCAN = 5, ID_PROM_SCAN = 1 WHERE NRO_CUPOM = 2 AND COD_MER = 101"));
        sql(QStringLiteral("UPDATE ITENSCUPOM SET VLR_DES_I_SCAN = 2, ID_PROM_SCAN = 2 WHERE NRO_CUPOM = 3 AND COD_MER = 102"));
        // Promotion 9 is never inserted. The discount still counts in the totals and its line
        // prints without a title.
        sql(QStringLiteral("UPDATE ITENSCUPOM SET VLR_DES_I_SCAN = 1, ID_PROM_SCAN = 9 WHERE NRO_CUPOM = 3 AND COD_MER = 105"));
        // The bean's stock log: before, on the last day (inside), and after the period.
        movimento(102, QDate(2026, 3, 1), "+", "5");
        // On the last day of the period, so it belongs to the closing stock and must not be
        // undone. Undoing it as well would give 15 at the end instead of 9.
        movimento(102, d3, "-", "6");
        movimento(102, QDate(2026, 3, 5), "+", "4");
        // With the +4 of the day before, this is what a roll-back to 04/03 has to undo: 10 - 4 + 3
        // = 9.
        movimento(102, QDate(2026, 3, 6), "-", "3");
        // The shop's rows are saved before any report connection is opened by retrato() or by the
        // window tests.
        grava();
        // The customers live behind another data module with its own connection and commit, so
        // grava() above does not cover them.
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
        // Customer 11 has category 2, for which loja() writes no CATCLIENTES row; customers 10 and
        // 12 have category 1, VAREJO.
        for (const auto& [codigo, cat] : {std::pair{10, 1}, {11, 2}, {12, 1}})
            rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CATEGORIA) VALUES (:c, :n, :k)"),
                {{"c", codigo}, {"n", QStringLiteral("CLIENTE %1").arg(codigo)}, {"k", cat}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Inserts one coupon item. The coupon number, desk and date must repeat those of a row in
    // cupons, or the joins will not find it.
    void item(int cupom, int cx, const QDate& d, int codigo, const char* qtd, const char* uni, const char* sub, const char* compra, const char* aliquota)
    {
        // VLR_CUS is written as 0 for every item, so a comparison by average cost takes the
        // product register's cost. That is why the rice costs 80 a unit in the contribution and
        // stock reports, whatever purchase value is passed here. The price table is 1 and the
        // cooperative flag 'F' throughout.
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, VLR_COM, VLR_CUS, QTD_PEND, "
                           "NRO_TAB, ALIQUOTA, ATO_COOP) VALUES (:n, :cx, :d, :c, :q, :u, :s, :com, 0, 0, 1, :a, 'F')"),
            {{"n", cupom}, {"cx", cx}, {"d", d}, {"c", codigo}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(uni)}, {"s", QLatin1String(sub)},
             {"com", QLatin1String(compra)}, {"a", QLatin1String(aliquota)}});
    }
    // Connects the report side first and only then hands out its database and transaction. The
    // print functions read through this pair, while chaves() and the direct calls use
    // dtbAplicativo with its own transaction.
    Base retrato()
    {
        conectaRelatorios();
        return {aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
    }
    // The items a query lists, as "coupon/product", sorted.
    QStringList chaves(const FiltroItens& f)
    {
        QStringList r;
        for (const LinhaItem& i : leItens(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, consultaItens(f)))
            r << QStringLiteral("%1/%2").arg(i.cupom).arg(i.codigo);
        // Sorted as text, as in esperadas(), so the comparison is about which items are selected.
        // The ORDER BY is checked separately.
        r.sort();
        return r;
    }
    // Builds the expected list from a literal condition, with the same keys as chaves(). The inner
    // join on MERCADORIAS drops item 999, whose product does not exist, so the query under test
    // must drop it too: with no filter both sides give seven items, not eight.
    QStringList esperadas(const QString& onde)
    {
        QStringList r = linhas(QStringLiteral("select I.NRO_CUPOM || '/' || I.COD_MER from ITENSCUPOM I join CUPOM_FISCAL C on C.NRO_CUPOM = I.NRO_CUPOM "
                                              "and C.NRO_CX = I.NRO_CX and C.DATA_CUPOM = I.DATA_CUPOM join MERCADORIAS M on M.COD_RED = I.COD_MER where ") +
                               onde);
        r.sort();
        return r;
    }
    // Prints one model and returns its pages. The Molde is created inside the callback given to
    // paginas(), and the database pair before it, so a test supplies nothing but the call of the
    // print function.
    template <class F>
    QList<QStringList> roda(F&& f)
    {
        const Base b = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            f(m, b);
        });
    }
    static QStringList corpo(const QList<QStringList>& paginas) { return corpoRelatorio(paginas); }
    // The options most reports start from: posted coupons of the three days. The two texts are
    // what the pages print and are not derived from the dates, so they have to be changed together
    // with d1 and d3. Anything not set here, such as the cost base, keeps its default.
    static OpcoesItens periodo()
    {
        OpcoesItens o;
        o.filtro.datas = std::pair{d1, d3};
        o.filtro.faturados = true;
        o.periodo = QStringLiteral("Periodo de: 02/03/2026 a 04/03/2026");
        o.fimPeriodo = QStringLiteral("04/03/2026");
        return o;
    }
    // Returns the first line containing the text, or an empty string when there is none. Tests use
    // the empty result to prove that a line was not printed.
    static QString achada(const QStringList& linhas, const char* texto)
    {
        for (const QString& l : linhas)
            if (l.contains(QString::fromUtf8(texto)))
                return l;
        return {};
    }
    // Parses the value as text, so the sum is compared as a decimal. The queries passed here
    // repeat the report's condition in literal SQL and give a total that does not come from the
    // report code.
    Decimal somaSql(const QString& consulta) { return Decimal::parse(valor(consulta).toString()); }
};

} // namespace

// ---- the comparison rule ----

TEST(LucroVenda, CostMarkupAndMarginToTwoDecimalsWithADivisionByZeroGivingZero)
{
    // Profit is sale less cost, margin is profit over sale, and markup is sale over cost less 1.
    // For 10 against 30: -20, then -20 / 10 = -200 %, then 0.3333 - 1 = -66.67 %. Where the
    // divisor is 0 the quotient counts as 0, which leaves the markup at -100.
    const struct {
        const char *venda, *custo, *lucro, *margem, *markup;
    } casos[] = {
        {"120", "100", "20.00", "16.67", "20.00"},
        {"100", "0", "100.00", "100.00", "-100.00"},   // no cost: markup -100, as always shown
        {"0", "50", "-50.00", "0.00", "-100.00"},
        {"0", "0", "0.00", "0.00", "-100.00"},
        {"10", "30", "-20.00", "-200.00", "-66.67"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.venda + std::string(" / ") + c.custo);
        EXPECT_EQ(lucro(dec(c.venda), dec(c.custo)), dec(c.lucro));
        EXPECT_EQ(margem(dec(c.venda), dec(c.custo)), dec(c.margem));
        EXPECT_EQ(markup(dec(c.venda), dec(c.custo)), dec(c.markup));
    }
    // The same ratio as the markup while there is a cost, 20 / 100 = 20 %, but with a cost of 0 it
    // gives 0 and not -100. The two functions are therefore not interchangeable.
    EXPECT_EQ(margemSobreCusto(dec("120"), dec("100")), dec("20"));
    EXPECT_EQ(margemSobreCusto(dec("120"), dec("0")), dec("0"));
    // quantity 2; item's cost 0 and purchase 3,333; register's average 4, original 5, purchase 6
    const CustosItem semCusto{dec("2"), dec("0"), dec("3.333"), dec("4"), dec("5"), dec("6")};
    // Differs from semCusto only in the item's own cost of 1.5, so the checks below show when it
    // is preferred to the register's 4.
    const CustosItem comCusto{dec("2"), dec("1.5"), dec("3.333"), dec("4"), dec("5"), dec("6")};
    EXPECT_EQ(custoDoItem(BaseCusto::Medio, false, semCusto), dec("8.00"));     // stored 0: the register's
    EXPECT_EQ(custoDoItem(BaseCusto::Medio, false, comCusto), dec("3.00"));
    // The flag makes the register win even though the item has a cost: 2 x 4 = 8 instead of 2 x
    // 1.5 = 3.
    EXPECT_EQ(custoDoItem(BaseCusto::Medio, true, comCusto), dec("8.00"));
    // The original cost comes from the register, 2 x 5, with the flag off as well.
    EXPECT_EQ(custoDoItem(BaseCusto::Original, false, comCusto), dec("10.00"));
    EXPECT_EQ(custoDoItem(BaseCusto::CompraEncargos, false, comCusto), dec("6.67")); // 6,666 to 2 decimals
    // With the flag the register's purchase value replaces the item's 3.333: 2 x 6 = 12.
    EXPECT_EQ(custoDoItem(BaseCusto::CompraEncargos, true, comCusto), dec("12.00"));
}

// ---- the filters ----

TEST_F(ItensCupomTest, EachFilterSelectsWhatAQueryWithItsLiteralValuesSelects)
{
    // Each row of the table sets one filter and gives the condition it must equal. A percent sign
    // typed as a name is text to look for, not a wildcard, so it selects nothing. An empty result
    // is also an answer: loja() writes only 'V' sales, so kind 2 must list no item.
    loja();
    const struct {
        const char* nome;
        std::function<void(FiltroItens&)> filtro;
        const char* onde;
    } casos[] = {
        {"none", [](FiltroItens&) {}, "1=1"},
        {"no customer", [](FiltroItens& f) { f.semCliente = true; }, "C.COD_CLI = 0"},
        {"customer", [](FiltroItens& f) { f.cliente = 11; }, "C.COD_CLI = 11"},
        {"card", [](FiltroItens& f) { f.forma = QStringLiteral("Cartao"); }, "upper(C.FORMA_PAG) like '%CARTAO%'"},
        {"card credit", [](FiltroItens& f) { f.forma = QStringLiteral("Cartao Credito"); }, "upper(C.FORMA_PAG) = 'CARTAO CREDITO'"},
        {"supplier", [](FiltroItens& f) { f.fornecedor = 8; }, "M.COD_FOR = 8"},
        {"departments", [](FiltroItens& f) { f.departamentos = QList<int>{1, 3}; }, "M.DEP_MER in (1, 3)"},
        {"dates", [](FiltroItens& f) { f.datas = std::pair{d2, d3}; }, "C.DATA_CUPOM between '2026-03-03' and '2026-03-04'"},
        {"numbers", [](FiltroItens& f) { f.numeros = std::pair{2, 3}; }, "C.NRO_CUPOM between 2 and 3"},
        {"desk", [](FiltroItens& f) { f.caixa = 2; }, "C.NRO_CX = 2"},
        {"name prefix", [](FiltroItens& f) { f.nome = QStringLiteral("FEI"); }, "M.NOM_MER like 'FEI%'"},
        {"name with a percent", [](FiltroItens& f) { f.nome = QStringLiteral("%"); }, "1=0"},
        {"barcode prefix", [](FiltroItens& f) { f.barras = QStringLiteral("15"); }, "M.COD_BAR like '15%'"},
        {"codes", [](FiltroItens& f) { f.codigos = std::pair{102, 104}; }, "M.COD_RED between 102 and 104"},
        {"tax code", [](FiltroItens& f) { f.tributacao = QStringLiteral("17"); }, "M.ICM_PROG = '17'"},
        {"sale kind none is OS", [](FiltroItens& f) { f.tipoVenda = 2; }, "C.TIP_VEN = 'OS'"},
        {"cash sale", [](FiltroItens& f) { f.tipoVenda = 0; }, "C.TIP_VEN = 'V'"},
        {"PIS/COFINS", [](FiltroItens& f) { f.tributoPC = 2; }, "M.COD_TRI_PC = 2"},
        {"company", [](FiltroItens& f) { f.empresa = 1; }, "C.COD_EMP = 1"},
        {"stock products", [](FiltroItens& f) { f.estoque = true; }, "M.PRO_EST = 'T'"},
        {"not stock products", [](FiltroItens& f) { f.estoque = false; }, "M.PRO_EST = 'F'"},
        {"posted", [](FiltroItens& f) { f.faturados = true; }, "C.BAIXA_ESTOQUE = 'T'"},
        {"not posted", [](FiltroItens& f) { f.faturados = false; }, "C.BAIXA_ESTOQUE = 'F'"},
        {"price table 1", [](FiltroItens& f) { f.tabela = 1; }, "I.NRO_TAB = 1"},
        {"NFC-e", [](FiltroItens& f) { f.modelo = QStringLiteral("NFC-E"); }, "C.MODELO_ECF = 'NFC-E'"},
        {"cooperative", [](FiltroItens& f) { f.atoCooperativo = true; }, "I.ATO_COOP = 'T'"},
    };
    // Every case starts from a new FiltroItens, so filters do not add up. EXPECT lets the
    // remaining cases run after a failure, and the name says which one failed.
    for (const auto& c : casos) {
        FiltroItens f;
        c.filtro(f);
        EXPECT_EQ(chaves(f), esperadas(QLatin1String(c.onde))) << c.nome;
    }
    // The default run carries only "Cupom faturados" and the order.
    FiltroItens padrao;
    padrao.faturados = true;
    // The query keeps its clauses at fixed positions and an unused filter leaves its position
    // empty. Checking the positions as well as the text catches a clause that moves to another
    // line, which the selected rows alone would not show.
    const ConsultaRelatorio q = consultaItens(padrao);
    QStringList escritas;
    for (int n = 15; n < q.tamanho(); ++n)
        if (!q.linhaTexto(n).isEmpty())
            escritas << QStringLiteral("%1: ").arg(n) + q.linhaTexto(n);
    EXPECT_EQ(escritas, (QStringList{"39: AND (C.baixa_estoque ='T')", "50: ORDER by m.nom_mer, m.cod_red, i.data_cupom, i.nro_cupom, i.nro_cx"}));
    // "Código reduzido" orders by the code; the pending model replaces line 39.
    padrao.ordem = OrdemItens::Codigo;
    // Ordering by code drops the name from the sort and keeps date, coupon and desk, so the sales
    // of one product still come out in time order.
    EXPECT_EQ(consultaItens(padrao).linhaTexto(50), QStringLiteral("ORDER by m.cod_red, i.data_cupom, i.nro_cupom, i.nro_cx"));
    EXPECT_EQ(consultaItens(padrao, {true}).linhaTexto(39), QStringLiteral("AND (C.ENTREGA_PENDENTE = :pend)"));
    // "Desmarcados" restricts the item query only.
    FiltroItens desmarcados;
    desmarcados.estoque = false;
    EXPECT_TRUE(consultaItensPorData(desmarcados).linhaTexto(35).isEmpty());
    EXPECT_TRUE(consultaEntregas(desmarcados).linhaTexto(19).isEmpty());
    // The filter text.
    EXPECT_EQ(textoFiltro({QStringLiteral("Cartao"), QStringLiteral("CLIENTE 10"), {}, QStringLiteral("CEREAIS SUL"), QStringLiteral("02/03/2026"),
                           QStringLiteral("04/03/2026"), QStringLiteral("1"), QStringLiteral("9")}),
              QStringLiteral("Pagto: Cartao | Cliente: CLIENTE 10 | Fornecedor: CEREAIS SUL | Data: 02/03/2026 a 04/03/2026 | Nummero: 1 a 9 | "));
}

TEST_F(ItensCupomTest, TheBarcodeIntervalComparesDigitsByValueAndTheSectorItsDepartments)
{
    loja();
    FiltroItens f;
    // Both ends are included. A comparison as text would be wrong both ways: it would refuse 0150,
    // which sorts before 100, and accept 1500, which sorts between 100 and 200.
    f.intervalo = std::pair{QStringLiteral("100"), QStringLiteral("200")};
    const TesteItens intervalo(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, f);
    // Letters are left out before comparing, so 150A counts as 150. A barcode without digits has
    // no value and does not pass.
    for (const auto& [barras, passa] : {std::pair{"0150", true}, {"150A", true}, {"100", true}, {"200", true}, {"1500", false}, {"99", false},
                                         {"", false}, {"7890001", false}})
        EXPECT_EQ(intervalo.passa(QLatin1String(barras), 1), passa) << barras;
    FiltroItens s;
    s.setor = QStringLiteral("ALIMENTOS");
    // No barcode interval is set, so an empty barcode does not matter here and the department
    // alone decides: 1 and 2 are in ALIMENTOS, 3 is in CASA.
    const TesteItens setor(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, s);
    EXPECT_TRUE(setor.passa({}, 1));
    EXPECT_TRUE(setor.passa({}, 2));
    EXPECT_FALSE(setor.passa({}, 3));
    // With departments chosen: whether any of them is in the sector, for every row.
    s.departamentos = QList<int>{3};
    // The row's department 1 is in the sector, yet it fails, because the chosen department 3 is
    // not. A new TesteItens is built after each change of the filter.
    EXPECT_FALSE(TesteItens(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, s).passa({}, 1));
    s.departamentos = QList<int>{1, 3};
    // The reverse: the row's department 3 is outside the sector but passes, because department 1
    // among the chosen ones is inside it.
    EXPECT_TRUE(TesteItens(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, s).passa({}, 3));
}

// ---- movement and totals ----

TEST_F(ItensCupomTest, TheMovementListsEachItemWithTheComparisonAndTotalsProductsSoldMoreThanOnce)
{
    loja();
    OpcoesItens o = periodo();
    // The cost base is left at its default, which the expected lines show to be the purchase
    // value: the first rice line has 100,00, where the average cost would give 80,00.
    o.comparar = true;
    const QStringList l = corpo(roda([&](Molde& m, Base b) { imprimeMovimentoItens(m, b, ModeloItem::Movimento, o, {}, kHoje); }));
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    // Rice: 120,00 against its stored purchase 100,00; then 2 x the register's 100,00.
    EXPECT_EQ(l.value(0), Linha().e(1, "101").e(8, "0150  R101").e(40, "ARROZ 5KG").texto());
    EXPECT_EQ(l.value(1), Linha().d(8, "1").d(11, "01").e(12, "/003").e(18, "02/03/2026").e(38, "CLIENTE 10").e(68, "DINHEIRO").d(90, "1 UN")
                              .d(115, "120,000").d(130, "100,00").d(145, "120,00").d(160, "16,7% / 20,0%").texto());
    // Cost 100 + 200 = 300 against sales of 320: the difference of 20 is 6,25 % of the sale and
    // 6,67 % of the cost. The percentages are worked from the sums, not averaged from the lines
    // above.
    EXPECT_EQ(l.value(3), Linha().d(25, "Total movimento p/ item:").d(55, "Diferenca: 6,25 % <<<").d(70, "6,67 % >>>")
                              .d(90, "3 UN").d(130, "300,00").d(145, "320,00").d(160, "20,00").texto());
    // A product sold once: its line and a rule, no total.
    const int cerveja = int(l.indexOf(Linha().e(1, "103").e(8, "1500  R103").e(40, "CERVEJA LATA").texto()));
    // indexOf gives -1 when the line is missing. Stopping here keeps the next check from reading
    // some unrelated line near the top.
    ASSERT_GE(cerveja, 0);
    EXPECT_EQ(l.value(cerveja + 2), QString(160, QLatin1Char('-')));
    // The final total against the sum the test makes.
    const Decimal total = somaSql(QStringLiteral("select sum(I.SUB_TOT) from ITENSCUPOM I join CUPOM_FISCAL C on C.NRO_CUPOM = I.NRO_CUPOM "
                                                 "and C.NRO_CX = I.NRO_CX and C.DATA_CUPOM = I.DATA_CUPOM where C.BAIXA_ESTOQUE = 'T'"));
    // Checks the shop itself: if loja() changes, this fails and tells a changed fixture apart from
    // a wrong report.
    EXPECT_EQ(total, dec("490"));
    const QString fim = achada(l, "Total final dos movimentos:");
    // The qualified name picks the formatter of the reports; plain valor is what somaSql() calls
    // to read a single database value.
    EXPECT_TRUE(fim.endsWith(vk::relatorios::valor(total))) << fim.toStdString();
}

TEST_F(ItensCupomTest, TheTotaliserByDepartmentClosesEachDepartmentWithoutCarryingAnEmptyOneOn)
{
    loja();
    OpcoesItens o = periodo();
    o.grupo = Agrupamento::Departamento;
    o.comparar = true;
    o.base = BaseCusto::Medio;
    o.textoBase = QString::fromUtf8("Custo médio");
    // Desk 2 leaves only coupon 3 among the posted ones: the beans, the gift soft drink and the
    // soap. The beer went through desk 1, which is what leaves BEBIDAS with a zero sum.
    o.filtro.caixa = 2;
    const QStringList l = corpo(roda([&](Molde& m, Base b) { imprimeMovimentoItens(m, b, ModeloItem::Totalizador, o, {}, kHoje); }));
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    // BEBIDAS holds only the gift soft drink (0,00): header, a rule, no total; LIMPEZA's total
    // is its own soap (1 at cost 4,00), not 2.
    EXPECT_EQ(l.value(0), Linha().e(5, "Departamento: 2 - BEBIDAS").texto());
    EXPECT_EQ(l.value(2), QString(160, QLatin1Char('-')));
    EXPECT_EQ(l.value(3), Linha().e(5, "Departamento: 3 - LIMPEZA").texto());
    // Sale 10,00 less cost 4,00 is 6,00, that is 60 % of the sale and 150 % of the cost.
    EXPECT_EQ(l.value(5), Linha().e(1, "105").e(8, "200  R105").e(40, "SABAO").d(90, "1").e(93, "UN").d(106, "10,000").d(130, "4,00")
                              .d(145, "10,00").d(160, "60,0% / 150,0%").texto());
    EXPECT_EQ(l.value(6), Linha().d(160, "R$:  6,00").texto());
    // With the comparison the label keeps a line of its own.
    EXPECT_EQ(l.value(7), Linha().d(40, "Total do departamento: 3 - LIMPEZA").texto());
    // Quantity 1 and cost 4,00 prove that the sums restart for each department. Had the soft drink
    // been carried over, they would be 2 and 6,00.
    EXPECT_EQ(l.value(8), Linha().d(55, "Diferenca: 60 % <<<").d(70, "150 % >>>").d(90, "1").d(130, "4,00").d(145, "10,00")
                              .d(160, "6,00").texto());
    EXPECT_FALSE(achada(l, "Total do departamento: 1 - MERCEARIA").isEmpty());
    EXPECT_TRUE(achada(l, "Total do departamento: 2").isEmpty());
    // By supplier: the supplier's own header and total.
    o.grupo = Agrupamento::Fornecedor;
    // An empty optional means no filter, so both desks are back and the suppliers 7, 8 and 0 all
    // have sales.
    o.filtro.caixa.reset();
    const QStringList f = corpo(roda([&](Molde& m, Base b) { imprimeMovimentoItens(m, b, ModeloItem::Totalizador, o, {}, kHoje); }));
    SCOPED_TRACE(f.join(QLatin1Char('\n')).toStdString());
    // The soap has supplier 0, which has no FORNECEDORES row. Its group is printed with an empty
    // name and comes first.
    EXPECT_EQ(f.value(0), Linha().e(5, "Fornecedor: 0 - ").texto());
    EXPECT_FALSE(achada(f, "Total do fornecedor: 7 - CEREAIS SUL").isEmpty());
}

TEST_F(ItensCupomTest, TheContributionMarginAndTheStockRollBackAgainstTheirSums)
{
    loja();
    OpcoesItens o = periodo();
    o.comparar = true;
    o.base = BaseCusto::Medio;
    const QStringList c = corpo(roda([&](Molde& m, Base b) { imprimeContribuicaoMarginal(m, b, o, {}, kHoje); }));
    // Rice: 320,00 against 3 x 80,00 (no stored cost).
    EXPECT_EQ(achada(c, "ARROZ"), Linha().e(3, "101").e(10, "0150").e(25, "ARROZ 5KG").d(91, "3").d(103, "320,00").d(115, "240,00").d(127, "80,00")
                                      .d(135, "33,3%").texto());
    // The gift soft drink (0,00) has no line; its cost stays in the final total.
    EXPECT_TRUE(achada(c, "REFRIGERANTE").isEmpty());
    // Taking the register's cost for every item is right only because item() stores a cost of 0.
    // The sum is 240 + 50 + 30 + 2 + 4 = 326, with the soft drink's 2 included.
    const Decimal custo = somaSql(QStringLiteral("select sum(I.QTD_VEN * M.VLR_CUS) from ITENSCUPOM I join CUPOM_FISCAL C on C.NRO_CUPOM = I.NRO_CUPOM "
                                                 "and C.NRO_CX = I.NRO_CX and C.DATA_CUPOM = I.DATA_CUPOM join MERCADORIAS M on M.COD_RED = I.COD_MER "
                                                 "where C.BAIXA_ESTOQUE = 'T'"));
    // 490 - 326 = 164, which is 50,3 % of the cost. The percentage here is over the cost, unlike
    // the margin of the movement report.
    EXPECT_EQ(achada(c, "Total final dos movimentos:"),
              Linha().e(20, "Total final dos movimentos:").d(103, "490,00").d(115, decimais(custo, 2, false)).d(127, decimais(dec("490") - custo, 2, false))
                  .d(135, decimais(margemSobreCusto(dec("490"), custo), 1) + "%").texto());

    // The stock: the bean had 10, 4 came in and 3 went out after the period, 6 were sold: 9 at
    // the end, 15 at the start, 40 % sold; the rice has no log rows: 0, 3, 100 %.
    const QStringList e = corpo(roda([&](Molde& m, Base b) { imprimeEstoqueItens(m, b, o, {}, kHoje); }));
    const int feijao = int(e.indexOf(Linha().e(1, "102").e(8, "150A  R102").e(40, "FEIJAO 1KG").d(100, "  15").d(110, "6").e(112, "UN").d(134, "9").texto()));
    ASSERT_GE(feijao, 0) << e.join(QLatin1Char('\n')).toStdString();
    // 6 sold of the 15 at the start is 40 %. Sales of 60,00 less 6 x 5,00 of cost leave 30,00,
    // which is 100 % of the cost.
    EXPECT_EQ(e.value(feijao + 1), Linha().d(75, "40,00 (%)").d(90, "60,00").d(105, "30,00").d(120, "30,0").d(135, "100,0%").texto());
    const int arroz = int(e.indexOf(Linha().e(1, "101").e(8, "0150  R101").e(40, "ARROZ 5KG").d(100, "  3").d(110, "3").e(112, "UN").d(134, "0").texto()));
    ASSERT_GE(arroz, 0);
    // The register says 10 in stock, but without log rows the closing stock counts as 0. The
    // opening stock is then the 3 sold, so 3 of 3 gives 100 %.
    EXPECT_TRUE(e.value(arroz + 1).startsWith(Linha().d(75, "100,00 (%)").texto()));
    const auto estoques = estoquesAoFimDe(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, d3);
    EXPECT_EQ(estoques.value(102), dec("9"));
    // value() alone would return a default for a missing product, so contains() is needed to show
    // that a product without log rows has no entry.
    EXPECT_FALSE(estoques.contains(101));
}

TEST_F(ItensCupomTest, TheNcmAndPisCofinsTotals)
{
    loja();
    OpcoesItens o = periodo();
    // Products sharing a code are added together: the rice's 3 and the beans' 6 make 9, and 320 +
    // 60 makes 380,00.
    const QStringList n = corpo(roda([&](Molde& m, Base b) { imprimeTotalNcm(m, b, o, {}, kHoje); }));
    EXPECT_EQ(n.value(0), Linha().d(10, "10063021").e(13, "ARROZ SEMIBRANQUEADO").d(80, "9,000").d(95, "380,00").texto());
    // The beverages' code is not in NCM: an empty description.
    EXPECT_EQ(n.value(1), Linha().d(10, "22030000").d(80, "2,000").d(95, "100,00").texto());
    EXPECT_EQ(n.value(2), Linha().d(10, "34011190").e(13, "SABOES").d(80, "1,000").d(95, "10,00").texto());
    EXPECT_EQ(n.value(4), Linha().d(80, "Total final: ").d(95, "490,00").texto());
    const QStringList p = corpo(roda([&](Molde& m, Base b) { imprimeTotalPisCofins(m, b, o, {}, kHoje); }));
    // The single-phase code sums to 0: no line.
    EXPECT_EQ(p.value(0), Linha().e(10, "TRIBUTADO").d(100, "1,65").d(110, "7,60").d(125, "490,00").texto());
    // The total follows directly after the one line, so the zero group leaves no trace, not even a
    // blank line.
    EXPECT_EQ(p.value(1), Linha().d(35, "Total final dos movimentos:").d(125, "490,00").texto());
}

TEST_F(ItensCupomTest, TheDateAndTaxTotalsAndTheCfopListingWithItsSummary)
{
    loja();
    OpcoesItens o = periodo();
    const QStringList d = corpo(roda([&](Molde& m, Base b) { imprimeTotalData(m, b, o, kHoje); }));
    SCOPED_TRACE(d.join(QLatin1Char('\n')).toStdString());
    // The rice: codes on its first day only, then its total.
    EXPECT_EQ(d.value(0), Linha().e(1, "101").e(10, "0150").e(25, "R101").e(40, "ARROZ 5KG").e(80, "UN").e(85, "02/03/2026").d(110, "1").d(130, "120,00").texto());
    EXPECT_EQ(d.value(1), Linha().e(85, "03/03/2026").d(110, "2").d(130, "200,00").texto());
    EXPECT_EQ(d.value(2), Linha().d(130, "Total do produto: 320,00").texto());
    EXPECT_EQ(d.last(), Linha().d(130, "Total do geral: 490,00").texto());

    OpcoesItens t = periodo();
    // Narrows the report to coupon 2, which has one item of each tax code: 200,00 at 18 % gives
    // 36,00 and 100,00 at 0 % gives 0,00.
    t.filtro.numeros = std::pair{2, 2};
    const QStringList x = corpo(roda([&](Molde& m, Base b) { imprimeTotalDataTributo(m, b, t, kHoje); }));
    SCOPED_TRACE(x.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(x.value(0), Linha().e(10, "03/03/2026").e(25, "TRIBUTADO 18%").e(55, "18 %").d(70, "200,00").d(85, "36,00").texto());
    EXPECT_EQ(x.value(1), Linha().e(10, "03/03/2026").e(25, "ISENTO").e(55, "0 %").d(70, "100,00").d(85, "0,00").texto());
    EXPECT_EQ(x.value(2), Linha().d(55, "Total na data: 03/03/2026").d(70, "300,00").d(85, "36,00").texto());
    // After the dates the report repeats each tax code summed over the whole period. With a single
    // day the figures equal those above.
    EXPECT_EQ(x.value(3), Linha().d(20, "Total final: ").e(25, "TRIBUTADO 18%").e(55, "18 %").d(70, "200,00").d(85, "36,00").texto());
    EXPECT_EQ(x.value(4), Linha().e(25, "ISENTO").e(55, "0 %").d(70, "100,00").d(85, "0,00").texto());
    EXPECT_EQ(x.value(5), Linha().d(70, "300,00").d(85, "36,00").texto());

    // NFC-e only; the rice at 18 % with ST 12 %: 12 and 24,00 listed, 18 and 36,00 summarised.
    OpcoesItens c;
    // Does not start from periodo(): the posted filter stays unset, so the unposted coupon 4 is
    // part of this listing.
    c.filtro.datas = std::pair{d1, d3};
    const QStringList f = corpo(roda([&](Molde& m, Base b) { imprimeCfop(m, b, c, kHoje); }));
    SCOPED_TRACE(f.join(QLatin1Char('\n')).toStdString());
    // The item whose product is gone is listed with its code and no barcode or name, unlike in the
    // item query, which drops it. 7,00 at 18 % is 1,26.
    const QString semProduto = Linha().e(3, "999").d(95, "7,00").d(105, "5102").d(115, "00").d(120, "18").d(135, "1,26").texto();
    EXPECT_EQ(f.value(0), semProduto);
    EXPECT_EQ(f.value(1), Linha().e(3, "101").e(10, "0150").e(25, "ARROZ 5KG").d(95, "200,00").d(105, "5102").d(115, "00").d(120, "12").d(135, "24,00").texto());
    const Decimal vendido = somaSql(QStringLiteral("select sum(I.SUB_TOT) from ITENSCUPOM I join CUPOM_FISCAL C on C.NRO_CUPOM = I.NRO_CUPOM "
                                                   "and C.NRO_CX = I.NRO_CX and C.DATA_CUPOM = I.DATA_CUPOM where C.MODELO_ECF = 'NFC-E'"));
    // The three NFC-e coupons add 300 + 70 + 10. Coupon 1 is an MFD one, so its 120 stays out.
    EXPECT_EQ(vendido, dec("380"));
    // The ICMS of 50,40 comes from the summary's 36,00 + 14,40 + 0,00. The rice's 24,00 of ST is
    // shown apart and not added to it.
    EXPECT_EQ(achada(f, "TOTAIS"), Linha().d(80, "TOTAIS").d(95, "380,00").d(115, "Icms ST: 24,00").d(135, "Icms: 50,40").texto());
    EXPECT_TRUE(f.contains(Linha().d(95, "200,00").d(105, "5102").d(115, "00").d(120, "18").d(135, "36,00").texto()));
    // 60 + 10 + 3 + 7 = 80 at 18 %. The rice has the same CFOP, CST and rate but stays in a group
    // of its own.
    EXPECT_TRUE(f.contains(Linha().d(95, "80,00").d(105, "5102").d(115, "00").d(120, "18").d(135, "14,40").texto()));
    EXPECT_TRUE(f.contains(Linha().d(95, "100,00").d(105, "5405").d(115, "60").d(135, "0,00").texto()));
}

TEST_F(ItensCupomTest, TheDeliveriesAndTheClubDiscounts)
{
    loja();
    OpcoesItens o;
    // With default options no date limits the list, so all three deliveries appear, on whatever
    // day they were made.
    const QStringList e = corpo(roda([&](Molde& m, Base b) { imprimeEntregas(m, b, o, kHoje); }));
    SCOPED_TRACE(e.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(e.value(0), Linha().e(1, "101").e(8, "0150  R101").e(40, "ARROZ 5KG").texto());
    // The first date is the coupon's and the second the delivery's. The quantity is the one
    // delivered, 1 of the 2 sold.
    EXPECT_EQ(e.value(1), Linha().d(8, "2").d(11, "01").e(18, "03/03/2026").e(30, "04/03/2026").d(84, "1 UN").d(110, "100,000").d(127, "100,00").texto());
    EXPECT_EQ(e.value(3), Linha().d(35, "Total movimento p/ item:").d(84, "2 UN").d(127, "200,00").texto());
    // The beans, delivered once: a rule, no total.
    EXPECT_EQ(e.value(7), QString(135, QLatin1Char('-')));
    EXPECT_EQ(e.last(), Linha().e(1, "Total final dos movimentos:").d(84, "Total da quantidade:  8").d(130, "260,00").texto());
    // "Data de entrega" and "Data de emissão" together.
    o.filtro.entrega = std::pair{QDate(2026, 3, 5), QDate(2026, 3, 5)};
    // Only both dates together single out one delivery. The delivery date alone would also take
    // the beans, 160,00 in all, and the issue date alone both rice deliveries, 200,00.
    o.filtro.datas = std::pair{d2, d2};
    const QStringList s = corpo(roda([&](Molde& m, Base b) { imprimeEntregas(m, b, o, kHoje); }));
    SCOPED_TRACE(s.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(s.last(), Linha().e(1, "Total final dos movimentos:").d(84, "Total da quantidade:  1").d(130, "100,00").texto());
    // By department: MERCEARIA's header and total.
    o = OpcoesItens();
    // The options were made new just before, so neither of the two date filters above limits this
    // listing.
    o.grupo = Agrupamento::Departamento;
    const QStringList g = corpo(roda([&](Molde& m, Base b) { imprimeEntregas(m, b, o, kHoje); }));
    EXPECT_EQ(g.value(0), Linha().e(5, "Departamento: 1 - MERCEARIA").texto());
    EXPECT_FALSE(achada(g, "Total do departamento: 1 - MERCEARIA").isEmpty());

    // The club: every discounted item, one line a product; the gone promotion has no title.
    OpcoesItens c;
    // An empty promotion means all of them: 5 + 2 + 1 = 8,00, including the discount whose
    // promotion has no row.
    const QStringList k = corpo(roda([&](Molde& m, Base b) { imprimeClube(m, b, c, std::nullopt, {}, kHoje); }));
    SCOPED_TRACE(k.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(k.value(1), Linha().d(10, "2").d(18, "1").e(25, "03/03/2026").e(38, "LEVE 3 PAGUE 2").d(100, "2 UN").d(130, "5,00").texto());
    EXPECT_EQ(k.value(2), QString(135, QLatin1Char('-')));
    EXPECT_TRUE(k.contains(Linha().d(10, "3").d(18, "2").e(25, "04/03/2026").d(100, "1 UN").d(130, "1,00").texto()));
    // Each product has a single discounted item, so none gets a total of its own.
    EXPECT_TRUE(achada(k, "Total de desconto do item:").isEmpty());
    EXPECT_EQ(k.last(), Linha().d(100, "Total de descontos no periodo:").d(125, "8,00").texto());
    const QStringList um = corpo(roda([&](Molde& m, Base b) { imprimeClube(m, b, c, 2, {}, kHoje); }));
    EXPECT_EQ(um.last(), Linha().d(100, "Total de descontos no periodo:").d(125, "2,00").texto());
}

// ---- the window ----

namespace {

// Runs the same shop through the real window. SetUp() writes it once, so these tests must not call
// loja() again, which would insert the rows twice. A test opens the window with abre(), sets its
// controls as a user would, and reads back the pages, the PDF or the sheet.
class JanelaItensTest : public ItensCupomTest {
protected:
    void SetUp() override
    {
        ItensCupomTest::SetUp();
        // A failed ASSERT inside the base SetUp() returns only from that function, so without this
        // check the shop would be written on a fixture that was not set up.
        if (HasFatalFailure())
            return;
        loja();
        // The connections are made here because the window is given the finished aplicativo and
        // opens no report through retrato().
        conectaRelatorios();
    }
    std::unique_ptr<TMrgVendasCupomBD> abre()
    {
        auto w = std::make_unique<TMrgVendasCupomBD>(contexto(), rdp, *aplicativo);
        // Replaces the step that shows the finished sheet, so a test run does not open files on
        // the machine.
        w->excel.mostraArquivo = [](const QString&) {};
        // Sized before it is shown, so that the picture of the tab has the 1366x768 layout.
        w->resize(1366, 768);
        w->show();
        w->PageCompras->setCurrentWidget(w->TabProd);
        return w;
    }
    QList<QStringList> imprime(TMrgVendasCupomBD& w) { return imprimeJanela(dialogs, rdp, w); }
    QMap<QString, QString> planilha(TMrgVendasCupomBD& w, const QString& nome) { return planilhaJanela(dialogs, w, pasta.filePath(nome)); }
    // The pictures go beside the test program and not into the temporary folder, so they can be
    // looked at after the run. mkpath also succeeds when the folder already exists.
    static QString figuras()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/itens_cupom_1366x768");
        QDir().mkpath(p);
        return p;
    }
    // Fills the tab with the same three days as the options of ItensCupomTest::periodo(), whose
    // name it hides in this class. The filter applies only while its box is ticked, so the box is
    // set as well as the texts.
    static void periodo(TMrgVendasCupomBD& w)
    {
        w.chkDataEmi2->setChecked(true);
        w.edtDataEmi1->setText(QStringLiteral("02/03/2026"));
        w.edtDataEmi2->setText(QStringLiteral("04/03/2026"));
    }
    // Holds the PDFs and sheets of one test and is removed with the fixture.
    QTemporaryDir pasta;
};

} // namespace

TEST_F(JanelaItensTest, BadInputIsRefusedNamingItsFilterBeforeAnythingIsRead)
{
    auto w = abre();
    w->rdMovItens->setChecked(true);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"number 12a", [&] { w->chkNota2->setChecked(true); w->edtNota2->setText(QStringLiteral("12a")); }, "Número do cupom"},
        {"number 1 a 99999999999", [&] { w->chkNota2->setChecked(true); w->edtNota2->setText("1"); w->edtNota22->setText("9999999999"); }, "Número do cupom"},
        {"desk empty", [&] { w->chkCx2->setChecked(true); w->edtcx2->clear(); }, "Número do caixa"},
        {"codes x", [&] { w->chkCodRed2->setChecked(true); w->edtCodRed2->setText(QStringLiteral("x")); }, "Código reduzido"},
        {"31/02/2026",
         [&] {
             // Written in the right form but not a day of the calendar, so the refusal has to come
             // from checking the date and not just its shape.
             w->chkDataEmi2->setChecked(true);
             w->edtDataEmi1->setText(QStringLiteral("31/02/2026"));
             w->edtDataEmi2->setText(QStringLiteral("28/02/2026"));
         },
         "Data de emissão"},
        {"date empty", [&] { w->chkDataEmi2->setChecked(true); w->edtDataEmi1->clear(); w->edtDataEmi2->clear(); }, "Data de emissão"},
        {"25:00",
         [&] {
             w->chkHora2->setChecked(true);
             // The end, 23:00, is valid, so the refusal is due to the first hour alone.
             w->edthora21->setText(QStringLiteral("25:00"));
             w->edthora22->setText(QStringLiteral("23:00"));
         },
         "Hora"},
        {"company x", [&] { w->chkCod2->setChecked(true); w->edtCod2->setText(QStringLiteral("x")); }, "Código da empresa"},
        {"barcodes without digits",
         [&] {
             w->CheckBox1->setChecked(true);
             // The interval compares digits by value, and a bound without any digit has no value
             // to compare with.
             w->edtCodBar->setText(QStringLiteral("ABC"));
             w->edtBar2->setText(QStringLiteral("200"));
         },
         "Código de barras ( por intervalo )"},
        {"no customer chosen", [&] { w->chkCliente2->setChecked(true); w->edtCliente2->setCurrentIndex(-1); }, "Cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // One window serves every case, so the boxes left ticked by the case before are cleared
        // first; otherwise its filter could be the one named.
        for (QCheckBox* k : w->TabProd->findChildren<QCheckBox*>())
            k->setChecked(false);
        c.prepara();
        // The answer is queued before the click, because the message appears while
        // btnImprimirClick() is running. pending() at 0 then proves that it was shown, and the
        // empty document that nothing was printed.
        dialogs.expect(QString::fromUtf8(c.filtro)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    // The stock model needs the period and the comparison.
    for (QCheckBox* k : w->TabProd->findChildren<QCheckBox*>())
        k->setChecked(false);
    w->rdTotalItem_m_Est->setChecked(true);
    // The period is given and the comparison is left off, so having one of the two is not enough
    // for the stock model.
    periodo(*w);
    dialogs.expect(QString::fromUtf8("A seleção por data de emissão de comparativo de compra deve ser informado.")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // The date models need the period.
    for (QRadioButton* r : {w->rdTotalizadorData2, w->rdTotalDataTributos}) {
        r->setChecked(true);
        // periodo() ticked this box above. The dates stay in the fields, which shows that the tick
        // decides and not the text.
        w->chkDataEmi2->setChecked(false);
        dialogs.expect(QString::fromUtf8("A seleção por data de emissão deve ser informada.")).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_TRUE(rdp.documento().pages.empty());
}

TEST_F(JanelaItensTest, ThePdfsAndSheetsOfTheModelsAndTheirPictures)
{
    auto w = abre();
    w->chkFaturado2->setChecked(true);
    periodo(*w);
    w->rdMovItens->setChecked(true);
    w->chkCompararCompra->setChecked(true);
    // The first row is the average cost, as the sheets below show: the rice is compared with 80
    // and not with its stored purchase of 100.
    w->lstCompararCompra->setCurrentRow(0);
    EXPECT_TRUE(w->grab().save(figuras() + QStringLiteral("/aba_produtos.png")));
    // One PDF per family, read back as text.
    const struct {
        QRadioButton* modelo;
        const char* texto;
    } modelos[] = {{w->rdMovItens, "Total movimento p/ item:"},
                   {w->rdTotalItens, "Total final dos movimentos:"},
                   {w->rdContribMarginal, "Relatorio de contribuicao marginal das vendas"},
                   {w->rdTotalItem_m_Est, "Estoque em: 04/03/2026"},
                   {w->rdTotalNCM, "ARROZ SEMIBRANQUEADO"},
                   {w->rdTotalPC, "TRIBUTADO"},
                   {w->rdTotalizadorData2, "Total do geral: 490,00"},
                   {w->rdTotalDataTributos, "Total na data: 04/03/2026"},
                   {w->rdCFOP, "Relatorio de produtos CFOP/ICMS"},
                   {w->rdEntregasdoproduto, "Entregas efetuadas"}};
    for (const auto& m : modelos) {
        m.modelo->setChecked(true);
        // The totaliser is printed by department. The grouping is put back after printing, so that
        // the models that follow are not grouped too.
        if (m.modelo == w->rdTotalItens)
            w->rdSetor->setChecked(true);
        imprime(*w);
        w->rdMerc->setChecked(true);
        const QString pdf = pasta.filePath(m.modelo->objectName() + QStringLiteral(".pdf"));
        // The PDF must exist before it is read back, so a failure to save ends the test here.
        ASSERT_TRUE(rdp.salvaPdf(pdf));
        // Only the first page is searched, so each expected text has to fall on page one.
        QString texto = pdfPages(pdf).value(0).join(QLatin1Char('\n'));
        // The KD form splits an accented letter into the letter and its mark, and the expression
        // then removes the mark with everything else outside ASCII. The texts in the table can
        // therefore be written without accents.
        texto = texto.normalized(QString::NormalizationForm_KD).remove(QRegularExpression(QStringLiteral("[^\\x00-\\x7f]")));
        EXPECT_TRUE(texto.contains(QLatin1String(m.texto))) << m.texto << "\n" << texto.toStdString();
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(figuras() + QLatin1Char('/') + m.modelo->objectName() + QStringLiteral(".png")));
    }
    // The movement's sheet: 20 headings, rows of 21 cells (the markup without a heading).
    w->rdMovItens->setChecked(true);
    // 02/03/2026 is written as the spreadsheet day number 46083. Against the average cost of 80,
    // the 40 of profit gives 33.33 % of the sale and 50 % of the cost.
    const auto c = planilha(*w, QStringLiteral("movimento.xlsx"));
    EXPECT_EQ(linhaPlanilha(c, 1, 21),
              (QStringList{"Departamento", QString::fromUtf8("Código"), "Barras", QString::fromUtf8("Referência"), "Produto", "Complemento", "Cupom",
                           "Caixa", "Vendedor", QString::fromUtf8("Emissão"), "Placa", "Cliente", "Forma pagamento", "Quantidade", "Unidade", "",
                           QString::fromUtf8("Unitário"), "Subtotal", QString::fromUtf8(" médio"), "% Dif.", ""}));
    EXPECT_EQ(linhaPlanilha(c, 2, 21).join('|').toStdString(), QStringList({"", "101", "0150", "R101", "ARROZ 5KG", "", "1", "1", "3", "#46083", "", "CLIENTE 10", "DINHEIRO",
                                                    "#1", "UN", "", "#120", "#120", "#80", "#33.33", "#50"}).join('|').toStdString());
    // The totaliser by department: 19 headings, rows of 20 cells led by the department.
    w->rdTotalItens->setChecked(true);
    // Needed again, because the loop above left the grouping off.
    w->rdSetor->setChecked(true);
    const auto t = planilha(*w, QStringLiteral("departamentos.xlsx"));
    // Compares the headings from the tenth cell on.
    EXPECT_EQ(linhaPlanilha(t, 1, 20).mid(9, 11).join('|').toStdString(),
              QStringList({QString::fromUtf8("Emissão"), "Cliente", "Forma pagamento", "Quantidade", "Unidade", "", QString::fromUtf8("Unitário"),
                           "Subtotal", QString::fromUtf8(" médio"), "% Dif.", ""})
                  .join('|')
                  .toStdString());
    // The department BEBIDAS comes first although MERCEARIA has the lower code. The beer's 100
    // against 50 gives 50 % of the sale and 100 % of the cost. The last cell read lies past the
    // row's 20 and is empty.
    EXPECT_EQ(linhaPlanilha(t, 2, 21).join('|').toStdString(),
              QStringList({"BEBIDAS", "103", "1500", "R103", "CERVEJA LATA", "", "", "", "", "", "", "", "#1", "UN", "#0", "#100", "#100", "#50", "#50",
                           "#100", ""})
                  .join('|')
                  .toStdString());
    w->rdMerc->setChecked(true);
    // The contribution's and the stock's sheets.
    w->rdContribMarginal->setChecked(true);
    const auto m = planilha(*w, QStringLiteral("contribuicao.xlsx"));
    // The sheet keeps two decimals, 33.33, where the printed page shows 33,3%.
    EXPECT_EQ(linhaPlanilha(m, 2, 9).join('|').toStdString(), QStringList({"", "101", "0150", "ARROZ 5KG", "#3", "#320", "#240", "#80", "#33.33"}).join('|').toStdString());
    w->rdTotalItem_m_Est->setChecked(true);
    const auto e = planilha(*w, QStringLiteral("estoque.xlsx"));
    // Products come in name order under the heading: rice in row 2, beer in 3 and beans in 4. The
    // figures are those of the printed stock report: 15 at the start, 6 sold, 9 at the end.
    EXPECT_EQ(linhaPlanilha(e, 4, 14).join('|').toStdString(),
              QStringList({"", "102", "150A", "R102", "FEIJAO 1KG", "#15", "#6", "UN", "#9", "#40", "#60", "#30", "#30", "#100"}).join('|').toStdString());
}

TEST_F(JanelaItensTest, TheClubSheetKeepsTheBarcodeAsTextAndAChosenPromotionNarrowsIt)
{
    // Saved before the window is created, because the club's model is expected to be available as
    // soon as it opens.
    ajuste(QStringLiteral("chkClubeScantech"), QStringLiteral("SIM"));
    auto w = abre();
    // The rest of the test depends on this option, so its absence ends the test at once.
    ASSERT_TRUE(w->rdScantech->isVisibleTo(w.get()));
    w->rdScantech->setChecked(true);
    const auto c = planilha(*w, QStringLiteral("clube.xlsx"));
    // The barcode keeps its leading zero, which a numeric cell would lose. 46084 is the day number
    // of 03/03/2026, and the last cell is the discount of 5, not the sale.
    EXPECT_EQ(linhaPlanilha(c, 2, 10).join('|').toStdString(),
              QStringList({"101", "0150", "ARROZ 5KG", "2", "1", "#46084", "LEVE 3 PAGUE 2", "#2", "UN", "#5"}).join('|').toStdString());
    // Three products fill rows 2 to 4, so the total follows in row 5: 5 + 2 + 1 = 8.
    EXPECT_EQ(linhaPlanilha(c, 5, 10).join('|').toStdString(), QStringList({"", "", "", "", "", "", "Total de descontos no periodo:", "", "", "#8"}).join('|').toStdString());
    // Ticked without a promotion chosen: refused naming the filter.
    w->chkClubeScantech->setChecked(true);
    // Index -1 means that nothing is selected in a QComboBox, whatever the list contains.
    w->edtClubeScantech->setCurrentIndex(-1);
    dialogs.expect(QString::fromUtf8("Promoção do clube Scanntech")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // Found by the promotion's code, not its position or title. findData gives -1 for a code that
    // is not listed, which would bring back the refusal above, so the inactive promotion 2 has to
    // be offered too.
    w->edtClubeScantech->setCurrentIndex(w->edtClubeScantech->findData(2));
    EXPECT_EQ(corpoRelatorio(imprime(*w)).last(), Linha().d(100, "Total de descontos no periodo:").d(125, "2,00").texto());
}
