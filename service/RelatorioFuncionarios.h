#pragma once
// "Relatório funcionários": the employees of MECANICO as a list or one card each, in the
// 135-column text report; the rows come from the statement in service/rules.
#include "service/rules/ConsultaFuncionarios.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

class TfrmRdp;

namespace vk::os {

// The list ("Relatório") or the cards ("Ficha") into an open-and-close run of the text report
// (preview).
void imprimeListaFuncionarios(TfrmRdp& r, const QList<QVariantMap>& rows, const QDate& hoje);
void imprimeFichasFuncionarios(TfrmRdp& r, const QList<QVariantMap>& rows, const QDate& hoje);

} // namespace vk::os
