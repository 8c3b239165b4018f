// Load sheets ("Pedidos de venda (planilha de carga)"): two salespeople with an order, coupons
// and invoices, an inactive customer, an order without items, receivable titles open and
// received; the city sheets (with items, the city prefix, the carrier leaving coupons alone,
// nothing selected), the product sheets (one line a product, one a city, unit totals over two
// products, the city filter), the commission sheet (lines rounded one by one, title filters
// together); lines written by hand, unit totals against SQL the test writes, the window's
// defaults, refusals, picture and PDF.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/PlanilhasCarga.h>

#include <data/dtmReceber.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Runs the load-sheet printing code against a database that SetUp fills row by row, and compares
// the printed body with lines typed by hand. In the first four tests an OpcoesPlanilhas is filled,
// corpo passes it to imprime, and the pages come back as text without title block and footer. The
// last test drives the window instead, with dialog answers queued before each click, and reads one
// sheet back from its PDF. The expected figures rest on the rows of SetUp, so a row changed there
// alters several tests at once. The printer below lets GoogleTest show a failing list one row a
// line.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::planilhas;
using vk::Decimal;

namespace {

// Decodes the literal as UTF-8, so accented text such as "Relatório" compares equal to what the
// window and the sheets give.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The same day in two forms: the QDate is bound into the SQL and the text is what doc expects on
// the sheet. Change both together.
const QDate kDia(2026, 11, 20);
const QString kDiaTexto = QStringLiteral("20/11/2026");

// Holds the shared rows, one insert helper for each kind of document and item, and builders for
// the expected lines. The helpers take amounts as text, so a value such as 99.90 does not pass
// through a binary floating-point number on its way to the database.
class PlanilhasCargaTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // asked for here. Without the early return the inserts would run on a database that failed
        // to open.
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The receivables connection is opened before the first rec call, which writes customers
        // and titles through it.
        receber->dtmConectBanco(true);
        sql(u("DELETE FROM VENDEDORES"));
        // Only the first element spells out its type; the braces after it take the same pair type.
        // CARLA has no document, so the sheets must leave her out, and the expected lists hold no
        // block for her.
        for (const auto& [c, n] : {std::pair{1, "ANA SOUZA"}, {2, "BRUNO LIMA"}, {3, "CARLA SEM VENDAS"}})
            sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (:c, :n, 0)"), {{"c", c}, {"n", u(n)}});
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE, ATIVO) VALUES (31, 'MERCADO CENTRAL', 'SAO PAULO', 'A')"));
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE, ATIVO) VALUES (32, 'PADARIA SOL', 'SAO JOSE', 'A')"));
        // ATIVO 'I' makes this customer's name and city unavailable to the sheets: invoice 501
        // prints without a name under "Sem Cidade", while coupon 6 falls back on what was typed
        // into it.
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE, ATIVO) VALUES (33, 'LOJA INATIVA', 'CAMPINAS', 'I')"));
        // The instalment of 150 and the balance of 100.25 differ on purpose of the check: the
        // commission sheet must show 100,25. At 3 % that is 3.0075, printed as 3,01.
        rec(u("INSERT INTO CONTASARECEBER (COD_CLI, COD_VEN, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, COMISSAO) "
              "VALUES (31, 1, 'T1', 1, '2026-11-01', '2026-12-01', 150, 100.25, 3)"));
        // Paid on 5 November, the date the commission sheet shows for it. 40.50 at 2.5 % is
        // 1.0125, printed as 1,01.
        rec(u("INSERT INTO CONTASRECEBIDAS (COD_CLI, COD_VEN, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAR, VLR_PAG, COMISSAO) "
              "VALUES (32, 1, 'T2', 2, '2026-10-01', '2026-11-01', '2026-11-05', 40.50, 40.50, 2.5)"));
        // Committed before the report connection is reopened below, because uncommitted rows are
        // not visible to another connection.
        ASSERT_TRUE(receber->dtmReceberCommit());
        // ARROZ and FEIJAO share the unit SC, so the SC total has to add up two products; OLEO
        // alone makes the UN total.
        for (const auto& [c, n, un] : {std::tuple{101, "ARROZ", "SC"}, {102, "FEIJAO", "SC"}, {103, "OLEO", "UN"}}) {
            produto(c, n);
            // Needs the product row to exist already, so it follows the call to produto. An UPDATE
            // that matches no row would pass silently and leave the unit unset.
            sql(u("UPDATE MERCADORIAS SET UNI_MER = :u WHERE COD_RED = :c"), {{"u", u(un)}, {"c", c}});
        }
        sql(u("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA) VALUES (5, 'TRANSPORTES RAPIDO')"));
        // An order of 99,90 at 2,5 %, carried by 5; an approval without items.
        pacote(80, 1, 31, "F", "Venda a vista", "99.90", "2.5", 5, "V");
        itemPacote(80, 1, 101, "2.5", "10", "25");
        // 3 times 24.97 is 74.91, yet the stored subtotal is 74.90 and the sheet must print 74,90.
        // That shows the printed total is the stored one and not a product worked out again. With
        // the 25 of the first item it makes the 99.90 of the order.
        itemPacote(80, 2, 103, "3", "24.97", "74.90");
        // Without items this order still counts 10,00 on the city sheet, but becomes product code
        // 0 with quantity 0 and value 0,00 on the product sheets.
        pacote(81, 2, 32, "+", "Condicional", "10", "0", 0, "P");
        // The typed city is empty, so the expected "SAO JOSE" can only come from the record of
        // customer 32.
        cupom(5, 32, "30", "", "PADARIA SOL");
        itemCupom(5, 1, 101, "1", "30", "30");
        cupom(6, 33, "15", "ITU", "CONSUMIDOR X"); // an inactive customer: the typed name and city
        // 1 is the key that itemNota uses and 500 the number printed on the sheet. Carrier 6
        // differs from the 5 of order 80, so a filter on carrier 5 must drop this invoice.
        nota(1, 500, 1, 31, "50", "VENDA A VISTA", 6);
        itemNota(1, 102, "5", "10", "50");
        // "VENDA A PRAZO" keeps this invoice out of the commission sheet when only cash sales are
        // asked for.
        nota(2, 501, 2, 33, "20", "VENDA A PRAZO", 0);
        itemNota(2, 103, "1", "20", "20");
        // Comes after the last application insert and before the report connections open, so that
        // the reports read the finished rows.
        grava();
        conectaRelatorios();
        // Closing and opening again makes the receivables report connection start its reads after
        // the commit above.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
    }
    // The typed name is always DIGITADO, whereas the sheets are expected to show the registered
    // name, such as MERCADO CENTRAL for order 80. A sheet that took the typed name would fail.
    // taxa goes to COM_VEN as a percentage: 99.90 at 2.5 gives 2.4975, printed as 2,50.
    void pacote(int n, int ven, int cli, const char* tip, const char* forma, const char* total, const char* taxa, int tra, const char* tipoPag)
    {
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, COD_CLI, NOM_CLI, TIP_VEN, FORMA_PAG, SUB_TOT, COM_VEN, DATA_PCTE, COD_TRA, TIPO_PAG) "
              "VALUES (:n, :v, :c, 'DIGITADO', :t, :f, :s, :cv, :d, :tra, :tp)"),
            {{"n", n}, {"v", ven}, {"c", cli}, {"t", u(tip)}, {"f", u(forma)}, {"s", u(total)}, {"cv", u(taxa)}, {"d", kDia}, {"tra", tra}, {"tp", u(tipoPag)}});
    }
    void itemPacote(int n, int item, int p, const char* q, const char* un, const char* sub)
    {
        sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) VALUES (:n, :i, :p, :q, :u, :s)"),
            {{"n", n}, {"i", item}, {"p", p}, {"q", u(q)}, {"u", u(un)}, {"s", u(sub)}});
    }
    // Salesperson 1 is fixed here, which is why no coupon appears in the block of BRUNO.
    void cupom(int n, int cli, const char* total, const char* cidade, const char* nome)
    {
        sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, COD_VEN, COD_CLI, NOM_CLI, CID_CLI, TIP_VEN, SUB_TOT, DATA_CUPOM, BAIXA_ESTOQUE) "
              "VALUES (:n, 1, 1, :c, :nome, :cid, 'V', :s, :d, 'T')"),
            {{"n", n}, {"c", cli}, {"nome", u(nome)}, {"cid", u(cidade)}, {"s", u(total)}, {"d", kDia}});
    }
    // Repeats the NRO_CX 1 and the date that cupom writes, so that the item belongs to that
    // coupon. Changing one of the two helpers means changing the other.
    void itemCupom(int n, int item, int p, const char* q, const char* un, const char* sub)
    {
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) VALUES (:n, 1, :d, :i, :p, :q, :u, :s)"),
            {{"n", n}, {"d", kDia}, {"i", item}, {"p", p}, {"q", u(q)}, {"u", u(un)}, {"s", u(sub)}});
    }
    void nota(int venda, int numero, int ven, int cli, const char* total, const char* titulo, int tra)
    {
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_VEN, COD_CLI, NROTITULO, VLR_TOTAL, DATA_EMI, COD_TRA) "
              "VALUES (:n, 1, :nf, :v, :c, :t, :s, :d, :tra)"),
            {{"n", venda}, {"nf", numero}, {"v", ven}, {"c", cli}, {"t", u(titulo)}, {"s", u(total)}, {"d", kDia}, {"tra", tra}});
    }
    // NRO_ITEM is fixed at 1, so this helper is meant for one item a sale; a second call with the
    // same venda would repeat the item number.
    void itemNota(int venda, int p, const char* q, const char* un, const char* sub)
    {
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) VALUES (:n, 1, 1, 1, :p, :q, :u, :s)"),
            {{"n", venda}, {"p", p}, {"q", u(q)}, {"u", u(un)}, {"s", u(sub)}});
    }
    // Gives the printing code two readers, one on the application database for the documents and
    // one on the receivables database. The Molde lives inside the lambda, so it is gone by the
    // time paginas hands back its lists.
    QList<QStringList> imprime(const OpcoesPlanilhas& o)
    {
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimePlanilha(m, Leitura{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg}, Leitura{receber->dtbReceberMrg, &receber->ibtReceberMrg},
                            o);
        });
    }
    QStringList corpo(const OpcoesPlanilhas& o) { return corpoRelatorio(imprime(o)); }
    static QString vendedor(const char* t) { return Linha().e(5, u(t)).texto(); }
    // The underline is two hyphens longer than its heading: "Vendedor: 1 - ANA SOUZA" has 23
    // characters and gets 25 hyphens. The length is taken after decoding, so an accented letter
    // counts once and not as two bytes.
    static QString sublinha(const char* t) { return Linha().e(5, QString(int(u(t).size()) + 2, QLatin1Char('-'))).texto(); }
    static QString cidade(const char* c) { return Linha().e(5, u("Cidade: ") + u(c)).texto(); }
    // The date is fixed to kDiaTexto, so this builder suits only documents issued on kDia.
    static QString doc(int n, const char* oper, const char* nome, const char* v, const char* c)
    {
        return Linha().e(1, QString::number(n)).e(10, u(oper)).e(15, kDiaTexto).e(30, u(nome)).d(120, u(v)).d(134, u(c)).texto();
    }
    static QString totalCidade(const char* c, const char* v, const char* com)
    {
        return Linha().d(100, u("Total Cidade: ") + u(c)).d(120, u(v)).d(134, u(com)).texto();
    }
    static QString traco50() { return Linha().e(85, QString(50, QLatin1Char('-'))).texto(); }
    static QString totalVendedor(const char* t, const char* v, const char* c) { return Linha().d(100, u(t)).d(120, u(v)).d(134, u(c)).texto(); }
};

