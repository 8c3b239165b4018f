// What the payment panel decides without widgets: surcharge against discount, change in one or
// two forms, the document kind of a CPF/CNPJ, donation bounds and the instalments of a credit
// sale.
#include <pos/sale/RegrasPagamento.h>

#include <gtest/gtest.h>

using namespace vk::frente;
using vk::Decimal;

namespace {

Decimal d(const char* t)
{
    return Decimal::parse(QLatin1String(t));
}

} // namespace

TEST(RegrasPagamento, SurchargeAndDiscountNetAgainstEachOther)
{
    struct Caso {
        const char *acr, *des, *acrFica, *desFica;
    };
    const Caso casos[] = {
        {"5.00", "3.00", "2.00", "0"}, {"3.00", "5.00", "0", "2.00"}, {"4.50", "4.50", "0", "0"},
        {"0", "7.25", "0", "7.25"},    {"1.10", "0", "1.10", "0"},
    };
    for (const Caso& c : casos) {
        const auto r = compensaAcrescimoDesconto(d(c.acr), d(c.des));
        EXPECT_EQ(r.acrescimo, d(c.acrFica)) << c.acr << " / " << c.des;
        EXPECT_EQ(r.desconto, d(c.desFica)) << c.acr << " / " << c.des;
    }
    EXPECT_EQ(subtotalPagamento(d("2.00"), d("42.30"), d("5.00"), d("0")), d("49.30"));
    EXPECT_EQ(subtotalPagamento(d("0"), d("42.30"), d("0"), d("4.23")), d("38.07"));
    // A percent is rounded to cents, a surcharge as well as a discount.
    EXPECT_EQ(valorDoPercentual(d("3.333"), d("100.00")), d("3.33"));
    EXPECT_EQ(valorDoPercentual(d("7"), d("12.35")), d("0.86")); // 0.8645
    EXPECT_EQ(percentualDoValor(d("4.23"), d("42.30")), d("10.00"));
    EXPECT_EQ(percentualDoValor(d("1"), d("0")), d("0"));
}

TEST(RegrasPagamento, ChangeOfOnePaymentForm)
{
    struct Caso {
        const char *devido, *pago;
        const char* troco; // nullptr: the payment does not cover the amount due
    };
    const Caso casos[] = {
        {"42.30", "50.00", "7.70"}, {"42.30", "40.00", nullptr}, {"42.30", "42.30", "0"},
        {"42.30", "42.299", "0"}, // compared at cents
        {"42.30", "42.29", nullptr},
    };
    for (const Caso& c : casos) {
        const auto t = trocoUmaForma(d(c.devido), d(c.pago));
        ASSERT_EQ(t.has_value(), c.troco != nullptr) << c.pago;
        if (c.troco) EXPECT_EQ(*t, d(c.troco)) << c.pago;
    }
}

TEST(RegrasPagamento, TwoPaymentFormsSplitAndGiveChangeInOneForm)
{
    // The first amount fills in the second.
    EXPECT_EQ(completaSegundaForma(d("100.00"), d("60.00")), d("40.00"));
    EXPECT_FALSE(completaSegundaForma(d("100.00"), d("100.00")).has_value());

    struct Caso {
        const char *primeiro, *segundo;
        TrocoDuasFormas::Situacao situacao;
        const char* troco;
        bool limpaSegunda;
    };
    const Caso casos[] = {
        {"60.00", "40.00", TrocoDuasFormas::Troco, "0", false},
        {"60.00", "50.00", TrocoDuasFormas::Troco, "10.00", false},
        {"60.00", "5.00", TrocoDuasFormas::Falta, "0", false},
        {"3.00", "120.00", TrocoDuasFormas::TrocoMaiorQueForma, "0", false}, // change 23.00 > first: clear the first
        {"120.00", "3.00", TrocoDuasFormas::TrocoMaiorQueForma, "0", true},  // change 23.00 > second: clear the second
        {"110.00", "0", TrocoDuasFormas::Troco, "10.00", false},             // no second amount: change allowed
    };
    for (const Caso& c : casos) {
        const auto t = trocoDuasFormas(d("100.00"), d(c.primeiro), d(c.segundo));
        EXPECT_EQ(t.situacao, c.situacao) << c.primeiro << " + " << c.segundo;
        EXPECT_EQ(t.troco, d(c.troco)) << c.primeiro << " + " << c.segundo;
        if (t.situacao == TrocoDuasFormas::TrocoMaiorQueForma) EXPECT_EQ(t.limpaSegunda, c.limpaSegunda) << c.primeiro;
    }

    // Recomputing the panel: the excess comes off the first amount.
    struct Ajuste {
        const char *sub, *p, *s, *pFica, *sFica;
    };
    const Ajuste ajustes[] = {
        {"90.00", "60.00", "40.00", "50.00", "40.00"}, {"30.00", "60.00", "40.00", "30.00", "0"},
        {"100.00", "0", "0", "100.00", "0"},            {"100.00", "60.00", "40.00", "60.00", "40.00"},
    };
    for (const Ajuste& a : ajustes) {
        const auto [p, s] = ajustaDuasFormas(d(a.sub), d(a.p), d(a.s));
        EXPECT_EQ(p, d(a.pFica)) << a.sub << " " << a.p << " " << a.s;
        EXPECT_EQ(s, d(a.sFica)) << a.sub << " " << a.p << " " << a.s;
    }
}

TEST(RegrasPagamento, DocumentKindByItsDigits)
{
    struct Caso {
        const char* texto;
        TipoDocumento tipo;
    };
    const Caso casos[] = {
        {"", TipoDocumento::Nenhum},           {"7", TipoDocumento::Nenhum},
        {"12", TipoDocumento::Cpf},            {"111.444.777-35", TipoDocumento::Cpf},
        {"11144477735", TipoDocumento::Cpf},   {"111444777351", TipoDocumento::Cnpj},
        {"11.222.333/0001-81", TipoDocumento::Cnpj},
    };
    for (const Caso& c : casos) EXPECT_EQ(tipoPorDigitos(QLatin1String(c.texto)), c.tipo) << c.texto;

    // The automatic registration searches the register's masked form of 11 or 14 digits only.
    EXPECT_EQ(documentoParaBusca(QStringLiteral("11144477735")).valor, QStringLiteral("111.444.777-35"));
    EXPECT_EQ(documentoParaBusca(QStringLiteral("111.444.777-35")).coluna, QStringLiteral("cpf"));
    EXPECT_EQ(documentoParaBusca(QStringLiteral("11222333000181")).valor, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(documentoParaBusca(QStringLiteral("11222333000181")).coluna, QStringLiteral("cnpj"));
    EXPECT_TRUE(documentoParaBusca(QStringLiteral("1114447773")).coluna.isEmpty());
}

TEST(RegrasPagamento, DonationWithinTheChange)
{
    struct Caso {
        const char *maximo, *valor;
        bool aceita;
    };
    const Caso casos[] = {
        {"0.50", "0.50", true},  {"0.50", "0.40", true},  {"0.50", "0.51", false}, {"0.50", "-0.01", false},
        {"0.50", "0", true},     {"0.515", "0.52", true}, {"0.505", "0.51", false}, // the rule of five on both
        {"0.50", "0.504", true},
    };
    for (const Caso& c : casos) EXPECT_EQ(doacaoValida(d(c.maximo), d(c.valor)), c.aceita) << c.maximo << " / " << c.valor;
}

TEST(RegrasPagamento, InstalmentValuesNumbersAndInterest)
{
    const QDate base(2026, 3, 10);
    TermosParcelas t;
    t.valorTitulo = d("100.00");
    t.vezes = 3;
    t.periodo = 15;
    t.base = base;
    auto g = geraParcelas(t);
    ASSERT_EQ(g.parcelas.size(), 3);
    const char* valores[] = {"33.33", "33.33", "33.34"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.parcelas[i].numero, i + 1);
        EXPECT_EQ(g.parcelas[i].valor, d(valores[i]));
        EXPECT_EQ(g.parcelas[i].vencimento, base.addDays(15 * (i + 1)));
    }

    // A down payment takes number 1; 30 days is one calendar month.
    t.entrada = d("10.00");
    t.periodo = 30;
    t.base = QDate(2026, 1, 31);
    g = geraParcelas(t);
    ASSERT_EQ(g.parcelas.size(), 3);
    EXPECT_EQ(g.financiado, d("90.00"));
    EXPECT_EQ(g.valorTitulo, d("100.00"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.parcelas[i].numero, i + 2);
        EXPECT_EQ(g.parcelas[i].valor, d("30.00"));
    }
    // Each a calendar month after the previous one: February's last day, then that day on.
    EXPECT_EQ(g.parcelas[0].vencimento, QDate(2026, 2, 28));
    EXPECT_EQ(g.parcelas[1].vencimento, QDate(2026, 3, 28));
    EXPECT_EQ(g.parcelas[2].vencimento, QDate(2026, 4, 28));

    // 10 percent for 3 instalments on 90.00 financed.
    const QList<QPair<int, Decimal>> tabela{{2, d("5")}, {3, d("10")}, {3, d("20")}};
    t.jurosPercentual = jurosDaTabela(tabela, 3);
    g = geraParcelas(t);
    EXPECT_EQ(g.financiado, d("99.00"));
    EXPECT_EQ(g.valorTitulo, d("109.00"));
    for (const Parcela& p : g.parcelas) EXPECT_EQ(p.valor, d("33.00"));
    EXPECT_FALSE(jurosDaTabela(tabela, 4).has_value());

    // No instalments: nothing is divided.
    t.vezes = 0;
    EXPECT_TRUE(geraParcelas(t).parcelas.isEmpty());
}

