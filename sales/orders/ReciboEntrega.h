#pragma once
// The delivery receipt: one delivery of a counter sale on the graphic coupon's delivery layout,
// with the customer of the register (or, for a sale without one, the address, tax number and
// city stored on the sale), the delivered items and the customer's declaration.
#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QString>

namespace vk::entrega {

inline const char* const kDeclaracao = "Declaro que recebi e pagarei as mercadorias referentes a este pedido.  Ass:___________________________";

// The receipt of delivery `numero`; an empty document (no page) when there is no such delivery.
vk::report::Document recibo(const Contexto& ctx, int numero);
// Printed on the current printer, or into `arquivoPdf` when one is named; false with the reason.
bool imprimeRecibo(const Contexto& ctx, int numero, const QString& arquivoPdf = {}, QString* erro = nullptr);

} // namespace vk::entrega
