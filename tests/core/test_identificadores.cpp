// CPF, CNPJ (numeric and alphanumeric) and GTIN by the published rules. The valid numbers are the
// published examples (the federal revenue's alphanumeric "12.ABC.345/01DE-35", GS1's and the
// well-known EAN/UPC samples) or were worked out by hand from the rules: CNPJ each character's
// code minus 48, weights 2 to 9 from the right, remainder below 2 gives 0; GTIN weights 3 and 1
// from the right, the check digit completes to the next ten.
#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <core/Uteis.h>

#include <gtest/gtest.h>

using namespace vk::ident;

TEST(Identificadores, CpfECnpjPelasRegrasPublicadas)
{
    struct Caso {
        const char* numero;
        bool cpf, cnpj;
    } casos[] = {
        {"529.982.247-25", true, false},
        {"111.444.777-35", true, false},
        {"529.982.247-24", false, false},   // second check digit wrong
        {"111.111.111-11", false, false},   // all the same digit: the check digits agree, the number is refused
        {"000.000.000-00", false, false},
        {"5299822472", false, false},       // 10 digits
        {"529.982.247-2X", false, false},
        {"11.222.333/0001-81", false, true},
        {"11222333000181", false, true},
        {"11.222.333/0001-80", false, false},
        {"00.000.000/0000-00", false, false},
        {"11.111.111/1111-11", false, false},
        {"12.ABC.345/01DE-35", false, true},  // the federal revenue's published example
        {"12abc34501de35", false, true},      // letters read in upper case
        {"12.ABC.345/01DE-36", false, false},
        {"12.ABC.345/01DE-3A", false, false}, // check digits are digits
        {"A1B2C3D4E5F668", false, true},
        {"A1B2C3D4E5F669", false, false},
        {"ZZZZZZZZ000191", false, true},
        {"12.ABÇ.345/01DE-35", false, false}, // a sign outside A-Z and 0-9 refuses, never cut
        {"12.ABC.345/01DE-35X", false, false},
        {"", false, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(cpfValido(QString::fromUtf8(c.numero)), c.cpf) << c.numero;
        EXPECT_EQ(cnpjValido(QString::fromUtf8(c.numero)), c.cnpj) << c.numero;
    }
    // The registers' check: the alphanumeric CNPJ is accepted, the same-digit ones refused.
    EXPECT_TRUE(ValidaCpfCnpj(QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("J"), false));
    EXPECT_FALSE(ValidaCpfCnpj(QStringLiteral("11.111.111/1111-11"), QStringLiteral("J"), false));
    // The registers' all-zero text is "no document", as an empty one: it is never a CNPJ.
    EXPECT_TRUE(ValidaCpfCnpj(QStringLiteral("00.000.000/0000-00"), QStringLiteral("J"), false));
    EXPECT_FALSE(ValidaCpfCnpj(QStringLiteral("111.111.111-11"), QStringLiteral("F"), false));
    EXPECT_TRUE(ValidaCpfCnpj(QStringLiteral("  .   .   -  "), QStringLiteral("F"), false));
    // The registers' mask keeps the letters of an alphanumeric CNPJ.
    EXPECT_EQ(FormataMascara(QStringLiteral("12abc34501de35"), QStringLiteral("CNPJ")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(FormataMascara(QStringLiteral("11222333000181"), QStringLiteral("CNPJ")), QStringLiteral("11.222.333/0001-81"));
}

TEST(Identificadores, GtinPelosDigitosGs1)
{
    struct Caso {
        const char* codigo;
        bool valido;
    } casos[] = {
        {"96385074", true},         // GTIN-8
        {"96385075", false},
        {"036000291452", true},     // GTIN-12 (UPC-A)
        {"036000291453", false},
        {"4006381333931", true},    // GTIN-13
        {"7891000100103", true},
        {"7891000100104", false},   // wrong check digit
        {"7891000315507", true},
        {"9780306406157", true},    // ISBN as GTIN-13
        {"10012345678902", true},   // GTIN-14
        {"10012345678903", false},
        {"2001234567893", false},   // prefix 2: a number for use inside the store, check digit right
        {"02123456788", false},     // 11 digits
        {"0212345678909", false},   // prefix 02 (restricted circulation), check digit right
        {"0412345678903", false},   // prefix 04 (in-store), check digit right
        {"21234569", false},        // GTIN-8 beginning with 2 (RCN-8)
        {"212345678909", false},    // GTIN-12 beginning with 2 (random weight)
        {"12001234567890", false},  // GTIN-14 over an in-store number
        {"0000000000000", false},
        {"789-1000-10010-3", false}, // only digits: the check takes the punctuation out, not this one
        {"789100010010A", false},
        {"", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(gtinValido(QString::fromLatin1(c.codigo)), c.valido) << c.codigo;
}
