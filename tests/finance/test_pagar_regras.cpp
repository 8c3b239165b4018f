// What the payables decide without windows: the split of a title into parcels and their due
// dates, the sum check, interest, discount, the rest left open and the use of supplier credits;
// and the exact interest routine shared with the receivables.
#include <base/frmfuncvkq.h>
#include <finance/payables/rules/ParcelasPagar.h>

#include <gtest/gtest.h>

using namespace vk::pagar;
using vk::literals::operator""_dec;

namespace {

// Checks calculation rules that work on plain values, with no fixture or database. A test fills a
// small structure or a table of cases, calls the rule and compares exact decimals, dates and
// refusal messages. The rules report problems in what they return, so tests read lists of messages
// or result fields. This helper and the next turn a list of parcels into one line of text, so a
// failed case shows the whole schedule at once.
QString datas(const QList<Parcela>& l)
{
    QStringList s;
    for (const Parcela& p : l) s << p.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    return s.join(QLatin1Char(' '));
}
// Comparing text also fixes the number of decimals: "25" would not match "25.00".
QString valores(const QList<Parcela>& l)
{
    QStringList s;
    for (const Parcela& p : l) s << p.valor.toString();
    return s.join(QLatin1Char(' '));
}

TEST(PagarRegras, ParcelsOfATitleTheLastTakesTheRest)
{
    // 100.00 in 3 gives a base of 33.33, and the last parcel takes 100.00 - 66.66 = 33.34. Without
    // a fixed day the period is counted in days: 10/01 plus 30 is 09/02. With a fixed day and
    // period 30, each date moves one month from the one before, so 31/01 becomes 28/02 and the
    // later dates stay on the 28th. A period of 45 adds days even then: 31/01 leads to 17/03.
    struct Caso {
        const char* valor;
        int n, periodo;
        QDate primeiro;
        bool diaFixo;
        const char* valores;
        const char* datas;
    } casos[] = {
        {"100.00", 3, 30, QDate(2026, 1, 10), false, "33.33 33.33 33.34", "10/01/2026 09/02/2026 11/03/2026"},
        {"100.00", 3, 15, QDate(2026, 1, 10), false, "33.33 33.33 33.34", "10/01/2026 25/01/2026 09/02/2026"},
        {"100.00", 4, 30, QDate(2027, 1, 31), true, "25.00 25.00 25.00 25.00", "31/01/2027 28/02/2027 28/03/2027 28/04/2027"},
        // A multiple of 30 on a fixed day moves that many months; another period by its days.
        {"90.00", 3, 60, QDate(2027, 1, 31), true, "30.00 30.00 30.00", "31/01/2027 31/03/2027 31/05/2027"},
        {"90.00", 3, 45, QDate(2027, 1, 31), true, "30.00 30.00 30.00", "31/01/2027 17/03/2027 01/05/2027"},
        // Ties of the base value go to even: 0.125 is 0.12, the last takes 0.13.
        {"0.25", 2, 30, QDate(2026, 1, 1), false, "0.12 0.13", "01/01/2026 31/01/2026"},
        {"10.00", 1, 30, QDate(2026, 1, 1), false, "10.00", "01/01/2026"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " in " + std::to_string(c.n));
        Geracao g;
        g.valorTitulo = vk::Decimal::parse(QLatin1String(c.valor));
        g.parcelas = c.n;
        g.periodo = c.periodo;
        g.primeiroVencimento = c.primeiro;
        g.diaFixo = c.diaFixo;
        // One per cent a day, which is what lets the last check of the loop divide the parcel
        // value by 100.
        g.taxaDia = 1;
        const QList<Parcela> l = geraParcelas(g);
        EXPECT_EQ(valores(l), QLatin1String(c.valores));
        EXPECT_EQ(datas(l), QLatin1String(c.datas));
        vk::Decimal soma;
        for (const Parcela& p : l) soma += p.valor;
        // Holds for every case, whatever the rounding: the parcels must add up exactly to the
        // title.
        EXPECT_EQ(soma, g.valorTitulo);
        // 33.33 / 100 is 0.3333 with four decimals and 0.33 once rounded to two.
        EXPECT_EQ(l.first().jurosDia, ArredondaCasas(2, l.first().valor.divide(100, 4)));
    }
}

TEST(PagarRegras, ReGenerationCountsEveryDueDateFromTheEmission)
{
    Geracao g;
    g.valorTitulo = 300.00_dec;
    g.parcelas = 4;
    g.periodo = 30;
    // The first due date is already one period after the emission: 30, 60, 90 and 120 days after 1
    // March. The first due date in g is left unset, since the emission date is passed instead.
    const QList<Parcela> l = geraParcelasAlteracao(g, QDate(2026, 3, 1));
    EXPECT_EQ(valores(l), QStringLiteral("75.00 75.00 75.00 75.00"));
    EXPECT_EQ(datas(l), QStringLiteral("31/03/2026 30/04/2026 30/05/2026 29/06/2026"));
}

TEST(PagarRegras, HeaderChecksAllOfThemInOrder)
{
    Geracao g;
    g.valorTitulo = 0;
    g.parcelas = 0;
    g.periodo = 0;
    // All three faults come back together, in the order value, parcels, period, instead of
    // stopping at the first.
    const QList<Recusa> r = confereGeracao(g);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].mensagem, QStringLiteral("Valor do título não informado."));
    EXPECT_EQ(r[1].mensagem, QStringLiteral("Número de parcelas não informado."));
    EXPECT_EQ(r[2].mensagem, QStringLiteral("Periodicidade de parcelas inválido."));
    // The optional text replaces the last word of the period message.
    EXPECT_EQ(confereGeracao(g, QStringLiteral("invalido"))[2].mensagem, QStringLiteral("Periodicidade de parcelas invalido."));
    g.valorTitulo = 10;
    g.parcelas = 2;
    // A negative period is refused just like zero, and it is the only fault left.
    g.periodo = -5;
    EXPECT_EQ(confereGeracao(g).size(), 1);
    g.periodo = 30;
    EXPECT_TRUE(confereGeracao(g).isEmpty());
}

