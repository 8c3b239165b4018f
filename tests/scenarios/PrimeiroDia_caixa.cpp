// Step 4 of the first day: the owner opens the cash desk with its float.
#include "PrimeiroDia.h"

#include <QDate>
#include <QLineEdit>
#include <QRadioButton>

namespace vk::test {

void PrimeiroDia::passo4_AberturaCaixa()
{
    abreJanela(QStringLiteral("Abertura1"), [this](QDialog& j) {
        auto* operador = campo<QLineEdit>(j, QStringLiteral("edtOperador"));
        ASSERT_NE(operador, nullptr);
        if (operador->text().trimmed().isEmpty()) digita(operador, QStringLiteral("DONO"));
        if (auto* primeiro = j.findChild<QRadioButton*>(QStringLiteral("chkCaixa1")); primeiro && primeiro->isVisible())
            clica(primeiro);
        digita(j, QStringLiteral("edtValor"), QStringLiteral("150,00"));
        foto(j, QStringLiteral("passo4_abertura_caixa"));
        dialogs.expect(QStringLiteral("Confirma abertura do caixa ?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    const auto caixa = linhasSql(QStringLiteral("Aplicativo.vkq"),
                                 QStringLiteral("SELECT NRO_CAI, TIPO_CAIXA, VLR_ABE, DATA_CAI, DATA_FE FROM MOVCAIXA WHERE DATA_FE IS NULL"));
    ASSERT_EQ(caixa.size(), 1); // the day's open desk
    EXPECT_EQ(caixa[0][2].toDouble(), 150.0);
    EXPECT_EQ(caixa[0][3].toDate(), QDate::currentDate());
    EXPECT_TRUE(caixa[0][4].isNull());
    numeroCaixa = caixa[0][0].toInt();
    EXPECT_GT(numeroCaixa, 0);
}

} // namespace vk::test
