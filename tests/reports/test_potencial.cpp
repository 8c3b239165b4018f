// The potential analysis on a small shop: three customers who bought 300,00, 100,00 and
// -50,00 (one city written in two spellings), one who bought nothing; two products sold by
// coupon and invoice with three costs. Shares are checked against totals the test writes in
// SQL; the sheets read back cell by cell; the window drawn and its bad input refused by name.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <platform/report/PageRenderer.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaPotencial.h>
#include <reports/sales/RelatoriosPotencial.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

// Coupons, coupon items and the invoice take this one date; a coupon's item repeats its number,
// register and date, so header and item have to change together.
const QDate dia(2026, 12, 1);

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Seeds two databases: sales and products go in through sql(), customers through rec(). The
// helpers then run the real report functions and hand back the printed lines, which the tests
// compare with lines built by Linha.
class PotencialTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // Only the first element names std::tuple; the element type is deduced from it and the
        // braced ones convert to it. The amounts are bound as text, not as floating numbers.
        for (const auto& [n, cli, v] : {std::tuple{1, 30, "300"}, {2, 31, "100"}, {3, 32, "-50"}})
            sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, SUB_TOT) VALUES (:n, 1, :d, :c, 3, :t)"),
                {{"n", n}, {"d", dia}, {"c", cli}, {"t", QLatin1String(v)}});
        // Clears products already stored, so codes 701 to 703 cannot collide and the table holds
        // just the three rows below.
        sql(u("DELETE FROM MERCADORIAS"));
        // Three different costs make a wrong cost basis visible: the 5 units sold cost 25, 30 or
        // 35. The next product costs 2 on each basis, so its line stays the same throughout.
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_CUS, CUSTO_OPE, VLR_COM, DEP_MER) VALUES (701, 'CAFE', 5, 6, 7, 1)"));
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_CUS, CUSTO_OPE, VLR_COM, DEP_MER) VALUES (702, 'ACUCAR', 2, 2, 2, 1)"));
        // Has costs but no sale, and so must not appear among the product lines.
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_CUS, CUSTO_OPE, VLR_COM, DEP_MER) VALUES (703, 'SAL', 1, 1, 1, 1)"));
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (1, 1, :d, 701, 3, 30)"), {{"d", dia}});
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (2, 1, :d, 702, 1, 10)"), {{"d", dia}});
        // The invoice total of 0 leaves the customers' sum at the coupons' 350, while its item
        // below still counts for the products: 3 + 2 = 5 units and 30 + 25 = 55,00 for 701.
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, COD_VEN, DATA_EMI, VLR_TOTAL) VALUES (1, 40, 3, :d, 0)"), {{"d", dia}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) VALUES (1, 701, 2, 25)"));
        grava();
        receber->dtmConectBanco(true);
        for (const auto& [c, n, cidade] : {std::tuple{30, "ALFA", "JOINVILLE"}, {31, "BETA", "Joinville"}, {32, "GAMA", "JOINVILLE"}, {33, "DELTA", "JOINVILLE"}})
            rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CIDADE) VALUES (:c, :n, 'A', :cid)"), {{"c", c}, {"n", QLatin1String(n)}, {"cid", QLatin1String(cidade)}});
        // A failed commit is fatal here, and GoogleTest then skips the test body instead of
        // comparing reports on missing customers.
        ASSERT_TRUE(receber->dtmReceberCommit());
        conectaRelatorios();
        // Closed and reopened after the commit above, so the customer report reads through a
        // connection made once the rows are stored.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
    }
    Base base() { return Base{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg}; }
    // Prints the customer report with a new Molde on each call and returns its body lines, so a
    // test can change one option and print again. It takes two connections because the sales are
    // in one database and the customers in the other.
    QStringList clientes(const OpcoesPotencial& o)
    {
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimePotencialClientes(m, base(), receber->dtbReceberMrg, &receber->ibtReceberMrg, o);
        }));
    }
    QStringList produtos(const OpcoesPotencial& o)
    {
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimePotencialProdutos(m, base(), o);
        }));
    }
    // The unqualified valor here runs the query; the formatter of the same name has to be written
    // vk::relatorios::valor, as in the products test. The text is parsed into Decimal so that sums
    // compare exactly.
    Decimal soma(const char* sql_)
    {
        return Decimal::parse(valor(u(sql_)).toString());
    }
    static QString linha(const char* c, const char* nome, const char* cidade, const char* v, const char* parte)
    {
        return Linha().e(1, c).e(10, nome).e(70, cidade).d(115, v).d(135, parte);
    }
};

} // namespace

