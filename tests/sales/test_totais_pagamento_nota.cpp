// The invoice totals and the payment page's rules: sums by tax code, discount, volumes and
// total; instalments (count, down payment, interest, the customer's due day, interval), their
// check, the cheques' check and the access keys of referenced documents.
#include <fiscal/nfe/ChaveAcesso.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/rules/TotaisNota.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::notas;
using vk::Decimal;

// Builds the amounts from text, since a double literal could not hold values such as 7.20 exactly
// and the sums below are compared to the cent.
Decimal d(const char* s)
{
    return Decimal::parse(QLatin1String(s));
}

// Gives a line that counts: codMer is 1, because a line with 0 is skipped by the totals. The
// subtotal is quantity times unit price rounded to 2 places, so a test that wants a discounted
// line must overwrite subTot itself.
ItemTotal item(int codigo, const char* qtd, const char* uni)
{
    ItemTotal i;
    i.codMer = 1;
    i.codigo = codigo;
    i.qtd = d(qtd);
    i.vlrUni = d(uni);
    i.subTot = (i.qtd * i.vlrUni).round(2);
    return i;
}

TEST(TotaisNota, SumsByCode)
{
    ItemTotal st = item(10, "1", "100");
    st.baseIcmsSt = d("140");
    st.vlrIcmsSt = d("7.20");
    st.vlrFcpSt = d("1.40");
    st.vlrFcp = d("2.00");
    st.vlrIcms = d("18");
    st.baseIcms = d("100");
    ItemTotal ret = item(60, "1", "10");
    // The same field feeds two totals and the code chooses: under 60 the 1.20 goes to vlrFcpRet,
    // while under 10 the 1.40 above goes to vlrFcpSt.
    ret.vlrFcpSt = d("1.20"); // retained FCP, not FCP ST
    ItemTotal ipi53 = item(0, "1", "10");
    ipi53.vlrIpi = d("5.00");
    ipi53.cstIpi = 53;
    ItemTotal ipi50 = item(0, "1", "10");
    ipi50.vlrIpi = d("1.50");
    ipi50.cstIpi = 50;
    // If this line were counted, its 81 would lift the products from 130 to 211.
    ItemTotal zero = item(0, "9", "9");
    zero.codMer = 0; // adds nothing
    const TotaisNota t = calculaTotaisNota({st, ret, ipi53, ipi50, zero}, {});
    EXPECT_EQ(t.vlrFcpRet, d("1.20"));
    EXPECT_EQ(t.vlrFcpSt, d("1.40"));
    EXPECT_EQ(t.vlrFcp, d("2.00"));
    EXPECT_EQ(t.baseIcmsSt, d("140"));
    EXPECT_EQ(t.vlrIpi, d("1.50")); // situation 53 left out
    EXPECT_EQ(t.vlrPro, d("130"));
    EXPECT_EQ(t.vlrTot, d("140.10")); // 7.20 + 130 + 1.40 + 1.50
}

// With simples set, the 1.80 under code 101 is dropped and the 1.20 under 900 kept. With the
// default rules the code does not matter and both add up to 3.00.
TEST(TotaisNota, IcmsOnlyInNormalRegimeOrCsosn900)
{
    ItemTotal a = item(101, "1", "10");
    a.vlrIcms = d("1.80");
    a.baseIcms = d("10");
    ItemTotal b = item(900, "1", "10");
    b.vlrIcms = d("1.20");
    b.baseIcms = d("10");
    RegrasTotais simples;
    simples.simples = true;
    EXPECT_EQ(calculaTotaisNota({a, b}, simples).vlrIcms, d("1.20"));
    EXPECT_EQ(calculaTotaisNota({a, b}, {}).vlrIcms, d("3.00"));
}

TEST(TotaisNota, DiscountVolumesAndNoItems)
{
    // The gross is 3 x 10 = 30 and the subtotal of 27.00 is already net of the 10 %. The products
    // are therefore shown gross, and the discount of 3.00 brings the total back to 27.00.
    ItemTotal i = item(0, "3", "10");
    i.pDesc = d("10");
    i.subTot = d("27.00");
    RegrasTotais r;
    EXPECT_EQ(calculaTotaisNota({i}, r).vlrDes, Decimal()); // chkPrint_desc_NFE off
    r.descontoImpresso = true;
    TotaisNota t = calculaTotaisNota({i}, r);
    EXPECT_EQ(t.vlrDes, d("3.00"));
    EXPECT_EQ(t.vlrPro, d("30.00"));
    EXPECT_EQ(t.vlrTot, d("27.00"));
    EXPECT_TRUE(t.escondeDesconto);
    // The same pDesc is now an amount, not a percentage: 2.50 is taken once for the line, not per
    // unit, which would give 7.50.
    r.descontoEmValor = true;
    i.pDesc = d("2.50");
    EXPECT_EQ(calculaTotaisNota({i}, r).vlrDes, d("2.50"));

    // Volumes multiply the quantity, and a line without them counts its plain quantity: 3 x 2 + 1
    // = 7.
    ItemTotal comVolumes = item(0, "3", "1");
    comVolumes.volumesPorUnidade = d("2");
    ItemTotal semVolumes = item(0, "1", "1");
    RegrasTotais q;
    q.totalizaQuantidade = true;
    EXPECT_EQ(calculaTotaisNota({comVolumes, semVolumes}, q).quantidade, d("7"));

    // Freight belongs to the invoice and not to a line, so it still makes up the total when there
    // are no items.
    q.frete = d("5");
    const TotaisNota vazia = calculaTotaisNota({}, q);
    EXPECT_EQ(vazia.vlrPro, Decimal());
    EXPECT_EQ(vazia.vlrTot, d("5"));
}

