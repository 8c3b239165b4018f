// The Bematech fiscal printer driver (model 1) and its NFC-e side (model 232) against the printer
// simulator built as BEMAFI32 and MP2032: whole sales through the front end, the item and
// closing forms, the error and status analysis, the card-payment close with its questions.
#include "SimuladorTeste.h"

#include <devices/drivers/Libmp40fi300.h>
#include <tests/support/ProcessoFilho.h>
#include <tests/support/ScriptedDialogs.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <csignal>

using namespace vk::dispositivos;

namespace {

// Drives the printer through the front end and then looks at two things in the simulator: the
// values it keeps, such as totals and counters, and the log of library calls with their arguments.
class FiscalBematech : public vk::test::ImpressoraSimulada {
protected:
    // Gives the driver object behind the front end, for calls the tests make on it directly. The
    // cast is unchecked and relies on the Mp40fi300 entry holding this very class.
    TLibmp40fi300& driver() { return *static_cast<TLibmp40fi300*>(front->driver(FormaDriver::Mp40fi300)); }
    // The simulator must be told its model before the port is opened, since the tests expect the
    // sale calls to vary with it. The result is 1 when the printer was opened and 0 when not.
    int abre(const QString& modelo = QStringLiteral("MP40FI II"))
    {
        sim->define(QStringLiteral("modelo"), modelo);
        return front->Fiscal_InitComm(QStringLiteral("COM1"), 1);
    }
    // Sells one item with the quantity split in two texts and the price in thousandths: "0001",
    // "500" and "4000" are 1,5 x 4,00. The answer is 0 for success, the reverse of Fiscal_InitComm
    // and Fiscal_SayCabecalho, where 1 is the good answer.
    int item(const char* codigo, const char* inteiro, const char* decimais, const char* preco)
    {
        return front->Fiscal_SaleItem(QLatin1String(codigo), QStringLiteral("PRODUTO ") + QLatin1String(codigo), QString(),
                                      QLatin1String(inteiro), QLatin1String(decimais), QLatin1String(preco),
                                      QStringLiteral("01"), QStringLiteral("UN"), 1, 0);
    }
};

TEST_F(FiscalBematech, AWholeSaleLeavesThePrintersTotalsEqualToTheSale)
{
    ASSERT_EQ(abre(), 1) << mensagens.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    EXPECT_EQ(item("7891", "0002", "000", "2500"), 0);   // 2 x 2,50
    EXPECT_EQ(item("7892", "0001", "500", "4000"), 0);   // 1,5 x 4,00 (cancelled below)
    EXPECT_EQ(item("7893", "0003", "000", "1990"), 0);   // 3 x 1,99
    // Takes the 6,00 of the second item off again, leaving 5,00 + 5,97 = 10,97 for the subtotal
    // below.
    EXPECT_EQ(front->Fiscal_CancelaItem(QStringLiteral("002"), QString()), 0);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    // A status read with the coupon open tells it, as information only.
    QString subtotal;
    front->Fiscal_StatusECF(2, subtotal);
    // The subtotal comes as fourteen digits in cents, without a separator.
    EXPECT_EQ(subtotal, QStringLiteral("00000000001097"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Atenção...!\r\nST1 - Bit 1 = Cupom Aberto.\r\n")});
    // The notice about the open coupon is expected once. It is cleared so that the check at the
    // end of the sale can demand that nothing else was shown.
    mensagens.clear();
    EXPECT_EQ(front->Fiscal_FechaDireto(QStringLiteral("20.00"), QStringLiteral("10.97"), QStringLiteral("Obrigado"),
                                        QStringLiteral("MARIA"), QStringLiteral("DINHEIRO"), QStringLiteral("0"),
                                        QStringLiteral("0")),
              0);
    // Paid 20,00 for 10,97, so 9,03 of change. The grand total grows by the sale alone, while the
    // payment form is credited with the whole 20,00 handed over.
    EXPECT_EQ(sim->numero(QStringLiteral("troco")), 903);
    EXPECT_EQ(sim->numero(QStringLiteral("gt")), 1097);
    EXPECT_EQ(sim->numero(QStringLiteral("dia.forma.Dinheiro")), 2000);
    // Kind "0" raises the counter of X readings and kind "1" that of Z reductions. Each also uses
    // up a coupon number, but neither moves the grand total.
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("MARIA"), QStringLiteral("0")), 0);
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("MARIA"), QStringLiteral("1")), 0);
    EXPECT_EQ(sim->numero(QStringLiteral("contador.x")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("contador.z")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("contador.cupom")), 3); // the coupon, the X reading, the Z reduction
    EXPECT_EQ(sim->numero(QStringLiteral("gt")), 1097);
    front->Fiscal_EndComm();
    EXPECT_EQ(sim->numero(QStringLiteral("bema.porta")), 0);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();

    // Whole quantities go as type "I", fractions as "F"; the price with three decimals.
    const auto vendas = sim->argumentos(QStringLiteral("Bematech_FI_VendeItem"));
    ASSERT_EQ(vendas.size(), 3);
    // From the fourth argument on: quantity type, quantity, number of price decimals and price,
    // the last padded with blanks to eight places. A fractional quantity goes with a comma.
    EXPECT_EQ(vendas[0].mid(3, 4), (QStringList{"I", "0002", "3", "    2500"}));
    EXPECT_EQ(vendas[1].mid(3, 3), (QStringList{"F", "0001,500", "3"}));
    EXPECT_EQ(vendas[0][7], QStringLiteral("%"));
    EXPECT_EQ(vendas[0][8], QStringLiteral("0000"));
}

