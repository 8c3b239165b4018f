// The value routines and item checks of the document text file: tables of cases.
#include "ChavesTeste.h"

#include <fiscal/nfe/ChecagensItem.h>
#include <fiscal/nfe/RegistroNfe.h>
#include <fiscal/nfe/ValoresTexto.h>
#include <schema/AtualizacaoDados.h>

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vk::nfe;

// Feeds literal inputs to free functions and compares the exact text, number or yes/no answer that
// comes back. Unusable input ends in two ways: the number, time and date routines throw
// ErroValorTexto, while the item checks answer false or a code of eight zeros. Two tests reach
// beyond plain calls: the exclusion test writes a file in a temporary folder, and the upgrade test
// changes the shared hooks of vk::schema and clears them at its end.
TEST(ValoresTexto, LinePrefixPadsTheKeyToFifteenAndKeepsALongerOneWhole)
{
    EXPECT_EQ(Sp(4, QStringLiteral("cUF")) + QStringLiteral("43"), QStringLiteral("    cUF") + QString(12, QLatin1Char(' ')) + QStringLiteral(" = 43"));
    // An empty key without indent gives an empty prefix, with no equals sign, so a section heading
    // can go through the same call as a key.
    EXPECT_EQ(Sp(0, QString()) + QStringLiteral("[ide]"), QStringLiteral("[ide]"));
    EXPECT_EQ(Sp(2, QStringLiteral("chaveDeDezesseis")), QStringLiteral("  chaveDeDezesseis = "));
    EXPECT_EQ(Sp(4, QStringLiteral("quinzeCaracter_")), QStringLiteral("    quinzeCaracter_ = "));
}

