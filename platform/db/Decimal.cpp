/*
 * Decimal arithmetic on a 64-bit count of units and a scale, so 1.50 is 150 units at scale 2.
 * Results are worked out in 128-bit integers and then brought back to 64 bits, either exactly by
 * fitted() or rounded by divRound(); what still does not fit throws DecimalError. Texts and
 * doubles both come in through read(), the one number parser, and both text forms go out through
 * digitsOf(). The last part registers QVariant conversions during static initialisation, so
 * generic code can read and write these values.
 */
#include "Decimal.h"
#include "VariantPeek.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>

namespace vk {

namespace {

// Intermediates: a product of two 64-bit unit counts, or one aligned to 18 more decimals,
// fits in 128 bits.
using Wide = __int128;

// The limits are held as Wide so that comparisons and sums such as kInt64Max + 1 are done in 128
// bits and cannot wrap.
constexpr Wide kInt64Max = std::numeric_limits<qint64>::max();
constexpr Wide kInt64Min = std::numeric_limits<qint64>::min();

// Zero or a negative n gives 1. The largest power that 128 signed bits hold is 10^38, so callers
// must keep n at or below 38.
Wide pow10(int n)
{
    Wide r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

bool fits(Wide v) { return v >= kInt64Min && v <= kInt64Max; }

[[noreturn]] void overflow()
{
    throw DecimalError(QStringLiteral("Valor fora da faixa dos números (mais de 18 dígitos)."));
}

[[noreturn]] void tooManyDecimals()
{
    throw DecimalError(QStringLiteral("Valor com mais de %1 casas decimais.").arg(Decimal::kMaxScale));
}

void checkDecimals(int decimals)
{
    if (decimals < 0 || decimals > Decimal::kMaxScale)
        throw DecimalError(QStringLiteral("Número de casas decimais inválido: %1.").arg(decimals));
}

// num / den (den > 0) rounded to a whole number by the mode.
Wide divRound(Wide num, Wide den, Rounding mode)
{
    // The work is done on the magnitude and the sign put back at the end, so negative values round
    // as the mirror image of positive ones: -2.5 goes to -3 under HalfAwayFromZero.
    const bool neg = num < 0;
    const Wide a = neg ? -num : num;
    Wide q = a / den;
    const Wide r = a % den;
    if (r != 0 && mode != Rounding::TowardZero) {
        const Wide twice = r * 2; // r < den < 2^126: no overflow
        // Comparing twice the remainder with the divisor finds the half without fractions. For 25
        // / 10, q is 2 and twice is 10, a tie: HalfEven keeps the even 2, HalfAwayFromZero gives
        // 3. For 35 / 10 both give 4.
        if (twice > den || (twice == den && (mode == Rounding::HalfAwayFromZero || q % 2 != 0))) ++q;
    }
    return neg ? -q : q;
}

// Units at a scale as a Decimal: trailing zeros dropped while the scale is above 18 or the
// units do not fit 64 bits; what still does not fit is an error.
struct Parts {
    Wide units;
    int scale;
};

// Nothing is rounded here: only zeros are removed, so the value stays exact. For example 15 *
// 10^18 units at scale 18 exceed 64 bits and become 15 * 10^17 at scale 17, still 15. A value
// already in range keeps its trailing zeros.
Parts fitted(Wide units, int scale)
{
    while ((scale > Decimal::kMaxScale || !fits(units)) && scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale > Decimal::kMaxScale) tooManyDecimals();
    if (!fits(units)) overflow();
    return {units, scale};
}

// parse() gives NotANumber and OutOfRange different messages; fromString() turns both into an
// empty result.
enum class Read { Ok, NotANumber, OutOfRange };

// The number grammar of fromString: [blanks][+-]digits[.digits][e[+-]digits][blanks].
Read read(QStringView text, qint64& unitsOut, int& scaleOut)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool neg = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) neg = text[i++] == u'-';
    Wide units = 0;
    int digits = 0;   // significant digits kept in units
    int fraction = 0; // digits read after the point
    int dropped = 0;  // digits of the whole part beyond what 128 bits hold
    bool any = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') break;
        any = true;
        // A zero before the first significant digit still counts as a decimal place after the
        // point: "0.05" ends with units 5 and fraction 2.
        if (units == 0 && c == u'0') { // leading zeros keep no digit
            if (point) ++fraction;
            continue;
        }
        // Stopping at 38 digits keeps units below 10^38, which the later multiplication and
        // division by powers of ten count on.
        if (digits < 38) {
            units = units * 10 + (c.unicode() - u'0');
            ++digits;
            if (point) ++fraction;
        } else if (!point) {
            ++dropped; // the number is already beyond the range
        }
        // fraction digits past the 38th are below any scale that can be held
    }
    // One digit on either side of the point is enough, so ".5" and "5." are read while "." and a
    // lone sign are not numbers.
    if (!any) return Read::NotANumber;
    int exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) expNeg = text[i++] == u'-';
        bool expDigits = false;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            expDigits = true;
            // The exponent stops growing once it reaches 10000, so a very long one cannot overflow
            // the int; by then the value is far outside what can be held anyway.
            if (exponent < 10000) exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (!expDigits) return Read::NotANumber;
        if (expNeg) exponent = -exponent;
    }
    if (i != n) return Read::NotANumber;
    if (dropped > 0) return units == 0 ? Read::Ok : Read::OutOfRange;
    // The exponent moves the point: "1.5e3" has units 15, fraction 1 and exponent 3, so the scale
    // is -2 and the next steps turn it into 1500 at scale 0.
    int scale = fraction - exponent;
    // Zero is settled early, since no exponent can put it out of range; its scale is only clamped
    // to the permitted span.
    if (units == 0) {
        unitsOut = 0;
        scaleOut = std::clamp(scale, 0, Decimal::kMaxScale);
        return Read::Ok;
    }
    if (scale < 0) {
        // Digits plus the zeros to append must stay within 38, otherwise the product below would
        // leave 128 bits.
        if (digits - scale > 38) return Read::OutOfRange;
        units *= pow10(-scale);
        scale = 0;
    }
    while (scale > Decimal::kMaxScale && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale > Decimal::kMaxScale) {
        const int cut = scale - Decimal::kMaxScale;
        // Places beyond kMaxScale are rounded, not refused. With a cut above 38 the units, below
        // 10^38, are less than a tenth of one kept unit, so the answer is 0 and pow10() is not
        // asked for a power it cannot hold.
        units = cut > 38 ? 0 : divRound(units, pow10(cut), Rounding::HalfEven);
        scale = Decimal::kMaxScale;
    }
    // Trailing zeros may be given up to reach 64 bits, but other digits are not:
    // "12.345678901234567890" fits at scale 17, while the same text ending in 1 is out of range.
    while (!fits(units) && scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (!fits(units)) return Read::OutOfRange;
    unitsOut = qint64(neg ? -units : units);
    scaleOut = scale;
    return Read::Ok;
}

