// The shared report frame: the page check and where a page's details begin and end, the title
// block repeated after a break, right-aligned texts longer than their column, the sheet's
// heading row sent once, a file choice cancelled and a run cancelled half-way.
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <core/FileExcel.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ConsultaRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace vk::test;
using namespace vk::relatorios;

namespace {

// Runs the frame the way a report does: abre() with a title block, then for each line TestaEnd(),
// the texts and imprime(), and fecha() at the end. With a FileExcel the cells go to a sheet
// through texto(), numero() and gravaLinha(). Dialog answers are queued before the code that
// raises the dialogs.
class MoldeTest : public RelatoriosFixture {
protected:
    // The handler must be in place before f runs, because the preview opens inside it; the pages
    // are read while that dialog is up, then it is rejected. If no preview comes, the list stays
    // empty. An ASSERT in f leaves only f, so the caller's own checks still run.
    template <class F>
    QList<QStringList> paginas(F&& f)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        f();
        return r;
    }
    QStringList titulo(Molde& m) { return m.blocoTitulo({{1, QStringLiteral("Coluna"), QStringLiteral("E")}}); }
};

} // namespace

TEST_F(MoldeTest, SingleLinesEndOnLine62AndAPairNeverStartsThere)
{
    const auto p = paginas([&] {
        Molde m(rdp, nullptr);
        ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
        for (int i = 1; i <= 56; ++i) {
            // The check goes before the text: it asks whether this many lines still fit and
            // changes the page if not.
            m.TestaEnd(1);
            m.em(1, QStringLiteral("L%1").arg(i));
            m.imprime();
        }
        // 55 lines fill 8 to 62; the 56th starts the next page on line 8, under its title block.
        for (int i = 57; i <= 109; ++i) {
            m.TestaEnd(1);
            m.em(1, QStringLiteral("L%1").arg(i));
            m.imprime();
        }
        // Line 62 is free on page 2: a pair checked with n = 2 goes to page 3.
        m.TestaEnd(2);
        m.em(1, QStringLiteral("PAR"));
        m.imprime();
        m.fecha();
    });
    // The indexes below need all three pages, so a wrong count stops the test here.
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].value(7), QStringLiteral("L1"));
    EXPECT_EQ(p[0].value(61), QStringLiteral("L55"));
    EXPECT_EQ(p[1].value(5), QStringLiteral("Coluna"));
    EXPECT_EQ(p[1].value(7), QStringLiteral("L56"));
    // Page 2 holds L56 to L109, 54 lines from 8 to 61, which leaves its last line empty.
    EXPECT_EQ(p[1].value(61), QString());
    EXPECT_EQ(p[2].value(7), QStringLiteral("PAR"));
    EXPECT_EQ(p[2].value(5), QStringLiteral("Coluna"));
}

TEST_F(MoldeTest, ARightAlignedTextLongerThanItsColumnStartsAtColumnOneAndLaterTextsOverwrite)
{
    const auto p = paginas([&] {
        Molde m(rdp, nullptr);
        ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
        // Ten letters ending at column 5 would have to start at column -4. They start at 1 instead
        // and run on to 10, past their column.
        m.ate(5, QStringLiteral("ABCDEFGHIJ"));
        // Replaces columns 3 and 4, the C and the D, and leaves the rest of the longer text as it
        // was.
        m.em(3, QStringLiteral("xy"));
        m.imprime();
        m.fecha();
    });
    EXPECT_EQ(p.value(0).value(7), QStringLiteral("ABxyEFGHIJ"));
}

