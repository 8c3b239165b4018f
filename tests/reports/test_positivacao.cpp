// The seller coverage on a small shop: three salespeople and salesperson 0, customers assigned
// to each (one inactive that bought, one inactive that did not, one of another salesperson who
// bought from CARLOS), an invoice, coupons, an open approval and a billed order, a coupon out
// of the period. The blocks are compared with lines written by hand, their totals with sums the
// test writes in SQL; the window's bad input refused by name; the PDF read back; both tabs drawn.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <platform/report/PageRenderer.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaPositivacao.h>
#include <reports/sales/RelatoriosPositivacao.h>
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

// Prints the coverage of salespeople by customer and by product from a small set of rows and
// checks the body lines, the counts and the percentages. SetUp writes the rows to two databases,
// commits them and then opens the report connections; clientes and produtos print with given
// options and return the body as text. The customer totals are compared with vendido, which sums
// the documents in SQL on its own. The window test goes through the same data by way of the boxes
// on screen, first with input that must be refused. Documents dated dia lie inside the period used
// by the tests, the one dated fora outside it.
const QDate dia(2026, 12, 1), fora(2026, 10, 1);

// Decodes as UTF-8, needed for accented texts such as "Positivação de Vendedores".
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The folder sits beside the test program and is created on demand, since saving a picture does
// not create missing folders. mkpath also succeeds when the folder is already there.
QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

