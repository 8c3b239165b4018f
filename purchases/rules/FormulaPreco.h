#pragma once
// The sale-price formula of a product (its LINKVALORES row): the purchase value with freight and
// IPI less the ICMS credit gives the cost subtotal; the sale-side percentages give the sale factor;
// subtotal / factor is the sale price. A purchase recomputes it with the new unit cost and sets
// the product's operational cost to the subtotal plus the values flagged "+ Custo". Rows -111
// (the default percentages) and -112 (the eleven flags) of the same table keep the settings.
#include <platform/db/Decimal.h>

#include <array>
#include <optional>

class RecordApi;

namespace vk::compras {

struct ComposicaoVenda {
    vk::Decimal vCompra, pIcmsC, vFrete, vFrete2, vIpi, vIpi2, subTotalC;
    // The sale side, in the order of the "+ Custo" flags: ICMS, PIS, COFINS, IRPJ, CSLL,
    // administrative, financial, others, Simples, commission, break-even.
    std::array<vk::Decimal, 11> percentuais{}, valores{};
    vk::Decimal pSubTotV, vSubTotV, pFatorV, vlrVenda;
};

// The flags as a new formula starts: all set but "others".
std::array<bool, 11> flagsCustoPadrao();

// Cost step: freight, IPI and credit unrounded, the subtotal to 2 decimals.
void Ativa1(ComposicaoVenda& c);
// Sale step: the percentages' total to 2, the factor to 4, the price to 2 (a factor of 0 gives 0);
// the values as their columns keep them (2 decimals).
void Ativa2(ComposicaoVenda& c);
// The sum of the flagged sale-side values.
vk::Decimal adicionalCusto(const ComposicaoVenda& c, const std::array<bool, 11>& flags);

// A purchase: recomputes the product's composition with the unit cost and stores it with rows
// -111 and -112 (no commit); the new operational cost, round3(subtotal + add-on), or nothing when
// the product has no composition.
std::optional<vk::Decimal> aplicaFormula(RecordApi& api, int codMer, const vk::Decimal& custoUnitario);

} // namespace vk::compras
