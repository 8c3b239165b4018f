#pragma once
// What the receivables pages share when they place texts: the alignments "E" (from the column)
// and "D" (ending at it) and a whole number as text.
#include <QString>

namespace vk::relatorios::receber {

inline const QString E = QStringLiteral("E");
inline const QString D = QStringLiteral("D");

inline QString n(int v)
{
    return QString::number(v);
}

} // namespace vk::relatorios::receber
