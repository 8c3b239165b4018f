// The TEF request of the counter's close as plain values: which forms ask for TEF, the
// modalities, card functions and amounts of up to two forms, the receipts' form name, the slot
// each card's data fill, and the paid text after an approval above the amount asked.
#include <pos/counter/RegrasTef.h>

#include <gtest/gtest.h>

using vk::Decimal;
using vk::frente::FormasTef;
using vk::frente::PedidoTef;

namespace {

TEST(RegrasTef, ModalitiesFunctionsAndAmountsOfTheRequest)
{
    struct Caso {
        const char* nome;
        FormasTef formas;
        const char* tipo;
        const char* pixSitef; // the counter's setting
        const char* modalidades;
        const char* funcoes;
        Decimal valor1, valor2;
        const char* forma;
        QList<int> posicoes;
    };
    const Decimal d30(30), d50(50), d70(70), d100(100);
    FormasTef empresa{QStringLiteral("3 - VISA CREDITO"), {}, true, d100, {}};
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
    EXPECT_EQ(vk::frente::textoPagoAprovado(QStringLiteral("100.00"), 9000), QStringLiteral("100.00"));
    EXPECT_EQ(vk::frente::textoPagoAprovado(QStringLiteral("0.50"), 1205), QStringLiteral("12.05"));
    EXPECT_EQ(vk::frente::centavosDosDigitos(QString()), 0);
}

} // namespace
