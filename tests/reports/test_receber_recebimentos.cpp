// "Recebimento de clientes": the received instalments by payment date and by customer, checked
// line by line with the final total against sums the test writes in SQL; groups ending only once
// their instalments sum above zero, the per-row tests (state, invoice titles, the seller by
// customer), the amount paid, the company, the slips, the expanded heading, an empty range, the
// sheet and the roll; the product tab; the window's bad input and its pictures at 1366x768.
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/ReceberFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/JanelaRecebimentos.h>
#include <reports/finance/RecebimentosClientes.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

// March is the default month, as most dates in these tests fall in it; the day comes first.
QDate d(int dia, int mes = 3)
{
    return QDate(2024, mes, dia);
}

// Reads the literal as UTF-8, so accented headings compare correctly. A local variable named q
// would hide this helper, which is why somaSql() calls its query c.
QString q(const char* t)
{
    return QString::fromUtf8(t);
}

// Seven receipts of active customers fall in March and add up to 335,00 paid with 20,00 of credit
// used. The expected figures in the tests below derive from these rows, so adding or changing one
// in SetUp moves many totals.
class ReceberRecebimentosTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Two customers are called ANA and differ only by number and CPF, which tests whether
        // groups are split by customer or by name. BETO is a company with CNPJ and has each
        // address and phone field of the expanded heading filled in.
        cliente(1, q("ANA"), {{q("CPF"), q("111")}, {q("UF"), q("RS")}, {q("COD_VEN"), 1}});
        cliente(2, q("BETO"), {{q("TIPOCLI"), q("J")}, {q("CNPJ"), q("22")}, {q("UF"), q("SP")}, {q("COD_VEN"), 2},
                               {q("FANTASIA"), q("BETO LTDA")}, {q("ENDERECO"), q("RUA B")}, {q("BAIRRO"), q("CENTRO")},
                               {q("CIDADE"), q("SAO PAULO")}, {q("CEP"), q("01000-000")}, {q("FONE2"), q("1111")},
                               {q("CELULAR"), q("2222")}, {q("FAX1"), q("3333")}, {q("FAX2"), q("4444")}});
        cliente(3, q("ANA"), {{q("CPF"), q("333")}, {q("UF"), q("RS")}, {q("COD_VEN"), 1}});
        cliente(4, q("IVO"), {{q("ATIVO"), q("I")}});
        grava();
        // Open balances: ANA (1) 50,00, BETO 1.234,50.
        Parcela p;
        // The first instalment relies on the default customer of Parcela; for the second only the
        // customer and the balance change. Customer 3 gets none, so its "Saldo devedor" is 0,00.
        p.vencimento = d(1, 5);
        p.saldo = q("50.00");
        parcela(p);
        p.cliente = 2;
        p.saldo = q("1234.50");
        parcela(p);
        // The only receipt tied to a slip (555) and the only one with interest and a payment
        // remark, so those tests can expect a single hit.
        recebe(1, "ANA", "T1", 1, d(5), "100.00", "100.00", {{q("VLR_JURO"), q("2.00")}, {q("TIPO_OP"), q("NF")}, {q("NUMERO_OP"), 10},
                                                              {q("OBS_PAG"), q("PIX")}, {q("COD_BARRAS"), 555}});
        // 50,00 less a discount of 5,00 gives the 45,00 paid. The credit of 20,00 is the only one
        // in the data and is what the final balance takes off: 335 - 20 = 315.
        recebe(2, "BETO", "T2", 1, d(5), "50.00", "45.00", {{q("VLR_DESC"), q("5.00")}, {q("VLR_CRE_UTIL"), q("20.00")}, {q("TIPO_OP"), q("CF")},
                                                            {q("NUMERO_OP"), 7}, {q("COD_VEN"), 2}});
        recebe(3, "ANA", "T3", 1, d(5), "30.00", "30.00", {{q("TIPO_OP"), q("CF")}, {q("NUMERO_OP"), 8}});
        recebe(1, "ANA", "T1", 2, d(6), "100.00", "100.00", {{q("TIPO_OP"), q("OU")}});
        recebe(2, "BETO", "T2", 2, d(7), "50.00", "50.00", {{q("TIPO_OP"), q("NF")}, {q("COD_VEN"), 2}});
        // Paid 0,00 on a day of its own, so that day's group can't close and has to run on into
        // 09/03.
        recebe(1, "ANA", "T9", 1, d(8), "0.00", "0.00", {});
        // Company 0 instead of the usual 1, so that a filter on zero can be told apart from no
        // filter.
        recebe(1, "ANA", "T1", 3, d(9), "10.00", "10.00", {{q("TIPO_OP"), q("NF")}, {q("COD_EMP"), 0}});
        // Left out for its inactive customer, and the row below for its date, the first day after
        // March.
        recebe(4, "IVO", "T4", 1, d(5), "99.00", "99.00", {});
        recebe(1, "ANA", "T0", 1, d(1, 4), "77.00", "77.00", {});
        rec(q("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, VALORBOLETO) VALUES (555, 1, 748, '000123', 100)"));
        // Coupon 7 (BETO) has an invoice; coupon 8 (ANA 3) has none.
        for (const auto& [numero, cli] : {std::pair{7, 2}, std::pair{8, 3}})
            sql(q("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, TIP_VEN) VALUES (:n, 1, :d, :c, 'P')"),
                {{q("n"), numero}, {q("d"), d(1)}, {q("c"), cli}});
        // NRO_CF and NRO_CF_CX link the invoice to coupon 7 of till 1. This link is what lets the
        // receipt of T2, of kind CF, count among the invoice titles.
        sql(q("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, TIPO_NOTA, DATA_EMI, NRO_CF, NRO_CF_CX) VALUES (900, 2, 'S', :d, 7, 1)"), {{q("d"), d(2)}});
        gravaTudo();
    }
    // Fills in the usual values and lets extra replace them or add columns. The due date is set
    // equal to the payment date, so a filter on due dates can be worked out from the payment
    // dates.
    void recebe(int cli, const char* nome, const char* titulo, int par, const QDate& pagamento, const char* parcela, const char* pago,
                const QVariantMap& extra)
    {
        QVariantMap v{{q("COD_CLI"), cli},     {q("NOM_CLI"), q(nome)},     {q("NRO_TIT"), q(titulo)}, {q("NRO_PAR"), par},
                      {q("DATA_PAG"), pagamento}, {q("DATA_VEN"), pagamento}, {q("VLR_PAR"), q(parcela)}, {q("VLR_PAG"), q(pago)},
                      {q("COD_EMP"), 1},       {q("DATA_EMI"), d(1, 2)},   {q("COD_VEN"), 1}};
        // Runs after the defaults, so a key present in both keeps the caller's value: {COD_EMP: 0}
        // wins over the 1 set above.
        for (auto i = extra.cbegin(); i != extra.cend(); ++i)
            v[i.key()] = i.value();
        // The column list and the placeholders both come from keys(), which returns the same
        // sorted order each time, so names and values can't get out of step. The keys enter the
        // SQL as text and must be real column names; the values are bound.
        rec(q("INSERT INTO CONTASRECEBIDAS (") + v.keys().join(q(", ")) + q(") VALUES (:") + v.keys().join(q(", :")) + q(")"), v);
    }
    // The amount paid by the active customers' receipts of March, from the report's definition.
    QString somaSql(const QString& coluna, const QString& filtro = {})
    {
        // The column name and the filter are joined in as SQL text; the filter has to start with
        // AND. Customers and month are fixed, so the sum fits only reports based on opcoes(). An
        // empty result gives 0,00 through COALESCE.
        vk::db::Query c(receber->dtbReceberMrg,
                        q("SELECT COALESCE(SUM(C.") + coluna + q("), 0) FROM CONTASRECEBIDAS C, CLIENTES CL WHERE C.COD_CLI = CL.CODIGO "
                                                               "AND CL.ATIVO = 'A' AND C.DATA_PAG BETWEEN '2024-03-01' AND '2024-03-31' ") + filtro,
                        {}, &receber->ibtReceberMrg);
        c.Open();
        return vk::relatorios::valor(c.Fields(0).AsDecimal());
    }
    // The range is held twice: as dates for the query and as texts for the printed lines. A test
    // that changes only the dates still sees March in the "Total entre as datas" line.
    static OpcoesRecebimentos opcoes()
    {
        OpcoesRecebimentos o;
        o.filtro.de = d(1);
        o.filtro.ate = d(31);
        o.filtro.ativo = q("A");
        o.textoDe = q("01/03/2024");
        o.textoAte = q("31/03/2024");
        return o;
    }
    QList<QStringList> imprime(const OpcoesRecebimentos& o)
    {
        return paginas([&] {
            Molde m(rdp, nullptr);
            // The null pointer stands where the roll test passes its sender, so the report goes to
            // pages. The empty braces after it are the three shop lines used by the roll heading.
            EXPECT_TRUE(imprimeRecebimentos(m, leituraReceber(), leituraAplicativo(), o, nullptr, {}, d(31)));
        });
    }
    // Only the first page's body, or an empty list when there is no page, so a failed report shows
    // up as a text difference instead of a crash.
    QStringList corpoDe(const OpcoesRecebimentos& o)
    {
        const auto pg = imprime(o);
        return pg.isEmpty() ? QStringList{} : corpo(pg[0]);
    }
    // A detail line by date.
    static QString linha(int cli, const char* nome, const char* tit, const char* par, const char* parcela, const char* pago, const char* credito,
                         const char* saldo, const char* devedor)
    {
        Linha l;
        l.e(1, QString::number(cli)).e(7, q(nome)).e(75, q(tit)).d(90, q(par)).d(100, q(parcela)).d(110, q(pago));
        // An empty credit leaves the column blank. The report prints nothing there for a receipt
        // without credit, not 0,00.
        if (*credito)
            l.d(120, q(credito));
        return l.d(132, q(saldo)).d(160, q("Sld Dev.: ") + q(devedor));
    }
    // One helper for three shapes: a date total, a customer total with an empty dia, and the
    // "Totalizador" line, the only one that passes a running balance.
    static QString total(const char* dia, const char* juro, const char* desconto, const char* parcela, const char* pago, const char* credito = "",
                         const char* saldo = "")
    {
        Linha l;
        if (*dia)
            l.d(40, q("Total na Data: ") + q(dia));
        l.d(58, q(" Jr. ") + q(juro)).d(70, q("Dc. ") + q(desconto)).d(100, q(parcela)).d(110, q(pago));
        if (*credito)
            l.d(120, q(credito));
        if (*saldo)
            l.d(132, q(saldo));
        return l;
    }
    // A legal name, as final is a reserved word only after a class name or a function's
    // declarator. The amount paid and the credit sit at columns 105 and 118 here, not at 110 and
    // 120 as in the lines above.
    static QString final(const QString& rotulo, const char* juro, const char* desconto, const QString& pago, const char* credito)
    {
        Linha l;
        // The date label has 45 characters and doesn't fit in the 40 columns before the interest,
        // so it starts at column 1. "Total Clientes: " has 16 and is placed at column 40.
        if (rotulo.size() > 40)
            l.e(1, rotulo);
        else
            l.d(40, rotulo);
        return l.d(58, q("Juros. ") + q(juro)).d(70, q("Desc. ") + q(desconto)).d(105, pago).d(118, q(credito));
    }
    static QString faixa() { return q("Total entre as datas: 01/03/2024 a 31/03/2024"); }
    static QString dia(const char* t) { return Linha().e(5, q("Data: ") + q(t)); }
};

} // namespace

