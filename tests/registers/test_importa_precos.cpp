// The price import from a fixed-column text file: prices in cents, the log's bytes, products
// sharing a barcode, the revert used once, the remembered positions, and positions refused before
// anything changes.
#include "registers/products/rules/ImportaPrecosTxt.h"
#include "registers/products/frmMercadorias_AjustaPrecoBD_v2.h"

#include "core/frmRdp.h"
#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vk::test;
using vk::Decimal;

// Checks the price import at two levels: first the text of a single log line, then the whole page
// working on files in temporary folders. An import cuts barcode and price out of each line by
// position, updates the products and logs the old and new prices. Printing and reverting both read
// that log, and the revert empties it. The path and positions used are kept in a second file,
// which fills the page when it is opened again.
TEST(ImportaPrecosLog, LinesAreThirtyFiveCharactersWithExactCents)
{
    EXPECT_EQ(vk::importa::linhaLog(QStringLiteral("7891000100103"), Decimal::parse("10.29"), 1990),
              QByteArray("7891000100103       1029       1990\r\n"));
    // A short barcode padded, a long one cut; a third decimal of the old price is dropped.
    EXPECT_EQ(vk::importa::linhaLog(QStringLiteral("123"), Decimal::parse("0.579"), 7), QByteArray("123                   57          7\r\n"));
    // The 17 characters are cut to 13, which gives 35 for the line and 2 for the line end.
    EXPECT_EQ(vk::importa::linhaLog(QStringLiteral("78910001001031234"), Decimal(5), 12).size(), 37);
}

