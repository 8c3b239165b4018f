#pragma once
// The filter clauses of the receivables reports on a table alias ("CL.", "C."), their values
// added to the bound parameters.
#include "LeiturasReceber.h"

#include <QVariantMap>

namespace vk::relatorios::receber {

QString condicoesClientes(const QString& alias, const FiltroClientes& f, QVariantMap& p);
QString condicoesTitulos(const QString& alias, const FiltroTitulos& f, QVariantMap& p);
QString ordemClientes(const QString& alias, const FiltroClientes& f);

} // namespace vk::relatorios::receber
