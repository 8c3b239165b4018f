#pragma once
// The check of a 44-character access key (digits, the issuer's CNPJ may be alphanumeric) of an NF-e, CT-e or MDF-e issued by someone else, before
// it is saved: its check digit and, when the caller knows them, the document number, the year
// and month of issue and the issuer's CNPJ.
#include <QString>

namespace vk::nfe {

// The modulus-11 check digit of a string of digits (weights 2 to 9 from the right, 0 for a
// remainder of 0 or 1); "0" for an empty string. Each character is worth its code minus 48
// (the letters of an alphanumeric CNPJ 17 to 42); any other character counts as 0.
QString Modulo11NFE(const QString& digitos);

// "OK" when nothing failed, else each failure's message followed by the separator. An empty
// number, date ("DD/MM/AAAA") or CNPJ leaves its comparison out. A key, number or date that
// holds anything but digits where digits are compared is reported, never converted.
QString Verifica_Chave_NFE(const QString& chave, const QString& numero, const QString& data, const QString& cnpj,
                           const QString& separador);

} // namespace vk::nfe
