// The service invoice's taxes worked by hand: 1000.00 at 5 % ISS retained and not, a discount
// that lowers only the ISS base, negative rates made 0, rounding to the cent, the natures of
// taxation offered by the setting, the rate settings read as "0" + value, the credit sale's
// commission percentage and the service orders' observation.
#include <sales/invoices/rules/TributosServico.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::servico;
using vk::Decimal;
using namespace vk::literals;

// The last argument says whether the ISS is retained. With true, only the ISS of 50.00 leaves the
// total, 1000.00 - 50.00 = 950.00; the other five taxes add up to 171.50 and do not touch it.
TEST(TributosServico, RetainedIssLowersTheTotalTheOtherTaxesNever)
{
    AliquotasServico a;
    a.iss = 5_dec;
    a.pis = 0.65_dec;
    a.cofins = 3_dec;
    a.inss = 11_dec;
    a.ir = 1.5_dec;
    a.csll = 1_dec;
    const ImpostosServico retido = calculaImpostosServico(1000_dec, Decimal(), a, true);
    EXPECT_EQ(retido.vlrIss, 50_dec);
    EXPECT_EQ(retido.vlrTot, 950_dec);
    EXPECT_EQ(retido.vlrPis, 6.50_dec);
    EXPECT_EQ(retido.vlrCofins, 30_dec);
    EXPECT_EQ(retido.vlrInss, 110_dec);
    EXPECT_EQ(retido.vlrIr, 15_dec);
    EXPECT_EQ(retido.vlrCsll, 10_dec);
    // The same rates without retention: the ISS amount is still worked out as 50.00, so the flag
    // changes the total and not the tax.
    const ImpostosServico semRetencao = calculaImpostosServico(1000_dec, Decimal(), a, false);
    EXPECT_EQ(semRetencao.vlrIss, 50_dec);
    EXPECT_EQ(semRetencao.vlrTot, 1000_dec);
}

TEST(TributosServico, DiscountLowersOnlyTheIssBase)
{
    AliquotasServico a;
    a.iss = 5_dec;
    a.pis = 1_dec;
    a.cofins = 3_dec;
    a.inss = 2_dec;
    a.ir = 1.5_dec;
    a.csll = 1_dec;
    // Were the discount taken off the other bases as well, the PIS would come out at 9.00 instead
    // of 10.00, so these amounts pin which base each tax uses.
    const ImpostosServico r = calculaImpostosServico(1000_dec, 100_dec, a, true);
    EXPECT_EQ(r.vlrIss, 45_dec);     // 5 % of 900.00
    EXPECT_EQ(r.vlrPis, 10_dec);     // 1 % of 1000.00
    EXPECT_EQ(r.vlrCofins, 30_dec);
    EXPECT_EQ(r.vlrInss, 20_dec);
    EXPECT_EQ(r.vlrIr, 15_dec);
    EXPECT_EQ(r.vlrCsll, 10_dec);
    EXPECT_EQ(r.vlrTot, 855_dec);    // 1000 - 45 - 100
    // The discount leaves the total with or without retention; here the 45.00 of ISS stays in,
    // giving 1000.00 - 100.00.
    EXPECT_EQ(calculaImpostosServico(1000_dec, 100_dec, a, false).vlrTot, 900_dec);
}

TEST(TributosServico, NegativeRatesCountAsZeroAndAmountsRoundToTheCent)
{
    AliquotasServico a;
    a.pis = -1_dec;
    a.cofins = -3_dec;
    a.inss = -0.01_dec;
    a.ir = -1.5_dec;
    a.csll = -1_dec;
    a.iss = -5_dec;
    // Retention is on so that a negative ISS would show in the total: -5 % taken as it stands
    // would raise it to 1050.00.
    const ImpostosServico r = calculaImpostosServico(1000_dec, Decimal(), a, true);
    for (const Decimal& v : {r.vlrPis, r.vlrCofins, r.vlrInss, r.vlrIr, r.vlrCsll, r.vlrIss}) EXPECT_EQ(v, Decimal());
    // The result carries the rates it applied, and these must be the zeroed ones, so that rate and
    // amount agree.
    for (const Decimal& v : {r.aliquotas.pis, r.aliquotas.cofins, r.aliquotas.inss, r.aliquotas.ir, r.aliquotas.csll, r.aliquotas.iss})
        EXPECT_EQ(v, Decimal());
    EXPECT_EQ(r.vlrTot, 1000_dec);
    // 0.65 % of 123.45 is 0.802425 -> 0.80; 2.5 % of 0.30 is 0.0075 -> 0.01; 5 % of 0.10 is 0.005 -> 0.00 (to even)
    AliquotasServico b;
    b.pis = 0.65_dec;
    b.iss = 2.5_dec;
    EXPECT_EQ(calculaImpostosServico(123.45_dec, Decimal(), b, false).vlrPis, 0.80_dec);
    EXPECT_EQ(calculaImpostosServico(0.30_dec, Decimal(), b, false).vlrIss, 0.01_dec);
    AliquotasServico c;
    c.iss = 5_dec;
    const ImpostosServico d = calculaImpostosServico(0.10_dec, Decimal(), c, true);
    // A tie rounded up would give an ISS of 0.01 and a total of 0.09; to even, nothing is retained
    // and the total stays whole.
    EXPECT_EQ(d.vlrIss, Decimal());
    EXPECT_EQ(d.vlrTot, 0.10_dec);
}