TEST_F(FiscalBematech, MfdModelsSendTheQuantityWithDecimalsAndTheMp4000NoItemDiscount)
{
    ASSERT_EQ(abre(QStringLiteral("MP2100 FI")), 1);
    front->Fiscal_SayCabecalho(0, 0, {}, {});
    EXPECT_EQ(item("1", "0002", "000", "2500"), 0);
    auto dep = sim->argumentos(QStringLiteral("Bematech_FI_VendeItemDepartamento"));
    ASSERT_EQ(dep.size(), 1);
    // This model goes through the department call, which gets the three decimals even for a whole
    // quantity: 2 becomes "0002,000".
    EXPECT_EQ(dep[0][4], QStringLiteral("0002,000"));
    EXPECT_EQ(dep[0].mid(5), (QStringList{"0000", "0000", "00", "UN"}));

    front->Fiscal_EndComm();
    // The port was closed with the coupon still open and no new one is opened here. The item sold
    // next therefore joins the first in the same coupon, which is why the simulator counts two at
    // the end.
    ASSERT_EQ(abre(QStringLiteral("MP4000FI E")), 1);
    EXPECT_EQ(item("2", "0001", "500", "1000"), 0);
    auto mfd = sim->argumentos(QStringLiteral("Bematech_FI_VendeItemArredondamentoMFD"));
    ASSERT_EQ(mfd.size(), 1);
    EXPECT_EQ(mfd[0][4], QStringLiteral("0001,500"));
    EXPECT_EQ(mfd[0].mid(6), (QStringList{"00,00", "00,00", "1"}));
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.itens")), 2);
}

