#include "ValorPorExtenso.h"

#include <array>

namespace {

const std::array<const char*, 10> kUnidades = {"", "Um ", "Dois ", "Tres ", "Quatro ", "Cinco ", "Seis ", "Sete ", "Oito ", "Nove "};
const std::array<const char*, 10> kOnzeADezenove = {"", "Onze ", "Doze ", "Treze ", "Quatorze ", "Quinze ", "Dezesseis ",
                                                    "Dezessete ", "Dezoito ", "Dezenove "};
const std::array<const char*, 10> kDezenasRedondas = {"", "Dez ", "Vinte ", "Trinta ", "Quarenta ", "Cinquenta ",
                                                      "Sessenta ", "Setenta ", "Oitenta ", "Noventa "};
const std::array<const char*, 10> kDezenasComUnidade = {"", "", "Vinte e ", "Trinta e ", "Quarenta e ", "Cinquenta e ",
                                                        "Sessenta e ", "Setenta e ", "Oitenta e ", "Noventa e "};
const std::array<const char*, 10> kCentenasComResto = {"", "Cento e ", "Duzentos e ", "Trezentos e ", "Quatrocentos e ",
                                                       "Quinhentos e ", "Seiscentos e ", "Setecentos e ", "Oitocentos e ",
                                                       "Novecentos e "};
const std::array<const char*, 10> kCentenasRedondas = {"", "Cem ", "Duzentos ", "Trezentos ", "Quatrocentos ", "Quinhentos ",
                                                       "Seiscentos ", "Setecentos ", "Oitocentos ", "Novecentos "};

QString duasCasas(int n)
{
    if (n <= 0) return {};
    if (n < 10) return QString::fromLatin1(kUnidades[n]);
    if (n == 10) return QStringLiteral("Dez ");
    if (n < 20) return QString::fromLatin1(kOnzeADezenove[n - 10]);
    if (n % 10 == 0) return QString::fromLatin1(kDezenasRedondas[n / 10]);
    return QString::fromLatin1(kDezenasComUnidade[n / 10]) + QString::fromLatin1(kUnidades[n % 10]);
}

// A round hundred after words already written reads "e Cem", "e Duzentos".
QString tresCasas(int n, const QString& jaEscrito)
{
    if (n < 100) return duasCasas(n);
    if (n % 100 == 0)
        return (jaEscrito.isEmpty() ? QString() : QStringLiteral("e ")) + QString::fromLatin1(kCentenasRedondas[n / 100]);
    return QString::fromLatin1(kCentenasComResto[n / 100]) + duasCasas(n % 100);
}

QString grupo(int g, const QString& jaEscrito, const char* singular, const char* plural)
{
    if (g == 0) return {};
    if (g == 1) return QString::fromLatin1(kUnidades[1]) + QString::fromLatin1(singular);
    if (g < 10) return QString::fromLatin1(kUnidades[g]) + QString::fromLatin1(plural);
    if (g < 100) return duasCasas(g) + QString::fromLatin1(plural);
    return tresCasas(g, jaEscrito) + QString::fromLatin1(plural);
}

} // namespace

QString ValorPorExtenso(const vk::Decimal& valor)
{
    const qint64 centavosTotais = valor.round(2, vk::Rounding::HalfAwayFromZero).units();
    if (centavosTotais <= 0) return {};
    const QString digitos = QStringLiteral("%1").arg(centavosTotais, 17, 10, QLatin1Char('0'));
    const auto parte = [&](int inicio, int tamanho) { return digitos.mid(inicio, tamanho).toInt(); };
    const qint64 reais = digitos.left(15).toLongLong();
    const int centavos = parte(15, 2);

    QString texto = grupo(parte(0, 3), QString(), "Trilhao ", "Trilhoes ");
    const struct {
        int inicio;
        const char* singular;
        const char* plural;
    } escalas[] = {{3, "Bilhao ", "Bilhoes "}, {6, "Milhao ", "Milhoes "}, {9, "Mil ", "Mil "}};
    for (const auto& e : escalas) {
        const int g = parte(e.inicio, 3);
        if (!texto.isEmpty() && g > 0) texto += QLatin1Char(',');
        texto += grupo(g, texto, e.singular, e.plural);
    }
    texto += tresCasas(parte(12, 3), texto);

    if (reais > 1) texto += QStringLiteral("Reais");
    else if (reais == 1) texto += QStringLiteral("Real");
    if (centavos > 0) {
        if (reais > 0) texto += QStringLiteral(", e ");
        texto += duasCasas(centavos);
        texto += centavos > 1 ? QStringLiteral("Centavos") : QStringLiteral("Centavo");
    }
    return texto;
}

QString ValorPorExtenso(double valor)
{
    return ValorPorExtenso(vk::Decimal(valor));
}
