// The Daruma driver (fiscal printer, model 4; DUAL printer of the NFC-e receipts, model 231)
// against the printer simulator built as DarumaFramework.
#include "SimuladorTeste.h"

#include <devices/drivers/LibDaruma121.h>
#include <tests/support/ScriptedDialogs.h>

using namespace vk::dispositivos;

namespace {

// Fixture for the Daruma tests: the base class supplies the front end, the simulator and the
// collected messages, and each test calls Fiscal_InitComm with the model it wants before it uses
// the printer.
class FiscalDaruma : public vk::test::ImpressoraSimulada {
protected:
    // The cast is unchecked and the pointer is dereferenced at once, so the front end must already
    // hold a TLibDaruma121 under this key. The test that uses it first initialises model 231.
    TLibDaruma121& driver() { return *static_cast<TLibDaruma121*>(front->driver(FormaDriver::Daruma121)); }
    // Sells one item with the code, unit and rate fixed. The quantity comes in two strings, "0001"
    // and "500" for 1,5, and the price has three implied decimals, so "2500" is 2,50. Returns 0
    // when the printer takes the item and 1 when it refuses.
    int item(const char* inteiro, const char* decimais, const char* preco, const QString& complemento = {})
    {
        return front->Fiscal_SaleItem(QStringLiteral("789"), QStringLiteral("ARROZ TIPO 1"), complemento, QLatin1String(inteiro),
                                      QLatin1String(decimais), QLatin1String(preco), QStringLiteral("01"),
                                      QStringLiteral("UN"), 1, 0);
    }
};

TEST_F(FiscalDaruma, AWholeSaleLeavesThePrintersTotalsEqualToTheSale)
{
    // Success is 1 for Fiscal_InitComm and Fiscal_SayCabecalho, but 0 for the sale, cancel, close
    // and report calls below. The port goes in as com1, and the library's register must hold it in
    // capitals.
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("com1"), 4), 1) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim->valor(QStringLiteral("daruma.reg.ECF\\PortaSerial")), QStringLiteral("COM1"));
    EXPECT_EQ(sim->valor(QStringLiteral("daruma.produto")), QStringLiteral("ECF"));
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    EXPECT_EQ(item("0002", "000", "2500"), 0);   // 2 x 2,50
    EXPECT_EQ(item("0001", "500", "4000"), 0);   // 1,5 x 4,00, cancelled
    EXPECT_EQ(item("0003", "000", "1990"), 0);   // 3 x 1,99
    // Items are cancelled by their position in the coupon. Without the second one (6,00) the sale
    // is 5,00 + 5,97 = 10,97, the total given to the closing below.
    EXPECT_EQ(front->Fiscal_CancelaItem(QStringLiteral("2"), QString()), 0);
    // The lock has to be released once the commands are done, or the operator would be left
    // without a keyboard.
    EXPECT_EQ(sim->numero(QStringLiteral("teclado.travado")), 0);
    EXPECT_EQ(front->Fiscal_FechaDireto(QStringLiteral("20.00"), QStringLiteral("10.97"), QStringLiteral("Obrigado"),
                                        QStringLiteral("ANA"), QStringLiteral("cartao credito"), QStringLiteral("0"),
                                        QStringLiteral("0")),
              0)
        << mensagens.join(QLatin1Char('\n')).toStdString();
    // The simulator keeps money in cents: 20,00 paid less 10,97 sold is 9,03 of change, and the
    // grand total holds the sale and not the amount paid.
    EXPECT_EQ(sim->numero(QStringLiteral("troco")), 903);
    EXPECT_EQ(sim->numero(QStringLiteral("gt")), 1097);
    // The day's total of a payment form takes what was handed over, 2000, not the 1097 of the
    // sale.
    EXPECT_EQ(sim->numero(QStringLiteral("dia.forma.Cartao")), 2000);
    // Arguments are indexed first by call and then by position, so [0][1] is the second argument
    // of the first call.
    const auto encerra = sim->argumentos(QStringLiteral("iCFEncerrar_ECF_Daruma"));
    ASSERT_EQ(encerra.size(), 1);
    // The message carries the form as the caller typed it, while the payment itself goes out as
    // Cartao. The line break is the four characters backslash, r, backslash, n and not a real CR
    // LF.
    EXPECT_EQ(encerra[0][1], QStringLiteral("Forma de Pagamento: cartao credito\\r\\nObrigado"));
    EXPECT_EQ(sim->argumentos(QStringLiteral("iCFEfetuarPagamento_ECF_Daruma"))[0][0], QStringLiteral("Cartao"));

    // Kind 0 is the X report, which is made without a question here; kind 1 is the Z reduction,
    // which asks first, so its answer is scripted before the call.
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("0")), 0);
    {
        vk::test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja emitir a Redução Z ?")).click(QStringLiteral("Sim"));
        EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("1")), 0);
    }
    EXPECT_EQ(sim->numero(QStringLiteral("contador.x")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("contador.z")), 1);
    // The sale, the X report and the Z reduction each take one number from the coupon counter.
    EXPECT_EQ(sim->numero(QStringLiteral("contador.cupom")), 3);
    front->Fiscal_EndComm();
    // Ending communication has work of its own: it puts the product entry under START to FS345 and
    // leaves the port closed.
    EXPECT_EQ(sim->valor(QStringLiteral("daruma.reg.START\\Produto")), QStringLiteral("FS345"));
    EXPECT_EQ(sim->numero(QStringLiteral("daruma.porta")), 0);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();

    // The description padded to 29; the quantity and price as the front end shaped them.
    const auto vendas = sim->argumentos(QStringLiteral("iCFVenderSemDesc_ECF_Daruma"));
    // The cancelled item still counts as a sale call, because the cancellation is a separate
    // command sent afterwards.
    ASSERT_EQ(vendas.size(), 3);
    // Quantity and price both travel as eight digits with three decimals: 1,5 is 00001500 and 4,00
    // is 00004000.
    EXPECT_EQ(vendas[1].mid(0, 3), (QStringList{"01", "00001500", "00004000"}));
    EXPECT_EQ(vendas[0][5], QStringLiteral("ARROZ TIPO 1                 "));
}