TEST_F(FiscalBematech, TheClosingNamesThePaymentFormAndTellsItInTheMessage)
{
    // One closing per row: the payment form and the flag given to the front end, the name the
    // printer must receive, and whether the message must gain a line telling the form.
    struct Caso {
        const char* forma;
        bool indicador;
        const char* enviada;
        bool linha;
    };
    // The same "VENDA A PRAZO" is sent as it came without the flag and as "Venda a Prazo" with it.
    // Of the forms tried, only the card is told in the message as well.
    const Caso casos[] = {
        {"dinheiro", false, "Dinheiro", false},
        {"CARTAO", false, "CARTAO", true},
        {"VENDA A PRAZO", false, "VENDA A PRAZO", false},
        {"VENDA A PRAZO", true, "Venda a Prazo", false},
    };
    ASSERT_EQ(abre(), 1);
    for (const Caso& c : casos) {
        // Emptying the log each turn makes the single closing call found below the one of this
        // row.
        sim->limpaChamadas();
        ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
        item("1", "0001", "000", "10000");
        EXPECT_EQ(front->Fiscal_FechaDireto(QStringLiteral("10.00"), QStringLiteral("10.00"), QStringLiteral("Volte sempre"),
                                            QStringLiteral("ANA"), QLatin1String(c.forma), QStringLiteral("0"),
                                            QStringLiteral("0"), {}, {}, c.indicador),
                  0)
            << c.forma << mensagens.join(QLatin1Char('\n')).toStdString();
        const auto fecha = sim->argumentos(QStringLiteral("Bematech_FI_FechaCupom"));
        ASSERT_EQ(fecha.size(), 1);
        EXPECT_EQ(fecha[0][0], QLatin1String(c.enviada));
        // The simulator's log writes a line break as visible backslash letters, hence the doubled
        // backslashes.
        EXPECT_EQ(fecha[0][5], c.linha ? QStringLiteral("Forma de Pagamento: CARTAO\\r\\nVolte sempre") : QStringLiteral("Volte sempre"));
        // The drawer opens before the coupon closes.
        const QStringList todas = sim->chamadas();
        EXPECT_LT(todas.indexOf(QStringLiteral("Bematech_FI_AcionaGaveta()")), todas.indexOf(QRegularExpression(QStringLiteral("^Bematech_FI_FechaCupom.*"))));
    }
    // The printer adds up forms whatever their letter case: "CARTAO" counts under "Cartao", and
    // the two spellings of the credit sale share one total of 2 x 10,00.
    EXPECT_EQ(sim->numero(QStringLiteral("dia.forma.Cartao")), 1000);
    EXPECT_EQ(sim->numero(QStringLiteral("dia.forma.Venda a Prazo")), 2000);
}

TEST_F(FiscalBematech, TheCustomerDocumentLineIsRebuiltAndMovedFirst)
{
    const QString m = QStringLiteral("Obrigado\r\nVolte sempre\r\nCNPJ/CPF:12345678901 / F: 5555-1234\r\nFim");
    // Eleven digits are written as a CPF and fourteen as a CNPJ. The number is padded to 21
    // places, so "/ F:" stays in the same column for both: 14 characters plus 7 blanks, or 18 plus
    // 3. The rebuilt text ends with a line break even when the one given had none.
    EXPECT_EQ(TLibmp40fi300::trocaLinhaCpf(m),
              QStringLiteral("CNPJ/CPF: 123.456.789-01       / F: 5555-1234\r\nObrigado\r\nVolte sempre\r\nFim\r\n"));
    EXPECT_EQ(TLibmp40fi300::trocaLinhaCpf(QStringLiteral("CNPJ/CPF: 11222333000181 / F:\r\nA")),
              QStringLiteral("CNPJ/CPF: 11.222.333/0001-81   / F:\r\nA\r\n"));
    // No document: the message stays as it was.
    EXPECT_EQ(TLibmp40fi300::trocaLinhaCpf(QStringLiteral("A\r\nCNPJ/CPF: / F: 1")), QStringLiteral("A\r\nCNPJ/CPF: / F: 1"));
}

TEST_F(FiscalBematech, ARefusedOpeningIsAPendingCouponWhateverTheSubtotal)
{
    ASSERT_EQ(abre(), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    // Open without items (subtotal 0): the coupon did not open now, it is pending.
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 0);
    // With an item sold the subtotal is no longer zero; the second refusal must give the same
    // answer as the one on the empty coupon.
    item("1", "0001", "000", "1000");
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 0);
    EXPECT_TRUE(mensagens.join(QLatin1Char('\n')).contains(QStringLiteral("ST2 - Bit 0 = Comando nao Executado.")));
    QString estado;
    // Kind 6 answers with the state of the coupon as a word, where kind 2, used in the sale test,
    // gives the subtotal.
    front->Fiscal_StatusECF(6, estado);
    EXPECT_EQ(estado, QStringLiteral("ABERTO"));
    front->Fiscal_CancelaCupom(QStringLiteral("ANA"), QStringLiteral("ABERTO"));
    front->Fiscal_StatusECF(6, estado);
    EXPECT_EQ(estado, QStringLiteral("FECHADO"));
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    // Cancelling is what frees the printer: only after it does an opening answer 1 again.
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
}

