#pragma once
// The totals by NCM of sold items, written once for coupon and invoice items: one line per NCM
// code in code order with the quantity and value summed, the description of table NCM by the
// code or else by the generic code (empty when neither), read once per run.
#include <reports/sales/RelatoriosCupom.h>

#include <vector>

namespace vk::relatorios::vendas {

// One sold item as the totaliser counts it.
struct ItemNcm {
    int ncm = 0;
    vk::Decimal quantidade;
    vk::Decimal valor;
};

// Answers false when the run did not open (the sheet not chosen).
bool totalizaNcm(Molde& m, Base b, const QString& periodo, const std::vector<ItemNcm>& itens, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas
