// Block M of EFD-Contribuições: PIS and COFINS of the period from the service, goods and
// consolidated coupon items (rates, situations, the CFOPs that give no contribution, ties to
// even), their payment codes and details in both layouts of M210/M610, and the revenue without
// contribution per situation and nature; each file passes the structural checker, whose
// arithmetic proves the amounts.
#include "ArquivoEfdFixture.h"

#include <taxfiles/writers/rules/AcumuladoresEfd.h>

using namespace vk::test;
using namespace vk::efd;
using vk::Decimal;

namespace {

Decimal d(const char* t)
{
    return Decimal::parse(QLatin1String(t));
}

class BlocoM : public ArquivoEfdFixture {
protected:
    // A service item (A170) of PIS and COFINS bases `valor`.
    void itemServico(const char* cst, const char* aliqPis, const char* aliqCofins, const char* valor)
    {
        vk::db::MemTable& t = escritor->registros.tblB_A170;
        t.Append();
        t.FieldByName(QStringLiteral("cst_pis")).setAsString(QLatin1String(cst));
        for (const char* c : {"vl_item", "vl_bc_pis", "vl_bc_cofins"}) t.FieldByName(QLatin1String(c)).setAsDecimal(d(valor));
        t.FieldByName(QStringLiteral("aliq_pis")).setAsDecimal(d(aliqPis));
        t.FieldByName(QStringLiteral("aliq_cofins")).setAsDecimal(d(aliqCofins));
        t.Post();
    }
};

} // namespace

TEST_F(BlocoM, APeriodWithoutItemsOwesNothing)
{
    const QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("M200")), QStringList{"|M200|0|0|0|0|0|0|0|0|0|0|0|0|"});
    EXPECT_EQ(registro(l, QStringLiteral("M600")), QStringList{"|M600|0|0|0|0|0|0|0|0|0|0|0|0|"});
    for (const char* r : {"M205", "M210", "M605", "M610", "M400", "M800", "M100", "M500"})
        EXPECT_TRUE(registro(l, QLatin1String(r)).isEmpty()) << r;
    EXPECT_EQ(l.mid(l.indexOf(QStringLiteral("|M001|0|")), 4),
              (QStringList{"|M001|0|", "|M200|0|0|0|0|0|0|0|0|0|0|0|0|", "|M600|0|0|0|0|0|0|0|0|0|0|0|0|", "|M990|4|"}));
}

TEST_F(BlocoM, NonCumulativeAndCumulativeContributionsWithTheirCodesInBothLayouts)
{
    // 1,000.00 at 1.65 % / 7.6 %: 16,50 and 76,00 non-cumulative.
    itemNota("01", "1.65", "7.6", "1000");
    QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("M200")), QStringList{"|M200|16,5|0|0|16,5|0|0|16,5|0|0|0|0|16,5|"});
    EXPECT_EQ(registro(l, QStringLiteral("M205")), QStringList{"|M205|08|691201|16,5|"});
    EXPECT_EQ(registro(l, QStringLiteral("M210")), QStringList{"|M210|01|1000|1000|0|0|1000|1,65|0||16,5|0|0|0|0|16,5|"});
    EXPECT_EQ(registro(l, QStringLiteral("M600")), QStringList{"|M600|76|0|0|76|0|0|76|0|0|0|0|76|"});
    EXPECT_EQ(registro(l, QStringLiteral("M605")), QStringList{"|M605|08|585601|76|"});
    EXPECT_EQ(registro(l, QStringLiteral("M610")), QStringList{"|M610|01|1000|1000|0|0|1000|7,6|0||76|0|0|0|0|76|"});

    // 250.00 of coupons at 0.65 %: 1.625 goes to the even 1,62; COFINS at 3 % is 7,50. The layout
    // before 005 (the facts of 2018 and before) has no base adjustments.
    abre();
    itemConsolidado("7", 1, "250", "0.65", "3");
    l = escreve(4);
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("M200")), QStringList{"|M200|0|0|0|0|0|0|0|1,62|0|0|1,62|1,62|"});
    EXPECT_EQ(registro(l, QStringLiteral("M205")), QStringList{"|M205|12|810902|1,62|"});
    EXPECT_EQ(registro(l, QStringLiteral("M210")), QStringList{"|M210|51|250|250|0,65|0||1,62|0|0|0|0|1,62|"});
    EXPECT_EQ(registro(l, QStringLiteral("M605")), QStringList{"|M605|12|217201|7,5|"});
    EXPECT_EQ(registro(l, QStringLiteral("M610")), QStringList{"|M610|51|250|250|3|0||7,5|0|0|0|0|7,5|"});

    // Both regimes in one period: the total is both payables.
    abre();
    itemNota("01", "1.65", "7.6", "1000");
    itemConsolidado("7", 1, "250", "0.65", "3");
    l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("M200")), QStringList{"|M200|16,5|0|0|16,5|0|0|16,5|1,62|0|0|1,62|18,12|"});
    EXPECT_EQ(registro(l, QStringLiteral("M205")), (QStringList{"|M205|08|691201|16,5|", "|M205|12|810902|1,62|"}));
}

TEST_F(BlocoM, OnlyTaxedSituationsAtTheBasicRatesCount)
{
    const struct {
        char fonte; // N goods item, S service item, K coupon item
        const char *cst, *aliqPis, *cfop;
        const char* base; // the non-cumulative PIS base; empty: no M210
    } casos[] = {
        {'N', "01", "1.65", "5102", "100"},
        {'N', "01", "1.650001", "5102", "100"}, // rate x 100 compared after rounding
        {'N', "01", "2.1", "5102", ""},         // a specific rate
        {'N', "50", "1.65", "1102", ""},        // a credit situation
        {'N', "03", "1.65", "5102", "100"},
        {'N', "04", "1.65", "5102", ""},
        {'N', "01", "1.65", "5949", ""},        // a CFOP of the list that gives no contribution
        {'S', "01", "1.65", "", "100"},         // a service item is never left out by its CFOP
        {'K', "02", "1.65", "", "100"},
        {'K', "49", "1.65", "", ""},
    };
    for (const auto& c : casos) {
        abre();
        escritor->parametros.s_p_c_Nao_gera_PC = QStringList{QStringLiteral("5.949 - outras saidas"), QStringLiteral("")};
        if (c.fonte == 'N') itemNota(c.cst, c.aliqPis, "7.6", "100", c.cfop);
        else if (c.fonte == 'S') itemServico(c.cst, c.aliqPis, "7.6", "100");
        else itemConsolidado("7", QLatin1String(c.cst).toInt(), "100", c.aliqPis, "7.6");
        const QStringList m210 = registro(escreve(), QStringLiteral("M210"));
        EXPECT_EQ(m210.isEmpty() ? QString() : m210[0].section(QLatin1Char('|'), 3, 3), QLatin1String(c.base))
            << c.fonte << " " << c.cst << " " << c.aliqPis << " " << c.cfop;
        EXPECT_EQ(problemas().toStdString(), "") << c.cst;
    }
    // An empty list excludes nothing.
    abre();
    escritor->parametros.s_p_c_Nao_gera_PC = QStringList{QStringLiteral(" "), QStringLiteral("sem cfop")};
    itemNota("01", "1.65", "7.6", "100", "5949");
    EXPECT_EQ(registro(escreve(), QStringLiteral("M205")), QStringList{"|M205|08|691201|1,65|"});
}

TEST_F(BlocoM, RevenueWithoutContributionBySituationAndNature)
{
    RegistrosSped& r = escritor->registros;
    r.tblB_0200.Append();
    r.tblB_0200.FieldByName(QStringLiteral("cod_Item")).setAsString(QStringLiteral("10"));
    r.tblB_0200.FieldByName(QStringLiteral("cod_nat_rec")).setAsInteger(0);
    r.tblB_0200.Post();
    // The account given whole: its code goes with its 0500.
    ParametrosEscrita& p = escritor->parametros;
    p.Ctb_DATA_PC = QStringLiteral("01/01/2020");
    p.Ctb_NCC_Pc = QStringLiteral("04");
    p.Ctb_TC_Pc = QStringLiteral("A");
    p.Ctb_NC_Pc = QStringLiteral("5");
    p.Ctb_CC_Pc = QStringLiteral("3.1.01");
    p.Ctb_NmC_Pc = QStringLiteral("Receita de vendas");
    const struct {
        const char *cst, *tipo, *item, *valor;
    } somas[] = {
        {"4", "P", "10", "100"},  // no nature on the item: 101
        {"06", "P", "10", "50"},  // 999
        {"06", "P", "99", "30"},  // an item not in 0200: 999
        {"3", "P", "10", "40"},   // taxed: not here
        {"10", "P", "10", "40"},  // no such situation: nothing
        {"07", "P", "10", "10"},  // a total of 0: M400 without its M410
        {"07", "P", "10", "-10"},
        {"4", "C", "10", "100"},
    };
    for (const auto& s : somas)
        Ajusta_M410_M810(r, QLatin1String(s.cst), QLatin1String(s.tipo), QLatin1String(s.item), d(s.valor), kNaturezaDoItem);
    const QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("M400")),
              (QStringList{"|M400|04|100|3.1.01||", "|M400|06|80|3.1.01||", "|M400|07|0|3.1.01||"}));
    EXPECT_EQ(registro(l, QStringLiteral("M410")), (QStringList{"|M410|101|100|3.1.01||", "|M410|999|80|3.1.01||"}));
    const int m400 = int(l.indexOf(QStringLiteral("|M400|06|80|3.1.01||")));
    EXPECT_EQ(l.value(m400 + 1), QStringLiteral("|M410|999|80|3.1.01||"));
    EXPECT_EQ(registro(l, QStringLiteral("M800")), QStringList{"|M800|04|100|3.1.01||"});
    EXPECT_EQ(registro(l, QStringLiteral("M810")), QStringList{"|M810|101|100|3.1.01||"});
    // Block M: M001, M200, M400 x3, M410 x2, M600, M800, M810, M990.
    EXPECT_EQ(registro(l, QStringLiteral("M990")), QStringList{"|M990|11|"});
}

