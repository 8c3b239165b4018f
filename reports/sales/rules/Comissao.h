#pragma once
// The commission rule every commission report shares: commission = rate x base / 100 rounded
// to two decimals (half to even), 0 when rate or base is 0, a negative base (a return, receipts
// below the down payments) giving a negative commission. A report's totals are the sums of the
// commissions it printed, never rounded again.
//
// The rate of a sold item follows one cascade: the salesperson's own rate for the product
// (COMISSAOPRO), else the salesperson's rate for the customer (COMISSAOPRO by COD_CLI, where a
// report reads it), else the product's (MERCADORIAS.COMISSAO), else its department's
// (DEPARTAMENTOS.COM_DEP), else the salesperson's (VENDEDORES.COM_VEN); each is taken only when
// above 0, none giving 0. The sales commission by item rules takes a negative product rate as
// it stands (`produtoNegativo`): the shop's register may lower an item's commission that way.
#include <platform/db/Decimal.h>

#include <optional>

namespace vk::relatorios::vendas {

vk::Decimal comissao(const vk::Decimal& taxa, const vk::Decimal& base);

// The rates an item's commission may come from; a rate the item has no row for stays empty.
struct TaxasItem {
    std::optional<vk::Decimal> vendedorProduto; // COMISSAOPRO.COM_VEN of the salesperson and product
    std::optional<vk::Decimal> vendedorCliente; // COMISSAOPRO.COM_VEN of the salesperson and customer
    vk::Decimal produto;                        // MERCADORIAS.COMISSAO
    vk::Decimal departamento;                   // DEPARTAMENTOS.COM_DEP
    vk::Decimal vendedor;                       // VENDEDORES.COM_VEN
    bool produtoNegativo = false;               // a product rate below 0 is taken, not skipped
};

vk::Decimal taxaItem(const TaxasItem& t);

} // namespace vk::relatorios::vendas
