// The item taxes to the cent, each row worked by hand from the fiscal rules: regime, code, rates,
// MVA or list price, amount, freight share and deferral; ties at half a cent go to the even
// cent; a zero divisor leaves its step out; the rate check's messages, one row per fault.
#include <sales/invoices/rules/TotaisNota.h>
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
        // Without a margin the own ICMS is deducted all the same (the ST is what the own tax leaves).
        {{"010 MVA 0: own ICMS deducted", "010", 18, 100, 0, 18, 100.00_dec}, {100.00_dec, 18.00_dec, 100.00_dec, 0}},
        {{"010 MVA 0 at 12 inside, ST 18", "010", 12, 100, 0, 18, 100.00_dec}, {100.00_dec, 12.00_dec, 100.00_dec, 6.00_dec}},
        // The IPI enters the ST base: 100 + 10 with MVA 40 is 154.00; 27.72 less the own 18.00.
        {{"010 with IPI 10", "010", 18, 100, 40, 18, 100.00_dec, 1, 0, 10}, {100.00_dec, 18.00_dec, 154.00_dec, 9.72_dec, 10.00_dec}},
        // An own ICMS above the ST leaves no ST, never a negative one.
        {{"010 own above ST", "010", 18, 100, 0, 12, 100.00_dec}, {100.00_dec, 18.00_dec, 100.00_dec, 0}},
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
    // With the DIFAL group shown (a final consumer of another state who is no contributor) there
    // is no FCP and no ST: the buyer owes the DIFAL only, and the CST says so (10 to 00, 30 to
    // 40, 70 to 20; CSOSN 201 to 101).
    CabecalhoTributos difal;
    difal.difalMostrado = true;
    ItemTributos f = item({"", "010", 18, 100, 40, 18, 100.00_dec, 1, 0, 0, 2});
    EXPECT_EQ(CalculaTributos(f, difal, s), 0);
    confere(f, {100.00_dec, 18.00_dec, 0, 0}, "FCP with DIFAL shown");
    EXPECT_EQ(f.cst, QStringLiteral("000"));
    EXPECT_TRUE(f.pIcmsSt.isZero() && f.baseMva.isZero() && f.vlrFcpSt.isZero());
    for (const auto& [de, para] : {std::pair{"130", "140"}, std::pair{"270", "220"}, std::pair{"060", "060"}, std::pair{"090", "090"}}) {
        ItemTributos t = item({"", de, 18, 100, 40, 18, 100.00_dec});
        CalculaTributos(t, difal, s);
        EXPECT_EQ(t.cst, QLatin1String(para)) << de;
        EXPECT_TRUE(t.vlrIcmsSt.isZero()) << de;
    }
    difal.simples = true;
    ItemTributos sn = item({"", "0201", 0, 100, 40, 18, 100.00_dec});
    EXPECT_EQ(CalculaTributos(sn, difal, s), 101);
    EXPECT_EQ(sn.cst, QStringLiteral("0101"));
    EXPECT_TRUE(sn.vlrIcmsSt.isZero());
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

    // The item's share of the expenses enters its ICMS, ST and IPI bases, whatever the header's
    // rate over freight: 780.30 with freight 17.66 and other expenses 4.41 at 17 %, MVA 40, IPI
    // 10 %: base 802.37 and ICMS 136.40 (136.4029); IPI 80.24 over 802.37 (Decreto 7.212/2010,
    // art. 190); ST base (802.37 + 80.24) x 1.4 = 1235.65, ST 210.06 (210.0605) less 136.40 = 73.66.
    CabecalhoTributos cab;
    ItemTributos f = item({"", "010", 17, 100, 40, 17, 780.30_dec, 1, 0, 10});
    f.despesas = 17.66_dec + 4.41_dec;
    CalculaTributos(f, cab, s);
    EXPECT_EQ(f.vlrAdcBIcm, 22.07_dec);
    confere(f, {802.37_dec, 136.40_dec, 1235.65_dec, 73.66_dec, 80.24_dec}, "freight and other expenses");
    // Without a share the item's amount alone.
    ItemTributos f0 = item({"", "010", 17, 100, 40, 17, 780.30_dec, 1, 0, 10});
    CalculaTributos(f0, cab, s);
    confere(f0, {780.30_dec, 132.65_dec, 1201.66_dec, 71.63_dec, 78.03_dec}, "no expenses");

    // Sold to a final consumer the IPI is part of the ICMS base (the DIFAL's with it): 179.80
    // with IPI 5 % (8.99) is 188.79; to a reseller it stays out.
    CabecalhoTributos consumidor;
    consumidor.revenda = false;
    ItemTributos ipi = item({"", "000", 12, 100, 0, 0, 179.80_dec, 1, 0, 5});
    CalculaTributos(ipi, consumidor, s);
    confere(ipi, {188.79_dec, 22.65_dec, 0, 0, 8.99_dec}, "IPI to a final consumer");
    ItemTributos ipiRevenda = item({"", "000", 12, 100, 0, 0, 179.80_dec, 1, 0, 5});
    CalculaTributos(ipiRevenda, cab, s);
    confere(ipiRevenda, {179.80_dec, 21.58_dec, 0, 0, 8.99_dec}, "IPI to a reseller");
    // The expenses and the IPI together: 189.90 + 11.79 + 2.36 = 204.05.
    ItemTributos difal = item({"", "000", 12, 100, 0, 0, 189.90_dec});
    difal.despesas = 11.79_dec + 2.36_dec;
    CalculaTributos(difal, consumidor, s);
    confere(difal, {204.05_dec, 24.49_dec, 0, 0}, "DIFAL base with expenses");

    // An interstate sale of an imported good (origin 1, 2, 3 or 8) is taxed at 4 %; a national
    // one, an origin 4 to 7 or a sale inside the state keeps its rate.
    CabecalhoTributos inter;
    inter.interestadual = true;
    struct Origem {
        const char* cst;
        bool interestadual;
        Decimal taxa;
    };
    for (const Origem& o : {Origem{"100", true, 4}, Origem{"200", true, 4}, Origem{"300", true, 4}, Origem{"800", true, 4},
                            Origem{"000", true, 12}, Origem{"500", true, 12}, Origem{"600", true, 12}, Origem{"100", false, 12},
                            Origem{"00", true, 12}, Origem{"1900", true, 4}}) {
        SCOPED_TRACE(std::string(o.cst) + (o.interestadual ? " interstate" : " inside"));
        ItemTributos i = item({"", o.cst, 12, 100, 0, 0, 299.75_dec});
        CabecalhoTributos c = inter;
        c.interestadual = o.interestadual;
        c.simples = QLatin1String(o.cst).size() == 4;
        CalculaTributos(i, c, s);
        EXPECT_EQ(i.pIcms, o.taxa);
    }
    EXPECT_EQ(aliquotaInterestadual(QStringLiteral("100"), 12), 4_dec);
    EXPECT_EQ(aliquotaInterestadual(QStringLiteral("000"), 12), 12_dec);
    EXPECT_EQ(aliquotaInterestadual(QStringLiteral("10"), 12), 12_dec); // no origin digit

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

