#pragma once
// The ABC curve's pages, composed through the shared frame: "Por produto" (the rows by class
// and rank, a class total after each class) and "Por departamento" (each department's rows
// under its header), both ending with the totals of A, B and C and the final total. The item
// share of a class is printed once, on its first row in the block.
#include <reports/stock/rules/CurvaABC.h>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::estoque {

struct OpcoesImpressaoABC {
    Periodo periodo;
    bool porDepartamento = false;       // the print model
    std::optional<QChar> curva;         // "Curva - A / B / C"
    // The departments to print in the department model, in their order, with their names.
    QList<QPair<int, QString>> departamentos;
};

// False when the run did not open.
bool imprimeCurvaABC(Molde& m, const TabelaABC& t, const OpcoesImpressaoABC& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::estoque
