// The Bematech MP-20 FI II (model 3, command frames through MP20FI32) and MP-2100 (model 15,
// BEMAFI32) drivers against the printer simulator.
#include "SimuladorTeste.h"

#include <devices/drivers/LibMp20Fi212.h>

using namespace vk::dispositivos;

namespace {

// Fixture shared by both Bematech models. Its helpers go through the front end and leave the
// choice of model to the test, which must call Fiscal_InitComm before using them.
class FiscalMp20 : public vk::test::ImpressoraSimulada {
protected:
    // Same number format as the front end expects: quantity as whole part and three decimals,
    // price with three implied decimals. The rate can be changed so that a test can sell with one
    // the printer does not have.
    int item(const char* inteiro, const char* decimais, const char* preco, const char* aliquota = "01")
    {
        return front->Fiscal_SaleItem(QStringLiteral("789"), QStringLiteral("ARROZ"), QString(), QLatin1String(inteiro),
                                      QLatin1String(decimais), QLatin1String(preco), QLatin1String(aliquota),
                                      QStringLiteral("UN"), 1, 0);
    }
    // Closes the open coupon. The amount paid may vary, but the total argument stays 10.97, the
    // value of the sale in vendaInteira.
    int fecha(const QString& forma, const QString& mensagem = QStringLiteral("Obrigado"), const char* pago = "20.00")
    {
        return front->Fiscal_FechaDireto(QLatin1String(pago), QStringLiteral("10.97"), mensagem, QStringLiteral("ANA"), forma,
                                         QStringLiteral("0"), QStringLiteral("0"));
    }
    // Runs one complete day, the same for both models. It is a void method because a fatal ASSERT
    // can only leave a function that returns nothing; such a failure ends this helper, and the
    // calling test goes on. The counters are compared with absolute values, so it needs a
    // simulator with no earlier sale.
    void vendaInteira()
    {
        ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
        EXPECT_EQ(item("0002", "000", "2500"), 0);
        EXPECT_EQ(item("0001", "500", "4000"), 0);
        EXPECT_EQ(item("0003", "000", "1990"), 0);
        // Removing the second item (1,5 x 4,00) leaves 5,00 + 5,97 = 10,97, and 20,00 paid gives
        // the 9,03 of change checked below.
        EXPECT_EQ(front->Fiscal_CancelaItem(QStringLiteral("2"), QString()), 0);
        EXPECT_EQ(fecha(QStringLiteral("DINHEIRO")), 0) << mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("0")), 0);
        // No dialog is scripted here: these drivers are expected to make the reduction without a
        // question.
        EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("1")), 0);
        EXPECT_EQ(sim->numero(QStringLiteral("troco")), 903);
        EXPECT_EQ(sim->numero(QStringLiteral("gt")), 1097);
        EXPECT_EQ(sim->numero(QStringLiteral("contador.x")), 1);
        EXPECT_EQ(sim->numero(QStringLiteral("contador.z")), 1);
        // One number for the sale, one for the X report and one for the Z reduction.
        EXPECT_EQ(sim->numero(QStringLiteral("contador.cupom")), 3);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(FiscalMp20, AWholeSaleInCommandFrames)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("com2"), 3), 1);
    // The port reaches the library in capitals even when it was given in small letters, and it is
    // opened exactly once.
    EXPECT_EQ(sim->chamadas(QStringLiteral("IniPortaStr")), QStringList{QStringLiteral("IniPortaStr(COM2)")});
    vendaInteira();
    // Each frame is logged with its command number first and its fields between bars. Code and
    // description are padded with spaces, quantity and price are eight digits with three decimals,
    // so 1,5 x 4,00 reads 00001500 and 00004000.
    const QStringList quadros = sim->chamadas(QStringLiteral("FormataTX"));
    // 1,5 at 2,50... here 1,5 at 4,00 with three decimals: command 56 in its frame.
    EXPECT_TRUE(quadros.contains(QStringLiteral("FormataTX(<27>|56|789          |ARROZ                        |01|00001500|00004000|0000|<27>)")))
        << quadros.join(QLatin1Char('\n')).toStdString();
    // Command 31 cancels an item by its position, widened to four digits.
    EXPECT_TRUE(quadros.contains(QStringLiteral("FormataTX(<27>|31|0002|<27>)")));
    // Command 10 closes with the amount paid, 2000 cents in fourteen digits. The total of 10,97 is
    // not in the frame; the printer has its own and works out the change.
    EXPECT_TRUE(quadros.contains(QStringLiteral("FormataTX(<27>|10|xxxx|00000000002000|a|00000000000000|Obrigado|<27>)")));
    // The drawer opens before the close.
    EXPECT_LT(quadros.indexOf(QStringLiteral("FormataTX(<27>|22|9|<27>)")),
              quadros.indexOf(QStringLiteral("FormataTX(<27>|10|xxxx|00000000002000|a|00000000000000|Obrigado|<27>)")));
    front->Fiscal_EndComm();
    EXPECT_EQ(sim->numero(QStringLiteral("mp20.porta")), 0);
}

