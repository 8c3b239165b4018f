// A counter sale paid by card through TEF on the printer simulator and the fake TEF manager:
// approved (receipt closed with the TEF close, stored, receipts printed, confirmed) on the SiTef
// and the dial kinds, an approval above the amount asked, a declined payment that leaves the
// receipt open for another form, and the close failures that undo the payment and cancel the
// receipt, a stored sale with it. On the NFC-e printer, against the emitter's stand-in: the
// card slots filled from the TEF answer, a second card without authorisation refused, and an
// authorised NFC-e whose sale could not be stored cancelled at the emitter.
#include "EmissorNfceTeste.h"
#include "FechamentoTefFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vk::Decimal;

namespace {

class FechamentoTef : public vk::test::FechamentoTefFixture {};

TEST_F(FechamentoTef, AnApprovedSitefPaymentClosesTheReceiptStoresTheSaleAndIsConfirmed)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    vendeComFormas(1, Decimal(20)); // "Cartao Credito"
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    const auto crt = g.pedidos().value(1);
    EXPECT_EQ(crt.value(QStringLiteral("003-000")), QStringLiteral("2000"));
    EXPECT_EQ(marcasDoFechamento(), (QStringList{"1", "2", "4", "5", "6", "16", "17"}));
    // Stored under the coupon number the payment was made for.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, SUB_TOT FROM CUPOM_FISCAL")),
              QStringList{QString::number(crt.value(QStringLiteral("002-000")).toInt()) + "|20"});
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_TRUE(sim->papel().contains(QStringLiteral("LINHA 1 DO COMPROVANTE"))) << sim->papel().toStdString();
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).join(' ').toStdString();
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_FALSE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->btnConfirmar->isEnabled());
    EXPECT_FALSE(form->pnlTef->isVisible()); // hidden once the receipts printed

    // The TEF text panel as the cashier sees it while the receipts print (picture, not asserted).
    form->resize(1366, 768);
    form->AtivaMemoTef(true, QStringLiteral("AGUARDE IMPRESSÃO"));
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/frente_painel_tef.png"));
    form->AtivaMemoTef(false);
}

TEST_F(FechamentoTef, TheDialKindChargesTheCardFormsAmountAndConfirmsOnModel4)
{
    estacao(4);
    sim->define(QStringLiteral("modelo"), QStringLiteral("MP2100 FI"));
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    ligaTefNaFrente({QLatin1String(vk::tef::kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo));
    vendeComFormas(0, Decimal(5), 1, Decimal(15)); // 5.00 cash, 15.00 "Cartao Credito"
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    // The card's amount, not the first amount of the panel.
    EXPECT_EQ(g.pedidos().value(1).value(QStringLiteral("003-000")), QStringLiteral("1500"));
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)).isEmpty());
    EXPECT_EQ(marcasDoFechamento(), (QStringList{"1", "2", "4", "5", "6", "16", "17"}));
}

TEST_F(FechamentoTef, AnApprovalWithTheTefsSurchargeClosesTheReceiptWithTheApprovedAmount)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT aprova valor=2000 campo200=500\n"));
    vendeComFormas(1, Decimal(20));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // 20.00 approved plus 5.00 in field 200: the receipt says 25.00 paid.
    const auto fecha = sim->argumentos(QStringLiteral("Bematech_FI_FechaCupom"));
    ASSERT_EQ(fecha.size(), 1);
    EXPECT_EQ(fecha[0][4], QStringLiteral("25.00"));
    EXPECT_EQ(cuponsGravados(), 1);
}

TEST_F(FechamentoTef, ADeclinedPaymentLeavesTheReceiptOpenAndAnotherFormClosesIt)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT recusa msg=TRANSACAO_NEGADA\n"));
    vendeComFormas(1, Decimal(20));
    dialogs.expect(QStringLiteral("TRANSACAO NEGADA")).click(QStringLiteral("Fechar"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("1"));
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->edtVlrPago1->hasFocus());
    EXPECT_TRUE(form->btnConfirmar->isEnabled());
    EXPECT_FALSE(g.tipos().contains(QStringLiteral("CNF")));

    // F9 again with cash: the plain close.
    form->comboForma->setCurrentIndex(0);
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_EQ(g.tipos().count(QStringLiteral("CRT")), 1);
}