TEST(PagarRegras, SumCheckCorrectsTheLastParcelAndRefusesEmptyOnes)
{
    // These add up to 100.01. The excess of 0.01 comes off the last parcel, 33.35 - 0.01 = 33.34,
    // and is returned as a proposal that the test then writes into the list itself.
    QList<Parcela> l = {{1, 33.33_dec, {}, {}}, {2, 33.33_dec, {}, {}}, {3, 33.35_dec, {}, {}}};
    ConferenciaSoma c = confereSoma(l, 100.00_dec);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.mensagem, QStringLiteral("Soma das parcelas é diferente do valor do título."));
    EXPECT_TRUE(c.corrigida);
    EXPECT_EQ(c.ultimaCorrigida, 33.34_dec);
    l[2].valor = 33.34_dec;
    EXPECT_TRUE(confereSoma(l, 100.00_dec).ok);
    // The sum is wrong here too, but the empty parcel is reported first and no correction is
    // offered.
    l[1].valor = 0;
    c = confereSoma(l, 100.00_dec);
    EXPECT_EQ(c.mensagem, QStringLiteral("Parcela com valor inválido."));
    // A position counted from zero, not the parcel's number, which is 2.
    EXPECT_EQ(c.parcelaInvalida, 1);
    EXPECT_FALSE(c.corrigida);
}

TEST(PagarRegras, InterestSimpleAndCompoundedExact)
{
    // Compounding works in blocks of 30 days, with simple interest for the days left over. At 1 a
    // day, 40 days turn 100.00 into 130.00 and then, with 10% more, into 143.00. At 0.1 a day, 65
    // days give 1030.00, 1060.90 and, with 0.5% more, 1066.2045, rounded to 1066.20. Negative days
    // add nothing.
    struct Caso {
        bool composto;
        const char* valor;
        int dias;
        const char* taxa;
        const char* esperado;
    } casos[] = {
        {false, "100.00", 10, "1", "110.00"},
        {true, "100.00", 40, "1", "143.00"},
        {true, "100.00", 30, "1", "130.00"},
        {false, "1000.00", 65, "0.1", "1065.00"},
        {true, "1000.00", 65, "0.1", "1066.20"},
        {false, "100.00", -3, "1", "100.00"},
        {false, "0.05", 1, "10", "0.05"}, // 0.005 of interest, tie to even: 0.00
        {false, "0.15", 1, "10", "0.17"}, // 0.015: 0.02
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(CalculaJuros(c.composto, vk::Decimal::parse(QLatin1String(c.valor)), c.dias, vk::Decimal::parse(QLatin1String(c.taxa))),
                  vk::Decimal::parse(QLatin1String(c.esperado)));
    }
    EXPECT_EQ(DivisaoSegura(100.00_dec, 3, 2), 33.33_dec);
    // A zero divisor gives zero instead of an error.
    EXPECT_EQ(DivisaoSegura(100.00_dec, 0, 2), 0);
    // A payment: only late, only with a rate, never for an index-linked parcel.
    const QDate venc(2026, 5, 1);
    EXPECT_EQ(valorComJuros(100.00_dec, venc, venc.addDays(10), 1, false, false), 110.00_dec);
    EXPECT_EQ(valorComJuros(100.00_dec, venc, venc.addDays(40), 1, true, false), 143.00_dec);
    // Paying on the due date itself is not late, so no interest is added.
    EXPECT_EQ(valorComJuros(100.00_dec, venc, venc, 1, true, false), 100.00_dec);
    EXPECT_EQ(valorComJuros(100.00_dec, venc, venc.addDays(10), 0, true, false), 100.00_dec);
    EXPECT_EQ(valorComJuros(100.00_dec, venc, venc.addDays(10), 1, true, true), 100.00_dec);
}

