#pragma once
// The month a tax file proposes: the previous calendar month, the last one closed. Files are
// made in the days after a month ends, for that month.
#include <QDate>

namespace vk {

// The first day of the month before `hoje`'s.
inline QDate inicioDoMesAnterior(const QDate& hoje) { return QDate(hoje.year(), hoje.month(), 1).addMonths(-1); }

} // namespace vk
