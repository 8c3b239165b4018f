// Sales commission ("Comissão de vendas"): the whole-document models at the salesperson's 5 %
// (a coupon with and without its credits and freight, invoices before and after 01/01/2016, a
// return, returns only, the totaliser, nothing ticked), the item models (the rule cascade and
// the price tables in tables, items rounded one by one, one coupon number on two desks, the
// package kinds, an invoice item without any rate, a return with its items); lines written by
// hand, the totals against SQL the test writes, the window's refusals, its pictures and a PDF.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/ComissaoVendas.h>

#include <data/ConfigGeral.h>
#include <data/dtmReceber.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Stays in the global namespace, where QStringList lives: googletest finds PrintTo by
// argument-dependent lookup, which would not look inside the unnamed namespace below.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::comissao;
using vk::Decimal;

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// A fixed day, later than the 01/01/2016 limit that changes how invoices are rated. Coupons take
// it by default, and coupon items and packages use it throughout.
const QDate kDia(2026, 11, 20);
const QString kDiaTexto = QStringLiteral("20/11/2026");
const QString kRegua = QString(135, QLatin1Char('-'));

// Base of both groups of tests. Its helpers write one document, item, product or rule each; a test
// writes its rows, calls conecta, then prints with corpo or imprime and compares with lines built
// by hand. Amounts and rates are passed as text to keep them exact.
class ComissaoVendasTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        // Leaves no salesperson behind, so a test sees only those it adds itself; the two
        // customers below are shared.
        sql(u("DELETE FROM VENDEDORES"));
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (31, 'MERCADO CENTRAL', 'A')"));
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (32, 'PADARIA SOL', 'A')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void vendedor(int c, const char* nome, const char* taxa)
    {
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (:c, :n, :t)"), {{"c", c}, {"n", u(nome)}, {"t", QLatin1String(taxa)}});
    }
    // The coupon's own customer name is DIGITADO, while expected lines show the name registered in
    // CLIENTES for the code, so a report that printed the typed name would fail.
    void cupom(int n, int cx, int ven, int cli, const char* total, const char* creditos = "0", const char* frete = "0", const char* forma = "Dinheiro",
               const QDate& d = kDia, const char* tip = "V")
    {
        sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, COD_VEN, COD_CLI, NOM_CLI, FORMA_PAG, TIP_VEN, SUB_TOT, VLR_CRE_USADO, VLR_FRETE, "
              "DATA_CUPOM, BAIXA_ESTOQUE) VALUES (:n, :cx, :v, :c, 'DIGITADO', :f, :tip, :s, :cr, :fr, :d, 'T')"),
            {{"n", n}, {"cx", cx}, {"v", ven}, {"c", cli}, {"f", u(forma)}, {"tip", QLatin1String(tip)}, {"s", QLatin1String(total)},
             {"cr", QLatin1String(creditos)}, {"fr", QLatin1String(frete)}, {"d", d}});
    }
    // An item belongs to its coupon by number, desk and date. The date written is kDia, so the
    // coupon has to keep its default date too.
    void itemCupom(int n, int cx, int item, int produto, const char* qtd, const char* unit, const char* sub, int tab = 1)
    {
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) "
              "VALUES (:n, :cx, :d, :i, :p, :q, :u, :s, :t)"),
            {{"n", n}, {"cx", cx}, {"d", kDia}, {"i", item}, {"p", produto}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(unit)},
             {"s", QLatin1String(sub)}, {"t", tab}});
    }
    // venda is the internal key that items refer to, and numero the one printed: the invoice
    // written as (1, 10, ...) appears as 10. Goods value and total receive the same amount.
    void nota(int venda, int numero, int ven, int cli, const QDate& d, const char* total, const char* percCom = "0", const char* vlrCom = "0")
    {
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_VEN, COD_CLI, NROTITULO, VLR_PRO, VLR_TOTAL, DATA_EMI, NRO_CF, "
              "PERC_COM, VLR_COM) VALUES (:n, 1, :nf, :v, :c, 'VENDA A VISTA', :t, :t, :d, 0, :p, :vc)"),
            {{"n", venda}, {"nf", numero}, {"v", ven}, {"c", cli}, {"t", QLatin1String(total)}, {"d", d}, {"p", QLatin1String(percCom)},
             {"vc", QLatin1String(vlrCom)}});
    }
    // The quantity is 1, so one amount serves as both unit price and subtotal.
    void itemNota(int venda, int control, int produto, const char* sub, int tab = 1)
    {
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, NRO_TAB) VALUES (:n, 1, :k, :p, 1, :s, :s, :t)"),
            {{"n", venda}, {"k", control}, {"p", produto}, {"s", QLatin1String(sub)}, {"t", tab}});
    }
    // The kind comes from tip together with forma: F is an invoiced order, + with Condicional
    // goods on approval, and - with operation 2 a return. The name stored here is the one the
    // whole-document report prints for a return, while the rule model prints the registered
    // customer.
    void pacote(int n, int ven, int cli, const char* tip, const char* forma, const char* total, int operacao = 1)
    {
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, COD_CLI, NOM_CLI, TIP_VEN, FORMA_PAG, SUB_TOT, DATA_PCTE, COD_OPERACAO) "
              "VALUES (:n, :v, :c, 'CLIENTE DO PACOTE', :t, :f, :s, :d, :o)"),
            {{"n", n}, {"v", ven}, {"c", cli}, {"t", QLatin1String(tip)}, {"f", u(forma)}, {"s", QLatin1String(total)}, {"d", kDia}, {"o", operacao}});
    }
    void itemPacote(int n, int item, int produto, const char* sub, int tab = 1)
    {
        sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) VALUES (:n, :i, :p, 1, :s, :s, :t)"),
            {{"n", n}, {"i", item}, {"p", produto}, {"s", QLatin1String(sub)}, {"t", tab}});
    }
    void mercadoria(int c, const char* nome, const char* comissao, const char* v1 = "0", const char* v2 = "0", const char* v3 = "0")
    {
        // The product has to exist first, since the UPDATE that sets its rates would otherwise
        // match no row. v1 and v2 are the rates of price tables 1 and 2; v3 serves the other table
        // numbers.
        produto(c, nome);
        sql(u("UPDATE MERCADORIAS SET COMISSAO = :c, COM_VLR_V1 = :v1, COM_VLR_V2 = :v2, COM_VLR_V3 = :v3 WHERE COD_RED = :p"),
            {{"c", QLatin1String(comissao)}, {"v1", QLatin1String(v1)}, {"v2", QLatin1String(v2)}, {"v3", QLatin1String(v3)}, {"p", c}});
    }
    // A code of 0 leaves that side open: (7, 101, 0) holds for any customer and (7, 0, 31) for any
    // product.
    void regra(int ven, int mer, int cli, const char* taxa)
    {
        sql(u("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COD_CLI, COM_VEN) VALUES (:v, :m, :c, :t)"),
            {{"v", ven}, {"m", mer}, {"c", cli}, {"t", QLatin1String(taxa)}});
    }
    // Call it after the last row is written, and again after a later change, since the report
    // reads through connections of its own. The receivables one is closed and reopened for that.
    void conecta()
    {
        grava();
        conectaRelatorios();
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
    }
    Leitura principal() { return Leitura{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg}; }
    QList<QStringList> imprime(const OpcoesComissaoVendas& o)
    {
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeComissaoVendas(m, principal(), Leitura{receber->dtbReceberMrg, &receber->ibtReceberMrg}, o);
        });
    }
    QStringList corpo(const OpcoesComissaoVendas& o) { return corpoRelatorio(imprime(o)); }
    static QString cabecalho(const char* texto)
    {
        return Linha().e(5, u(texto)).texto();
    }
    // Two dashes longer than the heading: the 23 characters of "Vendedor: 1 - ANA SOUZA" get 25.
    static QString sublinhado(const char* texto)
    {
        return Linha().e(5, QString(int(u(texto).size()) + 2, QLatin1Char('-'))).texto();
    }
    static QString total(const char* rotulo, const char* v, const char* c)
    {
        return Linha().d(100, u(rotulo)).d(120, u(v)).d(134, u(c)).texto();
    }
};

