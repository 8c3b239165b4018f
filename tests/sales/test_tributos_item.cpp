// The item taxes to the cent, each row worked by hand from the fiscal rules: regime, code, rates,
// MVA or list price, amount, freight share and deferral; ties at half a cent go to the even
// cent; a zero divisor leaves its step out; the rate check's messages, one row per fault.
#include <sales/invoices/rules/TributosItem.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::notas;
using vk::Decimal;
using namespace vk::literals;

struct Entrada {
    const char* caso;
    const char* cst;
    Decimal pIcms, pBase, mva, pSt, subTot;
    Decimal qtd = 1, unit = 0, pIpi = 0, fcp = 0;
};
struct Saida {
    Decimal baseIcms, vlrIcms, baseSt, vlrSt, vlrIpi = 0, vlrFcp = 0, vlrFcpSt = 0;
};

ItemTributos item(const Entrada& e)
{
    ItemTributos i;
    i.nome = QStringLiteral("ARROZ");
    i.codMer = 1;
    i.cst = QLatin1String(e.cst);
    i.pIcms = e.pIcms;
    i.pBaseIcm = e.pBase;
    i.baseMva = e.mva;
    i.pIcmsSt = e.pSt;
    i.subTot = e.subTot;
    i.qtdMer = e.qtd;
    i.vlrUni = e.unit.isZero() ? e.subTot : e.unit;
    i.pIpi = e.pIpi;
    i.fcpLer = e.fcp;
    return i;
}

// An amount as the invoice stores it; one left with more than two decimals shows as it is.
QString cents(const Decimal& d)
{
    return d.scale() <= 2 ? d.round(2).toString() : QStringLiteral("not rounded: ") + d.toString();
}

void confere(const ItemTributos& i, const Saida& s, const char* caso)
{
    SCOPED_TRACE(caso);
    EXPECT_EQ(cents(i.baseIcms), cents(s.baseIcms));
    EXPECT_EQ(cents(i.vlrIcms), cents(s.vlrIcms));
    EXPECT_EQ(cents(i.baseIcmsSt), cents(s.baseSt));
    EXPECT_EQ(cents(i.vlrIcmsSt), cents(s.vlrSt));
    EXPECT_EQ(cents(i.vlrIpi), cents(s.vlrIpi));
    EXPECT_EQ(cents(i.vlrFcp), cents(s.vlrFcp));
    EXPECT_EQ(cents(i.vlrFcpSt), cents(s.vlrFcpSt));
}

TEST(TributosItem, TheCodeWithoutItsOrigin)
{
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("010"), QStringLiteral("N")), 10);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("000"), QStringLiteral("N")), 0);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("60"), QStringLiteral("N")), 60);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("2061"), QStringLiteral("N")), 6); // first three: "206"
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("0101"), QStringLiteral("S")), 101);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("0900"), QStringLiteral("S")), 900);
    EXPECT_EQ(Cst_int_sem_origem(QString(), QStringLiteral("S")), 0);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("010"), QStringLiteral("X")), 0);
    // Not a number: invalid, never a guess.
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("0A0"), QStringLiteral("N")), -1);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("-10"), QStringLiteral("N")), -1);
    EXPECT_EQ(Cst_int_sem_origem(QStringLiteral("01 1"), QStringLiteral("S")), -1);
}