TEST(ValoresTexto, NumbersTakeEitherSignAndRefuseANegativeAmount)
{
    // The last separator is read as the decimal one, so a lone comma in 2,345 means 2.345 and not
    // two thousand. The zeros in padrao set the number of decimals, and a half rounds up: 2.345
    // gives 2.35.
    const struct {
        const char* texto;
        const char* padrao;
        const char* esperado;
    } casos[] = {
        {"1.234,5", "00", "1234.50"}, {"12,345.67", "00", "12345.67"}, {"", "00", "0.00"},       {"10", "000", "10.000"},
        {"12,3456", "000", "12.346"}, {"2,345", "00", "2.35"},          {"R$ 7,5", "00", "7.50"}, {"3", "", "3"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FtDc(QString::fromUtf8(c.texto), QString::fromLatin1(c.padrao)), QString::fromLatin1(c.esperado)) << c.texto;
    EXPECT_THROW(FtDc(QStringLiteral("-5,00"), QStringLiteral("00")), ErroValorTexto);
    EXPECT_THROW(FtDc(vk::Decimal::fromUnits(-1, 2), 2), ErroValorTexto);

    EXPECT_EQ(valorReal(QStringLiteral("1,500.25")), vk::Decimal::fromUnits(150025, 2));
    // The second argument names the decimal sign; without it the point is decimal and the comma
    // groups thousands. Both texts give 150025 units at scale 2, that is 1500.25.
    EXPECT_EQ(valorReal(QStringLiteral("1.500,25"), QStringLiteral(",")), vk::Decimal::fromUnits(150025, 2));
    EXPECT_EQ(valorReal(QString()), vk::Decimal());
    EXPECT_THROW(valorReal(QStringLiteral("-1")), ErroValorTexto);
}

TEST(ValoresTexto, TimesAndDates)
{
    EXPECT_EQ(AjHora(QStringLiteral("8:5")), QStringLiteral("08:05:00"));
    // Seconds are not carried over: the 45 becomes 00.
    EXPECT_EQ(AjHora(QStringLiteral("08:30:45")), QStringLiteral("08:30:00"));
    EXPECT_EQ(AjHora(QStringLiteral("14")), QStringLiteral("14:00:00"));
    EXPECT_THROW(AjHora(QStringLiteral("1435")), ErroValorTexto); // no hour 1435 (once written 35:00:00)
    EXPECT_THROW(AjHora(QStringLiteral("10:75")), ErroValorTexto);
    EXPECT_EQ(AjData(QStringLiteral("05/03/2024")), QStringLiteral("2024-03-05"));
    EXPECT_THROW(AjData(QStringLiteral("31/02/2024")), ErroValorTexto);
    // A date already in the output form is refused, so a value must not be converted twice.
    EXPECT_THROW(AjData(QStringLiteral("2024-03-05")), ErroValorTexto);
}

TEST(ValoresTexto, CleaningDropsAccentsQuotesAndReservedSigns)
{
    // The ampersand vanishes but a quote becomes a space, so the three spaces are the two typed
    // ones plus the opening quote. Accented small letters come out as plain capitals.
    EXPECT_EQ(ChrEsp(QString::fromUtf8("Pão & \"Cia\"")), QStringLiteral("PAo   Cia "));
    EXPECT_EQ(ChrEsp(QString::fromUtf8("Açúcar 1º\r\nC\\D <x>|y")), QStringLiteral("ACUcar 1oCD x|y")); // the backslash goes with the accents
    EXPECT_EQ(ChrEsp(QStringLiteral("a/b")), QStringLiteral("a/b"));
    EXPECT_EQ(BuscaSerieNota(QStringLiteral("A-001")), QStringLiteral("001"));
}

TEST(ChecagensItem, GtinNeedsAKnownPrefixAndItsCheckDigit)
{
    // Weights 1 and 3 alternate over the first twelve digits: 22 + 3 x 17 = 73, and 7 more reach
    // 80, so the check digit is 7.
    EXPECT_TRUE(Verifica_Codigo_barras(QStringLiteral("7891000315507")));
    EXPECT_FALSE(Verifica_Codigo_barras(QStringLiteral("7891000315508")));
    EXPECT_TRUE(Verifica_Codigo_barras(QStringLiteral("036000291452")));  // UPC-A, weighted from its last data digit
    EXPECT_TRUE(Verifica_Codigo_barras(QStringLiteral("0036000291452"))); // the same with a leading zero
    EXPECT_FALSE(Verifica_Codigo_barras(QStringLiteral("7891000315")));   // 10 digits
    EXPECT_FALSE(Verifica_Codigo_barras(QStringLiteral("1501000315502"))); // prefix 150 is no GS1 prefix
    EXPECT_FALSE(Verifica_Codigo_barras(QString()));
}

TEST(ChecagensItem, EndedNcmCodesFromTheirLastDay)
{
    EXPECT_EQ(testa_ncm_valido(QStringLiteral("02109900"), QDate(2018, 6, 29)), QStringLiteral("02109900"));
    // The end date itself already counts as ended, while the day before still passes. Dots are
    // removed before the lookup.
    EXPECT_EQ(testa_ncm_valido(QStringLiteral("0210.99.00"), QDate(2018, 6, 30)), QStringLiteral("00000000"));
    EXPECT_EQ(testa_ncm_valido(QStringLiteral("03028911"), QDate(2017, 3, 31)), QStringLiteral("00000000"));
    EXPECT_EQ(testa_ncm_valido(QStringLiteral("22021000"), QDate(2030, 1, 1)), QStringLiteral("22021000"));
    EXPECT_EQ(testa_ncm_valido(QString(), QDate(2030, 1, 1)), QStringLiteral("00000000"));
    const QList<qint64> encerrados = ncmEncerrados();
    EXPECT_EQ(encerrados.size(), 369);
    // The list holds numbers, so 02109900 is found without its leading zero.
    EXPECT_TRUE(encerrados.contains(2109900));
    EXPECT_TRUE(encerrados.contains(95089090));
    EXPECT_EQ(fimDoNcm(85075000), QDate(2020, 1, 1));
}

TEST(ChecagensItem, TaxedPisCofinsSituations)
{
    // Both lists sit on the edges of the ranges: 56 and 66 are taxed, 57 and 67 are not.
    for (int cst : {1, 2, 49, 50, 56, 60, 66, 98, 99}) EXPECT_TRUE(CstPisCofinsTributado(cst)) << cst;
    for (int cst : {0, 3, 4, 7, 48, 57, 67, 70, 97}) EXPECT_FALSE(CstPisCofinsTributado(cst)) << cst;
}

TEST(ChecagensItem, KeyExclusionFileOnlyWhenPresent)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("Exclui_rotulo_NFE.txt"));
    const ExclusaoRotulos sem = ExclusaoRotulos::carrega(caminho);
    EXPECT_FALSE(sem.ativa);
    EXPECT_TRUE(sem.pode_gerar_rotulo_Exclusao(QStringLiteral("[FAT]=Vdesc")));

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("outra coisa\r\n[fat]=VDESC\r\n");
    f.close();
    const ExclusaoRotulos com = ExclusaoRotulos::carrega(caminho);
    EXPECT_TRUE(com.ativa);
    // The match ignores case but needs section and key together, so the same section with vOrig
    // still passes below.
    EXPECT_FALSE(com.pode_gerar_rotulo_Exclusao(QStringLiteral("[FAT]=Vdesc")));
    EXPECT_TRUE(com.pode_gerar_rotulo_Exclusao(QStringLiteral("[Fat]=vOrig")));
}

TEST(ChecagensItem, TheUpgradeTakesTheEndedCodesFromTheNfeModule)
{
    // Cleared first, so that the hook found below can only come from the registration call.
    vk::schema::ganchosPadrao().ncmEncerrados = nullptr;
    registraGanchoEstruturaFiscal();
    ASSERT_TRUE(vk::schema::ganchosPadrao().ncmEncerrados);
    EXPECT_EQ(vk::schema::ganchosPadrao().ncmEncerrados(), ncmEncerrados());
    // The hooks outlive this test, so both are emptied for the tests that run after it in the same
    // process.
    vk::schema::ganchosPadrao().ncmEncerrados = nullptr;
    vk::schema::ganchosPadrao().estruturaFiscal = nullptr;
}