// ---- instalments ----

QStringList texto(const vk::frente::ParcelasGeradas& g)
{
    // Rows are compared as text, so the number of decimals counts too: a split value reads
    // "45.00", a single undivided one "90".
    QStringList r;
    for (const auto& p : g.parcelas) r << QStringLiteral("%1 %2 %3").arg(p.numero).arg(p.vencimento.toString(Qt::ISODate), p.valor.toString());
    return r;
}

// Rounding is settled in the last instalment: 33.33 + 33.33 + 33.34 = 100. A down payment takes
// number 1, so the rest start at 2. Interest is applied once to the whole, 105 / 3 = 35.00. An
// interval of 30 moves by calendar month, 15 by days. A due day of 31 is cut to the length of the
// issue month: issued in February it gives the 28th, in March and April alike.
TEST(ParcelasNota, GeneratedByTheTerms)
{
    struct Caso {
        const char* nome;
        TermosNota t;
        QStringList esperado;
        const char* totalPagamento;
    } casos[] = {
        {"100 em 3", {d("100"), {}, 3, 30, {}, 0, QDate(2026, 1, 10)},
         {"1 2026-02-10 33.33", "2 2026-03-10 33.33", "3 2026-04-10 33.34"}, "100"},
        {"entrada 10 em 2", {d("100"), d("10"), 2, 30, {}, 0, QDate(2026, 1, 10)}, {"2 2026-02-10 45.00", "3 2026-03-10 45.00"}, "100"},
        {"juros 5%", {d("100"), {}, 3, 30, d("5"), 0, QDate(2026, 1, 10)},
         {"1 2026-02-10 35.00", "2 2026-03-10 35.00", "3 2026-04-10 35.00"}, "105"},
        {"dia 31 em fevereiro", {d("90"), {}, 2, 30, {}, 31, QDate(2026, 2, 10)}, {"1 2026-03-28 45.00", "2 2026-04-28 45.00"}, "90"},
        {"dia 31 em abril", {d("90"), {}, 1, 30, {}, 31, QDate(2026, 4, 10)}, {"1 2026-05-30 90"}, "90"},
        {"intervalo 15", {d("90"), {}, 3, 15, {}, 0, QDate(2026, 1, 1)},
         {"1 2026-01-16 30.00", "2 2026-01-31 30.00", "3 2026-02-15 30.00"}, "90"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const vk::frente::ParcelasGeradas g = geraParcelasNota(c.t);
        QStringList esperado;
        for (const QString& s : c.esperado) esperado << s;
        EXPECT_EQ(texto(g), esperado) << texto(g).join(QStringLiteral(", ")).toStdString();
        // valorTitulo covers the down payment and the interest: 10 + 45 + 45 = 100, and 105 with 5
        // %.
        EXPECT_EQ(g.valorTitulo, d(c.totalPagamento));
    }
}

TEST(ParcelasNota, HandEditedRowsAreCorrectedOnce)
{
    QList<vk::frente::Parcela> p{{1, QDate(2026, 2, 1), d("50.00")}, {2, QDate(2026, 3, 1), d("49.00")}};
    // The list is changed in place: 50 + 49 leaves 1.00 missing, which goes to the last row. The
    // call still fails, so the correction is reported before it is accepted; the second call finds
    // 100 and passes.
    ChecagemParcelas c = verificaSomaParcelas(p, d("100"), {}, 2, 30, QDate(2026, 1, 1), true);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.avisos, QStringList{QString::fromUtf8("A soma das parcelas não fecha com o valor total da nota")});
    EXPECT_EQ(p[1].valor, d("50.00"));
    c = verificaSomaParcelas(p, d("100"), {}, 2, 30, QDate(2026, 1, 1), true);
    EXPECT_TRUE(c.ok);
    EXPECT_TRUE(c.avisos.isEmpty());
}

