// The purchase note's totals to the cent, each row worked by hand: the reduced ICMS base, ICMS-ST
// by MVA with equal and different rates, an XML note keeping its bases, a natural-person
// supplier, the PIS/COFINS rates accepted with credits, the CFOP direction and lot checks, the
// note total, the typed ICMS-ST total spread over the items, and the landed cost of each item,
// whose shares of the expenses add up to the note.
#include <purchases/rules/TotaisCompra.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::compras;
using vk::Decimal;
using namespace vk::literals;

ItemCompra item(const char* nome, int cod, const char* cst, Decimal subTot, Decimal pIcms = 0, Decimal vlrIcms = 0)
{
    ItemCompra i;
    i.nomeMerca = QLatin1String(nome);
    i.codMer = cod;
    i.cstItem = QLatin1String(cst);
    i.subTot = subTot;
    i.pIcms = pIcms;
    i.vlrIcms = vlrIcms;
    i.cfop = QStringLiteral("1.102");
    i.tipoPc = QStringLiteral("98 = Outras Entradas");
    return i;
}

ParametrosTotais parametros()
{
    ParametrosTotais p;
    p.ufEmpresa = QStringLiteral("RS");
    p.ufFornecedor = QStringLiteral("rs");
    p.temCfop = [](const QString& c) { return c == QLatin1String("1.102") || c == QLatin1String("2.102") || c == QLatin1String("1.403"); };
    p.produtoComLotes = [](int cod) { return cod == 77; };
    return p;
}

TEST(TotaisCompra, TheCodesOfAnItem)
{
    EXPECT_EQ(cstDoItem(QStringLiteral("060")), 60);
    EXPECT_EQ(cstDoItem(QStringLiteral("0500")), 500);
    EXPECT_EQ(cstDoItem(QStringLiteral("010 ")), 10);
    EXPECT_EQ(cstDoItem(QString()), 0);
    EXPECT_EQ(cstPcDoItem(QStringLiteral("50 = Oper. c/ Direito")), 50);
    EXPECT_EQ(cstPcDoItem(QStringLiteral("x")), 0);
}

