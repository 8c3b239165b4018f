/*
 * Keeps the arithmetic of average cost: stock becomes units and value, purchases enter or leave,
 * and the quotient gives the cost.
 */
#include "CustoMedio.h"

#include <base/frmfuncvkq.h>

namespace vk::precos {

using vk::Decimal;

Decimal custoDoEstoque(const Decimal& custoMedio, const Decimal& valorCompra, const Decimal& valorOriginal)
{
    // The order of the list is the order of preference and must match the case expression in
    // sqlCustoDoEstoque.
    for (const Decimal* v : {&custoMedio, &valorCompra, &valorOriginal})
        if (*v > Decimal()) return *v;
    return {};
}

void SaldoCusto::entra(const Decimal& qtd, const Decimal& total)
{
    quantidade += qtd;
    valor += total;
    // Revalues at the rounded cost: 3 units for 10 cost 3.333 each, so the value becomes 9.999.
    if (const auto c = custo()) valor = quantidade * *c;
}

void SaldoCusto::sai(const Decimal& qtd, const Decimal& total)
{
    quantidade -= qtd;
    valor -= total;
    // Both fields are cleared together, so no value stays behind without units.
    if (quantidade <= Decimal() || valor <= Decimal()) *this = {};
}

std::optional<Decimal> SaldoCusto::custo() const
{
    if (quantidade <= Decimal()) return std::nullopt;
    return DivisaoSegura(valor, quantidade, 3);
}

SaldoCusto saldoDoEstoque(const Decimal& estoque, const Decimal& custoMedio, const Decimal& valorCompra, const Decimal& valorOriginal)
{
    if (estoque <= Decimal()) return {};
    return {estoque, estoque * custoDoEstoque(custoMedio, valorCompra, valorOriginal)};
}

Decimal custoMedioAposEntrada(const Decimal& estoque, const Decimal& custoMedio, const Decimal& valorCompra, const Decimal& valorOriginal,
                              const Decimal& quantidade, const Decimal& valorEntrada)
{
    SaldoCusto s = saldoDoEstoque(estoque, custoMedio, valorCompra, valorOriginal);
    s.entra(quantidade, valorEntrada);
    // For 10 units at 2 plus 5 costing 20: 40 / 15 = 2.667.
    return s.custo().value_or(custoDoEstoque(custoMedio, valorCompra, valorOriginal));
}

QString sqlCustoDoEstoque(const QString& a)
{
    return QStringLiteral("(case when %1.VLR_CUS > 0 then %1.VLR_CUS when %1.VLR_COM > 0 then %1.VLR_COM when %1.CUSTO_OPE > 0 then %1.CUSTO_OPE "
                          "else 0 end)")
        .arg(a);
}

} // namespace vk::precos
