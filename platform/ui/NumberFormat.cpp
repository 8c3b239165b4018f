#include "platform/ui/NumberFormat.h"

#include <platform/db/Field.h>
#include <platform/os/Registry.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vk::ui {

NumberFormat regionalFormat()
{
    const QString key = QStringLiteral("Control Panel\\International");
    NumberFormat f;
    const QString decimal = vk::os::registryReadString(key, QStringLiteral("sDecimal")).trimmed();
    const QString thousands = vk::os::registryReadString(key, QStringLiteral("sThousand"));
    if (decimal.size() == 1 && !decimal[0].isDigit())
        f.decimal = decimal[0];
    if (thousands.size() == 1 && !thousands[0].isDigit())
        f.thousands = thousands[0];
    // One character cannot be both: the thousands separator gives way.
    if (f.thousands == f.decimal)
        f.thousands = f.decimal == u'.' ? u',' : u'.';
    return f;
}


namespace {

// A number written with the program's point, shown with the user's separators.
QString regional(QString s, const NumberFormat& format)
{
    if (s.contains(QLatin1Char('E')))
        return s.replace(QLatin1Char('.'), format.decimal);
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo)
        s.remove(0, 1);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? s : s.left(ponto);
    const QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
        inteira.insert(i, format.thousands);
    QString r = inteira;
    if (!fracao.isEmpty())
        r += format.decimal + fracao;
    // "-0,00" reads as a negative amount: a value that rounds to zero has no sign.
    const bool zero = std::none_of(r.begin(), r.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return negativo && !zero ? QLatin1Char('-') + r : r;
}

// Exact units with `scale` decimals written straight in the user's separators, thousands
// grouped: the same text as `regional` over the point form, without building that form first
// (reports format thousands of cells a page). `zeros` more decimal zeros are added; with
// `semZeros` the fraction's trailing zeros are left out. A value that shows as zero has no sign.
QString agrupado(qint64 units, int scale, int zeros, bool semZeros, const NumberFormat& format)
{
    const bool negativo = units < 0;
    quint64 m = negativo ? quint64(-(units + 1)) + 1 : quint64(units);
    char16_t d[24]; // the digits, lowest first
    int n = 0;
    do {
        d[n++] = char16_t(u'0' + m % 10);
        m /= 10;
    } while (m != 0);
    while (n <= scale)
        d[n++] = u'0';
    int primeira = 0; // the lowest digit written
    if (semZeros) {
        while (primeira < scale && d[primeira] == u'0')
            ++primeira;
        zeros = 0;
    }
    const int inteiros = n - scale;
    const int fracao = scale - primeira + zeros;
    const bool sinal = negativo && units != 0;
    QString r(int(sinal) + inteiros + (inteiros - 1) / 3 + (fracao > 0 ? 1 + fracao : 0), Qt::Uninitialized);
    QChar* o = r.data();
    if (sinal)
        *o++ = u'-';
    for (int i = n - 1; i >= scale; --i) {
        *o++ = QChar(d[i]);
        if (i > scale && (i - scale) % 3 == 0)
            *o++ = format.thousands;
    }
    if (fracao > 0) {
        *o++ = format.decimal;
        for (int i = scale - 1; i >= primeira; --i)
            *o++ = QChar(d[i]);
        for (int i = 0; i < zeros; ++i)
            *o++ = u'0';
    }
    return r;
}

// The typed text with the program's point, or nothing when it is no number.
std::optional<QString> comPonto(const QString& text, const NumberFormat& format)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.count(format.decimal) > 1)
        return std::nullopt;
    if (s.contains(format.decimal)) {
        s.remove(format.thousands);
        s.replace(format.decimal, QLatin1Char('.'));
    } else if (s.contains(format.thousands)) {
        // "1.234" and "12.345.678" group thousands; "5.5" or "1.23" only make sense as a decimal point.
        const QRegularExpression agrupado(
            QStringLiteral("^[+-]?\\d{1,3}(%1\\d{3})+$").arg(QRegularExpression::escape(QString(format.thousands))));
        if (agrupado.match(s).hasMatch())
            s.remove(format.thousands);
        else if (s.count(format.thousands) == 1)
            s.replace(format.thousands, QLatin1Char('.'));
        else
            return std::nullopt;
    }
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!numero.match(s).hasMatch())
        return std::nullopt;
    return s;
}

} // namespace

QString formatNumber(double value, int decimals, const NumberFormat& format)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Rounded half away from zero on the decimal digits, not on the binary value (17.505 is
    // stored as 17.50499..., yet shows as 17,51).
    if (decimals >= 0 && decimals <= 15) {
        const double p = std::pow(10.0, decimals);
        value = std::round(QString::number(value * p, 'g', 15).toDouble()) / p;
    }
    // Shortest form with the program's point, or the decimals asked for.
    return regional(decimals < 0 ? vk::db::Field::formatFloat(value) : QString::number(value, 'f', decimals), format);
}

QString formatNumber(const vk::Decimal& value, int decimals, const NumberFormat& format)
{
    if (decimals < 0)
        return agrupado(value.units(), value.scale(), 0, true, format);
    if (decimals < value.scale())
        return agrupado(value.round(decimals, vk::Rounding::HalfAwayFromZero).units(), decimals, 0, false, format);
    // More decimals than it holds: zeros written, never a scale the units could not hold.
    return agrupado(value.units(), value.scale(), decimals - value.scale(), false, format);
}

std::optional<double> parseNumber(const QString& text, const NumberFormat& format)
{
    const auto s = comPonto(text, format);
    if (!s)
        return std::nullopt;
    bool ok = false;
    const double d = s->toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

NumberValidator::NumberValidator(QObject* parent, const NumberFormat& format, vk::db::FieldType type, bool negatives)
    : QValidator(parent), m_format(format), m_type(type), m_negatives(negatives)
{
}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    using vk::db::FieldType;
    int separators = 0;
    const bool decimals = m_type != FieldType::Integer && m_type != FieldType::Int64;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if ((c >= u'0' && c <= u'9') || (c == u'-' && i == 0 && m_negatives))
            continue;
        if (decimals && c == m_format.decimal && ++separators == 1)
            continue;
        if (decimals && c == m_format.thousands)
            continue;
        return Invalid;
    }
    if (input.isEmpty())
        return Acceptable;
    const auto n = parseNumber(input, m_format);
    if (!n)
        return Intermediate;
    if (m_type == FieldType::Integer && std::fabs(*n) > std::numeric_limits<int>::max())
        return Invalid;
    if (m_type == FieldType::Int64 && std::fabs(*n) >= 9.2e18)
        return Invalid;
    return Acceptable;
}

std::optional<vk::Decimal> parseDecimal(const QString& text, const NumberFormat& format)
{
    const auto s = comPonto(text, format);
    if (!s)
        return std::nullopt;
    return vk::Decimal::fromString(*s);
}

} // namespace vk::ui
