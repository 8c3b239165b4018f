#include "Identificadores.h"

namespace vk::ident {

namespace {

// Modulo 11 over the characters' values (code minus 48), weights 2 to 9 from the right.
int digitoModulo11(const QString& s)
{
    int soma = 0, peso = 2;
    for (auto i = s.size() - 1; i >= 0; --i) {
        soma += (s[i].unicode() - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}

bool todosIguais(const QString& s)
{
    return s.count(s.front()) == s.size();
}

// The GS1 check digit: weights 3 and 1 from the right, completing to the next ten.
bool digitoGs1Confere(const QString& d)
{
    int soma = 0, peso = 3;
    for (auto i = d.size() - 2; i >= 0; --i) {
        soma += d[i].digitValue() * peso;
        peso = 4 - peso;
    }
    return (10 - soma % 10) % 10 == d.back().digitValue();
}

} // namespace

QString semPontuacao(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char('_') && !c.isSpace())
            r += c.toUpper();
    return r;
}

bool cpfValido(const QString& texto)
{
    const QString d = semPontuacao(texto);
    if (d.size() != 11 || !soDigitos(d) || todosIguais(d)) return false;
    // CPF weights run 10 to 2 and 11 to 2: the modulo 11 of the same digits without cycling.
    const auto dv = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += d[i].digitValue() * (n + 1 - i);
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return dv(9) == d[9].digitValue() && dv(10) == d[10].digitValue();
}

bool cnpjValido(const QString& texto)
{
    const QString d = semPontuacao(texto);
    if (d.size() != 14 || todosIguais(d) || !soDigitos(d.right(2))) return false;
    for (QChar c : d.left(12))
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))) return false;
    return digitoModulo11(d.left(12)) == d[12].digitValue() && digitoModulo11(d.left(13)) == d[13].digitValue();
}

bool gtinComDigitoErrado(const QString& codigo)
{
    const auto n = codigo.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !soDigitos(codigo) || codigo.startsWith(QLatin1String("0000"))) return false;
    return !digitoGs1Confere(codigo);
}

bool gtinValido(const QString& codigo)
{
    const QString d = codigo;
    const auto n = d.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !soDigitos(d) || d.count(QLatin1Char('0')) == n) return false;
    if (!digitoGs1Confere(d)) return false;
    if (n == 8) return d[0] != QLatin1Char('0') && d[0] != QLatin1Char('2');
    // The GS1 prefix of the code read as GTIN-13: a GTIN-12 gains a leading 0, a GTIN-14 loses
    // its indicator digit.
    const QString gtin13 = n == 12 ? QLatin1Char('0') + d : n == 14 ? d.mid(1) : d;
    const QString p = gtin13.left(2);
    return p != QLatin1String("02") && p != QLatin1String("04") && p[0] != QLatin1Char('2') && p != QLatin1String("98")
           && p != QLatin1String("99");
}

} // namespace vk::ident
