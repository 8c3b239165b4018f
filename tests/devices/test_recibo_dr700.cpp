// The non-fiscal receipt printer met for real: a serial port (a pseudo-terminal whose slave
// COM1 stands for, through vorlen.conf), a print file and a page printer printing to PDF.
#include "PortasTeste.h"

#include <devices/drivers/Drivers.h>
#include <devices/drivers/LibNaoFiscalDR700.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>
#include <tests/support/BusinessFixture.h>
#include <tests/support/ReportFiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>


using namespace vk::dispositivos;

namespace {

// Each test opens model 19 on a different target: the pseudo-terminal, a plain file or a page
// printer writing a PDF. The same sale then goes through the front end, and the test examines what
// came out at the far end.
class ReciboDR700 : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        defineEsperaImpressora([](int) {});
        // The list names the page printers on offer; the page test asks for "laser" and is matched
        // to this entry.
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{QStringLiteral("Caixa Laser")});
        front->mensagem = [this](const QString& t) { mensagens << t; };
        instalaDrivers(*front);
        arquivo = QDir(folder()).filePath(QStringLiteral("cupom.prn"));
    }
    // The front end goes first, while the terminal and the port mapping it may still be using
    // exist; only then are the shared program folder and wait function put back.
    void TearDown() override
    {
        front.reset();
        vk::os::setProgramFolder({});
        terminal.reset();
        defineEsperaImpressora({});
        BusinessFixture::TearDown();
    }
    // COM1 goes to the slave of a pseudo-terminal pair, through vorlen.conf beside the program.
    void portaSerial()
    {
        // Call this before Fiscal_InitComm, which needs the mapping to find COM1. A failed
        // assertion here returns from this helper only, not from the calling test.
        terminal = std::make_unique<vk::test::TerminalImpressora>();
        ASSERT_TRUE(terminal->ok());
        ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")),
                                           {{QStringLiteral("COM1"), terminal->escravo}}));
    }
    QByteArray impresso()
    {
        QFile f(arquivo);
        // A file that cannot be opened reads as empty, so a check that some text is absent means
        // something only beside one that finds text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TLibNaoFiscalDR700& dr() { return *static_cast<TLibNaoFiscalDR700*>(front->driver(FormaDriver::NaoFiscalDR700)); }
    // Sells 1,5 units at 2,500 (quantity "0001" with fraction "500", price "2500"), which prints
    // 3,75, and then one unit at zero. Success is 1 for the header but 0 for an item. The total is
    // not added up here: each test passes its own to the closing.
    void vende()
    {
        ASSERT_EQ(front->Fiscal_SayCabecalho(57, 0, QStringLiteral("14/12/2026"), QStringLiteral("10:30:15")), 1);
        ASSERT_EQ(front->Fiscal_SaleItem("7891000100103", "CANETA ESFEROGRAFICA AZUL", "", "0001", "500", "2500", "17", "UN", 1, 1), 0);
        ASSERT_EQ(front->Fiscal_SaleItem("12", "BRINDE", "", "0001", "000", "0", "17", "UN", 1, 2), 0);
    }

    std::unique_ptr<TLibFiscal> front;
    QStringList mensagens;
    QString arquivo;
    std::unique_ptr<vk::test::TerminalImpressora> terminal;
};

