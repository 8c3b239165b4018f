// The receipt printer library of our own (MP2032 over ESC/POS): the NFC-e driver opens the
// printer's port through it and the printer receives its own commands, byte for byte.
#include "PortasTeste.h"

#include <devices/drivers/BibliotecaFabricante.h>
#include <devices/drivers/Drivers.h>
#include <devices/drivers/Libmp40fi300.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <tests/support/BusinessFixture.h>

#include <QCoreApplication>

namespace {

// Taking ints lets codes above 127 and character literals share one brace list without narrowing
// errors. Appending byte by byte keeps zeros, so a 0 inside a command does not end the string.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int c : b) r.append(char(c));
    return r;
}

// Runs the real library against a pseudo-terminal instead of the simulator, so what the test reads
// back is what a printer on COM1 would receive.
class Mp2032EscPos : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        ASSERT_TRUE(terminal.ok());
        // Waits become no-ops so the tests do not sleep; TearDown puts the empty function back.
        vk::dispositivos::defineEsperaImpressora([](int) {});
        // The program's own library, beside the program, named in vorlen.conf.
        const QString pasta = QDir(folder()).filePath(QStringLiteral("programa"));
        QDir().mkpath(pasta);
        QFile conf(QDir(pasta).filePath(QStringLiteral("vorlen.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[bibliotecas]\nMP2032=" + QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../shell/libMP2032.so")).toLocal8Bit() +
                   "\n[portas]\nCOM1=" + terminal.escravo.toLocal8Bit() + "\n");
        // Closing flushes the file, which has to be complete on disk before the program folder
        // points at it and the port is opened.
        conf.close();
        vk::os::setProgramFolder(pasta);
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        front->mensagem = [this](const QString& t) { avisos << t; };
        vk::dispositivos::instalaDrivers(*front);
        vk::dispositivos::instalaDriversFabricantes(*front);
    }
    void TearDown() override
    {
        front.reset();
        vk::os::setProgramFolder({});
        vk::dispositivos::defineEsperaImpressora({});
        BusinessFixture::TearDown();
    }
    vk::test::TerminalImpressora terminal;
    std::unique_ptr<TLibFiscal> front;
    QStringList avisos;
};

TEST_F(Mp2032EscPos, TheNfceDriverPrintsTextQrCodeAndCutOnThePortInEscPos)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 232), 1) << avisos.join(' ').toStdString();
    auto* d = static_cast<TLibmp40fi300*>(front->driverCriado(vk::dispositivos::FormaDriver::Mp40fi300));
    ASSERT_NE(d, nullptr);
    // 24 is the answer while the port is open; after EndComm the same call answers 0.
    EXPECT_EQ(vk::dispositivos::mp2032().Le_Status(), 24);
    EXPECT_EQ(d->ComandoTX_bema(QStringLiteral("N"), QStringLiteral("Olá"), QStringLiteral("C")), 1);
    EXPECT_EQ(d->ComandoTX_bema(QStringLiteral("qrc"), QStringLiteral("https://nfce?p=43"), QStringLiteral("C")), 1);
    EXPECT_EQ(d->ComandoTX_bema(QStringLiteral("gui"), QString(), QString()), 1);
    d->EndComm(QStringLiteral("NFCE"));
    EXPECT_EQ(vk::dispositivos::mp2032().Le_Status(), 0);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(' ').toStdString();

    // The QR data command carries its length low byte first: the 17 characters of the address plus
    // the three bytes 49, 80, 48 give 20, 0. A longer text needs another length here. The accented
    // letter must arrive as the single byte E1, matching the code page chosen at the opening.
    const QByteArray esperado = bytes({27, '@', 27, 't', 16})                                          // opened: WPC1252
                                + bytes({27, 'a', 1, 27, '3', 18})                                    // centred, line spacing
                                + bytes({27, 't', 16, 27, 'M', 1, 27, '-', 0, 29, '!', 0, 27, 'E', 1}) + "Ol\xe1\r\n" // bold, condensed
                                + bytes({27, 'E', 0, 29, '!', 0, 27, '-', 0, 27, 'M', 0}) + bytes({27, '@', 13})
                                + bytes({27, 'a', 1}) + bytes({29, '(', 'k', 4, 0, 49, 65, 50, 0}) + bytes({29, '(', 'k', 3, 0, 49, 67, 5})
                                + bytes({29, '(', 'k', 3, 0, 49, 69, 49}) + bytes({29, '(', 'k', 20, 0, 49, 80, 48}) + "https://nfce?p=43"
                                + bytes({29, '(', 'k', 3, 0, 49, 81, 48}) + bytes({27, '@', 13}) + bytes({29, 'V', 1});
    // Both sides are compared as hex text so that a failure shows the control bytes readably.
    EXPECT_EQ(terminal.lido().toHex(' ').toStdString(), esperado.toHex(' ').toStdString());
}

TEST_F(Mp2032EscPos, APortThatDoesNotOpenIsNoPrinter)
{
    // The configuration maps only COM1, so COM7 leads to no terminal.
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("COM7"), 232), 0);
    EXPECT_EQ(vk::dispositivos::mp2032().Le_Status(), 0);
}

} // namespace
