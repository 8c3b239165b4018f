#pragma once
// The program's number for money, quantities and rates: a 64-bit count of units and the number
// of decimals they carry (17.50 is 1750 units at scale 2). Sums, differences, products and
// comparisons are exact; a division or a rounding says how many decimals it keeps. A result
// that cannot be held is a DecimalError, never a wrapped value.
//
// NUMERIC and DECIMAL columns are read and written as Decimal (Query, Field::AsDecimal), and
// QVariant converts it to and from double and QString, so toDouble(), toString() and AsFloat()
// of a value read from the database still work where code has not moved onto the type yet.
#include "DbError.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <iosfwd>
#include <optional>

namespace vk {

// An amount that cannot be held (more than 18 digits of units, more than 18 decimals), a
// division by zero, or a double that is no number. A DbError, so the handlers of the data
// layer's failures report it like any value a column refuses.
class DecimalError : public vk::db::DbError {
public:
    using vk::db::DbError::DbError;
};

enum class Rounding {
    HalfEven,         // a tie goes to the even digit: 2.665 -> 2.66, 2.675 -> 2.68
    HalfAwayFromZero, // a tie goes away from zero: 2.665 -> 2.67, -2.665 -> -2.67
    TowardZero,       // the extra digits are cut: 2.669 -> 2.66
};

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    // Whole numbers convert by themselves (0, 100); a double never does: it is taken by
    // fromDouble, or written as an exact literal (17.50_dec).
    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_units(v) {}
    constexpr Decimal(long v) : m_units(v) {}
    constexpr Decimal(long long v) : m_units(v) {}
    // A double by its shortest text of up to 15 significant digits (see fromDouble).
    explicit Decimal(double v) : Decimal(fromDouble(v)) {}

    // units / 10^scale; a scale outside 0..18 throws.
    static Decimal fromUnits(qint64 units, int scale);
    // A double by its shortest text of up to 15 significant digits, so 2.675 is exactly 2.675
    // and 0.1 + 0.2 is 0.3. NaN, infinities and values beyond the range throw; digits below
    // the 18th decimal are rounded off.
    static Decimal fromDouble(double v);
    // "1234.56", "-0.5", ".5", "+3", "1.5E-3"; blanks around are ignored. The point is the only
    // decimal separator (the user's separators are read by platform/ui NumberFormat). Nothing
    // for any other text or a value beyond the range; more than 18 decimals are rounded half
    // to even at the 18th.
    static std::optional<Decimal> fromString(const QString& text);
    // As fromString; throws DecimalError naming the text.
    static Decimal parse(const QString& text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    int sign() const { return (m_units > 0) - (m_units < 0); }

    double toDouble() const; // the double nearest to the exact value
    QString toString() const; // every decimal of its scale, with ".": "17.50", "-0.05", "3"
    QString toShortString() const; // trailing zeros of the fraction left out: "17.5", "3"
    qint64 toInt64(Rounding mode = Rounding::HalfAwayFromZero) const;

    Decimal abs() const;
    Decimal operator-() const;
    // Exactly `decimals` decimals (0..18): rounded when it had more, zeros added when fewer.
    Decimal round(int decimals, Rounding mode = Rounding::HalfEven) const;
    // this / divisor to `decimals` decimals; a zero divisor throws.
    Decimal divide(const Decimal& divisor, int decimals, Rounding mode = Rounding::HalfEven) const;
    // this * factor rounded once to `decimals` decimals, from the exact product (no overflow
    // where only the product's extra decimals would not fit).
    Decimal multiply(const Decimal& factor, int decimals, Rounding mode = Rounding::HalfEven) const;
    // The same value with no trailing zeros in its fraction.
    Decimal normalized() const;

    // Exact. The scale of a sum is the larger scale; of a product, the sum of the scales
    // (trailing zeros dropped when more than 18).
    Decimal& operator+=(const Decimal& b);
    Decimal& operator-=(const Decimal& b);
    Decimal& operator*=(const Decimal& b);
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }

    // By value: 1.5 equals 1.50.
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return compare(a, b) <=> 0; }

    // As a QVariant holding the Decimal (setParam, QVariantMap values, Field::setValue).
    operator QVariant() const;

private:
    static int compare(const Decimal& a, const Decimal& b);
    qint64 m_units = 0;
    int m_scale = 0;
};

// True when the variant holds a Decimal.
bool isDecimal(const QVariant& v);
// A Decimal from a loose value (Decimal, integer, double by its shortest text, number text with
// "." or a single ","); nothing for a null value or anything else.
std::optional<Decimal> decimalOf(const QVariant& v);

std::ostream& operator<<(std::ostream& out, const Decimal& d);

namespace literals {
// Exact amounts in code: 17.50_dec is 1750 units at scale 2, read from the literal's own digits.
Decimal operator""_dec(const char* text);
} // namespace literals

} // namespace vk

Q_DECLARE_METATYPE(vk::Decimal)

inline vk::Decimal::operator QVariant() const
{
    return QVariant::fromValue(*this);
}