// Checks the full layout first, then repeats the sheet with one selection at a time and looks just
// at which documents remain. Cities run in alphabetical order within a salesperson, with "Sem
// Cidade" last in the block of BRUNO.
TEST_F(PlanilhasCargaTest, TheCitySheetGroupsEachSalespersonsDocumentsByCity)
{
    OpcoesPlanilhas o;
    o.modelo = ModeloPlanilha::Cidade;
    o.valores = true;
    const QString regua(135, QLatin1Char('-'));
    // City totals add up to the salesperson's: for ANA 15,00 + 30,00 + 149,90 = 194,90, where
    // 149,90 is order 80 with 99,90 plus invoice 500 with 50,00. Her commission of 2,50 comes from
    // order 80 alone.
    const QStringList esperado{
        vendedor("Vendedor: 1 - ANA SOUZA"),
        sublinha("Vendedor: 1 - ANA SOUZA"),
        cidade("ITU"),
        doc(6, "NfcE", "CONSUMIDOR X", "15,00", "0,00"),
        traco50(),
        totalCidade("ITU", "15,00", "0,00"),
        cidade("SAO JOSE"),
        doc(5, "NfcE", "PADARIA SOL", "30,00", "0,00"),
        traco50(),
        totalCidade("SAO JOSE", "30,00", "0,00"),
        cidade("SAO PAULO"),
        doc(80, "Ped.", "MERCADO CENTRAL", "99,90", "2,50"),
        doc(500, "Nfe", "MERCADO CENTRAL", "50,00", "0,00"),
        traco50(),
        totalCidade("SAO PAULO", "149,90", "2,50"),
        totalVendedor("Total vendedor: 1 - ANA SOUZA", "194,90", "2,50"),
        regua,
        vendedor("Vendedor: 2 - BRUNO LIMA"),
        sublinha("Vendedor: 2 - BRUNO LIMA"),
        cidade("SAO JOSE"),
        doc(81, "Ped.", "PADARIA SOL", "10,00", "0,00"),
        traco50(),
        totalCidade("SAO JOSE", "10,00", "0,00"),
        // The inactive customer of an invoice: no name, "Sem Cidade".
        cidade("Sem Cidade"),
        doc(501, "Nfe", "", "20,00", "0,00"),
        traco50(),
        totalCidade("Sem Cidade", "20,00", "0,00"),
        totalVendedor("Total vendedor: 2 - BRUNO LIMA", "30,00", "0,00"),
        regua,
    };
    EXPECT_EQ(corpo(o), esperado);

    // A case is a change to fresh options and the document numbers expected afterwards, in printed
    // order.
    struct Caso {
        const char* nome;
        std::function<void(OpcoesPlanilhas&)> prepara;
        QStringList numeros; // the first column of the document lines
    };
    // The prefix SAO keeps SAO JOSE and SAO PAULO and drops ITU and the documents without a city.
    // Carrier 5 keeps order 80 and both coupons, but loses invoice 500 with carrier 6 and the
    // documents with carrier 0. The returns case is empty because SetUp writes no return.
    for (const Caso& c : QList<Caso>{
             {"the city prefix SAO", [](OpcoesPlanilhas& x) { x.cidade = u("SAO"); }, {"5", "80", "500", "81"}},
             {"the carrier leaves coupons alone", [](OpcoesPlanilhas& x) { x.filtro.transportador = 5; }, {"6", "5", "80"}},
             {"billed orders only", [](OpcoesPlanilhas& x) { x.filtro.faturado = true; x.filtro.notas = x.filtro.cupons = false; }, {"80"}},
             {"billing with nothing chosen: not billed", [](OpcoesPlanilhas& x) { x.filtro.faturado = false; x.filtro.notas = x.filtro.cupons = false; },
              {"81"}},
             {"operation with nothing chosen: returns", [](OpcoesPlanilhas& x) { x.filtro.venda = false; x.filtro.notas = x.filtro.cupons = false; }, {}},
             {"no document", [](OpcoesPlanilhas& x) { x.filtro.vendas = std::pair{QDate(2020, 1, 1), QDate(2020, 1, 31)}; }, {}},
         }) {
        SCOPED_TRACE(c.nome);
        // Starts again from the defaults, otherwise the filters of the previous case would stay on
        // and narrow this one too.
        o = OpcoesPlanilhas{};
        o.modelo = ModeloPlanilha::Cidade;
        o.valores = true;
        c.prepara(o);
        QStringList numeros;
        // Document lines are told apart by a digit in the first position; headings, totals and
        // rulers do not start with one.
        for (const QString& l : corpo(o))
            if (!l.isEmpty() && l[0].isDigit())
                numeros << l.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(numeros, c.numeros);
    }
    // No document at all: the title block and the footer only.
    o.filtro.vendas = std::pair{QDate(2020, 1, 1), QDate(2020, 1, 31)};
    // The loop looks only at document numbers and would miss a stray heading or ruler, so here the
    // whole body must be empty.
    EXPECT_TRUE(corpo(o).isEmpty());
}

