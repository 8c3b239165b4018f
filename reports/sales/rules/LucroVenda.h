#pragma once
// The purchase comparison of the sales reports: the cost of a sold item by the chosen basis,
// and the markup (">>>", sale over cost) and the margin ("<<<", profit over sale) of a sale,
// each to 2 decimals, a division by 0 giving 0. So a zero cost gives a markup of -100 and a
// margin of 100, as the reports always showed them.
#include <platform/db/Decimal.h>

namespace vk::relatorios::vendas {

// The cost basis list "Custo médio", "Valor original compra", "Valor Compra + Encargos" (no
// entry chosen counts as the last).
enum class BaseCusto { Medio, Original, CompraEncargos };

// What a sold item and its product carry for the cost.
struct CustosItem {
    vk::Decimal quantidade;     // QTD_VEN
    vk::Decimal custoItem;      // the item's VLR_CUS
    vk::Decimal compraItem;     // the item's VLR_COM
    vk::Decimal custoMedio;     // the product's VLR_CUS
    vk::Decimal custoOriginal;  // the product's CUSTO_OPE
    vk::Decimal compraCadastro; // the product's VLR_COM
};

// The item's cost: the unit cost by the basis (the item's stored one when above 0 and the
// register's is not asked for, else the register's) times the quantity, to 2 decimals.
vk::Decimal custoDoItem(BaseCusto base, bool doCadastro, const CustosItem& c);

vk::Decimal lucro(const vk::Decimal& venda, const vk::Decimal& custo);       // sale - cost, 2 decimals
vk::Decimal markup(const vk::Decimal& venda, const vk::Decimal& custo);      // sale / cost x 100 - 100
vk::Decimal margem(const vk::Decimal& venda, const vk::Decimal& custo);      // profit / sale x 100
// The contribution margin's percentage: profit x 100 over the cost.
vk::Decimal margemSobreCusto(const vk::Decimal& venda, const vk::Decimal& custo);

} // namespace vk::relatorios::vendas
