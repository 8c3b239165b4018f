// The NFC-e receipt printers of the makers' libraries: the Epson driver's tag markup and
// management report, and the receipt markup printed through the library renderer on the Daruma
// (11), Bematech (12) and Epson (13) printers, against the printer simulator.
#include "SimuladorTeste.h"

#include <devices/drivers/LibDaruma100.h>

using namespace vk::dispositivos;

namespace {

class NfceBibliotecas : public vk::test::ImpressoraSimulada {
protected:
    TLibDaruma100& epson() { return *static_cast<TLibDaruma100*>(front->driver(FormaDriver::Daruma100)); }
};

TEST_F(NfceBibliotecas, EpsonReadinessAndPaperAskOnlyTheDualPrinter)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("USB"), 233), 1);
    auto& d = epson();
    sim->limpaChamadas();
    d.Produto = QStringLiteral("ECF");
    EXPECT_EQ(d.ImpressoraEstaAtiva_TEF(), 0);
    EXPECT_EQ(d.Fim_de_Papel_TEF(), 0);
    EXPECT_TRUE(sim->chamadas().isEmpty());
    d.Produto = QStringLiteral("DUAL");
    EXPECT_EQ(d.ImpressoraEstaAtiva_TEF(), 1);
    EXPECT_EQ(sim->chamadas(), (QStringList{"IniciaPorta(USB)", "Le_Status()", "FechaPorta()"}));
    sim->define(QStringLiteral("falha.papel"), QStringLiteral("1"));
    EXPECT_EQ(front->Fiscal_Fim_de_Papel_TEF(), 1);
    EXPECT_TRUE(d.PortaAberta); // left open for the report that follows
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    d.EndComm(QStringLiteral("NFCE"));
    d.PortaAberta = false;
    EXPECT_EQ(d.ImpressoraEstaAtiva_TEF(), 0);
}

TEST_F(NfceBibliotecas, EpsonTagMarkupOfEachKind)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("USB"), 233), 1);
    auto& d = epson();
    ASSERT_EQ(d.InitComm(QStringLiteral("USB"), QStringLiteral("NFCE")), 1);
    struct Caso {
        const char* tipo;
        const char* alinhamento;
        const char* marcacao;
    };
    const Caso casos[] = {
        {"N", "C", "<ce><c><b>TOTAL</b></c></ce>\\n"},
        {"N", "E", "<c><b>TOTAL</b></c>\\n"},
        {"n", "C", "<ce><c>TOTAL</c></ce>\\n"},
        {"n", "E", "<c>TOTAL</c>\\n"},
        {"qrc", "C", "<ce><qrcode>TOTAL<lmodulo>4</lmodulo></qrcode></ce>\\n"},
        {"gui", "E", "<gui></gui>\\n"},
        {"gav", "E", "<g></g>\\n"},
    };
    for (const Caso& c : casos) {
        sim->limpaChamadas();
        EXPECT_EQ(d.ComandoTX_Epson(QLatin1String(c.tipo), QStringLiteral("TOTAL"), QLatin1String(c.alinhamento)), 1) << c.tipo;
        EXPECT_EQ(sim->chamadas(), QStringList{QStringLiteral("ImprimeTextoTag(") + QLatin1String(c.marcacao) + QLatin1Char(')')})
            << c.tipo << c.alinhamento;
        EXPECT_FALSE(d.TemTexto);
    }
    // A barcode after text prints the barcode alone and answers the library.
    sim->limpaChamadas();
    EXPECT_EQ(d.ComandoTX_Epson(QStringLiteral("bar"), QStringLiteral("123"), QStringLiteral("E")), 1);
    EXPECT_EQ(sim->chamadas(), (QStringList{"ConfiguraCodigoBarras(90|1|2|0|10)", "ImprimeCodigoBarrasCODE128(123)"}));
    // The printer gone: the library's failure.
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    EXPECT_EQ(d.ComandoTX_Epson(QStringLiteral("n"), QStringLiteral("X"), QStringLiteral("E")), 0);
}

