#pragma once
// Values of a row read by value (RecordApi::linhaAtual, primeiraLinha) as the prescription
// files and prints use them, and their dates as the files write them.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace vk::agro {

// A text column trimmed; a null one is empty.
inline QString campoTexto(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}
// A number column exactly; a null one is 0.
inline vk::Decimal campoDecimal(const QVariantMap& l, const char* coluna)
{
    return vk::decimalOf(l.value(QLatin1String(coluna))).value_or(vk::Decimal());
}
// "DD/MM/AAAA".
inline QString dataBr(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace vk::agro
