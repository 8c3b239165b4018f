#pragma once
// The value routines of the document text file, shared by its writers and by the emitter's
// command files: the line prefix, dates and times, numbers and the cleaning of texts.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vk::nfe {

// A value the file cannot carry as given (a negative amount, no time of day, no date, no number).
class ErroValorTexto : public std::runtime_error {
public:
    explicit ErroValorTexto(const QString& motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString& motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

// The line prefix: `indent` blanks, then, for a key, the key padded with blanks to 15 characters
// (a longer key whole) and " = ". An empty key gives the indent alone (a group header follows).
// The value, when given, follows in the same text.
QString Sp(int indent, const QString& chave, QStringView valor = {});

// "AAAA-MM-DD". The text form reads "DD/MM/AAAA"; anything else throws ErroValorTexto.
QString AjData(const QDate& data);
QString AjData(const QString& ddmmaaaa);
// "dd/mm/yyyy" as a date; nothing when it is no date.
std::optional<QDate> leData(const QString& ddmmaaaa);

// "HH:MM:00" from hours and minutes separated by ":" (seconds dropped; "8:5" is 08:05:00; a
// text without ":" is hours alone). An hour above 23 or a minute above 59 ("1435" read as the
// hour 1435) is no time of day and throws ErroValorTexto.
QString AjHora(const QString& hora);

// The number of a text that may carry "," or "." as decimal sign and either as thousands
// separator: the decimals are the characters after the last "," or "."; every other character
// but the digits is dropped. A minus sign throws ErroValorTexto (the file carries no negative
// amounts), so does a number too large to hold.
vk::Decimal numeroTexto(const QString& texto);
// That number with as many decimals as the pattern has zeros ("00" two, "" none), halves away
// from zero, "." as decimal sign: "1.234,5" with "00" is "1234.50", "" is "0.00".
QString FtDc(const QString& texto, const QString& padrao);
// An amount the writers computed, with `casas` decimals (negative throws ErroValorTexto).
QString FtDc(const vk::Decimal& valor, int casas);

// A number text with the window's decimal sign: the other sign is removed as a thousands
// separator; an empty text is 0. Throws ErroValorTexto when it is no number (a sign included).
vk::Decimal valorReal(const QString& texto, const QString& separadorDecimal = QStringLiteral("."));

// The cleaning of texts: double quotes become blanks, accents go (Ã is A, ç is C), CR, LF and
// & * < > ? ^ ~ § º ª @ go, a backslash becomes "/"; any other sign outside the kept set goes.
QString ChrEsp(const QString& texto);

// The digits of a series text ("001" gives "001"; the sender reads them as a number).
QString BuscaSerieNota(const QString& serie);

} // namespace vk::nfe