// Notices add up within one check, as with the missing count and period. A total of zero is
// reported instead of the missing rows. Refused credit gives no notice at all, so a caller must
// test ok and not just whether avisos is empty.
TEST(ParcelasNota, CheckRefusals)
{
    struct Caso {
        const char* nome;
        QList<vk::frente::Parcela> p;
        const char* total;
        int vezes, periodo;
        bool credito;
        QStringList avisos;
    } casos[] = {
        {"nada gerado", {}, "100", 2, 30, true, {QString::fromUtf8("As parcelas não foram geradas")}},
        {"sem parcelas nem periodo", {{1, QDate(2026, 2, 1), d("100")}}, "100", 0, 0, true,
         {QString::fromUtf8("Número de parcelas não informado."), QString::fromUtf8("Período de dias não informado.")}},
        {"vencida", {{1, QDate(2025, 12, 1), d("100")}}, "100", 1, 30, true, {QString::fromUtf8("Vencimento menor que emissão.")}},
        {"valor zero", {}, "0", 1, 30, true, {QStringLiteral("Valor parcelado errado.")}},
        {"credito recusado", {{1, QDate(2026, 2, 1), d("100")}}, "100", 1, 30, false, {}},
    };
    // Not const, because the check takes the rows by reference and may correct them.
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ChecagemParcelas r = verificaSomaParcelas(c.p, d(c.total), {}, c.vezes, c.periodo, QDate(2026, 1, 1), c.credito);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.avisos, c.avisos) << r.avisos.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(ChequesNota, SumsFaultsAndTheQuestion)
{
    const QDate emi(2026, 1, 1);
    vk::frente::ChequeDigitado bom{1, 10, 100, QDate(2026, 2, 1), d("90.00"), QStringLiteral("123"), QStringLiteral("JOAO")};
    // The down payment counts towards the total: 90 + 10 = 100. Without it, the next call is 10
    // short and sets naoFecha, which is kept apart from the notices.
    ChecagemCheques c = verificaSomacheques({bom}, d("100"), d("10"), emi);
    EXPECT_TRUE(c.avisos.isEmpty());
    EXPECT_FALSE(c.naoFecha);
    c = verificaSomacheques({bom}, d("100"), {}, emi);
    EXPECT_TRUE(c.naoFecha);
    c = verificaSomacheques({}, d("100"), {}, emi);
    EXPECT_TRUE(c.semCheques);
    // One cheque with several faults gets all its notices together, in this fixed order.
    vk::frente::ChequeDigitado ruim{0, 0, 100, QDate(2025, 2, 1), Decimal(), QString(), QString()};
    c = verificaSomacheques({ruim}, d("100"), {}, emi);
    EXPECT_EQ(c.avisos, (QStringList{QString::fromUtf8("Banco não informado."), QString::fromUtf8("Conta não informada."),
                                     QString::fromUtf8("Agencia não informada."), QString::fromUtf8("Vencimento menor que emissão."),
                                     QString::fromUtf8("Valor não informado.")}));
}

TEST(ChaveReferenciada, LengthDigitsAndCheckDigit)
{
    const QString base = QStringLiteral("4326120000000000000155550010000000011000000");
    const QString boa = base.left(43) + vk::nfe::Modulo11NFE(base.left(43));
    // Adding 1 modulo 10 always gives a different single digit (9 becomes 0), so the key keeps its
    // 44 characters and fails on the check digit alone.
    const QString errada = base.left(43) + QString::number((vk::nfe::Modulo11NFE(base.left(43)).toInt() + 1) % 10);
    // 6 + 14 + 23 = 43 characters, with the letters inside the 14 of the CNPJ.
    const QString alfa = QStringLiteral("432612") + QStringLiteral("12ABC34501DE35") + QStringLiteral("55001000000001100000000");
    struct Caso {
        QString chave;
        bool cte;
        QString msg;
    } casos[] = {
        {boa, false, {}},
        {errada, false, QString::fromUtf8("Chave da NFE inválida.")},
        {errada, true, QString::fromUtf8("Chave do CTE inválido.")},
        {boa.left(43), false, QStringLiteral("Chave da NFE deve ter 44 digitos")},
        {boa.left(43), true, QStringLiteral("Chave do CTE deve ter 44 digitos")},
        {boa.left(42) + QStringLiteral("'") + boa.right(1), false, QString::fromUtf8("Chave da NFE inválida.")},
        {QString(), false, QStringLiteral("Chave da NFE deve ter 44 digitos")},
        // An issuer with an alphanumeric CNPJ: letters only in its place.
        {alfa.left(43) + vk::nfe::Modulo11NFE(alfa.left(43)), false, {}},
        {QStringLiteral("4326AB") + alfa.mid(6, 37) + vk::nfe::Modulo11NFE(QStringLiteral("4326AB") + alfa.mid(6, 37)), false,
         QString::fromUtf8("Chave da NFE inválida.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        // An empty message means the key is accepted. In the last case the check digit is computed
        // over the letters, so the refusal comes from their place in the key, not from a wrong
        // digit.
        EXPECT_EQ(verificaChave(c.chave, c.cte), c.msg);
    }
}

} // namespace
