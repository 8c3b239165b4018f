#pragma once
// Numbers as the user sees and types them: the regional decimal and thousands separators (a
// comma and a point in Brazil), never the program's own decimal point, which stays the form
// of SQL, files and reports.
#include <platform/db/Field.h>
#include <platform/db/Decimal.h>

#include <QString>
#include <QValidator>

#include <optional>

namespace vk::ui {

struct NumberFormat {
    QChar decimal{u','};
    QChar thousands{u'.'};
};

// The user's separators: those of the regional settings ("Control Panel\International" sDecimal
// and sThousand), a comma and a point when unset; one character is never both.
NumberFormat regionalFormat();

// A number with the decimals given and its thousands grouped: 1234.5 with 2 decimals is
// "1.234,50". Decimals below 0: as many as the value needs (up to 15 significant digits).
QString formatNumber(double value, int decimals, const NumberFormat& format); // rounded half away from zero
// An exact amount the same way (17.5 with 2 decimals is "17,50"), rounded half away from zero
// on its own digits; decimals below 0: its digits without trailing zeros of the fraction.
QString formatNumber(const vk::Decimal& value, int decimals, const NumberFormat& format);

// What the user typed, back to a number. With the decimal separator present, thousands
// separators are left out ("1.234,50"); without it, a lone thousands separator that cannot
// group thousands is read as the decimal point ("5.5"). Empty text or anything else: nullopt.
std::optional<double> parseNumber(const QString& text, const NumberFormat& format);
// The same reading, exact ("0,1" is 0.1); also nullopt for a value beyond the range.
std::optional<vk::Decimal> parseDecimal(const QString& text, const NumberFormat& format);

// What a number edit lets the user type: digits, the decimal separator once (columns with
// decimals), thousands separators (as shown) and a leading minus sign when the column takes one.
// An integer outside its column's range is refused as it is typed.
class NumberValidator : public QValidator {
public:
    NumberValidator(QObject* parent, const NumberFormat& format, vk::db::FieldType type, bool negatives);
    State validate(QString& input, int& pos) const override;

private:
    NumberFormat m_format;
    vk::db::FieldType m_type;
    bool m_negatives;
};

} // namespace vk::ui
