/*
 * Picks the rate of a sold item by taking the first that qualifies in a fixed order, and turns a
 * rate and a base into a commission.
 */
#include "Comissao.h"

#include <core/rules/Precos.h>

namespace vk::relatorios::vendas {

using vk::Decimal;

Decimal comissao(const Decimal& taxa, const Decimal& base)
{
    return vk::precos::valorComissao(base, taxa);
}

Decimal taxaItem(const TaxasItem& t)
{
    // An own rate of 0 or below counts as absent: 0 for the product and 3 for the customer gives
    // 3.
    for (const Decimal& taxa : {t.vendedorProduto.value_or(Decimal()), t.vendedorCliente.value_or(Decimal())})
        if (taxa > Decimal())
            return taxa;
    if (t.produto > Decimal() || (t.produtoNegativo && t.produto < Decimal()))
        return t.produto;
    for (const Decimal& taxa : {t.departamento, t.vendedor})
        if (taxa > Decimal())
            return taxa;
    return Decimal();
}

} // namespace vk::relatorios::vendas