TEST(RegrasPagamento, CustomerDueDayAndPrinterDate)
{
    TermosParcelas t;
    t.valorTitulo = d("90.00");
    t.vezes = 3;
    t.diaVencimento = 31;
    // February: the base day is its last, and every later instalment keeps that day.
    t.base = QDate(2026, 2, 10);
    auto g = geraParcelas(t);
    ASSERT_EQ(g.parcelas.size(), 3);
    EXPECT_EQ(g.parcelas[0].vencimento, QDate(2026, 3, 28));
    EXPECT_EQ(g.parcelas[2].vencimento, QDate(2026, 5, 28));
    // February gives 28 to any later day, in a leap year too; a day up to 28 stays.
    struct {
        QDate base;
        int dia;
        QDate esperada;
    } fevereiro[] = {
        {QDate(2028, 2, 3), 31, QDate(2028, 2, 28)}, {QDate(2028, 2, 3), 29, QDate(2028, 2, 28)},
        {QDate(2028, 2, 3), 30, QDate(2028, 2, 28)}, {QDate(2026, 2, 3), 29, QDate(2026, 2, 28)},
        {QDate(2028, 2, 3), 28, QDate(2028, 2, 28)}, {QDate(2028, 2, 3), 27, QDate(2028, 2, 27)},
        {QDate(2028, 2, 3), 1, QDate(2028, 2, 1)},   {QDate(2028, 3, 3), 31, QDate(2028, 3, 31)},
    };
    for (const auto& c : fevereiro)
        EXPECT_EQ(baseDoDiaVencimento(c.base, c.dia), c.esperada) << c.base.toString().toStdString() << " dia " << c.dia;
    t.base = QDate(2028, 2, 10);
    t.diaVencimento = 29;
    g = geraParcelas(t);
    ASSERT_EQ(g.parcelas.size(), 3);
    EXPECT_EQ(g.parcelas[0].vencimento, QDate(2028, 3, 28));
    EXPECT_EQ(g.parcelas[2].vencimento, QDate(2028, 5, 28));
    t.diaVencimento = 31;
    // A 30-day month: its last day, where the date would not exist.
    t.base = QDate(2026, 4, 5);
    g = geraParcelas(t);
    EXPECT_EQ(g.parcelas[0].vencimento, QDate(2026, 5, 30));
    EXPECT_EQ(baseDoDiaVencimento(QDate(2026, 4, 5), 31), QDate(2026, 4, 30));
    EXPECT_EQ(baseDoDiaVencimento(QDate(2026, 4, 5), 12), QDate(2026, 4, 12));

    const QDate hoje(2026, 7, 1);
    EXPECT_EQ(dataDaImpressora(QStringLiteral("14/02/2026"), hoje), QDate(2026, 2, 14));
    EXPECT_EQ(dataDaImpressora(QStringLiteral("140226"), hoje), QDate(2026, 2, 14));
    EXPECT_EQ(dataDaImpressora(QString(), hoje), hoje);
    EXPECT_EQ(dataDaImpressora(QStringLiteral("0"), hoje), hoje);
    EXPECT_EQ(dataDaImpressora(QStringLiteral("99/99/9999"), hoje), hoje);
}