TEST_F(BlocoM, TheCheckerRefusesContributionsThatDoNotAddUp)
{
    itemNota("01", "1.65", "7.6", "1000");
    escreve();
    const struct {
        const char *de, *para, *problema;
    } casos[] = {
        {"|M200|16,5|0|0|16,5|0|0|16,5|", "|M200|16,5|0|0|16,5|0|0|16,4|", "recolher"},
        {"|M205|08|691201|16,5|", "|M205|08|691201|16|", "detalhes por"},
        {"|M210|01|1000|1000|0|0|1000|1,65|0||16,5|", "|M210|01|1000|1000|0|0|1000|1,65|0||16,6|", "base x"},
        {"|M610|01|1000|1000|0|0|1000|", "|M610|01|1000|1000|0|0|999|", "base ajustada"},
    };
    const QByteArray bom = dados;
    for (const auto& c : casos) {
        QByteArray ruim = bom;
        ruim.replace(c.de, c.para);
        ASSERT_NE(ruim, bom) << c.de;
        EXPECT_TRUE(vk::test::sped::verificaEfd(ruim, vk::test::sped::TipoEfd::Contribuicoes).join(QLatin1Char('\n')).contains(QLatin1String(c.problema)))
            << c.de;
    }
}

TEST_F(BlocoM, CreditsByTypeAndRateAreDiscountedAsFarAsTheContributionGoes)
{
    // Revenue: 1,000.00 taxed (PIS 16,50 / COFINS 76,00) and 500.00 at zero rate (not taxed).
    escritor->parametros.cod_inc_trib = QStringLiteral("1");
    itemNota("01", "1.65", "7.6", "1000");
    itemNota("06", "0", "0", "500");
    RegistrosSped& r = escritor->registros;
    const struct {
        const char *cst, *natureza, *valor;
    } bases[] = {
        {"50", "01", "400"},  // taxed revenue only: type 101
        {"53", "13", "300"},  // taxed and not taxed: 2/3 to 101, 1/3 to 201 by the revenue
        {"51", "02", "1000"}, // not taxed only: type 201
        {"70", "01", "999"},  // no credit right
    };
    for (const auto& b : bases) {
        Ajusta_M105_M505(r, QLatin1String(b.cst), QLatin1String(b.natureza), QStringLiteral("P"), d(b.valor), QStringLiteral("1"), d("1.65"));
        Ajusta_M105_M505(r, QLatin1String(b.cst), QLatin1String(b.natureza), QStringLiteral("C"), d(b.valor), QStringLiteral("1"), d("7.6"));
    }
    const QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    const int m100 = int(l.indexOf(QStringLiteral("|M100|101|0|600|1,65|||9,9|0|0|0|9,9|0|9,9|0|")));
    ASSERT_GE(m100, 0) << l.join('\n').toStdString();
    EXPECT_EQ(l.mid(m100, 6), (QStringList{"|M100|101|0|600|1,65|||9,9|0|0|0|9,9|0|9,9|0|",
                                           "|M105|01|50|400|||400||||", "|M105|13|53|300|0|300|200||||",
                                           // 18,15 of credit, 6,60 of contribution left for it
                                           "|M100|201|0|1100|1,65|||18,15|0|0|0|18,15|1|6,6|11,55|",
                                           "|M105|02|51|1000|||1000||||", "|M105|13|53|300|0|300|100||||"}));
    EXPECT_EQ(registro(l, QStringLiteral("M200")), QStringList{"|M200|16,5|16,5|0|0|0|0|0|0|0|0|0|0|"});
    EXPECT_TRUE(registro(l, QStringLiteral("M205")).isEmpty());
    EXPECT_EQ(registro(l, QStringLiteral("M210")), QStringList{"|M210|01|1000|1000|0|0|1000|1,65|0||16,5|0|0|0|0|16,5|"});
    EXPECT_EQ(registro(l, QStringLiteral("M500")),
              (QStringList{"|M500|101|0|600|7,6|||45,6|0|0|0|45,6|0|45,6|0|", "|M500|201|0|1100|7,6|||83,6|0|0|0|83,6|1|30,4|53,2|"}));
    EXPECT_EQ(registro(l, QStringLiteral("M600")), QStringList{"|M600|76|76|0|0|0|0|0|0|0|0|0|0|"});

    // The checker proves each figure: a credit, a base detail and a discount changed are refused.
    const struct {
        const char *de, *para, *problema;
    } casos[] = {
        {"|M100|101|0|600|1,65|||9,9|", "|M100|101|0|600|1,65|||9,8|", "base x al"},
        {"|M105|01|50|400|||400|", "|M105|01|50|400|||401|", "detalhes por natureza"},
        {"|M200|16,5|16,5|0|0|", "|M200|16,5|16|0|0,5|", "M100 descontam"},
        {"|M100|201|0|1100|1,65|||18,15|0|0|0|18,15|1|6,6|11,55|", "|M100|201|0|1100|1,65|||18,15|0|0|0|18,15|0|6,6|11,55|", "IND_DESC_CRED 0"},
    };
    for (const auto& c : casos) {
        QByteArray ruim = dados;
        ruim.replace(c.de, c.para);
        ASSERT_NE(ruim, dados) << c.de;
        EXPECT_TRUE(vk::test::sped::verificaEfd(ruim, vk::test::sped::TipoEfd::Contribuicoes).join(QLatin1Char('\n')).contains(QString::fromUtf8(c.problema)))
            << c.de;
    }
}