// The whole-document models: salesperson 1 at 5 % with a coupon, two invoices and a return;
// salesperson 2 with a return only.
class ComissaoDocumentosTest : public ComissaoVendasTest {
protected:
    void SetUp() override
    {
        ComissaoVendasTest::SetUp();
        if (HasFatalFailure())
            return;
        vendedor(1, "ANA SOUZA", "5");
        vendedor(2, "BRUNO LIMA", "5");
        vendedor(3, "CARLA SEM VENDAS", "5");
        // The plain report takes 5 % of 200, 10,00. With credits on, the base is 200 - 30 - 10 =
        // 160, which gives 8,00.
        cupom(1, 1, 1, 31, "200", "30", "10");
        // Dated on the limit itself, so it still belongs to the older rule. The stored 99 is there
        // to show up if it were used in place of 5 % of 1000.
        nota(1, 1, 1, 31, QDate(2016, 1, 1), "1000", "0", "99");  // rated at the salesperson's 5 %
        // One day past the limit. The stored percentage is 0, so the 3,75 % printed has to come
        // from 37,50 / 1.000,00.
        nota(2, 2, 1, 32, QDate(2016, 1, 2), "1000", "0", "37.5"); // keeps its stored commission
        // The pointer from constData stays valid during the call, as the temporary byte array
        // lives until the end of the whole statement.
        pacote(90, 1, 31, "-", u("Devolução").toUtf8().constData(), "100", 2);
        pacote(91, 2, 31, "-", u("Devolução").toUtf8().constData(), "50", 2);
        conecta();
    }
};

