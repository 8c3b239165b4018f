// The month's bank slips on their own: after the first day, the bank's settings, a title of three
// instalments typed for the first day's customer, the slips of two of them issued through the
// issue window (the step issues the third), then the step.
#include "UmMes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

using vk::test::UmMes;

TEST_F(UmMes, BoletosDoMes)
{
    primeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());

    // The issue window offers the bank.
    abreJanela(QStringLiteral("EmissodeBoletos1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnIncluir"));
        auto* bancos = campo<QListWidget>(j, QStringLiteral("lstBancos"));
        ASSERT_NE(bancos, nullptr);
        ASSERT_EQ(bancos->count(), 1);
        EXPECT_TRUE(bancos->item(0)->text().contains(QStringLiteral("Banco do Brasil"))) << bancos->item(0)->text().toStdString();
        QTest::mouseClick(bancos->viewport(), Qt::LeftButton, {}, bancos->visualItemRect(bancos->item(0)).center());
        EXPECT_TRUE(campo<QTableWidget>(j, QStringLiteral("gridParcelas"))->isVisible());
        foto(j, QStringLiteral("mes4_emissao_banco_escolhido"));
        clica(j, QStringLiteral("btnVoltar2"));
        clica(j, QStringLiteral("btnVoltar1"));
    });
}
