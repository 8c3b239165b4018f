/*
 * Spells an amount in Portuguese words by cutting its zero-padded digits into groups of three,
 * from trillions down to units, plus two digits of centavos. ValorPorExtenso hands the groups to
 * grupo, which adds the scale word, and grupo relies on tres and dois for the number itself. The
 * text built so far is passed along because it decides whether a round hundred takes an "e".
 */
#include "ValorExtenso.h"

namespace vk::caixa {

namespace {

const char* const kUnidades[] = {"", "Um ", "Dois ", "Tres ", "Quatro ", "Cinco ", "Seis ", "Sete ", "Oito ", "Nove "};
const char* const kOnze[] = {"", "Onze ", "Doze ", "Treze ", "Quatorze ", "Quinze ", "Dezesseis ", "Dezessete ", "Dezoito ", "Dezenove "};
const char* const kDezenas[] = {"", "Dez ", "Vinte ", "Trinta ", "Quarenta ", "Cinquenta ", "Sessenta ", "Setenta ", "Oitenta ", "Noventa "};
const char* const kDezenasE[] = {"", "", "Vinte e ", "Trinta e ", "Quarenta e ", "Cinquenta e ", "Sessenta e ", "Setenta e ", "Oitenta e ", "Noventa e "};
const char* const kCentenasE[] = {"", "Cento e ", "Duzentos e ", "Trezentos e ", "Quatrocentos e ", "Quinhentos e ", "Seiscentos e ",
                                  "Setecentos e ", "Oitocentos e ", "Novecentos e "};
const char* const kCentenas[] = {"", "Cem ", "Duzentos ", "Trezentos ", "Quatrocentos ", "Quinhentos ", "Seiscentos ", "Setecentos ",
                                 "Oitocentos ", "Novecentos "};

// Words for 1 to 99, and nothing for 0: 10 comes from the tens, 11 to 19 from kOnze, 20 is "Vinte
// ", 21 is "Vinte e Um ".
QString dois(int n)
{
    if (n <= 0) return {};
    if (n < 10) return QLatin1String(kUnidades[n]);
    if (n == 10) return QLatin1String(kDezenas[1]);
    if (n < 20) return QLatin1String(kOnze[n - 10]);
    if (n % 10 == 0) return QLatin1String(kDezenas[n / 10]);
    return QLatin1String(kDezenasE[n / 10]) + QLatin1String(kUnidades[n % 10]);
}

// A round hundred after earlier text gets "e ": 1100 reads "Um Mil e Cem ", while 100 alone is
// "Cem ".
QString tres(int n, const QString& ate)
{
    if (n < 100) return dois(n);
    if (n % 100 == 0) return (ate.isEmpty() ? QString() : QStringLiteral("e ")) + QLatin1String(kCentenas[n / 100]);
    return QLatin1String(kCentenasE[n / 100]) + dois(n % 100);
}

QString grupo(int g, const QString& ate, const char* singular, const char* plural)
{
    if (g == 0) return {};
    if (g == 1) return QLatin1String(kUnidades[1]) + QLatin1String(singular);
    if (g < 100) return dois(g) + QLatin1String(plural);
    return tres(g, ate) + QLatin1String(plural);
}

} // namespace

QString ValorPorExtenso(const vk::Decimal& valor)
{
    // Rounded to centavos and padded to 17 digits, 1234.50 becomes 00000000000123450. The fixed
    // slices below hold for up to 15 digits of reais; the sign is dropped.
    const QString d = QStringLiteral("%1").arg(valor.abs().round(2, vk::Rounding::HalfAwayFromZero).units(), 17, 10, QLatin1Char('0'));
    const auto parte = [&](int de, int n) { return d.mid(de - 1, n).toInt(); };
    const qint64 reais = d.left(15).toLongLong();
    const int centavos = parte(16, 2);
    QString t = grupo(parte(1, 3), {}, "Trilhao ", "Trilhoes ");
    const struct {
        int de;
        const char *s, *p;
    } escalas[] = {{4, "Bilhao ", "Bilhoes "}, {7, "Milhao ", "Milhoes "}, {10, "Mil ", "Mil "}};
    for (const auto& e : escalas) {
        const int g = parte(e.de, 3);
        if (!t.isEmpty() && g > 0) t += QLatin1Char(',');
        t += grupo(g, t, e.s, e.p);
    }
    t += tres(parte(13, 3), t);
    // The whole amount, not the last group, picks singular or plural; with no reais, 0.50 is just
    // "Cinquenta Centavos".
    if (reais > 1) t += QStringLiteral("Reais");
    else if (reais == 1) t += QStringLiteral("Real");
    if (centavos > 0) {
        if (reais > 0) t += QStringLiteral(", e ");
        t += dois(centavos) + (centavos > 1 ? QStringLiteral("Centavos") : QStringLiteral("Centavo"));
    }
    return t;
}

} // namespace vk::caixa