TEST_F(MoldeTest, TheSheetGetsItsHeadingRowOnceAndNumbersAsNumbers)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("estoque.xlsx"));
    FileExcel excel;
    // Replaced by a function that does nothing, so whatever is normally done with the finished
    // file's path stays out of the test.
    excel.mostraArquivo = [](const QString&) {};
    // The cast to a reference throws if another kind of dialog comes first, so the order of the
    // dialogs is tested too.
    dialogs.inspect([&](QDialog& d) { dynamic_cast<QFileDialog&>(d).selectFile(arquivo); }).accept();
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso")).click(QStringLiteral("Fechar"));
    {
        Molde m(rdp, &excel);
        // With this off, the page break in the loop below must not send the heading to the sheet
        // again.
        m.repeteTituloNaPlanilha = false;
        ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
        // The heading row is written by the caller cell by cell; gravaLinha() closes it as row 1,
        // so P1 lands in row 2 and P70 in row 71.
        m.texto(QStringLiteral("Produto"));
        m.texto(QStringLiteral("Valor"));
        m.gravaLinha();
        for (int i = 1; i <= 70; ++i) {
            m.TestaEnd(1);
            // Nothing was placed on the line, but it still moves the page on. At 55 lines a page
            // the 56th product starts page 2, the case that could repeat the heading.
            m.imprime();
            m.texto(QStringLiteral("P%1").arg(i));
            m.numero(vk::Decimal::parse("1234.5"));
            m.gravaLinha();
        }
        m.fecha();
    }
    EXPECT_FALSE(rdp.aberto());
    const auto c = sheetCells(arquivo);
    EXPECT_EQ(c.value(QStringLiteral("A1")), QStringLiteral("Produto"));
    EXPECT_EQ(c.value(QStringLiteral("A2")), QStringLiteral("P1"));
    // The amount reads back with a leading # and a decimal point, unlike the plain text cells, so
    // it did not go in as the printed text 1.234,50.
    EXPECT_EQ(c.value(QStringLiteral("B2")), QStringLiteral("#1234.5"));
    EXPECT_EQ(c.value(QStringLiteral("A71")), QStringLiteral("P70"));
    // Counts over every cell, so a second heading is found in whatever row it fell.
    int titulos = 0;
    for (const QString& v : c)
        titulos += v == QLatin1String("Produto");
    EXPECT_EQ(titulos, 1);
}

TEST_F(MoldeTest, ACancelledFileChoiceOrRunLeavesNoReportAndNoFile)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("parcial.xlsx"));
    FileExcel excel;
    excel.mostraArquivo = [](const QString&) {};
    // The file choice cancelled: the sheet service says so; nothing opens, no preview.
    dialogs.reject();
    dialogs.expect(QStringLiteral("informe um nome")).click(QStringLiteral("Fechar"));
    {
        Molde m(rdp, &excel);
        // abre() answers false and the caller must stop there: nothing is printed and fecha() is
        // not called.
        EXPECT_FALSE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
    }
    EXPECT_FALSE(rdp.aberto());
    // Both queued answers were used, so the file dialog and the message did appear.
    EXPECT_EQ(dialogs.pending(), 0);
    // A run stopped at its fourth step over a large walk: no preview, no sheet, the earlier file
    // of that name intact.
    QFile antigo(arquivo);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("anterior");
    antigo.close();
    dialogs.inspect([&](QDialog& d) { dynamic_cast<QFileDialog&>(d).selectFile(arquivo); }).accept();
    // The user agrees to replace the file. Even so the old content must survive, because the run
    // does not reach its end.
    dialogs.expect(QString::fromUtf8("substítuílo")).click(QStringLiteral("Sim"));
    // The frame holds a pointer to this flag, so it is declared outside the block and outlives the
    // frame.
    bool parar = false;
    int passos = 0;
    EXPECT_THROW(
        {
            Molde m(rdp, &excel);
            m.cancelar = &parar;
            ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
            for (int i = 0; i < 100000; ++i) {
                // The flag goes up just before the fourth call, which has to notice it at once.
                // Three rows have been handed over by then, so there is unfinished work to throw
                // away.
                if (++passos == 4)
                    parar = true;
                m.passo();
                m.texto(QStringLiteral("linha"));
                m.gravaLinha();
            }
            m.fecha();
        },
        RelatorioCancelado);
    // A frame that looked at the flag only now and then would give a higher count here.
    EXPECT_EQ(passos, 4);
    // The exception skips fecha(), so closing the report falls to the frame's destructor.
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("anterior"));
    // The old file is the only one in the folder, so no half-written sheet was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("parcial.xlsx")});
}

