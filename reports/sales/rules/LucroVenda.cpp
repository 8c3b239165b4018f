#include "LucroVenda.h"

#include <base/frmfuncvkq.h>

namespace vk::relatorios::vendas {

using vk::Decimal;

namespace {
const Decimal kCem = Decimal::fromUnits(100, 0);
}

Decimal custoDoItem(BaseCusto base, bool doCadastro, const CustosItem& c)
{
    Decimal unitario;
    switch (base) {
    case BaseCusto::Medio:
        unitario = !doCadastro && c.custoItem > Decimal() ? c.custoItem : c.custoMedio;
        break;
    case BaseCusto::Original:
        unitario = c.custoOriginal;
        break;
    case BaseCusto::CompraEncargos:
        unitario = !doCadastro && c.compraItem > Decimal() ? c.compraItem : c.compraCadastro;
        break;
    }
    return ArredondaCasas(2, unitario * c.quantidade);
}

Decimal lucro(const Decimal& venda, const Decimal& custo)
{
    return ArredondaCasas(2, venda - custo);
}

Decimal markup(const Decimal& venda, const Decimal& custo)
{
    return DivisaoSegura(venda * kCem, custo, 2) - kCem;
}

Decimal margem(const Decimal& venda, const Decimal& custo)
{
    return DivisaoSegura(lucro(venda, custo) * kCem, venda, 2);
}

Decimal margemSobreCusto(const Decimal& venda, const Decimal& custo)
{
    return DivisaoSegura(lucro(venda, custo) * kCem, custo, 2);
}

} // namespace vk::relatorios::vendas
