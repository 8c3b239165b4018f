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

class MoldeTest : public RelatoriosFixture {
protected:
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
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].value(7), QStringLiteral("L1"));
    EXPECT_EQ(p[0].value(61), QStringLiteral("L55"));
    EXPECT_EQ(p[1].value(5), QStringLiteral("Coluna"));
    EXPECT_EQ(p[1].value(7), QStringLiteral("L56"));
    EXPECT_EQ(p[1].value(61), QString());
    EXPECT_EQ(p[2].value(7), QStringLiteral("PAR"));
    EXPECT_EQ(p[2].value(5), QStringLiteral("Coluna"));
}

TEST_F(MoldeTest, ARightAlignedTextLongerThanItsColumnStartsAtColumnOneAndLaterTextsOverwrite)
{
    const auto p = paginas([&] {
        Molde m(rdp, nullptr);
        ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
        m.ate(5, QStringLiteral("ABCDEFGHIJ"));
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
    excel.mostraArquivo = [](const QString&) {};
    dialogs.inspect([&](QDialog& d) { dynamic_cast<QFileDialog&>(d).selectFile(arquivo); }).accept();
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso")).click(QStringLiteral("Fechar"));
    {
        Molde m(rdp, &excel);
        m.repeteTituloNaPlanilha = false;
        ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
        m.texto(QStringLiteral("Produto"));
        m.texto(QStringLiteral("Valor"));
        m.gravaLinha();
        for (int i = 1; i <= 70; ++i) {
            m.TestaEnd(1);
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
    EXPECT_EQ(c.value(QStringLiteral("B2")), QStringLiteral("#1234.5"));
    EXPECT_EQ(c.value(QStringLiteral("A71")), QStringLiteral("P70"));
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
        EXPECT_FALSE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
    }
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(dialogs.pending(), 0);
    // A run stopped at its fourth step over a large walk: no preview, no sheet, the earlier file
    // of that name intact.
    QFile antigo(arquivo);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("anterior");
    antigo.close();
    dialogs.inspect([&](QDialog& d) { dynamic_cast<QFileDialog&>(d).selectFile(arquivo); }).accept();
    dialogs.expect(QString::fromUtf8("substítuílo")).click(QStringLiteral("Sim"));
    bool parar = false;
    int passos = 0;
    EXPECT_THROW(
        {
            Molde m(rdp, &excel);
            m.cancelar = &parar;
            ASSERT_TRUE(m.abre(80, QStringLiteral("TESTE"), titulo(m)));
            for (int i = 0; i < 100000; ++i) {
                if (++passos == 4)
                    parar = true;
                m.passo();
                m.texto(QStringLiteral("linha"));
                m.gravaLinha();
            }
            m.fecha();
        },
        RelatorioCancelado);
    EXPECT_EQ(passos, 4);
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("parcial.xlsx")});
}

TEST(ConsultaRelatorio, FilterLinesCarryTheirBoundValuesAndTypedValuesAreRead)
{
    ConsultaRelatorio c({QStringLiteral("select 1 from X"), QStringLiteral("where 1=1"), QString(), QString(), QStringLiteral("order by 1")});
    c.linha(2, QStringLiteral(" AND A = :a"), {{QStringLiteral("a"), 5}});
    c.linha(3, QStringLiteral(" AND B = :b"), {{QStringLiteral("b"), QStringLiteral("O'REILLY")}});
    EXPECT_EQ(c.sql(), QStringLiteral("select 1 from X\nwhere 1=1\n AND A = :a\n AND B = :b\norder by 1"));
    EXPECT_EQ(c.parametros().value(QStringLiteral("b")).toString(), QStringLiteral("O'REILLY"));
    c.linha(3, QString());
    EXPECT_FALSE(c.parametros().contains(QStringLiteral("b")));
    EXPECT_THROW(c.linha(9, QStringLiteral("x")), vk::db::DbError);
    EXPECT_THROW(c.linha(3, QStringLiteral(" AND C = :a"), {{QStringLiteral("a"), 1}}), vk::db::DbError);
    QVariantMap v;
    EXPECT_EQ(condicaoCodigos(QStringLiteral("m.dep_mer"), {7, 9}, QStringLiteral("d"), v), QStringLiteral("m.dep_mer IN (:d0, :d1)"));
    EXPECT_EQ(v.value(QStringLiteral("d1")).toInt(), 9);
    EXPECT_EQ(codigosDaSelecao(QStringLiteral("07;09;x;")), (QList<int>{7, 9}));
    for (const char* ruim : {"1a", "", " ", "99999999999", "1.5"})
        EXPECT_FALSE(inteiroDigitado(QLatin1String(ruim))) << ruim;
    EXPECT_EQ(inteiroDigitado(QStringLiteral(" 42 ")), 42);
    for (const char* ruim : {"31/02/2024", "  /  /    ", "1/3/2026", "2026-03-01"})
        EXPECT_FALSE(dataDigitada(QLatin1String(ruim))) << ruim;
    EXPECT_EQ(curto(vk::Decimal::parse("2.500")).back(), QLatin1Char('5'));
}