TEST(TributosItem, NormalRegimeByCstToTheCent)
{
    struct Caso {
        Entrada e;
        Saida s;
    };
    const Caso casos[] = {
        {{"000 at 18", "000", 18, 100, 0, 0, 100.00_dec}, {100.00_dec, 18.00_dec, 0, 0}},
        {{"010 at 18, MVA 40", "010", 18, 100, 40, 18, 100.00_dec}, {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec}},
        {{"010 MVA 0: own ICMS not deducted", "010", 18, 100, 0, 18, 100.00_dec}, {100.00_dec, 18.00_dec, 100.00_dec, 18.00_dec}},
        {{"020 base 61.11", "020", 18, 61.11_dec, 0, 0, 100.00_dec}, {61.11_dec, 11.00_dec, 0, 0}},
        {{"030 ST only", "030", 12, 100, 40, 18, 100.00_dec}, {0, 0, 140.00_dec, 25.20_dec}},
        {{"040 with IPI 10", "040", 18, 100, 40, 18, 100.00_dec, 1, 0, 10}, {0, 0, 0, 0, 10.00_dec}},
        {{"041", "041", 18, 100, 0, 0, 100.00_dec}, {0, 0, 0, 0}},
        {{"050", "050", 18, 100, 0, 0, 100.00_dec}, {0, 0, 0, 0}},
        {{"051 without deferral", "051", 18, 100, 0, 0, 100.00_dec}, {0, 0, 0, 0}},
        {{"070 base 80, MVA 50", "070", 18, 80, 50, 18, 100.00_dec}, {80.00_dec, 14.40_dec, 120.00_dec, 7.20_dec}},
        {{"090 at 12, MVA 30, ST 17", "090", 12, 100, 30, 17, 200.00_dec}, {200.00_dec, 24.00_dec, 260.00_dec, 20.20_dec}},
        {{"002 single-phase", "002", 0, 100, 0, 1.47_dec, 100.00_dec}, {0, 0, 0, 0}},
        {{"053 single-phase", "053", 0, 100, 0, 1.47_dec, 100.00_dec}, {0, 0, 0, 0}},
        {{"061 single-phase", "061", 0, 100, 0, 1.47_dec, 100.00_dec}, {0, 0, 0, 0}},
        {{"base 0: a full base", "000", 18, 0, 0, 0, 100.00_dec}, {100.00_dec, 18.00_dec, 0, 0}},
        {{"base 120: a full base", "000", 18, 120, 0, 0, 100.00_dec}, {100.00_dec, 18.00_dec, 0, 0}},
        // Half a cent goes to the even cent.
        {{"tie 0.045 -> 0.04", "000", 18, 100, 0, 0, 0.25_dec}, {0.25_dec, 0.04_dec, 0, 0}},
        {{"tie 0.135 -> 0.14", "000", 18, 100, 0, 0, 0.75_dec}, {0.75_dec, 0.14_dec, 0, 0}},
        {{"IPI tie 0.025 -> 0.02", "041", 0, 100, 0, 0, 0.50_dec, 1, 0, 5}, {0, 0, 0, 0, 0.02_dec}},
        {{"IPI tie 0.035 -> 0.04", "041", 0, 100, 0, 0, 0.70_dec, 1, 0, 5}, {0, 0, 0, 0, 0.04_dec}},
        // List price (pauta): 10 units at 10.00, list 12.50.
        {{"list price", "010", 18, 100, 12.50_dec, 18, 100.00_dec, 10, 10.00_dec}, {100.00_dec, 18.00_dec, 125.00_dec, 4.50_dec}},
        // FCP 2 %: own on the ICMS base, ST less the own.
        {{"000 FCP", "000", 18, 100, 0, 0, 100.00_dec, 1, 0, 0, 2}, {100.00_dec, 18.00_dec, 0, 0, 0, 2.00_dec}},
        {{"010 FCP and FCP ST", "010", 18, 100, 40, 18, 100.00_dec, 1, 0, 0, 2},
         {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec, 0, 2.00_dec, 0.80_dec}},
        {{"051 FCP on the amount", "051", 18, 100, 0, 0, 80.00_dec, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 1.60_dec}},
    };
    CabecalhoTributos cab;
    for (const Caso& c : casos) {
        ItemTributos i = item(c.e);
        if (QLatin1String(c.e.caso).startsWith(QLatin1String("list price"))) i.stPauta = true;
        SomasDiferimento somas;
        CalculaTributos(i, cab, somas);
        confere(i, c.s, c.e.caso);
    }
    // The list price with its increment rate 10 %: full 22.50 less increment 2.50 less own 18.00.
    ItemTributos p = item({"", "010", 18, 100, 12.50_dec, 18, 100.00_dec, 10, 10.00_dec});
    p.stPauta = true;
    p.icmsPautaInc = 10;
    SomasDiferimento s;
    CalculaTributos(p, cab, s);
    confere(p, {100.00_dec, 18.00_dec, 125.00_dec, 2.00_dec}, "list price with increment");
    // With the DIFAL group shown there is no FCP.
    CabecalhoTributos difal;
    difal.difalMostrado = true;
    ItemTributos f = item({"", "010", 18, 100, 40, 18, 100.00_dec, 1, 0, 0, 2});
    CalculaTributos(f, difal, s);
    confere(f, {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec}, "FCP with DIFAL shown");
}

