// The exact number of money, quantities and rates: reading and writing its text, the double it
// stands for, exact arithmetic, rounding and division modes, overflow as an error, and the
// QVariant conversions the code that still reads doubles relies on.
#include <platform/db/Decimal.h>
#include <platform/ui/NumberFormat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vk::Decimal;
using vk::DecimalError;
using vk::Rounding;
using namespace vk::literals;

namespace {

TEST(Decimal, TextIsReadExactlyAndWrittenWithItsScale)
{
    struct Caso {
        const char* texto;
        const char* escrito;
        const char* curto;
    };
    const Caso casos[] = {
        {"1234.56", "1234.56", "1234.56"}, {"17.50", "17.50", "17.5"},   {"-0.05", "-0.05", "-0.05"},
        {".5", "0.5", "0.5"},               {"+3", "3", "3"},              {"  007.10 ", "7.10", "7.1"},
        {"1.5E-3", "0.0015", "0.0015"},     {"2e3", "2000", "2000"},       {"-0.00", "0.00", "0"},
        {"9999999999999.99", "9999999999999.99", "9999999999999.99"},
        {"-99999999999999.9999", "-99999999999999.9999", "-99999999999999.9999"},
        {"0.1234567890123456789", "0.123456789012345679", "0.123456789012345679"}, // 18 decimals at most
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto d = Decimal::fromString(QLatin1String(c.texto));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toString(), QLatin1String(c.escrito));
        EXPECT_EQ(d->toShortString(), QLatin1String(c.curto));
    }
    for (const char* nada : {"", " ", "abc", "1.2.3", "1e", "--1", "1,5", ".", "12a", "1e5x"})
        EXPECT_FALSE(Decimal::fromString(QLatin1String(nada)).has_value()) << nada;
    // Beyond 18 digits of units: no value, and parse says so.
    EXPECT_FALSE(Decimal::fromString(QStringLiteral("99999999999999999999")).has_value());
    EXPECT_THROW(Decimal::parse(QStringLiteral("1e30")), DecimalError);
    EXPECT_THROW(Decimal::parse(QStringLiteral("x")), DecimalError);
    EXPECT_EQ(17.50_dec, Decimal::fromUnits(1750, 2));
    EXPECT_EQ((17.50_dec).scale(), 2);
}

TEST(Decimal, ADoubleIsTakenByItsShortestTextOfFifteenDigits)
{
    EXPECT_EQ(Decimal::fromDouble(2.675).toString(), QStringLiteral("2.675")); // the double is 2.67499999...
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), 0.3_dec);                        // 0.30000000000000004
    EXPECT_EQ(Decimal::fromDouble(1.005), 1.005_dec);
    EXPECT_EQ(Decimal::fromDouble(-1234.5), -1234.5_dec);
    EXPECT_EQ(Decimal::fromDouble(9999999999999.99), 9999999999999.99_dec);
    EXPECT_EQ(Decimal::fromDouble(1e-20), 0);
    EXPECT_EQ(Decimal::fromDouble(1e15), Decimal(1000000000000000LL));
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), DecimalError);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), DecimalError);
    EXPECT_THROW(Decimal::fromDouble(1e20), DecimalError);
    // Back to the double nearest to the exact value.
    EXPECT_EQ((0.3_dec).toDouble(), 0.3);
    EXPECT_EQ((2.675_dec).toDouble(), 2.675);
    EXPECT_EQ((99999999999999.9999_dec).toDouble(), 99999999999999.9999);
}