// Shared by the report tests and, through a derived class, by the window test, so both read the
// same rows.
class PositivacaoTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // Leaves when the base SetUp failed fatally; its assertion ends only its own function, and
        // the inserts below need an open database.
        if (HasFatalFailure())
            return;
        // Removes the salespeople already present, so that the blocks printed are just those the
        // test expects.
        sql(u("DELETE FROM VENDEDORES"));
        for (const auto& [c, n] : {std::pair{3, "CARLOS"}, {4, "BEATRIZ"}, {5, "EDSON"}})
            sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (:c, :n)"), {{"c", c}, {"n", QLatin1String(n)}});
        // Coupons: number, customer, salesperson (0: none), value, date.
        for (const auto& [n, cli, ven, v, d] : {std::tuple{1, 11, 3, "40", dia}, {2, 14, 3, "30", dia}, {3, 15, 0, "20", dia}, {4, 16, 3, "10", dia},
                                               {5, 20, 4, "50", dia}, {6, 22, 4, "25", dia}, {7, 12, 3, "99", fora}})
            sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, SUB_TOT) VALUES (:n, 1, :d, :c, :v, :t)"),
                {{"n", n}, {"d", d}, {"c", cli}, {"v", ven ? QVariant(ven) : QVariant(QMetaType(QMetaType::Int))}, {"t", QLatin1String(v)}});
        // With the approval below, MARIA reaches 100 + 15 = 115,00 with CARLOS.
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, COD_VEN, DATA_EMI, VLR_TOTAL) VALUES (1, 10, 3, :d, 100)"), {{"d", dia}});
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, CONDICIONAL, TIP_VEN, FORMA_PAG, DATA_PCTE, COD_CLI, COD_VEN, SUB_TOT) "
              "VALUES (1, 'T', '+', 'Condicional', :d, 10, 3, 15)"),
            {{"d", dia}});
        // LUCIA is assigned to EDSON but buys here from CARLOS: 5 on this order and 30 on coupon 2
        // make the 35,00 in his block.
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, CONDICIONAL, TIP_VEN, FORMA_PAG, DATA_PCTE, COD_CLI, COD_VEN, SUB_TOT) "
              "VALUES (2, 'F', 'F', 'Venda', :d, 14, 3, 5)"),
            {{"d", dia}});
        // A return is no sale.
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, CONDICIONAL, TIP_VEN, FORMA_PAG, DATA_PCTE, COD_CLI, COD_VEN, SUB_TOT) "
              "VALUES (3, 'T', '-', 'Devolução', :d, 11, 3, 7)"),
            {{"d", dia}});
        // Products: CESTA takes 2 ARROZ a unit; FEIJAO and OLEO inactive, OLEO sold.
        sql(u("DELETE FROM MERCADORIAS"));
        // PRO_ATIVO and the sales together decide what the products tab lists: OLEO is inactive
        // but sold and must appear, FEIJAO is inactive and unsold and must not.
        for (const auto& [c, n, a] : {std::tuple{501, "ARROZ", "T"}, {502, "FEIJAO", "F"}, {503, "OLEO", "F"}, {510, "CESTA", "T"}})
            sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, PRO_ATIVO, DEP_MER) VALUES (:c, :n, :a, 1)"), {{"c", c}, {"n", QLatin1String(n)}, {"a", QLatin1String(a)}});
        // One CESTA (510) uses two ARROZ (501), so grouping turns 14 ARROZ into 14 / 2 = 7 CESTA.
        sql(u("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (510, 501, 2, 1)"));
        // Only four documents get items, worth 40 + 10 + 15 + 100 = 165, while the documents of
        // CARLOS total 200. The missing 35 are coupon 2 and order 2, so the customer and product
        // totals of the same salesperson differ here.
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (1, 1, :d, 501, 4, 40)"), {{"d", dia}});
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (4, 1, :d, 503, 1, 10)"), {{"d", dia}});
        sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, SUB_TOT) VALUES (1, 510, 1, 15)"));
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) VALUES (1, 501, 10, 100)"));
        grava();
        // Opened before the customers are written, because rec works on the receivables database.
        receber->dtmConectBanco(true);
        // Salesperson 0 in this table is stored as a typed null, just as for coupon 3 above. The
        // report has to gather such rows under salesperson 0, which is how RUI and his coupon of
        // 20 end up in the first block.
        for (const auto& [c, n, ven, ativo, cidade] :
             {std::tuple{10, "MARIA", 3, "A", "JOINVILLE"}, {11, "JOAO", 3, "A", "BLUMENAU"}, {12, "ANA", 3, "A", "JOINVILLE"}, {13, "PEDRO", 3, "I", "JOINVILLE"},
              {14, "LUCIA", 5, "A", "ITAJAI"}, {15, "RUI", 0, "A", "JOINVILLE"}, {16, "TIAGO", 3, "I", "JOINVILLE"}, {20, "BRUNO", 4, "A", "JOINVILLE"},
              {21, "CAIO", 4, "A", "JOINVILLE"}, {22, "DIVA", 4, "A", "JOINVILLE"}})
            rec(u("INSERT INTO CLIENTES (CODIGO, NOME, COD_VEN, ATIVO, CIDADE) VALUES (:c, :n, :v, :a, :cid)"),
                {{"c", c}, {"n", QLatin1String(n)}, {"v", ven ? QVariant(ven) : QVariant(QMetaType(QMetaType::Int))}, {"a", QLatin1String(ativo)},
                 {"cid", QLatin1String(cidade)}});
        // The customers must be committed before the report connection is reopened, or it would
        // not see them.
        ASSERT_TRUE(receber->dtmReceberCommit());
        conectaRelatorios();
        // Closed and opened again so that the report connection starts reading after the commit.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
    }
    // Covers 1 November to 31 December 2026. Coupon 7 of 1 October falls outside, so its 99 must
    // not count and ANA stays at 0,00 with "Nao".
    static OpcoesPositivacao periodo()
    {
        OpcoesPositivacao o;
        o.vendas.datas = std::pair{QDate(2026, 11, 1), QDate(2026, 12, 31)};
        return o;
    }
    // Customers live in the receivables database and documents in the application one, so this
    // report needs both connections. The result is the body alone, without title block, footer and
    // blank lines.
    QStringList clientes(const OpcoesPositivacao& o)
    {
        const Base b{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimePositivacaoClientes(m, b, receber->dtbReceberMrg, &receber->ibtReceberMrg, o);
        }));
    }
    // Needs the application database alone, as products, items and documents are all there.
    QStringList produtos(const OpcoesPositivacao& o)
    {
        const Base b{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimePositivacaoProdutos(m, b, o);
        }));
    }
    // What one salesperson sold in the period, every kind, written from the rule.
    Decimal vendido(int vendedor)
    {
        const QString p = QStringLiteral("between '2026-11-01' and '2026-12-31'");
        const QString ven = QStringLiteral("coalesce(COD_VEN, 0) = %1").arg(vendedor);
        return Decimal::parse(
            valor(QStringLiteral("select (select coalesce(sum(VLR_TOTAL), 0) from NOTA_FISCAL where %1 and DATA_EMI %2) + "
                                 "(select coalesce(sum(SUB_TOT), 0) from CUPOM_FISCAL where %1 and DATA_CUPOM %2) + "
                                 "(select coalesce(sum(SUB_TOT), 0) from PACOTEVENDA where %1 and DATA_PCTE %2 and ((TIP_VEN = 'F' and FORMA_PAG "
                                 "like 'Venda%') or (TIP_VEN = '+' and FORMA_PAG = 'Condicional'))) from RDB$DATABASE")
                      .arg(ven, p))
                .toString());
    }
    static QString bloco(int codigo, const char* nome)
    {
        return Linha().e(5, QStringLiteral("Vendedor: %1 - %2").arg(codigo).arg(QLatin1String(nome)));
    }
    // Two hyphens more than the heading has characters: "Vendedor: 3 - CARLOS" is 20 long and gets
    // 22.
    static QString regra(int codigo, const char* nome)
    {
        return Linha().e(5, QString(QStringLiteral("Vendedor: %1 - %2").arg(codigo).arg(QLatin1String(nome)).size() + 2, QLatin1Char('-')));
    }
    static QString cliente(int c, const char* nome, const char* cidade, const char* v, const char* sim)
    {
        return Linha().e(1, QString::number(c)).e(8, nome).e(70, cidade).d(115, v).e(125, sim);
    }
    // The count text is typed by hand in the tests, so the percentages and their rounding are
    // checked and not computed again here.
    static QString total(const QString& v, const char* contagem)
    {
        return Linha().d(100, QStringLiteral("Total vendido: R$ ") + v).d(135, contagem);
    }
    static QString regua() { return QString(135, QLatin1Char('-')); }
};

} // namespace

