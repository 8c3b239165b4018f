#pragma once
// The sales totaliser with profit: over a period, the sales of the coupon items and of the
// invoice items, their cost under one cost basis, and profit, markup and margin for each and
// for both. A coupon item's cost is rounded item by item (its stored cost when above 0 for the
// mean and the purchase-plus-charges bases, else the product's); the invoices' costs are the
// database's unrounded sums over the products' current prices. Every invoice of the period
// counts, whatever its kind; an item whose product is gone is not seen.
#include <reports/sales/rules/LucroVenda.h>

#include <QDate>

#include <functional>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

struct SecaoLucro {
    vk::Decimal vendas, custos;
    vk::Decimal lucroBruto() const { return lucro(vendas, custos); }
    int itens = 0; // coupon items read
};

// The coupon items of the period; `passo` runs once per item read.
SecaoLucro lucroCupons(vk::db::Database& db, vk::db::Transaction* tr, const QDate& de, const QDate& ate, BaseCusto base,
                       const std::function<void()>& passo = {});
SecaoLucro lucroNotas(vk::db::Database& db, vk::db::Transaction* tr, const QDate& de, const QDate& ate, BaseCusto base);

} // namespace vk::relatorios::vendas