// "Outros" named "PIX" with "PIX + Sitef" on is paid through SiTef, in the modality the counter's
// setting names.
TEST_F(FechamentoTef, APixThroughSitefTakesTheModalityOfTheCountersSetting)
{
    ajuste(QStringLiteral("edtnomeForOutros"), QStringLiteral("PIX"));
    sim->define(QStringLiteral("formas"), QStringLiteral("Dinheiro,Cartao,PIX")); // the printer has the form programmed
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)}, true);
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    for (const char* ajusteModalidade : {"", "CRT;"}) {
        SCOPED_TRACE(ajusteModalidade);
        ajuste(QStringLiteral("rdModalidadePixSitef"), QLatin1String(ajusteModalidade));
        vendeComFormas(7, Decimal(20)); // "Outros", the PIX
        form->btnConfirmarClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(form->ModalidadeTef, *ajusteModalidade ? QStringLiteral("CRT;") : QStringLiteral("CARTDIGI;"));
        EXPECT_EQ(form->SubModalidadeTef, QStringLiteral("PIX;"));
        EXPECT_EQ(g.tipos().value(g.tipos().size() - 3), *ajusteModalidade ? QStringLiteral("CRT") : QStringLiteral("CARTDIGI"));
        EXPECT_EQ(g.tipos().last(), QStringLiteral("CNF"));
    }
    EXPECT_EQ(cuponsGravados(), 2);
}

// The receipt could not be closed: the payment is undone and, on the dial kind, the coupon is
// cancelled after an information box; nothing is stored and the counter is reset.
TEST_F(FechamentoTef, ACloseFailureOnTheDialKindUndoesThePaymentAndCancelsTheCoupon)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo));
    vendeComFormas(1, Decimal(20));
    sim->define(QStringLiteral("falha.Bematech_FI_FechaCupom"), QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Tente Imprimir Novamente")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Cancelada a Transação")).accept();
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_FALSE(form->PanelFec->isVisible());
    EXPECT_EQ(marcasDoFechamento(), (QStringList{"1", "2", "4", "5", "16", "17"}));
}

// On the SiTef family the cashier decides: No keeps the receipt open for another try, Yes
// cancels it.
TEST_F(FechamentoTef, ACloseFailureOnSitefAsksWhetherTheCouponIsCancelled)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    vendeComFormas(1, Decimal(20));
    sim->define(QStringLiteral("falha.Bematech_FI_FechaCupom"), QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Tente Imprimir Novamente")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Cupom fiscal não confirmado\r\nDeseja cancelar o cupom?")).click(QStringLiteral("Não"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("1"));
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->edtVlrPago1->hasFocus());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 2);

    dialogs.expect(QStringLiteral("Tente Imprimir Novamente")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Deseja cancelar o cupom?")).click(QStringLiteral("Sim"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos().count(QStringLiteral("NCN")), 2);
    EXPECT_FALSE(g.tipos().contains(QStringLiteral("CNF")));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_FALSE(form->PanelFec->isVisible());
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
}

// The receipt closed and the sale was stored, then the TEF receipt did not print and the operator
// gave up: the coupon is cancelled and the stored sale reversed, and only then is the payment
// undone (so a stop between the two never leaves a stored sale without its payment).
struct ReciboNaoImpresso {
    const char* nome;
    const char* tipo;
    const char* falha;       // the printer function that fails
    int desistencias;        // the receipts the operator gives up
    const char* desfeito;    // what the TEF form says of the undone payment
};

class ReciboTefNaoImpresso : public FechamentoTef, public ::testing::WithParamInterface<ReciboNaoImpresso> {};