// On 05/03 the rows come by customer name, not in the order they were stored. The running total
// goes 100, 130, 175, then 275, 325, 325 and 335; the group that started on 08/03 closes with the
// date and the 10,00 of the receipt of 09/03.
TEST_F(ReceberRecebimentosTest, ByPaymentDateWithGroupTotalsAndTheRunningTotal)
{
    const auto pg = imprime(opcoes());
    // Stops the test here if the page count is wrong, since pg[0] is indexed right below.
    ASSERT_EQ(pg.size(), 1);
    EXPECT_EQ(pg[0].value(0).trimmed(), q("Recebimento de clientes"));
    EXPECT_EQ(pg[0].value(5), QString(Linha().e(1, "     Periodo de: 01/03/2024 a 31/03/2024")));
    EXPECT_EQ(pg[0].value(6), QString(Linha().e(1, "Cliente").e(75, s("Título")).d(90, "Parc").d(100, "Parcela").d(110, "Vlr pago")
                                          .d(120, "Creditos").d(132, "Saldo pagto")));
    EXPECT_EQ(pg[0].value(7), regua(160));
    // The 0,00 instalment of 08/03 ends no group: its day goes on to 09/03. The inactive
    // customer's receipt and April's are left out.
    const QStringList esperado{
        dia("05/03/2024"),
        linha(1, "ANA / CPF: 111", "T1", "01", "100,00", "100,00", "", "100,00", "50,00"),
        linha(3, "ANA / CPF: 333", "T3", "01", "30,00", "30,00", "", "130,00", "0,00"),
        linha(2, "BETO / CNPJ: 22", "T2", "01", "50,00", "45,00", "20,00", "175,00", "1234,50"),
        total("05/03/2024", "2,00", "5,00", "180,00", "175,00", "20,00"), regua(160),
        dia("06/03/2024"), linha(1, "ANA / CPF: 111", "T1", "02", "100,00", "100,00", "", "275,00", "50,00"),
        total("06/03/2024", "0,00", "0,00", "100,00", "100,00"), regua(160),
        dia("07/03/2024"), linha(2, "BETO / CNPJ: 22", "T2", "02", "50,00", "50,00", "", "325,00", "1234,50"),
        total("07/03/2024", "0,00", "0,00", "50,00", "50,00"), regua(160),
        dia("08/03/2024"), linha(1, "ANA / CPF: 111", "T9", "01", "0,00", "0,00", "", "325,00", "50,00"),
        linha(1, "ANA / CPF: 111", "T1", "03", "10,00", "10,00", "", "335,00", "50,00"),
        total("09/03/2024", "0,00", "0,00", "10,00", "10,00"), regua(160),
        "", final(faixa(), "2,00", "5,00", somaSql(q("VLR_PAG")), "20,00"),
        Linha().d(118, "Saldo final em R$: 315,00"),
    };
    // On 05/03 the total shows 180,00 as the value of the instalments and 175,00 as paid; the
    // difference is BETO's discount of 5,00. The last line is 335,00 less the 20,00 of credit.
    EXPECT_EQ(txt(corpo(pg[0])), txt(esperado));
    // Fixes the SQL sums to known amounts, so that report and query can't agree on a wrong figure.
    EXPECT_EQ(somaSql(q("VLR_PAG")), q("335,00"));
    EXPECT_EQ(somaSql(q("VLR_CRE_UTIL")), q("20,00"));
}

