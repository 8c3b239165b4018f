#pragma once
// The purchase and sale totals per product: for each product of the filter what its purchase
// items and its sale items (coupons, and sale invoices that move the stock) came to in the
// period, in quantity and value, and the difference sale value - purchase value. Without a
// period every document counts.
#include <reports/stock/rules/SugestaoCompra.h>

namespace vk::relatorios::estoque {

struct LinhaMedia {
    ProdutoSelecionado produto;
    Movimento compra, venda;
    vk::Decimal diferenca() const { return venda.valor - compra.valor; }
    // A product is listed when it was bought or sold.
    bool listado() const { return compra.quantidade > vk::Decimal(0) || venda.quantidade > vk::Decimal(0); }
};

// The products of the filter in its order, every one with its figures (one grouped read per
// kind of document).
QList<LinhaMedia> linhasMediaCompraVenda(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<Periodo>& p, const FiltroSugestao& f);

} // namespace vk::relatorios::estoque