TEST_F(FiscalBematech, ErrorCodesAndStatusBitsAreToldAndOnlyErrorsFail)
{
    // Each row forces one state in the simulator by key and value, then gives the result of the
    // command (0 is success) and a piece of the message expected.
    struct Caso {
        const char* chave;
        const char* valor;
        int resultado;
        const char* texto; // nullptr: nothing shown
    };
    // The forced status values are single bits: 2 is bit 1, 32 is bit 5, 64 is bit 6. An open
    // coupon is told but does not fail the command, and bit 6 of ST1 is not even told. The return
    // code -27 passes as success when the status bytes bring no error, while -6 and 0 are failures
    // of their own.
    const Caso casos[] = {
        {"forca.st1", "64", 0, nullptr},
        {"forca.st1", "2", 0, "ST1 - Bit 1 = Cupom Aberto."},
        {"forca.st1", "32", 1, "ST1 - Bit 5 = Erro no Relogio."},
        {"falha.papel", "1", 1, "ST1 - Bit 7 = Fim de Papel."},
        {"forca.st2", "16", 1, "ST2 - Bit 4 = Aliquota nao Programada."},
        {"falha.Bematech_FI_AcionaGaveta", "-27", 0, nullptr},
        {"falha.Bematech_FI_AcionaGaveta", "-6", 1, "Impressora Desligada ou Desconectada"},
        {"falha.Bematech_FI_AcionaGaveta", "0", 1, "Erro de Comunicação !"},
        {"falha.nak", "1", 1, "A Impressora retornou NAK."},
    };
    ASSERT_EQ(abre(), 1);
    for (const Caso& c : casos) {
        mensagens.clear();
        sim->define(QLatin1String(c.chave), QLatin1String(c.valor));
        // Opening the drawer needs no coupon, so the result depends on the forced state alone.
        EXPECT_EQ(driver().OpenCash(), c.resultado) << c.chave << "=" << c.valor;
        if (c.texto) {
            ASSERT_FALSE(mensagens.isEmpty()) << c.chave << "=" << c.valor;
            EXPECT_TRUE(mensagens.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.texto))) << c.chave << " " << mensagens.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
        }
        // An empty value takes the forced state away; left in place it would spoil the rows that
        // follow.
        sim->define(QLatin1String(c.chave), QString());
        driver().AvancaLinha(1); // a good command: the status bytes are clean again
    }
    // Codes the library does not know, and a rate not programmed.
    EXPECT_EQ(TLibmp40fi300::NomedoErro(91), QStringLiteral("Não há cupom a cancelar"));
    // A code missing from the table gets the general text instead of an empty one.
    EXPECT_EQ(TLibmp40fi300::NomedoErro(5), QStringLiteral("Erro não Identificado"));
    mensagens.clear();
    // A coupon has to be open first, so that the refusal of the item below can only concern its
    // rate "99".
    front->Fiscal_SayCabecalho(0, 0, {}, {});
    EXPECT_EQ(front->Fiscal_SaleItem(QStringLiteral("1"), QStringLiteral("X"), {}, QStringLiteral("0001"), QStringLiteral("000"),
                                     QStringLiteral("100"), QStringLiteral("99"), QStringLiteral("UN"), 1, 0),
              1);
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Alíquota não programada !"));
}

TEST_F(FiscalBematech, ReportKindsThePrinterHasNotAnswerFailureWithoutACall)
{
    ASSERT_EQ(abre(), 1);
    // Drops the calls made by the opening, so that an empty log afterwards proves the two refused
    // kinds never reached the library.
    sim->limpaChamadas();
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("6")), 1);
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("7")), 1);
    EXPECT_TRUE(sim->chamadas().isEmpty()) << sim->chamadas().join(QLatin1Char('\n')).toStdString();
    // Cancelling with no coupon to cancel is refused by the printer.
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("3")), 1);
    EXPECT_TRUE(mensagens.join(QLatin1Char('\n')).contains(QStringLiteral("Cancelamento nao Permitido")));
}

