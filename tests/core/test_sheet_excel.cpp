// Spreadsheet export: the cell conversions by type, and a sheet written through the export's
// three modes and read back from the .xlsx file (numbers stay numbers, dates stay dates).
#include "core/FileExcel.h"
#include "core/ger_uteis.h"
#include "base/frmfuncvkq.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ReportFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QXmlStreamReader>
#include <tests/support/Fiacao.h>


// Shows texts as texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Tipo = CelulaExcel::Tipo;

struct Celula {
    QString tipo;  // the t attribute: "s" shared text, empty for numbers (and dates)
    QString estilo;
    QString valor; // the text itself for shared texts
};

// The cells of the first sheet by reference ("A1"), shared texts resolved.
QMap<QString, Celula> celulas(const QString& xlsx)
{
    QStringList textos;
    QXmlStreamReader ss(vk::test::zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            textos << ss.readElementText();
    QMap<QString, Celula> out;
    QXmlStreamReader x(vk::test::zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            out[ref] = {x.attributes().value(QLatin1String("t")).toString(), x.attributes().value(QLatin1String("s")).toString(), {}};
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            out[ref].valor = out[ref].tipo == QLatin1String("s") ? textos.value(v.toInt()) : v;
        }
    }
    return out;
}

class ExportaPlanilha : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        ger_uteis = &uteis;
        excel.mostraArquivo = [this](const QString& f) { mostrado = f; };
    }
    void TearDown() override
    {
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }
    // The save dialog answered with a file name.
    void escolhe(const QString& arquivo, const QString& filtro = QStringLiteral("Microsoft Excel (*.xlsx)"))
    {
        dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo, filtro](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            EXPECT_EQ(f.nameFilters(), QStringList{filtro});
            f.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    FileExcel excel;
    QString mostrado;
};

} // namespace

TEST(CelulaExcelTest, ValuesConvertByTheirType)
{
    const struct {
        const char* valor;
        const char* tipo;
        Tipo esperado;
        double numero;
        QDate data;
    } casos[] = {
        {" 1.234,56", "N", Tipo::Numero, 1.23456, {}}, // the comma is dropped, the point kept
        {"-12", "n", Tipo::Numero, -12, {}},
        {"", "N", Tipo::Numero, 0, {}},
        {"05/03/2024", "D", Tipo::Data, 0, QDate(2024, 3, 5)},
        {"", "D", Tipo::Vazia, 0, {}},
        {"texto", "D", Tipo::Vazia, 0, {}},
        {"05/03/2024", "A", Tipo::Data, 0, QDate(2024, 3, 5)},
        {"31/13/2024", "A", Tipo::Vazia, 0, {}}, // looks like a date, is none
        {"5/3/2024", "A", Tipo::Texto, 0, {}},
        {"Cliente 1", "A", Tipo::Texto, 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        const CelulaExcel cel = converteCelulaExcel(QString::fromUtf8(c.valor), QLatin1String(c.tipo));
        EXPECT_EQ(cel.tipo, c.esperado);
        if (c.esperado == Tipo::Numero) {
            EXPECT_DOUBLE_EQ(cel.numero, c.numero);
        }
        if (c.esperado == Tipo::Data) {
            EXPECT_EQ(cel.data, c.data);
        }
    }
    EXPECT_THROW(converteCelulaExcel(QStringLiteral("1.2.3"), QStringLiteral("N")), vk::core::ConversionError);
    EXPECT_TRUE(nomeArquivoExcelValido(QStringLiteral("/x/a.xls"), QStringLiteral("xls")));
    EXPECT_FALSE(nomeArquivoExcelValido(QStringLiteral("/x/a.XLS"), QStringLiteral("xls")));
    EXPECT_TRUE(nomeArquivoExcelValido(QStringLiteral("/x/a.xlsx"), QStringLiteral("xlsx")));
}

TEST_F(ExportaPlanilha, RowsAreWrittenAndReadBackWithNumbersAndDates)
{
    const QString arquivo = folder() + QStringLiteral("/clientes.xlsx");
    escolhe(arquivo);
    excel.File_Excel(QStringLiteral("Abre"), {});
    ASSERT_TRUE(excel.aberto());
    excel.File_Excel(QStringLiteral("grava"), {QStringLiteral("Código"), QStringLiteral("A"), QStringLiteral("Saldo"),
                                                QStringLiteral("A"), QStringLiteral("Vencimento"), QStringLiteral("A")});
    excel.File_Excel(QStringLiteral("grava"), {QStringLiteral("000001"), QStringLiteral("A"), QStringLiteral(" 1.234,56"),
                                                QStringLiteral("N"), QStringLiteral("05/03/2024"), QStringLiteral("D"),
                                                QStringLiteral("ímpar")});
    excel.File_Excel(QStringLiteral("grava"), {QStringLiteral("000002"), QStringLiteral("A"), QStringLiteral("-12"),
                                                QStringLiteral("N"), QStringLiteral("31/12/2024"), QStringLiteral("A")},
                     4); // only the first two pairs
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).expect(arquivo).click(QStringLiteral("Fechar"));
    excel.File_Excel(QStringLiteral("fecha"), {});
    EXPECT_FALSE(excel.aberto());
    EXPECT_EQ(mostrado, arquivo);
    EXPECT_EQ(excel.linhaAtual(), 3);

    const auto c = celulas(arquivo);
    EXPECT_EQ(c.value(QStringLiteral("A1")).valor, QStringLiteral("Código"));
    EXPECT_EQ(c.value(QStringLiteral("A2")).tipo, QStringLiteral("s"));
    EXPECT_EQ(c.value(QStringLiteral("A2")).valor, QStringLiteral("000001")); // codes stay texts
    EXPECT_EQ(c.value(QStringLiteral("B2")).tipo, QString());
    EXPECT_DOUBLE_EQ(c.value(QStringLiteral("B2")).valor.toDouble(), 1.23456);
    // A date is a day number with a date format: 5 March 2024 is day 45356.
    EXPECT_EQ(c.value(QStringLiteral("C2")).tipo, QString());
    EXPECT_EQ(c.value(QStringLiteral("C2")).valor.toDouble(), 45356);
    EXPECT_FALSE(c.value(QStringLiteral("C2")).estilo.isEmpty());
    EXPECT_FALSE(c.contains(QStringLiteral("D2"))); // the odd last element is ignored
    EXPECT_DOUBLE_EQ(c.value(QStringLiteral("B3")).valor.toDouble(), -12);
    EXPECT_FALSE(c.contains(QStringLiteral("C3")));
    EXPECT_TRUE(vk::test::zipEntry(arquivo, QStringLiteral("xl/styles.xml")).contains("dd/mm/yyyy"));
}