TEST_F(NfceBibliotecas, EpsonManagementReportInBlocksOfTenLines)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("USB"), 233), 1);
    auto& d = epson();
    // Closing without an open port only closes it.
    sim->limpaChamadas();
    EXPECT_EQ(d.FechaRelatorioGerencial_NFC_e(), 0);
    EXPECT_EQ(sim->chamadas(), QStringList{QStringLiteral("FechaPorta()")});

    ASSERT_EQ(d.AbreRelatorioGerencial_NFC_e(QString()), 0);
    EXPECT_EQ(d.AbreRelatorioGerencial_NFC_e(QString()), 0); // already open
    QString texto;
    for (int i = 1; i <= 12; ++i) texto += QStringLiteral("L%1\r\n").arg(i);
    sim->limpaChamadas();
    EXPECT_EQ(d.RelatorioGerencial_NFC_e(texto), 0);
    const auto tags = sim->argumentos(QStringLiteral("ImprimeTextoTag"));
    ASSERT_EQ(tags.size(), 2);
    EXPECT_TRUE(tags[0][0].startsWith(QStringLiteral("<c>L1\\r\\n")));
    EXPECT_TRUE(tags[0][0].endsWith(QStringLiteral("L10</c>\\n")));
    EXPECT_EQ(tags[1][0], QStringLiteral("<c>L11\\r\\nL12</c>\\n"));
    EXPECT_EQ(d.FechaRelatorioGerencial_NFC_e(), 0);
    EXPECT_EQ(sim->numero(QStringLiteral("cortes")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("mp.porta")), 0);
}

// The receipt markup through the library renderer: batches of 15, 16 and 9 lines on each make,
// and a cut in the middle sends the pending lines first.
TEST_F(NfceBibliotecas, TheMarkupPrintsInBatchesOnEachMakersPrinter)
{
    QStringList linhas;
    for (int i = 1; i <= 40; ++i) linhas << QStringLiteral("05^linha %1^+^E").arg(i);
    const QString marcacao = linhas.join(QStringLiteral("\r\n"));
    struct Caso {
        int modelo;
        const char* tipo;
        const char* funcao; // the library call that prints a batch of text
        int extras;         // further calls of that function (the Epson's first line, the cut)
    };
    const Caso casos[] = {{231, "11", "iImprimirTexto_DUAL_DarumaFramework", 1},
                          {232, "12", "FormataTX", 0},
                          {233, "13", "ImprimeTextoTag", 2}};
    for (const Caso& c : casos) {
        ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("USB"), c.modelo), 1) << c.modelo;
        if (c.modelo == 233) epson().InitComm(QStringLiteral("USB"), QStringLiteral("NFCE"));
        sim->limpaChamadas();
        front->PrintMemo_em_Serial_dll_nfce(marcacao, QLatin1String(c.tipo));
        const auto lotes = sim->argumentos(QLatin1String(c.funcao));
        ASSERT_EQ(lotes.size(), 3 + c.extras) << c.tipo;
        const int primeiro = c.modelo == 233 ? 1 : 0;
        EXPECT_EQ(lotes[primeiro][0].count(QStringLiteral("linha ")), 15) << c.tipo;
        EXPECT_EQ(lotes[primeiro + 1][0].count(QStringLiteral("linha ")), 16) << c.tipo;
        EXPECT_EQ(lotes[primeiro + 2][0].count(QStringLiteral("linha ")), 9) << c.tipo;
        EXPECT_TRUE(lotes[primeiro + 2][0].contains(QStringLiteral("linha 40"))) << c.tipo;
        front->Fiscal_EndComm();
    }

    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("USB"), 232), 1);
    sim->limpaChamadas();
    front->PrintMemo_em_Serial_dll_nfce(QStringLiteral("05^antes^+^E\r\n0^^gui^\r\n05^depois^+^E"), QStringLiteral("12"));
    QStringList ordem;
    for (const QString& ch : sim->chamadas())
        if (ch.startsWith(QLatin1String("FormataTX")) || ch.startsWith(QLatin1String("AcionaGuilhotina"))) ordem << ch.section(QLatin1Char('|'), 0, 0);
    // (the last cut is the closing of the report)
    EXPECT_EQ(ordem, (QStringList{"FormataTX(antes\\r\\n", "AcionaGuilhotina(1)", "FormataTX(depois\\r\\n", "AcionaGuilhotina(1)"}));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

} // namespace
