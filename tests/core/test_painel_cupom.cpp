// The receipt drawn on screen in the selling screen's multi-line box.
#include "FuncoesFixture.h"

#include <core/PainelCupom.h>

#include <QFontMetrics>
#include <QPlainTextEdit>

namespace {

using vk::test::FuncoesFixture;

// Gives each test its own text box, shown at 300 by 300 pixels, on top of the business library
// that the base fixture sets up. The tests print into it through painelNfce and read the result
// back as lines of text.
class PainelCupomTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so this one has to
        // stop itself.
        if (HasFatalFailure()) return;
        memo = std::make_unique<QPlainTextEdit>();
        memo->resize(300, 300); // narrower than 90 characters of the font
        memo->show();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the box goes before the base fixture is taken
        // down.
        memo.reset();
        FuncoesFixture::TearDown();
    }
    QStringList linhas() const { return memo->toPlainText().split(QLatin1Char('\n')); }
    // Stops at the end of the text, so a line of nothing but blanks gives its own length.
    int brancosIniciais(const QString& l) const
    {
        int n = 0;
        while (n < l.size() && l[n] == u' ') ++n;
        return n;
    }
    std::unique_ptr<QPlainTextEdit> memo;
};

TEST_F(PainelCupomTest, ClearPrepareTheBoxInAnyCase)
{
    memo->setPlainText("velho");
    painelNfce(funcoes->contexto(), "CLEAR", QString(), memo.get());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(255, 255, 223));
    // A command that is not known leaves the box as it was and does not print its text.
    painelNfce(funcoes->contexto(), "desconhecido", "x", memo.get());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    painelNfce(funcoes->contexto(), "Desativa", QString(), memo.get());
    EXPECT_FALSE(memo->isVisible());
}

TEST_F(PainelCupomTest, LinesLeftCentredRightAndRuled)
{
    painelNfce(funcoes->contexto(), "clear", QString(), memo.get());
    painelNfce(funcoes->contexto(), "print_e", "  Item 1", memo.get());
    painelNfce(funcoes->contexto(), "print_c", QString(20, u'x'), memo.get());
    // Twenty characters are led by 32 blanks, but 70 start at the first column.
    painelNfce(funcoes->contexto(), "print_c", QString(70, u'y'), memo.get());
    painelNfce(funcoes->contexto(), "print_d", "Total: 12.50", memo.get());
    painelNfce(funcoes->contexto(), "print_l", QString(), memo.get());
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], QStringLiteral("  Item 1"));
    EXPECT_EQ(brancosIniciais(l[1]), 32);
    EXPECT_EQ(l[1].trimmed(), QString(20, u'x'));
    EXPECT_EQ(brancosIniciais(l[2]), 0);
    // The widest line that fits the box less 30 pixels.
    const QFontMetrics fm(memo->font());
    // The next checks hold the line from both sides: it fits below 270 pixels (300 - 30), and one
    // more blank in front would reach that limit.
    EXPECT_TRUE(l[3].endsWith(QStringLiteral(" Total: 12.50")));
    EXPECT_LT(brancosIniciais(l[3]), 90);
    EXPECT_LT(fm.horizontalAdvance(l[3]), memo->width() - 30);
    EXPECT_GE(fm.horizontalAdvance(QStringLiteral(" ") + l[3]), memo->width() - 30);
    // The number of dashes depends on the font, so the line is compared with a run of its own
    // length.
    EXPECT_EQ(l[4], QString(l[4].size(), u'-'));
    EXPECT_LT(l[4].size(), 90);
    EXPECT_LT(fm.horizontalAdvance(l[4]), memo->width() - 30);
    EXPECT_GE(fm.horizontalAdvance(QStringLiteral("-") + l[4]), memo->width() - 30);

    // The limit is now 20 - 30, below zero, so not even one character fits. The ruler still prints
    // one dash and the right-aligned text keeps one blank in front.
    memo->resize(20, 100); // too narrow for any run
    painelNfce(funcoes->contexto(), "print_l", QString(), memo.get());
    painelNfce(funcoes->contexto(), "print_d", "9.99", memo.get());
    // The box was not cleared, so the new lines follow the five already there.
    EXPECT_EQ(linhas()[5], QStringLiteral("-"));
    EXPECT_EQ(linhas()[6], QStringLiteral(" 9.99"));
}

TEST_F(PainelCupomTest, HeadingOfTheCurrentCompany)
{
    painelNfce(funcoes->contexto(), "clear", QString(), memo.get());
    painelNfce(funcoes->contexto(), "cabecalho", QString(), memo.get());
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[0].trimmed(), QStringLiteral("Loja Teste"));
    EXPECT_GT(brancosIniciais(l[0]), 30);
    EXPECT_EQ(l[3].trimmed(), QStringLiteral("Cnpj: 12.345.678/0001-90  IE:"));
    EXPECT_TRUE(l[4].trimmed().startsWith(QStringLiteral("Data: ") + QDate::currentDate().toString("dd/MM/yyyy") + "   "));
    // The length of the ruler varies with the font. Its start is checked here, and the ruler below
    // the column titles must equal this one.
    EXPECT_TRUE(l[5].startsWith(QStringLiteral("---")));
    EXPECT_EQ(l[6], QString::fromUtf8("Codigo   Descrição         Quantidade   Unitário   Sub-total"));
    EXPECT_EQ(l[7], l[5]);
}

} // namespace
