#pragma once
// Price arithmetic shared by the selling and buying screens: the sale price from a cost and a
// margin and back, the lowest price a discount allows, the commission and the promotional price.
// Pure rules: the caller reads the settings and the rows and passes them in. Amounts, margins
// and rates are exact (vk::Decimal); each result is rounded once, where the rule says.
#include <platform/db/Decimal.h>

#include <data/Contexto.h>

#include <QDate>
#include <QString>

namespace vk::precos {

// A supervisor's release a price needs: the notice shown first, then the password prompt's
// text and the setting that keeps the password (enciphered). `senhaIlegivel`: the kept
// password does not decipher, so the price is refused after the notice, without a prompt.
struct Liberacao {
    QString aviso;
    QString tituloSenha;
    QString chaveSenha;
    bool senhaIlegivel = false;
    bool operator==(const Liberacao&) const = default;
};

struct Custos {
    vk::Decimal operacional; // operational cost
    vk::Decimal custo;
    vk::Decimal compra; // purchase price
};

struct ParametrosMargem {
    int valorUsado = 2;      // 1 operational cost, 2 cost, 3 purchase price; other values: cost
    int lucroOrdem = 1;      // 2: the margin is a share of the sale price; other: added on the cost
    vk::Decimal custoFixo;   // fixed-cost percentage added to every margin
    int casasVenda = 2;      // decimals of sale prices
};

// The shop's parameters, read from its settings and its main module at each call.
ParametrosMargem parametrosDaLoja(const Contexto& ctx);

vk::Decimal custoUsado(const Custos& c, int valorUsado);

// Sale price; 0 when no cost is above 0, the margin is 0, or (share of the price) margin plus
// fixed cost reach 100.
vk::Decimal CalculaLucro(const Custos& c, const vk::Decimal& margem, const ParametrosMargem& p);

// Margin percent of a sale price; 0 when no cost or price is above 0.
vk::Decimal CalculaLucroInverso(const Custos& c, const vk::Decimal& preco, const ParametrosMargem& p);

// Lowest price a discount of `percentual` allows on `listaPreco` (two decimals).
vk::Decimal precoMinimoDesconto(const vk::Decimal& listaPreco, const vk::Decimal& percentual);

// Commission: the first rate above 0 of seller-and-product, product, seller.
vk::Decimal taxaComissao(const vk::Decimal& taxaVendedorProduto, const vk::Decimal& taxaProduto,
                         const vk::Decimal& taxaVendedor);
vk::Decimal valorComissao(const vk::Decimal& valor, const vk::Decimal& taxa);

// Promotional price: `aplicada` tells whether the promotion was used.
vk::Decimal precoPromocional(const vk::Decimal& preco, const vk::Decimal& vlrPromo, const QString& ctrlPerPromo,
                             const QDate& inicio, const QDate& fim, const QDate& hoje, bool& aplicada);

// A value expressed in an index; unchanged for an index code of 0 or below or an unknown index.
vk::Decimal valorPorIndice(int codIndice, bool indiceEncontrado, const vk::Decimal& vlrIndice, const vk::Decimal& valor);

} // namespace vk::precos