// Each item alone on a typed note: its ICMS base, ICMS-ST base and value as worked by hand.
TEST(TotaisCompra, ItemTaxesWorkedByHand)
{
    struct Caso {
        const char* caso;
        const char* cst;
        Decimal subTot, pIcms, vlrIcms, pMva, pSt;
        Decimal bc, bcSt, vlrSt;
    };
    const Caso casos[] = {
        // 18 % of 100.00 is 18.0000; 12.60 / 18 = 0.700000; base 70.00.
        {"reduced base", "020", 100.00_dec, 18_dec, 12.60_dec, 0, 0, 70.00_dec, 0, 0},
        // base 100.00 + 40 % of 100.00 = 140.00; 18 % of it 25.20, less the own 12.00.
        {"code 10, rates 12/18, MVA 40", "010", 100.00_dec, 12_dec, 12.00_dec, 40_dec, 18_dec, 100.00_dec, 140.00_dec, 13.20_dec},
        // equal rates: the base is 140 % of the value, 18 % of it.
        {"code 10, rates 18/18, MVA 140", "010", 100.00_dec, 18_dec, 18.00_dec, 140_dec, 18_dec, 100.00_dec, 140.00_dec, 25.20_dec},
        // code 70: MVA over the reduced base (12.60 of 18.00: 70.00), 140 % is 98.00, 18 % 17.64.
        {"code 70 over the reduced base", "070", 100.00_dec, 18_dec, 12.60_dec, 140_dec, 18_dec, 70.00_dec, 98.00_dec, 17.64_dec},
        // 33.33 × 40 % = 13.332 (13.33); 13.33 × 12.5 % = 1.66625 (1.67).
        {"code 30", "030", 33.33_dec, 0, 0, 40_dec, 12.5_dec, 0, 13.33_dec, 1.67_dec},
        // a tie at half a cent goes to the even cent: 25.25 × 10 % = 2.525 (2.52).
        {"code 30, half-cent tie", "030", 25.25_dec, 0, 0, 100_dec, 10_dec, 0, 25.25_dec, 2.52_dec},
        // zero divisor: a reduced base at rate 0 keeps the value as its base.
        {"reduced base at rate 0", "020", 80.00_dec, 0, 0, 0, 0, 80.00_dec, 0, 0},
        {"no ICMS (code 40)", "040", 50.00_dec, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        NotaCompra n;
        ItemCompra i = item("ARROZ", 1, c.cst, c.subTot, c.pIcms, c.vlrIcms);
        i.pMva = c.pMva;
        i.pIcmsSt = c.pSt;
        n.itens = {i};
        const ResultadoTotais r = totalizaNota(n, parametros());
        ASSERT_TRUE(r.aceito) << r.rejeitados.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(n.itens[0].bcIcms, c.bc);
        EXPECT_EQ(n.itens[0].bcIcmsSt, c.bcSt);
        EXPECT_EQ(n.itens[0].vlrIcmsSt, c.vlrSt);
        EXPECT_EQ(n.cab.baseIcmsS, c.bcSt);
        EXPECT_EQ(n.cab.vlrIcmsS, c.vlrSt);
        EXPECT_EQ(r.totalStItens, c.vlrSt);
    }
}

TEST(TotaisCompra, HeaderSumsAnXmlNoteAndItemsOfCodeZero)
{
    NotaCompra n;
    n.cab.vlrPro = 999.00_dec; // typed wrong: the sum replaces it, with its notice
    ItemCompra a = item("A", 1, "000", 10.01_dec, 18_dec, 1.80_dec);
    a.vlrIpi = 0.50_dec;
    ItemCompra b = item("B", 2, "010", 20.00_dec, 12_dec, 2.40_dec);
    b.bcIcms = 15.00_dec; // an XML note keeps its bases and ST
    b.bcIcmsSt = 33.00_dec;
    b.vlrIcmsSt = 3.30_dec;
    b.pMva = 40_dec;
    b.pIcmsSt = 18_dec;
    b.vlrIpi = 1.25_dec;
    ItemCompra vazio = item("SEM CODIGO", 0, "000", 5.00_dec);
    n.itens = {a, vazio, b};
    ParametrosTotais p = parametros();
    p.notaDeXml = true;
    const ResultadoTotais r = totalizaNota(n, p);
    ASSERT_TRUE(r.aceito);
    ASSERT_EQ(n.itens.size(), 2); // the item of code 0 is gone
    EXPECT_EQ(n.itens[1].bcIcms, 15.00_dec);
    EXPECT_EQ(n.itens[1].bcIcmsSt, 33.00_dec);
    EXPECT_EQ(n.itens[1].vlrIcmsSt, 3.30_dec);
    EXPECT_EQ(r.avisos, QStringList{kMsgSomaItens});
    EXPECT_EQ(n.cab.vlrPro, 30.01_dec);
    EXPECT_EQ(n.cab.vlrIpi, 1.75_dec);
    EXPECT_EQ(r.totalIpiItens, 1.75_dec);
    EXPECT_EQ(n.cab.vlrIcms, 4.20_dec);
    EXPECT_EQ(n.cab.baseIcms, 15.00_dec); // item A of an XML note: its base (none) stays
    EXPECT_EQ(n.cab.baseIcmsS, 33.00_dec);
    EXPECT_EQ(n.cab.vlrIcmsS, 3.30_dec);

    NotaCompra semItens;
    semItens.itens = {item("X", 0, "000", 1.00_dec)};
    const ResultadoTotais nenhum = totalizaNota(semItens, parametros());
    EXPECT_FALSE(nenhum.aceito);
    EXPECT_EQ(nenhum.avisos, QStringList{kMsgNenhumItem});
}

TEST(TotaisCompra, PisCofinsByTheSupplierAndTheRatesAcceptedWithCredits)
{
    // A natural person: PIS/COFINS zeroed on the items and the header, even with credits.
    {
        NotaCompra n;
        ItemCompra i = item("A", 1, "000", 100.00_dec, 18_dec, 18.00_dec);
        i.tipoPc = QStringLiteral("50 = Oper. c/ Direito");
        i.aliqPis = 1.65_dec;
        i.aliqCofins = 7.6_dec;
        n.itens = {i};
        ParametrosTotais p = parametros();
        p.fornecedorPessoa = true;
        p.creditaPisCofins = true;
        const ResultadoTotais r = totalizaNota(n, p);
        ASSERT_TRUE(r.aceito) << r.rejeitados.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.avisos.first(), kMsgFornecedorPessoa);
        EXPECT_EQ(n.itens[0].tipoPc, kTipoPcPessoa);
        EXPECT_TRUE(n.itens[0].vlrPis.isZero() && n.itens[0].vlrCofins.isZero() && n.itens[0].aliqPis.isZero());
        EXPECT_TRUE(n.cab.vlrPis.isZero() && n.cab.vlrCofins.isZero());
    }
    struct Caso {
        const char* tipo;
        Decimal pis, cofins;
        const char* rejeicao; // the first line, empty when accepted
        Decimal vlrPis, vlrCofins;
    };
    const Caso casos[] = {
        {"50 = Oper. c/ Direito", 1.65_dec, 7.6_dec, "", 3.30_dec, 15.20_dec},
        {"56 = Oper. c/ Direito", 1.65_dec, 7.60_dec, "", 3.30_dec, 15.20_dec},
        {"98 = Outras", 0.65_dec, 7.6_dec, "Produto A com alíquota de PIS inválida.", 1.30_dec, 15.20_dec},
        {"99 = Outras", 1.65_dec, 3_dec, "Produto A com alíquota de COFINS inválida.", 3.30_dec, 6.00_dec},
        {"70 = Sem direito", 1.65_dec, 7.6_dec, "", 0, 0}, // no amounts, nothing to check
        {"01 = Saida", 1.65_dec, 7.6_dec, "Produto A com dados de PIS / COFINS incorretos.", 0, 0},
        {"", 0, 0, "Produto A com dados de PIS / COFINS incorretos.", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        NotaCompra n;
        ItemCompra i = item("A", 1, "000", 200.00_dec, 18_dec, 36.00_dec);
        i.tipoPc = QString::fromUtf8(c.tipo);
        i.aliqPis = c.pis;
        i.aliqCofins = c.cofins;
        n.itens = {i};
        ParametrosTotais p = parametros();
        p.creditaPisCofins = true;
        const ResultadoTotais r = totalizaNota(n, p);
        EXPECT_EQ(r.aceito, QByteArray(c.rejeicao).isEmpty());
        EXPECT_EQ(r.rejeitados.value(0), QString::fromUtf8(c.rejeicao));
        EXPECT_EQ(n.itens[0].vlrPis, c.vlrPis);
        EXPECT_EQ(n.itens[0].vlrCofins, c.vlrCofins);
    }
}

// A supplier's XML note keeps the PIS/COFINS it states under its own (a sale's) situation code;
// a note typed by hand without a credit code has none.
TEST(TotaisCompra, TheSuppliersNoteKeepsThePisCofinsItStates)
{
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "XML" : "typed");
        NotaCompra n;
        ItemCompra i = item("A", 1, "000", 70.00_dec);
        i.tipoPc = QStringLiteral("01");
        i.aliqPis = 1.65_dec;
        i.vlrPis = 1.16_dec;
        i.aliqCofins = 7.6_dec;
        i.vlrCofins = 5.32_dec;
        n.itens = {i, i};
        ParametrosTotais p = parametros();
        p.notaDeXml = xml;
        ASSERT_TRUE(totalizaNota(n, p).aceito);
        EXPECT_EQ(n.cab.vlrPis, xml ? 2.32_dec : Decimal());
        EXPECT_EQ(n.cab.vlrCofins, xml ? 10.64_dec : Decimal());
        EXPECT_EQ(n.itens[1].aliqCofins, xml ? 7.6_dec : Decimal());
    }
}