// The same options object is reused through the whole test, so each step changes or resets the
// fields that the next print depends on.
TEST_F(PotencialTest, CustomersAndCitiesShareTheTotalOfEveryCustomer)
{
    // T, the negative customer included, from the rule.
    const Decimal t = soma("select sum(SUB_TOT) from CUPOM_FISCAL");
    ASSERT_EQ(t, Decimal::parse(QStringLiteral("350")));
    OpcoesPotencial o;
    o.porValor = true;
    const QStringList l = clientes(o);
    // GAMA's -50 is not listed but still lowers the divisor: 300 / 350 = 85,71 % and 100 / 350 =
    // 28,57 %, which add up to more than 100 %. The final total adds the listed lines only, 300 +
    // 100 = 400.
    EXPECT_EQ(l, (QStringList{linha("30", "ALFA", "JOINVILLE", "300,00", "85,71 %"), linha("31", "BETA", "Joinville", "100,00", "28,57 %"),
                              Linha().d(115, "Total Final: R$ 400,00").texto(), QString(135, QLatin1Char('-'))}));
    EXPECT_EQ(partePotencial(Decimal::parse(QStringLiteral("300")), t), Decimal::parse(QStringLiteral("85.71")));
    // By name; then by city, each spelling its own line, shares of the cities' total.
    o.porValor = false;
    // value(0) yields an empty string when the list is empty, so a blank report fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(clientes(o).value(0), linha("30", "ALFA", "JOINVILLE", "300,00", "85,71 %"));
    o.porCidade = true;
    o.porValor = true;
    // Here the divisor is 400, not 350: GAMA's -50 is taken neither from JOINVILLE's 300 nor from
    // the total, which gives 300 / 400 = 75 % and 100 / 400 = 25 %.
    EXPECT_EQ(clientes(o).mid(0, 2), (QStringList{Linha().e(1, "JOINVILLE").d(115, "300,00").d(135, "75,00 %"), Linha().e(1, "Joinville").d(115, "100,00").d(135, "25,00 %")}));
    // A salesperson without sales: nothing listed, every share 0.
    o.porCidade = false;
    // The coupons and the invoice all carry salesperson 3, so 9 selects nothing and the share's
    // divisor is 0; the report must still close with its total line and rule.
    o.vendas.vendedor = 9;
    EXPECT_EQ(clientes(o), (QStringList{Linha().d(115, "Total Final: R$ 0,00").texto(), QString(135, QLatin1Char('-'))}));
}

TEST_F(PotencialTest, ProductsCostTheirQuantityAtTheChosenBasis)
{
    // Expected cost of the 5 units of 701 on each basis: 5 x 5, 5 x 6 and 5 x 7.
    const struct {
        BaseCusto base;
        const char* custo;
    } casos[] = {{BaseCusto::Medio, "25,00"}, {BaseCusto::Original, "30,00"}, {BaseCusto::CompraEncargos, "35,00"}};
    for (const auto& c : casos) {
        OpcoesPotencial o;
        o.base = c.base;
        o.porValor = true;
        const QStringList l = produtos(o);
        // Fatal because the lines below index the list directly. The four lines are two products,
        // the "--" line and the total; the unsold 703 adds none.
        ASSERT_EQ(l.size(), 4) << c.custo;
        // Coupon and invoice are merged into one line per product: 55 / 65 = 84,62 %, and 10 / 65
        // = 15,38 % for the next.
        EXPECT_EQ(l[0], Linha().e(1, "701").e(10, "CAFE").e(70, "5").d(105, c.custo).d(125, "55,00").d(135, "84,62 %").texto());
        EXPECT_EQ(l[1], Linha().e(1, "702").e(10, "ACUCAR").e(70, "1").d(105, "2,00").d(125, "10,00").d(135, "15,38 %").texto());
        EXPECT_EQ(l[2], Linha().e(5, "--").texto());
    }
    // The value total from the rule: coupon and invoice items.
    const Decimal t = soma("select (select sum(SUB_TOT) from ITENSCUPOM) + (select sum(SUB_TOT) from ITENS_NOTA) from RDB$DATABASE");
    OpcoesPotencial o;
    // With default options the cost is 25 + 2 = 27,00, the figure of BaseCusto::Medio, so this
    // also pins the default basis.
    EXPECT_EQ(produtos(o).last(), Linha().d(90, "Total vendido:").d(105, "27,00").d(125, vk::relatorios::valor(t)).texto());
}

