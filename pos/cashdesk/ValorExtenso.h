#pragma once
// An amount of money in Brazilian Portuguese words, in reais and centavos, as receipts print
// it ("Doze Reais, e Trinta e Quatro Centavos"); 0 gives the empty text.
#include <platform/db/Decimal.h>

#include <QString>

namespace vk::caixa {
QString ValorPorExtenso(const vk::Decimal& valor);
}