TEST_F(FiscalMp20, AnOpenCouponIsCancelledAtItsSubtotalBeforeANewOne)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM2"), 3), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    // The value is chosen to leave cents that are easy to find again: 3,75 has to turn up in the
    // closing frame below.
    EXPECT_EQ(item("0001", "500", "2500", "FF"), 0); // 1,5 x 2,50 = 3,75
    QString estado;
    front->Fiscal_StatusECF(6, estado);
    EXPECT_EQ(estado, QStringLiteral("ABERTO"));
    // The log is emptied so that the frames read next come from the second header alone.
    sim->limpaChamadas();
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    const QStringList quadros = sim->chamadas(QStringLiteral("FormataTX"));
    // The forgotten coupon is closed with a payment equal to its subtotal, 375 cents, and with a
    // message that marks it as cancelled.
    EXPECT_TRUE(quadros.contains(QStringLiteral("FormataTX(<27>|10|xxxx|00000000000375|a|00000000000000|CANCELAMENTO   DE   CUPOM   FISCAL#|<27>)")))
        << quadros.join(QLatin1Char('\n')).toStdString();
    // Command 14 is the cancellation. A missing frame would give -1, so a value above 0 means that
    // it was sent and was not the first frame.
    EXPECT_GT(quadros.indexOf(QStringLiteral("FormataTX(<27>|14|<27>)")), 0);
    // Command 00 opens the new coupon and has to come last, once the old one is out of the way.
    EXPECT_EQ(quadros.last(), QStringLiteral("FormataTX(<27>|00|<27>)"));
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    // The 3,75 must not stay in the grand total after the cancellation.
    EXPECT_EQ(sim->numero(QStringLiteral("gt")), 0);
    EXPECT_EQ(sim->numero(QStringLiteral("cupom.aberto")), 1);

    // An empty closing message becomes 45 hyphens.
    item("0001", "000", "1000");
    sim->limpaChamadas();
    EXPECT_EQ(fecha(QStringLiteral("DINHEIRO"), QString(), "10.00"), 0);
    // Being the last frame, it also shows that nothing more is sent to the printer after the
    // close.
    EXPECT_EQ(sim->chamadas(QStringLiteral("FormataTX")).last(),
              QStringLiteral("FormataTX(<27>|10|xxxx|00000000001000|a|00000000000000|") + QString(45, QLatin1Char('-')) + QStringLiteral("|<27>)"));
    front->Fiscal_StatusECF(6, estado);
    EXPECT_EQ(estado, QStringLiteral("FECHADO"));
}