TEST(TotaisCompra, CfopDirectionAndLotChecksStopAtTheFirstItemRefused)
{
    struct Caso {
        const char* cfop;
        const char* ufForn;
        int cod;
        bool temLote;
        const char* rejeicao;
    };
    const Caso casos[] = {
        {"1.102", "RS", 1, false, ""},
        {"2.102", "SP", 1, false, ""},
        {"2.102", "RS", 1, false, "Produto A com CFOP inválido: 2.102 para compras dentro do estado"},
        {"1.102", "SP", 1, false, "Produto A com CFOP inválido: 1.102 para compras de fora do estado"},
        {"1.999", "RS", 1, false, "Produto A com CFOP inválido: 1.999"},
        {"1.102", "RS", 77, false, "Produto A com controle de lotes, mas não informado na operação de compra"},
        {"1.102", "RS", 77, true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cfop + std::string(" ") + c.ufForn);
        NotaCompra n;
        ItemCompra a = item("A", c.cod, "000", 10.00_dec, 18_dec, 1.80_dec);
        a.cfop = QLatin1String(c.cfop);
        a.temLote = c.temLote;
        ItemCompra b = item("B", 2, "000", 10.00_dec, 18_dec, 1.80_dec);
        b.cfop = QStringLiteral("1.999"); // refused too: never reached after a refused first item
        n.itens = {a, b};
        ParametrosTotais p = parametros();
        p.controlaLotes = true;
        p.ufFornecedor = QLatin1String(c.ufForn);
        const ResultadoTotais r = totalizaNota(n, p);
        EXPECT_FALSE(r.aceito);
        if (QByteArray(c.rejeicao).isEmpty())
            EXPECT_EQ(r.rejeitados, QStringList{QString::fromUtf8("Produto B com CFOP inválido: 1.999")});
        else
            EXPECT_EQ(r.rejeitados, QStringList{QString::fromUtf8(c.rejeicao)});
    }
}

