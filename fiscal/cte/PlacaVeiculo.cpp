/*
 * Strips the separators from a typed plate and tests what is left, so "abc-1d23" cleans to seven
 * characters and is valid.
 */
#include "PlacaVeiculo.h"

namespace vk::cte {

QString placaLimpa(const QString& placa)
{
    QString out;
    for (QChar c : placa)
        if (!QStringLiteral("-/\\=.:;|_").contains(c))
            out += c;
    return out;
}

bool placaValida(const QString& placa)
{
    // Upper case is applied to this copy; placaLimpa keeps the case typed.
    const QString p = placaLimpa(placa.trimmed()).toUpper();
    if (p.size() != 7)
        return false;
    for (QChar c : p)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

} // namespace vk::cte
