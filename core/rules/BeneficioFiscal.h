#pragma once
// The tax-benefit code (cBenef) a product carries for a CST, per document kind, as kept in
// MERCADORIA_X_CBENEF: read without windows, so the product's sub-registers and the business
// library share it.
#include <QString>

class RecordApi;

namespace vk::core {

// The code of product `codigo` for the situation `cst` (two digits, or three with the origin
// first) on document "nfe" or "nfce"; empty when none or unreadable. With `validade` "SIM", a
// code whose end date (row -100/999) has passed reads "SEM CBENEF".
QString cBenefDoProduto(RecordApi& api, const QString& codigo, const QString& cst, const QString& documento,
                        const QString& validade);

} // namespace vk::core