TEST(TributosServico, NaturesOfTaxationOfferedByTheSetting)
{
    ASSERT_EQ(naturezasTributacao().size(), 18);
    EXPECT_EQ(naturezasTributacao().first(), QStringLiteral("0 = Tributado no Municipio"));
    EXPECT_EQ(naturezasTributacao().last(), QString::fromUtf8("72 = Não tributável"));
    // Character k of the setting switches entry k of the list, and only a '1' switches it on. The
    // result holds positions, not the codes in the texts: the last entry is 17 although its text
    // starts with 72. In "x1T 1" the other characters offer nothing but still count as places,
    // which leaves 1 and 4.
    struct Caso {
        const char* lista;
        QList<int> esperado;
    } casos[] = {
        {"", {}},
        {"000000000000000000", {}},
        {"1", {0}},
        {"101000000000000001", {0, 2, 17}},
        {"111111111111111111111", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}}, // past 18: ignored
        {"x1T 1", {1, 4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        EXPECT_EQ(naturezasOferecidas(QString::fromLatin1(c.lista)), c.esperado);
    }
    // COD_EXPORT keeps the first 50 characters.
    const QString longa = naturezasTributacao().at(7);
    // The sample must be longer than 50 characters, or the next check would pass without anything
    // being cut.
    EXPECT_GT(longa.size(), 50);
    EXPECT_EQ(codigoNaturezaTributacao(longa), longa.left(50));
}

TEST(TributosServico, SettingsReadAsZeroPlusValue)
{
    // Each text is read twice, as a whole index and as a rate. "0.65" and "1,5" are no whole
    // numbers, so their index is 0 while the rate is kept, with comma or point. "-2" becomes
    // "0-2", which is no number, so both readings are 0, as they are for a number too long.
    struct Caso {
        const char* texto;
        int indice;
        Decimal aliquota;
    } casos[] = {
        {"", 0, Decimal()},   {"3", 3, 3_dec},        {"0.65", 0, 0.65_dec}, {"1,5", 0, 1.5_dec},
        {"-2", 0, Decimal()}, {"abc", 0, Decimal()}, {" 7 ", 7, 7_dec},     {"99999999999999999999", 0, Decimal()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(indiceDoAjuste(QString::fromLatin1(c.texto)), c.indice);
        EXPECT_EQ(aliquotaDoAjuste(QString::fromLatin1(c.texto)), c.aliquota);
    }
}

TEST(TributosServico, CommissionIssTextItemCountAndOrdersObservation)
{
    EXPECT_EQ(percentualComissao(15_dec, 300_dec), 5_dec);
    EXPECT_EQ(percentualComissao(10_dec, 300_dec), 3.33_dec);
    EXPECT_EQ(percentualComissao(Decimal(), 300_dec), Decimal());
    // A zero total gives 0 % instead of a division by zero.
    EXPECT_EQ(percentualComissao(10_dec, Decimal()), Decimal());
    EXPECT_EQ(especieIss(true), QStringLiteral("1 - Iss Retido"));
    EXPECT_EQ(especieIss(false), QStringLiteral("0 - Iss sem Retencao"));
    // The flag allows more than one item. An empty text means the count is accepted.
    EXPECT_EQ(verificaItensServico(0, true), QStringLiteral("Nenhum item foi digitado"));
    EXPECT_EQ(verificaItensServico(2, false), QString::fromUtf8("Só é permitido o lançamento de um item na NFSE"));
    EXPECT_EQ(verificaItensServico(2, true), QString());
    EXPECT_EQ(verificaItensServico(1, false), QString());
    EXPECT_EQ(observacaoOrdens({}), QString());
    EXPECT_EQ(observacaoOrdens({12}), QStringLiteral("Ordem de servico: 12"));
    // From two orders on the label is plural and every number is followed by a slash, the last one
    // too; a single order has none.
    EXPECT_EQ(observacaoOrdens({1, 2, 3}), QStringLiteral("Ordens de servico:  1 /  2 /  3 / "));
    // The line breaks after the eighth order, and the ninth goes on below without a new label.
    EXPECT_EQ(observacaoOrdens({1, 2, 3, 4, 5, 6, 7, 8, 9}),
              QStringLiteral("Ordens de servico:  1 /  2 /  3 /  4 /  5 /  6 /  7 /  8 / \r\n 9 / "));
}

} // namespace

TEST(TributosServico, TheSameCityWhateverItsCaseAndAccents)
{
    // Outer spaces are dropped and inner runs count as one, but the whole name must match: "Santa
    // Maria" is not the longer name it begins.
    const struct {
        const char *a, *b;
        bool mesma;
    } casos[] = {
        {"Ijuí", "IJUÍ", true}, {"Ijuí", "IJUI", true}, {" São  Paulo ", "SAO PAULO", true}, {"", "", true},
        {"Ijuí", "Cruz Alta", false}, {"Ijuí", "", false}, {"Santa Maria", "Santa Maria do Herval", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mesmaCidade(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.mesma) << c.a << " / " << c.b;
}
