// What the counter decides without widgets: quantity layouts per printer model, labels, the
// rate swap file, the code printed, the quantity promotion, lots and the scale's answers.
#include <pos/counter/RegrasFrente.h>

#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vk::frente;
using vk::Decimal;

// Pins the counter's rules with literal inputs and exact expected results, so a change in padding,
// rounding or fallback shows up here without a printer or scale attached. Quantities, prices and
// weights are mostly parsed from text into Decimal, which keeps the comparisons exact. The tests
// share no state and can run in any order. Inside a test the order does matter where an object is
// changed between checks: the sale table loses a row, the product loses its bar code and the scale
// reader carries bytes from one call to the next.
TEST(RegrasFrente, QuantityLayoutsFollowThePrinterModelAndRefuseWhatDoesNotFit)
{
    struct Caso {
        int modelo;
        const char* qtd;
        const char* inteiro;
        const char* decimais;
        bool cabe;
    };
    // Model 1 pads the whole part to four digits and model 3 to three, so 12.345 becomes 012 and
    // 345 on model 3. 10000 and 1000 are each one digit too wide and are refused, not cut. Models
    // 12 and 13 take the number as plain text in the first part and leave the decimals empty.
    const Caso casos[] = {
        {1, "1.5", "0001", "500", true},     {1, "0.001", "0000", "001", true}, {3, "12.345", "012", "345", true},
        {19, "9999.999", "9999", "999", true}, {1, "10000", "", "", false},     {3, "1000", "", "", false},
        {3, "999.999", "999", "999", true},  {12, "2.5", "2.5", "", true},      {13, "3", "3", "", true},
    };
    for (const Caso& c : casos) {
        const auto p = partesQuantidade(c.modelo, Decimal::parse(QString::fromLatin1(c.qtd)));
        // Must be an ASSERT: a wrong refusal would otherwise go on to compare a row that has no
        // parts.
        ASSERT_EQ(p.has_value(), c.cabe) << c.modelo << " " << c.qtd;
        if (!p) continue;
        EXPECT_EQ(p->inteiro, QLatin1String(c.inteiro)) << c.modelo << " " << c.qtd;
        EXPECT_EQ(p->decimais, QLatin1String(c.decimais)) << c.modelo << " " << c.qtd;
    }
    // The price goes out in thousandths without a separator: 12.5 x 1000 = 12500.
    EXPECT_EQ(precoMilesimos(Decimal::parse(QStringLiteral("12.5"))), QStringLiteral("12500"));
}

TEST(RegrasFrente, LabelsGiveTheirTriesInOrder)
{
    // Flattens each try to code, then =value if there is one, then any error text. One list
    // comparison thus checks order, count, values and the absence of errors.
    auto codigos = [](const QList<TentativaEtiqueta>& t) {
        QStringList r;
        for (const auto& x : t) r << x.codigo + (x.valor ? QLatin1Char('=') + x.valor->toString() : QString()) + x.erro;
        return r;
    };
    // Leading zeros go first, then a second try drops the last digit as well: 7891234567, then
    // 789123456.
    EXPECT_EQ(codigos(tentativasEtiqueta(QStringLiteral("0007891234567"), QStringLiteral("SIM"), QString())),
              (QStringList{QStringLiteral("7891234567"), QStringLiteral("789123456")}));
    // With a slash the right side is an amount in cents, so 1550 becomes 15.50 and there is no
    // second try.
    EXPECT_EQ(codigos(tentativasEtiqueta(QStringLiteral("123/1550"), QStringLiteral("SIM"), QString())),
              QStringList{QStringLiteral("123=15.50")});
    // The whole code is tried first. With size 4, the digits after the leading 2 split into 0012,
    // giving 12, and 0001550, giving 15.50; the final 7 is in neither.
    EXPECT_EQ(codigos(tentativasEtiqueta(QStringLiteral("2001200015507"), QStringLiteral("SIM"), QStringLiteral("4"))),
              (QStringList{QStringLiteral("2001200015507"), QStringLiteral("12=15.50")}));
    // The switch is compared with its case: lower-case sim yields no tries at all.
    EXPECT_TRUE(tentativasEtiqueta(QStringLiteral("2001200015507"), QStringLiteral("sim"), QStringLiteral("4")).isEmpty());
    // A part that is no number ends the look-up with the conversion message.
    const auto erro = tentativasEtiqueta(QStringLiteral("12A/100"), QStringLiteral("SIM"), QString());
    ASSERT_EQ(erro.size(), 1);
    EXPECT_FALSE(erro[0].erro.isEmpty());
    // Without a size the code cannot be split, and the last try carries the error.
    const auto semTamanho = tentativasEtiqueta(QStringLiteral("2001200015507"), QStringLiteral("SIM"), QString());
    ASSERT_FALSE(semTamanho.isEmpty());
    EXPECT_FALSE(semTamanho.back().erro.isEmpty());
    // The quantity is the label's amount over the unit price: 15.50 / 10 = 1.55. A zero price
    // gives zero and is never divided by.
    EXPECT_EQ(quantidadeDaEtiqueta(Decimal::parse(QStringLiteral("15.50")), Decimal(10)), Decimal::parse(QStringLiteral("1.55")));
    EXPECT_EQ(quantidadeDaEtiqueta(Decimal::parse(QStringLiteral("15.50")), Decimal()), Decimal());
}