// The scale decides where the point goes and how many zeros pad the front: magnitude 5 at scale 2
// writes 5, 0, the point and 0 from right to left, giving "0.05". Zero gets no minus sign.
QString digitsOf(quint64 magnitude, int scale, bool negative, bool trimZeros)
{
    // Written from the last digit into one buffer: files and reports write amounts by the
    // thousand, so no intermediate text is built.
    char16_t buf[48];
    char16_t* const end = std::end(buf);
    char16_t* c = end;
    char16_t* point = nullptr;
    const bool sign = negative && magnitude != 0;
    int k = 0;
    do {
        if (k == scale && scale > 0) point = --c, *point = u'.';
        *--c = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++k;
    } while (magnitude > 0 || k <= scale);
    char16_t* last = end;
    // Zeros are trimmed only behind a point, so 100 at scale 0 stays "100". "1.50" becomes "1.5",
    // and "2.00" loses its point as well and becomes "2".
    if (trimZeros && point) {
        while (last - 1 > point && last[-1] == u'0') --last;
        if (last - 1 == point) --last;
    }
    if (sign) *--c = u'-';
    return QString(reinterpret_cast<const QChar*>(c), last - c);
}

// Negating the lowest qint64 directly would overflow. Adding 1 first, negating, and adding the 1
// back as unsigned gives 2^63.
quint64 magnitudeOf(qint64 v) { return v < 0 ? quint64(-(v + 1)) + 1 : quint64(v); }

} // namespace

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    checkDecimals(scale);
    Decimal d;
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