TEST_F(BlocoM, TheMixedRegimeCreditsOnlyTheNonCumulativePart)
{
    // 1,000.00 non-cumulative and 250.00 cumulative revenue: a fifth of a credit base is the
    // cumulative revenue's and gives no credit. The cumulative-only regime takes no credit at all.
    escritor->parametros.cod_inc_trib = QStringLiteral("3");
    itemNota("01", "1.65", "7.6", "1000");
    itemConsolidado("7", 1, "250", "0.65", "3");
    Ajusta_M105_M505(escritor->registros, QStringLiteral("50"), QStringLiteral("01"), QStringLiteral("P"), d("500"), QStringLiteral("3"),
                     d("1.65"));
    QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("M100")), QStringList{"|M100|101|0|400|1,65|||6,6|0|0|0|6,6|0|6,6|0|"});
    EXPECT_EQ(registro(l, QStringLiteral("M105")), QStringList{"|M105|01|50|500|100|400|400||||"});
    EXPECT_EQ(registro(l, QStringLiteral("M200")), QStringList{"|M200|16,5|6,6|0|9,9|0|0|9,9|1,62|0|0|1,62|11,52|"});

    abre();
    escritor->parametros.cod_inc_trib = QStringLiteral("2");
    itemConsolidado("7", 1, "250", "0.65", "3");
    Ajusta_M105_M505(escritor->registros, QStringLiteral("50"), QStringLiteral("01"), QStringLiteral("P"), d("500"), QStringLiteral("2"),
                     d("1.65"));
    l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_TRUE(registro(l, QStringLiteral("M100")).isEmpty());
}

TEST_F(BlocoM, ACreditSharedByRevenueGroupsFollowsTheMonophasicAndExportRevenue)
{
    // 660.00 taxed, 660.00 monophasic (CST 04, not taxed in the market) and 330.00 exported: 0111
    // declares each group, and a shared base (CST 56) splits 2:2:1 into types 101, 201 and 301.
    escritor->parametros.cod_inc_trib = QStringLiteral("1");
    escritor->parametros.ind_aprop_cred = QStringLiteral("2");
    itemNota("01", "1.65", "7.6", "660");
    itemNota("04", "0", "0", "660");
    itemNota("08", "0", "0", "330", "7101");
    for (const char* t : {"P", "C"})
        Ajusta_M105_M505(escritor->registros, QStringLiteral("56"), QStringLiteral("02"), QLatin1String(t), d("1000"), QStringLiteral("1"),
                         QLatin1String(t) == QLatin1String("P") ? d("1.65") : d("7.6"));
    const QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(registro(l, QStringLiteral("0111")), QStringList{"|0111|660|660|330|0|1650|"});
    QStringList tipos;
    for (const QString& m : registro(l, QStringLiteral("M100"))) tipos << m.section(QLatin1Char('|'), 2, 4);
    EXPECT_EQ(tipos, (QStringList{"101|0|400", "201|0|400", "301|0|200"}));
}