// A customer may stand in two blocks: LUCIA shows 35,00 under CARLOS, who sold to her, and 0,00
// with "Nao" under EDSON, to whom she is assigned. Within a block the customers run by name.
TEST_F(PositivacaoTest, EachSalespersonListsTheirCustomersAndTheOthersWhoBoughtFromThem)
{
    const QStringList l = clientes(periodo());
    // The percentage is customers who bought over customers listed: 4 of 5 is 80%, 2 of 3 is
    // 66,67%, 0 of 1 is 0%. The name " Nenhum" starts with a space of its own, so two spaces
    // follow the hyphen in that heading. The empty strings mark blank lines on the page.
    const QStringList esperado{
        // No salesperson: the customer without one, the coupon without one.
        bloco(0, " Nenhum"), regra(0, " Nenhum"), cliente(15, "RUI", "JOINVILLE", "20,00", "Sim"), QString(), total(vk::relatorios::valor(vendido(0)), "1 Clientes 1 Vendas 100%"),
        regua(),
        // CARLOS: PEDRO inactive and without sales is left out, TIAGO inactive bought; LUCIA
        // of EDSON bought from CARLOS a coupon and an order; MARIA an invoice and an approval.
        bloco(3, "CARLOS"), regra(3, "CARLOS"), cliente(12, "ANA", "JOINVILLE", "0,00", "Nao"), cliente(11, "JOAO", "BLUMENAU", "40,00", "Sim"),
        cliente(14, "LUCIA", "ITAJAI", "35,00", "Sim"), cliente(10, "MARIA", "JOINVILLE", "115,00", "Sim"), cliente(16, "TIAGO", "JOINVILLE", "10,00", "Sim"),
        QString(), total(vk::relatorios::valor(vendido(3)), "5 Clientes 4 Vendas 80%"), regua(),
        bloco(4, "BEATRIZ"), regra(4, "BEATRIZ"), cliente(20, "BRUNO", "JOINVILLE", "50,00", "Sim"), cliente(21, "CAIO", "JOINVILLE", "0,00", "Nao"),
        cliente(22, "DIVA", "JOINVILLE", "25,00", "Sim"), QString(), total(vk::relatorios::valor(vendido(4)), "3 Clientes 2 Vendas 66,67%"), regua(),
        bloco(5, "EDSON"), regra(5, "EDSON"), cliente(14, "LUCIA", "ITAJAI", "0,00", "Nao"), QString(), total(vk::relatorios::valor(Decimal()), "1 Clientes 0 Vendas 0%"), regua(),
    };
    // Blank lines are missing from what clientes returns, so they are taken out of the expected
    // list before comparing.
    QStringList semBrancos = esperado;
    semBrancos.removeAll(QString());
    EXPECT_EQ(l, semBrancos);
    // Pins the SQL sum to a figure worked out by hand. Without it, a mistake shared by vendido and
    // the report would go unnoticed.
    EXPECT_EQ(vk::relatorios::valor(vendido(3)), u("200,00"));
}

