// "Contas a receber": the corrected value of each instalment (compounded, simple, none; the
// report's rate or the instalment's own), the days and their columns, the tolerance, the value
// filters, the customer's credits and the final totals checked against sums the test makes in
// SQL, the expanded header, the "Totalizador" sheet cell by cell, and a run that fails half-way.
#include "tests/reports/ReceberFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>

#include <core/FileExcel.h>

#include <platform/db/Query.h>

#include <QFileDialog>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

// The day the arrears are counted to. 2024 is a leap year, so 20 February is 40 days before it (9
// + 31) and 15 February is 45.
const QDate kLimite(2024, 3, 31);

// Tests write customers and instalments through the fixture, call relatorio() for the printed
// pages and compare lines built column by column. The sheet and the failing run call
// imprimeContasAReceber themselves, as they need their own Molde.
class ReceberAtrasoTest : public ReceberFixture {
protected:
    QList<QStringList> relatorio(OpcoesAtraso o)
    {
        // The options come by value, so filling in the missing cut-off does not touch the caller's
        // copy, and a test can change one option and print again.
        if (!o.dataLimite.isValid())
            o.dataLimite = kLimite;
        return paginas([&] {
            // The null second argument is where the sheet test passes its FileExcel; without it
            // the run goes to the printed report only.
            Molde m(rdp, nullptr);
            imprimeContasAReceber(m, leituraReceber(), leituraAplicativo(), o, nullptr, kLimite);
        });
    }
    // An instalment line as the report prints it.
    static QString linhaParcela(const char* tit, int par, const QDate& emi, const QDate& ven, int dias, const char* saldo, const char* v,
                                const char* acumulado)
    {
        Linha l;
        l.e(15, QLatin1String(tit)).e(40, QString::number(par)).e(45, data(emi)).e(60, data(ven));
        // An overdue instalment prints its days and puts the balance in the column ending at 101.
        // One due on the cut-off or later, with 0 or -10 days, prints no day count and puts the
        // balance in the column ending at 87.
        if (dias > 0)
            l.d(78, QString::number(dias)).d(101, QLatin1String(saldo));
        else
            l.d(87, QLatin1String(saldo));
        // The last figure is the customer's running total, not the instalment's own value: 110,00
        // followed by 50,00 shows 160,00.
        return l.d(118, QLatin1String(v)).d(135, QLatin1String(acumulado));
    }
    // The open balance and credits of the listed customers, written from the report's rule.
    QString somaSql(const QString& sql) { return vk::Decimal::parse(rec(sql).toString().isEmpty() ? QStringLiteral("0") : rec(sql).toString()).round(2).toString(); }
};

} // namespace