TEST(TotaisCompra, TheNoteTotalLeavesExtraExpensesOut)
{
    CabecalhoCompra c;
    c.vlrPro = 200.00_dec;
    c.vlrIpi = 10.00_dec;
    c.vlrFre = 20.00_dec;
    c.vlrSeg = 5.00_dec;
    c.vlrIcmsS = 7.50_dec;
    c.vlrOut = 2.50_dec;
    c.vlrDes = 15.00_dec;
    c.vlrExtra = 99.00_dec;
    c.difIcms = 17_dec;
    EXPECT_EQ(totalDaNota(c), 230.00_dec);
    c.vlrTot = 230.00_dec;
    EXPECT_EQ(ajustaTotalNota(c), QString());
    c.vlrTot = 231.00_dec;
    EXPECT_EQ(ajustaTotalNota(c), kMsgSomaValores);
    EXPECT_EQ(c.vlrTot, 230.00_dec);
}

TEST(TotaisCompra, ATypedStTotalIsSpreadOverTheItemsThatCarryIt)
{
    NotaCompra n;
    auto st = [](const char* nome, int cod, const char* cst, Decimal base, Decimal valor, Decimal mva) {
        ItemCompra i = item(nome, cod, cst, 100.00_dec);
        i.bcIcmsSt = base;
        i.vlrIcmsSt = valor;
        i.pMva = mva;
        return i;
    };
    n.itens = {st("A", 1, "010", 80.00_dec, 12.00_dec, 40_dec), st("B", 2, "030", 60.00_dec, 8.00_dec, 30_dec),
               st("C", 3, "090", 50.00_dec, 5.00_dec, 25_dec), st("D", 4, "010", 0, 0, 0),
               st("E", 5, "000", 0, 0, 0)};
    n.cab.vlrIcmsS = 30.00_dec; // typed over items summing 25.00
    n.cab.baseIcmsS = 190.00_dec;
    EXPECT_TRUE(stDigitadoDifere(n.cab, 25.00_dec));
    espalhaStDigitado(n, 25.00_dec);
    // factor 1.2: A 14.40, base 14.40 × 80 / 12 = 96.00, MVA 40 × 96 / 80 = 48.00.
    EXPECT_EQ(n.itens[0].vlrIcmsSt, 14.40_dec);
    EXPECT_EQ(n.itens[0].bcIcmsSt, 96.00_dec);
    EXPECT_EQ(n.itens[0].pMva, 48.00_dec);
    // B 9.60, base 9.60 × 60 / 8 = 72.00, MVA 36.00.
    EXPECT_EQ(n.itens[1].vlrIcmsSt, 9.60_dec);
    EXPECT_EQ(n.itens[1].bcIcmsSt, 72.00_dec);
    EXPECT_EQ(n.itens[1].pMva, 36.00_dec);
    // code 90 keeps its values; an item without ST (zero divisors) is left alone.
    EXPECT_EQ(n.itens[2].vlrIcmsSt, 5.00_dec);
    EXPECT_EQ(n.itens[2].bcIcmsSt, 50.00_dec);
    EXPECT_TRUE(n.itens[3].vlrIcmsSt.isZero() && n.itens[3].bcIcmsSt.isZero());
    // The header takes the items' sums, code 90 counted.
    EXPECT_EQ(n.cab.vlrIcmsS, 29.00_dec);
    EXPECT_EQ(n.cab.baseIcmsS, 218.00_dec);

    // Items without ST: the factor is 1 and nothing moves.
    NotaCompra sem;
    sem.itens = {st("A", 1, "010", 0, 0, 40_dec)};
    sem.cab.vlrIcmsS = 3.00_dec;
    espalhaStDigitado(sem, 0);
    EXPECT_TRUE(sem.itens[0].vlrIcmsSt.isZero());
    EXPECT_EQ(sem.itens[0].pMva, 40_dec);
    EXPECT_TRUE(sem.cab.vlrIcmsS.isZero());
}

