#pragma once
// The identifiers the tax authority checks, by today's published rules: CPF (11 digits), CNPJ
// (12 letters or digits and two check digits: the numeric form and the alphanumeric one of the
// companies registered since July 2026) and GTIN (GS1 codes of 8, 12, 13 or 14 digits). A number
// is checked whole: nothing is cut to its digits, a sign other than the punctuation of the
// printed forms (". / -" and blanks) makes it invalid.
#include <QString>

namespace vk::ident {

// The number without its punctuation (". / -", blanks, the "_" of an empty mask), letters in
// upper case: "12.ABC.345/01DE-35" gives "12ABC34501DE35".
QString semPontuacao(const QString& texto);

// 11 digits whose two check digits agree (modulo 11), not all the same digit.
bool cpfValido(const QString& texto);
// 12 letters or digits and two check digits (modulo 11, weights 2 to 9 from the right, each
// character worth its code minus 48), not all the same character.
bool cnpjValido(const QString& texto);

// A GTIN of a trade item: 8, 12, 13 or 14 digits only, the GS1 check digit (weights 3 and 1
// from the right), not all zeros, and not a number for use inside a store or company (GTIN-8
// beginning with 0 or 2; GTIN-12, -13 and -14 whose GS1 prefix, read as GTIN-13, is 02, 04 or
// 20 to 29) nor a coupon or refund receipt (prefix 98 or 99).
bool gtinValido(const QString& codigo);
// A code typed as a GTIN (8, 12, 13 or 14 digits; not a zero-filled number of the internal
// sequences, which begin with "0000") whose last digit is not its GS1 check digit.
bool gtinComDigitoErrado(const QString& codigo);

} // namespace vk::ident