// Ana's total is 200 + 1000 + 1000 - 100 = 2.100,00, with 10 + 50 + 37,50 - 5 = 92,50 of
// commission. Salesperson 3 has no documents and gets no heading. A return line carries "- " with
// a space, whereas a negative total is written as -50,00.
TEST_F(ComissaoDocumentosTest, TheReportRatesEachDocumentAndSubtractsReturns)
{
    OpcoesComissaoVendas o;
    o.devolucoes = true;
    const QStringList l = corpo(o);
    const QStringList esperado{
        cabecalho("Vendedor: 1 - ANA SOUZA"),
        sublinhado("Vendedor: 1 - ANA SOUZA"),
        Linha().e(1, u("1")).e(8, u("1")).e(15, kDiaTexto).e(30, u("MERCADO CENTRAL")).e(80, u("Dinheiro")).d(120, u("200,00")).d(134, u("10,00")),
        Linha().e(1, u("1")).e(8, u("Nota")).e(15, u("01/01/2016")).e(30, u("MERCADO CENTRAL")).e(80, u("VENDA A VISTA")).d(105, u("5,00 %"))
            .d(120, u("1.000,00")).d(134, u("50,00")),
        Linha().e(1, u("2")).e(8, u("Nota")).e(15, u("02/01/2016")).e(30, u("PADARIA SOL")).e(80, u("VENDA A VISTA")).d(105, u("3,75 %"))
            .d(120, u("1.000,00")).d(134, u("37,50")),
        Linha().e(1, u("90")).e(15, kDiaTexto).e(30, u("CLIENTE DO PACOTE")).e(80, u("Devolucao")).d(120, u("- 100,00")).d(134, u("- 5,00")),
        total("Total comissao vendedor:", "2.100,00", "92,50"),
        kRegua,
        // Returns only: a negative total.
        cabecalho("Vendedor: 2 - BRUNO LIMA"),
        sublinhado("Vendedor: 2 - BRUNO LIMA"),
        Linha().e(1, u("91")).e(15, kDiaTexto).e(30, u("CLIENTE DO PACOTE")).e(80, u("Devolucao")).d(120, u("- 50,00")).d(134, u("- 2,50")),
        total("Total comissao vendedor:", "-50,00", "-2,50"),
        kRegua,
        total("Total final das comissoes:", "2.050,00", "90,00"),
    };
    EXPECT_EQ(l, esperado);
    // The sales of the report from the documents themselves: coupons and invoices less returns.
    const QString vendas = valor(u("select (select sum(SUB_TOT) from CUPOM_FISCAL where BAIXA_ESTOQUE = 'T') + "
                                   "(select sum(VLR_TOTAL) from NOTA_FISCAL where NROTITULO <> 'OUTRAS OPERACOES' and NRO_CF <= 0) - "
                                   "(select sum(SUB_TOT) from PACOTEVENDA where COD_OPERACAO = 2 and TIP_VEN = '-') from RDB$DATABASE"))
                               .toString();
    // 200 + 2000 - 150 = 2.050,00. The formatting function needs its full name because the
    // fixture's own valor, used just above to run the query, hides it.
    EXPECT_EQ(vk::relatorios::valor(Decimal::parse(vendas)), u("2.050,00"));
}