TEST_F(FiscalBematech, LinkedReceiptsGoInBlocksOfThreeLinesAndCashAsAManagementReport)
{
    ASSERT_EQ(abre(), 1);
    const QString texto = QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
    EXPECT_EQ(driver().CupomVinculado(QStringLiteral("Cartao"), QStringLiteral("10,00"), QStringLiteral("000001"), texto), 0);
    const auto usa = sim->argumentos(QStringLiteral("Bematech_FI_UsaComprovanteNaoFiscalVinculado"));
    // Seven lines make three calls, of 3, 3 and 1 lines. The last block has no line break because
    // the text ended without one.
    ASSERT_EQ(usa.size(), 3);
    EXPECT_EQ(usa[0][0], QStringLiteral("1\\r\\n2\\r\\n3\\r\\n"));
    EXPECT_EQ(usa[2][0], QStringLiteral("7"));
    EXPECT_EQ(sim->numero(QStringLiteral("vinculados")), 1);

    sim->limpaChamadas();
    // Cash must not open a linked receipt. The same text goes out as a management report, in the
    // same three blocks, and the report has to be closed at the end or it would stay open on the
    // printer.
    EXPECT_EQ(driver().CupomVinculado(QStringLiteral("DINHEIRO"), QStringLiteral("10,00"), QStringLiteral("000001"), texto), 0);
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_AbreComprovanteNaoFiscalVinculado")).isEmpty());
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_RelatorioGerencial")).size(), 3);
    EXPECT_EQ(sim->numero(QStringLiteral("relatorios")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("relatorio.aberto")), 0);
}

TEST_F(FiscalBematech, TheCardPaymentCloseRetriesWhileTheOperatorSaysYes)
{
    ASSERT_EQ(abre(), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    item("1", "0001", "000", "5000");
    sim->define(QStringLiteral("falha.papel"), QStringLiteral("1"));
    {
        // The block ends this script of answers before the second one is set up further down.
        vk::test::ScriptedDialogs dialogs;
        // The inspection runs while the question is on the screen. It puts the paper back there,
        // so that the answer "Sim" leads to a second try that succeeds.
        dialogs.expect(QStringLiteral("Fim do Papel. Tente Imprimir Novamente ?"))
            .inspect([this](QDialog&) {
                EXPECT_EQ(sim->numero(QStringLiteral("teclado.travado")), 0); // unlocked while asking
                sim->define(QStringLiteral("falha.papel"), QString());
            })
            .click(QStringLiteral("Sim"));
        EXPECT_EQ(front->Fiscal_FechaDireto_TEF(QStringLiteral("5.00"), QStringLiteral("5.00"), QStringLiteral("TEF"),
                                                QStringLiteral("ANA"), QStringLiteral("Cartao"), QStringLiteral("0"),
                                                QStringLiteral("0")),
                  0)
            << mensagens.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 0);
    EXPECT_EQ(sim->numero(QStringLiteral("teclado.travado")), 0);
    // Shows that the keyboard was locked at some point; the zero checked above would also be there
    // if it had never been.
    EXPECT_FALSE(sim->chamadas(QStringLiteral("eTEF_TravarTeclado_ECF_Daruma")).isEmpty());

    // The printer off and the operator giving up: failure, the coupon stays open.
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    item("1", "0001", "000", "5000");
    // A printer that is off brings another question than missing paper does. Answered with "Não",
    // the close gives up and returns 1.
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    vk::test::ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Impressora Não Responde. Tente Imprimir Novamente ?")).click(QStringLiteral("Não"));
    EXPECT_EQ(front->Fiscal_FechaDireto_TEF(QStringLiteral("5.00"), QStringLiteral("5.00"), QStringLiteral("TEF"),
                                            QStringLiteral("ANA"), QStringLiteral("Cartao"), QStringLiteral("0"),
                                            QStringLiteral("0")),
              1);
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 1);
}

TEST_F(FiscalBematech, AMissingLibraryOrFunctionOpensNothingAndSaysWhy)
{
    // This file maps the library's name to a path. It is read again at each opening, so rewriting
    // or removing it takes effect on the same front end.
    QFile conf(QDir(folder()).filePath(QStringLiteral("vorlen.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[bibliotecas]\nBEMAFI32=/nao/existe/libBEMAFI32.so\n");
    conf.close();
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 0);
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("BEMAFI32"))) << mensagens.last().toStdString();
    // With no library loaded a sale must answer failure, not reach for a function that is not
    // there.
    EXPECT_EQ(front->Fiscal_SaleItem(QStringLiteral("1"), QStringLiteral("X"), {}, QStringLiteral("0001"), QStringLiteral("000"),
                                     QStringLiteral("100"), QStringLiteral("01"), QStringLiteral("UN"), 1, 0),
              1);

    // A library without the maker's functions: Qt's own core library stands in.
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // This file loads well but has none of the printer's functions, so the failure comes one step
    // later and the message names the function that was not found.
    conf.write("[bibliotecas]\nBEMAFI32=" + QLibraryInfo::path(QLibraryInfo::LibrariesPath).toUtf8() + "/libQt6Core.so.6\n");
    conf.close();
    mensagens.clear();
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 0);
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("Bematech_FI_AbrePortaSerial"))) << mensagens.last().toStdString();

    QFile::remove(conf.fileName());
    // Two failed openings must leave nothing behind that blocks a good one.
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 1);
}