TEST(Decimal, SumsProductsAndComparisonsAreExact)
{
    Decimal soma;
    for (int i = 0; i < 10; ++i) soma += 0.1_dec;
    EXPECT_EQ(soma, 1);
    EXPECT_EQ(0.1_dec + 0.2_dec, 0.3_dec);
    EXPECT_EQ((1.50_dec + 2).toString(), QStringLiteral("3.50")); // the larger scale
    EXPECT_EQ((0.285_dec * 100).toString(), QStringLiteral("28.500"));
    EXPECT_EQ((19.99_dec * 3.5_dec).toString(), QStringLiteral("69.965"));
    EXPECT_EQ(10 - 0.01_dec, 9.99_dec);
    EXPECT_EQ(-(2.5_dec), -2.5_dec);
    EXPECT_EQ((-2.5_dec).abs(), 2.5_dec);
    // By value, whatever the scale.
    EXPECT_EQ(1.5_dec, 1.50_dec);
    EXPECT_LT(1.499_dec, 1.5_dec);
    EXPECT_GT(-1.499_dec, -1.5_dec);
    EXPECT_LT(Decimal::fromUnits(-1, 18), 0);
    EXPECT_GT(99999999999999.9999_dec, 99999999999999.9998_dec); // a double cannot tell these apart
}

TEST(Decimal, OverflowIsAnErrorNeverAWrap)
{
    const Decimal maximo = Decimal::fromUnits(std::numeric_limits<qint64>::max(), 0);
    EXPECT_THROW(maximo + 1, DecimalError);
    EXPECT_THROW(-maximo - 2, DecimalError);
    EXPECT_THROW(-Decimal::fromUnits(std::numeric_limits<qint64>::min(), 0), DecimalError);
    EXPECT_THROW(9999999999999.99_dec * 9999999999999.99_dec, DecimalError);
    EXPECT_THROW((9999999999999.99_dec).round(8), DecimalError);
    EXPECT_THROW((1.0000000001_dec * 1.0000000001_dec), DecimalError); // 20 decimals
    EXPECT_THROW(Decimal::fromUnits(1, 19), DecimalError);
    EXPECT_THROW((1_dec).divide(0, 2), DecimalError);
    EXPECT_THROW(maximo.divide(0.5_dec, 0), DecimalError);
    // Trailing zeros beyond 18 decimals are dropped rather than refused.
    EXPECT_EQ(1.0000000000_dec * 1.0000000000_dec, 1);
    // A product rounded once keeps what fits, from the exact 128-bit product.
    EXPECT_EQ((1.0000000001_dec).multiply(1.0000000001_dec, 10), 1.0000000002_dec);
    EXPECT_EQ((9999999999999.99_dec).multiply(0.5_dec, 2), 5000000000000); // 4999999999999.995, to the even cent
}

TEST(Decimal, RoundingAndDivisionSayTheirDecimalsAndMode)
{
    struct Caso {
        const char* valor;
        int casas;
        Rounding modo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"2.665", 2, Rounding::HalfEven, "2.66"},          {"2.675", 2, Rounding::HalfEven, "2.68"},
        {"2.665", 2, Rounding::HalfAwayFromZero, "2.67"},  {"-2.665", 2, Rounding::HalfAwayFromZero, "-2.67"},
        {"-2.665", 2, Rounding::HalfEven, "-2.66"},        {"2.669", 2, Rounding::TowardZero, "2.66"},
        {"-2.669", 2, Rounding::TowardZero, "-2.66"},      {"2.66500001", 2, Rounding::HalfEven, "2.67"},
        {"0.5", 0, Rounding::HalfEven, "0"},               {"1.5", 0, Rounding::HalfEven, "2"},
        {"7", 2, Rounding::HalfEven, "7.00"},              {"0.005", 2, Rounding::HalfEven, "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(Decimal::parse(QLatin1String(c.valor)).round(c.casas, c.modo).toString(), QLatin1String(c.esperado));
    }
    EXPECT_EQ((10_dec).divide(3, 2).toString(), QStringLiteral("3.33"));
    EXPECT_EQ((2_dec).divide(3, 2), 0.67_dec);
    EXPECT_EQ((-2_dec).divide(3, 2), -0.67_dec);
    EXPECT_EQ((2_dec).divide(-3, 2, Rounding::TowardZero), -0.66_dec);
    EXPECT_EQ((1_dec).divide(8, 2), 0.12_dec); // 0.125, a tie: to the even cent
    EXPECT_EQ((1_dec).divide(8, 2, Rounding::HalfAwayFromZero), 0.13_dec);
    EXPECT_EQ((1_dec).divide(3, 18).toString(), QStringLiteral("0.333333333333333333"));
    EXPECT_EQ((123.456_dec).divide(0.001_dec, 0), 123456);
    EXPECT_EQ((5_dec).divide(0.0000000001_dec, 2), Decimal(50000000000LL));
    EXPECT_EQ((2.5_dec).toInt64(), 3);
    EXPECT_EQ((-2.5_dec).toInt64(), -3);
    EXPECT_EQ((2.5_dec).toInt64(Rounding::HalfEven), 2);
    EXPECT_EQ((1.2300_dec).normalized().toString(), QStringLiteral("1.23"));
}

