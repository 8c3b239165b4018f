#pragma once
// The receipt printer's extra document, as the roll reports use it: the printer chosen, the
// document opened, each list of groups (position, text, line end, alignment) sent as one print
// step, and the document closed; a run that stops half-way cancels it.
#include <reports/finance/RelatoriosReceber.h>

namespace vk::relatorios::receber {

// Runs `compoe` with a sender to the receipt printer; false when there is no printer service.
bool enviaAoRolo(const std::function<void(const EnvioRolo&)>& compoe);
// The groups as the print step takes them: four texts each.
QStringList valoresRolo(const QList<GrupoRolo>& grupos);

} // namespace vk::relatorios::receber