TEST_F(FiscalBematech, Mp2032IniChoosesTheModelAndIsWrittenWholeWhenMissing)
{
    const QString ini = QDir(folder()).filePath(QStringLiteral("mp2032.ini"));
    struct Caso {
        const char* conteudo; // nullptr: no file
        const char* modelo;
    };
    // The model is 7 both without a file and with a value that is not a number; only a number such
    // as 8 is passed on.
    const Caso casos[] = {{nullptr, "7"}, {"[Sistema]\nModeloImpressora=8\n", "8"}, {"[Sistema]\nModeloImpressora=mp\n", "7"}};
    for (const Caso& c : casos) {
        // Needed in each turn, since a driver that finds no file writes one, and that one would be
        // read by the next case.
        QFile::remove(ini);
        if (c.conteudo) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
        }
        sim->limpaChamadas();
        // A driver of its own for each case, so that no port state or model is carried over from
        // the one before.
        TLibmp40fi300 d(*front);
        ASSERT_EQ(d.InitComm(QStringLiteral("usb"), QStringLiteral("NFCE")), 1);
        // The port is kept in capitals however it was typed.
        EXPECT_EQ(d.PortaNFCe, QStringLiteral("USB"));
        EXPECT_EQ(sim->chamadas(QStringLiteral("ConfiguraModeloImpressora")), QStringList{QStringLiteral("ConfiguraModeloImpressora(") + QLatin1String(c.modelo) + QLatin1Char(')')});
        EXPECT_EQ(d.InitComm(QStringLiteral("usb"), QStringLiteral("NFCE")), 1); // already open: no new opening
        EXPECT_EQ(sim->chamadas(QStringLiteral("IniciaPorta")).size(), 1);
        // Closes the port while the driver still exists, so that the next case makes a real
        // opening again.
        d.EndComm(QStringLiteral("NFCE"));
    }
    QFile::remove(ini);
    TLibmp40fi300 d(*front);
    d.InitComm(QStringLiteral("USB"), QStringLiteral("NFCE"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte by byte, so the order of the keys, the comment lines and the plain line ends
    // all count.
    EXPECT_EQ(f.readAll(), QByteArray("[Sistema]\nLog=1\nPath=C:\\\nControlePorta=1\nSetComando=0\nIniciaPortaMS=3800\n"
                                      "ModeloImpressora=7\n#ModeloImpressora 4200=7 mp4200\n#ModeloImpressora 2500=8 mp2500\n"));
}

TEST_F(FiscalBematech, RawPrintingOnTheNfceReceiptPrinter)
{
    TLibmp40fi300 d(*front);
    ASSERT_EQ(d.InitComm(QStringLiteral("USB"), QStringLiteral("NFCE")), 1);
    sim->limpaChamadas();
    // Success is any value but 0 here, the reverse of the report calls further down, which answer
    // 0 when all went well.
    EXPECT_NE(d.ComandoTX_bema(QStringLiteral("N"), QStringLiteral("TOTAL"), QStringLiteral("C")), 0);
    // The log writes control bytes as numbers in angle brackets, and the figure after the bar is
    // the length: <27>a<1> is three bytes. The text gets its line end from the driver, and the
    // commands sent before it are followed by one more after it.
    EXPECT_EQ(sim->chamadas(), (QStringList{"ComandoTX(<27>a<1>|3)", "AjustaLarguraPapel(58)", "ComandoTX(<27>3<18>|3)",
                                            "FormataTX(TOTAL\\r\\n|1|0|0|0|1)", "ComandoTX(<27>@<13>|3)"}));
    sim->limpaChamadas();
    // The short code is filled with zeros on the left to five digits: 123 is printed as 00123.
    d.ComandoTX_bema(QStringLiteral("bar"), QStringLiteral("123"), QString());
    d.ComandoTX_bema(QStringLiteral("gav"), QString(), QString());
    EXPECT_EQ(sim->chamadas(), (QStringList{"ConfiguraCodigoBarras(90|1|2|0|10)", "ImprimeCodigoBarrasCODE128(00123)",
                                            "ComandoTX(<27>v<140>|3)"}));
    EXPECT_EQ(sim->numero(QStringLiteral("gaveta")), 1);

    // A management report of 12 lines: ten, then two, each without its last line end.
    d.EndComm(QStringLiteral("NFCE"));
    // The port was closed just before, so opening the report has to open it again by itself.
    ASSERT_EQ(d.AbreRelatorioGerencial_NFC_e(QStringLiteral("USB")), 0);
    sim->limpaChamadas();
    QString texto;
    // Twelve lines pass the limit of ten per call by two, which gives one full block and one short
    // one.
    for (int i = 1; i <= 12; ++i) texto += QStringLiteral("L%1\r\n").arg(i);
    EXPECT_EQ(d.RelatorioGerencial_NFC_e(texto), 0);
    const auto linhas = sim->argumentos(QStringLiteral("FormataTX"));
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0][0].startsWith(QStringLiteral("L1\\r\\n")));
    EXPECT_TRUE(linhas[0][0].endsWith(QStringLiteral("L10\\r\\n")));
    EXPECT_EQ(linhas[1][0], QStringLiteral("L11\\r\\nL12\\r\\n"));
    // Closing the report cuts the paper once and closes the port as well.
    EXPECT_EQ(d.FechaRelatorioGerencial_NFC_e(), 0);
    EXPECT_EQ(sim->numero(QStringLiteral("cortes")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("mp.porta")), 0);

    // A printer that does not answer: the error box and the library's failure.
    mensagens.clear();
    // The port is shut since the report was closed. A command sent in this state shows the error
    // box and returns 0, which means failure for this call.
    EXPECT_EQ(d.ComandoTX_bema(QStringLiteral("n"), QStringLiteral("X"), QStringLiteral("E")), 0);
    EXPECT_TRUE(mensagens.value(0).startsWith(QStringLiteral("Problemas na impressão do caracter gráfico.\nPossíveis causas")));
}

