#pragma once
// Access keys and numbers of the fiscal tests, and this test's own check-digit routines, written
// apart from the program's so a fixture with a wrong digit is caught by the test itself.
#include <QString>
#include <ostream>

// Texts in the failures of these tests read as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vk::test::nfe {

// NF-e 55 of December 2023, number 1234, issuer 11.222.333/0001-81.
inline const QString kChaveNfe = QStringLiteral("43231211222333000181550010000012341123456780");
// NFC-e 65 of January 2024, number 777, branch 0001.
inline const QString kChaveNfce = QStringLiteral("43240111222333000181650010000007771123456789");
// NF-e 55 of January 2024, number 888, branch 0002 (11.222.333/0002-62).
inline const QString kChaveFilial2 = QStringLiteral("43240111222333000262550010000008881123456788");
// CT-e 57 of April 2024, number 321.
inline const QString kChaveCte = QStringLiteral("43240411222333000181570010000003211123456787");
inline const QString kCnpj = QStringLiteral("11222333000181");
inline const QString kCnpjFilial2 = QStringLiteral("11222333000262");
inline const QString kCpf = QStringLiteral("12345678909");

// Weights 2 to 9 from the right, again from 2; 0 for a remainder below 2.
inline int digitoCiclico(const QString& s)
{
    int soma = 0, peso = 2;
    for (auto i = s.size() - 1; i >= 0; --i) {
        soma += s[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

inline bool chaveValida(const QString& k)
{
    return k.size() == 44 && digitoCiclico(k.left(43)) == k.right(1).toInt();
}

inline bool cnpjValido(const QString& c)
{
    return c.size() == 14 && digitoCiclico(c.left(12)) == c.mid(12, 1).toInt()
           && digitoCiclico(c.left(13)) == c.mid(13, 1).toInt();
}

// CPF: weights 2 to 10, then 2 to 11, not cycling.
inline bool cpfValido(const QString& c)
{
    const auto dv = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += c[i].digitValue() * (n + 1 - i);
        return soma % 11 < 2 ? 0 : 11 - soma % 11;
    };
    return c.size() == 11 && dv(9) == c.mid(9, 1).toInt() && dv(10) == c.mid(10, 1).toInt();
}

} // namespace vk::test::nfe
