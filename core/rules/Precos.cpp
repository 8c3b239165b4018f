/*
 * Computes sale prices, margins, commissions and promotional prices from values passed in.
 * parametrosDaLoja gathers the shop's settings once per call, and its result steers both
 * CalculaLucro and CalculaLucroInverso, which must follow the same cost choice and margin mode to
 * undo each other, up to rounding.
 */
#include "Precos.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>

#include <algorithm>

namespace vk::precos {

ParametrosMargem parametrosDaLoja(const Contexto& ctx)
{
    ParametrosMargem p;
    if (ConfigGeralStore* config = ctx.atual(&Contexto::config)) {
        p.valorUsado = int(config->BuscaNumero(QStringLiteral("edtMerValorUsado")));
        p.lucroOrdem = int(config->BuscaNumero(QStringLiteral("edtMerLucroOrdem")));
        p.custoFixo = config->BuscaValor(QStringLiteral("edtMerCustoFixo"));
    }
    const TdtmAplicativo* aplicativo = ctx.atual(&Contexto::aplicativo);
    // Without a main module, sale prices take 2 decimals.
    p.casasVenda = aplicativo ? aplicativo->CasasDecimaisVenda : 2;
    return p;
}

using vk::Decimal;

Decimal custoUsado(const Custos& c, int valorUsado)
{
    switch (valorUsado) {
    case 1: return c.operacional;
    case 3: return c.compra;
    default: return c.custo;
    }
}

static bool algumCusto(const Custos& c) { return c.operacional > 0 || c.custo > 0 || c.compra > 0; }

Decimal CalculaLucro(const Custos& c, const Decimal& margem, const ParametrosMargem& p)
{
    if (!algumCusto(c) || margem.isZero()) return 0;
    const Decimal custo = custoUsado(c, p.valorUsado);
    if (p.lucroOrdem == 2) {
        // Margin and fixed cost are shares of the sale price here: cost 60, margin 30 and fixed
        // cost 10 leave a divisor of 60, so the price is 6000 / 60 = 100.
        const Decimal divisor = 100 - margem - p.custoFixo;
        if (divisor <= 0) return 0; // no price when the margin takes the whole price
        // One rounding of the exact quotient.
        return (custo * 100).divide(divisor, std::clamp(p.casasVenda, 0, Decimal::kMaxScale));
    }
    // Here the percentages are added on the cost: 60 with 30 + 10 percent gives 84.
    return ArredondaCasas(p.casasVenda, custo + PorCento(custo, margem + p.custoFixo));
}

Decimal CalculaLucroInverso(const Custos& c, const Decimal& preco, const ParametrosMargem& p)
{
    if (!algumCusto(c) || preco <= 0) return 0;
    const Decimal custo = custoUsado(c, p.valorUsado);
    // algumCusto passes when any of the three costs is above zero, so the chosen one can still be
    // 0; it is the divisor below.
    if (custo <= 0) return 0;
    // (preco - custo) / preco * 100 - custoFixo, rounded once.
    if (p.lucroOrdem == 2) return ((preco - custo) * 100 - p.custoFixo * preco).divide(preco, 2);
    // Undoes the added-on-cost mode: 84 over 60 is 140, less 100 and a fixed cost of 10, gives
    // back 30.
    return ArredondaCasas(2, (preco * 100).divide(custo, 2) - 100 - p.custoFixo);
}

Decimal precoMinimoDesconto(const Decimal& listaPreco, const Decimal& percentual)
{
    return ArredondaCasas(2, listaPreco - PorCento(listaPreco, percentual));
}

Decimal taxaComissao(const Decimal& taxaVendedorProduto, const Decimal& taxaProduto, const Decimal& taxaVendedor)
{
    if (taxaVendedorProduto > 0) return taxaVendedorProduto;
    if (taxaProduto > 0) return taxaProduto;
    return taxaVendedor;
}

Decimal valorComissao(const Decimal& valor, const Decimal& taxa)
{
    if (valor.isZero() || taxa.isZero()) return 0;
    return ArredondaCasas(2, PorCento(valor, taxa));
}

Decimal precoPromocional(const Decimal& preco, const Decimal& vlrPromo, const QString& ctrlPerPromo, const QDate& inicio,
                         const QDate& fim, const QDate& hoje, bool& aplicada)
{
    aplicada = false;
    if (vlrPromo <= 0) return preco;
    const QString ctrl = ctrlPerPromo.trimmed().toUpper();
    if (ctrl == QLatin1String("T")) {
        // Both end days count as inside the promotion; a missing date turns it off.
        if (!inicio.isValid() || !fim.isValid() || hoje < inicio || hoje > fim) return preco;
    } else if (ctrl == QLatin1String("Q")) {
        return preco; // by quantity: applied by the selling screen
    }
    // A control other than "T" or "Q", empty included, applies the promotional price without
    // looking at the dates.
    aplicada = true;
    return vlrPromo;
}

Decimal valorPorIndice(int codIndice, bool indiceEncontrado, const Decimal& vlrIndice, const Decimal& valor)
{
    if (codIndice <= 0 || !indiceEncontrado) return valor;
    return valor.multiply(vlrIndice, 2);
}

} // namespace vk::precos