// One option is changed per case and the final line is compared whole, because it sums up which
// receipts got through.
TEST_F(ReceberRecebimentosTest, ThePerRowTestsAndTheFilters)
{
    // State RS leaves 100 + 30 + 100 + 0 + 10 = 240,00. Invoice titles leave 100 + 45 + 50 + 10 =
    // 205,00. The name start "BE" leaves 45 + 50 = 95,00, company 0 the single 10,00, and the due
    // range 100 + 50 = 150,00. The title with an apostrophe and the second operator match nothing,
    // yet a final line of zeros is still printed.
    const struct {
        const char* caso;
        std::function<void(OpcoesRecebimentos&)> prepara;
        // Worked out while the table is built, with somaSql() reading the rows of SetUp, so the
        // data must not change between here and the loop.
        QString final;
        // The two lists are compared differently: presentes holds complete lines, ausentes holds
        // fragments that may not occur anywhere in the body.
        QStringList presentes, ausentes;
    } casos[] = {
        // State RS: BETO's days print nothing; no credit, so no "Saldo final em R$".
        {"state", [](OpcoesRecebimentos& o) { o.uf = q("RS"); }, final(faixa(), "2,00", "0,00", somaSql(q("VLR_PAG"), q("AND CL.UF = 'RS'")), "0,00"),
         {total("09/03/2024", "0,00", "0,00", "10,00", "10,00")}, {q("BETO"), q("07/03/2024"), q("Saldo final")}},
        // Invoices, coupons with an invoice; the coupon without one and other kinds are dropped.
        {"invoice titles", [](OpcoesRecebimentos& o) { o.notasFiscais = true; }, final(faixa(), "2,00", "5,00", q("205,00"), "20,00"),
         {total("09/03/2024", "0,00", "0,00", "10,00", "10,00")}, {q("T3"), q("T9"), q("06/03/2024")}},
        {"amount paid", [](OpcoesRecebimentos& o) { o.filtro.valorPago = vk::Decimal::parse(q("45")); },
         final(faixa(), "0,00", "5,00", somaSql(q("VLR_PAG"), q("AND C.VLR_PAG = 45")), "20,00"), {}, {q("T1")}},
        {"company 0", [](OpcoesRecebimentos& o) { o.filtro.empresa = 0; }, final(faixa(), "0,00", "0,00", q("10,00"), "0,00"), {}, {q("T2")}},
        {"name start", [](OpcoesRecebimentos& o) { o.filtro.nome = q("BE"); }, final(faixa(), "0,00", "5,00", q("95,00"), "20,00"), {}, {q("ANA")}},
        {"title", [](OpcoesRecebimentos& o) { o.filtro.numeroTitulo = q("T'1"); }, final(faixa(), "0,00", "0,00", q("0,00"), "0,00"), {}, {}},
        {"second operator", [](OpcoesRecebimentos& o) { o.filtro.segundoOperador = true; }, final(faixa(), "0,00", "0,00", q("0,00"), "0,00"), {}, {}},
        {"due range", [](OpcoesRecebimentos& o) { o.filtro.vencimento = std::pair{d(6), d(7)}; },
         final(faixa(), "0,00", "0,00", somaSql(q("VLR_PAG"), q("AND C.DATA_VEN BETWEEN '2024-03-06' AND '2024-03-07'")), "0,00"), {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        OpcoesRecebimentos o = opcoes();
        // Starts from fresh options in each pass, so one case's filter doesn't reach the next.
        c.prepara(o);
        const QStringList l = corpoDe(o);
        // indexOf() compares whole lines and gives -1 when none is equal. The position itself
        // doesn't matter, as a "Saldo final em R$" line may follow.
        const int i = int(l.indexOf(c.final));
        EXPECT_GE(i, 0) << txt(l);
        for (const QString& p : c.presentes)
            EXPECT_TRUE(l.contains(p)) << txt(l);
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(txt(l).find(a.toStdString()) != std::string::npos) << a.toStdString();
    }

    // The slips: only the receipt of a slip, its "nosso número" under that heading.
    OpcoesRecebimentos o = opcoes();
    // The number of the slip, 000123, takes the place of the title T1. The heading is read from
    // index 74, that is column 75, over the 12 characters of "Nosso número".
    o.filtro.boletos = true;
    const auto pg = imprime(o);
    EXPECT_EQ(pg.value(0).value(6).mid(74, 12), s("Nosso número"));
    EXPECT_EQ(txt(corpo(pg.value(0)).mid(0, 2)),
              txt({dia("05/03/2024"), linha(1, "ANA / CPF: 111", "000123", "01", "100,00", "100,00", "", "100,00", "50,00")}));

    // "Totalizador" by date: the group lines alone, with the running total and no "Data: " text.
    o = opcoes();
    // The running totals are 175, 275, 325 and 335. No line appears for 08/03, whose sum is zero,
    // and the rule above is 135 wide instead of 160.
    o.totalizador = true;
    const auto tot = imprime(o);
    EXPECT_EQ(tot.value(0).value(7), regua(135));
    EXPECT_EQ(txt(corpo(tot.value(0))),
              txt({total("05/03/2024", "2,00", "5,00", "180,00", "175,00", "20,00", "175,00"), total("06/03/2024", "0,00", "0,00", "100,00", "100,00", "", "275,00"),
                   total("07/03/2024", "0,00", "0,00", "50,00", "50,00", "", "325,00"), total("09/03/2024", "0,00", "0,00", "10,00", "10,00", "", "335,00"),
                   "", final(faixa(), "2,00", "5,00", q("335,00"), "20,00"), Linha().d(118, "Saldo final em R$: 315,00")}));

    // No receipt in the range: the title and a final total of zeros.
    o = opcoes();
    // Only the dates move to January, the two texts stay, which is why the expected total line
    // still names March. Without credit there is no "Saldo final em R$" line either.
    o.filtro.de = d(1, 1);
    o.filtro.ate = d(31, 1);
    EXPECT_EQ(txt(corpoDe(o)), txt({"", final(faixa(), "0,00", "0,00", q("0,00"), "0,00")}));
}

// Receipts are sorted by name and then by date, and a group ends when the customer number changes.
// The two ANAs therefore alternate: 100 for customer 1, 30 for customer 3, then 100 + 0 + 10 = 110
// for customer 1 again, and 95 for BETO.
TEST_F(ReceberRecebimentosTest, ByCustomerTwoCustomersOfOneNameAndTheExpandedHeading)
{
    OpcoesRecebimentos o = opcoes();
    // Grouping by customer swaps the columns: the customer moves up into the group heading and the
    // payment date takes its place in the detail line.
    o.porCliente = true;
    o.totalizador = true;
    const auto pg = imprime(o);
    EXPECT_EQ(pg.value(0).value(6), QString(Linha().e(30, "Data").e(75, s("Título")).d(90, "Parc").d(100, "Vlr parcela").d(110, "Vlr pago")
                                                .d(120, "Creditos").d(132, "Saldo pagto")));
    // The blanks between name, document and balance are part of the expected text, so they have to
    // be kept exactly in the calls below.
    const auto cab = [](const char* t) { return QString(Linha().e(5, q("Cliente: ") + q(t))); };
    EXPECT_EQ(txt(corpo(pg.value(0))),
              txt({cab("ANA        CPF: 111    Saldo devedor: 50,00"), total("", "2,00", "0,00", "100,00", "100,00", "", "100,00"),
                   cab("ANA        CPF: 333    Saldo devedor: 0,00"), total("", "0,00", "0,00", "30,00", "30,00", "", "130,00"),
                   cab("ANA        CPF: 111    Saldo devedor: 50,00"), total("", "0,00", "0,00", "110,00", "110,00", "", "240,00"),
                   cab("BETO       CNPJ: 22    Saldo devedor: 1234,50"), total("", "0,00", "5,00", "100,00", "95,00", "20,00", "335,00"),
                   "", final(q("Total Clientes: "), "2,00", "5,00", somaSql(q("VLR_PAG")), "20,00"), Linha().d(118, "Saldo final em R$: 315,00")}));

    // The expanded heading before every receipt, an empty line after it; the seller test.
    o.totalizador = false;
    // The heading takes five more lines from the customer's record. The phone line joins FONE2,
    // CELULAR, FAX1 and FAX2, with a slash between the first three and two blanks before the last.
    o.cabecalhoExpandido = true;
    o.historico = true;
    o.filtro.vendedor = 2;
    const QStringList esperado{
        cab("BETO       CNPJ: 22    Saldo devedor: 1234,50"),
        Linha().e(10, "Fantasia: BETO LTDA"), Linha().e(10, s("Endereço: RUA B")), Linha().e(10, "Bairro: CENTRO"),
        Linha().e(10, "Cidade: SAO PAULO / UF: SP / Cep: 01000-000"), Linha().e(10, "Telefones: 1111 / 2222 / 3333  4444"),
        Linha().e(30, "05/03/2024").e(75, "T2").d(90, "01").d(100, "50,00").d(110, "45,00").d(120, "20,00").d(132, "45,00"),
        "",
    };
    // Eight lines cover one complete receipt: the heading, its five extra lines, the detail and
    // the blank line. BETO's running total starts at 45,00, since the salesperson filter has
    // removed the receipts of ANA.
    EXPECT_EQ(txt(corpoDe(o).mid(0, 8)), txt(esperado));
    // Salesperson 1 by customer: the receipts of salesperson 1 whose customer's salesperson is 1.
    o.filtro.vendedor = 1;
    o.cabecalhoExpandido = false;
    o.historico = true;
    const QStringList l = corpoDe(o);
    // The remark on the title is empty, but its label is still printed, so the blank after "Obs
    // Titulo:" belongs to the line that is matched.
    EXPECT_TRUE(l.contains(QString(Linha().e(1, "Obs Pagto: PIX").e(70, "Obs Titulo: ")))) << txt(l);
    // Both BETO's receipts and BETO himself belong to salesperson 2, so nothing of his may remain.
    EXPECT_FALSE(txt(l).find("BETO") != std::string::npos);
}

// Three outputs of the same report: a sheet with rows, a sheet without any, and the narrow roll.
TEST_F(ReceberRecebimentosTest, TheSheetAndTheRoll)
{
    QTemporaryDir dir;
    // The second pass uses a day without receipts. The file must still be written and announced,
    // with its headings and nothing below them.
    for (const bool vazio : {false, true}) {
        SCOPED_TRACE(vazio);
        const QString arquivo = dir.filePath(vazio ? q("vazio.xlsx") : q("recebimentos.xlsx"));
        FileExcel excel;
        excel.mostraArquivo = [](const QString&) {};
        // Queued on each pass, as each report opens its own save dialog and its own success
        // message. The path is captured by value, so the answer doesn't depend on the loop's
        // variable.
        dialogs.expect(q("Salvar para Microsoft Excel")).respond([arquivo](QDialog& dlg) {
            dynamic_cast<QFileDialog&>(dlg).selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        dialogs.expect(q("Arquivo Gerado com Sucesso.")).click(q("Fechar"));
        OpcoesRecebimentos o = opcoes();
        if (vazio)
            o.filtro.de = o.filtro.ate = d(1, 1);
        {
            Molde m(rdp, &excel);
            ASSERT_TRUE(imprimeRecebimentos(m, leituraReceber(), leituraAplicativo(), o, nullptr, {}, d(31)));
        }
        // Checked after the inner block, when the Molde is gone and both messages must have been
        // answered.
        EXPECT_EQ(dialogs.pending(), 0);
        const auto c = sheetCells(arquivo);
        EXPECT_EQ(c.value(q("A1")), q("Data"));
        EXPECT_EQ(c.value(q("C1")), q("Título"));
        EXPECT_EQ(c.value(q("H1")), q("Saldo pagamento"));
        if (vazio) {
            EXPECT_FALSE(c.contains(q("A2")));
            continue;
        }
        // The sheet has one row per receipt and no group lines: seven receipts fill rows 2 to 8.
        // The name stands without its CPF and the instalment is "1", not the "01" of the page.
        EXPECT_EQ(c.value(q("B2")), q("ANA"));
        EXPECT_EQ(c.value(q("D2")), q("1"));
        // Row 4 is BETO's receipt of 05/03, third after the two ANAs, with 45 paid and 20 of
        // credit. H8 holds the last running total, and an empty A9 shows that no total row
        // follows.
        EXPECT_EQ(c.value(q("F4")), q("#45"));
        EXPECT_EQ(c.value(q("G4")), q("#20"));
        EXPECT_EQ(c.value(q("H8")), q("#335"));
        EXPECT_EQ(c.value(q("I2")), q("Obs Pagto: PIX"));
        EXPECT_FALSE(c.contains(q("A9")));
    }

    // The roll: the heading, the day groups, the details and the totals; the text report dropped.
    QStringList linhas;
    {
        Molde m(rdp, nullptr);
        // Turns each call into one readable line: position, text, ending and alignment joined by
        // bars, with " ; " between the groups sent together. The comparison below then covers the
        // grouping as well as the words.
        const EnvioRolo envia = [&](const QList<GrupoRolo>& g) {
            QStringList t;
            for (const GrupoRolo& x : g)
                t << x.posicao + QLatin1Char('|') + x.texto + QLatin1Char('|') + x.fim + QLatin1Char('|') + x.alinhamento;
            linhas << t.join(q(" ; "));
        };
        OpcoesRecebimentos o = opcoes();
        // Only 05/03 is left: 100 + 30 + 45 = 175,00 paid, and 175 - 20 = 155,00 as final balance.
        // The printed text of the end date has to be changed along with the date.
        o.filtro.ate = d(5);
        o.textoAte = q("05/03/2024");
        // The address of envia is what sends the report to the roll. The date in the heading,
        // 31/03/2024, comes from the last argument and not from the range, which ends on 05/03.
        ASSERT_TRUE(imprimeRecebimentos(m, leituraReceber(), leituraAplicativo(), o, &envia, {q("LOJA"), q("RUA A"), q("PORTO ALEGRE/RS")}, d(31)));
    }
    // The roll must leave no page report open behind it.
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(txt(linhas), txt({
        q("05|Recebimento de clientes|+|C"), q("05| Empresa: LOJA|+|E"), q("05|Endereco: RUA A|=|E ; 580| 31/03/2024|+|D"),
        q("05|  Cidade: PORTO ALEGRE/RS|=|E ; 580|P.N.: 1|+|D"), q("05|     Periodo de: 01/03/2024 a 05/03/2024|L|E"),
        q("05|Cliente|=|E ; 490|Valor|=|D ; 580|Credito|+|D"), q("05|.|L|E"), q("05|Data: 05/03/2024|+|E"),
        q("05|1 - ANA|=|E ; 490| 100,00|=|D ; 580||+|D"), q("05|3 - ANA|=|E ; 490| 30,00|=|D ; 580||+|D"),
        q("05|2 - BETO|=|E ; 490| 45,00|=|D ; 580|20,00|+|D"), q("15|Total na Data: 05/03/2024|=|E ; 490| 175,00|=|D ; 580|20,00|+|D"),
        q("05|.|L|E"), q("15|Total datas: 01/03/2024 a 05/03/2024|=|E ; 490| 175,00|=|D ; 580|20,00|+|D"),
        q("150|Saldo final em R$|=|E ; 580|155,00|+|D")}));
}

// ---- "Relatórios por produtos" ----

class ReceberRecebimentosProdutosTest : public ReceberFixture {
protected:
    // Three documents count: coupon 20 and invoice 30 for product 1, and coupon 22 for the
    // service. Coupon 21 and the title with slip key 0 are there to be left out.
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        cliente(1, q("ANA"));
        grava();
        produto(1, "ARROZ", "", "10", "4.00", "6.00");
        produto(2, "SERVICO X", "", "0", "0", "50.00");
        // Three different prices, so that a swapped column shows. The service keeps its second and
        // third prices unset and is expected to print 0,00 for them.
        sql(q("UPDATE MERCADORIAS SET VLR_VEN_2 = 6.5, VLR_VEN_3 = 7, PRO_SERVICO = 'F' WHERE COD_RED = 1"));
        sql(q("UPDATE MERCADORIAS SET PRO_SERVICO = 'T' WHERE COD_RED = 2"));
        cupom(20, "P", d(2), 1);
        // The same product in two rows of one coupon, 1 + 2 = 3 units. Visiting the coupon once
        // per row would list its titles twice.
        item(20, d(2), 1, "1");
        item(20, d(2), 1, "2");
        // Type V instead of P, with an item and a received title of its own, so only the type of
        // the coupon can keep it out.
        cupom(21, "V", d(2), 1);
        item(21, d(2), 1, "9");
        cupom(22, "P", d(4), 1);
        item(22, d(4), 2, "1");
        // Customer 99 has no record. The titles of this invoice are stored for customer 1, so the
        // blank name expected on the page shows that the name comes from the document, not from
        // the title.
        sql(q("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, TIPO_NOTA, DATA_EMI) VALUES (30, 1, 99, 'S', :d)"), {{q("d"), d(3)}});
        sql(q("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_CLI, COD_MER, QTD_MER, SUB_TOT) VALUES (30, 1, 99, 1, 5, 30)"));
        titulo("CF", 20, 1, 1, "60.00", d(10));
        // Paid in April. It is listed by default, because opcoes() limits the issue date only, and
        // it drops out once a payment range is given.
        titulo("CF", 20, 1, 2, "60.00", d(20, 4));
        titulo("CF", 20, 1, 0, "99.00", d(10));   // no slip key: never listed
        titulo("CF", 21, 1, 3, "9.00", d(10));
        titulo("NF", 30, 0, 4, "80.00", d(12));
        titulo("CF", 22, 1, 5, "50.00", d(11));
        gravaTudo();
    }
    // The till is fixed at 1, the number the CF titles in SetUp pass as caixa, so that title and
    // coupon meet.
    void cupom(int n, const char* tipo, const QDate& data, int cli)
    {
        sql(q("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, NOM_CLI, COD_CLI, TIP_VEN, COD_VEN) VALUES (:n, 1, :d, 'ANA', :c, :t, 1)"),
            {{q("n"), n}, {q("d"), data}, {q("c"), cli}, {q("t"), q(tipo)}});
    }
    void item(int n, const QDate& data, int produto, const char* qtd)
    {
        sql(q("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT, COD_CLI) VALUES (:n, 1, :d, :p, :q, 1, 1)"),
            {{q("n"), n}, {q("d"), data}, {q("p"), produto}, {q("q"), q(qtd)}});
    }
    // barras serves as instalment number and as slip key, so each call needs its own value to stay
    // distinct. The issue date is the same for each title, 02/03, while the page shows 03/03 for
    // the invoice and 04/03 for coupon 22: the dates of the documents.
    void titulo(const char* tipo, int numero, int caixa, int barras, const char* valor, const QDate& pagamento)
    {
        rec(q("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX, COD_BARRAS, VLR_PAR, VLR_PAG, DATA_EMI, "
              "DATA_PAG) VALUES (1, 'T', :b, :t, :n, :cx, :b, :v, :v, :e, :p)"),
            {{q("t"), q(tipo)}, {q("n"), numero}, {q("cx"), caixa}, {q("b"), barras}, {q("v"), q(valor)}, {q("e"), d(2)}, {q("p"), pagamento}});
    }
    QStringList imprime(const OpcoesRecebimentosProdutos& o)
    {
        const auto pg = paginas([&] {
            Molde m(rdp, nullptr);
            EXPECT_TRUE(imprimeRecebimentosPorProduto(m, leituraReceber(), leituraAplicativo(), o, d(31)));
        });
        // The body is taken from index 7, which keeps the rule under the two heading lines as the
        // first element. Positions in the tests below count from that rule.
        return pg.isEmpty() ? QStringList{} : corpo(pg[0], 7);
    }
    // Limits the documents by issue date and leaves the payment range unset.
    static OpcoesRecebimentosProdutos opcoes()
    {
        OpcoesRecebimentosProdutos o;
        o.filtro.emissao = std::pair{d(1), d(31)};
        return o;
    }
    static QString produtoLinha(const char* t, const char* estoque, const char* v1, const char* v2, const char* v3)
    {
        return Linha().e(3, q(t)).d(105, q(estoque)).d(115, q(v1)).d(125, q(v2)).d(135, q(v3));
    }
    // The cost is that of one unit: coupon 20 shows 4,00 beside a quantity of 3, not 12,00.
    static QString titLinha(const char* emissao, const char* nome, const char* valor, const char* custo, const char* qtd, const char* nota,
                            const char* pagamento)
    {
        return Linha().e(5, q(emissao)).e(20, q(nome)).d(80, q(valor)).d(90, q(custo)).d(100, q(qtd)).d(110, q(nota)).e(113, q(pagamento));
    }
};

TEST_F(ReceberRecebimentosProdutosTest, TheReceivedTitlesOfEachProductsDocuments)
{
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        EXPECT_TRUE(imprimeRecebimentosPorProduto(m, leituraReceber(), leituraAplicativo(), opcoes(), d(31)));
    });
    ASSERT_EQ(pg.size(), 1);
    // The picture is taken after paginas() has returned, while the document can still be read from
    // rdp.
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pastaImagens(q("receber_1366x768")) + q("/pagina_recebimentos_por_produtos.png")));
    EXPECT_EQ(pg[0].value(0).trimmed(), s("Relatório por produtos"));
    EXPECT_EQ(pg[0].value(5), QString(produtoLinha("Produto", "Estoque atual", "Valor 1", "Valor 2", "Valor 3")));
    EXPECT_EQ(pg[0].value(6), QString(Linha().e(5, s("Emissão")).e(20, "Cliente").d(80, "Valor parcela").d(90, "Custo").d(102, "Quantidade")
                                          .d(110, "Nota").e(113, "Pagamento")));
    // The coupon holding the product in two item rows is visited once, its quantities summed; the
    // invoice's customer is not in the register; the cash coupon and the title without a slip never show.
    EXPECT_EQ(txt(corpo(pg[0], 7)), txt({regua(), produtoLinha("Produto: 1 - ARROZ", "10", "6,00", "6,50", "7,00"),
                                         titLinha("02/03/2024", "ANA", "60,00", "4,00", "3", "20", "10/03/2024"),
                                         titLinha("02/03/2024", "ANA", "60,00", "4,00", "3", "20", "20/04/2024"),
                                         titLinha("03/03/2024", "", "80,00", "4,00", "5", "30", "12/03/2024"), regua(),
                                         produtoLinha("Produto: 2 - SERVICO X", "0", "50,00", "0,00", "0,00"),
                                         titLinha("04/03/2024", "ANA", "50,00", "0,00", "1", "22", "11/03/2024")}));

    // "Produtos" with neither kind chosen: the services.
    OpcoesRecebimentosProdutos o = opcoes();
    // Services only: a rule, the product line and one title, hence three lines with the product at
    // index 1.
    o.filtro.servicos = true;
    EXPECT_EQ(imprime(o).value(1), produtoLinha("Produto: 2 - SERVICO X", "0", "50,00", "0,00", "0,00"));
    EXPECT_EQ(imprime(o).size(), 3);
    // The payment range limits the titles, not the documents.
    o = opcoes();
    // Of coupon 20 only the title paid on 10/03 stays. mid(2, 3) skips the rule and the product
    // line and ends with the rule before the service.
    o.pagamento = std::pair{d(1), d(15)};
    EXPECT_EQ(imprime(o).mid(2, 3), QStringList({titLinha("02/03/2024", "ANA", "60,00", "4,00", "3", "20", "10/03/2024"),
                                                 titLinha("03/03/2024", "", "80,00", "4,00", "5", "30", "12/03/2024"), regua()}));
    // With no title left, the products themselves disappear too; a product line is printed only
    // when something follows it.
    o.pagamento = std::pair{d(1, 5), d(31, 5)};
    EXPECT_TRUE(imprime(o).isEmpty());
}

