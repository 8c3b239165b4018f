#pragma once
// Rules of the product lists kept beside the product row that the sub-register dialog edits
// and stores itself: tax-benefit codes per ICMS situation, similar products, and the purchase
// history with its cost percentages. No widgets here.
#include "platform/db/MemTable.h"

#include <QStringList>

class TdtmAplicativo;

namespace vk::produto {

// The ICMS situations that take a tax-benefit code, in the order the panel lists them.
const QStringList& cstsComBeneficio();

// Tax-benefit codes: cod_mer, cst (integer), cBenef_nfe, cBenef_nfce, load1, load2 (the two
// search cells, never stored).
void criaTabelaCbenef(vk::db::MemTable& t);
// One row per situation with the product's stored codes (empty when none, or without a main
// module).
void carregaCbenef(TdtmAplicativo* api, int codigo, vk::db::MemTable& t);
// Rewrites the product's codes: only situations with at least one code are stored. No commit.
void gravaCbenef(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);

// Similar products: cod_mer, nome_Mer, ordered by name.
void criaTabelaSimilar(vk::db::MemTable& t);
void carregaSimilares(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);
// The products that name this one as their similar: COD_PRO_ORI, COD_BAR, REF_MER, NOM_MER.
void carregaSimilaresInversos(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);
// Rewrites the product's list: a row with no product chosen (cod_mer 0) is skipped. No commit.
void gravaSimilares(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);

// parte x 100 / base to 10 decimals; 0 when the base is 0 (a note or item without a total adds
// no cost).
vk::Decimal percentual(const vk::Decimal& parte, const vk::Decimal& base);

// The cost of one purchased unit: the note's freight and other costs spread over its products
// total, the item's IPI and its tax substitution over its subtotal.
struct CustoCompra {
    vk::Decimal frete, ipi, substituicao, outros, total;
};
CustoCompra custoCompra(const vk::Decimal& unitario, const vk::Decimal& freteNota, const vk::Decimal& produtosNota,
                        const vk::Decimal& ipiItem, const vk::Decimal& stItem, const vk::Decimal& subtotalItem,
                        const vk::Decimal& seguroNota, const vk::Decimal& outrasNota);

// Purchase history of a product, newest issue date first: Fornecedor, CNPJ, nro_not,
// DATA_EMI, QTD_MER, VLR_UNI, p_frete, p_ipi, p_st, p_outros, total.
void criaTabelaConsultaCompras(vk::db::MemTable& t);
void carregaConsultaCompras(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);

} // namespace vk::produto