// The shares of the header's expenses: in proportion to each amount, to the cent, the cents the
// rounding left going to the largest remainders, so they add up to the header's and none is
// below 0.
TEST(TributosItem, TheExpensesSharedOverTheItems)
{
    const QList<DespesasItem> r = rateiaDespesas({780.30_dec, 189.90_dec, 0, 29.80_dec}, 20.00_dec, 0, 5.00_dec);
    ASSERT_EQ(r.size(), 4);
    // 20 x 780.30 / 1000 = 15.606, 20 x 189.90 / 1000 = 3.798, 20 x 29.80 / 1000 = 0.596: cut
    // to 15.60, 3.79 and 0.59, the two cents left to the largest remainders, 0.008 and of the
    // equal 0.006 the later item's.
    EXPECT_EQ(r[0].frete, 15.60_dec);
    EXPECT_EQ(r[1].frete, 3.80_dec);
    EXPECT_TRUE(r[2].soma().isZero());
    EXPECT_EQ(r[3].frete, 0.60_dec);
    EXPECT_EQ(r[0].outras, 3.90_dec); // 3.9015
    EXPECT_EQ(r[1].outras, 0.95_dec); // 0.9495
    EXPECT_EQ(r[3].outras, 0.15_dec);
    Decimal frete, outras;
    for (const DespesasItem& d : r) {
        frete += d.frete;
        outras += d.outras;
        EXPECT_TRUE(d.seguro.isZero());
    }
    EXPECT_EQ(frete, 20.00_dec);
    EXPECT_EQ(outras, 5.00_dec);
    // Nothing to share over, and nothing shared.
    for (const DespesasItem& d : rateiaDespesas({0, 0}, 10, 0, 0)) EXPECT_TRUE(d.soma().isZero());
    EXPECT_TRUE(rateiaDespesas({}, 10, 0, 0).isEmpty());
    const QList<DespesasItem> um = rateiaDespesas({50.00_dec}, 10.01_dec, 1.11_dec, 0);
    EXPECT_EQ(um[0].soma(), 11.12_dec);
    // Many small items and a few cents: eight of 25.90 share 0.06 as six cents and two zeros,
    // never a last share of -0.01; each share within a cent of its exact part.
    struct Caso {
        QList<Decimal> valores;
        Decimal total;
    };
    const Caso casos[] = {{QList<Decimal>(8, 25.90_dec), 0.06_dec},
                          {QList<Decimal>(8, 25.90_dec), 0.07_dec},
                          {QList<Decimal>(30, 0.99_dec), 0.10_dec},
                          {{1000.00_dec, 0.01_dec, 0.01_dec, 0.01_dec}, 0.05_dec},
                          {{0.01_dec, 999.99_dec, 0.01_dec}, 17.50_dec},
                          {QList<Decimal>(3, 10.00_dec), 0.01_dec}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total.toString().toStdString() + " over " + std::to_string(c.valores.size()));
        Decimal soma, pesos;
        for (const Decimal& v : c.valores) pesos += v;
        const QList<DespesasItem> partes = rateiaDespesas(c.valores, 0, 0, c.total);
        for (qsizetype k = 0; k < partes.size(); ++k) {
            EXPECT_GE(partes[k].outras, Decimal());
            const Decimal exato = (c.total * c.valores[k]).divide(pesos, 6);
            EXPECT_LT((partes[k].outras - exato).abs(), 0.01_dec) << k;
            soma += partes[k].outras;
        }
        EXPECT_EQ(soma, c.total);
    }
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
        {false, {"", "080", 18, 100, 0, 0, 10}, {m(" com CST inválido.")}},
        {false, {"", "0X0", 18, 100, 0, 0, 10}, {m(" com CST inválido.")}},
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

TEST(TributosItem, TheDifalGroupForAnInterstateSaleToAnyoneWhoIsNoContributor)
{
    EXPECT_TRUE(testa_se_tem_difal(QStringLiteral("6.102"), QStringLiteral("F"), QStringLiteral("")));
    EXPECT_TRUE(testa_se_tem_difal(QStringLiteral("6102"), QStringLiteral("J"), QStringLiteral("ISENTO")));
    // A company without a registration number buys as a final consumer too.
    EXPECT_TRUE(testa_se_tem_difal(QStringLiteral("6.108"), QStringLiteral("J"), QStringLiteral("")));
    EXPECT_TRUE(testa_se_tem_difal(QStringLiteral("6.108"), QStringLiteral("A"), QStringLiteral("  ")));
    EXPECT_FALSE(testa_se_tem_difal(QStringLiteral("6102"), QStringLiteral("J"), QStringLiteral("123456")));
    EXPECT_FALSE(testa_se_tem_difal(QStringLiteral("5102"), QStringLiteral("F"), QStringLiteral("")));
}

} // namespace