TEST(TributosItem, RetainedStDeferralFreightAndTheZeroDivisors)
{
    // 060 for "Revenda": the product's unit base of the ST retained earlier, 3 x 12.34.
    CabecalhoTributos revenda;
    ItemTributos r = item({"", "060", 0, 100, 0, 18, 60.00_dec, 3, 20.00_dec});
    r.baseIcmStRet = 12.34_dec;
    SomasDiferimento s;
    CalculaTributos(r, revenda, s);
    confere(r, {0, 0, 37.02_dec, 6.66_dec}, "060 Revenda");
    CabecalhoTributos consumo;
    consumo.revenda = false;
    ItemTributos c = item({"", "060", 0, 100, 0, 18, 60.00_dec, 3, 20.00_dec});
    c.baseIcmStRet = 12.34_dec;
    CalculaTributos(c, consumo, s);
    confere(c, {0, 0, 60.00_dec, 10.80_dec}, "060 Consumo");

    // Deferral 33.33 % on 051 at 18 %: 12.00 kept of 18.00, 6.00 deferred.
    CabecalhoTributos dif;
    dif.diferimento = true;
    dif.pDiferimento = 33.33_dec;
    ItemTributos d = item({"", "051", 18, 100, 0, 0, 100.00_dec});
    SomasDiferimento somas;
    EXPECT_EQ(CalculaTributos(d, dif, somas), 51);
    confere(d, {100.00_dec, 12.00_dec, 0, 0}, "051 deferred");
    EXPECT_EQ(somas.antes, 18.00_dec);
    EXPECT_EQ(somas.depois, 12.00_dec);
    EXPECT_EQ(somas.antes - somas.depois, 6.00_dec);
    // Ticked with 0 %: no deferral.
    dif.pDiferimento = 0;
    ItemTributos d0 = item({"", "051", 18, 100, 0, 0, 100.00_dec});
    SomasDiferimento nada;
    CalculaTributos(d0, dif, nada);
    confere(d0, {0, 0, 0, 0}, "051 ticked at 0");
    EXPECT_TRUE(nada.antes.isZero());

    // Freight 10.00 on products 200.00 with "% ICMS" 12: an item of 50.00 gets 2.50.
    CabecalhoTributos frete;
    frete.vlrFre = 10;
    frete.vlrPro = 200;
    frete.aliqIcms = 12;
    ItemTributos f = item({"", "000", 18, 100, 0, 0, 50.00_dec});
    CalculaTributos(f, frete, s);
    EXPECT_EQ(f.vlrAdcBIcm, 2.50_dec);
    confere(f, {52.50_dec, 9.45_dec, 0, 0}, "freight share");
    // The factor kept to 8 decimals: 10 of 300 is 3.33333333 %, so 100.00 gets 3.33.
    frete.vlrPro = 300;
    ItemTributos f3 = item({"", "000", 18, 100, 0, 0, 100.00_dec});
    CalculaTributos(f3, frete, s);
    EXPECT_EQ(f3.vlrAdcBIcm, 3.33_dec);
    // Without "% ICMS" the freight stays out; with products 0 the step does not apply.
    frete.aliqIcms = 0;
    frete.vlrPro = 200;
    ItemTributos f0 = item({"", "000", 18, 100, 0, 0, 50.00_dec});
    CalculaTributos(f0, frete, s);
    confere(f0, {50.00_dec, 9.00_dec, 0, 0}, "no % ICMS");
    frete.aliqIcms = 12;
    frete.vlrPro = 0;
    ItemTributos fz = item({"", "000", 18, 100, 0, 0, 50.00_dec});
    EXPECT_NO_THROW(CalculaTributos(fz, frete, s));
    EXPECT_TRUE(fz.vlrAdcBIcm.isZero());
    confere(fz, {50.00_dec, 9.00_dec, 0, 0}, "products 0 with freight");

    // The header's ICMS base index: 2 halves the base; 0 leaves it.
    CabecalhoTributos indice;
    indice.lerIndiceBcIcms = true;
    indice.indiceBcIcms = 2;
    ItemTributos i2 = item({"", "000", 18, 100, 0, 0, 100.00_dec});
    CalculaTributos(i2, indice, s);
    confere(i2, {50.00_dec, 9.00_dec, 0, 0}, "index 2");
    indice.indiceBcIcms = 0;
    ItemTributos i0 = item({"", "000", 18, 100, 0, 0, 100.00_dec});
    EXPECT_NO_THROW(CalculaTributos(i0, indice, s));
    confere(i0, {100.00_dec, 18.00_dec, 0, 0}, "index 0");
}

