// What the label printing adds to the platform: the bar-code kinds of the label sheets, text
// boxes of the page model, and the per-port devices of the settings.
#include <platform/barcode/CodigoBarras.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PrinterPorts.h>
#include <platform/report/TextOutput.h>

#include "tests/support/ReportFiles.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vk::barcode;

namespace {

// Three independent tests drive the printing layer from the outside: bar codes are judged by the
// width of the drawn result or by the exception, page boxes by the text read back from a written
// PDF, and ports by the bytes that land in a file. The port test is the one that changes
// program-wide state, the program folder, and it puts it back to empty once the port checks are
// done.
TEST(EtiquetasPlataforma, TheSheetsBarCodeKindsDrawOrRefuse)
{
    // EAN8 takes seven digits, or eight when the last is right. For 7891234 the weights
    // 3,1,3,1,3,1,3 give 21+8+27+1+6+3+12 = 78, so the check digit is 2: 78912342 draws, 78912345
    // and the nine-digit text do not. "AB*" is refused because Code 39 keeps the asterisk for its
    // start and stop mark.
    struct Caso {
        Simbologia s;
        const char* dados;
        bool desenha;
    } casos[] = {
        {Simbologia::EAN8, "7891234", true},       {Simbologia::EAN8, "78912345", false}, // wrong check digit
        {Simbologia::EAN8, "789123456", false},    {Simbologia::Codabar, "0012345", true},
        {Simbologia::Codabar, "A123B", true},      {Simbologia::Code39, "AB-12", true},
        {Simbologia::Code128A, "ABC", true},       {Simbologia::Code128B, "abc", true},
        {Simbologia::Code128C, "123456", true},    {Simbologia::Code39Estendido, "ab", true},
        {Simbologia::Industrial2de5, "123", true}, {Simbologia::Matriz2de5, "123", true},
        {Simbologia::Code93, "ABC", true},         {Simbologia::MSI, "1234", true},
        {Simbologia::PostNet, "12345", true},      {Simbologia::UPCA, "01234567890", true},
        {Simbologia::UPCE, "0123456", true},       {Simbologia::UPCSupl2, "12", true},
        {Simbologia::UPCSupl5, "12345", true},     {Simbologia::EAN128, "[01]07891234567895", true},
        {Simbologia::EAN8, "78912342", true},      {Simbologia::Code39, "AB*", false},
    };
    for (const Caso& c : casos) {
        // The symbology number and data go into the failure message, since every case shares these
        // two lines.
        if (c.desenha)
            EXPECT_GT(desenha(c.s, QString::fromLatin1(c.dados), 2, false).width(), 10) << int(c.s) << " " << c.dados;
        else
            EXPECT_THROW(desenha(c.s, QString::fromLatin1(c.dados), 2, false), ErroCodigoBarras) << int(c.s) << " " << c.dados;
    }
}

TEST(EtiquetasPlataforma, ABoxWrapsItsTextAndAOneLineBoxShrinksItsPrice)
{
    QTemporaryDir dir;
    vk::report::Document doc;
    doc.addPage();
    vk::report::FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = 20;
    f.bold = true;
    // The final true asks for one line; the price must come out of the PDF unbroken.
    doc.addTextBox(QRectF(10, 10, 15, 8), QStringLiteral("R$ 1234,50"), f, vk::report::Align::Right, true);
    f.pointSize = 8;
    f.bold = false;
    doc.addTextBox(QRectF(10, 30, 30, 20), QStringLiteral("ARROZ TIPO 1 PACOTE DE CINCO QUILOS"), f);
    const QString pdf = dir.filePath(QStringLiteral("caixas.pdf"));
    ASSERT_TRUE(vk::report::writePdf(doc, pdf));
    const QString texto = vk::test::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ 1234,50"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ARROZ TIPO 1"))) << texto.toStdString();
    // The last word shows that wrapping did not drop the end of the text.
    EXPECT_TRUE(texto.contains(QStringLiteral("QUILOS"))) << texto.toStdString();
}

TEST(EtiquetasPlataforma, APortCanBeSentElsewhereByTheSettings)
{
    QTemporaryDir dir;
    vk::os::setProgramFolder(dir.path() + QLatin1Char('/'));
    {
        // The inner scope matters: QSettings writes its file at the latest when destroyed, so the
        // entry is on disk before the port is looked up.
        QSettings conf(dir.filePath(QStringLiteral("vorlen.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("portas/LPT2"), dir.filePath(QStringLiteral("lpt2.prn")));
    }
    // Asked in lower case, stored in upper case: the port name matches either way.
    EXPECT_EQ(vk::report::portDevice(QStringLiteral("lpt2")), dir.filePath(QStringLiteral("lpt2.prn")));
    // LPT1 has no entry, so it falls back to the system device, which counts from zero.
    EXPECT_EQ(vk::report::portDevice(QStringLiteral("LPT1")), QStringLiteral("/dev/lp0"));
    ASSERT_TRUE(vk::report::writeToPort("abc\r\n", QStringLiteral("LPT2")));
    QFile f(dir.filePath(QStringLiteral("lpt2.prn")));
    // Opened without the Text flag, so the carriage return is compared as written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abc\r\n"));
    vk::os::setProgramFolder(QString());

    QString erro;
    // Nothing is expected to listen on port 1 of this machine, so the connection fails and the
    // message must name the address.
    EXPECT_FALSE(vk::report::writeToNetworkPrinter("x", QStringLiteral("127.0.0.1:1"), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("127.0.0.1:1"))) << erro.toStdString();
    EXPECT_FALSE(vk::report::writeToNetworkPrinter("x", QString(), &erro));
}

} // namespace