namespace {

// The sheets go into a temporary directory that is deleted with the fixture; the pictures go to
// pastaPng() and stay after the run.
class JanelaPotencialTest : public PotencialTest {
protected:
    QTemporaryDir pasta;
};

// A row of the sheet, its numbers ("#85.70999999999999") written with two decimals.
QStringList linhaNumeros(const QMap<QString, QString>& c, int n)
{
    QStringList r = linhaPlanilha(c, n, 6);
    // A leading "#" marks a numeric cell; other cells pass unchanged, so a customer code expected
    // as "30" and not "30.00" also shows that it was stored as text.
    for (QString& v : r)
        if (v.startsWith(QLatin1Char('#')))
            v = QString::number(v.mid(1).toDouble(), 'f', 2);
    return r;
}

QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

} // namespace

TEST_F(JanelaPotencialTest, TheWindowRefusesBadInputAndWritesItsSheets)
{
    TmrgAnalisedepotencial w(contexto(), rdp, *aplicativo, *receber);
    w.show();
    EXPECT_EQ(w.windowTitle(), u("Análise de potencial"));
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
    EXPECT_TRUE(w.grab().save(pastaPng() + u("/mrgAnalisedepotencial.png")));
    // With the date box ticked, a blank pair is refused too. The other cases each hold one bad
    // date beside a valid one, so a single wrong field is enough.
    const struct {
        const char* caso;
        const char* data1;
        const char* data2;
    } datas[] = {{"empty", "", ""}, {"30/02/2026", "30/02/2026", "01/03/2026"}, {"2026-12-01", "2026-12-01", "31/12/2026"}, {"letters", "ab/cd/efgh", "01/12/2026"}};
    for (const auto& c : datas) {
        SCOPED_TRACE(c.caso);
        w.processa2.chkData->setChecked(true);
        w.processa2.edtData1->setText(u(c.data1));
        w.processa2.edtData2->setText(u(c.data2));
        // The answer is queued before the click; pending() back at 0 afterwards proves that the
        // dialog with this text did appear.
        dialogs.expect(u("Data de emissão")).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // Unticked first, because the last bad date is still in the field and would be refused in
    // place of the salesperson.
    w.processa2.chkData->setChecked(false);
    w.chkVendedor2->setChecked(true);
    w.edtVendedor2->setCurrentIndex(-1);
    dialogs.expect(u("Vendedor")).click(QStringLiteral("Fechar"));
    w.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // None of the refused clicks may have left a page in the document.
    EXPECT_TRUE(rdp.documento().pages.empty());
    w.chkVendedor2->setChecked(false);
    // The customers' sheet: heading row, code, name and city, the value and the share.
    w.rdvalor->setChecked(true);
    const auto c = planilhaJanela(dialogs, w, pasta.filePath(QStringLiteral("clientes.xlsx")));
    EXPECT_EQ(linhaPlanilha(c, 1, 6), (QStringList{u("Cliente"), u("Cidade"), u("Quantidade"), u("Custo total"), u("Valor Vendido"), u("%")}));
    EXPECT_EQ(linhaNumeros(c, 2), (QStringList{u("30"), u("ALFA"), u("JOINVILLE"), QString(), u("300.00"), u("85.71")}));
    // Row 1 holds the headings and rows 2 and 3 the two listed customers, so the total falls on
    // row 4.
    EXPECT_EQ(linhaNumeros(c, 4), (QStringList{QString(), QString(), u("Total final"), QString(), u("400.00"), QString()}));
    // The products' sheet at the original cost.
    w.PageControl1->setCurrentWidget(w.TabProdutos);
    EXPECT_TRUE(w.grab().save(pastaPng() + u("/mrgAnalisedepotencial_produtos.png")));
    // Row 1 of this list selects the original cost: 30.00 for 701, and 30 + 2 = 32.00 in the total
    // row.
    w.lstCompararCompra->setCurrentRow(1);
    const auto p = planilhaJanela(dialogs, w, pasta.filePath(QStringLiteral("produtos.xlsx")));
    // Ordering by value is not chosen yet, so ACUCAR comes before CAFE; the print further down
    // turns it on and expects 701 first.
    EXPECT_EQ(linhaNumeros(p, 2), (QStringList{u("702"), u("ACUCAR"), u("1.00"), u("2.00"), u("10.00"), u("15.38")}));
    EXPECT_EQ(linhaNumeros(p, 3), (QStringList{u("701"), u("CAFE"), u("5.00"), u("30.00"), u("55.00"), u("84.62")}));
    EXPECT_EQ(linhaNumeros(p, 4), (QStringList{QString(), u("Total Vendido"), QString(), u("32.00"), u("65.00"), QString()}));
    // Printed by value.
    w.rdvalorp->setChecked(true);
    const QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, w));
    EXPECT_TRUE(l.value(0).startsWith(QLatin1String("701")));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/mrgAnalisedepotencial_pagina.png")));
}
