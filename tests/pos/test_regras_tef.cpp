// The TEF request of the counter's close as plain values: which forms ask for TEF, the
// modalities, card functions and amounts of up to two forms, the receipts' form name, the slot
// each card's data fill, and the paid text after an approval above the amount asked.
#include <pos/counter/RegrasTef.h>

#include <gtest/gtest.h>

using vk::Decimal;
using vk::frente::FormasTef;
using vk::frente::PedidoTef;

namespace {

// Checks the counter's TEF rules by passing literal values to free functions and comparing what
// they return, with no form, printer or TEF driver involved. Form names and amounts go through
// montaPedidoTef, whose modalities must agree with the yes or no of pedeTef. The approval side
// starts from the returned digits: centavosDosDigitos turns them into cents, textoPagoAprovado
// picks the paid text and confereAprovacao accepts or refuses. The two larger tests walk a table
// whose rows share no state, so rows can be added or reordered freely.
TEST(RegrasTef, ModalitiesFunctionsAndAmountsOfTheRequest)
{
    // Rows are filled by position: the first four members are the name and the inputs, the rest
    // the expected request. A member added in the middle shifts every row.
    struct Caso {
        const char* nome;
        FormasTef formas;
        const char* tipo;
        const char* pixSitef; // the counter's setting
        const char* modalidades;
        const char* funcoes;
        // Amounts are packed in the order of the forms that use TEF, not by payment slot: cash 30
        // then credit 70 expects valor1 = 70 and valor2 left at its default.
        Decimal valor1, valor2;
        const char* forma;
        // Zero-based slot of the form behind each amount, so cash then credit gives {1} and two
        // cards give {0, 1}.
        QList<int> posicoes;
    };
    const Decimal d30(30), d50(50), d70(70), d100(100);
    // The true flag outweighs the name: despite "CREDITO" in it, the expected function list is
    // empty.
    FormasTef empresa{QStringLiteral("3 - VISA CREDITO"), {}, true, d100, {}};
    // Differs from pixDesligado only in the last flag, without which PIX yields an empty request.
    FormasTef pix{QStringLiteral("PIX"), {}, false, d100, {}, true};
    FormasTef pixDesligado{QStringLiteral("PIX"), {}, false, d100, {}};
    const Caso casos[] = {
        {"cash then credit (SiTef)", {QStringLiteral("Dinheiro"), QStringLiteral("Cartao Credito"), false, d30, d70}, "SITEF", "",
         "CRT;", "CRE;", d70, {}, "Cartao", {1}},
        {"debit then credit (SiTef)", {QStringLiteral("Cartao Debito"), QStringLiteral("Cartao Credito"), false, d50, d50}, "SITEF", "",
         "CRT;CRT;", "DEB;CRE;", d50, d50, "Cartao", {0, 1}},
        {"card company", empresa, "SITEF", "", "CRT;", "", d100, {}, "Cartao", {0}},
        {"PIX through SITEF", pix, "SITEF", "", "CARTDIGI;", "PIX;", d100, {}, "PIX", {0}},
        {"PIX through SITEF set to CRT", pix, "SITEF", "CRT;", "CRT;", "PIX;", d100, {}, "PIX", {0}},
        {"PIX through Mercado Pago", pix, "TEF_MP", "CRT;", "CARTDIGI;", "PIX;", d100, {}, "PIX", {0}},
        {"PIX without a switch", pixDesligado, "SITEF", "", "", "", {}, {}, "", {}},
        {"credit then cash (dial)", {QStringLiteral("cartao credito"), QStringLiteral("Dinheiro"), false, d70, d30}, "TEF_PAYGO", "", "CRT;",
         "CRE;", d70, {}, "Cartao", {0}},
        {"cheque consultation", {QStringLiteral("Cheque Cons"), {}, false, d100, {}}, "SITEF", "", "CHQ;", "", d100, {}, "Cheque", {0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The last two arguments are the receipt names for cards and cheques; the PIX rows expect
        // "PIX" instead of either.
        const PedidoTef p = vk::frente::montaPedidoTef(c.formas, QLatin1String(c.tipo), QLatin1String(c.pixSitef), QStringLiteral("Cartao"),
                                                       QStringLiteral("Cheque"));
        EXPECT_EQ(p.modalidades, QLatin1String(c.modalidades));
        EXPECT_EQ(p.subModalidades, QLatin1String(c.funcoes));
        EXPECT_EQ(p.valor1, c.valor1);
        EXPECT_EQ(p.valor2, c.valor2);
        EXPECT_EQ(p.formaComprovante, QLatin1String(c.forma));
        EXPECT_EQ(p.posicoes, c.posicoes);
        EXPECT_EQ(vk::frente::pedeTef(c.formas), !p.modalidades.isEmpty());
    }
    // Forms that ask for nothing of TEF.
    EXPECT_FALSE(vk::frente::pedeTef({QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), false, d30, d70}));
    EXPECT_FALSE(vk::frente::pedeTef({QStringLiteral("Venda a Prazo"), {}, false, d100, {}}));
}

TEST(RegrasTef, AnApprovalAboveTheAmountAskedIsWhatThePaidTextSays)
{
    // 100.00 approved in field 003 and 5.00 in field 200.
    EXPECT_EQ(vk::frente::textoPagoAprovado(QStringLiteral("100.00"), vk::frente::centavosDosDigitos(QStringLiteral("10000")) +
                                                                           vk::frente::centavosDosDigitos(QStringLiteral("500"))),
              QStringLiteral("105.00"));
    EXPECT_EQ(vk::frente::textoPagoAprovado(QStringLiteral("100.00"), 10000), QStringLiteral("100.00"));
    // 90.00 is below the amount asked, yet the text stays; refusing a short approval is left to
    // confereAprovacao.
    EXPECT_EQ(vk::frente::textoPagoAprovado(QStringLiteral("100.00"), 9000), QStringLiteral("100.00"));
    // 1205 cents must keep the zero in the cents: "12.05", not "12.5".
    EXPECT_EQ(vk::frente::textoPagoAprovado(QStringLiteral("0.50"), 1205), QStringLiteral("12.05"));
    // A null text counts as zero, so it adds nothing to a sum of two fields.
    EXPECT_EQ(vk::frente::centavosDosDigitos(QString()), 0);
}

// Only an approval of at least the amount asked, in whole cents, is a payment.
TEST(RegrasTef, AnApprovalIsTakenOnlyForTheAmountAskedInWholeCents)
{
    struct Caso {
        qint64 pedidos;
        // An empty c200 adds zero, but an empty c003 makes the approval invalid.
        const char *c003, *c200;
        bool valida;
        qint64 centavos;
        const char* motivo;
    };
    // The sum is what is compared: 1500 + 400 = 1900 cents falls short of 2000. Outer spaces are
    // accepted, while separators, signs and numbers too large for 64 bits are refused rather than
    // partly read.
    const Caso casos[] = {
        {2000, "2000", "", true, 2000, ""},
        {2000, " 2000 ", "500", true, 2500, ""},
        {2000, "2500", "", true, 2500, ""},
        {2000, "1999", "", false, 0, "O TEF aprovou R$ 19,99, menos que os R$ 20,00 pedidos."},
        {2000, "1500", "400", false, 0, "O TEF aprovou R$ 19,00, menos que os R$ 20,00 pedidos."},
        {2000, "0", "", false, 0, "O TEF aprovou R$ 0,00, menos que os R$ 20,00 pedidos."},
        {2000, "", "", false, 0, "sem um valor válido"},
        {2000, "20,00", "", false, 0, "sem um valor válido (\"20,00\")"},
        {2000, "20.00", "", false, 0, "sem um valor válido"},
        {2000, "-2000", "", false, 0, "sem um valor válido"},
        {2000, "2000", "5,00", false, 0, "sem um valor válido"},
        {2000, "abc", "", false, 0, "sem um valor válido"},
        {2000, "\u0662\u0660\u0660\u0660", "", false, 0, "sem um valor válido"}, // digits of another script
        {2000, "9999999999999999999999", "", false, 0, "sem um valor válido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.c003);
        // fromUtf8 is needed for the row with non-ASCII digits; a Latin-1 reading would split each
        // digit into separate characters and test something else.
        const auto a = vk::frente::confereAprovacao(c.pedidos, QString::fromUtf8(c.c003), QString::fromUtf8(c.c200));
        EXPECT_EQ(a.valida, c.valida);
        // The cents are compared only for accepted rows; in refused ones the 0 is a filler and the
        // reason is checked as a fragment.
        if (c.valida) EXPECT_EQ(a.centavos, c.centavos);
        else EXPECT_TRUE(a.motivo.contains(QString::fromUtf8(c.motivo))) << a.motivo.toStdString();
    }
}

} // namespace