TEST(TotaisCompra, TheLandedCostOfAnItem)
{
    // 50.00 of 200.00 with 20.00 of freight: share 0.25, 5.00 of freight, 55.00.
    NotaCompra n;
    n.cab.vlrPro = 200.00_dec;
    n.cab.vlrFre = 20.00_dec;
    n.itens = {item("A", 1, "000", 50.00_dec, 12_dec, 6.00_dec), item("B", 2, "000", 150.00_dec, 12_dec, 18.00_dec)};
    n.cab.vlrTot = totalDaNota(n.cab);
    EXPECT_EQ(VlrRateio_(n, 0, 0), 55.00_dec);
    EXPECT_EQ(VlrRateio_(n, 1, 0), 165.00_dec);

    // IPI 10 % of 50.00 = 5.00, the header's IPI 12.00 over the items' 10.00: × 1.2 = 6.00;
    // ST of code 10 with rate and MVA: + 7.20; the note's final rate 17 over 12: 5 % = 2.50.
    n.itens[0].pIpi = 10_dec;
    n.itens[0].cstItem = QStringLiteral("010");
    n.itens[0].pIcmsSt = 18_dec;
    n.itens[0].pMva = 40_dec;
    n.itens[0].vlrIcmsSt = 7.20_dec;
    n.cab.vlrIpi = 12.00_dec;
    n.cab.vlrIcmsS = 7.20_dec;
    n.cab.difIcms = 17_dec;
    n.cab.vlrTot = totalDaNota(n.cab); // 239.20: the expenses are still the 20.00 of freight
    EXPECT_EQ(VlrRateio_(n, 0, 10.00_dec), 55.00_dec + 6.00_dec + 7.20_dec + 2.50_dec);
    // The item's own rate difference wins over the note's: 18 over 12, 6 % = 3.00.
    n.itens[0].difalIcms = 18_dec;
    EXPECT_EQ(VlrRateio_(n, 0, 10.00_dec), 55.00_dec + 6.00_dec + 7.20_dec + 3.00_dec);
    // An item whose rate is over the final rate adds nothing.
    n.itens[0].difalIcms = 0;
    n.itens[0].pIcms = 18_dec;
    EXPECT_EQ(VlrRateio_(n, 0, 10.00_dec), 55.00_dec + 6.00_dec + 7.20_dec);
    // Header IPI typed with no IPI in the items: the quotient of a zero is 0.
    EXPECT_EQ(VlrRateio_(n, 0, 0), 55.00_dec + 7.20_dec);
}

TEST(TotaisCompra, TheExpensesSharesAddUpToTheNote)
{
    // Three items of 33.33 and 10.00 of freight: 0.333333 each, 3.33 + 3.33, the last 3.34.
    NotaCompra n;
    n.itens = {item("A", 1, "000", 33.33_dec), item("B", 2, "000", 33.33_dec), item("C", 3, "000", 33.33_dec)};
    n.cab.vlrPro = 99.99_dec;
    n.cab.vlrFre = 10.00_dec;
    n.cab.vlrTot = totalDaNota(n.cab);
    const QList<Decimal> c = custosDaNota(n, 0);
    EXPECT_EQ(c, (QList<Decimal>{36.66_dec, 36.66_dec, 36.67_dec}));
    EXPECT_EQ(c[0] + c[1] + c[2], n.cab.vlrTot);
    // Extra expenses, outside the note total, are shared as well: 10.02 in three.
    n.cab.vlrExtra = 0.02_dec;
    const QList<Decimal> e = custosDaNota(n, 0);
    EXPECT_EQ(e, (QList<Decimal>{36.67_dec, 36.67_dec, 36.67_dec}));
    EXPECT_EQ(e[0] + e[1] + e[2], n.cab.vlrTot + n.cab.vlrExtra);
    // A discount larger than the expenses: shares below the value, still adding up.
    n.cab.vlrExtra = 0;
    n.cab.vlrDes = 20.00_dec;
    n.cab.vlrTot = totalDaNota(n.cab);
    const QList<Decimal> d = custosDaNota(n, 0);
    EXPECT_EQ(d, (QList<Decimal>{30.00_dec, 30.00_dec, 29.99_dec}));
    // A note with no products value shares nothing.
    NotaCompra zero;
    zero.itens = {item("A", 1, "000", 0)};
    zero.cab.vlrFre = 5.00_dec;
    zero.cab.vlrTot = totalDaNota(zero.cab);
    EXPECT_EQ(custosDaNota(zero, 0), (QList<Decimal>{Decimal()}));
}

} // namespace