namespace {

// Each test gets its own program folder, so the log and positions files of one do not reach
// another.
class ImportaPrecosTest : public RegistrosFixture<TfrmMercadorias_AjustaPrecoBD_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The slash belongs to the value because file names are appended to it directly.
        pasta = programa.path() + QLatin1Char('/');
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        // Cleared while the rdp member still exists, so that the global is not left pointing at a
        // destroyed object.
        frmRdp = nullptr;
        RegistrosFixture::TearDown();
    }
    // The margin is 5 for each product, so an import that recalculated it would show in precos().
    // Nothing is committed here; abre() does that.
    void mercadoria(int codigo, const char* barras, const char* venda)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, VLR_VEN, LUCRO) VALUES (:c, :n, :b, :v, 5)"),
            {{"c", codigo}, {"n", QStringLiteral("PRODUTO %1").arg(codigo)}, {"b", QLatin1String(barras)}, {"v", Decimal::parse(QLatin1String(venda))}});
    }
    // Writes over the same file each time. The file is closed when f goes out of scope, so the
    // content is on disk before the caller uses the name.
    QString arquivo(const QByteArray& conteudo)
    {
        const QString nome = entrada.path() + QStringLiteral("/precos.txt");
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return nome;
    }
    // A missing log gives "<sem log>", so a test can tell it from a log that exists and is empty.
    QByteArray log() const
    {
        QFile f(pasta + vk::importa::kArquivoLog);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem log>");
    }
    // Hides the fixture's abre(), hence the qualified call. The folder is set before the text tab
    // is chosen, because the positions file is expected there as soon as this returns.
    void abre()
    {
        ASSERT_TRUE(aplicativo->dtmCommit());
        RegistrosFixture::abre(contexto());
        form->pastaPrograma = pasta;
        form->PageAjuste->setCurrentWidget(form->tabtxt);
    }
    // Takes start and length of the barcode, then start and length of the price, counting from 1.
    // With 1, 13, 15, 10 the barcode is characters 1 to 13 and the price characters 15 to 24.
    void posicoes(const char* pb, const char* tb, const char* pv, const char* tv)
    {
        form->edtPosIni->setText(QLatin1String(pb));
        form->edtTamB->setText(QLatin1String(tb));
        form->edtPosI->setText(QLatin1String(pv));
        form->edtTamV->setText(QLatin1String(tv));
    }
    QStringList precos() { return linhas(QStringLiteral("SELECT COD_RED, VLR_VEN, LUCRO FROM MERCADORIAS ORDER BY COD_RED")); }

    TfrmRdp rdp;
    QTemporaryDir programa, entrada;
    QString pasta;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ImportaPrecosTest, AnImportSetsTheNewPricesLogsThemAndIsRevertedOnce)
{
    mercadoria(1, "7891000100103", "10.29");
    mercadoria(2, "7891000100103", "10.29");
    mercadoria(3, "7890000000002", "5.5");
    mercadoria(4, "7890000000003", "3");
    abre();
    // A new installation: the positions file is made empty, the fields empty.
    EXPECT_TRUE(QFile::exists(pasta + vk::importa::kArquivoPosicoes));
    EXPECT_TRUE(form->edtPosIni->text().isEmpty());
    const QString nome = arquivo("7891000100103 0000001990 X\r\n"
                                 "7890000000002 0000000550\r\n"   // unchanged price
                                 "9999999999999 0000000100\r\n"   // no such product
                                 "7890000000003 0000000299\n");
    form->edtArq->setText(nome);
    posicoes("1", "13", "15", "10");
    dialogs.expect(QStringLiteral("Atualizar Dados ?")).click(QStringLiteral("Sim"));
    form->btnProsImportClick();
    EXPECT_EQ(form->lblStatus->text(), QString::fromUtf8("Atualização concluída...  "));
    // Both products of the barcode, through statements: margins as they were, no price log.
    EXPECT_EQ(precos(), (QStringList{"1|19.9|5", "2|19.9|5", "3|5.5|5", "4|2.99|5"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGPRECOS")).toInt(), 0);
    // One line for the barcode although two products changed. The unchanged price and the unknown
    // barcode leave none.
    EXPECT_EQ(log(), QByteArray("7891000100103       1029       1990\r\n"
                                "7890000000003        300        299\r\n"));
    QFile posicoesGravadas(pasta + vk::importa::kArquivoPosicoes);
    ASSERT_TRUE(posicoesGravadas.open(QIODevice::ReadOnly));
    // The path comes first, then the four positions in the order of the fields, one to a line.
    EXPECT_EQ(posicoesGravadas.readAll(), nome.toLatin1() + "\r\n1\r\n13\r\n15\r\n10\r\n");

    // The printed log: one line per change, in the order of the names, with the prices in cents read back.
    dialogs.respond([](QDialog&) { return int(QDialog::Rejected); }); // the preview
    form->btnImpLogClick();
    const QString texto = QString::fromLatin1(rdp.textoImpressora(false));
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatorio de log de produtos atualizados"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Produtos Alterados")));
    const int primeiro = texto.indexOf(QStringLiteral("7891000100103"));
    const int segundo = texto.indexOf(QStringLiteral("7890000000003"));
    // PRODUTO 1 has the higher barcode, so sorting by barcode would turn the two lines round. The
    // comparisons also fail when a text is missing, since indexOf then gives -1.
    EXPECT_TRUE(primeiro > 0 && segundo > primeiro) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("10.29")) && texto.contains(QStringLiteral("19.90")) && texto.contains(QStringLiteral("2.99"))) << texto.toStdString();

    // Reopened, the page shows what the last import used.
    form.reset();
    abre();
    EXPECT_EQ(form->edtArq->text(), nome);
    EXPECT_EQ(QStringList({form->edtPosIni->text(), form->edtTamB->text(), form->edtPosI->text(), form->edtTamV->text()}),
              (QStringList{"1", "13", "15", "10"}));

    dialogs.expect(QStringLiteral("Reverter Processo ?")).click(QStringLiteral("Sim"));
    form->btnReverteProcessoClick();
    EXPECT_EQ(form->lblStatus2->text(), QString::fromUtf8("Reversão concluída...  "));
    // The old prices come from the log, 1029 going back as 10.29 to both products of the barcode.
    // Product 3 was not logged and is left alone.
    EXPECT_EQ(precos(), (QStringList{"1|10.29|5", "2|10.29|5", "3|5.5|5", "4|3|5"}));
    EXPECT_EQ(log(), QByteArray());
    // A second revert finds nothing to undo.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 11 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Reverter Processo ?")).click(QStringLiteral("Sim"));
    form->btnReverteProcessoClick();
    // Product 1 was set to 11 in between; a revert that still had the old log would have put 10.29
    // back.
    EXPECT_EQ(precos(), (QStringList{"1|11|5", "2|10.29|5", "3|5.5|5", "4|3|5"}));
}

TEST_F(ImportaPrecosTest, PositionsThatAreNoNumbersStopTheImportBeforeAnyLine)
{
    mercadoria(1, "7891000100103", "10");
    abre();
    form->edtArq->setText(arquivo("7891000100103 0000001990\r\n"));
    posicoes("1", "13", "15", "dez");
    dialogs.expect(QStringLiteral("Atualizar Dados ?")).click(QStringLiteral("Sim"));
    // The message quotes the text that is not a number. It comes after the confirmation and before
    // any price changes.
    dialogs.expect(QStringLiteral("'dez'")).click(QStringLiteral("Fechar"));
    form->btnProsImportClick();
    EXPECT_EQ(precos(), QStringList{"1|10|5"});
    // A barcode field holding a quote reaches the database as a value, never as SQL.
    form->edtArq->setText(arquivo("'; DELETE 0000001990\r\n"));
    // The same positions now cut the line at '; DELETE 000 for the barcode, which matches no
    // product.
    posicoes("1", "13", "15", "10");
    dialogs.expect(QStringLiteral("Atualizar Dados ?")).click(QStringLiteral("Sim"));
    form->btnProsImportClick();
    EXPECT_EQ(precos(), QStringList{"1|10|5"});
    // The log exists but holds no line, as nothing was changed.
    EXPECT_EQ(log(), QByteArray());
}