// Going through 15 digits removes binary noise: 0.1 + 0.2, stored as 0.30000000000000004, is
// written as 3.00000000000000e-01 and normalized to 0.3. Magnitudes too large throw; ones too
// small for kMaxScale decimals round to zero.
Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v)) throw DecimalError(QStringLiteral("Valor não numérico (%1).").arg(v));
    if (v == 0) return {};
    // 15 significant digits in scientific form, whatever the machine's locale.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    qint64 units = 0;
    int scale = 0;
    const QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    if (read(text, units, scale) != Read::Ok) overflow();
    return fromUnits(units, scale).normalized();
}

// The scale follows the text, so "1.50" keeps two decimals; use normalized() where the shortest
// scale is wanted.
std::optional<Decimal> Decimal::fromString(const QString& text)
{
    qint64 units = 0;
    int scale = 0;
    if (read(text, units, scale) != Read::Ok) return std::nullopt;
    return fromUnits(units, scale);
}

Decimal Decimal::parse(const QString& text)
{
    qint64 units = 0;
    int scale = 0;
    switch (read(text, units, scale)) {
    case Read::Ok: return fromUnits(units, scale);
    case Read::NotANumber:
        throw DecimalError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    case Read::OutOfRange: break;
    }
    throw DecimalError(QStringLiteral("'%1' está fora da faixa dos números").arg(text));
}