TEST(ConsultaRelatorio, FilterLinesCarryTheirBoundValuesAndTypedValuesAreRead)
{
    ConsultaRelatorio c({QStringLiteral("select 1 from X"), QStringLiteral("where 1=1"), QString(), QString(), QStringLiteral("order by 1")});
    c.linha(2, QStringLiteral(" AND A = :a"), {{QStringLiteral("a"), 5}});
    // The apostrophe stays in the bound value and does not reach the statement's text, so it
    // cannot end a string there.
    c.linha(3, QStringLiteral(" AND B = :b"), {{QStringLiteral("b"), QStringLiteral("O'REILLY")}});
    EXPECT_EQ(c.sql(), QStringLiteral("select 1 from X\nwhere 1=1\n AND A = :a\n AND B = :b\norder by 1"));
    EXPECT_EQ(c.parametros().value(QStringLiteral("b")).toString(), QStringLiteral("O'REILLY"));
    // Replacing a line also drops the values it had bound, so no parameter is left without its
    // place in the text.
    c.linha(3, QString());
    EXPECT_FALSE(c.parametros().contains(QStringLiteral("b")));
    // The query has five lines, 0 to 4, so 9 is refused rather than added.
    EXPECT_THROW(c.linha(9, QStringLiteral("x")), vk::db::DbError);
    EXPECT_THROW(c.linha(3, QStringLiteral(" AND C = :a"), {{QStringLiteral("a"), 1}}), vk::db::DbError);
    QVariantMap v;
    // The parameter names are the prefix plus the position from 0, and the values go into v under
    // those names.
    EXPECT_EQ(condicaoCodigos(QStringLiteral("m.dep_mer"), {7, 9}, QStringLiteral("d"), v), QStringLiteral("m.dep_mer IN (:d0, :d1)"));
    EXPECT_EQ(v.value(QStringLiteral("d1")).toInt(), 9);
    // A leading zero does not change the number; x and the empty piece after the last semicolon
    // are dropped.
    EXPECT_EQ(codigosDaSelecao(QStringLiteral("07;09;x;")), (QList<int>{7, 9}));
    // 99999999999 has only digits but is above 2147483647, the largest 32-bit int, so it is
    // refused and not cut down.
    for (const char* ruim : {"1a", "", " ", "99999999999", "1.5"})
        EXPECT_FALSE(inteiroDigitado(QLatin1String(ruim))) << ruim;
    // Spaces around a number are allowed, although spaces alone are refused above.
    EXPECT_EQ(inteiroDigitado(QStringLiteral(" 42 ")), 42);
    // A day that does not exist, a mask left blank, a day and month of one digit, and the year
    // written first.
    for (const char* ruim : {"31/02/2024", "  /  /    ", "1/3/2026", "2026-03-01"})
        EXPECT_FALSE(dataDigitada(QLatin1String(ruim))) << ruim;
    EXPECT_EQ(curto(vk::Decimal::parse("2.500")).back(), QLatin1Char('5'));
}

