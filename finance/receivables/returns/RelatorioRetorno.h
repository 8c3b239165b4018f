#pragma once
// The report of a return file read: one line per row (customer, nosso número, value, occurrence,
// motives, charges, date, instalment and rest, settlement state) and the totals per occurrence
// code. A4 landscape. No widgets.
#include "LeituraRetorno.h"

#include <platform/report/ReportDocument.h>

namespace vk::retorno {

// The totals of one occurrence code, in code order.
struct TotalOcorrencia {
    int codigo = 0;
    QString nome;                // the text of its first row
    vk::Decimal valor, pago;
    int titulos = 0;
};
QList<TotalOcorrencia> totaisPorOcorrencia(const Leitura& l);
vk::report::Document relatorioRetorno(const Leitura& l);

} // namespace vk::retorno
