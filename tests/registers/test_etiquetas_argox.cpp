// The Argox label printer, byte for byte: the PPLA jobs the layouts send to a port (a print file,
// a pseudo-terminal standing for a serial port, a network socket), the raw-file layout, the
// configured label and the gondola labels.
#include "registers/labels/rules/EtiquetasArgox.h"
#include "registers/labels/rules/FilaEtiquetas.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/ReportFiles.h"

#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vk::etiquetas;
using vk::literals::operator""_dec;

namespace {

// The count-and-character constructor gives exactly one byte. Both the job helper and the raw-file
// test put it in front of the expected bytes.
const QByteArray STX(1, 0x02);

// Runs ImpressaoArgox against a port that is only a file in the test's folder. SetUp maps LPT1 to
// lpt1.prn and stores product 7, fila fills and commits the queue, leFilaArgox reads it back, and
// jobs prints it and collects the bytes, which are compared with the text job builds.
class EtiquetasArgoxTest : public vk::test::FuncoesFixture {
protected:
    // A fatal assertion in the base SetUp only returns from that function, so HasFatalFailure has
    // to be asked before the database is used here.
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The ports of this workstation: LPT1 is a print file.
        vk::os::setProgramFolder(folder() + QStringLiteral("/programa/"));
        // The folder has to exist before porta writes vorlen.conf into it.
        QDir().mkpath(folder() + QStringLiteral("/programa"));
        porta(QStringLiteral("LPT1"), folder() + QStringLiteral("/lpt1.prn"));
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_VEN, COD_BAR, UNI_MER, APLICACAO) "
                           "VALUES (7, 'ARROZ TIPO 1', 12.5, '7891234567895', 'PC', 'GRAOS')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The program folder is set through a free function, not kept in the fixture, so it would
        // outlast the test if it were not reset here.
        vk::os::setProgramFolder(QString());
        FuncoesFixture::TearDown();
    }
    // Maps a port name to a device or file under the "portas/" key. The QSettings object writes
    // its changes when it is destroyed, so vorlen.conf is on disk once this returns and a print
    // started afterwards finds the port.
    void porta(const QString& nome, const QString& dispositivo)
    {
        QSettings conf(folder() + QStringLiteral("/programa/vorlen.conf"), QSettings::IniFormat);
        conf.setValue(QStringLiteral("portas/") + nome, dispositivo);
    }
    // Filling the queue and committing it are separate steps. The assertion ends only this helper,
    // so the calling test goes on after a failed commit.
    void fila(std::vector<LinhaFila> linhas)
    {
        preparaFila(*aplicativo, linhas);
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The queue row differs from product 7 on purpose in bar code, name and price (1234.5 against
    // 12.5), so the printed bytes show which of the two a layout reads. The 1 before the price is
    // the stock.
    LinhaFila item(int codigo, vk::Decimal qtd)
    {
        return {codigo, QStringLiteral("789"), QStringLiteral("ARROZ DA FILA"), 1_dec, 1234.5_dec, qtd, QString(), QDate()};
    }
    // Runs a print on LPT1 and answers each job as the print file held it after the job.
    template <class F>
    QList<QByteArray> jobs(F imprime, const QString& portaNome = QStringLiteral("LPT1"), const QString& endereco = QString())
    {
        QList<QByteArray> lidos;
        EscritorPpla ppla;
        ImpressaoArgox impressao(ppla, portaNome, endereco, textos);
        // The pause hook is where the jobs are captured, so the length of the list is the number
        // of pauses. The print file holds just the latest job, and reading it later would lose the
        // earlier ones. A file that cannot be opened still adds an empty entry, which keeps the
        // count right.
        impressao.pausa = [&](int) {
            QFile f(folder() + QStringLiteral("/lpt1.prn"));
            lidos << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        };
        imprime(impressao);
        // The printer object ends with this function, so its error text is copied to the fixture
        // for the test to read.
        erro = impressao.erro();
        return lidos;
    }
    // Wraps the records in the frame shared by the gondola, fixed and configured layouts, with CR
    // LF after each line. One record "A" gives STX, "L", "H12", "A", "Q0001", "E". The raw-file
    // layout has no H12 line and spells out its bytes itself.
    static QByteArray job(const QList<QByteArray>& registros)
    {
        QByteArray b = STX + "L\r\nH12\r\n";
        for (const QByteArray& r : registros)
            b += r + "\r\n";
        return b + "Q0001\r\nE\r\n";
    }
    // The first text is the one seen in the expected bytes: the btn34x51 and raw-file layouts both
    // print LOJA MODELO.
    TextosArgox textos{QStringLiteral("LOJA MODELO"), QStringLiteral("EMPRESA TESTE"), QStringLiteral("(11) 5555-0000"),
                       QStringLiteral("ATACADO"), QStringLiteral("PARAM")};
    // Holds the error of the latest jobs call only, and is empty when that print went through.
    QString erro;
};

TEST_F(EtiquetasArgoxTest, GondolaLabelsAreSentByteForByte)
{
    fila({item(7, 5_dec)});
    const auto itens = leFilaArgox(*aplicativo);
    // A quantity of 5 gives one label in the gondola modes.
    auto g1 = jobs([&](ImpressaoArgox& i) { i.gondola(1, itens); });
    // The size is asserted before the first job is indexed, here and in the later tests, because
    // an index beyond the list would end the whole test program.
    ASSERT_EQ(g1.size(), 1);
    EXPECT_EQ(g1[0], job({"131100000050015ARROZ TIPO 1", "141100000400270" "12.50", "1A10045003000157891234567895"}));
    // Gondola 3 sends an EAN-13 as its 12 digits; the printer adds the check digit.
    auto g3 = jobs([&](ImpressaoArgox& i) { i.gondola(3, itens); });
    ASSERT_EQ(g3.size(), 1);
    EXPECT_EQ(g3[0], job({"1F1007000170015789123456789", "161100000170185R$ 12.50", "141100000800015ARROZ TIPO 1"}));
    // The raw file of the work folder holds the last job too.
    QFile bruto(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\ppla.txt")));
    ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
    EXPECT_EQ(bruto.readAll(), g3[0]);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '78912345' WHERE COD_RED = 7"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The queue is read again because itens was filled before the UPDATE and still carries the
    // 13-digit code.
    auto g3b = jobs([&](ImpressaoArgox& i) { i.gondola(3, leFilaArgox(*aplicativo)); });
    EXPECT_TRUE(g3b[0].contains("1A1004500170015" "78912345\r\n"));
}

TEST_F(EtiquetasArgoxTest, FixedLayoutsFillTheirColumnsAndRoundTheQuantity)
{
    // Half quantities round to the even neighbour: 2.5 gives 2 labels, 0.5 gives none and so no
    // job, 1.5 gives 2. btn10x4 sends one job per label, while five labels four across need two
    // jobs.
    struct Caso {
        const char* layout;
        vk::Decimal quantidade;
        int jobs;
    } casos[] = {{"btn24x194col", 5_dec, 2}, {"btn10x4", 2.5_dec, 2}, {"btn10x4", 0.5_dec, 0}, {"btn10x4", 1.5_dec, 2},
                 {"btn34x51", 4_dec, 2},     {"btn5x2", 3_dec, 2}};
    for (const Caso& c : casos) {
        fila({item(7, c.quantidade)});
        const auto saida = jobs([&](ImpressaoArgox& i) { EXPECT_TRUE(i.preConfigurada(QString::fromLatin1(c.layout), leFilaArgox(*aplicativo))); });
        EXPECT_EQ(saida.size(), c.jobs) << c.layout << " " << c.quantidade.toString().toStdString();
    }
    // Four across and five labels: four, then one with three empty places.
    fila({item(7, 5_dec)});
    const auto quatro = jobs([&](ImpressaoArgox& i) { i.preConfigurada(QStringLiteral("btn24x194col"), leFilaArgox(*aplicativo)); });
    ASSERT_EQ(quatro.size(), 2);
    // One bar code record goes out per label, so counting its prefix counts the labels in the job.
    EXPECT_EQ(quatro[0].count("1D00025"), 4);
    EXPECT_TRUE(quatro[0].contains("1D000250038001878912345678"));  // column 1 at 17 + 1
    EXPECT_TRUE(quatro[0].contains("1D000250038030778912345678"));  // column 4 at 305 + 2
    EXPECT_EQ(quatro[1].count("1D00025"), 1);
    // Two of the records have no text after their 15 characters and are sent all the same. The
    // empty places of columns 2 to 4 send no records.
    EXPECT_EQ(quatro[1], job({"111100000050017", "111100000130017ARROZ TIPO 1", "111100000250017", "111100000750017R$ 12.50",
                              "1D000250038001878912345678" "95"}));

    // The queue's price right-aligned in 15 characters after "R$ ".
    fila({item(7, 1_dec)});
    const auto rv = jobs([&](ImpressaoArgox& i) { i.preConfigurada(QStringLiteral("btn34x51"), leFilaArgox(*aplicativo)); });
    ASSERT_EQ(rv.size(), 1);
    // 1234.5 becomes "1,234.50", which is 8 characters, so 7 spaces fill the 15; with the one
    // after "R$" that makes 8 spaces.
    EXPECT_TRUE(rv[0].contains("121100000050005R$        1,234.50\r\n"));
    EXPECT_TRUE(rv[0].contains("131100001700005LOJA MODELO\r\n"));

    // Without reference and bar code: the code, the name line and the application line only.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = NULL WHERE COD_RED = 7"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto simples = jobs([&](ImpressaoArgox& i) { i.preConfigurada(QStringLiteral("btn10x4"), leFilaArgox(*aplicativo)); });
    ASSERT_EQ(simples.size(), 1);
    // The name line joins the product's name and its unit with " - ".
    EXPECT_EQ(simples[0], job({"121100001000273Cod.: 7", "131100000630015ARROZ TIPO 1 - PC", "131100000430015GRAOS"}));
    // The doubled price of 50 x 30.
    const auto dobro = jobs([&](ImpressaoArgox& i) { i.preConfigurada(QStringLiteral("btn50x30"), leFilaArgox(*aplicativo)); });
    EXPECT_TRUE(dobro[0].contains("122100000900015R$ 12.50\r\n"));
    // An unknown layout name answers false and sends no job.
    EXPECT_FALSE(jobs([&](ImpressaoArgox& i) { EXPECT_FALSE(i.preConfigurada(QStringLiteral("btnNenhum"), {})); }).size());
}

TEST_F(EtiquetasArgoxTest, TheConfiguredLabelPlacesItsElementsByTheLabelWidth)
{
    // Row 113 gives the size of the label: ORD_IMP is the number across and TAM_IMP the width in
    // millimetres. It is read although its PRINT_CAMPO is 'F'.
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, ORD_IMP, TAM_IMP, PRINT_CAMPO) VALUES (113, 'RELATORIO', 3, 30, 'F')"));
    // Positions are worked out at four units per millimetre. AUX_3 = 2 gives x 8 and AUX_2 = 5
    // gives y 20, and each further label adds 30 * 4 = 120. TAM_IMP = 7 cuts the text to "OFERTA "
    // with its trailing space.
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, TAM_IMP, AUX_1, AUX_2, AUX_3, PRINT_CAMPO) "
                       "VALUES (13, 'TEXTO LIVRE 3', 'OFERTA ESPECIAL', 7, 2, 5, 2, 'T')"));
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TAM_IMP, AUX_1, AUX_2, AUX_3, PRINT_CAMPO) "
                       "VALUES (13, 'NOME', 10, 1, 9, 0, 'T')"));
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TAM_IMP, AUX_2, AUX_3, AUX_4, PRINT_CAMPO) "
                       "VALUES (13, 'CODIGO DE BARRAS', 40, 12, 1, 'T', 'T')"));
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TAM_IMP, AUX_1, AUX_2, AUX_3, PRINT_CAMPO) "
                       "VALUES (13, 'REFERENCIA', 10, 1, 1, 1, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    fila({item(7, 3_dec)});
    const EtiquetaConfigurada e = leEtiquetaConfigurada(*aplicativo);
    // REFERENCIA is left out by its PRINT_CAMPO 'F'. The bar code row counts as an element even
    // though its model draws nothing.
    ASSERT_EQ(e.elementos.size(), 3u);
    const auto saida = jobs([&](ImpressaoArgox& i) { i.configurada(e, leFilaArgox(*aplicativo)); });
    ASSERT_EQ(saida.size(), 1);
    // Three across, 30 mm wide: x 8, 128 and 248 at y 20; the name cut at 10; the bar code of
    // model "T" is not drawn.
    EXPECT_EQ(saida[0], job({"121100000200008OFERTA ", "111100000360000ARROZ TIPO", "121100000200128OFERTA ",
                             "111100000360120ARROZ TIPO", "121100000200248OFERTA ", "111100000360240ARROZ TIPO"}));
    // A quantity of 5 prints five labels in the configured mode; a missing size row is one across.
    sql(QStringLiteral("DELETE FROM FORMATMRG WHERE COD_MRG = 113"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    fila({item(7, 5_dec)});
    EXPECT_EQ(jobs([&](ImpressaoArgox& i) { i.configurada(leEtiquetaConfigurada(*aplicativo), leFilaArgox(*aplicativo)); }).size(), 5);
}

TEST_F(EtiquetasArgoxTest, TheRawFileLayoutDividesThePriceAndPairsItsLabels)
{
    // The price 10 is divided by the 2 passed to feldrin and prints as 5.00, and the letters are
    // cut to the first six, ABCDEF.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 10, VALORLETRAS = 'ABCDEFGH' WHERE COD_RED = 7"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    fila({item(7, 1_dec)});
    const auto saida = jobs([&](ImpressaoArgox& i) { i.feldrin(leFilaArgox(*aplicativo), 2_dec, true); });
    ASSERT_EQ(saida.size(), 2);
    // The single label comes out as two jobs, the first with no records and a quantity of Q0000.
    EXPECT_EQ(saida[0], STX + "L\r\nQ0000\r\nE\r\n");
    // The bar code record carries only the first ten digits, 7891234567. The record without text
    // is still sent.
    const QByteArray esperado = STX + "L\r\n1D21020000100227891234567\r\n101100000370022LOJA MODELO\r\n"
                                      "101100000500022" "5.00 ABCDEF\r\n101100000650022\r\n101100000800022ARROZ TIPO 1\r\n"
                                      "Q0001\r\nE\r\n";
    EXPECT_EQ(saida[1], esperado);
    QFile arquivo(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\Etiqueta.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), esperado);
}