TEST_F(ComissaoDocumentosTest, CreditsTotaliserAndEmptySelectionShapeTheLines)
{
    // One selection: prepara changes fresh options, and esperado is the whole body they must
    // print.
    struct Caso {
        const char* nome;
        std::function<void(OpcoesComissaoVendas&)> prepara;
        QStringList esperado;
    };
    const QList<Caso> casos{
        {"credits and freight off the coupon's base; the credits column at 122",
         [](OpcoesComissaoVendas& o) {
             // The value column keeps the full 200,00; credits and freight share one column as
             // 40,00, and only the commission drops, to 8,00.
             o.creditos = true;
             o.notas = false;
             o.filtro.vendedor = 1;
         },
         {cabecalho("Vendedor: 1 - ANA SOUZA"), sublinhado("Vendedor: 1 - ANA SOUZA"),
          Linha().e(1, u("1")).e(8, u("1")).e(15, kDiaTexto).e(30, u("MERCADO CENTRAL")).e(70, u("Dinheiro")).d(110, u("200,00")).d(122, u("40,00"))
              .d(134, u("8,00")),
          Linha().d(100, u("Total comissao vendedor:")).d(110, u("200,00")).d(122, u("40,00")).d(134, u("8,00")), kRegua,
          Linha().d(100, u("Total final das comissoes:")).d(110, u("200,00")).d(122, u("40,00")).d(134, u("8,00"))}},
        {"the totaliser: one line a salesperson",
         [](OpcoesComissaoVendas& o) {
             // The model changes only the layout: the totals are the same as those of the full
             // report with returns.
             o.modelo = ModeloComissao::Totalizador;
             o.devolucoes = true;
         },
         {Linha().e(5, u("Vendedor: 1 - ANA SOUZA")).d(120, u("2.100,00")).d(134, u("92,50")),
          Linha().e(5, u("Vendedor: 2 - BRUNO LIMA")).d(120, u("-50,00")).d(134, u("-2,50")), kRegua,
          total("Total final das comissoes:", "2.050,00", "90,00")}},
        {"nothing ticked: the final total of zeros",
         [](OpcoesComissaoVendas& o) {
             // Returns are off unless asked for, so nothing at all is selected, and yet the final
             // total is printed.
             o.cupons = o.notas = false;
         },
         {total("Total final das comissoes:", "0,00", "0,00")}},
        {"a code range and the empty sale-type item",
         [](OpcoesComissaoVendas& o) {
             // Salesperson 3 lies inside the range but has no documents, so only salesperson 2 is
             // listed.
             o.filtro.faixa = std::pair{2, 3};
             o.devolucoes = true;
         },
         {cabecalho("Vendedor: 2 - BRUNO LIMA"), sublinhado("Vendedor: 2 - BRUNO LIMA"),
          Linha().e(1, u("91")).e(15, kDiaTexto).e(30, u("CLIENTE DO PACOTE")).e(80, u("Devolucao")).d(120, u("- 50,00")).d(134, u("- 2,50")),
          total("Total comissao vendedor:", "-50,00", "-2,50"), kRegua, total("Total final das comissoes:", "-50,00", "-2,50")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesComissaoVendas o;
        c.prepara(o);
        EXPECT_EQ(corpo(o), c.esperado);
    }
    // With credits above the value the commission goes negative.
    sql(u("UPDATE CUPOM_FISCAL SET VLR_CRE_USADO = 250"));
    // Reconnects so that the report sees the credits just changed.
    conecta();
    OpcoesComissaoVendas o;
    o.creditos = true;
    o.notas = false;
    o.filtro.vendedor = 1;
    // (200 - 250 - 10) x 5 % = -3,00. Index 2 is the first document line, after the heading and
    // its underline.
    EXPECT_TRUE(corpo(o).at(2).endsWith(u("-3,00"))) << corpo(o).at(2).toStdString();
}

TEST_F(ComissaoVendasTest, PaymentFormDeskAndZeroInvoiceAreReadAsTyped)
{
    vendedor(1, "ANA SOUZA", "5");
    // The apostrophe checks that a payment form holding a quote can be both stored and used as a
    // filter.
    cupom(1, 1, 1, 31, "100", "0", "0", "D'agua");
    cupom(2, 2, 1, 31, "100", "0", "0", "Dinheiro");
    nota(3, 3, 1, 31, QDate(2015, 5, 5), "0");
    conecta();
    OpcoesComissaoVendas o;
    o.filtro.forma = u("d'AGUA"); // compared upper-case, the quote as a quote
    o.notas = false;
    QStringList l = corpo(o);
    // Six lines mean a single coupon: heading, underline, document, salesperson's total, rule and
    // final total. The other coupon would add a seventh.
    ASSERT_EQ(l.size(), 6);
    EXPECT_TRUE(l[2].contains(u("D'agua")));
    // Starts again from the defaults, so the payment form chosen above does not also limit the
    // search by desk.
    o = OpcoesComissaoVendas{};
    o.filtro.caixa = 2;
    o.notas = false;
    l = corpo(o);
    ASSERT_EQ(l.size(), 6);
    EXPECT_TRUE(l[2].contains(u("Dinheiro")));
    // An invoice of 0,00: no percentage, the run goes on.
    o = OpcoesComissaoVendas{};
    o.cupons = false;
    l = corpo(o);
    ASSERT_GE(l.size(), 3);
    // A percentage worked out from a value of 0 would be a division by zero, so column 105 is
    // expected blank while the line and its zeros are still printed.
    EXPECT_EQ(l[2], Linha().e(1, u("3")).e(8, u("Nota")).e(15, u("05/05/2015")).e(30, u("MERCADO CENTRAL")).e(80, u("VENDA A VISTA"))
                        .d(120, u("0,00")).d(134, u("0,00")).texto());
}

TEST_F(ComissaoVendasTest, AHeadingNeverStartsBelowLineSixty)
{
    for (int v = 1; v <= 12; ++v) {
        vendedor(v, QStringLiteral("VENDEDOR %1").arg(v, 2, 10, QLatin1Char('0')).toUtf8().constData(), "5");
        for (int n = 0; n < 3; ++n)
            cupom(v * 10 + n, 1, v, 31, "10");
    }
    conecta();
    const QList<QStringList> p = imprime(OpcoesComissaoVendas{});
    ASSERT_GE(p.size(), 2);
    int cabecalhos = 0;
    for (const QStringList& pagina : p)
        for (int i = 0; i < pagina.size(); ++i)
            if (pagina[i].trimmed().startsWith(u("Vendedor:"))) {
                ++cabecalhos;
                // i counts from 0 and the limit is a line number from 1, hence the + 1.
                EXPECT_LE(i + 1, 60) << pagina[i].toStdString();
            }
    // Shows that the loop did examine the headings and that none was lost or repeated at a page
    // break.
    EXPECT_EQ(cabecalhos, 12);
}

// The item models: salesperson 7 at 1 %, salesperson 8 at 0 %.
class ComissaoItensTest : public ComissaoVendasTest {
protected:
    // The products and rules are chosen so that each level of the rate search can be the one that
    // answers; the tests add only the documents they need.
    void SetUp() override
    {
        ComissaoVendasTest::SetUp();
        if (HasFatalFailure())
            return;
        vendedor(7, "ANA SOUZA", "1");
        vendedor(8, "BRUNO LIMA", "0");
        mercadoria(101, "PRODUTO COM REGRA", "2", "1", "2", "3");
        mercadoria(102, "PRODUTO COM TAXA", "2", "4", "5", "6");
        mercadoria(103, "PRODUTO SEM TAXA", "0");
        mercadoria(104, "PRODUTO REGRA ZERO", "2");
        mercadoria(105, "PRODUTO NEGATIVO", "-1");
        regra(7, 101, 0, "5");  // salesperson and product
        regra(7, 0, 31, "3");   // salesperson and customer
        regra(7, 104, 0, "0");  // a rule of 0 is none
    }
};

// Asks the rate tables directly, without printing. The order is the rule for the product, the rule
// for the customer, the product's rate and last the salesperson's, which the caller passes in.
// Unlike taxaItem, which passes over rates below 0, this search accepts a negative product rate.
TEST_F(ComissaoItensTest, TheRateCascadeAndThePriceTables)
{
    conecta();
    const TaxasComissao t = taxasComissao(principal());
    struct Caso {
        int produto, cliente, vendedor;
        const char* taxaVendedor;
        const char* esperado;
    };
    for (const Caso& c : {Caso{101, 31, 7, "1", "5"},   // product rule before the customer's
                          Caso{102, 31, 7, "1", "3"},   // customer rule only
                          Caso{102, 32, 7, "1", "2"},   // neither: the product's
                          Caso{103, 32, 7, "1", "1"},   // product 0: the salesperson's
                          Caso{104, 32, 7, "1", "2"},   // the rule of 0 ignored
                          Caso{105, 32, 7, "1", "-1"},  // a negative product rate used
                          Caso{103, 32, 8, "0", "0"},   // nothing at all
                          Caso{999, 32, 7, "1", "1"}}) { // a missing product
        SCOPED_TRACE(c.produto);
        EXPECT_EQ(t.taxaRegra(c.produto, c.cliente, c.vendedor, Decimal::parse(QLatin1String(c.taxaVendedor))), Decimal::parse(QLatin1String(c.esperado)));
    }
    // Tables 1 and 2 have rates of their own; the numbers 0 and 4 both fall to the third one, 6.
    for (const auto& [tabela, esperado] : {std::pair{1, "4"}, {2, "5"}, {0, "6"}, {4, "6"}})
        EXPECT_EQ(t.taxaTabela(102, tabela), Decimal::parse(QLatin1String(esperado))) << tabela;
    // An unknown product gives 0 here; there is no step down to the salesperson's rate as in
    // taxaRegra.
    EXPECT_EQ(t.taxaTabela(999, 1), Decimal());
}

// Package 82 has the + of goods on approval but another payment form, so it must stay out even
// when both boxes are ticked.
TEST_F(ComissaoItensTest, PackageKindsFollowTheirTwoBoxes)
{
    pacote(80, 7, 32, "F", "Venda a vista", "100");
    itemPacote(80, 1, 103, "100");
    pacote(81, 7, 32, "+", "Condicional", "100");
    itemPacote(81, 1, 103, "100");
    pacote(82, 7, 32, "+", "Venda a vista", "100"); // neither kind
    itemPacote(82, 1, 103, "100");
    conecta();
    struct Caso {
        bool faturados, condicionais;
        QList<int> numeros;
    };
    for (const Caso& c : {Caso{true, true, {80, 81}}, Caso{true, false, {80}}, Caso{false, true, {81}}}) {
        FiltroComissaoVendas f;
        f.pedidosFaturados = c.faturados;
        f.condicionais = c.condicionais;
        QList<int> n;
        for (const DocVenda& d : pacotesVendedor(principal(), 7, f, false))
            n << d.numero;
        EXPECT_EQ(n, c.numeros) << c.faturados << c.condicionais;
    }
}

TEST_F(ComissaoItensTest, TheRuleModelRatesEveryItemAndListsThem)
{
    // One coupon number on two desks; items of 24,50 and 25,50 at 5 %.
    cupom(5, 1, 7, 32, "50");
    // 24,50 x 5 % = 1,225 goes to the even cent, 1,22, and the next item's 1,275 to 1,28, so the
    // coupon earns 2,50. Rounding halves up would make it 2,51.
    itemCupom(5, 1, 1, 101, "2.5", "9.80", "24.50");
    itemCupom(5, 1, 2, 101, "1", "25.50", "25.50");
    // Same number and day as the coupon above, told apart by the desk alone. If items were matched
    // without the desk, the two coupons would mix their products.
    cupom(5, 2, 7, 31, "100");
    itemCupom(5, 2, 1, 102, "1", "100", "100");
    pacote(80, 7, 32, "F", "Venda a vista", "100");
    itemPacote(80, 1, 103, "100");
    // The product's rate of -1 % gives -1,00, which lowers the salesperson's total instead of
    // being dropped.
    pacote(81, 7, 32, "+", "Condicional", "100");
    itemPacote(81, 1, 105, "100");
    pacote(90, 7, 32, "-", u("Devolução").toUtf8().constData(), "20", 2);
    itemPacote(90, 1, 101, "20");
    // Salesperson 8 at 0 %: the invoice item without any rate takes the invoice's 4 %.
    nota(1, 10, 8, 32, kDia, "100", "4");
    // Tied to the invoice by its internal key 1, not by the printed number 10. Product and
    // salesperson are both at 0, so the invoice's own 4 % is what remains.
    itemNota(1, 1, 103, "100");
    conecta();
    OpcoesComissaoVendas o;
    o.modelo = ModeloComissao::Regras;
    o.devolucoes = true;
    auto doc = [](int n, const char* tipo, const char* cliente, const char* forma, const char* pc, const char* v, const char* c) {
        return Linha().e(1, QString::number(n)).e(8, u(tipo)).e(15, kDiaTexto).e(30, u(cliente)).e(80, u(forma)).d(105, u(pc)).d(120, u(v))
            .d(134, u(c)).texto();
    };
    auto item = [](const char* produto, const char* q, const char* un, const char* sub, const char* pc, const char* c) {
        return Linha().e(15, u(produto)).d(65, u(q)).d(80, u(un)).d(95, u(sub)).d(115, u(pc)).d(125, u(c)).texto();
    };
    // Sales of 350,00 earn 2,50 + 3,00 + 1,00 - 1,00 = 5,50; the return takes off 20,00 and 1,00,
    // leaving 330,00 and 4,50. Here returns are printed without a sign and subtracted in the
    // closing line. Salesperson 8 has none, so both the returns total and that closing line are
    // missing.
    const QStringList esperado{
        cabecalho("Vendedor: 7 - ANA SOUZA"),
        sublinhado("Vendedor: 7 - ANA SOUZA"),
        doc(5, "Cupom", "PADARIA SOL", "Dinheiro", "5,00 %", "50,00", "2,50"),
        item("101 - PRODUTO COM REGRA", "2,5", "9,80", "24,50", "5,00 %", "1,22"),
        item("101 - PRODUTO COM REGRA", "1", "25,50", "25,50", "5,00 %", "1,28"),
        doc(5, "Cupom", "MERCADO CENTRAL", "Dinheiro", "3,00 %", "100,00", "3,00"),
        item("102 - PRODUTO COM TAXA", "1", "100,00", "100,00", "3,00 %", "3,00"),
        doc(80, "P.F.", "PADARIA SOL", "Ped.Faturado", "1,00 %", "100,00", "1,00"),
        item("103 - PRODUTO SEM TAXA", "1", "100,00", "100,00", "1,00 %", "1,00"),
        doc(81, "P.N.F", "PADARIA SOL", "Ped.N.Faturado", "-1,00 %", "100,00", "-1,00"),
        item("105 - PRODUTO NEGATIVO", "1", "100,00", "100,00", "-1,00 %", "-1,00"),
        total("Total comissao vendas vendedor:", "350,00", "5,50"),
        Linha().e(1, u("90")).e(15, kDiaTexto).e(30, u("PADARIA SOL")).e(80, u("Devolucao")).d(120, u("20,00")).d(134, u("1,00")),
        item("101 - PRODUTO COM REGRA", "1", "20,00", "20,00", "5,00 %", "1,00"),
        total("Total Devolucoes:", "20,00", "1,00"),
        total("Total Final comissao do vendedor:", "330,00", "4,50"),
        kRegua,
        cabecalho("Vendedor: 8 - BRUNO LIMA"),
        sublinhado("Vendedor: 8 - BRUNO LIMA"),
        Linha().e(1, u("10")).e(8, u("Nota")).e(15, kDiaTexto).e(30, u("PADARIA SOL")).e(80, u("VENDA A VISTA")).d(105, u("4,00 %"))
            .d(120, u("100,00")).d(134, u("4,00")),
        item("103 - PRODUTO SEM TAXA", "1", "100,00", "100,00", "4,00 %", "4,00"),
        total("Total comissao vendas vendedor:", "100,00", "4,00"),
        total("Total final das comissoes:", "430,00", "8,50"),
    };
    EXPECT_EQ(corpo(o), esperado);

    // The sale-value model: price table 1 of product 101 at 1 %, no returns, no goods on approval.
    o.modelo = ModeloComissao::ValorVenda;
    // Only the item lines go; the commission is still worked out item by item. Returns stay ticked
    // from the run above, and this model is expected to leave them out all the same.
    o.produtos = false;
    o.filtro.vendedor = 7;
    const QStringList vv = corpo(o);
    // Items of 24,50 and 25,50 at 1 % give 0,24 + 0,26 = 0,50. Product 103 has no rate in table 1
    // and earns 0,00, since this model does not fall back on the salesperson's 1 %.
    const QStringList esperadoVV{
        cabecalho("Vendedor: 7 - ANA SOUZA"),
        sublinhado("Vendedor: 7 - ANA SOUZA"),
        doc(5, "", "PADARIA SOL", "Dinheiro", "1,00 %", "50,00", "0,50"),
        doc(5, "", "MERCADO CENTRAL", "Dinheiro", "4,00 %", "100,00", "4,00"),
        doc(80, "", "PADARIA SOL", "Ped.Faturado", "0,00 %", "100,00", "0,00"),
        total("Total comissao vendas vendedor:", "250,00", "4,50"),
        kRegua,
        total("Total final das comissoes:", "250,00", "4,50"),
    };
    EXPECT_EQ(vv, esperadoVV);
}

// A single coupon with 80 items cannot fit on one page. Each item of 10,00 earns 0,10 at the
// salesperson's 1 %, which adds up to 8,00.
TEST_F(ComissaoItensTest, ItemLinesGoOnAcrossAPageBreak)
{
    cupom(1, 1, 7, 32, "800");
    for (int i = 1; i <= 80; ++i)
        itemCupom(1, 1, i, 103, "1", "10", "10");
    conecta();
    OpcoesComissaoVendas o;
    o.modelo = ModeloComissao::Regras;
    const QList<QStringList> p = imprime(o);
    ASSERT_GE(p.size(), 2);
    const QStringList l = corpoRelatorio(p);
    // Exactly 80 equal lines show that no item was lost or printed twice where the page turns.
    EXPECT_EQ(l.count(Linha().e(15, u("103 - PRODUTO SEM TAXA")).d(65, u("1")).d(80, u("10,00")).d(95, u("10,00")).d(115, u("1,00 %")).d(125, u("0,10")).texto()),
              80);
    EXPECT_EQ(l.last(), total("Total final das comissoes:", "800,00", "8,00"));
    // The second page starts with both heading lines.
    EXPECT_TRUE(p[1].join(u("\n")).contains(u("Comissao item")));
}

TEST_F(ComissaoItensTest, TheWindowShowsItsModelsOptionsRefusesBadBoxesAndPrints)
{
    // Set before the window is created; the sale-value choice is then expected to be visible.
    ajuste(QStringLiteral("chkBotaoComis"), QStringLiteral("SIM"));
    cupom(5, 1, 7, 32, "50");
    itemCupom(5, 1, 1, 101, "2.5", "9.80", "24.50");
    conecta();
    auto w = std::make_unique<TmrgComissao_V2>(contexto(), rdp, *aplicativo, *receber);
    w->resize(1366, 768);
    // Shown before the checks because isVisible is true only when the widget and its parents are
    // on screen.
    w->show();
    EXPECT_EQ(w->windowTitle(), u("Comissão de vendas"));
    EXPECT_TRUE(w->edtData1->text().isEmpty() && w->edtData2->text().isEmpty());
    EXPECT_TRUE(w->rdRelatorio->isChecked());
    // The boxes for package kinds and products matter only to the item models, so they are hidden
    // while the plain report is chosen.
    EXPECT_FALSE(w->chkPc_Fat->isVisible() || w->chkPc_N_Fat->isVisible() || w->chkProd->isVisible());
    EXPECT_TRUE(w->rdComissaoVV->isVisible());
    const QString pasta = pastaImagens(u("janelas_1366x768"));
    EXPECT_TRUE(w->grab().save(pasta + u("/mrgComissao_V2_relatorio.png")));
    w->rdCom_Indv->setChecked(true);
    EXPECT_TRUE(w->chkPc_Fat->isVisible() && w->chkPc_N_Fat->isVisible() && w->chkProd->isVisible());
    EXPECT_TRUE(w->chkPc_N_Fat->isEnabled());
    EXPECT_TRUE(w->grab().save(pasta + u("/mrgComissao_V2_regras.png")));
    w->rdComissaoVV->setChecked(true);
    // The sale-value model takes no goods on approval, so their box stays in view but cannot be
    // used.
    EXPECT_FALSE(w->chkPc_N_Fat->isEnabled());
    EXPECT_TRUE(w->grab().save(pasta + u("/mrgComissao_V2_valor_venda.png")));
    w->rdTotalizador->setChecked(true);
    EXPECT_FALSE(w->chkProd->isVisible());

    // Each row gives the box to tick, its field, the bad text and the full message. An empty code,
    // a number followed by a letter and a day missing from the calendar are all refused.
    recusaCada(dialogs, rdp, *w,
               {{w->chkCodigo, w->edtCodVen1, "1a", "Código: informe um número inteiro."},
                {w->chkCodigo, w->edtCodVen1, "", "Código: informe um número inteiro."},
                {w->chkCx, w->edtCx, "2x", "Número do caixa: informe um número inteiro."},
                {w->chkData, w->edtData1, "31/02/2026", "Data de emissão: informe datas válidas no formato dd/mm/aaaa."}});

    // A page of each model.
    for (const auto& [r, arquivo] : {std::pair{w->rdRelatorio, "comissao_vendas_relatorio"}, {w->rdTotalizador, "comissao_vendas_totalizador"},
                                     {w->rdComissaoVV, "comissao_vendas_valor_venda"}}) {
        r->setChecked(true);
        ASSERT_FALSE(imprimeJanela(dialogs, rdp, *w).isEmpty()) << arquivo;
        // Rendered straight after printing, while the printer object still holds this model's
        // document.
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/") + u(arquivo) + u(".png")));
    }
    // Printed last on purpose: the image and the PDF below are both made from the document that
    // rdp holds at that point.
    w->rdCom_Indv->setChecked(true);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/comissao_vendas.png")));
    const QString pdf = pastaImagens(u("relatorios")) + u("/comissao_vendas.pdf");
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString t = pdfText(pdf);
    // The PDF text keeps its accents, while the body lines compared in the other tests are written
    // without them. The 1,22 is again 24,50 at 5 %, rounded to the even cent.
    for (const char* s : {"Relatório de comissão de vendedores", "Vendedor: 7 - ANA SOUZA", "101 - PRODUTO COM REGRA", "Total comissão vendas vendedor:",
                          "Total final das comissões:", "1,22"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
}

} // namespace