TEST_P(ReciboTefNaoImpresso, TheStoredSaleIsReversedThenThePaymentUndone)
{
    const ReciboNaoImpresso& p = GetParam();
    const QString tipo = QLatin1String(p.tipo);
    ligaTresBancos();
    ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.2.05"));
    ligaTefNaFrente({tipo});
    auto& g = iniciaGerenciador(tipo);
    vendeComFormas(1, Decimal(20));
    clienteDigitado();
    sim->define(QStringLiteral("falha.") + QLatin1String(p.falha), QStringLiteral("0"));
    for (int i = 0; i < p.desistencias; ++i) dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    QStringList tiposAoCancelar;
    int cuponsAoDesfazer = -1;
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).inspect([&](QDialog&) { tiposAoCancelar = g.tipos(); }).click(
        QStringLiteral("OK"));
    dialogs.expect(QString::fromUtf8(p.desfeito)).inspect([&](QDialog&) { cuponsAoDesfazer = cuponsGravados(); }).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    // Nothing was undone before the sale was reversed, and it was reversed when undone.
    EXPECT_EQ(tiposAoCancelar, (QStringList{"ATV", "CRT"}));
    EXPECT_EQ(cuponsAoDesfazer, 0);
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    EXPECT_EQ(sim->valor(QStringLiteral("ultimo.cancelado")), QStringLiteral("1"));
    // Nothing stays stored as paid by the undone payment: the sale and its stock are taken back,
    // the cash book gets the reversal of the sale's posting.
    EXPECT_EQ(contaVenda(), (vk::test::ContagemVenda{0, 0, 1, 2}));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE HISTORICO STARTING WITH 'Est.Venda'")).value(0),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 1")).toDouble(), 100.0);
    EXPECT_TRUE(arquivosDoPagamento(tipo).isEmpty()) << arquivosDoPagamento(tipo).join(' ').toStdString();
    EXPECT_FALSE(form->PanelFec->isVisible());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, ReciboTefNaoImpresso,
    ::testing::Values(
        // Each of the two receipts given up.
        ReciboNaoImpresso{"Sitef", vk::tef::kSitef, "Bematech_FI_RelatorioGerencial", 2, "Transação não Efetuada"},
        // The card-linked receipt given up.
        ReciboNaoImpresso{"Discado", vk::tef::kPaygo, "Bematech_FI_UsaComprovanteNaoFiscalVinculado", 1, "Cancelada a Transação"}),
    [](const ::testing::TestParamInfo<ReciboNaoImpresso>& i) { return std::string(i.param.nome); });

} // namespace

namespace {

class FechamentoTefNfce : public vk::test::ComEmissorNfce<vk::test::FechamentoTefFixture> {
protected:
    int statusNfce(int numero) { return linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(); }
    // The card row of a payment as the document text file carries it.
    static QString linhaCartao(const QString& valor, const QString& cnpj, const QString& bandeira, const QString& autorizacao)
    {
        return QStringLiteral("      vPag            = ") + valor + QStringLiteral("\r\n      [Card]\r\n        tpIntegra       = 2\r\n") +
               QStringLiteral("        cnpj            = ") + cnpj + QStringLiteral("\r\n        tBand           = ") + bandeira +
               QStringLiteral("\r\n        cAut            = ") + autorizacao + QStringLiteral("\r\n");
    }
};

TEST_F(FechamentoTefNfce, TheSitefAnswersCardDataReachTheNfceThenTheSaleIsStoredAndConfirmed)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT aprova bandeira=3 cnpj=01425787000104 aut=A77\n"));
    vendeComFormas(1, Decimal(20));
    form->ModoAbertura = QStringLiteral("DO_CONTAS"); // a receivables charge through the counter
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    const int numero = form->CupomGravado.toInt();
    ASSERT_GT(numero, 0);
    EXPECT_EQ(g.pedidos().value(1).value(QStringLiteral("002-000")), QString::number(numero));
    EXPECT_TRUE(recebido(numero).contains(linhaCartao("20.00", "01425787000104", "03", "A77"))) << recebido(numero).toStdString();
    EXPECT_EQ(statusNfce(numero), 2); // authorised
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_EQ(form->ModoAbertura, QStringLiteral("OPERACAO_CONFIRMADA"));
}

TEST_F(FechamentoTefNfce, TheDialKindFillsTheSecondFormsSlotFromItsAnswer)
{
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                       "VALUES (2, '01.027.058/0001-91', 'MASTERCARD', 'MASTERCARD - REDE', 8)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ligaTefNaFrente({QLatin1String(vk::tef::kPaygo)});
    // No acquirer CNPJ in the answer: the brand's register row gives it.
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo), QStringLiteral("CRT aprova bandeira=2 cnpj= aut=D-321\n"));
    vendeComFormas(0, Decimal(8), 2, Decimal(12)); // 8.00 cash, 12.00 "Cartao Debito"
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    const int numero = form->CupomGravado.toInt();
    ASSERT_GT(numero, 0);
    EXPECT_EQ(g.pedidos().value(1).value(QStringLiteral("003-000")), QStringLiteral("1200"));
    const QString texto = recebido(numero);
    EXPECT_TRUE(texto.contains(QStringLiteral("      tPag            = 01\r\n      vPag            = 8.00\r\n    [detPag]\r\n")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(linhaCartao("12.00", "01027058000191", "02", "D-321"))) << texto.toStdString();
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    EXPECT_EQ(cuponsGravados(), 1);
}