TEST(RegrasFrente, RateSwapFileIsReadOnlyByItsDigits)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Trocaicms.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // T1 has to match 01, the text after the second equals sign has to be ignored, the spaces
    // around 02 skipped and 5 padded to 05. The line xx holds no digits and must do no harm.
    f.write("T1=03=comentario\n02 = 5\nxx\n");
    // Closing flushes the text to disk before the look-ups open the file by its path.
    f.close();
    EXPECT_EQ(trocaAliquota(arquivo, QStringLiteral("01")), QStringLiteral("03"));
    EXPECT_EQ(trocaAliquota(arquivo, QStringLiteral("2")), QStringLiteral("05"));
    // A code without a line comes back unchanged, and so does any code when the file does not
    // exist.
    EXPECT_EQ(trocaAliquota(arquivo, QStringLiteral("07")), QStringLiteral("07"));
    EXPECT_EQ(trocaAliquota(dir.filePath(QStringLiteral("nao_existe.txt")), QStringLiteral("01")), QStringLiteral("01"));
    EXPECT_EQ(QFileInfo(arquivo).size(), qint64(strlen("T1=03=comentario\n02 = 5\nxx\n"))); // only read
}

TEST(RegrasFrente, CodePrintedAndRateCode)
{
    ProdutoImpresso p{42, QStringLiteral("789"), QString(), QStringLiteral("REF-0000000000001")};
    EXPECT_EQ(codigoImpresso(false, 0, 1, p), QStringLiteral("789"));
    EXPECT_EQ(codigoImpresso(true, 1, 1, p), QStringLiteral("42"));
    EXPECT_EQ(codigoImpresso(true, 2, 21, p), QStringLiteral("42"));
    // The reference is cut to its first 13 characters.
    EXPECT_EQ(codigoImpresso(true, 3, 1, p), QStringLiteral("REF-000000000"));
    p.codBar.clear();
    // With the bar code empty, the product's number is printed in its place.
    EXPECT_EQ(codigoImpresso(false, 0, 1, p), QStringLiteral("42"));
    bool ato = false;
    EXPECT_EQ(codigoAliquota(1, QStringLiteral("17"), Decimal(), true, ato), QStringLiteral("17"));
    EXPECT_TRUE(ato);
    // Model 20 gets the percentage itself as four digits, 18 as 1800, but 16 passes through as a
    // code; model 1 keeps 03.
    EXPECT_EQ(codigoAliquota(20, QStringLiteral("03"), Decimal(18), false, ato), QStringLiteral("1800"));
    EXPECT_EQ(codigoAliquota(20, QStringLiteral("16"), Decimal(18), false, ato), QStringLiteral("16"));
    EXPECT_EQ(codigoAliquota(1, QStringLiteral("03"), Decimal(18), false, ato), QStringLiteral("03"));
    // The flag was true after the first call, so this proves that later calls reset it.
    EXPECT_FALSE(ato);
}

