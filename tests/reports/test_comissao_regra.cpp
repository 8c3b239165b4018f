// The commission rule the commission reports share: the amount rounded half to even at two
// decimals, 0 when rate or base is 0, a negative base giving a negative commission; and the
// cascade of an item's rate, each level taken only when above 0.
#include <reports/sales/rules/Comissao.h>

#include <gtest/gtest.h>

using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

Decimal d(const char* t)
{
    return Decimal::fromString(QString::fromLatin1(t)).value();
}

TEST(ComissaoRegra, ValorPelaTaxa)
{
    struct Caso {
        const char *taxa, *base, *esperado;
    };
    // Expected values worked out by hand: rate x base / 100, half to even.
    for (const Caso& c : {Caso{"2.5", "800", "20"},
                          {"1", "250", "2.5"},
                          {"1", "-150", "-1.5"},   // receipts below the down payments
                          {"3", "-50", "-1.5"},    // a return lowers the commission
                          {"0", "1000", "0"},
                          {"5", "0", "0"},
                          {"1.5", "0.3", "0"},     // 0.0045 rounds to 0.00
                          {"2.5", "1", "0.02"},    // 0.025: the tie goes to the even cent
                          {"3.5", "1", "0.04"},    // 0.035: the tie goes to the even cent
                          {"33.33", "123.45", "41.15"}}) {
        EXPECT_EQ(comissao(d(c.taxa), d(c.base)), d(c.esperado)) << c.taxa << " x " << c.base;
    }
}

TEST(ComissaoRegra, CascataDaTaxaDoItem)
{
    struct Caso {
        std::optional<const char*> vendedorProduto;
        const char *produto, *departamento, *vendedor, *esperado;
    };
    for (const Caso& c : {Caso{"5", "2", "3", "1.5", "5"},
                          {"0", "2", "3", "1.5", "2"},
                          {std::nullopt, "2", "3", "1.5", "2"},
                          {"0", "0", "3", "1.5", "3"},
                          {"0", "0", "0", "1.5", "1.5"},
                          {"-1", "-2", "0", "1.5", "1.5"}, // below 0 is never taken
                          {"0", "0", "0", "0", "0"},
                          {std::nullopt, "0", "0", "-4", "0"}}) {
        TaxasItem t;
        if (c.vendedorProduto)
            t.vendedorProduto = d(*c.vendedorProduto);
        t.produto = d(c.produto);
        t.departamento = d(c.departamento);
        t.vendedor = d(c.vendedor);
        EXPECT_EQ(taxaItem(t), d(c.esperado)) << c.produto << "/" << c.departamento << "/" << c.vendedor;
    }
}

} // namespace