// modelo is left alone, which also proves that the default options select the sheet with items.
TEST_F(PlanilhasCargaTest, TheSheetWithItemsListsEachDocumentsItems)
{
    OpcoesPlanilhas o;
    o.valores = true;
    o.filtro.vendedor = 1;
    auto item = [](const char* cod, const char* nome, const char* q, const char* un, const char* unit, const char* tot) {
        return Linha().e(5, u(cod)).e(25, u(nome)).d(93, u(q)).e(95, u(un)).d(112, u(unit)).d(125, u(tot)).texto();
    };
    const QStringList l = corpo(o);
    // Totals come from the documents and not from the item lines: coupon 6 has no items, yet ITU
    // still totals 15,00. The city and salesperson totals equal those of the sheet without items.
    const QStringList esperado{
        vendedor("Vendedor: 1 - ANA SOUZA"),
        sublinha("Vendedor: 1 - ANA SOUZA"),
        cidade("ITU"),
        doc(6, "NfcE", "CONSUMIDOR X", "15,00", "0,00"),
        traco50(),
        totalCidade("ITU", "15,00", "0,00"),
        cidade("SAO JOSE"),
        doc(5, "NfcE", "PADARIA SOL", "30,00", "0,00"),
        item("101 -", "ARROZ", "1", "SC", "30,00", "30,00"),
        traco50(),
        totalCidade("SAO JOSE", "30,00", "0,00"),
        cidade("SAO PAULO"),
        doc(80, "Ped.", "MERCADO CENTRAL", "99,90", "2,50"),
        item("101 -", "ARROZ", "2,5", "SC", "10,00", "25,00"),
        item("103 -", "OLEO", "3", "UN", "24,97", "74,90"),
        doc(500, "Nfe", "MERCADO CENTRAL", "50,00", "0,00"),
        item("102 -", "FEIJAO", "5", "SC", "10,00", "50,00"),
        traco50(),
        totalCidade("SAO PAULO", "149,90", "2,50"),
        totalVendedor("Total vendedor: 1 - ANA SOUZA", "194,90", "2,50"),
        QString(135, QLatin1Char('-')),
    };
    EXPECT_EQ(l, esperado);
}