TEST_F(ReceberAtrasoTest, CorrectedValueFollowsTheInterestModeAndTheRate)
{
    cliente(1, QStringLiteral("ANA"));
    grava();
    // Rates are per cent a day. Compounding works by blocks of 30 days, the rest being simple: 40
    // days at 1 give 100 x 1,30 x 1,10 = 143,00, and 45 at 0,33 give 250 x 1,099 x 1,0495 =
    // 288,35. Under 30 days both modes agree. Simple interest on the same 45 days gives 287,125,
    // which rounds to the even 287,12.
    const struct {
        const char* caso;
        QDate vencimento;
        const char* saldo;
        const char* taxaParcela;
        const char* taxaRelatorio;
        Juros juros;
        int dias;
        const char* v;
    } casos[] = {
        {"due on the cut-off", kLimite, "100.00", "1", "0", Juros::Capitalizado, 0, "100,00"},
        {"ten days simple", QDate(2024, 3, 21), "100.00", "1", "0", Juros::Simples, 10, "110,00"},
        {"ten days compounded equals simple", QDate(2024, 3, 21), "100.00", "1", "0", Juros::Capitalizado, 10, "110,00"},
        {"forty days compounded", QDate(2024, 2, 20), "100.00", "1", "0", Juros::Capitalizado, 40, "143,00"},
        {"45 days simple, ties to even", QDate(2024, 2, 15), "250.00", "0", "0.33", Juros::Simples, 45, "287,12"},
        {"45 days compounded", QDate(2024, 2, 15), "250.00", "0", "0.33", Juros::Capitalizado, 45, "288,35"},
        {"rate 0 takes the instalment's", QDate(2024, 3, 21), "100.00", "2", "0", Juros::Simples, 10, "120,00"},
        {"no instalment rate keeps the balance", QDate(2024, 3, 21), "100.00", "0", "0", Juros::Simples, 10, "100,00"},
        {"no interest", QDate(2024, 3, 21), "100.00", "1", "0", Juros::Nenhum, 10, "100,00"},
        {"not yet due", QDate(2024, 4, 10), "100.00", "1", "0", Juros::Capitalizado, -10, "100,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The customer stays from case to case but the instalments are cleared, so each report
        // holds one instalment and its line is always at index 1.
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        Parcela p;
        p.vencimento = c.vencimento;
        p.saldo = QLatin1String(c.saldo);
        p.taxa = QLatin1String(c.taxaParcela);
        parcela(p);
        gravaTudo();
        OpcoesAtraso o;
        o.juros = c.juros;
        // A report rate of 0 means "use the instalment's own": with 2 on the instalment, ten days
        // on 100,00 give 120,00. If both are 0 the balance is printed unchanged.
        o.taxa = vk::Decimal::parse(QLatin1String(c.taxaRelatorio));
        const auto pg = relatorio(o);
        ASSERT_EQ(pg.size(), 1);
        const QStringList l = corpo(pg[0]);
        ASSERT_GE(l.size(), 2);
        EXPECT_EQ(l[0], QString(Linha().e(1, "1").e(7, "ANA").e(48, "Telefone: ")));
        // Swapping the point for a comma is enough because the balances in the table are below
        // 1000; a larger one would also need the thousands separator.
        const QByteArray saldo = QByteArray(c.saldo).replace('.', ',');
        // The value is passed twice because, with a single instalment, the running total equals
        // it.
        EXPECT_EQ(l[1], linhaParcela("T1", 1, QDate(2024, 1, 2), c.vencimento, c.dias, saldo.constData(), c.v, c.v));
    }
}

TEST_F(ReceberAtrasoTest, ToleranceSelectsOnlyAndTheDaysStillRunFromTheDueDate)
{
    cliente(1, QStringLiteral("ANA"));
    grava();
    Parcela a;
    a.titulo = QStringLiteral("A");
    a.vencimento = QDate(2024, 3, 26); // 5 days: within the tolerance
    a.saldo = QStringLiteral("10.00");
    parcela(a);
    Parcela b = a;
    // B copies A's amount and dates before changing them, so what sets the two apart for the
    // tolerance is one day: 6 days late against 5.
    b.titulo = QStringLiteral("B");
    b.vencimento = QDate(2024, 3, 25); // 6 days
    b.taxa = QStringLiteral("1");
    parcela(b);
    Parcela c = a;
    c.titulo = QStringLiteral("C");
    c.vencimento = QDate(2024, 4, 5); // not due: the SQL leaves it out
    parcela(c);
    gravaTudo();
    OpcoesAtraso o;
    o.titulos.vencidosAntes = kLimite;
    // The tolerance decides who is listed and is not taken off the days: B is charged for all 6,
    // 10,00 + 6% = 10,60, not for the one day beyond 5.
    o.tolerancia = 5;
    o.juros = Juros::Simples;
    const QStringList l = corpo(relatorio(o).value(0));
    ASSERT_GE(l.size(), 3);
    // Index 1, straight after the customer's header, must be B; had A passed the tolerance it
    // would stand here.
    EXPECT_EQ(l[1], linhaParcela("B", 1, QDate(2024, 1, 2), QDate(2024, 3, 25), 6, "10,00", "10,60", "10,60"));
    // The total has nothing still to fall due, 10,00 overdue and 10,60 corrected, so neither A nor
    // C was added in.
    EXPECT_EQ(l[2], QString(Linha().d(30, "Total do cliente: ANA").d(87, "0,00").d(101, "10,00").d(135, "10,60")));
}

TEST_F(ReceberAtrasoTest, CreditsValueFiltersAndTotalsAgainstTheSumsOfTheRule)
{
    cliente(1, QStringLiteral("ANA"));
    cliente(2, QStringLiteral("BETO"));
    cliente(3, QStringLiteral("CARLA"));
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 3, 21);
    p.saldo = QStringLiteral("100.00");
    p.taxa = QStringLiteral("1");
    parcela(p); // ANA: 110,00
    p.titulo = QStringLiteral("T2");
    p.vencimento = QDate(2024, 4, 30);
    p.saldo = QStringLiteral("50.00");
    parcela(p); // ANA: not due, 50,00
    credito(1, QDate(2024, 3, 1), "30.00", "DEVOLUCAO");
    credito(1, QDate(2024, 3, 2), "0", "ZERADO"); // counted in the sum, not listed
    p.cliente = 2;
    p.titulo = QStringLiteral("B1");
    p.vencimento = QDate(2024, 3, 21);
    p.saldo = QStringLiteral("20.00");
    parcela(p); // BETO: 22,00, fails "Parcelas acima de" 60,00
    credito(2, QDate(2024, 3, 1), "200.00", "ADIANTAMENTO");
    credito(3, QDate(2024, 3, 1), "999.00"); // CARLA has no instalment: never reaches the header
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Simples;
    // The limit keeps an instalment equal to it, so ANA's 50,00 stays. BETO's 20,00, or 22,00
    // corrected, is below it and loses its line, yet his header and credits are still printed.
    o.parcelasAcimaDe = vk::Decimal::parse(QStringLiteral("50.00")); // 50,00 kept: equal
    const auto pg = relatorio(o);
    ASSERT_EQ(pg.size(), 1);
    const QStringList l = corpo(pg[0]);
    // ANA closes at 110,00 + 50,00 - 30,00 = 130,00 and BETO at 0 - 200,00. The final 160,00 is
    // the corrected value before credits. The last line starts from the balance without interest,
    // 150,00 - 230,00 = -80,00. The credit of zero has no line, and CARLA's 999,00 is in no sum.
    const QStringList esperado{
        Linha().e(1, "1").e(7, "ANA").e(48, "Telefone: "),
        linhaParcela("T1", 1, QDate(2024, 1, 2), QDate(2024, 3, 21), 10, "100,00", "110,00", "110,00"),
        linhaParcela("T2", 1, QDate(2024, 1, 2), QDate(2024, 4, 30), 0, "50,00", "50,00", "160,00"),
        Linha().d(30, "Total do cliente: ANA").e(40, "Data").e(60, s("Histórico")).e(123, s("Valor crédito")),
        QString(),
        Linha().e(40, "01/03/2024").e(60, "DEVOLUCAO").d(135, "30,00"),
        QString(),
        Linha().d(67, "Creditos: 30,00").d(87, "50,00").d(101, "100,00").d(135, "130,00"),
        regua(),
        Linha().e(1, "2").e(7, "BETO").e(48, "Telefone: "),
        Linha().d(30, "Total do cliente: BETO").e(40, "Data").e(60, s("Histórico")).e(123, s("Valor crédito")),
        QString(),
        Linha().e(40, "01/03/2024").e(60, "ADIANTAMENTO").d(135, "200,00"),
        QString(),
        Linha().d(67, "Creditos: 200,00").d(87, "0,00").d(101, "0,00").d(135, "-200,00"),
        regua(),
        QString(),
        Linha().d(72, "T O T A L    F I N A L: ").d(87, "50,00").d(101, "100,00").d(135, "160,00"),
        Linha().d(135, "TOTAL SEM JUROS: 150,00"),
        Linha().d(87, s("CRÉDITOS 230,00")).d(135, s("TOTAL MENOS CRÉDITOS: -80,00")),
    };
    EXPECT_EQ(txt(l), txt(esperado));
    // The totals from the rule written in SQL: the listed customers' open balances and credits.
    EXPECT_EQ(somaSql(QStringLiteral("SELECT SUM(VLR_SALDO) FROM CONTASARECEBER WHERE COD_CLI = 1")), QStringLiteral("150.00"));
    // Credits count for customers who have an instalment, even one the value filter dropped, so
    // BETO's 200,00 is in: 30,00 + 0 + 200,00. CARLA has none and stays out.
    EXPECT_EQ(somaSql(QStringLiteral("SELECT SUM(VALOR_CRE) FROM CREDITOS WHERE COD_CLI IN (SELECT DISTINCT COD_CLI FROM CONTASARECEBER)")),
              QStringLiteral("230.00"));
}

