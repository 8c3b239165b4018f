#include "ValoresDigitados.h"

#include <QRegularExpression>

#include <limits>

namespace vk::relatorios {

std::optional<QDate> dataDigitada(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<int> inteiroDigitado(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d{1,10}$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const qlonglong v = t.toLongLong();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

QList<int> codigosDaSelecao(const QString& retorno)
{
    QList<int> r;
    for (const QString& item : retorno.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const auto c = inteiroDigitado(item))
            r << *c;
    return r;
}

} // namespace vk::relatorios