TEST(TributosItem, SimplesNacionalByCsosn)
{
    CabecalhoTributos cab;
    cab.simples = true;
    struct Caso {
        Entrada e;
        Saida s;
    };
    const Caso casos[] = {
        {{"0101", "0101", 18, 100, 40, 18, 100.00_dec}, {0, 0, 0, 0}},
        {{"0102", "0102", 18, 100, 40, 18, 100.00_dec}, {0, 0, 0, 0}},
        {{"0103", "0103", 18, 100, 40, 18, 100.00_dec}, {0, 0, 0, 0}},
        {{"0300", "0300", 18, 100, 40, 18, 100.00_dec}, {0, 0, 0, 0}},
        {{"0400", "0400", 18, 100, 40, 18, 100.00_dec}, {0, 0, 0, 0}},
        // 201-203: ST with the own ICMS recomputed and deducted.
        {{"0201", "0201", 18, 100, 40, 18, 100.00_dec}, {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec}},
        {{"0202", "0202", 18, 100, 40, 18, 100.00_dec}, {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec}},
        {{"0203 at 12, MVA 35", "0203", 12, 100, 35, 18, 50.00_dec}, {50.00_dec, 6.00_dec, 67.50_dec, 6.15_dec}},
        {{"0201 FCP ST", "0201", 18, 100, 40, 18, 100.00_dec, 1, 0, 0, 2}, {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec, 0, 0, 2.80_dec}},
        {{"0900 own only", "0900", 18, 100, 0, 0, 100.00_dec}, {100.00_dec, 18.00_dec, 0, 0}},
        {{"0900 with ST", "0900", 18, 100, 40, 18, 100.00_dec}, {100.00_dec, 18.00_dec, 140.00_dec, 7.20_dec}},
    };
    for (const Caso& c : casos) {
        ItemTributos i = item(c.e);
        SomasDiferimento s;
        CalculaTributos(i, cab, s);
        confere(i, c.s, c.e.caso);
    }
    // 500 for "Revenda": 2 x 5.55 retained base, 18 %.
    ItemTributos r = item({"", "0500", 0, 100, 0, 18, 30.00_dec, 2, 15.00_dec});
    r.baseIcmStRet = 5.55_dec;
    SomasDiferimento s;
    CalculaTributos(r, cab, s);
    confere(r, {0, 0, 11.10_dec, 2.00_dec}, "0500 Revenda");

    // 900 with deferral 40 %: 10.80 kept of 18.00, no ST.
    CabecalhoTributos dif = cab;
    dif.diferimento = true;
    dif.pDiferimento = 40;
    ItemTributos d = item({"", "0900", 18, 100, 40, 18, 100.00_dec});
    SomasDiferimento somas;
    CalculaTributos(d, dif, somas);
    confere(d, {100.00_dec, 10.80_dec, 0, 0}, "0900 deferred");
    EXPECT_EQ(somas.antes, 18.00_dec);
    EXPECT_EQ(somas.depois, 10.80_dec);

    // 900 with DIFAL ST (MVA 100 as the box sets it): (18 - 12) % of the amount over the divisor.
    struct Difal {
        Decimal indice;
        Saida s;
    };
    const Difal difais[] = {
        {1, {0, 0, 106.00_dec, 6.00_dec}},
        {0.9_dec, {0, 0, 106.67_dec, 6.67_dec}},            // 100 / 0.9 = 111.11; 6 % is 6.6666
        {0, {100.00_dec, 18.00_dec, 200.00_dec, 6.00_dec}}, // divisor 0: the DIFAL step is left out
    };
    for (const Difal& x : difais) {
        CabecalhoTributos dst = cab;
        dst.difalIcmsSt = true;
        dst.indDifalIcmsSt = x.indice;
        ItemTributos i = item({"", "0900", 18, 100, 100, 12, 100.00_dec});
        i.chkDifalSt = true;
        EXPECT_NO_THROW(CalculaTributos(i, dst, s));
        confere(i, x.s, qPrintable(x.indice.toString()));
    }
}