TEST_F(ReciboDR700, AReceiptOnASerialPortArrivesByteForByte)
{
    portaSerial();
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 19), 1) << mensagens.join('\n').toStdString();
    vende();
    // Paid 50.00 against a total of 32.50, hence the change of 17,50 looked for below.
    ASSERT_EQ(front->Fiscal_FechaDireto("50.00", "32.50", "Obrigado pela preferencia", "CAIXA", "DINHEIRO", "0", "0"), 0);
    const QByteArray b = terminal->lido();
    // The explicit length of 8 covers the whole opening sequence, from the first escape to the
    // line end.
    EXPECT_TRUE(b.startsWith(QByteArray("\x1b\xe4x" "\x0f\x1b\x32\r\n", 8))) << b.left(10).toHex().toStdString();
    EXPECT_TRUE(b.contains("14/12/2026  10:30  Nro: 57"));
    EXPECT_TRUE(b.contains("Loja Teste"));
    EXPECT_TRUE(b.contains("001 7891000100103 CANETA ESFEROGRAFICA AZUL"));
    EXPECT_TRUE(b.contains("   1,5 x      2,500   T17                3,75"));
    EXPECT_TRUE(b.contains("     1 x      0,000\r\n")); // an item without amount: no total
    EXPECT_TRUE(b.contains("     TROCO: " + QByteArray(29, ' ') + "17,50"));
    EXPECT_TRUE(b.contains(QByteArray("\x1bv\xf0\r\n\x1bv\x8c\r\n\x1bp\r\n")));        // drawer
    EXPECT_TRUE(b.contains("Documento sem Valor Fiscal"));
    EXPECT_TRUE(b.endsWith("\x1bm\r\n\x1bm")); // the feed's partial cut, then the cut
    EXPECT_FALSE(b.contains('\n' + QByteArray("\n"))); // raw mode: nothing added to line ends
}

// Closes the same sale in four ways and looks for the lines each one must add.
TEST_F(ReciboDR700, ClosingsPrintTheirAdjustmentsPaymentsAndChange)
{
    struct Caso {
        const char *pago, *total, *acrescimo, *desconto, *forma, *segundaForma;
        double segundo;
        QList<QByteArray> linhas;
    };
    // The subtotal is worked back from the total: 12 with a surcharge of 2 gives 10,00, and 12
    // with a discount of 2 gives 14,00. With a second payment of 10 out of 50, the first shows
    // 40,00 and the change is still 50 - 32,50 = 17,50. The blanks are counted so that every
    // amount ends in column 46, for instance 12 + 29 + 5 for the subtotal.
    const Caso casos[] = {
        {"12", "12", "2", "0", "DINHEIRO", "", 0,
         {" SUB TOTAL: " + QByteArray(29, ' ') + "10,00", " ACRESCIMO: " + QByteArray(30, ' ') + "2,00"}},
        {"12", "12", "0", "2", "DINHEIRO", "", 0,
         {" SUB TOTAL: " + QByteArray(29, ' ') + "14,00", "  DESCONTO: " + QByteArray(30, ' ') + "2,00"}},
        {"50", "32.5", "0", "0", "DINHEIRO", "CARTAO", 10,
         {"VALOR PAGO:DINHEIRO      " + QByteArray(16, ' ') + "40,00", QByteArray(11, ' ') + "CARTAO        " + QByteArray(16, ' ') + "10,00",
          "     TROCO: " + QByteArray(29, ' ') + "17,50"}},
        {"80", "80", "0", "0", "venda a prazo", "", 0, {"VENDA A PRAZO:" + QByteArray(27, ' ') + "80,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        // A new front end for each case keeps one receipt's state from reaching the next. It needs
        // its drivers installed again.
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        instalaDrivers(*front);
        ASSERT_EQ(front->Fiscal_InitComm(arquivo, 19), 1);
        vende();
        ASSERT_EQ(front->Fiscal_FechaDireto(c.pago, c.total, "", "CAIXA", c.forma, c.acrescimo, c.desconto, "", "", false,
                                            c.segundaForma, c.segundo, 0),
                  0);
        const QByteArray b = impresso();
        for (const QByteArray& l : c.linhas) EXPECT_TRUE(b.contains(l + "\r\n")) << l.toStdString() << "\n" << b.toStdString();
        // A sale on credit has its own line in place of the paid amount, so the two must not
        // appear together.
        EXPECT_EQ(b.contains("VALOR PAGO:"), QByteArray(c.forma) != "venda a prazo");
        front->Fiscal_EndComm();
    }
}

TEST_F(ReciboDR700, TheHeaderNumbersFromTheGeneratorAndALogoReplacesTheCompanyInTheMarkup)
{
    ASSERT_EQ(front->Fiscal_InitComm(arquivo, 19), 1);
    // An increment of 0 reads the generator without advancing it; adding 1 gives the number the
    // header is about to take.
    const int proximo = valor(QStringLiteral("SELECT GEN_ID(GERA_CODIGO_CUPOM_NF, 0) + 1 FROM RDB$DATABASE")).toInt();
    const QString logo = QDir(folder()).filePath(QStringLiteral("logo.png"));
    QImage(40, 20, QImage::Format_RGB32).save(logo);
    ajuste(QStringLiteral("edtLogoNfce"), logo);
    // Number 0 asks for the next one from the generator, and the blank date and time are accepted.
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, QString(), QString()), 1);
    EXPECT_EQ(dr().NumeroCupom, proximo);
    EXPECT_TRUE(impresso().contains("Nro: " + QByteArray::number(proximo)));
    EXPECT_TRUE(impresso().contains("Loja Teste"));
    // The logo takes the company's place only in the markup kept for page printing; the text sent
    // to the port still has the name, as checked just above.
    EXPECT_EQ(dr().memoSpooler.first(), QStringLiteral("01^") + logo + QStringLiteral("^I^"));
    EXPECT_FALSE(dr().memoSpooler.join('\n').contains(QStringLiteral("Loja Teste")));
    QString numero;
    front->Fiscal_StatusECF(1, numero);
    EXPECT_EQ(numero, QString::number(proximo));

    // A typed date and time leave the number out.
    ajuste(QStringLiteral("chkPermiteDigCupom"), QStringLiteral("SIM"));
    ASSERT_EQ(front->Fiscal_InitComm(arquivo, 19), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(57, 0, QStringLiteral("13/12/2026"), QStringLiteral("22:10")), 1);
    EXPECT_TRUE(impresso().contains("13/12/2026  22:10\r\n"));
    EXPECT_FALSE(impresso().contains("Nro: 57"));
}