TEST_F(ReceberAtrasoTest, DebtFilterComparesTheBoundAmountAndNamesMatchLiterally)
{
    cliente(1, QStringLiteral("O'REILLY %"));
    cliente(2, QStringLiteral("O'REILLY X"));
    cliente(3, QStringLiteral("OREILLY"));
    grava();
    for (int c : {1, 2, 3}) {
        Parcela p;
        p.cliente = c;
        p.vencimento = QDate(2024, 3, 1);
        // Customer 2 owes exactly the limit set below, which must exclude him: this filter asks
        // for more than the amount, unlike the instalment filter, which keeps an equal one.
        p.saldo = c == 2 ? QStringLiteral("99.99") : QStringLiteral("100.00");
        parcela(p);
    }
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Nenhum;
    o.totalizador = true;
    // The name is matched from its start and holds a quote, which would break the statement if
    // pasted into it as it is. It fits customers 1 and 2 but not OREILLY.
    o.clientes.nome = QStringLiteral("O'REILLY");
    o.saldoAcima = vk::Decimal::parse(QStringLiteral("99.99"));
    // Computed by the test: customers starting "O'REILLY" whose open balance is above 99,99.
    const QVariant esperado = rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES CL WHERE CL.NOME STARTING WITH 'O''REILLY' AND "
                                                 "(SELECT SUM(R.VLR_SALDO) FROM CONTASARECEBER R WHERE R.COD_CLI = CL.CODIGO) > 99.99"));
    const QStringList l = corpo(relatorio(o).value(0));
    // Checks the data before the report: if the rule in SQL did not pick one customer, the line
    // expected next would prove nothing.
    ASSERT_EQ(esperado.toInt(), 1);
    // With the totalizer on, a customer takes a single line holding both header and totals, so the
    // amounts are sought at index 0 and not on a separate total line.
    EXPECT_EQ(l.value(0), QString(Linha().e(1, "1 ").e(7, "O'REILLY % ").e(48, "Telefone: ").d(87, "0,00").d(101, "100,00").d(135, "100,00")));
    o.clientes.nome = QStringLiteral("O'REILLY %");
    // With the debt limit gone, customer 2 can be kept out only by the name. Read as a wildcard,
    // the % would let "O'REILLY X" in and fill the second line.
    o.saldoAcima.reset();
    const QStringList l2 = corpo(relatorio(o).value(0));
    EXPECT_TRUE(l2.value(0).startsWith(QLatin1String("1 ")));
    EXPECT_TRUE(l2.value(1).isEmpty());
}

