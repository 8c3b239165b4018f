#pragma once
// The average cost of a product's stock. Stock typed in the product register before any
// purchase carries no average cost (VLR_CUS 0) but its purchase value ("Valor de compra",
// VLR_COM, or "Valor original compra", CUSTO_OPE): it is worth that value, so a purchase
// averages it at the purchase value and the inventory at average cost values it so too, never
// at 0.
#include <platform/db/Decimal.h>

#include <QString>

#include <optional>

namespace vk::precos {

// The unit cost the stock on hand is worth: the average cost, else (none yet) the purchase value
// with charges, else the original purchase value.
vk::Decimal custoDoEstoque(const vk::Decimal& custoMedio, const vk::Decimal& valorCompra, const vk::Decimal& valorOriginal = {});

// A product's stock as units and their value, the average cost being their quotient. A purchase
// enters its units at its landed value; a stored purchase that is edited or deleted leaves with
// the units and the value it brought, so the new version is averaged on the stock as it would be
// had the old one never been stored.
struct SaldoCusto {
    vk::Decimal quantidade, valor;

    // `qtd` units costing `total` in all come in. The stock is then worth its new average cost
    // to 3 decimals a unit, as the product stores it.
    void entra(const vk::Decimal& qtd, const vk::Decimal& total);
    // `qtd` units that came in costing `total` in all go out again. Nothing left, or nothing
    // left at a cost (sales and hand-set costs since), counts as no stock.
    void sai(const vk::Decimal& qtd, const vk::Decimal& total);
    // The average cost to 3 decimals; none without units.
    std::optional<vk::Decimal> custo() const;
};

// The stock of `estoque` units worth custoDoEstoque each; a negative stock counts as none.
SaldoCusto saldoDoEstoque(const vk::Decimal& estoque, const vk::Decimal& custoMedio, const vk::Decimal& valorCompra,
                          const vk::Decimal& valorOriginal);

// The new average cost after `quantidade` units entered costing `valorEntrada` in all, over a
// stock of `estoque` units (a negative stock counts as none) worth custoDoEstoque each; to 3
// decimals. No units at all keeps the stock's cost.
vk::Decimal custoMedioAposEntrada(const vk::Decimal& estoque, const vk::Decimal& custoMedio, const vk::Decimal& valorCompra,
                                  const vk::Decimal& valorOriginal, const vk::Decimal& quantidade, const vk::Decimal& valorEntrada);

// The same unit cost as custoDoEstoque, as an SQL expression over MERCADORIAS under `alias`:
// every reader that values stock at average cost (the inventory book, the dashboard) takes it.
QString sqlCustoDoEstoque(const QString& alias);

} // namespace vk::precos
