#pragma once
// Group promotions (MERCADORIA_GRUPO_PROMOCAO): two or more products of one sale price sold at
// a promotional value every so many units. A promotion is stored whole, one row per product
// with the promotion's fields repeated, and the products of an active promotion carry its mark
// in MERCADORIAS (CTRL_PER_PROMO "Q", VLR_PROMO the value, DIF_ICM the quantity), which the
// counter applies. A product takes part in at most one active promotion.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::promocao {

struct ProdutoPromocao {
    int codigo = 0;
    QString barras;
    QString nome;
    vk::Decimal venda; // the product's current sale price
};

struct Promocao {
    int codigo = 0; // 0 until stored
    QString nome;
    vk::Decimal valor;
    vk::Decimal quantidade;
    bool ativa = true;
    QList<ProdutoPromocao> produtos;
};

// The product's code, barcode, name and sale price; codigo 0 when there is no such product.
ProdutoPromocao leProduto(TdtmAplicativo& api, int codigo);
// The stored products of a promotion, with their current names and prices, by code.
QList<ProdutoPromocao> produtosDaPromocao(TdtmAplicativo& api, int promocao);
// Whether the product is in an active row of a promotion other than `promocao`.
bool emOutraPromocao(TdtmAplicativo& api, int produto, int promocao);

// The rejected-field lines of a promotion about to be stored (empty: it may be stored).
QStringList validaPromocao(TdtmAplicativo& api, const Promocao& p);

// Marks ("SIM") or releases ("NAO") the products stored under the promotion. A release takes
// back only the group mark ("Q"): a product's own promotion set since, or the mark of another
// active promotion it belongs to, stays.
void Processa_produtos_da_promocao(TdtmAplicativo& api, int promocao, const QString& aplica);

// Rewrites the promotion in the module's working transaction (its stored products released
// and its rows deleted, the rows inserted, its products marked or released by its state); a
// new one takes the highest code plus one, written back into `p`. The caller commits.
void gravaPromocao(TdtmAplicativo& api, Promocao& p);
// Releases the promotion's products and deletes its rows; the caller commits.
void eliminaPromocao(TdtmAplicativo& api, int promocao);

} // namespace vk::promocao