double Decimal::toDouble() const
{
    // Below 2^53 both operands are exact doubles and the division is correctly rounded.
    constexpr qint64 kExact = qint64(1) << 53;
    if (m_units > -kExact && m_units < kExact) {
        static const double kPow[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        return double(m_units) / kPow[m_scale];
    }
    // Larger unit counts may not be exact as doubles, and dividing them would round twice. Parsing
    // the decimal text rounds once, to the nearest double.
    const QByteArray text = toString().toLatin1();
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

QString Decimal::toString() const
{
    return digitsOf(magnitudeOf(m_units), m_scale, m_units < 0, false);
}

QString Decimal::toShortString() const
{
    return digitsOf(magnitudeOf(m_units), m_scale, m_units < 0, true);
}

qint64 Decimal::toInt64(Rounding mode) const
{
    return round(0, mode).m_units;
}

Decimal Decimal::abs() const
{
    return m_units < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    // The lowest 64-bit value has no positive counterpart, so negating it throws, and abs() throws
    // with it.
    if (m_units == std::numeric_limits<qint64>::min()) overflow();
    return fromUnits(-m_units, m_scale);
}

// The result has exactly the requested scale. Asking for more decimals pads with zeros, 1.5 to
// three decimals being 1500 units, and throws if the padded units exceed 64 bits.
Decimal Decimal::round(int decimals, Rounding mode) const
{
    checkDecimals(decimals);
    if (decimals >= m_scale) {
        const Wide u = Wide(m_units) * pow10(decimals - m_scale);
        if (!fits(u)) overflow();
        return fromUnits(qint64(u), decimals);
    }
    return fromUnits(qint64(divRound(m_units, pow10(m_scale - decimals), mode)), decimals);
}

Decimal Decimal::divide(const Decimal& divisor, int decimals, Rounding mode) const
{
    checkDecimals(decimals);
    if (divisor.m_units == 0) throw DecimalError(QStringLiteral("Divisão por zero."));
    // this / divisor = (a / 10^sa) / (b / 10^sb); at `decimals` decimals the units are
    // a * 10^(decimals + sb - sa) / b, the digits past the first quotient found one at a time
    // so nothing leaves 128 bits.
    const int k = decimals + divisor.m_scale - m_scale;
    const bool neg = (m_units < 0) != (divisor.m_units < 0);
    Wide num = Wide(m_units), den = Wide(divisor.m_units);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    // A negative k means the quotient has more decimals than wanted, so the divisor is enlarged:
    // 1.2345 / 1 at two decimals divides 12345 by 100, giving 123 with remainder 45, hence 1.23.
    if (k < 0) den *= pow10(-k);
    Wide q = num / den, r = num % den;
    // Long division, one decimal digit per turn. For 2 / 3 at two decimals q goes 0, 6, 66 with
    // remainder 2, and the rounding below makes it 67, so 0.67.
    for (int i = 0; i < k; ++i) {
        r *= 10;
        q = q * 10 + r / den;
        r %= den;
        // One more than the maximum is let through because a negative result may have magnitude
        // 2^63; the final fits() check decides once the sign is known. Leaving early also keeps q
        // from outgrowing 128 bits.
        if (q > kInt64Max + 1) overflow();
    }
    if (r != 0 && mode != Rounding::TowardZero) {
        const Wide twice = r * 2;
        if (twice > den || (twice == den && (mode == Rounding::HalfAwayFromZero || q % 2 != 0))) ++q;
    }
    const Wide u = neg ? -q : q;
    if (!fits(u)) overflow();
    return fromUnits(qint64(u), decimals);
}

// The exact product is rounded only once, straight to the requested decimals: 1.25 * 1.5 is 1875
// units at scale 3, and two decimals under HalfEven give 1.88.
Decimal Decimal::multiply(const Decimal& factor, int decimals, Rounding mode) const
{
    checkDecimals(decimals);
    const Wide p = Wide(m_units) * Wide(factor.m_units);
    const int scale = m_scale + factor.m_scale;
    if (decimals >= scale) {
        const Parts f = fitted(p, scale);
        return fromUnits(qint64(f.units), f.scale).round(decimals);
    }
    const Wide u = divRound(p, pow10(scale - decimals), mode);
    if (!fits(u)) overflow();
    return fromUnits(qint64(u), decimals);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Zero is divisible by 10 at any scale, so its scale is cleared directly.
    if (d.m_units == 0) d.m_scale = 0;
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

// Both sides are brought to the larger scale, so 1.5 + 0.25 adds 150 and 25 to give 1.75. The
// members change only after fitted() has succeeded, so a throw leaves the value as it was.
Decimal& Decimal::operator+=(const Decimal& b)
{
    const int s = std::max(m_scale, b.m_scale);
    const Parts f = fitted(Wide(m_units) * pow10(s - m_scale) + Wide(b.m_units) * pow10(s - b.m_scale), s);
    m_units = qint64(f.units);
    m_scale = f.scale;
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& b)
{
    const int s = std::max(m_scale, b.m_scale);
    const Parts f = fitted(Wide(m_units) * pow10(s - m_scale) - Wide(b.m_units) * pow10(s - b.m_scale), s);
    m_units = qint64(f.units);
    m_scale = f.scale;
    return *this;
}

// The scales add up, so 1.50 * 2.00 is 3.0000. A product needing more than kMaxScale decimals
// throws instead of rounding; multiply() is the rounding form.
Decimal& Decimal::operator*=(const Decimal& b)
{
    const Parts f = fitted(Wide(m_units) * Wide(b.m_units), m_scale + b.m_scale);
    m_units = qint64(f.units);
    m_scale = f.scale;
    return *this;
}

// Compares values, not representations: 1.5 and 1.50 are both 150 at the common scale and so are
// equal.
int Decimal::compare(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    const Wide x = Wide(a.m_units) * pow10(s - a.m_scale);
    const Wide y = Wide(b.m_units) * pow10(s - b.m_scale);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool isDecimal(const QVariant& v)
{
    return db::peek::held<Decimal>(v) != nullptr;
}

// Does not throw DecimalError for unusable content: null, non-finite or too large doubles,
// unreadable text and other types all give an empty result.
std::optional<Decimal> decimalOf(const QVariant& v)
{
    if (db::peek::isNull(v)) return std::nullopt;
    switch (db::peek::typeId(v)) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return Decimal(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort: return Decimal(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return Decimal(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return std::nullopt;
        try {
            return Decimal::fromDouble(d);
        } catch (const DecimalError&) {
            return std::nullopt;
        }
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString s = v.toString().trimmed();
        // A lone comma is taken as the decimal separator, so "1,5" is 1.5 and "1,234" is 1.234,
        // not a thousand. Text with a point and a comma, or with several commas, is left alone and
        // fails to parse.
        if (!s.contains(QLatin1Char('.')) && s.count(QLatin1Char(',')) == 1) s.replace(QLatin1Char(','), QLatin1Char('.'));
        return Decimal::fromString(s);
    }
    default: break;
    }
    if (isDecimal(v)) return v.value<Decimal>();
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const Decimal& d)
{
    return out << d.toString().toStdString();
}

namespace literals {

// The compiler passes the literal's own characters, so 0.1_dec never goes through a double. A
// literal out of range throws when it is evaluated.
Decimal operator""_dec(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

} // namespace literals

namespace {

// QVariant conversions, so code that reads a Decimal as a double, a text or a whole number keeps
// working: whole numbers round half away from zero, as a double's conversion does.
template <typename From, typename To, typename F>
void converter(F f)
{
    QMetaType::registerConverterFunction(
        [f](const void* from, void* to) { return f(*static_cast<const From*>(from), *static_cast<To*>(to)); },
        QMetaType::fromType<From>(), QMetaType::fromType<To>());
}

// The range is checked after rounding and before the cast; on failure out is left untouched and
// the conversion reports false.
template <typename T>
bool wholeNumber(const Decimal& d, T& out)
{
    const Decimal r = d.round(0, Rounding::HalfAwayFromZero);
    if (r.units() < qint64(std::numeric_limits<T>::min()) || r.units() > qint64(std::numeric_limits<T>::max())) return false;
    out = T(r.units());
    return true;
}

// The initialiser runs for its side effect of registering the type and its conversions.
// Initialisers of static objects elsewhere cannot count on these conversions being there yet.
const bool kConverters = [] {
    qRegisterMetaType<Decimal>("vk::Decimal");
    converter<Decimal, double>([](const Decimal& d, double& out) {
        out = d.toDouble();
        return true;
    });
    converter<Decimal, float>([](const Decimal& d, float& out) {
        out = float(d.toDouble());
        return true;
    });
    converter<Decimal, QString>([](const Decimal& d, QString& out) {
        // A QVariant read as text gives the short form, so 1.50 appears as "1.5", unlike
        // toString().
        out = d.toShortString();
        return true;
    });
    converter<Decimal, int>([](const Decimal& d, int& out) { return wholeNumber(d, out); });
    converter<Decimal, qlonglong>([](const Decimal& d, qlonglong& out) { return wholeNumber(d, out); });
    converter<Decimal, uint>([](const Decimal& d, uint& out) {
        qint64 x = 0;
        // The sign is tested after rounding: -0.4 becomes 0 and converts, while -0.5 becomes -1
        // and fails.
        if (!wholeNumber(d, x) || x < 0 || x > qint64(std::numeric_limits<uint>::max())) return false;
        out = uint(x);
        return true;
    });
    converter<Decimal, bool>([](const Decimal& d, bool& out) {
        out = !d.isZero();
        return true;
    });
    converter<double, Decimal>([](const double& d, Decimal& out) {
        const auto r = decimalOf(QVariant(d));
        if (r) out = *r;
        return r.has_value();
    });
    converter<int, Decimal>([](const int& i, Decimal& out) {
        out = Decimal(i);
        return true;
    });
    converter<qlonglong, Decimal>([](const qlonglong& i, Decimal& out) {
        out = Decimal(i);
        return true;
    });
    converter<QString, Decimal>([](const QString& s, Decimal& out) {
        // Only the point is accepted here: "1,5" fails in this conversion although decimalOf()
        // reads it.
        const auto r = Decimal::fromString(s);
        if (r) out = *r;
        return r.has_value();
    });
    return true;
}();

} // namespace

} // namespace vk
