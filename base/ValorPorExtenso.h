#pragma once
// An amount of money in Brazilian Portuguese words, in reais and centavos, as promissory notes,
// duplicates, booklets, receipts and slips print it ("Doze Reais, e Trinta e Quatro Centavos").
// The words carry no accents; 0 gives the empty text. Amounts from 0 up to below one
// quadrillion reais; the value is taken to the cent, a half cent away from zero.
#include <platform/db/Decimal.h>

#include <QString>

QString ValorPorExtenso(const vk::Decimal& valor);
QString ValorPorExtenso(double valor);