TEST_F(ReceberRecebimentosProdutosTest, ANewPageStartsUnderARule)
{
    // Slip keys from 100 on stay clear of the 0 to 5 used in SetUp. Sixty more titles on one
    // coupon make the page break fall inside the first product.
    for (int k = 0; k < 60; ++k)
        titulo("CF", 20, 1, 100 + k, "1.00", d(13));
    gravaTudo();
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        EXPECT_TRUE(imprimeRecebimentosPorProduto(m, leituraReceber(), leituraAplicativo(), opcoes(), d(31)));
    });
    // Fatal, because the second page is indexed right below.
    ASSERT_EQ(pg.size(), 2);
    EXPECT_EQ(pg[1].value(5), QString(produtoLinha("Produto", "Estoque atual", "Valor 1", "Valor 2", "Valor 3")));
    // The new page goes straight from the rule to the next title; the product line is not
    // repeated.
    EXPECT_EQ(pg[1].value(7), regua());
    EXPECT_EQ(pg[1].value(8).left(20), q("    02/03/2024     A"));
    // Every title once: 62 of the coupon, the invoice's and the service's.
    int linhas = 0;
    // A title line starts with four blanks and the 0 of its day, while product lines start at
    // column 3 with a letter. This works only as long as the issue days are below 10. Counting
    // over both pages shows that the break neither drops nor repeats a title.
    for (const QStringList& p : pg)
        for (const QString& l : corpo(p, 7))
            linhas += l.startsWith(q("    0")) ? 1 : 0;
    EXPECT_EQ(linhas, 62 + 1 + 1);
}