TEST_F(FiscalDaruma, PriceDecimalsDescriptionComplementAndAnOpenCouponAtTheHeader)
{
    // The printer is told to use two price decimals, so the front end's 2500 (three decimals) has
    // to be rescaled by the driver. Sent unchanged it would be read as 25,00.
    sim->define(QStringLiteral("decimais.preco"), QStringLiteral("2"));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 4), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    EXPECT_EQ(item("0002", "000", "2500", QStringLiteral("INTEGRAL 5KG")), 0);
    const auto venda = sim->argumentos(QStringLiteral("iCFVenderSemDesc_ECF_Daruma"));
    ASSERT_EQ(venda.size(), 1);
    // With two decimals the price is seven digits wide: 2,50 becomes 0000250.
    EXPECT_EQ(venda[0][2], QStringLiteral("0000250"));
    // A complement follows the description after one space, and the joined text is sent at its own
    // 25 characters, whereas the plain description of the sale above was filled up to 29.
    EXPECT_EQ(venda[0][5], QStringLiteral("ARROZ TIPO 1 INTEGRAL 5KG"));
    // The printed line proves the scale from the printer's side: 2 x 2,50 is 5,00.
    EXPECT_EQ(sim->papel().contains(QStringLiteral("= 5,00")), true) << sim->papel().toStdString();

    // A header with a coupon open cancels it, then opens the new one.
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 1);
    // The old coupon had one item, so a count of zero shows that the open coupon is the new one.
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.itens")), 0);
}

