#pragma once
// Text, number and date conversions shared by Field, the filter expressions and the
// in-memory tables, so a value reads the same wherever it is compared or shown. Numbers use
// "." as decimal point and dates "dd/mm/yyyy", whatever the machine's locale.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace vk::db::conv {

// A number typed by a user or read from a text column: blanks around it are ignored; "." is
// the decimal point, or a single "," when there is no ".". Nothing else is accepted.
std::optional<double> parseNumber(const QString& text);
std::optional<qint64> parseInteger(const QString& text); // whole numbers only

// "dd/mm/yyyy [hh:mm[:ss[.zzz]]]" (also d/m/yy), ISO "yyyy-mm-dd[Thh:mm[:ss]]", or a time
// "hh:mm[:ss]" alone (on day zero, 30/12/1899, as a Delphi date-time).
struct ParsedDateTime {
    QDate date;
    QTime time;
    bool hasDate = false;
    bool hasTime = false;
};
std::optional<ParsedDateTime> parseDateTime(const QString& text);

// The true/false words of flag columns: "T", "S", "SIM", "TRUE" (any case) or a non-zero number
// are true; "F", "N", "NAO", "NÃO", "FALSE" or zero are false; anything else has no answer.
std::optional<bool> parseBoolean(const QString& text);

// Delphi's date-time serial: days since 30/12/1899, the time as the fraction of a day.
QDate zeroDate();
double serialOf(const QDateTime& dt);
QDateTime fromSerial(double serial);

bool isNumeric(const QVariant& v); // int, int64, double, float
bool isTextual(const QVariant& v); // QString, QByteArray

} // namespace vk::db::conv
