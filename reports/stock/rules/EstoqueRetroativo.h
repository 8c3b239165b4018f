#pragma once
// The stock of a product at a past date and the value of an inventory line. The stock at D is
// the current stock rolled back over the documents dated after D: coupons and sale notes added
// back, entry notes and purchases taken off, manual adjustments ("Ajuste de Estoque" with
// document 0) reversed; documents of D itself stay in the stock at D. The sums are read once per
// run, one grouped read per kind of document for every product, never once a product.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>

#include <optional>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::estoque {

// What the roll-back reads: the date, the company whose documents count (none: all of them)
// and whether the manual adjustments are rolled back.
struct OpcoesRetroativo {
    QDate data;
    std::optional<int> empresa;
    bool semAjustes = false;   // "Nao processar movimento do log de estoque"
};

// The quantities of each kind of document dated after the date, by product code.
struct SomasPosteriores {
    QHash<int, vk::Decimal> cupons, notasSaida, notasEntrada, compras;
    // Removals minus additions of the manual adjustments.
    QHash<int, vk::Decimal> ajustes;
};

// Five grouped reads (four without the adjustments).
SomasPosteriores somasPosteriores(vk::db::Database& db, vk::db::Transaction* tr, const OpcoesRetroativo& o);

// base + coupons + sale notes - (entry notes + purchases) + adjustments, rounded to 3.
vk::Decimal estoqueNaData(const vk::Decimal& base, int produto, const SomasPosteriores& s);

// The valuations of an inventory line.
enum class Valoracao {
    CustoMedio,      // "Livro inventário ( custo médio )": VLR_CUS
    CompraOriginal,  // "Valor do estoque ( compra original )": CUSTO_OPE
    CompraEncargos,  // "Valor do estoque ( compra + encargos)": VLR_COM
    Venda,           // "Valor do estoque ( venda )": VLR_VEN
    StRetido,        // "Valor de ST ( valor ST retido )": BASE_ICM_ST_RET
};

// The prices a line can be valued at.
struct Precos {
    vk::Decimal custo, compraOriginal, compraEncargos, venda, stRetido;
};

// The unit price a line shows: the valuation's price; at average cost with a factor above 0,
// round2(VLR_CUS x factor).
vk::Decimal precoUnitario(Valoracao v, const Precos& p, const vk::Decimal& fator = {});
// round2(price x Q); at average cost with a factor above 0, round2(VLR_CUS x Q x factor).
vk::Decimal valorLinha(Valoracao v, const Precos& p, const vk::Decimal& quantidade, const vk::Decimal& fator = {});
// A line is printed and summed when its value is above 0, or below 0 while negative values
// count ("Considerar valores <0"); a value of 0 never.
bool imprimivel(const vk::Decimal& valor, bool negativos);
// The factor that scales the book to its final value: final / sum rounded to 6; 0 (no scaling)
// when the sum is 0.
vk::Decimal fatorEscala(const vk::Decimal& valorFinal, const vk::Decimal& soma);

} // namespace vk::relatorios::estoque