TEST_F(ReceberAtrasoTest, ExpandedHeaderRepeatsBeforeEveryInstalmentAndFetchesTheCreditsAgain)
{
    cliente(1, QStringLiteral("ANA"), {{QStringLiteral("FANTASIA"), QStringLiteral("LOJA ANA")}, {QStringLiteral("CPF"), QStringLiteral("123")}});
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 3, 21);
    p.saldo = QStringLiteral("10.00");
    parcela(p);
    // Only the title changes, so the same customer gets two instalments and the expanded header
    // must appear twice.
    p.titulo = QStringLiteral("T2");
    parcela(p);
    credito(1, QDate(2024, 3, 1), "5.00");
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Nenhum;
    o.cabecalhoExpandido = true;
    const QStringList l = corpo(relatorio(o).value(0));
    EXPECT_EQ(l.count(QString(Linha().e(1, "1").e(7, "ANA").e(48, "Telefone: "))), 2);
    EXPECT_EQ(l.count(QString(Linha().e(10, "Fantasia: LOJA ANA"))), 2);
    EXPECT_EQ(l.count(QString(Linha().e(10, "CPF: 123"))), 2);
    // Credits of 5,00 once in the report, however often they were fetched.
    EXPECT_TRUE(l.last().contains(s("CRÉDITOS 5,00")));
}

