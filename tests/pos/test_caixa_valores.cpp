// The money fields of the cash desk (the opening's amount, the extra entry's amount) take only
// an amount as it is typed: letters and other signs never reach the field, so a typed amount is
// never told "não informado" for a letter in it.
#include "CaixaFixture.h"

#include <pos/cashdesk/frmAberturaCx.h>
#include <pos/cashdesk/frmLancamentosCx.h>

#include <QLineEdit>
#include <QTest>

namespace {

class ValoresCaixa : public vk::test::CaixaFixture {};

TEST_F(ValoresCaixa, TheDesksMoneyFieldsTakeOnlyAnAmount)
{
    const struct {
        const char* digitado;
        const char* fica;
    } casos[] = {
        {"abc", ""},           {"12a,5", "12,5"},         {"R$ 10,00", "10,00"}, {"1.234,56", "1.234,56"},
        {"10,5,3", "10,53"},   {"7%", "7"},               {"1e3", "13"},         {"-5", "-5"}, // a negative is the window's refusal
        {"cem reais", ""},     {" 42 ", "42"},
    };
    TfrmAberturaCx abertura(contexto());
    abertura.show();
    TfrmLancamentosCx lancamento(contexto());
    lancamento.show();
    for (QLineEdit* campo : {abertura.edtValor, lancamento.edtValor}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.digitado);
            campo->clear();
            campo->setFocus();
            QTest::keyClicks(campo, QLatin1String(c.digitado));
            EXPECT_EQ(campo->text(), QLatin1String(c.fica));
        }
    }
    // A typed amount is read as the user reads it.
    abertura.edtValor->clear();
    QTest::keyClicks(abertura.edtValor, QStringLiteral("1.234,56"));
    EXPECT_EQ(vk::test::CaixaFixture::dec(QVariant(abertura.valorDigitado(abertura.edtValor)->toString())), QStringLiteral("1234.56"));
}

} // namespace