TEST_F(FiscalDaruma, StatusReductionQuestionAndReportsThePrinterHasNot)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 4), 1);
    // The output starts with a value no status gives, so a call that left it untouched would be
    // noticed.
    QString estado = QStringLiteral("x");
    front->Fiscal_StatusECF(6, estado);
    EXPECT_EQ(estado, QStringLiteral("FECHADO"));
    front->Fiscal_SayCabecalho(0, 0, {}, {});
    front->Fiscal_StatusECF(6, estado);
    EXPECT_EQ(estado, QStringLiteral("ABERTO"));
    // No answer from the printer is no state at all.
    sim->define(QStringLiteral("falha.rRetornarInformacao_ECF_Daruma"), QStringLiteral("0"));
    front->Fiscal_StatusECF(6, estado);
    // The output must be emptied, because the earlier ABERTO left standing would pass for a fresh
    // answer.
    EXPECT_EQ(estado, QString());
    sim->define(QStringLiteral("falha.rRetornarInformacao_ECF_Daruma"), QString());
    // The coupon opened for the status check is cancelled here, so the reports and the refused
    // sale below start with none open.
    front->Fiscal_CancelaCupom(QStringLiteral("ANA"), QStringLiteral("ABERTO"));

    QString data, numero;
    // The printer's clock is year, month, day, hour, minute and second in one string. Kind 3 turns
    // the date round to 141226, day first with a two-digit year, and kind 4 gives the time 093005.
    sim->define(QStringLiteral("relogio"), QStringLiteral("20261214093005"));
    front->Fiscal_StatusECF(3, data);
    EXPECT_EQ(data, QStringLiteral("141226"));
    front->Fiscal_StatusECF(4, data);
    EXPECT_EQ(data, QStringLiteral("093005"));
    front->Fiscal_StatusECF(5, numero);
    // The one coupon opened so far has number 1 although it was cancelled, and the number comes
    // back in four digits.
    EXPECT_EQ(numero, QStringLiteral("0001"));

    // A reduction that is not pending asks first; No makes none.
    {
        vk::test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("A Redução Z não esta pendente para ser emitida.")).click(QStringLiteral("Não"));
        // Giving up at the question counts as failure, so the caller gets 1; the library must not
        // have been asked for a reduction, and the keyboard must be free again.
        EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("1")), 1);
    }
    EXPECT_TRUE(sim->chamadas(QStringLiteral("iReducaoZ_ECF_Daruma")).isEmpty());
    EXPECT_EQ(sim->numero(QStringLiteral("teclado.travado")), 0);
    // A pending one is made without a question.
    sim->define(QStringLiteral("z.pendente"), QStringLiteral("1"));
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("1")), 0);
    EXPECT_EQ(sim->numero(QStringLiteral("contador.z")), 1);
    // A report kind that this driver does not have answers 1, the same as a failed report.
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("7")), 1);

    // A refusal is explained by the library, with its error number.
    mensagens.clear();
    // No coupon is open at this point, so the printer refuses the item. The single message joins
    // the method's return, the error number and the warning number with bare carriage returns.
    EXPECT_EQ(front->Fiscal_SaleItem(QStringLiteral("1"), QStringLiteral("X"), {}, QStringLiteral("0001"), QStringLiteral("000"),
                                     QStringLiteral("100"), QStringLiteral("01"), QStringLiteral("UN"), 1, 0),
              1);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Retorno do Método = [-1] - Erro do metodo\rNúmero Erro = 78\rNúmero Aviso = 0")});
}