TEST_F(FiscalMp20, ARefusedCommandIsExplainedBitByBit)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM2"), 3), 1);
    // The refusal comes back as 1, and the reason is shown to the operator as a message.
    EXPECT_EQ(item("0001", "000", "1000"), 1); // no coupon open
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Comando Não Executado")});
    mensagens.clear();
    front->Fiscal_SayCabecalho(0, 0, {}, {});
    // Rate 99 is not programmed in the printer. Two conditions are reported for this one command,
    // each as its own message: the coupon being open and the unknown rate.
    EXPECT_EQ(item("0001", "000", "1000", "99"), 1);
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Cupom Aberto"), QStringLiteral("Alíquota não Programada")}));
    mensagens.clear();
    // A printer that is off sends no status to explain, so a single communication error takes the
    // place of the list.
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    EXPECT_EQ(item("0001", "000", "1000"), 1);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro de Comunicacao com Impressora Fiscal")});
    EXPECT_EQ(front->Fiscal_RelatorioECF(QStringLiteral("ANA"), QStringLiteral("6")), 1);
}

TEST_F(FiscalMp20, TheMp2100SellsClosesAndBooksLikeTheSaleWas)
{
    // The simulator has to pose as the other printer before communication is opened with model 15.
    sim->define(QStringLiteral("modelo"), QStringLiteral("MP2100 FI"));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 15), 1);
    vendaInteira();
    const auto vendas = sim->argumentos(QStringLiteral("Bematech_FI_VendeItem"));
    ASSERT_EQ(vendas.size(), 3);
    // The arguments after code, description and rate: F goes with a fractional quantity, written
    // with a comma; 3 is the number of decimals in the price, so 4000 is 4,00; the last two are a
    // percentage discount of zero.
    EXPECT_EQ(vendas[1].mid(3), (QStringList{"F", "0001,500", "3", "    4000", "%", "0000"}));

    // Paid by card: the coupon records the card and the message tells it.
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    // One item of 10,00, paid exactly by card.
    item("0001", "000", "10000");
    EXPECT_EQ(fecha(QStringLiteral("Cartao"), QStringLiteral("Volte"), "10.00"), 0);
    // This variable hides the helper method of the same name for the rest of the test.
    const auto fecha = sim->argumentos(QStringLiteral("Bematech_FI_FechaCupom"));
    EXPECT_EQ(fecha.last()[0], QStringLiteral("Cartao"));
    EXPECT_EQ(fecha.last()[5], QStringLiteral("Forma de Pagamento: Cartao\\r\\nVolte"));
    // Cents booked under the card's own name, apart from the cash of the first sale.
    EXPECT_EQ(sim->numero(QStringLiteral("dia.forma.Cartao")), 1000);

    // A cash linked receipt is a linked receipt of "Dinheiro", its text in one call.
    sim->limpaChamadas();
    // Receipt 000004 is the card sale just made, since the whole day before it used three numbers.
    EXPECT_EQ(front->Fiscal_CupomVinculado(QStringLiteral("DINHEIRO"), QStringLiteral("10,00"), QStringLiteral("000004"),
                                           QStringLiteral("a\r\nb\r\nc\r\nd\r\n")),
              0);
    // Reading with value() gives an empty string when no call was logged, so the test fails
    // cleanly instead of indexing past the end.
    EXPECT_EQ(sim->argumentos(QStringLiteral("Bematech_FI_AbreComprovanteNaoFiscalVinculado")).value(0).value(0), QStringLiteral("Dinheiro"));
    // Four lines of text must still make one call, not one for each line.
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_UsaComprovanteNaoFiscalVinculado")).size(), 1);

    // Supply and withdrawal each booked as what they are.
    EXPECT_EQ(front->Fiscal_SuprimentoCaixa(QStringLiteral("50,00"), QStringLiteral("SU")), 1);
    // Both cash movements are expected to answer 1, unlike the closing, where 0 is the good
    // result. SU adds to the supply total and SA to the withdrawal total, in cents.
    EXPECT_EQ(front->Fiscal_SuprimentoCaixa(QStringLiteral("20,00"), QStringLiteral("SA")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("suprimento")), 5000);
    EXPECT_EQ(sim->numero(QStringLiteral("sangria")), 2000);
}

} // namespace
