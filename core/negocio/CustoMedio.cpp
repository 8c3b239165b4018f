#include "CustoMedio.h"

#include <base/frmfuncvkq.h>

namespace vk::precos {

using vk::Decimal;

Decimal custoDoEstoque(const Decimal& custoMedio, const Decimal& valorCompra, const Decimal& valorOriginal)
{
    for (const Decimal* v : {&custoMedio, &valorCompra, &valorOriginal})
        if (*v > Decimal()) return *v;
    return {};
}

Decimal custoMedioAposEntrada(const Decimal& estoque, const Decimal& custoMedio, const Decimal& valorCompra, const Decimal& valorOriginal,
                              const Decimal& quantidade, const Decimal& valorEntrada)
{
    const Decimal custo = custoDoEstoque(custoMedio, valorCompra, valorOriginal);
    const Decimal antes = estoque < Decimal() ? Decimal() : estoque;
    const Decimal total = antes + quantidade;
    if (total <= Decimal()) return custo;
    return DivisaoSegura(antes * custo + valorEntrada, total, 3);
}

QString sqlCustoDoEstoque(const QString& a)
{
    return QStringLiteral("(case when %1.VLR_CUS > 0 then %1.VLR_CUS when %1.VLR_COM > 0 then %1.VLR_COM when %1.CUSTO_OPE > 0 then %1.CUSTO_OPE "
                          "else 0 end)")
        .arg(a);
}

} // namespace vk::precos
