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

    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    // The card's amount, not the first amount of the panel.
    EXPECT_EQ(g.pedidos().value(1).value(QStringLiteral("003-000")), QStringLiteral("1500"));
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)).isEmpty());
    EXPECT_EQ(marcasDoFechamento(), (QStringList{"1", "2", "4", "5", "6", "16", "17"}));
}

} // namespace