// Product lines merge the items of orders, coupons and invoices, and the unit totals then add up
// those lines. One options object is changed step by step, so the order of the checks matters
// until it is reset for the sheet by city.
TEST_F(PlanilhasCargaTest, TheProductSheetsSumEachProductAndUnit)
{
    // Hides the fixture method of the same name inside this test. An empty value leaves the value
    // column out altogether, which is how a sheet printed without values looks.
    auto produto = [](const char* cod, const char* nome, const char* q, const char* un, const char* v) {
        Linha l;
        l.e(1, u(cod)).e(10, u(nome)).d(78, u(q)).e(80, u(un));
        if (*v)
            l.d(95, u(v));
        return l.texto();
    };
    auto unidade = [](const char* un, const char* q, const char* v) {
        return Linha().e(50, u("Total ") + u(un)).d(78, u(q)).e(80, u(un)).d(95, u(v)).texto();
    };
    const QString regua(95, QLatin1Char('-'));
    OpcoesPlanilhas o;
    o.modelo = ModeloPlanilha::Produto;
    o.valores = true;
    // One product from an order and a coupon in one line; the order without items as code 0.
    const QStringList porProduto{
        produto("0", "", "0", "", "0,00"),      produto("101", "ARROZ", "3,5", "SC", "55,00"), produto("102", "FEIJAO", "5", "SC", "50,00"),
        produto("103", "OLEO", "4", "UN", "94,90"), regua, unidade("SC", "8,5", "105,00"), unidade("UN", "4", "94,90"), unidade("", "0", "0,00"),
    };
    // ARROZ is 2,5 from order 80 plus 1 from coupon 5, worth 25 + 30 = 55,00. OLEO is 3 + 1 = 4,
    // worth 74,90 + 20,00 = 94,90. SC adds ARROZ and FEIJAO: 3,5 + 5 = 8,5 and 55 + 50 = 105,00.
    // The empty unit of code 0 comes last.
    EXPECT_EQ(corpo(o), porProduto);
    // The unit total over two products against the items themselves.
    const QString sc = valor(u("select (select sum(i.SUB_TOT) from ITENSPACOTE i join MERCADORIAS m on m.COD_RED = i.COD_MER where m.UNI_MER = 'SC') + "
                               "(select sum(i.SUB_TOT) from ITENSCUPOM i join MERCADORIAS m on m.COD_RED = i.COD_MER where m.UNI_MER = 'SC') + "
                               "(select sum(i.SUB_TOT) from ITENS_NOTA i join MERCADORIAS m on m.COD_RED = i.COD_MER where m.UNI_MER = 'SC') "
                               "from RDB$DATABASE"))
                           .toString();
    // RDB$DATABASE has a single row, so the query returns one value: 25 + 30 + 50. Each of the
    // three item tables must hold an SC item, since a sum over no rows is null and would make the
    // whole addition null. The formatter is written with its namespace because the fixture has its
    // own valor, which reads from SQL.
    EXPECT_EQ(vk::relatorios::valor(Decimal::parse(sc)), u("105,00"));
    // The city filter does not touch the sheet by product.
    o.cidade = u("SAO");
    EXPECT_EQ(corpo(o), porProduto);
    // Without "Imprimir valores" no value column.
    o.valores = false;
    const QStringList semValores = corpo(o);
    // Stops before the index below if lines are missing, and shows that switching the values off
    // removes a column and no line.
    ASSERT_EQ(semValores.size(), porProduto.size());
    EXPECT_EQ(semValores[1], produto("101", "ARROZ", "3,5", "SC", ""));

    // Clears the city and the switched-off values left from the checks above.
    o = OpcoesPlanilhas{};
    o.modelo = ModeloPlanilha::ProdutoCidade;
    o.valores = true;
    // OLEO splits into 3 for SAO PAULO and 1 for the invoice of the inactive customer. ITU is
    // absent because coupon 6 has no items, while the order without items keeps its code 0 under
    // SAO JOSE. The heading reads "Sem cidade" here, with a small c, unlike the city sheet.
    const QStringList porCidade{
        cidade("SAO JOSE"),
        produto("0", "", "0", "", "0,00"),
        produto("101", "ARROZ", "1", "SC", "30,00"),
        cidade("SAO PAULO"),
        produto("101", "ARROZ", "2,5", "SC", "25,00"),
        produto("102", "FEIJAO", "5", "SC", "50,00"),
        produto("103", "OLEO", "3", "UN", "74,90"),
        cidade("Sem cidade"),
        produto("103", "OLEO", "1", "UN", "20,00"),
        regua,
        unidade("SC", "8,5", "105,00"),
        unidade("UN", "4", "94,90"),
        unidade("", "0", "0,00"),
    };
    EXPECT_EQ(corpo(o), porCidade);
    // The city filter drops the other cities and the unit totals.
    o.cidade = u("SAO");
    // The first seven lines are the SAO JOSE and SAO PAULO blocks; the closing ruler stays even
    // though no unit total follows it.
    EXPECT_EQ(corpo(o), porCidade.mid(0, 7) + QStringList{regua});
}

