#pragma once
// The stock movement analysis' pages (135 columns, no sheet): a line per product with both
// blocks of figures and the difference; by department each department's products under its
// heading and its total when a figure other than the adjustments is above 0, or only the totals.
#include <reports/stock/rules/AnaliseEstoque.h>

#include <functional>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::estoque {

struct OpcoesAnalise {
    Periodo periodo;
    QString textoDe, textoAte;                  // the dates as typed, for the title block
    bool porDepartamento = false;
    bool somenteTotais = false;                 // "Imprimir somente totalizador"
    QList<QPair<int, QString>> departamentos;   // in their order
    std::function<bool(int)> passa;             // the sector test of the per-product model
};

bool imprimeAnalise(Molde& m, const QList<LinhaAnalise>& linhas, const OpcoesAnalise& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::estoque