TEST_F(ReceberAtrasoTest, TotalizerSheetCellByCellBeforeCredits)
{
    cliente(1, QStringLiteral("ANA"), {{QStringLiteral("FONE1"), QStringLiteral("5555")}});
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 3, 21);
    p.saldo = QStringLiteral("100.00");
    p.taxa = QStringLiteral("1");
    parcela(p);
    credito(1, QDate(2024, 3, 1), "30.00");
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Simples;
    o.totalizador = true;
    // This run does not pass through relatorio(), so the cut-off has to be set here.
    o.dataLimite = kLimite;
    const QString arquivo = folder() + QStringLiteral("/totalizador.xlsx");
    FileExcel excel;
    // Replaced by an empty function so that the finished sheet is not opened on the machine
    // running the tests.
    excel.mostraArquivo = [](const QString&) {};
    // Both answers are queued before the run, since the dialogs come up inside it. The cast to a
    // reference throws if the dialog is not a file dialog, so a wrong one cannot pass unnoticed.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    {
        // The inner block destroys the Molde before the sheet is read back.
        Molde m(rdp, &excel);
        ASSERT_TRUE(imprimeContasAReceber(m, leituraReceber(), leituraAplicativo(), o, nullptr, kLimite));
    }
    // Both queued dialogs must have been used; a run that never asked for the file or never
    // reported success leaves one pending.
    EXPECT_EQ(dialogs.pending(), 0);
    const auto c = sheetCells(arquivo);
    EXPECT_EQ(c.value(QStringLiteral("A1")), QStringLiteral("Cliente"));
    EXPECT_EQ(c.value(QStringLiteral("F1")), QStringLiteral("Vencer"));
    EXPECT_EQ(c.value(QStringLiteral("I1")), QString::fromUtf8("Crédito"));
    EXPECT_EQ(c.value(QStringLiteral("A2")), QStringLiteral("1"));
    EXPECT_EQ(c.value(QStringLiteral("B2")), QStringLiteral("ANA"));
    EXPECT_EQ(c.value(QStringLiteral("C2")), QStringLiteral("5555"));
    EXPECT_EQ(c.value(QStringLiteral("F2")), QStringLiteral("#0"));
    // The overdue balance is 100 and the corrected value 110, ten days at 1%. The credit of 30 has
    // its own column and is not taken off, which would make 80. Amounts read back with a #, while
    // the code and the phone do not.
    EXPECT_EQ(c.value(QStringLiteral("G2")), QStringLiteral("#100"));
    EXPECT_EQ(c.value(QStringLiteral("H2")), QStringLiteral("#110")); // before the credits
    EXPECT_EQ(c.value(QStringLiteral("I2")), QStringLiteral("#30"));
    // One customer fills row 2 and nothing follows it, not even a total row.
    EXPECT_FALSE(c.contains(QStringLiteral("A3")));
}

TEST_F(ReceberAtrasoTest, ARunThatFailsHalfWayLeavesNoReportAndNoSheet)
{
    cliente(1, QStringLiteral("ANA"));
    cliente(2, QStringLiteral("BETO"));
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 3, 21);
    p.saldo = QStringLiteral("10.00");
    parcela(p);
    gravaTudo();
    OpcoesAtraso o;
    o.dataLimite = kLimite;
    int cliente = 0;
    // The receivables connection goes away after the customers were read: the run fails.
    {
        Molde m(rdp, nullptr);
        // The connection is dropped after the rows are written and the Molde exists, so the
        // failure comes from the call below and not from the set-up.
        receber->dtmConectBancoMrg(false);
        EXPECT_ANY_THROW(imprimeContasAReceber(m, leituraReceber(), leituraAplicativo(), o, &cliente, kLimite));
    }
    // Checked outside the block, once the Molde is destroyed: the printer must not be left with an
    // open report after the exception.
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ReceberAtrasoTest, SaleItemsOfTheCustomersCouponsAndInvoicesUnderItsTotal)
{
    cliente(1, QStringLiteral("ANA"));
    produto(10, "ARROZ");
    produto(11, "FEIJAO");
    // Coupon numbers repeat between desks, so a sale is found by number and desk together. The
    // instalments below name coupon 100 of desk 2, which holds the rice.
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COD_CLI) VALUES "
                       "(100, 2, '2024-03-01', 10, 2, 1234.5, 2469, 1)"));
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COD_CLI) VALUES "
                       "(100, 3, '2024-03-01', 11, 1, 9, 9, 1)")); // another desk's coupon 100
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, COD_CLI) VALUES (500, 1, 11, 2.5, 4, 10, 1)"));
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 4, 10);
    p.saldo = QStringLiteral("10.00");
    p.tipo = QStringLiteral("CF");
    p.numero = 100;
    p.caixa = 2;
    parcela(p);
    // A second instalment of the same coupon. Listing the items once per instalment instead of
    // once per sale would print the rice twice.
    p.titulo = QStringLiteral("T2");
    p.parcela = 2;
    parcela(p); // the same coupon: its items once
    // The invoice instalment points to sale 500 by type and number, with the desk set back to 0 so
    // that desk 2 is not carried over from the coupon.
    p.titulo = QStringLiteral("N1");
    p.tipo = QStringLiteral("NF");
    p.numero = 500;
    p.caixa = 0;
    parcela(p);
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Nenhum;
    o.produtosVenda = true;
    const QStringList l = corpo(relatorio(o).value(0));
    // Quantity times unit price gives the subtotal: 2 x 1.234,50 = 2.469,00. Quantities print
    // without padding zeros, as in 2 and 2,5, and amounts with two decimals.
    const QString cupom = Linha().e(25, "CF").e(30, "100").e(40, "ARROZ").d(88, "2").e(90, "X").d(103, "1.234,50").e(105, "=").d(118, "2.469,00");
    const QString nota = Linha().e(25, "NF").e(30, "500").e(40, "FEIJAO").d(88, "2,5").e(90, "X").d(103, "4,00").e(105, "=").d(118, "10,00");
    ASSERT_GE(l.size(), 7);
    EXPECT_EQ(l.count(cupom), 1);
    EXPECT_EQ(l.count(nota), 1);
    // The order is header at 0, instalments at 1 to 3, total at 4, then the coupon's item, the
    // invoice's item and the closing rule at 7.
    EXPECT_EQ(l.indexOf(cupom), 5); // after the header, three instalments and the total
    EXPECT_EQ(l.value(7), regua());
    // FEIJAO is sold both on the invoice and on desk 3's coupon. Matching coupons by number alone
    // would bring in the second and make two lines.
    EXPECT_EQ(l.filter(QStringLiteral("FEIJAO")).size(), 1); // desk 3's coupon 100 is another sale
}