TEST_F(ReciboDR700, APortThatDoesNotOpenOrAFailedWriteIsReportedAsAFailure)
{
    // The failure value differs by call: opening and header answer 0, while item and closing
    // answer 1.
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("/dev/nao-existe"), 19), 0);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não foi possível abrir a porta selecionada.")});
    EXPECT_EQ(front->Fiscal_SayCabecalho(5, 0, "", ""), 0);
    EXPECT_EQ(front->Fiscal_SaleItem("1", "X", "", "1", "0", "100", "17", "UN", 1, 1), 1);
    EXPECT_EQ(front->Fiscal_FechaDireto("1", "1", "", "op", "DINHEIRO", "0", "0"), 1);
    // /dev/full opens and refuses every byte.
    front->Fiscal_EndComm();
    // The failure already shows at the opening because the opening itself sends bytes, the
    // sequence checked in the serial port test.
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("/dev/full"), 19), 0);
}

TEST_F(ReciboDR700, CancellingTheOpenReceiptPrintsItsOwnNumber)
{
    ASSERT_EQ(front->Fiscal_InitComm(arquivo, 19), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(57, 0, "", ""), 1);
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("CAIXA"), QStringLiteral("4")), 0);
    EXPECT_TRUE(impresso().contains("     Cupom Cancelado: 57\r\n"));
}