// Two cards, the second answered without its authorisation: the NFC-e is refused before
// anything reaches the emitter (never sent with the first card's data), both cards are undone.
TEST_F(FechamentoTefNfce, ASecondCardWithoutItsAuthorisationIsRefusedAndBothCardsAreUndone)
{
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT aprova aut=PRIMEIRO\nCRT aprova aut=\n"));
    vendeComFormas(1, Decimal(10), 2, Decimal(10));
    dialogs.expect(QStringLiteral("Campos não informados:")).expect(QStringLiteral("Autorização não informada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Deseja cancelar o cupom?")).click(QStringLiteral("Sim"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    const QStringList tipos = g.tipos();
    EXPECT_EQ(tipos.count(QStringLiteral("CRT")), 2);
    EXPECT_EQ(tipos.count(QStringLiteral("NCN")), 2);
    EXPECT_FALSE(tipos.contains(QStringLiteral("CNF")));
    EXPECT_TRUE(QDir(roteiroPath + QStringLiteral(".recebidos")).entryList({QStringLiteral("nfce*")}).isEmpty());
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
}

// The NFC-e was authorised and the sale stored, then the TEF receipts did not print and the
// operator gave up: the NFC-e is cancelled at the emitter and the stored sale reversed, then the
// payment is undone.
TEST_F(FechamentoTefNfce, APaymentUndoneAfterStoringCancelsTheNfceAndReversesTheSale)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    vendeComFormas(1, Decimal(20));
    form->ModoAbertura = QStringLiteral("DO_CONTAS");
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1")); // the receipt printer stops answering
    dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    const int numero = g.pedidos().value(1).value(QStringLiteral("002-000")).toInt();
    EXPECT_EQ(statusNfce(numero), 6);
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 1")).toDouble(), 100.0);
    EXPECT_EQ(form->ModoAbertura, QStringLiteral("DO_CONTAS"));
}

// The emitter refuses to cancel the NFC-e of a stored sale whose TEF receipts did not print: the
// sale stays stored for the cashier to cancel by hand, and its payment is undone all the same.
TEST_F(FechamentoTefNfce, AnNfceTheEmitterRefusesToCancelKeepsTheSaleAndStillUndoesThePayment)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    roteiro(QStringLiteral("resultado.cancel"), QStringLiteral("573"));
    vendeComFormas(1, Decimal(20));
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("não cancelada")).accept();
    dialogs.expect(QStringLiteral("não foi cancelada no emissor: cancele-a em \"Cancelamento de cupons de venda\"")).accept();
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    const int estado = statusNfce(g.pedidos().value(1).value(QStringLiteral("002-000")).toInt());
    EXPECT_TRUE(estado >= 2 && estado <= 5) << estado; // still authorised
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
    EXPECT_FALSE(form->PanelFec->isVisible());
}

// The emitter authorised the NFC-e but storing the sale failed: the payment is never confirmed
// without a stored sale; it is undone and the NFC-e cancelled at the emitter.
TEST_F(FechamentoTefNfce, AStoringFailureAfterTheAuthorisationUndoesThePaymentAndCancelsTheNfce)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    vendeComFormas(1, Decimal(20));
    form->ModoAbertura = QStringLiteral("DO_CONTAS");
    falhaNaMarca = QStringLiteral("8 / ");
    dialogs.expect(QStringLiteral("A venda não foi gravada")).accept();
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    const int numero = g.pedidos().value(1).value(QStringLiteral("002-000")).toInt();
    EXPECT_EQ(statusNfce(numero), 6);
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_EQ(form->ModoAbertura, QStringLiteral("DO_CONTAS"));
    EXPECT_FALSE(form->PanelFec->isVisible());
}

} // namespace