TEST_F(ExportaPlanilha, AStoppedOpeningWritesNothing)
{
    // Cancelled dialog: the empty-name message; the rows and the closing do nothing.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).reject();
    dialogs.expect(QStringLiteral("Por favor informe um nome para o arquivo.")).click(QStringLiteral("Fechar"));
    excel.File_Excel(QStringLiteral("ABRE"), {});
    excel.File_Excel(QStringLiteral("GRAVA"), {QStringLiteral("1"), QStringLiteral("N")});
    excel.File_Excel(QStringLiteral("FECHA"), {});
    EXPECT_FALSE(excel.aberto());
    EXPECT_TRUE(mostrado.isEmpty());

    // The extension setting is lower-cased and compared exactly.
    config->Grava_Valor_Referencia(QStringLiteral("rdExcel"), QStringLiteral("XLS"));
    const QString maiusculo = folder() + QStringLiteral("/a.XLS");
    escolhe(maiusculo, QStringLiteral("Microsoft Excel (*.xls)"));
    dialogs.expect(QStringLiteral("O nome do arquivo ") + maiusculo + QStringLiteral(" é inválido.")).click(QStringLiteral("Fechar"));
    excel.File_Excel(QStringLiteral("ABRE"), {});
    EXPECT_FALSE(excel.aberto());

    // An existing file is replaced only when the user says so.
    const QString existente = folder() + QStringLiteral("/a.xls");
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    escolhe(existente, QStringLiteral("Microsoft Excel (*.xls)"));
    dialogs.expect(QStringLiteral("O arquivo ") + existente + QStringLiteral(" já existe. Deseja substítuílo?")).click(QStringLiteral("Não"));
    excel.File_Excel(QStringLiteral("ABRE"), {});
    EXPECT_FALSE(excel.aberto());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
    f.close();

    escolhe(existente, QStringLiteral("Microsoft Excel (*.xls)"));
    dialogs.expect(QStringLiteral("já existe")).click(QStringLiteral("Sim"));
    excel.File_Excel(QStringLiteral("ABRE"), {});
    ASSERT_TRUE(excel.aberto());
    excel.File_Excel(QStringLiteral("GRAVA"), {QStringLiteral("7"), QStringLiteral("N")});
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    excel.File_Excel(QStringLiteral("FECHA"), {});
    EXPECT_DOUBLE_EQ(celulas(existente).value(QStringLiteral("A1")).valor.toDouble(), 7);
}
