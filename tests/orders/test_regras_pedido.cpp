// The close of a counter document without a window: the payment dialog's totals over the
// payment forms, its closing checks, the discount allowance over the minimum prices, the
// customer's document as a search, and quantities as the receipt panel shows them.
#include <sales/orders/rules/RegrasPedido.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::literals;
using vk::Decimal;
using namespace vk::pedido;

// Checks the arithmetic and the closing rules of a counter document as plain functions, with
// neither form nor database. calculaTotais changes the totals and the payment forms it is given,
// and confereFechamento then judges that result, so the two have to run in this order. The answer
// of the check is the text of the messages, empty when the document may close. The same four forms
// serve the totals and the closing checks, while the other tests pass their numbers directly.
QList<Forma> formas()
{
    // The checks tell the forms apart by these fields: form 3, with S, is the term form that needs
    // a customer, and forms 2 and 4, with a letter in the last field, count as cards. Form 1 is
    // the cash that takes up the remainder.
    return {{1, QStringLiteral("DINHEIRO"), {}, QStringLiteral("N"), {}, {}},
            {2, QStringLiteral("CARTAO CREDITO"), {}, QStringLiteral("N"), {}, QStringLiteral("C")},
            {3, QStringLiteral("VENDA A PRAZO"), {}, QStringLiteral("S"), QStringLiteral("RECEBER"), {}},
            {4, QStringLiteral("CARTAO DEBITO"), {}, QStringLiteral("N"), {}, QStringLiteral("B")}};
}

TEST(RegrasPedido, TheTotalsSpreadThePaymentOverTheForms)
{
    struct Caso {
        const char* nome;
        Ajuste ajuste;
        Decimal percentual, valor, frete;
        QList<Decimal> digitados; // forms 1..4
        Decimal subtotal, pago, troco;
        QList<Decimal> formas;
    };
    // With both a percentage and a value given, the value counts: 100 - 20 + 5 makes 85, where the
    // 10 % would have made 95. Change appears only when the typed amounts exceed the total, as 120
    // against 100.
    const Caso casos[] = {
        {"nothing typed: all in form 1", Ajuste::Nenhum, 0_dec, 0_dec, 0_dec, {0_dec, 0_dec, 0_dec, 0_dec}, 100_dec, 100_dec, 0_dec, {100_dec, 0_dec, 0_dec, 0_dec}},
        {"card 30 leaves 70 in form 1", Ajuste::Nenhum, 0_dec, 0_dec, 0_dec, {0_dec, 30_dec, 0_dec, 0_dec}, 100_dec, 100_dec, 0_dec, {70_dec, 30_dec, 0_dec, 0_dec}},
        {"120 in cash gives 20 change", Ajuste::Nenhum, 0_dec, 0_dec, 0_dec, {120_dec, 0_dec, 0_dec, 0_dec}, 100_dec, 120_dec, 20_dec, {120_dec, 0_dec, 0_dec, 0_dec}},
        {"a negative amount becomes 0", Ajuste::Nenhum, 0_dec, 0_dec, 0_dec, {-5_dec, 0_dec, 0_dec, 0_dec}, 100_dec, 100_dec, 0_dec, {100_dec, 0_dec, 0_dec, 0_dec}},
        {"n/d zeroes percentage and value", Ajuste::Nenhum, 10_dec, 20_dec, 0_dec, {}, 100_dec, 100_dec, 0_dec, {100_dec, 0_dec, 0_dec, 0_dec}},
        {"discount 20 plus freight 5", Ajuste::Desconto, 10_dec, 20_dec, 5_dec, {}, 85_dec, 85_dec, 0_dec, {85_dec, 0_dec, 0_dec, 0_dec}},
        {"addition 20", Ajuste::Acrescimo, 0_dec, 20_dec, 0_dec, {}, 120_dec, 120_dec, 0_dec, {120_dec, 0_dec, 0_dec, 0_dec}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Totais t;
        t.produtos = 100_dec;
        t.percentual = c.percentual;
        t.valor = c.valor;
        t.frete = c.frete;
        // A fresh list for each case, since the calculation writes into it.
        QList<Forma> f = formas();
        // An empty list of typed amounts leaves the forms as formas() built them, which has the
        // same effect as typing zeros.
        for (int i = 0; i < c.digitados.size(); ++i) f[i].valor = c.digitados[i];
        calculaTotais(t, c.ajuste, true, f, false);
        EXPECT_EQ(t.subtotal, c.subtotal);
        EXPECT_EQ(t.pago, c.pago);
        EXPECT_EQ(t.troco, c.troco);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f[i].valor, c.formas[i]) << i;
        // Without an adjustment the percentage and the value passed in must not survive, or they
        // would be stored beside a subtotal that ignores them.
        if (c.ajuste == Ajuste::Nenhum) EXPECT_EQ(t.percentual + t.valor, 0_dec);
    }
    // Freight counts only where the dialog shows it.
    Totais t;
    t.produtos = 100_dec;
    t.frete = 5_dec;
    QList<Forma> f = formas();
    // The third argument says whether freight is shown. With false the 5 stays out of the subtotal
    // of 100.
    calculaTotais(t, Ajuste::Nenhum, false, f, false);
    EXPECT_EQ(t.subtotal, 100_dec);
}

