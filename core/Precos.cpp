#include "Precos.h"

#include <core/base/frmfuncvkq.h>

namespace vk::precos {

double custoUsado(const Custos& c, int valorUsado)
{
    switch (valorUsado) {
    case 1: return c.operacional;
    case 3: return c.compra;
    default: return c.custo;
    }
}

static bool algumCusto(const Custos& c) { return c.operacional > 0 || c.custo > 0 || c.compra > 0; }

double CalculaLucro(const Custos& c, double margem, const ParametrosMargem& p)
{
    if (!algumCusto(c) || margem == 0) return 0;
    const double custo = custoUsado(c, p.valorUsado);
    double preco;
    if (p.lucroOrdem == 2) {
        const double divisor = 100 - margem - p.custoFixo;
        if (divisor <= 0) return 0; // no price when the margin takes the whole price
        preco = custo * 100 / divisor;
    } else {
        preco = custo + custo * (margem + p.custoFixo) / 100;
    }
    return ArredondaCasas(p.casasVenda, preco);
}

double CalculaLucroInverso(const Custos& c, double preco, const ParametrosMargem& p)
{
    if (!algumCusto(c) || preco <= 0) return 0;
    const double custo = custoUsado(c, p.valorUsado);
    if (custo <= 0) return 0;
    if (p.lucroOrdem == 2) return ArredondaCasas(2, (preco - custo) / preco * 100 - p.custoFixo);
    return ArredondaCasas(2, ArredondaCasas(2, preco * 100 / custo - 100) - p.custoFixo);
}

double precoMinimoDesconto(double listaPreco, double percentual)
{
    return ArredondaCasas(2, listaPreco - listaPreco * percentual / 100);
}

double taxaComissao(double taxaVendedorProduto, double taxaProduto, double taxaVendedor)
{
    if (taxaVendedorProduto > 0) return taxaVendedorProduto;
    if (taxaProduto > 0) return taxaProduto;
    return taxaVendedor;
}

double valorComissao(double valor, double taxa)
{
    if (valor == 0 || taxa == 0) return 0;
    return ArredondaCasas(2, valor * taxa / 100);
}

double precoPromocional(double preco, double vlrPromo, const QString& ctrlPerPromo, const QDate& inicio,
                        const QDate& fim, const QDate& hoje, bool& aplicada)
{
    aplicada = false;
    if (vlrPromo <= 0) return preco;
    const QString ctrl = ctrlPerPromo.trimmed().toUpper();
    if (ctrl == QLatin1String("T")) {
        if (!inicio.isValid() || !fim.isValid() || hoje < inicio || hoje > fim) return preco;
    } else if (ctrl == QLatin1String("Q")) {
        return preco; // by quantity: applied by the selling screen
    }
    aplicada = true;
    return vlrPromo;
}

double valorPorIndice(int codIndice, bool indiceEncontrado, double vlrIndice, double valor)
{
    if (codIndice <= 0 || !indiceEncontrado) return valor;
    return ArredondaCasas(2, valor * vlrIndice);
}

} // namespace vk::precos
