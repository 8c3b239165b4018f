#pragma once
// The reads of the inventory book: the product query joined to the product's NFC-e tax row
// (a product whose code names no tax row is listed by no model), written with the product
// report's filters on the book's own lines with every typed value bound, and the NFC-e tax
// groups by description.
#include <reports/stock/rules/EstoqueRetroativo.h>
#include <reports/stock/rules/LeiturasMercadorias.h>

namespace vk::relatorios::inventario {

using mercadorias::FiltroMercadorias;
using mercadorias::Mercadoria;

// A product of the book with the columns of its tax row it uses.
struct ProdutoInventario {
    Mercadoria m;
    QString cst;
    vk::Decimal icmsSt;      // ST rate of the tax row, in per cent
    vk::Decimal baseStRet;   // BASE_ICM_ST_RET: retained ST base per unit
    // The unit cost of the stock at average cost (vk::precos::sqlCustoDoEstoque): stock typed
    // in the register with no average cost yet is worth its purchase value, as the dashboard says.
    vk::Decimal custoEstoque;
    estoque::Precos precos() const;
};

// The book query: 54 lines, the filters on lines 9 to 36, the order on line 48. "Diferente de"
// leaves out barcodes that start with the text; "Quantidade estoque < quantidade mínima" is
// strict.
ConsultaRelatorio consultaInventario(const FiltroMercadorias& f);
QList<ProdutoInventario> produtosInventario(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f);

// The NFC-e ICMS tax rows by description: the groups of the book by taxation.
struct Tributacao {
    int codigo = 0;
    QString descricao;
};
QList<Tributacao> tributacoesNfce(vk::db::Database& db, vk::db::Transaction* tr);

// Whether a CST takes part in the ST closing: characters 2 and 3 are "60", or 2 to 4 "500".
bool cstEncerramentoSt(const QString& cst);

} // namespace vk::relatorios::inventario