TEST(RegrasPedido, PercentagesOfTheAdjustment)
{
    EXPECT_EQ(valorDoPercentual(200_dec, 10_dec), 20_dec);
    // The inverse of the line before: 20 over 200 is 10 %.
    EXPECT_EQ(percentualDoValor(20_dec, 200_dec), 10_dec);
    EXPECT_EQ(percentualDoValor(15_dec, 0_dec), 0_dec); // over a subtotal of 0
    // 33.333... is cut to two decimals, so converting back and forth need not return the same
    // amount.
    EXPECT_EQ(percentualDoValor(1_dec, 3_dec), 33.33_dec);
}

TEST(RegrasPedido, TheClosingChecks)
{
    // The amounts pass through calculaTotais first, so the checks see form 1 already filled with
    // the remainder. The last argument of confereFechamento is a function that answers whether the
    // customer is approved.
    const auto confere = [](QList<Decimal> valores, int cliente, bool aprovado, Decimal subtotal = 100_dec) {
        Totais t;
        t.produtos = subtotal;
        QList<Forma> f = formas();
        for (int i = 0; i < valores.size(); ++i) f[i].valor = valores[i];
        calculaTotais(t, Ajuste::Nenhum, true, f, false);
        return confereFechamento(t, f, cliente, [&] { return aprovado; });
    };
    EXPECT_EQ(confere({}, 0, true), QString());
    // 110 is paid for 100, and the message names the card, not the cash. With 90 and 10 in the
    // next line the sum is exact and passes.
    EXPECT_EQ(confere({100_dec, 10_dec}, 0, true), QStringLiteral("Forma de pagamento CARTAO CREDITO, superou os valores pagos\r\n"));
    EXPECT_EQ(confere({90_dec, 10_dec}, 0, true), QString());
    // The other 50 falls to cash, so the amount is covered and the missing customer, code 0, is
    // the only complaint.
    EXPECT_EQ(confere({0_dec, 0_dec, 50_dec}, 0, true), QString::fromUtf8(kMsgClienteParcelada) + QStringLiteral("\r\n"));
    // A customer is given this time, so the approval decides: false brings the message, true in
    // the next line closes.
    EXPECT_EQ(confere({0_dec, 0_dec, 50_dec}, 7, false), QString::fromUtf8(kMsgClienteNaoLiberado) + QStringLiteral("\r\n"));
    EXPECT_EQ(confere({0_dec, 0_dec, 50_dec}, 7, true), QString());
    // Two cards of 50 and 60 also exceed the total of 100, so only the presence of this message is
    // checked, not the whole text.
    EXPECT_TRUE(confere({0_dec, 50_dec, 0_dec, 60_dec}, 0, true).contains(QString::fromUtf8(kMsgVariosTef)));
    EXPECT_TRUE(confere({0_dec, 120_dec}, 0, true).contains(QString::fromUtf8(kMsgTefMaior)));
}

TEST(RegrasPedido, TheDiscountAllowanceOverTheMinimumPrices)
{
    // One unit each: 12 - 10 and 7 - 5 leave 2 + 2.
    EXPECT_EQ(folgaMinimos({{1_dec, 12_dec, 10_dec}, {1_dec, 7_dec, 5_dec}}), 4_dec);
    // A minimum of 0 means that none is set and gives no allowance; taken as a price it would free
    // the full 12 + 21.
    EXPECT_EQ(folgaMinimos({{1_dec, 12_dec, 0_dec}, {3_dec, 7_dec, 0_dec}}), 0_dec);
    EXPECT_EQ(folgaMinimos({{1.5_dec, 10.0015_dec, 10_dec}}), 0_dec); // 0.0015 is 0.002 to 3 decimals, 0.003 × 1.5 is 0.00
    // The discount of 2 counts for an item sold at 9 against a price found of 10.
    EXPECT_EQ(descontoDoItem(true, 10_dec, 9_dec, 2_dec), 2_dec);
    EXPECT_EQ(descontoDoItem(true, 10_dec, 12_dec, 2_dec), 0_dec); // above the price found
    // Same numbers as the first case, but with the flag off there is no discount.
    EXPECT_EQ(descontoDoItem(false, 10_dec, 9_dec, 2_dec), 0_dec);
}

TEST(RegrasPedido, TheCustomersDocumentAndTheQuantitiesShown)
{
    // Guards the access through the arrow in the next line, which needs a result to be there.
    ASSERT_TRUE(documentoCliente(QStringLiteral("12345678909")));
    EXPECT_EQ(documentoCliente(QStringLiteral("12345678909"))->valor, QStringLiteral("123.456.789-09"));
    // Punctuation in the input does no harm: its 14 digits select the CNPJ column.
    EXPECT_EQ(documentoCliente(QStringLiteral("12.345.678/0001-95"))->coluna, QStringLiteral("CNPJ"));
    // Twelve digits fit neither the 11 of the first case nor the 14 of the second, so there is
    // nothing to search for.
    EXPECT_FALSE(documentoCliente(QStringLiteral("123456789012")));
    EXPECT_FALSE(documentoCliente(QStringLiteral("' OR 1=1 --")));
    // A whole quantity keeps one decimal, a fractional one is filled up to three.
    EXPECT_EQ(textoQuantidade(1_dec), QStringLiteral("1.0"));
    EXPECT_EQ(textoQuantidade(1.5_dec), QStringLiteral("1.500"));
    // These functions write a point for decimals and a comma for thousands, unlike the form's
    // panel, which shows a decimal comma.
    EXPECT_EQ(textoValorMilhar(1234567.5_dec), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(textoValor(0_dec), QStringLiteral("0.00"));
}

} // namespace
