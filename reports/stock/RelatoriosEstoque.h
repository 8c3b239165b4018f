#pragma once
// The pages of the stock reports, composed through the shared frame: the price-change log, the
// stock log with its balances, and the loss, transfer and production movements grouped by
// product with their totals.
#include <reports/stock/rules/LeiturasEstoque.h>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::estoque {

// Where the report reads: the report connection and its snapshot, or the main connection.
struct Leitura {
    vk::db::Database& db;
    vk::db::Transaction* tr = nullptr;
};

// Each answers false when the run did not open (the sheet not chosen); a cancelled run throws
// RelatorioCancelado from the frame's progress step.
bool imprimeLogPrecos(Molde& m, Leitura l, const FiltroProdutos& f, const QDate& de, const QDate& ate,
                      const QDate& hoje = QDate::currentDate());
bool imprimeLogEstoque(Molde& m, Leitura l, const FiltroProdutos& f, const FiltroMovimentos& mov, const QDate& de, const QDate& ate,
                       const QDate& hoje = QDate::currentDate());
bool imprimeTrocas(Molde& m, Leitura l, Troca t, const FiltroTrocas& f, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::estoque