TEST(Decimal, QVariantConvertsItForCodeThatReadsDoublesAndTexts)
{
    const QVariant v = 17.50_dec;
    EXPECT_TRUE(vk::isDecimal(v));
    EXPECT_EQ(v.toDouble(), 17.5);
    EXPECT_EQ(v.toString(), QStringLiteral("17.5"));
    EXPECT_EQ(v.toInt(), 18); // half away from zero, as a double's conversion
    EXPECT_EQ(v.toLongLong(), 18);
    EXPECT_TRUE(v.toBool());
    EXPECT_EQ(v.value<Decimal>().scale(), 2);
    EXPECT_EQ(v, QVariant(17.5_dec)); // by value
    EXPECT_NE(v, QVariant(17.51_dec));
    EXPECT_EQ(QVariant(0.1 + 0.2).value<Decimal>(), 0.3_dec);
    EXPECT_EQ(QVariant(QStringLiteral("12.345")).value<Decimal>(), 12.345_dec);
    EXPECT_EQ(QVariant(7).value<Decimal>(), 7);
    EXPECT_EQ(vk::decimalOf(QVariant(QStringLiteral("1,25"))), 1.25_dec); // a single comma, as typed in a text column
    EXPECT_FALSE(vk::decimalOf(QVariant()).has_value());
    EXPECT_FALSE(vk::decimalOf(QVariant(QStringLiteral("x"))).has_value());
}

TEST(Decimal, ShownAndReadWithTheUsersSeparators)
{
    const vk::ui::NumberFormat br;
    EXPECT_EQ(vk::ui::formatNumber(17.5_dec, 2, br), QStringLiteral("17,50"));
    EXPECT_EQ(vk::ui::formatNumber(-1234567.125_dec, 2, br), QStringLiteral("-1.234.567,13")); // half away from zero
    EXPECT_EQ(vk::ui::formatNumber(9999999999999.99_dec, 2, br), QStringLiteral("9.999.999.999.999,99"));
    EXPECT_EQ(vk::ui::formatNumber(99999999999999.9999_dec, 4, br), QStringLiteral("99.999.999.999.999,9999"));
    EXPECT_EQ(vk::ui::formatNumber(Decimal(std::numeric_limits<qint64>::max()), 2, br),
              QStringLiteral("9.223.372.036.854.775.807,00")); // more decimals written, never held
    EXPECT_EQ(vk::ui::formatNumber(-0.004_dec, 2, br), QStringLiteral("0,00"));
    EXPECT_EQ(vk::ui::formatNumber(1.50_dec, -1, br), QStringLiteral("1,5"));
    EXPECT_EQ(vk::ui::parseDecimal(QStringLiteral("1.234,56"), br), 1234.56_dec);
    EXPECT_EQ(vk::ui::parseDecimal(QStringLiteral("0,1"), br), 0.1_dec);
    EXPECT_EQ(vk::ui::parseDecimal(QStringLiteral("5.5"), br), 5.5_dec);
    EXPECT_FALSE(vk::ui::parseDecimal(QStringLiteral("1,2,3"), br).has_value());
    EXPECT_FALSE(vk::ui::parseDecimal(QStringLiteral("99999999999999999999"), br).has_value());
}

} // namespace