TEST_F(ReciboDR700, TheSameReceiptOnAPagePrinterLeavesTheCancelledItemOut)
{
    const QString pdf = QDir(folder()).filePath(QStringLiteral("recibo.pdf"));
    // Page output goes to this file instead of a printer, so it must be set before anything is
    // printed.
    front->arquivoImpressao = pdf;
    QDir().mkpath(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\TMP")));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("laser"), 19), 1);
    EXPECT_TRUE(dr().ModoSpooler);
    vende();
    // "002" is the second item sold, the free gift. It can still be left out because the page is
    // composed at the closing, unlike a port, where the line has already been printed.
    ASSERT_EQ(front->Fiscal_CancelaItem(QStringLiteral("002"), QStringLiteral("BRINDE")), 0);
    ASSERT_EQ(front->Fiscal_FechaDireto("50.00", "32.50", "Volte sempre", "CAIXA", "DINHEIRO", "0", "0"), 0);
    EXPECT_EQ(front->Modelo, 19);
    EXPECT_EQ(front->ModeloCorrente, 19);
    const QString texto = vk::test::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Nro: 57"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CANETA ESFEROGRAFICA AZUL")));
    EXPECT_FALSE(texto.contains(QStringLiteral("BRINDE")));
    EXPECT_TRUE(texto.contains(QStringLiteral("17,50")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Documento sem valor fiscal")));
    const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
    QDir().mkpath(pasta);
    // The picture is saved for a person to look at; no check depends on it.
    vk::report::pageImage(front->ultimoDocumento(), 0, 2.0).copy(0, 0, 605, 900).save(pasta + QStringLiteral("/recibo_spooler.png"));
    // The month's copy of the markup.
    const QDate hoje = QDate::currentDate();
    EXPECT_TRUE(QFile::exists(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\TMP\\Ano%1\\Mes%2\\memoSpooler.txt")
                                                    .arg(hoje.year())
                                                    .arg(hoje.month()))));

    // A card-linked receipt prints its own lines, not the sale's.
    ASSERT_EQ(front->Fiscal_CupomVinculado(QStringLiteral("CARTAO"), QStringLiteral("32.50"), QStringLiteral("57"),
                                           QStringLiteral("COMPROVANTE TEF")),
              0);
    // Same path as before: the second document has replaced the first, which is why the pen must
    // be gone.
    const QString vinculado = vk::test::pdfText(pdf);
    EXPECT_TRUE(vinculado.contains(QStringLiteral("COMPROVANTE TEF"))) << vinculado.toStdString();
    EXPECT_FALSE(vinculado.contains(QStringLiteral("CANETA")));
}

} // namespace

namespace {

TEST_F(ReciboDR700, AReceiptComposedInTheMarkupPrintsOnAPortAndOnAPagePrinter)
{
    ASSERT_EQ(front->Fiscal_InitComm(arquivo, 19), 1);
    dr().add_Memo_em_Spooler({"clear"});
    // The markup comes in groups of four: position, text, joiner and alignment. "=" keeps the next
    // group on the same line and "+" ends the line; "L" draws a rule.
    dr().add_Memo_em_Spooler({"05", "RECIBO DE PAGAMENTO", "+", "C", "05", "Parcela 2/5", "=", "E", "570", "150,00", "+", "D",
                              "05", "", "L", "E"});
    const QString marcacao = dr().memoSpooler.join(QStringLiteral("\r\n"));
    front->PrintMemo_em_Spooler_Serial(marcacao, arquivo, 1);
    const QByteArray b = impresso();
    // The serial line is 42 columns wide. The 19-letter title leaves 23 blanks, 12 of them in
    // front; below it, 11 + 25 + 6 fills the line with the amount at the right edge.
    EXPECT_TRUE(b.contains(QByteArray(12, ' ') + "RECIBO DE PAGAMENTO\r\n"));
    EXPECT_TRUE(b.contains("Parcela 2/5" + QByteArray(25, ' ') + "150,00\r\n"));
    EXPECT_TRUE(b.contains(QByteArray(42, '-') + "\r\n"));
    EXPECT_TRUE(b.endsWith("\x1bm")); // the cut of the non-fiscal receipt printer
    EXPECT_EQ(front->Modelo, 19);

    const QString pdf = QDir(folder()).filePath(QStringLiteral("recibo_pagina.pdf"));
    front->arquivoImpressao = pdf;
    front->PrintMemo_em_Spooler_Serial(marcacao, QStringLiteral("Laser"), 10);
    // Printing the markup on a page printer switches the front end to model 23, whereas the print
    // to a file above left it at 19.
    EXPECT_EQ(front->Modelo, 23);
    EXPECT_EQ(front->MarcaNFCe, QStringLiteral("SPOOLER"));
    const QString texto = vk::test::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("RECIBO DE PAGAMENTO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("150,00")));
}

} // namespace