// Cash documents come first, then the open title and the received one, with the commission rounded
// on each line before it is added.
TEST_F(PlanilhasCargaTest, TheCommissionSheetRatesCashDocumentsAndTitles)
{
    OpcoesPlanilhas o;
    o.modelo = ModeloPlanilha::Comissao;
    o.valores = true;
    o.filtro.soVista = true;
    // The three ranges hold together and include their ends: T2 was issued on the first day of
    // this one and falls due on the first day of the next, and T1 falls due on its last day. The
    // payment range does not remove T1, which is still open.
    o.filtro.emissaoTitulos = std::pair{QDate(2026, 10, 1), QDate(2026, 11, 30)};
    o.filtro.vencimento = std::pair{QDate(2026, 11, 1), QDate(2026, 12, 1)};
    o.filtro.pagamento = std::pair{QDate(2026, 11, 1), QDate(2026, 11, 10)};
    auto linha = [](const char* n, const char* tipo, const char* data, const char* nome, const char* cid, const char* v, const char* c, const char* t) {
        return Linha().e(1, u(n)).e(18, u(tipo)).e(24, u(data)).e(35, u(nome)).e(80, u(cid)).d(115, u(v)).d(127, u(c)).d(135, u(t)).texto();
    };
    // Titles print as instalment and number, so "1-T1". The date is the issue date for T1 and the
    // payment date for T2. The total is 99,90 + 30,00 + 15,00 + 50,00 + 100,25 + 40,50 = 335,65,
    // and the commission 2,50 + 3,01 + 1,01 = 6,52.
    const QStringList esperado{
        vendedor("Vendedor: 1 - ANA SOUZA"),
        sublinha("Vendedor: 1 - ANA SOUZA"),
        linha("80", "Ped.", "20/11/2026", "MERCADO CENTRAL", "SAO PAULO", "99,90", "2,50", "2,50%"),
        linha("5", "NfcE", "20/11/2026", "PADARIA SOL", "SAO JOSE", "30,00", "0,00", "0,00%"),
        linha("6", "NfcE", "20/11/2026", "CONSUMIDOR X", "ITU", "15,00", "0,00", "0,00%"),
        linha("500", "Nfe", "20/11/2026", "MERCADO CENTRAL", "SAO PAULO", "50,00", "0,00", "0,00%"),
        linha("1-T1", "a.Rec", "01/11/2026", "MERCADO CENTRAL", "SAO PAULO", "100,25", "3,01", "3,00%"),
        linha("2-T2", "Pagto", "05/11/2026", "PADARIA SOL", "SAO JOSE", "40,50", "1,01", "2,50%"),
        Linha().d(95, u("Total vendedor: 1 - ANA SOUZA")).d(115, u("335,65")).d(127, u("6,52")).texto(),
        QString(135, QLatin1Char('-')),
    };
    // Bruno's approval is on credit and his invoice "A PRAZO": nothing for him.
    EXPECT_EQ(corpo(o), esperado);
    // A payment range that leaves the received title out.
    o.filtro.pagamento = std::pair{QDate(2026, 11, 6), QDate(2026, 11, 30)};
    const QStringList l = corpo(o);
    EXPECT_FALSE(l.join(u("\n")).contains(u("Pagto")));
    // Without T2 the totals fall by its 40,50 and 1,01: 335,65 becomes 295,15 and 6,52 becomes
    // 5,51.
    EXPECT_TRUE(l.contains(Linha().d(95, u("Total vendedor: 1 - ANA SOUZA")).d(115, u("295,15")).d(127, u("5,51")).texto()));
}

