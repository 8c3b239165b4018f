// Price arithmetic: price from cost and margin and back, discount floor, commission rate
// order, promotional price by period.
#include <core/Precos.h>

#include <gtest/gtest.h>

using namespace vk::precos;

namespace {

struct CasoMargem {
    int valorUsado, lucroOrdem;
    double fixo, margem, esperado;
};

TEST(PrecosRegras, PriceFromCostAndMarginAndBack)
{
    const Custos c{8.0, 10.0, 12.0};
    const CasoMargem casos[] = {
        {2, 1, 5, 30, 13.50}, {2, 2, 5, 30, 15.38}, {1, 1, 0, 50, 12.00},
        {3, 1, 0, 25, 15.00}, {9, 1, 0, 10, 11.00}, {2, 2, 0, 50, 20.00},
        {2, 2, 5, 95, 0.0},   {2, 1, 5, 0, 0.0},
    };
    for (const auto& k : casos) {
        ParametrosMargem p{k.valorUsado, k.lucroOrdem, k.fixo, 2};
        const double preco = CalculaLucro(c, k.margem, p);
        EXPECT_DOUBLE_EQ(preco, k.esperado) << k.valorUsado << " " << k.lucroOrdem << " " << k.margem;
        if (preco > 0) {
            EXPECT_NEAR(CalculaLucroInverso(c, preco, p), k.margem, 0.05);
        }
    }
    EXPECT_EQ(CalculaLucro(Custos{}, 30, {}), 0.0);
    EXPECT_EQ(CalculaLucroInverso(c, 0, {}), 0.0);
    EXPECT_EQ(CalculaLucroInverso(Custos{5, 0, 0}, 10, {}), 0.0); // chosen cost is 0
    ParametrosMargem tres{2, 1, 0, 3};
    EXPECT_DOUBLE_EQ(CalculaLucro(Custos{0, 1.2345, 0}, 10, tres), 1.358);
}

TEST(PrecosRegras, DiscountFloorCommissionPromotionIndex)
{
    EXPECT_DOUBLE_EQ(precoMinimoDesconto(100, 10), 90.00);
    EXPECT_LT(89.99, precoMinimoDesconto(100, 10));

    EXPECT_EQ(taxaComissao(0, 3, 5), 3);
    EXPECT_EQ(taxaComissao(2, 3, 5), 2);
    EXPECT_EQ(taxaComissao(0, 0, 5), 5);
    EXPECT_DOUBLE_EQ(valorComissao(123.45, 3), 3.70);
    EXPECT_EQ(valorComissao(100, 0), 0);

    const QDate hoje(2026, 3, 10);
    bool aplicada = true;
    EXPECT_EQ(precoPromocional(10, 8, "T", hoje.addDays(-5), hoje, hoje, aplicada), 8);
    EXPECT_TRUE(aplicada); // a promotion ending today still applies
    EXPECT_EQ(precoPromocional(10, 8, "T", hoje.addDays(1), hoje.addDays(5), hoje, aplicada), 10);
    EXPECT_FALSE(aplicada);
    EXPECT_EQ(precoPromocional(10, 8, "Q", {}, {}, hoje, aplicada), 10);
    EXPECT_FALSE(aplicada);
    EXPECT_EQ(precoPromocional(10, 8, "F", {}, {}, hoje, aplicada), 8);
    EXPECT_TRUE(aplicada);
    EXPECT_EQ(precoPromocional(10, 0, "F", {}, {}, hoje, aplicada), 10);
    EXPECT_FALSE(aplicada);

    EXPECT_EQ(valorPorIndice(0, true, 2, 10), 10);
    EXPECT_EQ(valorPorIndice(3, false, 2, 10), 10);
    EXPECT_DOUBLE_EQ(valorPorIndice(3, true, 1.234, 10), 12.34);
}

} // namespace