TEST(RegrasFrente, QuantityPromotionAppliesAtItsThresholdAndIsTakenBack)
{
    vk::db::MemTable t;
    using FT = vk::db::FieldType;
    for (const char* c : {"cod_mer"}) t.addField(QLatin1String(c), FT::Integer);
    for (const char* c : {"vlr_uni", "qtd_ven", "sub_tot", "qtd_desconto", "vlr_uni_qtd", "vlr_uni_arm_qtd"})
        t.addField(QLatin1String(c), FT::Numeric, 0, 3);
    t.addField(QStringLiteral("Ape_Mer"), FT::String, 30);
    t.CreateDataSet();
    t.Open();
    // Three separate lines of one unit reach the threshold of 3 together, so each drops from 10 to
    // 8: 3 x 8 + 10 for the other product = 34.
    for (int i = 0; i < 3; ++i) t.AppendRecord({7, 10.0, 1.0, 10.0, 3.0, 8.0, 10.0, QStringLiteral("SUCO")});
    t.AppendRecord({9, 5.0, 2.0, 10.0, 0.0, 0.0, 5.0, QStringLiteral("PAO")});
    EXPECT_EQ(promocaoQuantidade(t), Decimal(34));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), Decimal(8));
    t.Delete(); // one of the three cancelled
    // Two units are below the threshold, so the price kept in vlr_uni_arm_qtd returns: 2 x 10 + 10
    // = 30.
    EXPECT_EQ(promocaoQuantidade(t), Decimal(30));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), Decimal(10));
    vk::db::MemTable vazia;
    vazia.addField(QStringLiteral("cod_mer"), FT::Integer);
    for (const char* c : {"vlr_uni", "qtd_ven", "sub_tot", "qtd_desconto", "vlr_uni_qtd", "vlr_uni_arm_qtd"})
        vazia.addField(QLatin1String(c), FT::Numeric, 0, 3);
    vazia.CreateDataSet();
    vazia.Open();
    vazia.AppendRecord({9, 5.0, 2.0, 10.0, 0.0, 0.0, 5.0});
    // The row's subtotal is 10 yet the result is zero, so a caller must not take zero for the
    // sale's total.
    EXPECT_EQ(promocaoQuantidade(vazia), Decimal());
}

TEST(RegrasFrente, QuantitySpreadOverLotsKeepsEveryLot)
{
    QList<Lote> lotes{{QStringLiteral("A1"), {}, QDate(2027, 1, 31), {}, Decimal(2), {}},
                      {QStringLiteral("B2"), {}, QDate(2027, 6, 30), {}, Decimal(5), {}},
                      {QStringLiteral("C3"), {}, QDate(2028, 1, 1), {}, Decimal(5), {}}};
    // Lots fill from the front of the list: A1 takes its 2, B2 the remaining 1.5, and C3 stays in
    // the list with zero, which keeps it out of the text.
    distribuiLotes(lotes, Decimal::parse(QStringLiteral("3.5")));
    EXPECT_EQ(lotes[0].quantidade, Decimal(2));
    EXPECT_EQ(lotes[1].quantidade, Decimal::parse(QStringLiteral("1.5")));
    EXPECT_EQ(lotes[2].quantidade, Decimal());
    EXPECT_EQ(textoLotes(lotes), QStringLiteral("Lt.:A1 - Dt.:31/01/2027 Lt.:B2 - Dt.:30/06/2027"));
}