TEST(TributosItem, TheRateCheckNamesEachFault)
{
    struct Caso {
        bool simples;
        Entrada e;
        QStringList esperado;
    };
    const auto m = [](const char* t) { return QStringLiteral("Item ARROZ") + QString::fromUtf8(t); };
    const Caso casos[] = {
        {true, {"", "0201", 18, 100, 0, 18, 10}, {m(" sem alíquota de MVA.")}},
        {true, {"", "0202", 18, 100, 40, 0, 10}, {m(" sem alíquota de ICMS.")}},
        {true, {"", "0203", 18, 100, 0, 0, 10}, {m(" sem alíquota de MVA."), m(" sem alíquota de ICMS.")}},
        {true, {"", "0999", 18, 100, 0, 0, 10}, {m(" com CST inválido.")}},
        {true, {"", "0A01", 18, 100, 0, 0, 10}, {m(" com CST inválido.")}},
        {true, {"", "0102", 0, 0, 0, 0, 10}, {}},
        {false, {"", "000", 0, 100, 0, 0, 10}, {m(" sem alíquota de ICMS.")}},
        {false, {"", "020", 18, 0, 0, 0, 10}, {m(" sem % da base de ICMS.")}},
        {false, {"", "010", 18, 100, -1, 18, 10}, {m(" sem alíquota de MVA.")}},
        {false, {"", "010", 18, 100, 0, 18, 10}, {}}, // MVA 0 accepted
        {false, {"", "030", 0, 100, 40, 0, 10}, {m(" sem alíquota de ICMS.")}},
        {false, {"", "030", 0, 0, 40, 18, 10}, {m(" sem % da base de ICMS.")}},
        {false, {"", "080", 18, 100, 0, 0, 10}, {m(" com CST ínválido.")}},
        {false, {"", "0X0", 18, 100, 0, 0, 10}, {m(" com CST ínválido.")}},
        {false, {"", "002", 0, 100, 0, 1, 10}, {}},
        {false, {"", "061", 0, 100, 0, 1, 10}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.e.cst);
        EXPECT_EQ(Verifica_aliquotas_de_Icms({item(c.e)}, c.simples), c.esperado);
    }
    // The walk stops after the first faulty item; an item without a product is not looked at.
    ItemTributos semProduto = item({"", "999", 0, 0, 0, 0, 10});
    semProduto.codMer = 0;
    ItemTributos bom = item({"", "000", 18, 100, 0, 0, 10});
    ItemTributos ruim = item({"", "000", 0, 100, 0, 0, 10});
    ItemTributos outro = item({"", "080", 0, 100, 0, 0, 10});
    outro.nome = QStringLiteral("FEIJAO");
    EXPECT_EQ(Verifica_aliquotas_de_Icms({semProduto, bom, ruim, outro}, false), QStringList{m(" sem alíquota de ICMS.")});
}

TEST(TributosItem, TheDifalGroupForAnInterstateSaleToAPersonOrAnExemptCustomer)
{
    EXPECT_TRUE(testa_se_tem_difal(QStringLiteral("6.102"), QStringLiteral("F"), QStringLiteral("")));
    EXPECT_TRUE(testa_se_tem_difal(QStringLiteral("6102"), QStringLiteral("J"), QStringLiteral("ISENTO")));
    EXPECT_FALSE(testa_se_tem_difal(QStringLiteral("6102"), QStringLiteral("J"), QStringLiteral("123456")));
    EXPECT_FALSE(testa_se_tem_difal(QStringLiteral("5102"), QStringLiteral("F"), QStringLiteral("")));
}

} // namespace