// Each case changes fresh options for the same period and gives the complete body, so a block too
// many fails as surely as one missing.
TEST_F(PositivacaoTest, TheSelectionsNarrowTheBlocks)
{
    // linhas is written without blank lines, matching what clientes returns.
    const struct {
        const char* caso;
        std::function<void(OpcoesPositivacao&)> opcao;
        QStringList linhas;
    } casos[] = {
        // Only the unsold: nothing added from the documents, no sale in any block.
        {"only unsold, CARLOS",
         [](OpcoesPositivacao& o) {
             // ANA is the one active customer of CARLOS without a purchase in the period; PEDRO
             // has none either but is inactive. The total has to be zero, as customers who bought
             // are left out.
             o.selecionar = 1;
             o.vendas.vendedor = 3;
         },
         {bloco(3, "CARLOS"), regra(3, "CARLOS"), cliente(12, "ANA", "JOINVILLE", "0,00", "Nao"), total(vk::relatorios::valor(Decimal()), "1 Clientes 0 Vendas 0%"), regua()}},
        // One customer: the others who bought are not added.
        {"customer MARIA",
         [](OpcoesPositivacao& o) { o.cliente = 10; },
         {bloco(3, "CARLOS"), regra(3, "CARLOS"), cliente(10, "MARIA", "JOINVILLE", "115,00", "Sim"), total(u("115,00"), "1 Clientes 1 Vendas 100%"), regua()}},
        // A city prefix.
        {"city ITA",
         [](OpcoesPositivacao& o) { o.cidade = u("ITA"); },
         {bloco(5, "EDSON"), regra(5, "EDSON"), cliente(14, "LUCIA", "ITAJAI", "0,00", "Nao"), total(vk::relatorios::valor(Decimal()), "1 Clientes 0 Vendas 0%"), regua()}},
        // Invoices only: LUCIA bought none from CARLOS, TIAGO (inactive) nothing; the totaliser
        // prints no customer line.
        {"invoices only, totaliser",
         [](OpcoesPositivacao& o) {
             // With invoices alone, CARLOS keeps his three active customers ANA, JOAO and MARIA,
             // and MARIA is the one who bought: 1 of 3 is 33,33%. TIAGO drops out because his
             // purchase was a coupon.
             o.vendas.cupons = o.vendas.pedidosFaturados = o.vendas.condicionaisAbertos = false;
             o.vendas.vendedor = 3;
             o.totalizador = true;
         },
         {bloco(3, "CARLOS"), regra(3, "CARLOS"), total(u("100,00"), "3 Clientes 1 Vendas 33,33%"), regua()}},
    };
    for (const auto& c : casos) {
        // Built anew for each case, so that no selection carries over to the next.
        OpcoesPositivacao o = periodo();
        c.opcao(o);
        QStringList l = c.linhas;
        // The case name goes into the failure message, since the comparison is the same line for
        // all of them.
        EXPECT_EQ(clientes(o), l) << c.caso;
    }
}