TEST(PagarRegras, DiscountRestAndInterestPaid)
{
    EXPECT_EQ(descontoPermitido(100.00_dec, 90.00_dec), 10.00_dec);
    // Paying more than is owed gives no negative discount.
    EXPECT_EQ(descontoPermitido(100.00_dec, 110.00_dec), 0);
    EXPECT_EQ(valorRestante(100.00_dec, 50.00_dec, 0), 50.00_dec);
    // The discount counts as settled: 100.00 - 90.00 - 10.00 leaves nothing open. Overpaying in
    // the next line also stops at zero.
    EXPECT_EQ(valorRestante(100.00_dec, 90.00_dec, 10.00_dec), 0);
    EXPECT_EQ(valorRestante(100.00_dec, 120.00_dec, 0), 0);
    EXPECT_EQ(jurosPagos(110.00_dec, 100.00_dec, false), 10.00_dec);
    // With the flag set, the 10.00 paid above the parcel's value is not counted as interest;
    // without it, it is.
    EXPECT_EQ(jurosPagos(110.00_dec, 100.00_dec, true), 0);
    EXPECT_EQ(jurosPagos(90.00_dec, 100.00_dec, false), 0);
}

TEST(PagarRegras, PaymentChecks)
{
    // The same 50 of 100 is refused for an indexed title and accepted for a plain one, while the
    // full 100 passes with an index. In the fourth case the date is missing as well, but only the
    // amount and the chart account are reported; a missing date on its own is reported in the
    // fifth.
    struct Caso {
        const char* pago;
        const char* devido;
        bool indexado, plano;
        QDate data;
        QStringList mensagens;
    } casos[] = {
        {"0", "100", false, true, QDate(2026, 1, 1), {QStringLiteral("Valor pago não informado")}},
        {"-5", "100", false, true, QDate(2026, 1, 1), {QStringLiteral("Valor pago não informado")}},
        {"50", "100", true, true, QDate(2026, 1, 1), {QStringLiteral("Conta por índice não permite pagamento parcial")}},
        {"0", "100", false, false, QDate(), {QStringLiteral("Valor pago não informado"), QStringLiteral("Plano de contas não localizado.")}},
        {"50", "100", false, true, QDate(), {QStringLiteral("Data do pagamento não informada")}},
        {"50", "100", false, true, QDate(2026, 1, 1), {}},
        {"100", "100", true, true, QDate(2026, 1, 1), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pago);
        QStringList m;
        for (const Recusa& r : conferePagamento({vk::Decimal::parse(QLatin1String(c.pago)), 0, vk::Decimal::parse(QLatin1String(c.devido)),
                                                 c.indexado, c.plano, c.data}))
            m << r.mensagem;
        // Compares the whole list, so an extra message or a different order also fails.
        EXPECT_EQ(m, c.mensagens);
    }
}

TEST(PagarRegras, CreditsOldestFirst)
{
    const QList<Credito> creditos = {{1, 30.00_dec}, {2, 50.00_dec}};
    // The credits cover only part of the 100.00, so usado is 30.00 + 50.00 = 80.00 and both
    // balances drop to zero.
    UsoCreditos u = consomeCreditos(creditos, 100.00_dec);
    EXPECT_EQ(u.usado, 80.00_dec);
    ASSERT_EQ(u.novosSaldos.size(), 2);
    EXPECT_EQ(u.novosSaldos[0].saldo, 0);
    EXPECT_EQ(u.novosSaldos[1].saldo, 0);
    // The first credit gives its 30.00 and the second the missing 10.00, which leaves it with
    // 40.00.
    u = consomeCreditos(creditos, 40.00_dec);
    EXPECT_EQ(u.usado, 40.00_dec);
    ASSERT_EQ(u.novosSaldos.size(), 2);
    EXPECT_EQ(u.novosSaldos[0].codigo, 1);
    EXPECT_EQ(u.novosSaldos[0].saldo, 0);
    EXPECT_EQ(u.novosSaldos[1].saldo, 40.00_dec);
    u = consomeCreditos(creditos, 20.00_dec);
    EXPECT_EQ(u.usado, 20.00_dec);
    // Only credits that were drawn on are returned; the second was not needed and so is absent.
    ASSERT_EQ(u.novosSaldos.size(), 1);
    EXPECT_EQ(u.novosSaldos[0].saldo, 10.00_dec);
    u = consomeCreditos(creditos, 80.00_dec); // exactly the balance: both used up
    EXPECT_EQ(u.usado, 80.00_dec);
    EXPECT_EQ(u.novosSaldos.size(), 2);
    EXPECT_EQ(consomeCreditos({}, 10.00_dec).usado, 0);
}

} // namespace