TEST_F(ReceberAtrasoTest, AddressDocumentAndHistoryLines)
{
    cliente(1, QStringLiteral("ANA"), {{QStringLiteral("TIPOCLI"), QStringLiteral("J")}, {QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-90")},
                                       {QStringLiteral("ENDERECO"), QStringLiteral("RUA A 1")}});
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 4, 10);
    p.saldo = QStringLiteral("10.00");
    p.obs = QStringLiteral("VENDA BALCAO");
    parcela(p);
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Nenhum;
    o.enderecoDocumento = true;
    o.historico = true;
    const QStringList l = corpo(relatorio(o).value(0));
    ASSERT_GE(l.size(), 4);
    // The document joins the header line while the address takes the next one. That moves the
    // instalment to index 2 and its note to index 3.
    EXPECT_EQ(l[0], QString(Linha().e(1, "1").e(7, "ANA").e(48, "Telefone: ").e(78, "CNPJ: 12.345.678/0001-90")));
    EXPECT_EQ(l[1], QString(Linha().e(10, s("Endereço: RUA A 1"))));
    EXPECT_EQ(l[3], QString(Linha().e(5, "obs: VENDA BALCAO")));
}

// The titles of an NF-e never authorised are in no line nor total: one line at the end sums them.
TEST_F(ReceberAtrasoTest, TitlesOfAnNfeNeverAuthorisedSummedApart)
{
    cliente(1, QStringLiteral("ANA"));
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 3, 21);
    p.saldo = QStringLiteral("100.00");
    p.tipo = QStringLiteral("NF");
    p.numero = 5;
    parcela(p); // the pending NF-e's
    p.titulo = QStringLiteral("T2");
    p.numero = 6;
    p.saldo = QStringLiteral("50.00");
    parcela(p); // an authorised one's
    gravaTudo();
    OpcoesAtraso o;
    o.juros = Juros::Nenhum;
    // The entry carries the 5 of the first title's number. The second title has 6, so it stays in
    // the lines and the totals.
    o.nfePendentes = {{5, 0, 1}};
    const QString texto = corpo(relatorio(o).value(0)).join(QLatin1Char('\n'));
    // T1 is the title a Parcela carries until a test changes it, so it belongs to the pending
    // invoice and must not be listed.
    EXPECT_FALSE(texto.contains(QStringLiteral("T1 "))) << texto.toStdString();
    // The total must be the 50,00 of the other title, and the separate line at the end the pending
    // 100,00. Both expected amounts come from SQL with the point turned into a comma, which is
    // enough below 1000.
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL SEM JUROS: ") + somaSql(QStringLiteral("SELECT SUM(VLR_SALDO) FROM CONTASARECEBER WHERE NUMERO_OP <> 5"))
                                   .replace(QLatin1Char('.'), QLatin1Char(','))))
        << texto.toStdString();
    // The text report prints without accents.
    EXPECT_TRUE(texto.contains(s("TÍTULOS DE NF-E PENDENTE (NÃO AUTORIZADA), FORA DOS TOTAIS: ") +
                               somaSql(QStringLiteral("SELECT SUM(VLR_SALDO) FROM CONTASARECEBER WHERE NUMERO_OP = 5")).replace(QLatin1Char('.'), QLatin1Char(','))))
        << texto.toStdString();
}