// The options change step by step from plain to grouped and then to another salesperson, so the
// flags are set back where a later check needs them.
TEST_F(PositivacaoTest, TheProductsTabListsActiveOrSoldProductsAndGroupsComposites)
{
    OpcoesPositivacao o = periodo();
    o.vendas.vendedor = 3;
    auto produto = [](int c, const char* n, const char* q, const char* v, const char* sim) {
        return Linha().e(1, QString::number(c)).e(8, n).e(70, q).d(115, v).e(125, sim).texto();
    };
    // ARROZ is 4 from coupon 1 and 10 from the invoice, worth 40 + 100 = 140,00. With CESTA at
    // 15,00 and OLEO at 10,00 the total is 165,00. The percentage counts products here: 3 sold of
    // 3 listed.
    EXPECT_EQ(produtos(o), (QStringList{bloco(3, "CARLOS"), regra(3, "CARLOS"), produto(501, "ARROZ", "14", "140,00", "Sim"),
                                        produto(510, "CESTA", "1", "15,00", "Sim"), produto(503, "OLEO", "1", "10,00", "Sim"),
                                        total(u("165,00"), "3 Produtos 3 Vendas 100%"), regua(),
                                        Linha().d(100, QStringLiteral("Total geral vendido: R$ 165,00")).texto()}));
    // Grouped: ARROZ goes into CESTA, 14 units making 7 baskets.
    o.agruparComposto = true;
    // Grouping adds the 7 converted baskets to the one sold as such, making 8, and the value
    // 140,00 + 15,00 = 155,00. ARROZ loses its own line, so CESTA moves up to index 2, right after
    // the heading and its underline.
    const QStringList g = produtos(o);
    EXPECT_EQ(g.value(2), produto(510, "CESTA", "8", "155,00", "Sim"));
    EXPECT_EQ(g.value(3), produto(503, "OLEO", "1", "10,00", "Sim"));
    // Salesperson 0 sold nothing: the active products with "Nao".
    o.vendas.vendedor = 0;
    o.agruparComposto = false;
    // The coupon without a salesperson has no items, hence nothing sold by product. mid(2, 2)
    // skips the heading and underline and takes the two product lines.
    EXPECT_EQ(produtos(o).mid(2, 2), (QStringList{produto(501, "ARROZ", "0", "0,00", "Nao"), produto(510, "CESTA", "0", "0,00", "Nao")}));
}

namespace {

// Adds the window and a scratch folder to the shop of the base class. The window is given the
// fixture's printer and databases, so it has to be gone before the fixture is torn down; the tests
// hold it in a local pointer for that.
class JanelaPositivacaoTest : public PositivacaoTest {
protected:
    std::unique_ptr<TmrgPositivacaoVendedores> abre()
    {
        auto w = std::make_unique<TmrgPositivacaoVendedores>(contexto(), rdp, *aplicativo, *receber);
        w->show();
        return w;
    }
    // Removed together with the fixture, so the PDF written here leaves nothing behind, unlike the
    // pictures that go to pastaPng.
    QTemporaryDir pasta;
};

} // namespace

