#pragma once
// The page of "Diário auxiliar": the receivables day by day over a range, payments (credits)
// before the titles issued (debits), a line for each day with movement and the range total,
// balances marked " C" or " D" by their sign. Amounts are exact.
#include <reports/finance/rules/DiarioReceber.h>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::receber {

struct OpcoesDiario {
    FiltroDiario filtro;
    bool totalizador = false;   // "Totalizador", else "Relatório "
};

bool imprimeDiarioAuxiliar(Molde& m, Leitura receber, const OpcoesDiario& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::receber
