/*
 * Converts field values between the types a QVariant can hold and the type a column or a caller
 * wants. Reads go from an As... method through current() to one of the local to... functions,
 * which choose by the variant's actual type and use the conv parsers for text. Writes go through
 * setValue, which checks that the field may be changed, has coerce fit the value to the column,
 * stores it and then tells the owner. A null reads as zero, false, or an empty or invalid value,
 * and a value that cannot be converted generally raises a DbError with a Portuguese text.
 */
#include "Field.h"

#include "DbError.h"
#include "ValueConvert.h"
#include "VariantPeek.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vk::db {

namespace conv {

// Gives nothing for blank text, for text that is not wholly a number and for a value no double can
// hold, such as "1E999". Callers decide whether that is an error.
std::optional<double> parseNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // A single comma is a decimal separator only when there is no point: "1,5" is 1.5 and "1,234"
    // is 1.234. "1.234,56" keeps its comma and is refused by the pattern, so thousands separators
    // are not accepted.
    if (!s.contains(QLatin1Char('.')) && s.count(QLatin1Char(',')) == 1) s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!re.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok); // QString::toDouble always reads the C locale
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Reads whole numbers without passing through a double, so "9007199254740993" keeps its last
// digit. A value beyond 64 bits gives nothing.
std::optional<qint64> parseInteger(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString s = text.trimmed();
    if (!re.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

namespace {

// The digits are a decimal fraction of a second, so they are padded on the right: "5" becomes
// "500" and is 500 ms, "25" becomes "2500", is cut to "250" and is 250 ms.
int msFromFraction(const QString& frac)
{
    if (frac.isEmpty()) return 0;
    return (frac + QStringLiteral("00")).left(3).toInt();
}

// Two-digit years fall within fifty years of today, as Delphi's century window does.
int fullYear(const QString& y)
{
    int year = y.toInt();
    // Four digits are taken literally; only two-digit years go through the window below.
    if (y.size() > 2) return year;
    const int now = QDate::currentDate().year();
    year += now / 100 * 100;
    // The result lies from now - 50 to now + 49. With a current year of 2030, "79" stays 2079,
    // while "80" gives 2080, which reaches now + 50 and becomes 1980.
    if (year < now - 50) year += 100;
    else if (year >= now + 50) year -= 100;
    return year;
}

} // namespace

// Accepts day/month/year, year-month-day, either one with a time after it, or a time alone.
// hasDate and hasTime tell which parts the text really had, since a missing date is filled with
// the zero date and a missing time with midnight.
std::optional<ParsedDateTime> parseDateTime(const QString& text)
{
    // Its four groups (hour, minute, second, fraction) keep the same order in all three patterns.
    // timeAt is the index of the hour group: 4 after the three date groups, 1 for a time alone. A
    // group added to a pattern shifts these indexes.
    static const QString timePart = QStringLiteral(R"((\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3}))?)?)");
    static const QRegularExpression br(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})(?:\s+)") + timePart + QStringLiteral(")?$"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T\s]+)") + timePart + QStringLiteral(")?$"));
    static const QRegularExpression timeOnly(QStringLiteral("^") + timePart + QStringLiteral("$"));

    const QString s = text.trimmed();
    ParsedDateTime r;
    int timeAt = -1;
    QRegularExpressionMatch m;
    if ((m = br.match(s)).hasMatch()) {
        r.date = QDate(fullYear(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
        r.hasDate = true;
        timeAt = 4;
    } else if ((m = iso.match(s)).hasMatch()) {
        r.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        r.hasDate = true;
        timeAt = 4;
    } else if ((m = timeOnly.match(s)).hasMatch()) {
        timeAt = 1;
    } else {
        return std::nullopt;
    }
    // The pattern checks only the count of digits, so 31/02/2030 matches and is refused here.
    if (r.hasDate && !r.date.isValid()) return std::nullopt;
    if (m.hasCaptured(timeAt)) {
        // Seconds and fraction may be absent; their captures are then empty and read as 0, so
        // "10:30" is 10:30:00.000. An hour such as 25 matches the pattern and fails the validity
        // test that follows.
        r.time = QTime(m.captured(timeAt).toInt(), m.captured(timeAt + 1).toInt(), m.captured(timeAt + 2).toInt(),
                       msFromFraction(m.captured(timeAt + 3)));
        if (!r.time.isValid()) return std::nullopt;
        r.hasTime = true;
    } else {
        r.time = QTime(0, 0);
    }
    if (!r.hasDate) r.date = zeroDate();
    return r;
}

// Knows the Portuguese and English words in any case, then numbers, where anything but zero is
// true. Blank or other text gives nothing, which toBool turns into an error or false.
std::optional<bool> parseBoolean(const QString& text)
{
    const QString s = text.trimmed().toUpper();
    if (s.isEmpty()) return std::nullopt;
    if (s == QLatin1String("T") || s == QLatin1String("S") || s == QLatin1String("SIM") || s == QLatin1String("TRUE"))
        return true;
    // NÃO is a QStringLiteral because QLatin1String would read the two UTF-8 bytes of the à as two
    // characters and never match.
    if (s == QLatin1String("F") || s == QLatin1String("N") || s == QLatin1String("NAO") || s == QStringLiteral("NÃO")
        || s == QLatin1String("FALSE"))
        return false;
    if (const auto n = parseNumber(s)) return *n != 0;
    return std::nullopt;
}

// Day 0 of the serial date numbers, as in Delphi. It also stands for "no date" beside a time
// alone, and formatDateTime leaves it out when there is a time to show.
QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

// Whole days from the zero date plus the elapsed part of the day: 01/01/1900 06:00 is 2.25. Before
// the zero date the time is still added, so 29/12/1899 18:00 is -1 + 0.75 = -0.25. fromSerial
// relies on this same rule.
double serialOf(const QDateTime& dt)
{
    return double(zeroDate().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSerial(double serial)
{
    // Beyond a million days (some 2,700 years) from the zero date no day is meant: no date,
    // rather than a cast of an out-of-range float.
    if (!std::isfinite(serial) || std::fabs(serial) > 1e6) return {};
    // floor, not truncation, keeps the time part positive for negative serials: -0.25 gives day -1
    // and 0.75 of a day, which is 18:00 on 29/12/1899.
    qint64 days = qint64(std::floor(serial));
    qint64 ms = std::llround((serial - double(days)) * 86400000.0);
    // Rounding to milliseconds can reach a full day: 1.9999999999 gives 86400000 ms, which is no
    // valid time, so it becomes midnight of day 2.
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    return QDateTime(zeroDate().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

bool isNumeric(const QVariant& v)
{
    switch (peek::typeId(v)) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return isDecimal(v);
    }
}

// Byte arrays count as text and are read as UTF-8 by plainText.
bool isTextual(const QVariant& v)
{
    return peek::typeId(v) == QMetaType::QString || peek::typeId(v) == QMetaType::QByteArray;
}

} // namespace conv

namespace {

using peek::isNull;

bool isFloating(const QVariant& v)
{
    return peek::typeId(v) == QMetaType::Double || peek::typeId(v) == QMetaType::Float;
}

bool isTemporal(const QVariant& v)
{
    return peek::typeId(v) == QMetaType::QDate || peek::typeId(v) == QMetaType::QTime || peek::typeId(v) == QMetaType::QDateTime;
}

QString plainText(const QVariant& v)
{
    if (peek::typeId(v) == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

[[noreturn]] void notNumeric(const QString& text)
{
    throw DbError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
}

[[noreturn]] void cannotRead(const QString& field, const QString& as)
{
    throw DbError(QStringLiteral("O campo '%1' não pode ser lido como %2").arg(field, as));
}

QString formatDate(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatTime(const QTime& t)
{
    return t.toString(QStringLiteral("hh:mm:ss"));
}

// As Delphi's DateTimeToStr: the time is left out at midnight, the date on day zero.
QString formatDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    // Midnight is tested before the zero date, so the zero date at midnight prints as 30/12/1899.
    // Milliseconds do not count: half a second past midnight still prints the date alone.
    if (midnight) return formatDate(dt.date());
    if (dt.date() == conv::zeroDate()) return formatTime(t);
    return formatDate(dt.date()) + QLatin1Char(' ') + formatTime(t);
}

double toDouble(const QVariant& v, const QString& field)
{
    if (isNull(v)) return 0;
    // Has to come before isNumeric, which is also true for a Decimal; here the value is converted
    // directly, without the variant's conversion.
    if (const Decimal* d = peek::held<Decimal>(v)) return d->toDouble();
    if (conv::isNumeric(v)) return v.toDouble();
    if (peek::typeId(v) == QMetaType::Bool) return v.toBool() ? 1 : 0;
    if (conv::isTextual(v)) {
        const QString s = plainText(v);
        // Blank text reads as 0, like a null. coerce handles blanks before calling here, so that a
        // cleared field is stored as null and not as 0.
        if (s.trimmed().isEmpty()) return 0;
        if (const auto d = conv::parseNumber(s)) return *d;
        notNumeric(s);
    }
    // Dates and times become serial numbers; a time alone is the fraction of a day, so 18:00 is
    // 0.75.
    if (peek::typeId(v) == QMetaType::QDate) return conv::serialOf(QDateTime(v.toDate(), QTime(0, 0)));
    if (peek::typeId(v) == QMetaType::QDateTime) return conv::serialOf(v.toDateTime());
    if (peek::typeId(v) == QMetaType::QTime) return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    cannotRead(field, QStringLiteral("número"));
}

Decimal toDecimal(const QVariant& v, const QString& field)
{
    if (isNull(v)) return {};
    if (const Decimal* d = peek::held<Decimal>(v)) return *d;
    if (peek::typeId(v) == QMetaType::Bool) return v.toBool() ? 1 : 0;
    if (conv::isTextual(v)) {
        const QString s = plainText(v);
        if (s.trimmed().isEmpty()) return {};
        // Text goes straight to Decimal and keeps its exact digits, without a double in between.
        if (const auto d = decimalOf(s)) return *d;
        // Separates a number that is too large from text that is no number: "1E30" is reported as
        // out of range, "abc" as not numeric.
        if (conv::parseNumber(s)) throw DbError(QStringLiteral("'%1' está fora da faixa dos números").arg(s));
        notNumeric(s);
    }
    // Integers also avoid the double, which cannot hold every whole number above 2^53.
    if (conv::isNumeric(v) && !isFloating(v)) {
        if (const auto d = decimalOf(v)) return *d;
        throw DbError(QStringLiteral("'%1' está fora da faixa dos números").arg(v.toString()));
    }
    // Doubles, and dates as their serial numbers, by the shortest text of the double.
    return Decimal::fromDouble(toDouble(v, field));
}

// Floats become whole numbers by rounding half away from zero.
qint64 toInt64(const QVariant& v, const QString& field)
{
    if (isNull(v)) return 0;
    if (peek::typeId(v) == QMetaType::Bool) return v.toBool() ? 1 : 0;
    if (const Decimal* d = peek::held<Decimal>(v)) return d->toInt64(Rounding::HalfAwayFromZero);
    if (conv::isNumeric(v) && !isFloating(v)) return v.toLongLong();
    double d = 0;
    QString shown;
    if (isFloating(v)) {
        d = v.toDouble();
        shown = Field::formatFloat(d);
    } else if (conv::isTextual(v)) {
        shown = plainText(v);
        if (shown.trimmed().isEmpty()) return 0;
        // Tried before parseNumber so that long whole numbers stay exact. Text with a fraction
        // goes on to the double: "2,5" is read as 2.5 and rounded to 3.
        if (const auto i = conv::parseInteger(shown)) return *i;
        const auto n = conv::parseNumber(shown);
        if (!n) notNumeric(shown);
        d = *n;
    } else {
        cannotRead(field, QStringLiteral("inteiro"));
    }
    // The limit lies a little below 2^63 (about 9.223e18), so llround gets a value that fits.
    // Whole numbers given as integers or integer text have already returned and are not held to
    // it.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        throw DbError(QStringLiteral("'%1' está fora da faixa dos números inteiros").arg(shown));
    return std::llround(d);
}

int toInt(const QVariant& v, const QString& field)
{
    // The range is checked after rounding: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 becomes 2147483648 and is refused rather than wrapped.
    const qint64 x = toInt64(v, field);
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
        throw DbError(QStringLiteral("'%1' está fora da faixa dos números inteiros").arg(x));
    return int(x);
}

bool toBool(const QVariant& v, const QString& field, bool strict)
{
    if (isNull(v)) return false;
    if (peek::typeId(v) == QMetaType::Bool) return v.toBool();
    if (conv::isNumeric(v)) return v.toDouble() != 0;
    if (conv::isTextual(v)) {
        const QString s = plainText(v);
        // strict decides what happens to text that is no flag: a write through coerce refuses it,
        // while AsBoolean reads it as false.
        if (const auto b = conv::parseBoolean(s)) return *b;
        if (strict) throw DbError(QStringLiteral("'%1' não é um valor lógico válido").arg(s));
        return false;
    }
    cannotRead(field, QStringLiteral("valor lógico"));
}

// A date-time from any value; an empty text gives an invalid (null) result.
QDateTime toDateTime(const QVariant& v, const QString& field, bool timeWanted)
{
    if (isNull(v)) return {};
    switch (peek::typeId(v)) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(conv::zeroDate(), v.toTime());
    default: break;
    }
    // Numbers are taken as serial dates; one outside fromSerial's range gives an invalid
    // date-time, not an error.
    if (conv::isNumeric(v)) return conv::fromSerial(v.toDouble());
    if (conv::isTextual(v)) {
        const QString s = plainText(v);
        if (s.trimmed().isEmpty()) return {};
        if (const auto p = conv::parseDateTime(s)) return QDateTime(p->date, p->time);
        // timeWanted changes only the wording of the error. A time without a date is accepted
        // either way and falls on the zero date.
        throw DbError((timeWanted ? QStringLiteral("'%1' não é uma hora válida") : QStringLiteral("'%1' não é uma data válida")).arg(s));
    }
    cannotRead(field, QStringLiteral("data"));
}

} // namespace

QString Field::formatFloat(double v)
{
    if (!std::isfinite(v)) return std::isnan(v) ? QStringLiteral("NAN") : (v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    // Negative zero also compares equal to 0, so it never shows a sign.
    if (v == 0) return QStringLiteral("0");
    // 15 significant digits: "d.dddddddddddddde[+-]x".
    const QString e = QString::number(std::fabs(v), 'e', 14);
    const int ePos = e.indexOf(QLatin1Char('e'));
    // Joins the digit before the point with those after it: 1234.5 is "1.23450000000000e+03",
    // giving the digits "123450000000000" and the exponent 3. Once the trailing zeros are cut,
    // "12345" remains.
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exp = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);

    QString out = v < 0 ? QStringLiteral("-") : QString();
    // Exponent form is used from 1E15 upwards and below 0.00001: 0.00001 has exponent -5 and is
    // written in full, 0.000001 becomes "1E-6".
    if (exp >= 15 || exp < -5) {
        out += digits.left(1);
        if (digits.size() > 1) out += QLatin1Char('.') + digits.mid(1);
        return out + QLatin1Char('E') + QString::number(exp);
    }
    // 0.05 has the digits "5" and the exponent -2, so one zero goes after "0.".
    if (exp < 0) return out + QStringLiteral("0.") + QString(-exp - 1, QLatin1Char('0')) + digits;
    // Puts back the zeros cut above when the number is whole: 1200 has the digits "12" and the
    // exponent 3, so two zeros are added.
    if (digits.size() <= exp + 1) return out + digits + QString(exp + 1 - digits.size(), QLatin1Char('0'));
    return out + digits.left(exp + 1) + QLatin1Char('.') + digits.mid(exp + 1);
}

QString Field::textOf(const QVariant& v)
{
    if (const QString* s = peek::held<QString>(v)) return *s; // most values are texts
    if (isNull(v)) return {};
    // Trailing zeros of the fraction are left out, so a Decimal 17.50 reads "17.5", as the same
    // value held as a double would.
    if (const Decimal* d = peek::held<Decimal>(v)) return d->toShortString();
    switch (peek::typeId(v)) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: return formatFloat(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return formatDate(v.toDate());
    case QMetaType::QTime: return formatTime(v.toTime());
    case QMetaType::QDateTime: return formatDateTime(v.toDateTime());
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

const QString& Field::name() const
{
    // The result is a reference, so a field without a definition needs a string that outlives the
    // call. The static in current() serves the same end.
    static const QString none;
    return m_def ? m_def->name : none;
}

FieldType Field::type() const
{
    return m_def ? m_def->type : FieldType::String;
}

const QVariant& Field::current() const
{
    // A field without a slot reads as an invalid variant, so the As... methods treat it as null
    // instead of failing; setValue refuses it.
    static const QVariant none;
    const QVariant* v = slot();
    return v ? *v : none;
}

QVariant Field::value() const
{
    return current();
}

bool Field::IsNull() const
{
    return isNull(current());
}

QString Field::AsString() const
{
    const QVariant& v = current();
    if (isNull(v)) return {};
    // A date-time held in a Date or Time column is shown by the column's type. Through textOf,
    // midnight in a Time column would print a date instead of 00:00:00.
    if (peek::typeId(v) == QMetaType::QDateTime) {
        if (type() == FieldType::Date) return formatDate(v.toDate());
        if (type() == FieldType::Time) return formatTime(v.toTime());
    }
    return textOf(v);
}

int Field::AsInteger() const
{
    return toInt(current(), name());
}

qint64 Field::AsInt64() const
{
    return toInt64(current(), name());
}

double Field::AsFloat() const
{
    return toDouble(current(), name());
}

Decimal Field::AsDecimal() const
{
    return toDecimal(current(), name());
}

bool Field::AsBoolean() const
{
    return toBool(current(), name(), false);
}

QDate Field::AsDate() const
{
    // A date as it is: a date-time made of it asks the time zone each time.
    const QVariant& v = current();
    if (peek::typeId(v) == QMetaType::QDate && v.toDate().isValid()) return v.toDate();
    // Text, numbers and date-times go through the general conversion, and an invalid result gives
    // an invalid date. A time without a date gives the zero date.
    return toDateTime(v, name(), false).date();
}

QTime Field::AsTime() const
{
    // Likewise a time.
    const QVariant& v = current();
    if (peek::typeId(v) == QMetaType::QTime && v.toTime().isValid()) return v.toTime();
    return toDateTime(v, name(), true).time();
}

QDateTime Field::AsDateTime() const
{
    return toDateTime(current(), name(), false);
}

void Field::setValue(const QVariant& v)
{
    // Existence and the right to write are checked before anything is converted. If coerce then
    // throws, the old value stays and the owner is not told.
    if (!m_def || !slot()) throw DbError(QStringLiteral("Campo inexistente"));
    // With an owner, its own state decides; m_writable counts only for a field without one.
    const bool writable = m_owner ? m_owner->fieldWritable() : m_writable;
    if (!writable) throw DbError(QStringLiteral("A tabela não está em modo de edição ou inclusão"));
    // Asked after the check: a cursor's values are those being edited only once editing.
    *slot() = coerce(*m_def, v);
    // Called after the value is stored, so the owner finds the new value when it reacts.
    if (m_owner) m_owner->fieldChanged(*m_def);
}

QVariant Field::coerce(const FieldDef& def, const QVariant& v)
{
    if (isNull(v)) return {};
    // A text column keeps a text that fits as it is.
    if (const QString* s = peek::held<QString>(v))
        if (def.type == FieldType::Memo || (def.type == FieldType::String && (def.size <= 0 || s->size() <= def.size))) return v;
    // In columns other than text, blank text becomes null. Without this test the converters would
    // turn a cleared number into 0. Text columns keep the blanks.
    const bool blankText = conv::isTextual(v) && plainText(v).trimmed().isEmpty();
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo: {
        // A flag written as a boolean into a text column is stored "T"/"F", as Delphi does.
        QString s = peek::typeId(v) == QMetaType::Bool ? (v.toBool() ? QStringLiteral("T") : QStringLiteral("F")) : textOf(v);
        // Like a client dataset, a text longer than the column is cut rather than refused.
        if (def.type == FieldType::String && def.size > 0 && s.size() > def.size) s.truncate(def.size);
        return s;
    }
    case FieldType::Integer:
        if (blankText) return {};
        // Fractions are rounded before the range check, so 2.5 is stored as 3.
        return toInt(v, def.name);
    case FieldType::Int64:
        if (blankText) return {};
        return toInt64(v, def.name);
    case FieldType::Float:
        if (blankText) return {};
        if (isTemporal(v)) cannotRead(def.name, QStringLiteral("número"));
        return toDouble(v, def.name);
    case FieldType::Numeric: {
        if (blankText) return {};
        if (isTemporal(v)) cannotRead(def.name, QStringLiteral("número"));
        const Decimal d = toDecimal(v, def.name);
        // Scale 0 on a Numeric means "not given", so only a positive scale rounds; half away
        // from zero, as the engine rounds a value stored into the column.
        return def.scale > 0 ? d.round(std::min(def.scale, Decimal::kMaxScale), Rounding::HalfAwayFromZero) : d;
    }
    case FieldType::Date:
        if (blankText) return {};
        if (peek::typeId(v) == QMetaType::Bool) cannotRead(def.name, QStringLiteral("data"));
        // A date stays as it is: a date-time made of it asks the time zone each time.
        if (peek::typeId(v) == QMetaType::QDate && v.toDate().isValid()) return v;
        return toDateTime(v, def.name, false).date();
    case FieldType::Time:
        if (blankText) return {};
        // toDateTime would refuse a boolean too, but its message speaks of a date; this one says
        // "hora".
        if (peek::typeId(v) == QMetaType::Bool) cannotRead(def.name, QStringLiteral("hora"));
        if (peek::typeId(v) == QMetaType::QTime && v.toTime().isValid()) return v; // likewise a time
        // Only the time part is kept: the serial 2.25 gives 06:00. The Date case keeps the other
        // part, 01/01/1900.
        return toDateTime(v, def.name, true).time();
    case FieldType::DateTime:
        if (blankText) return {};
        if (peek::typeId(v) == QMetaType::Bool) cannotRead(def.name, QStringLiteral("data"));
        return toDateTime(v, def.name, false);
    case FieldType::Boolean:
        if (blankText) return {};
        return toBool(v, def.name, true);
    case FieldType::Blob:
        if (peek::typeId(v) == QMetaType::QByteArray) return v;
        // Values that are not bytes are stored as the UTF-8 of their display text, the encoding
        // textOf uses to read bytes back.
        return textOf(v).toUtf8();
    }
    return v;
}

} // namespace vk::db