// Refusals come first because they check that no page exists, which would no longer hold after a
// successful print. The same window then prints the customers tab and after it the products tab.
TEST_F(JanelaPositivacaoTest, BadInputIsRefusedByNameAndThePrintReadsBack)
{
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), u("Positivação de Vendedores"));
    // The window has to fit the 1366 by 768 screen that the picture folder is named after.
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    EXPECT_TRUE(w->processa2.edtData1->text().isEmpty());
    EXPECT_TRUE(w->processa2.chkPcNFat->isChecked());
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/mrgPositivacaoVendedores.png")));
    // prepara brings the window into one bad state, and filtro is the text the refusal must carry
    // to tell the user which box is wrong.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"empty dates", [&] { w->processa2.chkData->setChecked(true); }, "Data de emissão"},
        {"31/02/2026",
         [&] {
             // 31 February has the right shape but is not a day of the calendar. The second date
             // is valid, so the refusal must come from the first.
             w->processa2.chkData->setChecked(true);
             w->processa2.edtData1->setText(u("31/02/2026"));
             w->processa2.edtData2->setText(u("28/02/2026"));
         },
         "Data de emissão"},
        {"01/13/2026",
         [&] {
             // Month 13 with a valid second date: it must be refused and not read as the 13th of
             // January with day and month swapped.
             w->processa2.chkData->setChecked(true);
             w->processa2.edtData1->setText(u("01/13/2026"));
             w->processa2.edtData2->setText(u("01/12/2026"));
         },
         "Data de emissão"},
        {"salesperson not chosen", [&] { w->chkVendedor2->setChecked(true); w->edtVendedor2->setCurrentIndex(-1); }, "Vendedor"},
        {"customer not chosen", [&] { w->chkCliente2->setChecked(true); w->edtCliente2->setCurrentIndex(-1); }, "Cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Unticks the filters and, with the two lines after, empties the dates, so that a case is
        // refused for its own fault and not for one left by the case before.
        for (QCheckBox* k : {w->processa2.chkData, w->chkVendedor2, w->chkCliente2})
            k->setChecked(false);
        w->processa2.edtData1->clear();
        w->processa2.edtData2->clear();
        c.prepara();
        // The answer has to be waiting before the click, as the refusal opens inside
        // btnImprimirClick.
        dialogs.expect(u(c.filtro)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        // A refused print must not leave a single page in the document.
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    // The last refused case left the customer filter ticked with no choice, which would stop the
    // print below as well.
    w->chkCliente2->setChecked(false);
    w->processa2.chkData->setChecked(true);
    w->processa2.edtData1->setText(u("01/11/2026"));
    w->processa2.edtData2->setText(u("31/12/2026"));
    w->chkVendedor2->setChecked(true);
    // Finds BEATRIZ by her code 4, whatever her position in the list.
    w->edtVendedor2->setCurrentIndex(w->edtVendedor2->findData(4));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    // The period stands in the title block, which corpoRelatorio cuts off, so the raw first page
    // is searched.
    EXPECT_TRUE(p.value(0).join(QLatin1Char('\n')).contains(QLatin1String("Periodo: 01/11/2026 a 31/12/2026"))) << p.value(0).join(QLatin1Char('\n')).toStdString();
    // Index 5 follows the heading, the underline and the three customers BRUNO, CAIO and DIVA. 50
    // + 25 = 75,00, and 2 of 3 bought. value returns an empty string when the line is missing, so
    // the check fails without crashing.
    EXPECT_EQ(corpoRelatorio(p).value(5), total(u("75,00"), "3 Clientes 2 Vendas 66,67%"));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/mrgPositivacaoVendedores_pagina.png")));
    const QString pdf = pasta.filePath(QStringLiteral("positivacao.pdf"));
    // Fatal, because the text checks below need the file.
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString texto = pdfPages(pdf).value(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QLatin1String("3 Clientes 2 Vendas 66,67%"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QLatin1String("Total vendido: R$ 75,00"))) << texto.toStdString();
    // The products tab on top prints its own report.
    w->PageControl1->setCurrentWidget(w->TabProdutos);
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/mrgPositivacaoVendedores_produtos.png")));
    // The products tab has a salesperson box of its own, so the choice of BEATRIZ made on the
    // other tab does not count here.
    w->chkVendedor->setChecked(true);
    w->edtVendedor->setCurrentIndex(w->edtVendedor->findData(3));
    w->chkEComposto->setChecked(true);
    const QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    // The same 8 baskets and 155,00 as the grouped case of the products test, this time reached
    // through the boxes of the window.
    EXPECT_EQ(l.value(2), Linha().e(1, "510").e(8, "CESTA").e(70, "8").d(115, "155,00").e(125, "Sim").texto());
}