// One window goes through the whole test, so the boxes set in one step stay set for the next:
// first the defaults, then the refusals, then the prints.
TEST_F(PlanilhasCargaTest, TheWindowStartsOnTheSheetWithItemsRefusesBadBoxesAndPrints)
{
    auto w = std::make_unique<TmrgPlanilhas_v2>(contexto(), rdp, *aplicativo, *receber);
    w->resize(1366, 768);
    w->show();
    EXPECT_EQ(w->windowTitle(), u("Relatório de planilhas de carga - pedidos"));
    EXPECT_TRUE(w->rdConfNotasItem->isChecked());
    EXPECT_TRUE(w->rdData->isChecked());
    EXPECT_FALSE(w->chkprintVlr->isChecked());
    EXPECT_TRUE(w->chkPrintcom->isChecked() && w->chkNota->isChecked() && w->chkCupom->isChecked());
    // The date boxes start empty and disabled.
    for (QLineEdit* e : {w->edtData1, w->edtData2, w->edtEmiCt1, w->edtVenc1, w->edtPgto1})
        EXPECT_TRUE(e->text().isEmpty() && !e->isEnabled());
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/mrgPlanilhas_v2.png")));
    // A row names the box to tick, the date field, the text to put in it and the exact message.
    // The rows cover a day that does not exist, an empty field, an incomplete date and letters.
    recusaCada(dialogs, rdp, *w,
               {{w->chkDataEmi, w->edtData1, "32/01/2026", "Data de emissão - das vendas: informe datas válidas no formato dd/mm/aaaa."},
                {w->chkDataEmiCt, w->edtEmiCt1, "", "Data de emissão ( contas a receber ): informe datas válidas no formato dd/mm/aaaa."},
                {w->chkVencimento, w->edtVenc1, "1/1", "Data de vencimento ( contas a receber ): informe datas válidas no formato dd/mm/aaaa."},
                {w->chkPagamento, w->edtPgto1, "aa/bb/cccc", "Data de pagamento ( contas a receber ): informe datas válidas no formato dd/mm/aaaa."}});
    w->chkVendedor1->setChecked(true);
    // Index -1 leaves the list without a choice while its filter is ticked, which is the state
    // that must be refused.
    w->edtVendedor1->setCurrentIndex(-1);
    // Queued before the click, because the message opens during btnImprimirClick and needs its
    // answer ready. No pending dialog afterwards proves that it did appear.
    dialogs.expect(u("Vendedor: escolha o vendedor.")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // Looks the salesperson up by code and not by position in the list. The filter stays ticked,
    // so the prints below are for ANA alone.
    w->edtVendedor1->setCurrentIndex(w->edtVendedor1->findData(1));

    // The sheet with items.
    QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    // The box was unticked when the window opened and this test does not tick it itself, yet it is
    // found ticked after the print.
    EXPECT_TRUE(w->chkprintVlr->isChecked());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/planilha_cidade_itens.png")));
    // The commission sheet read back from its PDF.
    w->rdComissaoVenda->setChecked(true);
    p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/planilha_comissao.png")));
    const QString pdf = pastaImagens(u("relatorios")) + u("/planilha_comissao.pdf");
    // A fatal check, since reading the text back makes no sense if the file was not written.
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString t = pdfText(pdf);
    // The same 335,65 and 6,52 as in the commission test, now through the window and the PDF.
    // Fragments are looked for and not whole lines, so the spacing of the extracted text does not
    // matter.
    for (const char* s : {"Relatório de comissão das vendas / contas", "Vendedor: 1 - ANA SOUZA", "a.Rec", "Pagto", "Total vendedor: 1 - ANA SOUZA", "335,65",
                          "6,52"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    // The product sheets and the city sheet without items.
    for (const auto& [r, arquivo] : {std::pair{w->rdConfNotaItens, "planilha_produtos"}, {w->rdProdutoXCidade, "planilha_produtos_cidade"},
                                     {w->rdConfNotas, "planilha_cidade"}}) {
        r->setChecked(true);
        p = imprimeJanela(dialogs, rdp, *w);
        // Adds the picture's name to the failure, as the loop runs three sheets through the same
        // lines.
        ASSERT_FALSE(p.isEmpty()) << arquivo;
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/") + u(arquivo) + u(".png")));
    }
}

} // namespace
