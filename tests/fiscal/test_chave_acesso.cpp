// The access-key check: the check digit, number, date and CNPJ comparisons and their messages.
#include "ChavesTeste.h"

#include <fiscal/nfe/ChaveAcesso.h>

#include <gtest/gtest.h>

using namespace vk::test::nfe;
using vk::nfe::Modulo11NFE;
using vk::nfe::Verifica_Chave_NFE;

TEST(ChaveAcesso, TheFixturesAreValidByTheTestsOwnRoutine)
{
    for (const QString& k : {kChaveNfe, kChaveNfce, kChaveFilial2, kChaveCte}) {
        EXPECT_TRUE(chaveValida(k)) << k.toStdString();
        EXPECT_EQ(Modulo11NFE(k.left(43)), k.right(1));
    }
    EXPECT_TRUE(cnpjValido(kCnpj));
    EXPECT_TRUE(cnpjValido(kCnpjFilial2));
    EXPECT_TRUE(cpfValido(kCpf));
}

TEST(ChaveAcesso, ModulusElevenGivesZeroForRemaindersZeroAndOne)
{
    EXPECT_EQ(Modulo11NFE(QString()), QStringLiteral("0"));
    EXPECT_EQ(Modulo11NFE(QStringLiteral("1000000000000000000000000000000000000000009")), QStringLiteral("0")); // remainder 0
    EXPECT_EQ(Modulo11NFE(QStringLiteral("1000000000000000000000000000000000000000004")), QStringLiteral("0")); // remainder 1
    EXPECT_EQ(Modulo11NFE(QStringLiteral("112223330001")), QStringLiteral("8"));
}

TEST(ChaveAcesso, TheCasesOfTheCheck)
{
    const QString br = QStringLiteral("\n");
    const struct {
        const char* caso;
        QString chave, numero, data, cnpj, esperado;
    } casos[] = {
        {"valid, nothing else given", kChaveNfe, {}, {}, {}, QStringLiteral("OK")},
        {"valid, all given", kChaveNfe, QStringLiteral("1234"), QStringLiteral("15/12/2023"), QStringLiteral("11.222.333/0001-81"),
         QStringLiteral("OK")},
        {"leading zeros of the number", kChaveNfe, QStringLiteral("000001234"), {}, {}, QStringLiteral("OK")},
        {"43 digits", kChaveNfe.left(43), QStringLiteral("1"), {}, {}, QStringLiteral("Chave NFE Inválida.\n")},
        {"wrong digit and number", kChaveNfe.left(43) + QLatin1Char('1'), QStringLiteral("99"), {}, {},
         QStringLiteral("Dígito verificador da NFE não confere.\nNúmero da NFE não confere com Chave NFE.\n")},
        {"December key, January date", kChaveNfe, {}, QStringLiteral("10/01/2024"), {},
         QStringLiteral("Ano de Emissão não confere com a Chave NFE.\nMês de Emissão não confere com a Chave NFE.\n")},
        {"other CNPJ", kChaveNfe, {}, {}, kCnpjFilial2, QStringLiteral("CNPJ não confere com a Chave NFE.\n")},
        {"longer key: the first 44 count", kChaveNfe + QStringLiteral("99"), {}, {}, {}, QStringLiteral("OK")},
        {"letters in the key", kChaveNfe.left(20) + QStringLiteral("ABCD") + kChaveNfe.mid(24), QStringLiteral("1"), {}, {},
         QStringLiteral("Chave NFE deve conter somente números.\n")},
        {"letters in the number", kChaveNfe, QStringLiteral("12a4"), {}, {}, QStringLiteral("Número da NFE inválido.\n")},
        {"a date that is no date", kChaveNfe, {}, QStringLiteral("ontem"), {}, QStringLiteral("Data de emissão inválida.\n")},
        // An issuer with an alphanumeric CNPJ: its letters worth their code minus 48 in the digit.
        {"alphanumeric CNPJ", QStringLiteral("43261212ABC34501DE35550010000012341123456787"), QStringLiteral("1234"),
         QStringLiteral("01/12/2026"), QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("OK")},
        {"alphanumeric CNPJ, wrong digit", QStringLiteral("43261212ABC34501DE35550010000012341123456788"), {}, {}, {},
         QStringLiteral("Dígito verificador da NFE não confere.\n")},
        {"letters outside the CNPJ", QStringLiteral("43261212ABC34501DE3555001000001234112345678X"), {}, {}, {},
         QStringLiteral("Chave NFE deve conter somente números.\n")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Verifica_Chave_NFE(c.chave, c.numero, c.data, c.cnpj, br), c.esperado) << c.caso;
    EXPECT_EQ(Verifica_Chave_NFE(kChaveNfe.left(43), {}, {}, {}, QStringLiteral("^")), QStringLiteral("Chave NFE Inválida.^"));
}
