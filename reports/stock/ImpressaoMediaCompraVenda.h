#pragma once
// The purchase and sale totals' pages (160 columns, no sheet): by product, a line per product
// bought or sold and the "Totais" of every product tested; by department, each department's
// listed products under its heading and its total when it bought or sold for a value, then the
// total of the departments. The stock totals hold the printed products' current stock.
#include <reports/stock/rules/MediaCompraVenda.h>

#include <functional>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::estoque {

struct OpcoesMedia {
    bool porDepartamento = false;
    QList<QPair<int, QString>> departamentos;   // in their order
    std::function<bool(int)> passa;             // the record test of the per-product model
};

bool imprimeMediaCompraVenda(Molde& m, const QList<LinhaMedia>& linhas, const OpcoesMedia& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::estoque