TEST(RegrasFrente, ScaleSettingsAnswersAndFrames)
{
    const QString memo = QStringLiteral("SIM HABILITADO\r\nCOM      = 01\r\nBAUDRAT  = 06\r\nDATABITS = 04\r\nPARITY   = 00\r\n"
                                        "STOPBIT  = 00\r\nFLOW     = 00\r\nCORTA_STR= 00\r\nTIPO_BAL = T   ( T Toledo / F filizola / U = urano )");
    const ConfigBalanca c = leConfigBalanca(memo);
    EXPECT_TRUE(c.habilitada);
    EXPECT_EQ(c.porta, 1);
    EXPECT_EQ(velocidadeBalanca(c.velocidade), 9600);
    EXPECT_EQ(c.protocolo, QChar(u'T'));
    EXPECT_FALSE(leConfigBalanca(QString(memo).replace(QStringLiteral("SIM HABILITADO"), QStringLiteral("sim habilitado"))).habilitada);
    // A setting that is not a number throws instead of falling back to a default.
    EXPECT_THROW(leConfigBalanca(QString(memo).replace(QStringLiteral("= 06"), QStringLiteral("= xx"))), ErroConversao);

    EXPECT_EQ(pesoBalanca(u'T', digitosBalanca(u'T', QStringLiteral("0123456"))), Decimal::parse(QStringLiteral("1.234")));
    EXPECT_EQ(pesoBalanca(u'F', digitosBalanca(u'F', QStringLiteral("01500"))), Decimal::parse(QStringLiteral("1.5")));
    EXPECT_EQ(digitosBalanca(u'U', QStringLiteral("PESO: 1,250 kg")), QStringLiteral("01250"));
    EXPECT_EQ(pesoBalanca(u'U', QStringLiteral("01250")), Decimal::parse(QStringLiteral("1.25")));
    // An answer without digits gives no weight, which is different from a weight of zero.
    EXPECT_FALSE(pesoBalanca(u'F', digitosBalanca(u'F', QStringLiteral("---"))).has_value());
    // One bound for a weighed and a typed quantity: 999.999 kg passes, a frame above it is refused.
    struct {
        QChar protocolo;
        const char* digitos;
        const char* peso; // nullptr: refused
    } const limites[] = {
        {u'F', "999999000", "999999"},  {u'F', "0000999999000", "999999"}, {u'F', "999999001", nullptr},
        {u'U', "09200000000000000", nullptr}, {u'F', "99999999999999999999999", nullptr}, {u'T', "99999", "99.999"},
    };
    // The last three digits are thousandths: 999999000 reads as 999999, exactly the bound, while
    // 999999001 is over it. Leading zeros do not count, and a run of digits too long for a 64-bit
    // integer is refused, not wrapped.
    for (const auto& l : limites) {
        const auto p = pesoBalanca(l.protocolo, QLatin1String(l.digitos));
        if (l.peso) EXPECT_EQ(p, Decimal::parse(QLatin1String(l.peso))) << l.digitos;
        else EXPECT_FALSE(p.has_value()) << l.digitos;
    }
    EXPECT_EQ(kQuantidadeMaxima, 999999);

    // One reader serves all the calls below, because each depends on the bytes left by the one
    // before. The literals are split after \x02 since a hex escape would otherwise swallow the
    // digits that follow.
    LeitorBalanca t(u'T');
    EXPECT_FALSE(t.recebe("\x02" "012").has_value()); // half an answer waits
    EXPECT_EQ(t.recebe("34\x03").value_or(QString()), QStringLiteral("01234"));
    // Two complete answers arrive at once and the newer wins; the unfinished 009 is kept and
    // becomes 00999 in the next call.
    EXPECT_EQ(t.recebe("\x02" "00500\x03\x02" "00700\x03\x02" "009").value_or(QString()), QStringLiteral("00700"));
    EXPECT_EQ(t.recebe("99\x03").value_or(QString()), QStringLiteral("00999"));
    EXPECT_FALSE(t.recebe("123\x03").has_value()); // the end of an answer whose start was lost
    // This protocol has no start byte: the line end closes the answer, which is returned as text
    // with its comma.
    LeitorBalanca u(u'U');
    EXPECT_FALSE(u.recebe("PESO: 1,2").has_value());
    EXPECT_EQ(u.recebe("50 kg\r\n").value_or(QString()), QStringLiteral("PESO: 1,250 kg"));
}