// The cells' numbers and dates, each against the text the reports have always printed: signs,
// zero, ties at the half cent (to even in the reports, away from zero in formatNumber), thousands,
// the last day of the year, a leap day and a null date.
TEST(FormatoCelulas, NumbersAndDatesKeepTheirPrintedText)
{
    using vk::Decimal;
    // Ties go to the even digit: 0.005 gives 0,00 but 0.015 gives 0,02. A negative that rounds to
    // zero loses its sign, as -0.004 does. 999.995 grows a digit in rounding, so its thousands
    // point can only be placed afterwards.
    const struct {
        const char* valor;
        const char* duasCasas; // valor
        const char* tresCasas; // decimais(v, 3)
        const char* semMilhares; // decimais(v, 2, false)
        const char* curto;
    } numeros[] = {
        {"0", "0,00", "0,000", "0.00", "0"},
        {"-0", "0,00", "0,000", "0.00", "0"},
        {"0.005", "0,00", "0,005", "0.00", "0,005"},
        {"0.015", "0,02", "0,015", "0.02", "0,015"},
        {"-0.005", "0,00", "-0,005", "0.00", "-0,005"},
        {"-0.004", "0,00", "-0,004", "0.00", "-0,004"},
        {"-0.025", "-0,02", "-0,025", "-0.02", "-0,025"},
        {"1102.6", "1.102,60", "1.102,600", "1102.60", "1102,6"},
        {"-1102.605", "-1.102,60", "-1.102,605", "-1102.60", "-1102,605"},
        {"999.995", "1.000,00", "999,995", "1000.00", "999,995"},
        {"100", "100,00", "100,000", "100.00", "100"},
        {"1000", "1.000,00", "1.000,000", "1000.00", "1000"},
        {"-123456789.5", "-123.456.789,50", "-123.456.789,500", "-123456789.50", "-123456789,5"},
        {"9999999999999.99", "9.999.999.999.999,99", "9.999.999.999.999,990", "9999999999999.99", "9999999999999,99"},
        {"12.3456", "12,35", "12,346", "12.35", "12,3456"},
    };
    for (const auto& n : numeros) {
        const Decimal v = Decimal::parse(QLatin1String(n.valor));
        EXPECT_EQ(valor(v), QLatin1String(n.duasCasas)) << n.valor;
        EXPECT_EQ(decimais(v, 3), QLatin1String(n.tresCasas)) << n.valor;
        QString semMilhares = QLatin1String(n.semMilhares);
        // The table writes this column with a point; it is swapped here for the comma the function
        // prints.
        EXPECT_EQ(decimais(v, 2, false), semMilhares.replace(QLatin1Char('.'), QLatin1Char(','))) << n.valor;
        EXPECT_EQ(curto(v), QLatin1String(n.curto)) << n.valor;
    }
    const vk::ui::NumberFormat br;
    EXPECT_EQ(vk::ui::formatNumber(Decimal::parse("-0.005"), 2, br), QStringLiteral("-0,01"));
    // Places of -1 keep the number's own decimals, with no rounding and no zeros added.
    EXPECT_EQ(vk::ui::formatNumber(Decimal::parse("1234567.5"), -1, br), QStringLiteral("1.234.567,5"));
    EXPECT_EQ(vk::ui::formatNumber(Decimal::parse("-1234567"), -1, br), QStringLiteral("-1.234.567"));
    // The lowest qint64 has no positive twin in that type, so turning it round to print its digits
    // would overflow.
    EXPECT_EQ(vk::ui::formatNumber(Decimal(std::numeric_limits<qint64>::min()), 0, br), QStringLiteral("-9.223.372.036.854.775.808"));
    EXPECT_EQ(vk::ui::formatNumber(Decimal::parse("0.000000000000000001"), 2, br), QStringLiteral("0,00"));
    // The decimal sign comes first in the braces and the thousands sign second.
    EXPECT_EQ(vk::ui::formatNumber(Decimal::parse("1234.5"), 2, {u'.', u','}), QStringLiteral("1,234.50"));
    // Every amount of a range and scale, the same text as the point form with the separators put in.
    for (qint64 u = -1000500; u <= 1000500; u += 997)
        for (int escala : {0, 2, 3})
            for (int casas : {-1, 0, 2, 4}) {
                // The same units at scales 0, 2 and 3 are three amounts: -1000500 is also
                // -10005.00 and -1000.500. The step 997 shares no factor with 10, so the last
                // digits keep changing.
                const Decimal v = Decimal::fromUnits(u, escala);
                const Decimal arred = casas < 0 ? v : v.round(casas, vk::Rounding::HalfAwayFromZero);
                QString ponto = casas < 0 ? v.toShortString() : arred.toString();
                // The sign comes off so that it is not counted as a digit in the grouping, and
                // goes back at the end.
                const bool negativo = ponto.startsWith(QLatin1Char('-'));
                ponto.remove(QLatin1Char('-'));
                // Found before the point turns into a comma, as the search would fail afterwards.
                // It is -1 for a whole number, and the text's length is used instead.
                qsizetype inteiros = ponto.indexOf(QLatin1Char('.'));
                ponto.replace(QLatin1Char('.'), QLatin1Char(','));
                // Works from the right, so each insertion leaves the places still to come unmoved.
                // 10005,00 has 5 whole digits: a point goes in at 2, giving 10.005,00, and the
                // next place, -1, ends the loop. Stopping at 0 keeps 100 from becoming .100.
                for (qsizetype i = (inteiros < 0 ? ponto.size() : inteiros) - 3; i > 0; i -= 3)
                    ponto.insert(i, QLatin1Char('.'));
                if (negativo)
                    ponto.prepend(QLatin1Char('-'));
                ASSERT_EQ(vk::ui::formatNumber(v, casas, br), ponto) << u << " " << escala << " " << casas;
            }

    EXPECT_EQ(data(QDate(2026, 12, 31)), QStringLiteral("31/12/2026"));
    EXPECT_EQ(data(QDate(2024, 2, 29)), QStringLiteral("29/02/2024"));
    EXPECT_EQ(data(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
    EXPECT_EQ(data(QDate()), QString());
    // 2026 is not a leap year, so this date is invalid and prints empty like the null one.
    EXPECT_EQ(data(QDate(2026, 2, 29)), QString());
    // Years outside four digits, a negative one, and 1000 and 9999 at the edges, each held to Qt's
    // own text.
    for (const QDate& d : {QDate(999, 3, 1), QDate(10000, 1, 1), QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(-5, 6, 7)})
        EXPECT_EQ(data(d), d.toString(QStringLiteral("dd/MM/yyyy")));
    // Each day across the turn of the century, with 29/02/2000 and all the month ends.
    for (QDate d(1999, 12, 1); d <= QDate(2001, 3, 31); d = d.addDays(1))
        ASSERT_EQ(data(d), d.toString(QStringLiteral("dd/MM/yyyy")));
}
