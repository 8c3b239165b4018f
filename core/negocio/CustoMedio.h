#pragma once
// The average cost of a product's stock. Stock typed in the product register before any
// purchase carries no average cost (VLR_CUS 0) but its purchase value ("Valor de compra",
// VLR_COM, or "Valor original compra", CUSTO_OPE): it is worth that value, so a purchase
// averages it at the purchase value and the inventory at average cost values it so too, never
// at 0.
#include <platform/db/Decimal.h>

#include <QString>

namespace vk::precos {

// The unit cost the stock on hand is worth: the average cost, else (none yet) the purchase value
// with charges, else the original purchase value.
vk::Decimal custoDoEstoque(const vk::Decimal& custoMedio, const vk::Decimal& valorCompra, const vk::Decimal& valorOriginal = {});

// The new average cost after `quantidade` units entered costing `valorEntrada` in all, over a
// stock of `estoque` units (a negative stock counts as none) worth custoDoEstoque each; to 3
// decimals. No units at all keeps the stock's cost.
vk::Decimal custoMedioAposEntrada(const vk::Decimal& estoque, const vk::Decimal& custoMedio, const vk::Decimal& valorCompra,
                                  const vk::Decimal& valorOriginal, const vk::Decimal& quantidade, const vk::Decimal& valorEntrada);

// The same unit cost as an SQL expression over MERCADORIAS under `alias`.
QString sqlCustoDoEstoque(const QString& alias);

} // namespace vk::precos