// ---- the window ----

TEST_F(ReceberRecebimentosTest, TheWindowRefusesBadInputAndPrints)
{
    // This window takes both data modules, the receivables one and the application one, as the
    // report functions read from both.
    TmrgRecebimentoClientes1 w(contexto(), rdp, *receber, *aplicativo);
    w.resize(1366 - 16, 768 - 38);
    // Has to come before the visibility checks: a child of a hidden window is never visible, so
    // they would fail whatever the grouping.
    w.show();
    // The default range looks back over 30 days up to today, as payments lie in the past. The
    // product tab starts on the same day.
    EXPECT_EQ(w.edtDataIn->text(), QDate::currentDate().addDays(-30).toString(q("dd/MM/yyyy")));
    EXPECT_EQ(w.edtDataFim->text(), QDate::currentDate().toString(q("dd/MM/yyyy")));
    EXPECT_EQ(w.edtData1->text(), w.edtDataIn->text());
    EXPECT_FALSE(w.chkCabcliExpandio->isVisible());
    // The option for the expanded heading belongs to the grouping by customer and only appears
    // once that is chosen.
    w.GrupoCliente->click();
    EXPECT_TRUE(w.chkCabcliExpandio->isVisible());
    EXPECT_FALSE(w.rMarcados->isChecked() || w.rDesmarcados->isChecked());
    const QString pasta = pastaImagens(q("receber_1366x768"));
    EXPECT_TRUE(w.grab().save(pasta + q("/recebimento_de_clientes.png")));
    for (QToolButton* b : {w.btnImprimir, w.btnExcel, w.btnSair})
        EXPECT_TRUE(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    w.pgcRelatorios->setCurrentIndex(1);
    EXPECT_TRUE(w.grab().save(pasta + q("/recebimento_de_clientes_produtos.png")));
    // Back to the first tab, because the button prints whichever report is in front.
    w.pgcRelatorios->setCurrentIndex(0);

    // The field aba says which tab the case belongs to, since each tab checks its own fields. Half
    // filled ranges, dates that don't exist, text in number fields and ticked lists without a
    // choice must each be refused by name.
    const struct {
        const char* caso;
        int aba;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"payment empty", 0, [&] { w.edtDataIn->setText(QString()); }, "Data de pagamento"},
        {"payment 31/02", 0, [&] { w.edtDataFim->setText(q("31/02/2024")); }, "Data de pagamento"},
        {"due half", 0, [&] { w.ChkDataVenc->setChecked(true); w.DateV1->setText(q("01/03/2024")); }, "Data de vencimento"},
        {"paid quote", 0, [&] { w.chkValorIgual->setChecked(true); w.edtValorIgual->setText(q("1' OR '1'='1")); }, "Parcelas c/ valor = a..."},
        {"company x", 0, [&] { w.chkCod->setChecked(true); w.edtCod->setText(q("0 OR 1=1")); }, "Código da empresa"},
        {"seller none", 0, [&] { w.chkVend->setChecked(true); w.edtVend->setCurrentIndex(-1); }, "Vendedor"},
        {"state none", 0, [&] { w.chkEstado->setChecked(true); w.edtEstado->setCurrentIndex(-1); }, "Estado do cliente"},
        {"issue empty", 1, [&] { w.edtData2->setText(q("  /  /    ")); }, "Emissão"},
        {"paid half", 1, [&] { w.chkDataVen->setChecked(true); w.edtDatav1->setText(q("01/03/2024")); }, "Data de Pagamento"},
        {"customer none", 1, [&] { w.chkCliente1->setChecked(true); w.edtCliente1->setCurrentIndex(-1); }, "Cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            if (k != w.chkAtivoInativo)
                k->setChecked(false);
        w.pgcRelatorios->setCurrentIndex(c.aba);
        // Both tabs get a valid range each time, so only the field spoiled by prepara can cause
        // the message.
        for (QLineEdit* e : {w.edtDataIn, w.edtData1})
            e->setText(q("01/03/2024"));
        for (QLineEdit* e : {w.edtDataFim, w.edtData2})
            e->setText(q("31/03/2024"));
        c.prepara();
        QStringList sqls;
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
        dialogs.expect(q(c.mensagem)).click(q("Fechar"));
        w.btnImprimirClick();
        // Removed before sqls goes out of scope, as the hook writes to it by reference.
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }
    // One box stays ticked and the others are cleared, which ends the bad input of the last case.
    for (QCheckBox* k : w.findChildren<QCheckBox*>())
        k->setChecked(k == w.chkAtivoInativo);
    w.pgcRelatorios->setCurrentIndex(0);
    // Returns to grouping by date after the click on GrupoCliente near the start, which the loop
    // above doesn't undo.
    w.grupoData->click();
    w.edtDataIn->setText(q("01/03/2024"));
    w.edtDataFim->setText(q("31/03/2024"));

    // Excel with the roll model ticked does nothing.
    w.chkModeloBobina->setChecked(true);
    QStringList sqls;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
    // Neither a query nor a dialog may follow: the roll layout has no sheet.
    w.btnExcelClick();
    vk::db::setReadHook({});
    EXPECT_TRUE(sqls.isEmpty());
    EXPECT_EQ(dialogs.pending(), 0);
    // "Imprimir" with it sends the groups to the roll.
    int grupos = 0;
    // Stands in for the printer. The window hands over a function that composes the report, and
    // running it with a sender that only counts shows that the groups arrive. Returning true tells
    // the window that it worked.
    w.rolo = [&](const std::function<void(const EnvioRolo&)>& compoe) {
        compoe([&](const QList<GrupoRolo>&) { ++grupos; });
        return true;
    };
    w.btnImprimirClick();
    // A loose lower limit; a single day with three receipts already makes 15 calls in the roll
    // test above.
    EXPECT_GT(grupos, 10);
    EXPECT_EQ(dialogs.pending(), 0);
    // Unticked so that the next click opens the page preview again, which the dialogs queued below
    // wait for.
    w.chkModeloBobina->setChecked(false);

    // A typed name reaches the database bound; the page as its user sees it, and its PDF.
    w.ChkNome->setChecked(true);
    // The quotes have to stay part of the name that is searched for. No customer is called that,
    // so the report must come out empty; rows in it would mean the text had acted as a condition.
    w.edtNome->setText(q("BETO' OR 'A'='A"));
    // The same list is used again by the new hook, so the earlier content must not count.
    sqls.clear();
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(q("recebimentos.pdf"));
    // Written while the preview is open; the file is read after the click has returned.
    dialogs.inspect([&](QDialog&) { EXPECT_TRUE(vk::report::writePdf(rdp.documento(), pdf)); }).reject();
    w.btnImprimirClick();
    vk::db::setReadHook({});
    for (const QString& s : sqls)
        EXPECT_FALSE(s.contains(QLatin1String("BETO"))) << s.toStdString();
    // Interest, discount, amount paid and credit are all zero, in that order. simplified() removes
    // the padding between the columns.
    EXPECT_TRUE(pdfText(pdf).simplified().contains(q("Total entre as datas: 01/03/2024 a 31/03/2024 Juros. 0,00 Desc. 0,00 0,00 0,00")))
        << pdfText(pdf).toStdString();
    // Without the name filter the receipts of March come back, so the picture shows a filled page.
    w.ChkNome->setChecked(false);
    dialogs.inspect([&](QDialog&) {
               EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta + q("/pagina_recebimento_de_clientes.png")));
           })
        .reject();
    w.btnImprimirClick();
    // The product tab runs from the same button.
    w.pgcRelatorios->setCurrentIndex(1);
    QStringList titulo;
    // Appends to the list each time a preview opens, so comparing it with a single title also
    // shows that the preview opened exactly once.
    dialogs.inspect([&](QDialog&) { titulo << paginasDe(rdp).value(0).value(0).trimmed(); }).reject();
    w.btnImprimirClick();
    EXPECT_EQ(titulo, QStringList{s("Relatório por produtos")});
    EXPECT_EQ(dialogs.pending(), 0);
}
