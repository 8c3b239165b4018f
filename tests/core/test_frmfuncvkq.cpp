// The shared routines: rounding, interest, fixed-width texts, dates, files, INI files and the
// search for the configuration file over the simulated drives.
#include "base/frmfuncvkq.h"
#include "core/frmfuncvkq_janelas.h"
#include "platform/os/Drives.h"
#include "platform/os/Registry.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Calls free functions with fixed inputs and compares the results, largely from tables of cases,
// with amounts compared by their shortest text so that binary noise in a double does not show. Two
// fixtures guard what the tests share: both put the process-wide format settings back, and the
// second also points the simulated drives at a temporary folder through environment variables.
// File tests write and read through that fixture's helpers, which turn a Windows path into the
// real one, so the variable has to be set before a path is used.
QString text(double v) { return FloatParaTextoPonto(v); }

// Program settings put back after every test that changes them.
class FrmFuncVkq : public ::testing::Test {
protected:
    // The settings belong to the whole process, so a comma left as decimal separator would change
    // the results of later tests. GoogleTest calls this after a failed ASSERT too, which a reset
    // at the end of a test body would miss.
    void TearDown() override { vk::core::resetFormatSettings(); }
};

// A data folder of its own (drive C:), other drives under it, and the program folder set.
class FrmFuncVkqDrives : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The old values are read before anything is overwritten, because TearDown can put back
        // just what is kept here. The serial is not changed in SetUp, but WorkstationIdentity sets
        // and unsets it.
        m_oldData = qgetenv("VORLEN_DATA");
        m_oldSerial = qgetenv("VORLEN_VOLUME_SERIAL");
        qputenv("VORLEN_DATA", m_dir.path().toUtf8());
        vk::os::setProgramFolder(QStringLiteral("C:\\Vorlen\\"));
    }
    // Runs before m_dir is destroyed with the fixture object, so the environment stops pointing at
    // the temporary folder before that folder is removed.
    void TearDown() override
    {
        vk::os::setProgramFolder(QString());
        restore("VORLEN_DATA", m_oldData);
        restore("VORLEN_VOLUME_SERIAL", m_oldSerial);
        vk::core::resetFormatSettings();
    }
    // qgetenv gives an empty array both for an absent variable and for an empty one, so both come
    // back as absent.
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Creates a file at a Windows-style path (the drive's folder included).
    static void touch(const QString& windowsPath, const QByteArray& content = "x")
    {
        // Parent folders are made on the way, so a test can name a file on a drive it has not
        // prepared. WriteOnly empties an existing file first. The file closes when the helper
        // returns, so a later read finds the content on disk. A failed ASSERT here leaves just
        // this helper, and the calling test goes on.
        const QString path = vk::os::localPath(windowsPath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray read(const QString& windowsPath)
    {
        QFile f(vk::os::localPath(windowsPath));
        // A file that cannot be opened gives a marker text instead of an empty one, so a
        // comparison tells a missing copy from a copy with no content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool isDir(const QString& windowsPath)
    {
        return QFileInfo(vk::os::localPath(windowsPath)).isDir();
    }

    // GoogleTest builds a new fixture object for each test, so each test starts with an empty set
    // of drives.
    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldSerial;
};

// ---- Numbers ----

// Each case through both entry points: the exact amount, and the double of the same text, which
// goes through its shortest text, so the two never disagree.
TEST_F(FrmFuncVkq, ArredondaCasasRoundsHalfToEvenOnTheExactValue)
{
    struct Case { int n; const char* x; const char* expected; };
    // An exact half goes to the even last digit: 2.675 lies midway between 2.67 and 2.68 and
    // becomes 2.68, while 2.665 stays at 2.66 and 0.005 becomes 0. One digit past the half is
    // enough to go up, as 2.66500001 gives 2.67.
    const Case cases[] = {
        {2, "2.675", "2.68"}, {2, "2.665", "2.66"}, {2, "0.125", "0.12"}, {2, "0.005", "0"},
        {2, "2.645", "2.64"}, {2, "1.005", "1"}, {2, "1.015", "1.02"}, {2, "2.66500001", "2.67"},
        {3, "1.0005", "1"}, {0, "2.5", "2"}, {0, "3.5", "4"}, {2, "-2.675", "-2.68"},
        {2, "1234.5678", "1234.57"}, {2, "9999999999999.995", "10000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " at " + std::to_string(c.n));
        const vk::Decimal exato = ArredondaCasas(c.n, vk::Decimal::parse(QLatin1String(c.x)));
        EXPECT_EQ(exato.toShortString(), QLatin1String(c.expected));
        // The short text drops trailing zeros, so 1.005 at two places reads "1". The scale is
        // checked apart to show that the amount still carries two places.
        EXPECT_EQ(exato.scale(), c.n);
        const double d = QByteArray(c.x).toDouble();
        // The double is compared just when it stands for the same amount as the text. The row
        // 9999999999999.995 does not qualify: doubles of that size are about 0.002 apart and the
        // nearest one is 9999999999999.994140625, below the half. It has its own check after the
        // loop.
        if (vk::Decimal::fromDouble(d) == vk::Decimal::parse(QLatin1String(c.x)))
            EXPECT_EQ(text(ArredondaCasas(c.n, d)), QLatin1String(c.expected));
    }
    // 16 digits are more than a double keeps: its shortest text is the amount it rounds.
    EXPECT_EQ(text(ArredondaCasas(2, 9999999999999.995)), QStringLiteral("9999999999999.99"));
    // The double comes back as the double nearest to the rounded amount.
    EXPECT_EQ(ArredondaCasas(2, 2.645), 2.64);
    // The shortest text of this double is 1.015, a true half whose kept digit 1 is odd, so it goes
    // up to 1.02. Rounding the stored binary value would give 1.01.
    EXPECT_EQ(ArredondaCasas(2, 1.015), 1.02); // the double is 1.01499999999999990230
    // Beyond the range of amounts, or no number: as it was.
    EXPECT_EQ(ArredondaCasas(2, 1e300), 1e300);
    // NaN is unequal even to itself, so an EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(ArredondaCasas(2, std::nan(""))));
}

// The two roundings are not interchangeable. 2.66500001 gives 2.66 here, because the guards read
// 50 and the rest is cut, but 2.67 in ArredondaCasas. 0.005 gives 0.01 here and 0 there. Swapping
// one for the other in a caller can move an amount by one unit in the last place.
TEST_F(FrmFuncVkq, ArredondaCasasRegra5LooksOnlyAtTwoGuardDigits)
{
    struct Case { int n; const char* x; const char* expected; };
    const Case cases[] = {
        {2, "2.675", "2.68"},      // kept digit odd, guard 50: up
        {2, "2.665", "2.66"},      // kept digit even, guard 50: stays even
        {2, "2.6651", "2.67"},     // guard 51: up
        {2, "2.66500001", "2.66"}, // digits past the guards are ignored
        {2, "0.005", "0.01"},      // two-digit scaled value: the 5 itself is the kept digit
        {2, "0.0049", "0"}, {2, "0.006", "0.01"}, {2, "2.664", "2.66"}, {2, "2.666", "2.67"},
        {2, "0", "0"}, {3, "1.2345", "1.234"}, {3, "1.2355", "1.236"}, {0, "2.5", "2"}, {0, "3.5", "4"},
        {2, "-2.675", "-2.68"}, {2, "-2.665", "-2.66"}, // the rule on the size, sign restored
        {4, "9999999999999.99995", "10000000000000"}, // guards beyond what 64 bits hold at 6 decimals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " at " + std::to_string(c.n));
        const vk::Decimal valor = vk::Decimal::parse(QLatin1String(c.x));
        EXPECT_EQ(ArredondaCasasRegra5(c.n, valor).toShortString(), QLatin1String(c.expected));
        // The two names must stay in step, for exact amounts here and for doubles at the end of
        // the loop.
        EXPECT_EQ(ArredondaRegra5(c.n, valor), ArredondaCasasRegra5(c.n, valor));
        const double d = QByteArray(c.x).toDouble();
        // Leaves out just the double half of the row; the checks on the exact amount have already
        // run.
        if (vk::Decimal::fromDouble(d) != valor)
            continue; // more digits than a double keeps
        EXPECT_EQ(text(ArredondaCasasRegra5(c.n, d)), QLatin1String(c.expected));
        EXPECT_EQ(ArredondaRegra5(c.n, d), ArredondaCasasRegra5(c.n, d));
    }
    EXPECT_EQ(text(ArredondaCasas(2, 2.66500001)), QStringLiteral("2.67"));
}

// The arguments are the compound flag, the principal, the days and the daily rate in percent.
// Simple interest takes the days at once: 1000 * 65 * 0.1% = 65. Compound interest adds the
// interest after each 30 days and then charges the days left over: 65 days are 30 + 30 + 5, so
// 1000 becomes 1030, then 1060.90, then 1060.90 + 5.30 = 1066.20.
TEST_F(FrmFuncVkq, CalculaJurosSimpleAndCompoundByThirtyDayBlocks)
{
    EXPECT_EQ(text(CalculaJuros(false, 1000.00, 65, 0.1)), QStringLiteral("1065"));
    EXPECT_EQ(text(CalculaJuros(true, 1000.00, 65, 0.1)), QStringLiteral("1066.2"));
    EXPECT_EQ(text(CalculaJuros(true, 1000.00, 30, 0.1)), QStringLiteral("1030"));
    EXPECT_EQ(text(CalculaJuros(true, 1000.00, 60, 0.1)), QStringLiteral("1060.9"));
    EXPECT_EQ(CalculaJuros(false, 1000.00, -5, 0.1), 1000.00); // negative days count as 0
    EXPECT_EQ(CalculaJuros(true, 0, 90, 0.1), 0.0);
    // The interest is rounded before it is added: 10.609 * 0.5 = 5.3045 gives 5.30.
    EXPECT_EQ(text(CalculaJuros(false, 1060.90, 5, 0.1)), QStringLiteral("1066.2"));
}

TEST_F(FrmFuncVkq, ParteInteiraGoesThroughTheTextForm)
{
    EXPECT_EQ(ParteInteira(2.9), 2);
    // The fraction is cut off and the value moves toward zero; rounding down would give -3.
    EXPECT_EQ(ParteInteira(-2.9), -2);
    EXPECT_EQ(ParteInteira(-0.5), 0);
    EXPECT_EQ(ParteInteira(2.9999999999999996), 3); // 15 digits write it as 3
    EXPECT_EQ(ParteInteira(2147483647.0), 2147483647);
    // FloatParaTextoPonto writes 0.00001 as 1E-5, so in a text form a value this small can begin
    // with a digit that is not its integer part. The result must still be 0.
    EXPECT_EQ(ParteInteira(0.000001), 0);
    // One above the largest 32-bit integer. The function throws instead of wrapping to a negative
    // number, so callers with large amounts must expect the exception.
    EXPECT_THROW(ParteInteira(2147483648.0), vk::core::ConversionError);
    EXPECT_THROW(ParteInteira(1e20), vk::core::ConversionError);
    // Under a comma decimal separator the integer part is still found.
    vk::core::formatSettings().decimalSeparator = u',';
    EXPECT_EQ(ParteInteira(12.75), 12);
}

TEST_F(FrmFuncVkq, DivisaoSeguraAndComparaValores)
{
    EXPECT_EQ(DivisaoSegura(10, 4), 2.5);
    // A zero divisor gives 0, the same answer as 0 / 3 on the next line, so a caller cannot tell a
    // failed division from a true zero by the result.
    EXPECT_EQ(DivisaoSegura(10, 0), 0);
    EXPECT_EQ(DivisaoSegura(0, 3), 0);
    // The quotient would be 1e616, far past the largest double of about 1.8e308.
    EXPECT_EQ(DivisaoSegura(1e308, 1e-308), 0); // overflow counts as a failed division
    EXPECT_TRUE(ComparaValores(2, false, 1.004, 1.0));
    EXPECT_FALSE(ComparaValores(2, false, 1.01, 1.0));
    // With the flag set, a difference of one unit in the last place still counts as equal, in both
    // directions, and two units do not. A bare test of 1.01 - 1.0 <= 0.01 would fail in doubles,
    // because the difference comes out slightly above 0.01.
    EXPECT_TRUE(ComparaValores(2, true, 1.01, 1.0));
    EXPECT_TRUE(ComparaValores(2, true, 0.99, 1.0));
    EXPECT_FALSE(ComparaValores(2, true, 1.02, 1.0));
}

TEST_F(FrmFuncVkq, NumbersAsTextFollowTheProgramSettings)
{
    // Digits are kept and the rest is dropped, the separator and the minus sign included. "12,34"
    // therefore gives 1234, a hundred times the amount, and the caller has to know how many
    // decimals the text had.
    EXPECT_EQ(SoNumerosParaValor(QStringLiteral("12,34")), 1234);
    EXPECT_EQ(SoNumerosParaValor(QStringLiteral("-R$ 1.5")), 15);
    EXPECT_EQ(SoNumerosParaValor(QString()), 0);
    struct Case { double v; const char* expected; };
    // The text keeps 15 significant digits, which is why 0.1 + 0.2 reads 0.3. The rows also fix
    // where the exponent form begins: 1e15 has 16 digits and switches to it, while 123456789012345
    // has 15 and stays plain; at the small end 0.0001 is plain and 0.00001 is not.
    const Case cases[] = {{1234.5, "1234.5"}, {0.1 + 0.2, "0.3"}, {-3, "-3"}, {1e15, "1E15"},
                          {123456789012345.0, "123456789012345"}, {0.0001, "0.0001"},
                          {0.00001, "1E-5"}, {1.5e-7, "1.5E-7"}};
    for (const Case& c : cases)
        EXPECT_EQ(FloatParaTextoPonto(c.v), QString::fromLatin1(c.expected));
    EXPECT_EQ(FloatParaTextoVirgula(1234.5), QStringLiteral("1234,5"));

    // floatToStr follows the program's separator, while the two named functions keep theirs
    // whatever is set. ForcaSeparadorPonto changes the shared setting itself, so floatToStr writes
    // a point from then on.
    vk::core::formatSettings().decimalSeparator = u',';
    EXPECT_EQ(vk::core::floatToStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(FloatParaTextoPonto(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(FloatParaTextoVirgula(1234.5), QStringLiteral("1234,5"));
    EXPECT_TRUE(ForcaSeparadorPonto());
    EXPECT_EQ(vk::core::floatToStr(1234.5), QStringLiteral("1234.5"));
}

TEST_F(FrmFuncVkq, VerificaSeparadorDecimalWarnsAndResetsOnAComma)
{
    vk::test::ScriptedDialogs dialogs;
    // No dialog is expected yet: with a point as separator the check returns true without a
    // message.
    EXPECT_TRUE(VerificaSeparadorDecimal());

    // A reference, so the expectations after the call read what the function wrote into the shared
    // settings and not an earlier copy.
    auto& s = vk::core::formatSettings();
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    s.shortDateFormat = QStringLiteral("mm-dd-yy");
    // The answer has to be queued before the call, since the message is shown and clicked while
    // the call is running. That pending() is 0 afterwards proves the message appeared.
    dialogs.expect(QStringLiteral("O Divisor Decimal esta Incorreto")).click(QStringLiteral("OK"));
    // The result is false although the settings are already right when the call returns: it
    // reports the state it found. The reset covers the date and time formats too, not just the
    // separator.
    EXPECT_FALSE(VerificaSeparadorDecimal());
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(s.decimalSeparator, u'.');
    EXPECT_EQ(s.thousandSeparator, u',');
    EXPECT_EQ(s.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(s.shortTimeFormat, QStringLiteral("HH:MM:SS"));
}

TEST_F(FrmFuncVkq, ValidaCstPisCofinsByCstRange)
{
    struct Case { const char* cst; const char* regime; double base, pis, cofins; bool ok; };
    // The rows show three groups. For 50 and 66 the base must be above zero and the rates must fit
    // the regime: 1.65 and 7.6 for "1", 0.65 and 3.0 for "2". For 70, 73 and 75 a base is needed
    // as well, but the rates must be zero. Codes 01, 5 and 99 pass whatever the base and rates in
    // their rows.
    const Case cases[] = {
        {"50", "1", 100, 1.65, 7.6, true},   {"66", "2", 100, 0.65, 3.0, true},
        {"50", "1", 100, 0.65, 3.0, false},  {"50", "1", 0, 1.65, 7.6, false},
        {"70", "1", 100, 0, 0, true},        {"75", "2", 100, 1.65, 7.6, false},
        {"73", "1", 0, 0, 0, false},         {"01", "1", 0, 9, 9, true},
        {"99", "2", 0, 1, 1, true},          {"5", "1", 0, 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidaCstPisCofins(QString::fromLatin1(c.cst), QString::fromLatin1(c.regime),
                                     c.base, c.pis, c.cofins),
                  c.ok)
            << c.cst;
    // The code is turned into a number before its range is looked up, so letters or an empty text
    // throw instead of returning false.
    EXPECT_THROW(ValidaCstPisCofins(QStringLiteral("A1"), QStringLiteral("1"), 1, 1, 1),
                 vk::core::ConversionError);
    EXPECT_THROW(ValidaCstPisCofins(QString(), QStringLiteral("1"), 1, 1, 1),
                 vk::core::ConversionError);
}

// ---- Texts ----

TEST_F(FrmFuncVkq, FixedWidthTexts)
{
    EXPECT_EQ(PreencheZeros(7, 3), QStringLiteral("007"));
    // A number too long for the width loses its leading digits without any error, so the width
    // must fit the largest value. The minus sign counts as a character, which is how -5 becomes
    // "0-5".
    EXPECT_EQ(PreencheZeros(12345, 3), QStringLiteral("345"));
    EXPECT_EQ(PreencheZeros(123456, 4), QStringLiteral("3456"));
    EXPECT_EQ(PreencheZeros(-5, 3), QStringLiteral("0-5"));
    EXPECT_EQ(PreencheZeros(5, 0), QString());
    // The flag picks the side. True fills on the right and keeps the beginning of a long text;
    // false fills on the left and keeps its end, so "abcdef" at 4 gives "abcd" or "cdef".
    EXPECT_EQ(AjustaLargura(QStringLiteral("abc"), 5, true), QStringLiteral("abc  "));
    EXPECT_EQ(AjustaLargura(QStringLiteral("abcdef"), 4, true), QStringLiteral("abcd"));
    EXPECT_EQ(AjustaLargura(QStringLiteral("abc"), 5, false), QStringLiteral("  abc"));
    EXPECT_EQ(AjustaLargura(QStringLiteral("abcdef"), 4, false), QStringLiteral("cdef"));
    // A text shorter than the width is returned whole and filled up, and the start position has no
    // effect. A longer text is cut from the start, counted from 1, and is not filled: from
    // position 5 of "abcdef" just "ef" is left, though three characters were asked for.
    EXPECT_EQ(CopiaOuCompleta(QStringLiteral("abc"), 2, 5), QStringLiteral("abc  "));
    EXPECT_EQ(CopiaOuCompleta(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(CopiaOuCompleta(QStringLiteral("abcdef"), 5, 3), QStringLiteral("ef"));
    // Half of the free width goes in front, (40 - 6) / 2 = 17 blanks, and nothing is added behind
    // the text.
    EXPECT_EQ(CentralizaTexto(1, 40, QStringLiteral("TITULO")), QString(17, u' ') + "TITULO");
    // For a text wider than the line, half the difference is (2 - 8) / 2 = -3, and its size
    // without the sign gives the three blanks.
    EXPECT_EQ(CentralizaTexto(0, 2, QStringLiteral("ABCDEFGH")), QStringLiteral("   ABCDEFGH"));
    EXPECT_EQ(Espacos(3), QStringLiteral("   "));
    EXPECT_EQ(Espacos(-1), QString());
    EXPECT_EQ(RepeteTexto(QStringLiteral("-="), 3), QStringLiteral("-=-=-="));
}

TEST_F(FrmFuncVkq, EscreveNaColunaByMode)
{
    const QString line = QStringLiteral("..........................");
    struct Case { const char* t; const char* mode; int col; const char* expected; };
    // E starts the text at the column, D ends it there, and C puts col minus half the length in
    // dots before it. That half is rounded to even: 5 / 2 = 2.5 gives 2, 3 / 2 = 1.5 also gives 2,
    // and 1 / 2 = 0.5 gives 0, so column 10 leaves 8, 8 and 10 dots. The mode is read in either
    // case, and an unknown one returns an empty text, not the line unchanged.
    const Case cases[] = {
        {"ABC", "E", 5, "....ABC..................."},
        {"ABC", "e", 1, "ABC......................."},
        {"ABC", "D", 5, "..ABC....................."},
        {"ABCDEF", "D", 3, "ABCDEF......................."}, // longer than the column: grows
        {"ABCDE", "C", 10, "........ABCDE............."},  // length 5: starts at column 9
        {"ABC", "C", 10, "........ABC..............."},    // length 3: half 2
        {"A", "C", 10, "..........A..............."},      // length 1: half 0
        {"ABC", "X", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscreveNaColuna(QString::fromLatin1(c.t), line, QString::fromLatin1(c.mode),
                                  c.col).toStdString(),
                  c.expected)
            << c.t << " " << c.mode << " " << c.col;
    EXPECT_EQ(EscreveNaColuna(QStringLiteral("ABCDE"), line, QStringLiteral("C"), 10).indexOf(u'A'),
              8);
}

TEST_F(FrmFuncVkq, TextPiecesAndReplacements)
{
    // Without the separator the whole text counts as the part before it and the part after is
    // empty. With several, the first one splits, so "a^b^c" gives "a" and "b^c".
    EXPECT_EQ(TextoAntesDe(QStringLiteral("abc"), u'^'), QStringLiteral("abc"));
    EXPECT_EQ(TextoDepoisDe(QStringLiteral("abc"), u'^'), QString());
    EXPECT_EQ(TextoAntesDe(QStringLiteral("a^b^c"), u'^'), QStringLiteral("a"));
    EXPECT_EQ(TextoDepoisDe(QStringLiteral("a^b^c"), u'^'), QStringLiteral("b^c"));
    EXPECT_EQ(ParteDoTexto(QStringLiteral("a^b"), u'^', QStringLiteral("INICIO")), QStringLiteral("a"));
    EXPECT_EQ(ParteDoTexto(QStringLiteral("a^b"), u'^', QStringLiteral("Resto")), QStringLiteral("b"));
    EXPECT_EQ(ParteDoTexto(QStringLiteral("a^b"), u'^', QStringLiteral("outro")), QString());
    EXPECT_EQ(TextoAposPosicao(QStringLiteral("abcdef"), 2), QStringLiteral("cdef"));
    // The search ignores case and moves on past each match: in "aAa-Ab" the first two letters
    // become "x", the third has no partner left, and the rest keeps its spelling.
    EXPECT_EQ(TrocaTexto(QStringLiteral("aAa-Ab"), QStringLiteral("aa"), QStringLiteral("x")),
              QStringLiteral("xa-Ab"));
    EXPECT_EQ(TrocaTexto(QStringLiteral("Rua rua RUA"), QStringLiteral("RUA"), QStringLiteral("R.")),
              QStringLiteral("R. R. R."));
    // An empty search text leaves the input alone, as it would otherwise match at every position.
    EXPECT_EQ(TrocaTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(TrocaCaracter(QStringLiteral("1.234.5"), u'.', QString()), QStringLiteral("12345"));
    EXPECT_EQ(RemoveCaracter(QStringLiteral("a-b-c"), u'-'), QStringLiteral("abc"));
    // The comma is dropped but the thousands point stays, so 1.234,50 comes back as "1.23450",
    // which no longer reads as the same amount.
    EXPECT_EQ(SoNumerosEPonto(QStringLiteral("R$ 1.234,50")), QStringLiteral("1.23450"));
    EXPECT_EQ(InverteTexto(QStringLiteral("abc")), QStringLiteral("cba"));
    EXPECT_TRUE(ContemTexto(QStringLiteral("RUA"), QStringLiteral("Minha rua")));
    // Unlike QString::contains, an empty search text is not found.
    EXPECT_FALSE(ContemTexto(QString(), QStringLiteral("Minha rua")));
    EXPECT_EQ(IncluiBarra(QStringLiteral("C:\\x")), QStringLiteral("C:\\x\\"));
    EXPECT_EQ(IncluiBarra(QStringLiteral("C:\\x\\")), QStringLiteral("C:\\x\\"));
    EXPECT_EQ(CaracterNaPosicao(QStringLiteral("abc"), 2), u'b');
    // Positions count from 1, and one past the end gives a null character instead of reading
    // outside the text.
    EXPECT_TRUE(CaracterNaPosicao(QStringLiteral("abc"), 4).isNull());
}

TEST_F(FrmFuncVkq, RemoveAcentosCleansForFiscalFiles)
{
    // Accented letters come back as plain capitals while other letters keep their case, so "ção"
    // turns into "CAo". Some marks vanish, such as the backslash, the backquote and the tab in the
    // next case. The result can be shorter than the input, so a fixed-width field has to be filled
    // after this call.
    EXPECT_EQ(RemoveAcentos(QString::fromUtf8("Ação'ü")), QStringLiteral("ACAo "));
    EXPECT_EQ(RemoveAcentos(QString::fromUtf8("Çéu nº 5, 1ª-São\\`\t(ok)")),
              QStringLiteral("CEu no 5, 1o-SAo(ok)"));
    EXPECT_EQ(RemoveAcentos(QStringLiteral("/%$,.-_!@#&*(){}[]<>;:?|~^\"+=")),
              QStringLiteral("/%$,.-_!@#&*(){}[]<>;:?|~^\"+="));
}

TEST_F(FrmFuncVkq, ListsBooleansAndMasks)
{
    const QStringList list{QStringLiteral("SP"), QStringLiteral("ALL"), QStringLiteral("rj")};
    EXPECT_EQ(ProcuraNaLista(list, QStringLiteral("sp"), QStringLiteral("Integer")).toInt(), 0);
    // ALL matches whatever is looked for, and the list is read from the front, so "RJ" gives the
    // position of ALL (1) and not its own (2). An entry placed after ALL is never reached. Without
    // ALL, a missing text gives -1 or false, depending on the type asked for.
    EXPECT_EQ(ProcuraNaLista(list, QStringLiteral("RJ"), QStringLiteral("Integer")).toInt(), 1);
    EXPECT_TRUE(ProcuraNaLista(list, QStringLiteral("MG"), QStringLiteral("Boolean")).toBool());
    const QStringList noAll{QStringLiteral("SP")};
    EXPECT_EQ(ProcuraNaLista(noAll, QStringLiteral("MG"), QStringLiteral("Integer")).toInt(), -1);
    EXPECT_FALSE(ProcuraNaLista(noAll, QStringLiteral("MG"), QStringLiteral("Boolean")).toBool());

    EXPECT_TRUE(TextoParaBooleano(QStringLiteral("sim")));
    EXPECT_TRUE(TextoParaBooleano(QStringLiteral("t")));
    // The single letter T counts as true but S does not, although the whole word "sim" does.
    EXPECT_FALSE(TextoParaBooleano(QStringLiteral("S")));
    EXPECT_EQ(BooleanoParaTF(true), QStringLiteral("T"));
    EXPECT_EQ(BooleanoParaSimNao(false), QStringLiteral("NAO"));
    EXPECT_TRUE(EhComboBox(QStringLiteral("TDBLookupComboBox")));
    EXPECT_FALSE(EhComboBox(QStringLiteral("TEdit")));
    EXPECT_TRUE(EhMemo(QStringLiteral("tmemo")));

    EXPECT_EQ(MascaraCpfCnpj(QStringLiteral("12345678901"), QStringLiteral("F")),
              QStringLiteral("123.456.789-01"));
    EXPECT_EQ(MascaraCpfCnpj(QStringLiteral("12345678000195"), QStringLiteral("J")),
              QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(MascaraCpfCnpj(QStringLiteral("12345678000195"), QStringLiteral("f")),
              QStringLiteral("12.345.678/0001-95")); // the type is compared exactly
    EXPECT_EQ(FormataMascara(QStringLiteral("12345-678"), QStringLiteral("cep")),
              QStringLiteral("12.345-678"));
    // Separators and letters are stripped before the mask is laid over the digits, and digits
    // beyond the mask are cut, here the final 99.
    EXPECT_EQ(FormataMascara(QStringLiteral("12.345.678/0001-95x99"), QStringLiteral("CNPJ")),
              QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormataMascara(QStringLiteral("123.456.789-01"), QStringLiteral("Cpf")),
              QStringLiteral("123.456.789-01"));
    // A short number still gets the marks of the mask: 1234 fills "12." and "34", and the dash
    // follows with nothing behind it. An unknown mask name gives an empty text.
    EXPECT_EQ(FormataMascara(QStringLiteral("1234"), QStringLiteral("CEP")), QStringLiteral("12.34-"));
    EXPECT_EQ(FormataMascara(QStringLiteral("1234"), QStringLiteral("RG")), QString());
}

// ---- Dates ----

TEST_F(FrmFuncVkq, FormataDataPadraoByPatternName)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 3));
    // A pattern is known by its whole name, because MM means minutes in HH:MM and the month in
    // DDMM. The sample has month 03 and minute 07, so a mix-up would show. A name outside the set,
    // such as DD.MM.AAAA, gives an empty text.
    const char* table[][2] = {
        {"HHMMSS", "090703"},       {"HH:MM:SS", "09:07:03"},   {"HH:MM", "09:07"},
        {"HHMM", "0907"},           {"MM:SS", "07:03"},         {"AAAAMMDD", "20240305"},
        {"DDMMAAAA", "05032024"},   {"DDMM", "0503"},           {"AAMM", "2403"},
        {"AAAAMM", "202403"},       {"AAAA", "2024"},           {"MMDD", "0305"},
        {"DDMMAA", "050324"},       {"MMAAAA", "032024"},       {"DD/MM/AAAA", "05/03/2024"},
        {"DD-MM-AAAA", "05-03-2024"}, {"DD/MM/AA", "05/03/24"}, {"MM/DD/AAAA", "03/05/2024"},
        {"AAAA-MM-DD", "2024-03-05"}, {"AAAA-DD-MM", "2024-05-03"},
    };
    for (const auto& row : table) {
        const QString name = QString::fromLatin1(row[0]);
        EXPECT_EQ(FormataDataPadrao(name, at), QString::fromLatin1(row[1])) << row[0];
        EXPECT_EQ(FormataDataPadrao(name.toLower(), at), QString::fromLatin1(row[1])) << row[0];
    }
    EXPECT_EQ(FormataDataPadrao(QStringLiteral("DD.MM.AAAA"), at), QString());
}

TEST_F(FrmFuncVkq, SomaDiasWalksMonthByMonth)
{
    struct Case { QDate from; int days; QDate expected; };
    // From 31 January 2024, one day reaches 1 February and 29 more cross the leap February, so 30
    // days end on 1 March; in 2023 it takes 29. The 400 days are a year of 365 and then 35 more,
    // from 5 March to 9 April. Negative days do not walk back: the start date is returned.
    const Case cases[] = {
        {QDate(2024, 1, 31), 1, QDate(2024, 2, 1)},
        {QDate(2024, 1, 31), 30, QDate(2024, 3, 1)},
        {QDate(2023, 1, 31), 29, QDate(2023, 3, 1)},
        {QDate(2023, 12, 31), 1, QDate(2024, 1, 1)},
        {QDate(2024, 3, 5), 0, QDate(2024, 3, 5)},
        {QDate(2024, 3, 5), -3, QDate(2024, 3, 5)},
        {QDate(2024, 3, 5), 400, QDate(2025, 4, 9)},
        {QDate(2100, 2, 28), 1, QDate(2100, 3, 1)}, // 2100 is no leap year
    };
    for (const Case& c : cases)
        EXPECT_EQ(SomaDias(c.from, c.days), c.expected) << c.from.toString().toStdString();
    EXPECT_EQ(SomaDias(QStringLiteral("31/12/2024"), 1), QDate(2025, 1, 1));
    // The text is converted before the walk begins, so a day that does not exist throws instead of
    // rolling over into March. A null QDate throws as well.
    EXPECT_THROW(SomaDias(QStringLiteral("31/02/2024"), 1), vk::core::ConversionError);
    EXPECT_THROW(SomaDias(QDate(), 1), vk::core::ConversionError);
    EXPECT_EQ(DiasNoMes(2, 2024), 29);
    EXPECT_EQ(DiasNoMes(2, 2023), 28);
    EXPECT_EQ(DiasNoMes(2, 2100), 28);
    EXPECT_EQ(DiasNoMes(11, 2023), 30);
    EXPECT_EQ(DiasNoMes(12, 2023), 31);
}

TEST_F(FrmFuncVkq, DateTextsReadInTheShortDateFormat)
{
    // Reads the day first and writes the month first. Outer blanks, single digits and a two-digit
    // year are accepted; another order or separator throws.
    EXPECT_EQ(DataParaMDA(QStringLiteral("05/03/2024")), QStringLiteral("03/05/2024"));
    EXPECT_EQ(DataParaMDA(QStringLiteral(" 5/3/2024 ")), QStringLiteral("03/05/2024"));
    EXPECT_EQ(DataParaMDA(QStringLiteral("05/03/24")), QStringLiteral("03/05/2024"));
    EXPECT_THROW(DataParaMDA(QStringLiteral("32/01/2024")), vk::core::ConversionError);
    EXPECT_THROW(DataParaMDA(QStringLiteral("2024-03-05")), vk::core::ConversionError);
    EXPECT_TRUE(DataInvalida(QString()));
    // An edit mask left blank counts as invalid, like the empty text. DataInvalida answers true or
    // false where DataParaMDA would throw.
    EXPECT_TRUE(DataInvalida(QStringLiteral("  /  /    ")));
    EXPECT_TRUE(DataInvalida(QStringLiteral("29/02/2023")));
    EXPECT_FALSE(DataInvalida(QStringLiteral("29/02/2024")));
    EXPECT_EQ(vk::core::dateToStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(vk::core::timeToStr(QTime(9, 7, 3)), QStringLiteral("09:07:03"));
}

TEST_F(FrmFuncVkq, NamesOfDaysAndMonths)
{
    const QDate d(2024, 3, 5); // a Tuesday
    EXPECT_EQ(DiaDaSemana(d), QString::fromUtf8("Terça-Feira"));
    EXPECT_EQ(DiaDaSemana(QDate(2024, 3, 3)), QStringLiteral("Domingo"));
    EXPECT_EQ(DiaDaSemanaAbreviado(QDate(2024, 3, 9)), QStringLiteral("Sab"));
    EXPECT_EQ(NomeDoMes(3), QString::fromUtf8("Março"));
    EXPECT_EQ(NomeDoMes(13), QString());
    EXPECT_EQ(NomeDoMesAbreviado(12), QStringLiteral("Dez"));
    EXPECT_EQ(DataPorExtenso(QStringLiteral("Campinas,"), d),
              QString::fromUtf8("Campinas, 5 de Março de 2024."));
    EXPECT_EQ(ParteDaData(QStringLiteral("mes"), d), 3);
    EXPECT_EQ(ParteDaData(QStringLiteral("ANO"), d), 2024);
    // An unknown part name is not refused: it gives the day of the month.
    EXPECT_EQ(ParteDaData(QStringLiteral("x"), d), 5);
    // The clock is read once, so both bounds test the same moment.
    const int s = SegundosDoDia();
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 86400);
}

// ---- Files ----

TEST_F(FrmFuncVkqDrives, CopiaArquivoCopiesContentAndDate)
{
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content += char('a' + i % 26);
    touch(QStringLiteral("C:\\in\\a.txt"), content);
    const QString src = vk::os::localPath(QStringLiteral("C:\\in\\a.txt"));
    // A date far in the past cannot be confused with the time at which the copy is made.
    const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        // setFileTime needs an open file. The inner block closes it before the copy, so the date
        // is settled on disk by then.
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(CopiaArquivo(QStringLiteral("C:\\in\\a.txt"), QStringLiteral("C:\\in\\b.txt")));
    EXPECT_EQ(read(QStringLiteral("C:\\in\\b.txt")), content);
    EXPECT_EQ(DataDoArquivo(QStringLiteral("C:\\in\\b.txt")), old);

    EXPECT_FALSE(CopiaArquivo(QStringLiteral("C:\\in\\none.txt"), QStringLiteral("C:\\in\\c.txt")));
    EXPECT_FALSE(CopiaArquivo(QStringLiteral("C:\\in\\a.txt"), QStringLiteral("C:\\in\\a.txt")));
    // The target folder must exist; this function does not create it, while OperacaoArquivos
    // further down copies into folders the test never made.
    EXPECT_FALSE(CopiaArquivo(QStringLiteral("C:\\in\\a.txt"), QStringLiteral("C:\\no\\dir\\c.txt")));
    // The same file under another spelling is not copied onto itself.
    EXPECT_FALSE(CopiaArquivo(QStringLiteral("C:\\in\\a.txt"), src));
    // Opening the target for writing would have emptied the source in the two refused copies onto
    // itself, so the content is read again.
    EXPECT_EQ(read(QStringLiteral("C:\\in\\a.txt")), content);
    EXPECT_FALSE(DataDoArquivo(QStringLiteral("C:\\in\\none.txt")).isValid());
}

TEST_F(FrmFuncVkqDrives, OperacaoArquivosCopiesListsAndHandlesCollisions)
{
    // Sources and targets are lists split by semicolons. The last two arguments are rename on
    // collision and ask before replacing; with both false the old file is overwritten.
    touch(QStringLiteral("C:\\src\\a.txt"), "A");
    touch(QStringLiteral("C:\\src\\b.txt"), "B");
    touch(QStringLiteral("C:\\out\\a.txt"), "old");
    // Rename on collision: the old file stays and the copy gets a new name.
    EXPECT_TRUE(OperacaoArquivos(nullptr, QStringLiteral("C:\\src\\a.txt;C:\\src\\b.txt"),
                                 QStringLiteral("C:\\out\\"), true, false));
    EXPECT_EQ(read(QStringLiteral("C:\\out\\a.txt")), "old");
    EXPECT_EQ(read(QString::fromUtf8("C:\\out\\a - Cópia.txt")), "A");
    EXPECT_EQ(read(QStringLiteral("C:\\out\\b.txt")), "B");

    // With confirmation the user is asked; "No" keeps the file.
    {
        vk::test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("a.txt")).click(QString::fromUtf8("Não"));
        // A "No" from the user still returns true, so the result tells that nothing failed, not
        // that the file was copied.
        EXPECT_TRUE(OperacaoArquivos(nullptr, QStringLiteral("C:\\src\\a.txt"),
                                     QStringLiteral("C:\\out\\a.txt"), false, true));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(read(QStringLiteral("C:\\out\\a.txt")), "old");
    }
    // Without confirmation it is replaced silently; one target per source copies pairwise.
    EXPECT_TRUE(OperacaoArquivos(nullptr, QStringLiteral("C:\\src\\a.txt;C:\\src\\b.txt"),
                                 QStringLiteral("C:\\out\\a.txt;C:\\pair\\x.txt"), false, false));
    EXPECT_EQ(read(QStringLiteral("C:\\out\\a.txt")), "A");
    EXPECT_EQ(read(QStringLiteral("C:\\pair\\x.txt")), "B");
    // Wildcards match files; a missing source fails.
    EXPECT_TRUE(OperacaoArquivos(nullptr, QStringLiteral("C:\\src\\*.txt"),
                                 QStringLiteral("D:\\copia"), false, false));
    // D:\copia did not exist and has no closing backslash, yet it is taken as a folder and
    // created, and the copies land inside it.
    EXPECT_EQ(read(QStringLiteral("D:\\copia\\b.txt")), "B");
    EXPECT_FALSE(OperacaoArquivos(nullptr, QStringLiteral("C:\\src\\none.txt"),
                                  QStringLiteral("C:\\out\\"), false, false));
}

// ---- INI files ----

TEST_F(FrmFuncVkqDrives, IniValuesWithBlanksInKeysRoundTrip)
{
    ASSERT_TRUE(QDir().mkpath(vk::os::localPath(QStringLiteral("C:\\cfg"))));
    const QString ini = QStringLiteral("C:\\cfg\\VKQAplic.ini");
    // The same key stands in an earlier section with another value, so a search that ignored
    // sections would find "nao". Section and key match in any case, and the blanks and quotes
    // around the value are removed.
    touch(ini, "; comentario\r\n[Outra]\r\nPATH IB=nao\r\n\r\n[ibgerencia]\r\n"
               "  path ib =  \"localHost:/dados/GER.VKQ\"  \r\nENDERECO WEB=x\r\n\r\n[Fim]\r\nA=1\r\n");
    EXPECT_EQ(IniLeValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("PATH IB")),
              QStringLiteral("localHost:/dados/GER.VKQ"));
    EXPECT_EQ(IniLeValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("UNIDADE SERVIDOR"),
                         QStringLiteral("?")),
              QStringLiteral("?"));

    // The three writes cover three places: an existing key is replaced on its own line, a new key
    // goes after the last entry of its section and before the blank line, and a new section goes
    // to the end of the file.
    EXPECT_TRUE(IniGravaValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("PATH IB"),
                              QStringLiteral("srv:/d/GER.VKQ")));
    EXPECT_TRUE(IniGravaValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("UNIDADE SERVIDOR"),
                              QStringLiteral("C")));
    EXPECT_TRUE(IniGravaValor(ini, QStringLiteral("Nova"), QStringLiteral("K"),
                              QString::fromUtf8("São\r\nX=1")));
    // Comments, order and the other sections survive the writes. The line break in the last value
    // was turned into two blanks; written as it came, X=1 would have become a key of its own,
    // which the lookup of X below rules out. The text is stored in one byte per character.
    EXPECT_EQ(read(ini),
              QByteArray("; comentario\r\n[Outra]\r\nPATH IB=nao\r\n\r\n[ibgerencia]\r\n"
                         "PATH IB=srv:/d/GER.VKQ\r\nENDERECO WEB=x\r\nUNIDADE SERVIDOR=C\r\n\r\n"
                         "[Fim]\r\nA=1\r\n\r\n[Nova]\r\nK=S\xE3o  X=1\r\n"));
    EXPECT_EQ(IniLeValor(ini, QStringLiteral("nova"), QStringLiteral("k")),
              QString::fromUtf8("São  X=1"));
    EXPECT_EQ(IniLeValor(ini, QStringLiteral("Nova"), QStringLiteral("X"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_FALSE(IniGravaValor(QStringLiteral("C:\\nao\\existe\\a.ini"), QStringLiteral("S"),
                               QStringLiteral("K"), QStringLiteral("V")));
}

// ---- Configuration file and regional settings ----

TEST_F(FrmFuncVkqDrives, GaranteIniPadraoCreatesTheFileOnce)
{
    // Returns the folder with its closing backslash, not the path of the file.
    EXPECT_EQ(GaranteIniPadrao(), QStringLiteral("C:\\DriveVKQ\\"));
    const QString ini = QStringLiteral("C:\\DriveVKQ\\VKQAplic.ini");
    EXPECT_EQ(read(ini), QByteArray("[IBGERENCIA]\r\nPATH IB= \r\n"));
    EXPECT_EQ(IniLeValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("PATH IB"),
                         QStringLiteral("?")),
              QString()); // one blank reads as empty, as a Windows reader gives it
    // An ASSERT, because after a failed write the comparison below would hold for the untouched
    // default file and prove nothing.
    ASSERT_TRUE(IniGravaValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("PATH IB"),
                              QStringLiteral("localHost:/x.VKQ")));
    const QByteArray changed = read(ini);
    EXPECT_EQ(GaranteIniPadrao(), QStringLiteral("C:\\DriveVKQ\\"));
    EXPECT_EQ(read(ini), changed);
}

TEST_F(FrmFuncVkqDrives, LocalizaPastaIniSearchOrder)
{
    struct Case {
        const char* name;
        const char* program;
        std::vector<const char*> files;
        const char* expected;
    };
    // Rows with two files settle which place wins: the program folder, then D before E and C
    // before E, and on one drive DriveVKQ before the root. W is looked at just when the program
    // runs from it, and the answer then keeps the letter as the program folder spells it. If
    // nothing is found, the default folder is the answer.
    const std::vector<Case> cases = {
        {"nothing anywhere", "C:\\Vorlen\\", {}, "C:\\DriveVKQ\\"},
        {"program folder first", "D:\\Vorlen\\",
         {"D:\\Vorlen\\VKQAplic.ini", "C:\\DriveVKQ\\VKQAplic.ini"}, "D:\\Vorlen\\"},
        {"D before E", "C:\\Vorlen\\",
         {"E:\\VKQAplic.ini", "D:\\DriveVKQ\\VKQAplic.ini"}, "D:\\DriveVKQ\\"},
        {"work folder before root", "C:\\Vorlen\\",
         {"D:\\VKQAplic.ini", "D:\\DriveVKQ\\VKQAplic.ini"}, "D:\\DriveVKQ\\"},
        {"C root", "C:\\Vorlen\\", {"C:\\VKQAplic.ini", "E:\\VKQAplic.ini"}, "C:\\"},
        {"W is not searched", "C:\\Vorlen\\", {"W:\\VKQAplic.ini"}, "C:\\DriveVKQ\\"},
        {"W reached from the program's drive", "W:\\Vorlen\\", {"W:\\VKQAplic.ini"}, "W:\\"},
        {"a drive letter in small letters", "w:\\Vorlen\\", {"W:\\VKQAplic.ini"}, "w:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set of drives for each row, so a file left by an earlier row cannot answer the
        // search. The variable has to be changed before touch, which resolves its paths through
        // it.
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        qputenv("VORLEN_DATA", data.path().toUtf8());
        vk::os::setProgramFolder(QString::fromLatin1(c.program));
        for (const char* f : c.files)
            touch(QString::fromLatin1(f));
        EXPECT_EQ(LocalizaPastaIni(), QString::fromLatin1(c.expected));
        // The work folder is made on C: even when the file was found on another drive.
        EXPECT_TRUE(isDir(QStringLiteral("C:\\DriveVKQ\\TMP")));
    }
}

TEST_F(FrmFuncVkqDrives, LocalizaPastaIniInANativeProgramFolder)
{
    const QString program = m_dir.path() + QStringLiteral("/bin/");
    ASSERT_TRUE(QDir().mkpath(program));
    vk::os::setProgramFolder(program);
    EXPECT_EQ(PastaDoPrograma(), program);
    EXPECT_EQ(LocalizaPastaIni(), QStringLiteral("C:\\DriveVKQ\\"));
    // The same call gives another answer once the file exists, so the folder has to be looked up
    // anew and not remembered from the first call.
    touch(program + QStringLiteral("VKQAplic.ini"));
    EXPECT_EQ(LocalizaPastaIni(), program);
}

TEST_F(FrmFuncVkqDrives, ConfiguraRegionalWritesTheUserValuesAndForcesTheSettings)
{
    vk::core::formatSettings().decimalSeparator = u',';
    vk::core::formatSettings().shortTimeFormat = QStringLiteral("hh:nn");
    ConfiguraRegional();
    const QString key = QStringLiteral("Control Panel\\International");
    EXPECT_EQ(vk::os::registryReadString(key, QStringLiteral("sShortDate")),
              QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(vk::os::registryReadString(key, QStringLiteral("sDate")), QStringLiteral("/"));
    EXPECT_EQ(vk::os::registryReadString(key, QStringLiteral("sTime")), QStringLiteral(":"));
    // In a Windows time format mm means minutes and MM would mean the month, so this text differs
    // from the program's own HH:MM:SS checked below.
    EXPECT_EQ(vk::os::registryReadString(key, QStringLiteral("sTimeFormat")),
              QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(vk::core::formatSettings().decimalSeparator, u'.');
    EXPECT_EQ(vk::core::formatSettings().shortTimeFormat, QStringLiteral("HH:MM:SS"));

    // A store that cannot be written: no message, the settings are still forced.
    qputenv("VORLEN_DATA", "/proc/vorlen-no-such-folder");
    // The comma is set again, since the point left by the first call would otherwise satisfy the
    // last check.
    vk::core::formatSettings().decimalSeparator = u',';
    ConfiguraRegional();
    EXPECT_EQ(vk::core::formatSettings().decimalSeparator, u'.');
}

TEST_F(FrmFuncVkqDrives, WorkstationIdentity)
{
    qputenv("VORLEN_VOLUME_SERIAL", "1a2b");
    // A serial given in the environment is filled to eight digits and written in capitals.
    EXPECT_EQ(SerialDoVolume(QStringLiteral("C:\\")), QStringLiteral("00001A2B"));
    qunsetenv("VORLEN_VOLUME_SERIAL");
    // A drive with no volume gives one blank and not an empty text, so a test with isEmpty would
    // not notice it.
    EXPECT_EQ(SerialDoVolume(QStringLiteral("Q:\\")), QStringLiteral(" "));
    EXPECT_EQ(VersaoWindows(), QStringLiteral("WINXP"));
    // Windows limits a NetBIOS computer name to 15 characters, so a longer host name has to be
    // cut.
    EXPECT_LE(NomeDoComputador().size(), 15);
    EXPECT_FALSE(NomeDoUsuarioWindows().isEmpty());
    LiberaMemoria(); // must simply return
}

} // namespace