TEST_F(EtiquetasArgoxTest, ASerialPortAndANetworkPrinterTakeTheSameBytes)
{
    fila({item(7, 1_dec)});
    const auto itens = leFilaArgox(*aplicativo);
    const QByteArray esperado = job({"131100000050015ARROZ TIPO 1", "141100000400270" "12.50", "1A10045003000157891234567895"});

    // COM1 is a pseudo-terminal pair: the program writes the slave, the test reads the master.
    const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(mestre, 0);
    // grantpt and unlockpt have to succeed before the slave side can be opened by its name.
    ASSERT_EQ(grantpt(mestre), 0);
    ASSERT_EQ(unlockpt(mestre), 0);
    // ptsname answers a static buffer, so the name is copied into a QString at once.
    porta(QStringLiteral("COM1"), QString::fromLatin1(ptsname(mestre)));
    // The port is asked for in small letters and still reaches the COM1 entry.
    jobs([&](ImpressaoArgox& i) { i.gondola(1, itens); }, QStringLiteral("com1"));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    QByteArray lido;
    // Without O_NONBLOCK a read with too few bytes waiting would hang the test. The loop below
    // tries at most 50 times, 10 ms apart, so it gives up after about half a second.
    fcntl(mestre, F_SETFL, O_NONBLOCK);
    char buf[512];
    for (int i = 0; i < 50 && lido.size() < esperado.size(); ++i) {
        const ssize_t n = read(mestre, buf, sizeof buf);
        if (n > 0) lido.append(buf, int(n));
        else usleep(10000);
    }
    close(mestre);
    // A terminal's default output processing would turn each LF into CR LF, so equal bytes also
    // show that the port was switched to raw output.
    EXPECT_EQ(lido, esperado);

    // "REDE" with a host: the printer's raw socket.
    const int servidor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(servidor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    socklen_t tamanho = sizeof endereco;
    // The address was bound with port 0, which lets the system choose a free one; getsockname
    // reads back which. It is in network byte order, hence the ntohs below.
    getsockname(servidor, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    ASSERT_EQ(listen(servidor, 4), 0);
    jobs([&](ImpressaoArgox& i) { i.gondola(1, itens); }, QStringLiteral("REDE"),
         QStringLiteral("127.0.0.1:%1").arg(ntohs(endereco.sin_port)));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The print has already finished by now. The listening socket completes the connection and
    // buffers the bytes, so one thread can print first and accept afterwards.
    const int conexao = accept(servidor, nullptr, nullptr);
    ASSERT_GE(conexao, 0);
    QByteArray recebido;
    // The loop ends when read answers 0, which needs the printing side to have closed its
    // connection.
    for (ssize_t n; (n = read(conexao, buf, sizeof buf)) > 0;)
        recebido.append(buf, int(n));
    close(conexao);
    close(servidor);
    EXPECT_EQ(recebido, esperado);

    // A port the printer does not know is said, not ignored.
    jobs([&](ImpressaoArgox& i) { i.gondola(1, itens); }, QStringLiteral("LPT9"));
    EXPECT_TRUE(erro.contains(QStringLiteral("LPT9"))) << erro.toStdString();
}

TEST_F(EtiquetasArgoxTest, GondolaFourDrawsEveryLabelOnThePage)
{
    fila({item(7, 5_dec)});
    const vk::report::Document doc = gondola4(leFilaArgox(*aplicativo));
    const QString pdf = folder() + QStringLiteral("/gondola4.pdf");
    ASSERT_TRUE(vk::report::writePdf(doc, pdf));
    // The text is taken back out of the written PDF, so the test covers the renderer as well as
    // gondola4. Five labels must show the product's price and name five times each.
    const QString texto = vk::test::pdfText(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("12.50")), 5);
    EXPECT_EQ(texto.count(QStringLiteral("ARROZ TIPO 1")), 5);
}

} // namespace