// A program killed with a coupon open: the next program finds it pending on the same printer.
TEST_F(FiscalBematech, ACouponLeftOpenByAKilledProgramIsFoundPendingAndCancelled)
{
    // Starts the test program again with only the child's tests selected, and hands it the
    // parent's simulator file through the environment. Both processes thus work on the same
    // printer state.
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("FiscalBematechFilho.*"), {{QStringLiteral("VORLEN_SIMULADOR_PAI"), sim->arquivo()}});
    // The child must have been killed. Had it ended in the usual way, because one of its own
    // checks failed, the rest of this test would prove nothing.
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 1);
    ASSERT_EQ(abre(), 1);
    // Opening answers 0, as for a coupon left open by the same program: the pending state is kept
    // by the printer and not by the driver.
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 0);
    front->Fiscal_CancelaCupom(QStringLiteral("ANA"), QStringLiteral("ABERTO"));
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 0);
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
}

// The other half of the test above. In an ordinary run the environment variable is absent and its
// test is skipped; only the parent starts it for real.
class FiscalBematechFilho : public FiscalBematech {
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp, so an ordinary run prepares no simulator for
        // this test.
        if (!qEnvironmentVariableIsSet("VORLEN_SIMULADOR_PAI")) GTEST_SKIP() << "runs as the child of the killed-program test";
        FiscalBematech::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skip in SetUp. Without this condition the base
        // would take down what was never set up.
        if (qEnvironmentVariableIsSet("VORLEN_SIMULADOR_PAI")) FiscalBematech::TearDown();
    }
};

TEST_F(FiscalBematechFilho, DiesWithACouponOpen)
{
    ASSERT_EQ(abre(), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    ASSERT_EQ(item("1", "0001", "000", "1000"), 0);
    // SIGKILL cannot be caught, so neither TearDown nor any destructor runs: the port is not
    // closed and the coupon stays open, as after a real crash.
    std::raise(SIGKILL);
}

} // namespace
