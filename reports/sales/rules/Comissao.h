#pragma once
// The commission rule every commission report shares: commission = rate x base / 100 rounded
// to two decimals (half to even), 0 when rate or base is 0, a negative base (a return, receipts
// below the down payments) giving a negative commission. A report's totals are the sums of the
// commissions it printed, never rounded again.
//
// The rate of a sold item follows one cascade: the salesperson's own rate for the product
// (COMISSAOPRO), else the product's (MERCADORIAS.COMISSAO), else its department's
// (DEPARTAMENTOS.COM_DEP), else the salesperson's (VENDEDORES.COM_VEN); each is taken only when
// above 0, none giving 0.
#include <platform/db/Decimal.h>

#include <optional>

namespace vk::relatorios::vendas {

vk::Decimal comissao(const vk::Decimal& taxa, const vk::Decimal& base);

// The rates an item's commission may come from; a rate the item has no row for stays empty.
struct TaxasItem {
    std::optional<vk::Decimal> vendedorProduto; // COMISSAOPRO.COM_VEN of the salesperson and product
    vk::Decimal produto;                        // MERCADORIAS.COMISSAO
    vk::Decimal departamento;                   // DEPARTAMENTOS.COM_DEP
    vk::Decimal vendedor;                       // VENDEDORES.COM_VEN
};

vk::Decimal taxaItem(const TaxasItem& t);

} // namespace vk::relatorios::vendas
