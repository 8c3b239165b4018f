// A counter sale paid by card through TEF on the printer simulator and the fake TEF manager:
// approved (receipt closed with the TEF close, stored, receipts printed, confirmed) on the SiTef
// and the dial kinds, an approval above the amount asked, a declined payment that leaves the
// receipt open for another form, and the close failures that undo the payment and cancel the
// receipt, a stored sale with it.
#include "FechamentoTefFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vk::Decimal;

namespace {

class FechamentoTef : public vk::test::FechamentoTefFixture {};

TEST_F(FechamentoTef, AnApprovedSitefPaymentClosesTheReceiptStoresTheSaleAndIsConfirmed)
{
    ligaTef({QLatin1String(vk::tef::kSitef)});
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
}

TEST_F(FechamentoTef, TheDialKindChargesTheCardFormsAmountAndConfirmsOnModel4)
{
    estacao(4);
    sim->define(QStringLiteral("modelo"), QStringLiteral("MP2100 FI"));
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    ligaTef({QLatin1String(vk::tef::kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo));
    vendeComFormas(0, Decimal(5), 1, Decimal(15)); // 5.00 cash, 15.00 "Cartao Credito"
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(tiposRecebidos(g, QStringLiteral("CNF")), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    // The card's amount, not the first amount of the panel.
    EXPECT_EQ(g.pedidos().value(1).value(QStringLiteral("003-000")), QStringLiteral("1500"));
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)).isEmpty());
    EXPECT_EQ(marcasDoFechamento(), (QStringList{"1", "2", "4", "5", "6", "16", "17"}));
}

TEST_F(FechamentoTef, AnApprovalWithTheTefsSurchargeClosesTheReceiptWithTheApprovedAmount)
{
    ligaTef({QLatin1String(vk::tef::kSitef)});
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
    ligaTef({QLatin1String(vk::tef::kSitef)});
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

// The receipt could not be closed: the payment is undone and, on the dial kind, the coupon is
// cancelled after an information box; nothing is stored and the counter is reset.
TEST_F(FechamentoTef, ACloseFailureOnTheDialKindUndoesThePaymentAndCancelsTheCoupon)
{
    ligaTef({QLatin1String(vk::tef::kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo));
    vendeComFormas(1, Decimal(20));
    sim->define(QStringLiteral("falha.Bematech_FI_FechaCupom"), QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Tente Imprimir Novamente")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Cancelada a Transação")).accept();
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(tiposRecebidos(g, QStringLiteral("NCN")), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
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
    ligaTef({QLatin1String(vk::tef::kSitef)});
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
// gave up: the payment is undone, so the coupon is cancelled and the stored sale reversed.
TEST_F(FechamentoTef, APaymentUndoneAfterTheSaleWasStoredCancelsTheCouponAndReversesTheSale)
{
    ligaTresBancos();
    ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.2.05"));
    ligaTef({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    vendeComFormas(1, Decimal(20));
    clienteDigitado();
    sim->define(QStringLiteral("falha.Bematech_FI_RelatorioGerencial"), QStringLiteral("0"));
    // Each of the two receipts is given up.
    dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), 1);
    EXPECT_EQ(sim->valor(QStringLiteral("ultimo.cancelado")), QStringLiteral("1"));
    // Nothing stays stored as paid by the undone payment: the sale and its stock are taken back,
    // the cash book gets the reversal of the sale's posting.
    EXPECT_EQ(contaVenda(), (vk::test::ContagemVenda{0, 0, 1, 2}));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE HISTORICO STARTING WITH 'Est.Venda'")).value(0),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 1")).toDouble(), 100.0);
    EXPECT_FALSE(form->PanelFec->isVisible());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
}

} // namespace