TEST_F(FiscalDaruma, TheDualPrinterIsPreparedInTheLibrarysOrderAndPrintsReportsInBlocksOfTen)
{
    // Communication is opened and closed at once so that the call log holds the preparation and
    // the ending alone.
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM3"), 231), 1);
    front->Fiscal_EndComm();
    // The whole log is compared, so an added, missing or moved call fails. Register paths are
    // passed with two backslashes between group and name, while the simulator's entries read in
    // the first test are named with one.
    EXPECT_EQ(sim->chamadas(), (QStringList{"eDefinirProduto_Daruma(DUAL)", "regAlterarValor_Daruma(DUAL\\\\ControleAutomatico|1)",
                                            "regAlterarValor_Daruma(DUAL\\\\PortaComunicacao|COM3)",
                                            "eBuscarPortaVelocidade_DUAL_DarumaFramework()", "eFecharSerial_Daruma()",
                                            "regAlterarValor_Daruma(START\\\\Produto|FS345)"}));

    sim->limpaChamadas();
    // From here the test talks to the driver itself, because the NFC-e report methods are called
    // on it and not through the front end. The log was emptied first, so the blocks counted below
    // belong to this report.
    auto& d = driver();
    ASSERT_EQ(d.AbreRelatorioGerencial_NFC_e(QStringLiteral("COM3")), 0);
    QString texto;
    // Twenty-five lines make two full blocks of ten and a rest of five; two more text calls end
    // the report, which gives the five calls expected.
    for (int i = 1; i <= 25; ++i) texto += QStringLiteral("Linha %1\r\n").arg(i);
    EXPECT_EQ(d.RelatorioGerencial_NFC_e(texto), 0);
    EXPECT_EQ(d.FechaRelatorioGerencial_NFC_e(), 0);
    const auto blocos = sim->argumentos(QStringLiteral("iImprimirTexto_DUAL_DarumaFramework"));
    ASSERT_EQ(blocos.size(), 5);
    EXPECT_EQ(blocos[0][0].count(QStringLiteral("Linha")), 10);
    EXPECT_EQ(blocos[1][0].count(QStringLiteral("Linha")), 10);
    EXPECT_EQ(blocos[2][0], QStringLiteral("<c>Linha 21\\r\\nLinha 22\\r\\nLinha 23\\r\\nLinha 24\\r\\nLinha 25</c>"));
    EXPECT_TRUE(blocos[0][0].startsWith(QStringLiteral("<c>Linha 1\\r\\n")));
    EXPECT_TRUE(blocos[0][0].endsWith(QStringLiteral("Linha 10</c>")));
    // The last text sent is the cutting command, and it cuts the paper once.
    EXPECT_EQ(blocos[4][0], QStringLiteral("<gui></gui>"));
    EXPECT_EQ(sim->numero(QStringLiteral("cortes")), 1);

    // The paper test of the DUAL printer and of the fiscal printer.
    d.Produto = QStringLiteral("DUAL");
    // The driver picks the check by its Produto, set by hand here. The answer 0 means there is
    // paper, and 1 comes back once the paper fault is defined, for the DUAL printer and for the
    // fiscal one.
    EXPECT_EQ(d.Fim_de_Papel_TEF(), 0);
    sim->define(QStringLiteral("falha.papel"), QStringLiteral("1"));
    EXPECT_EQ(d.Fim_de_Papel_TEF(), 1);
    d.Produto = QStringLiteral("ECF");
    EXPECT_EQ(d.Fim_de_Papel_TEF(), 1);
    EXPECT_EQ(d.ImpressoraEstaAtiva_TEF(), 1);
}

TEST_F(FiscalDaruma, TheCardPaymentCloseRetriesWhileTheOperatorSaysYes)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 4), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    item("0001", "000", "5000");
    // The payment call alone is made to fail; the rest of the printer goes on answering.
    sim->define(QStringLiteral("falha.iCFEfetuarPagamento_ECF_Daruma"), QStringLiteral("-1"));
    {
        vk::test::ScriptedDialogs dialogs;
        // The fault is lifted while the question is on the screen, so the attempt after Yes
        // succeeds. The keyboard has to be unlocked by then, or the operator could not answer.
        dialogs.expect(QStringLiteral("Impressora Não Responde. Tente Imprimir Novamente ?"))
            .inspect([this](QDialog&) {
                EXPECT_EQ(sim->numero(QStringLiteral("teclado.travado")), 0);
                sim->define(QStringLiteral("falha.iCFEfetuarPagamento_ECF_Daruma"), QString());
            })
            .click(QStringLiteral("Sim"));
        EXPECT_EQ(front->Fiscal_FechaDireto_TEF(QStringLiteral("5.00"), QStringLiteral("5.00"), QStringLiteral("TEF"),
                                                QStringLiteral("ANA"), QStringLiteral("Cartao Credito"), QStringLiteral("0"),
                                                QStringLiteral("0")),
                  0)
            << mensagens.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 0);
    // The sale of 5,00 is booked once in spite of the two attempts, and under the full name Cartao
    // Credito, where the direct close of the first test booked a card as Cartao.
    EXPECT_EQ(sim->numero(QStringLiteral("dia.forma.Cartao Credito")), 500);
    EXPECT_EQ(sim->numero(QStringLiteral("teclado.travado")), 0);

    // The printer off and the operator giving up: failure, the coupon stays open.
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    item("0001", "000", "5000");
    // This time the whole printer is off and stays off, so after No the close returns 1 and the
    // coupon is neither closed nor cancelled.
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    vk::test::ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Impressora Não Responde. Tente Imprimir Novamente ?")).click(QStringLiteral("Não"));
    EXPECT_EQ(front->Fiscal_FechaDireto_TEF(QStringLiteral("5.00"), QStringLiteral("5.00"), QStringLiteral("TEF"),
                                            QStringLiteral("ANA"), QStringLiteral("Cartao"), QStringLiteral("0"),
                                            QStringLiteral("0")),
              1);
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 1);
}

} // namespace
