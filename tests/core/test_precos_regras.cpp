// Price arithmetic: price from cost and margin and back, discount floor, commission rate
// order, promotional price by period.
#include <core/rules/Precos.h>

#include <gtest/gtest.h>

using namespace vk::precos;
using namespace vk::literals;
using vk::Decimal;

namespace {

// One row of the price table: which cost is used, how the margin is applied, the fixed cost and
// margin in percent, and the price expected.
struct CasoMargem {
    int valorUsado, lucroOrdem;
    Decimal fixo, margem, esperado;
};

TEST(PrecosRegras, PriceFromCostAndMarginAndBack)
{
    // valorUsado 1, 2 and 3 pick 8, 10 and 12, and 9 falls back to the second. Order 1 adds the
    // percentages to the cost: 10 * (1 + 0.30 + 0.05) = 13.50. Order 2 takes them out of the
    // price: 10 / (1 - 0.35) = 15.38. With 95 + 5 the divisor would be 0 and the price is 0, as it
    // is for a margin of 0.
    const Custos c{8, 10, 12};
    const CasoMargem casos[] = {
        {2, 1, 5, 30, 13.50_dec}, {2, 2, 5, 30, 15.38_dec}, {1, 1, 0, 50, 12}, {3, 1, 0, 25, 15},
        {9, 1, 0, 10, 11},        {2, 2, 0, 50, 20},        {2, 2, 5, 95, 0}, {2, 1, 5, 0, 0},
    };
    for (const auto& k : casos) {
        ParametrosMargem p{k.valorUsado, k.lucroOrdem, k.fixo, 2};
        const Decimal preco = CalculaLucro(c, k.margem, p);
        EXPECT_EQ(preco, k.esperado) << k.valorUsado << " " << k.lucroOrdem << " " << k.margem;
        if (preco > 0) {
            // The way back starts from a rounded price, so it misses by a little: 1 - 10 / 15.38
            // is 34.98%, less 5 gives 29.98 and not 30.
            EXPECT_LE((CalculaLucroInverso(c, preco, p) - k.margem).abs(), 0.05_dec);
        }
    }
    EXPECT_EQ(CalculaLucro(Custos{}, 30, {}), 0);
    EXPECT_EQ(CalculaLucroInverso(c, 0, {}), 0);
    EXPECT_EQ(CalculaLucroInverso(Custos{5, 0, 0}, 10, {}), 0); // chosen cost is 0
    // The last field is the number of decimals: 1.2345 * 1.10 = 1.35795 becomes 1.358, where two
    // decimals would give 1.36.
    ParametrosMargem tres{2, 1, 0, 3};
    EXPECT_EQ(CalculaLucro(Custos{0, 1.2345_dec, 0}, 10, tres), 1.358_dec);
    // The price is rounded once, from the exact amounts, a tie to the even cent.
    EXPECT_EQ(CalculaLucro(Custos{0, 10, 0}, 0.05_dec, {}), 10);         // 10.005
    EXPECT_EQ(CalculaLucro(Custos{0, 10, 0}, 0.15_dec, {}), 10.02_dec);  // 10.015
}

TEST(PrecosRegras, DiscountFloorCommissionPromotionIndex)
{
    EXPECT_EQ(precoMinimoDesconto(100, 10), 90);
    EXPECT_EQ(precoMinimoDesconto(19.99_dec, 7.5_dec), 18.49_dec); // 18.49075

    // The first rate that is not 0 wins, in the order of the arguments.
    EXPECT_EQ(taxaComissao(0, 3, 5), 3);
    EXPECT_EQ(taxaComissao(2, 3, 5), 2);
    EXPECT_EQ(taxaComissao(0, 0, 5), 5);
    EXPECT_EQ(valorComissao(123.45_dec, 3), 3.70_dec);
    EXPECT_EQ(valorComissao(100, 0), 0);

    const QDate hoje(2026, 3, 10);
    bool aplicada = true;
    EXPECT_EQ(precoPromocional(10, 8, "T", hoje.addDays(-5), hoje, hoje, aplicada), 8);
    EXPECT_TRUE(aplicada); // a promotion ending today still applies
    EXPECT_EQ(precoPromocional(10, 8, "T", hoje.addDays(1), hoje.addDays(5), hoje, aplicada), 10);
    EXPECT_FALSE(aplicada);
    // Without dates, "Q" gives no promotion while "F" does. A promotional price of 0 is no
    // promotion, whatever the control letter.
    EXPECT_EQ(precoPromocional(10, 8, "Q", {}, {}, hoje, aplicada), 10);
    EXPECT_FALSE(aplicada);
    EXPECT_EQ(precoPromocional(10, 8, "F", {}, {}, hoje, aplicada), 8);
    EXPECT_TRUE(aplicada);
    EXPECT_EQ(precoPromocional(10, 0, "F", {}, {}, hoje, aplicada), 10);
    EXPECT_FALSE(aplicada);

    // The value comes back unchanged when the index code is 0 or the index was not found.
    EXPECT_EQ(valorPorIndice(0, true, 2, 10), 10);
    EXPECT_EQ(valorPorIndice(3, false, 2, 10), 10);
    EXPECT_EQ(valorPorIndice(3, true, 1.234_dec, 10), 12.34_dec);
}

} // namespace