// Monthly instalments fall a calendar month after the previous one, from the base (or its due
// day): a day a month lacks falls on its last day, and the later ones keep that day.
TEST(RegrasPagamento, MonthlyDueDatesFollowThePreviousOne)
{
    const struct {
        const char* nome;
        QDate base;
        int dia, periodo;
        QList<QDate> vencimentos;
    } casos[] = {
        {"31/01 with due day 28", QDate(2027, 1, 31), 28, 30, {QDate(2027, 2, 28), QDate(2027, 3, 28), QDate(2027, 4, 28)}},
        {"31/01 with due day 31", QDate(2027, 1, 31), 31, 30, {QDate(2027, 2, 28), QDate(2027, 3, 28), QDate(2027, 4, 28)}},
        {"31/01 every 30 days, no due day", QDate(2027, 1, 31), 0, 30, {QDate(2027, 2, 28), QDate(2027, 3, 28), QDate(2027, 4, 28)}},
        {"31/03 every 30 days", QDate(2027, 3, 31), 0, 30, {QDate(2027, 4, 30), QDate(2027, 5, 30), QDate(2027, 6, 30)}},
        {"due day 10 from the 20th", QDate(2027, 1, 20), 10, 45, {QDate(2027, 2, 10), QDate(2027, 3, 10), QDate(2027, 4, 10)}},
        {"every 15 days", QDate(2027, 1, 31), 0, 15, {QDate(2027, 2, 15), QDate(2027, 3, 2), QDate(2027, 3, 17)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TermosParcelas t;
        t.valorTitulo = d("90.00");
        t.vezes = 3;
        t.periodo = c.periodo;
        t.diaVencimento = c.dia;
        t.base = c.base;
        QList<QDate> vencimentos;
        for (const Parcela& p : geraParcelas(t).parcelas) vencimentos << p.vencimento;
        EXPECT_EQ(vencimentos, c.vencimentos);
    }
}

TEST(RegrasPagamento, InstalmentSumAndTheClosingLines)
{
    const QDate hoje(2026, 3, 10);
    QList<Parcela> p{{2, hoje.addMonths(1), d("35.00")}, {3, hoje.addMonths(2), d("30.00")}, {4, hoje.addMonths(3), d("30.00")}};
    auto s = verificaSoma(p, d("100.00"), d("10.00"), hoje);
    EXPECT_FALSE(s.fecha);
    EXPECT_EQ(s.diferenca, d("-5.00")); // taken back from the last row
    p[2].valor = d("25.00");
    s = verificaSoma(p, d("100.00"), d("10.00"), hoje);
    EXPECT_TRUE(s.fecha);
    EXPECT_TRUE(linhasVerificacaoParcelas(p, d("100.00"), d("10.00"), 7, hoje).isEmpty());

    // A row dated yesterday names its instalment.
    p[0].vencimento = hoje.addDays(-1);
    s = verificaSoma(p, d("100.00"), d("10.00"), hoje);
    EXPECT_EQ(s.vencidas, QList<int>{2});
    EXPECT_EQ(linhasVerificacaoParcelas(p, d("100.00"), d("10.00"), 7, hoje),
              QString::fromUtf8("Vencimento da parcela nro= 2 é menor que a emissão.\r\n"));

    EXPECT_EQ(linhasVerificacaoParcelas({}, d("0"), d("0"), 0, hoje),
              QString::fromUtf8("Valor do título não informado.\r\nAs parcelas não foram geradas.\r\n"
                                "Cliente não informado para venda a prazo.\r\n"));
    p[0].vencimento = hoje;
    p[0].valor = d("36.00");
    EXPECT_EQ(linhasVerificacaoParcelas(p, d("100.00"), d("10.00"), 7, hoje),
              QString::fromUtf8("A soma das parcelas é diferente do valor parcelado.\r\n"));
}
