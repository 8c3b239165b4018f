// The import invoice's taxes to the cent, every row worked by hand: one item of 1000.00 with
// freight 100.00, insurance 50.00, customs expenses 30.00, II 10 %, IPI 5 %, PIS 2.1 %, COFINS
// 9.65 %, ICMS 18 %, through each option of the five base settings; the multiplier; the
// deferral, the "CE" ST variant, the AFRMM shares, the IPI situations and the ST codes left
// out of the header; the formulas of the total; an index of 0 and a rate of 100; the item check.
#include <sales/invoices/rules/TributosImportacao.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::importacao;
using vk::Decimal;
using namespace vk::literals;

ItemImportacao base()
{
    ItemImportacao i;
    i.produto = 1;
    i.nome = QStringLiteral("MOTOR");
    i.subtotal = 1000_dec;
    i.frete = 100_dec;
    i.seguro = 50_dec;
    i.despAdu = 30_dec;
    i.pII = 10_dec;
    i.pIPI = 5_dec;
    i.pPis = 2.1_dec;
    i.pCofins = 9.65_dec;
    i.pIcms = 18_dec;
    i.pBaseIcm = 100_dec;
    i.cst = QStringLiteral("000");
    i.adicao = 1;
    i.sequencia = 1;
    return i;
}

TEST(TributosImportacao, EachOptionOfTheDutyIpiAndPisCofinsBases)
{
    // II: 00 (1000+100) 1100, 01 +30 1130, 02 +50 1150, 03 +30+50 1180, 04 the bare 1000.
    const struct {
        int opcao;
        Decimal ii;
    } ii[] = {{0, 110_dec}, {1, 113_dec}, {2, 115_dec}, {3, 118_dec}, {4, 100_dec}};
    for (const auto& c : ii) {
        ItemImportacao i = base();
        Ajustes a;
        a.baseII = c.opcao;
        CalculaTributos(i, a, {});
        EXPECT_EQ(i.vII, c.ii) << c.opcao;
    }
    // IPI with II 110: 00 1210, 01 1240, 02 1290, 03 1260, 04 1110; 5 % of each.
    const struct {
        int opcao;
        Decimal base, ipi;
    } ipi[] = {{0, 1210_dec, 60.50_dec}, {1, 1240_dec, 62_dec}, {2, 1290_dec, 64.50_dec}, {3, 1260_dec, 63_dec}, {4, 1110_dec, 55.50_dec}};
    for (const auto& c : ipi) {
        ItemImportacao i = base();
        Ajustes a;
        a.baseIPI = c.opcao;
        CalculaTributos(i, a, {});
        EXPECT_EQ(i.baseIPI, c.base) << c.opcao;
        EXPECT_EQ(i.vIPI, c.ipi) << c.opcao;
    }
    // PIS/COFINS: 00 1100, 01 1150 (COFINS 110.975 -> 110.98), 02 1260, 03 1290 (124.485 ->
    // 124.48, the kept 8 is even), 04 1100 x 1.0279 / 0.72365 = 1562.48186... -> 1562.4819
    // (PIS 32.812.. -> 32.81, COFINS 150.7795.. -> 150.78), 05 the bare 1000.
    const struct {
        int opcao;
        Decimal base, pis, cofins;
    } pc[] = {{0, 1100_dec, 23.10_dec, 106.15_dec},     {1, 1150_dec, 24.15_dec, 110.98_dec},
              {2, 1260_dec, 26.46_dec, 121.59_dec},     {3, 1290_dec, 27.09_dec, 124.48_dec},
              {4, 1562.4819_dec, 32.81_dec, 150.78_dec}, {5, 1000_dec, 21_dec, 96.50_dec}};
    for (const auto& c : pc) {
        ItemImportacao i = base();
        Ajustes a;
        a.basePC = c.opcao;
        CalculaTributos(i, a, {});
        EXPECT_EQ(i.basePC, c.base) << c.opcao;
        EXPECT_EQ(i.vPis, c.pis) << c.opcao;
        EXPECT_EQ(i.vCofins, c.cofins) << c.opcao;
    }
    // M = ((1.10 x 0.05 + 0.10) x 0.18 + 1) / ((1 - 0.021 - 0.0965) x 0.82) = 1.0279 / 0.72365.
    EXPECT_EQ(multiplicador(base()), 1.4204380571_dec);
    ItemImportacao semTaxas = base();
    semTaxas.pII = semTaxas.pIPI = semTaxas.pPis = semTaxas.pCofins = semTaxas.pIcms = Decimal();
    EXPECT_EQ(multiplicador(semTaxas), 1_dec);
}

TEST(TributosImportacao, EachOptionOfTheIcmsBaseAndTheAfrmmShares)
{
    // With II 110, IPI 60.50, PIS 23.10, COFINS 106.15 the taxed sum is 1429.75:
    // 00 / 0.82 = 1743.5975.. -> 1743.60, ICMS 313.848 -> 313.85; 01 / index 0.9 = 1588.6111..
    // -> 1588.61, ICMS 285.9498 -> 285.95; 02 (+ AFRMM 1000, the whole share) / 0.9 = 2699.72,
    // ICMS 485.95; 03 the bare 1000, ICMS 180; 04 (+ 1000) / 0.82 = 2963.1097.. -> 2963.11,
    // ICMS 533.3598 -> 533.36.
    const struct {
        int opcao;
        Decimal base, icms, afrmm;
    } casos[] = {{0, 1743.60_dec, 313.85_dec, 0_dec},
                 {1, 1588.61_dec, 285.95_dec, 0_dec},
                 {2, 2699.72_dec, 485.95_dec, 1000_dec},
                 {3, 1000_dec, 180_dec, 0_dec},
                 {4, 2963.11_dec, 533.36_dec, 1000_dec}};
    for (const auto& c : casos) {
        ItemImportacao i = base();
        Ajustes a;
        a.baseICMS = c.opcao;
        a.indiceIcms = 0.9_dec;
        Estado e;
        e.afrmmNota = 1000_dec;
        e.totalProdutos = 1000_dec;
        CalculaTributos(i, a, e);
        EXPECT_EQ(i.baseIcms, c.base) << c.opcao;
        EXPECT_EQ(i.vIcms, c.icms) << c.opcao;
        EXPECT_EQ(i.afrmm, c.afrmm) << c.opcao;
    }
    // IPI 0: no IPI base or value, and none in the ICMS base: 1369.25 / 0.82 = 1669.8170.. -> 1669.82.
    ItemImportacao semIpi = base();
    semIpi.pIPI = Decimal();
    CalculaTributos(semIpi, {}, {});
    EXPECT_EQ(semIpi.baseIPI, 0_dec);
    EXPECT_EQ(semIpi.vIPI, 0_dec);
    EXPECT_EQ(semIpi.baseIcms, 1669.82_dec);

    // AFRMM 1000 over 300 and 700 (option 04, ICMS only): shares 0.3 and 0.7, AFRMM 300 and
    // 700, bases 600 / 0.82 = 731.7073.. -> 731.71 and 1400 / 0.82 = 1707.3170.. -> 1707.32,
    // ICMS 131.7078 -> 131.71 and 307.3176 -> 307.32.
    QList<ItemImportacao> itens;
    for (const Decimal& v : {300_dec, 700_dec}) {
        ItemImportacao i;
        i.produto = 1;
        i.subtotal = v;
        i.pIcms = 18_dec;
        i.pBaseIcm = 100_dec;
        i.cst = QStringLiteral("000");
        itens << i;
    }
    Ajustes a;
    a.baseICMS = 4;
    Estado e;
    e.afrmmNota = 1000_dec;
    const Totais t = fechamento(itens, a, e, Decimal());
    EXPECT_EQ(e.totalProdutos, 1000_dec);
    EXPECT_EQ(itens[0].afrmm, 300_dec);
    EXPECT_EQ(itens[1].afrmm, 700_dec);
    EXPECT_EQ(itens[0].baseIcms, 731.71_dec);
    EXPECT_EQ(itens[1].baseIcms, 1707.32_dec);
    EXPECT_EQ(t.baseIcms, 2439.03_dec);
    EXPECT_EQ(t.vlrIcms, 439.03_dec);
    // Without a header AFRMM the shares are 0.
    e.afrmmNota = Decimal();
    fechamento(itens, a, e, Decimal());
    EXPECT_EQ(itens[0].afrmm, 0_dec);
}

TEST(TributosImportacao, AZeroIndexOrAFullRateGivesABaseOfZero)
{
    ItemImportacao i = base();
    Ajustes a;
    a.baseICMS = 1; // divided by the index, left at 0
    CalculaTributos(i, a, {});
    EXPECT_EQ(i.baseIcms, 0_dec);
    EXPECT_EQ(i.vIcms, 0_dec);
    a.baseICMS = 2;
    CalculaTributos(i, a, {});
    EXPECT_EQ(i.baseIcms, 0_dec);
    for (int opcao : {0, 4}) {
        ItemImportacao cem = base();
        cem.pIcms = 100_dec;
        a.baseICMS = opcao;
        CalculaTributos(cem, a, {});
        EXPECT_EQ(cem.baseIcms, 0_dec) << opcao;
        EXPECT_EQ(cem.vIcms, 0_dec) << opcao;
    }
}

TEST(TributosImportacao, DeferralCodesAndTheCeaStVariant)
{
    // CST 000 with 40 % deferral: 60 % of 313.85 = 188.31, CST "090"; the code read before the change.
    ItemImportacao i = base();
    Estado e;
    e.diferimento = true;
    e.pDiferimento = 40_dec;
    EXPECT_EQ(CalculaTributos(i, {}, e), 0);
    EXPECT_EQ(i.vIcms, 188.31_dec);
    EXPECT_EQ(i.cst, QStringLiteral("090"));
    // Deferral box without a percentage: nothing deferred.
    ItemImportacao sem = base();
    e.pDiferimento = Decimal();
    CalculaTributos(sem, {}, e);
    EXPECT_EQ(sem.vIcms, 313.85_dec);
    EXPECT_EQ(sem.cst, QStringLiteral("000"));

    // CST 010 on the bare amount (option 03): MVA 140 gives an ST base of 1400, ST 18 % 252;
    // in "CE" the margin is added to the base: 2400, ST 432.
    Ajustes a;
    a.baseICMS = 3;
    for (const auto& [uf, baseSt, st] : {std::tuple{"SP", 1400_dec, 252_dec}, std::tuple{"CE", 2400_dec, 432_dec}}) {
        ItemImportacao s = base();
        s.cst = QStringLiteral("010");
        s.baseMva = 140_dec;
        s.pIcmsSt = 18_dec;
        Estado ee;
        ee.ufEmpresa = QLatin1String(uf);
        EXPECT_EQ(CalculaTributos(s, a, ee), 10);
        EXPECT_EQ(s.baseIcms, 1000_dec) << uf;
        EXPECT_EQ(s.vIcms, 180_dec) << uf;
        EXPECT_EQ(s.baseIcmsSt, baseSt) << uf;
        EXPECT_EQ(s.vIcmsSt, st) << uf;
    }
    // Codes without origin, both regimes.
    const struct {
        const char* cst;
        bool simples;
        int codigo;
    } codigos[] = {{"0101", true, 101}, {"0900", true, 900}, {"010", false, 10}, {"000", false, 0}, {"260", false, 60}, {"", false, 0}, {"X1", false, 0}};
    for (const auto& c : codigos) EXPECT_EQ(codigoSemOrigem(QLatin1String(c.cst), c.simples), c.codigo) << c.cst;
    // Simples Nacional: CSOSN 900 takes ICMS and ST, 101 neither.
    ItemImportacao sn = base();
    sn.cst = QStringLiteral("0900");
    sn.baseMva = 140_dec;
    sn.pIcmsSt = 18_dec;
    Estado simples;
    simples.simples = true;
    ItemImportacao sn101 = sn;
    sn101.cst = QStringLiteral("0101");
    a.baseICMS = 3;
    CalculaTributos(sn, a, simples);
    CalculaTributos(sn101, a, simples);
    EXPECT_EQ(sn.vIcms, 180_dec);
    EXPECT_EQ(sn.vIcmsSt, 252_dec);
    EXPECT_EQ(sn101.vIcms, 0_dec);
    EXPECT_EQ(sn101.vIcmsSt, 0_dec);
}

TEST(TributosImportacao, HeaderTotalsPrintedValueAndTheFormulaOfTheTotal)
{
    // Four items of 1000 (all of base()): CST 000 IPI situation 0; the same with situation 51
    // (its IPI stays out of the header); CST 060 and 090 with ST (out of the ST totals); CST
    // 010 with ST (in). Option 03 of the ICMS base keeps the ST bases at 1400 each.
    QList<ItemImportacao> itens;
    for (const auto& [cst, situacao] : {std::pair{"000", 0}, {"000", 51}, {"060", 0}, {"090", 99}, {"010", 50}}) {
        ItemImportacao i = base();
        i.cst = QLatin1String(cst);
        i.situacaoIpi = situacao;
        i.baseMva = 140_dec;
        i.pIcmsSt = 18_dec;
        itens << i;
    }
    ItemImportacao vazio;
    vazio.produto = 0;
    vazio.subtotal = 999_dec;
    itens.insert(1, vazio);
    Ajustes a;
    a.baseICMS = 3;
    Estado e;
    const Totais t = fechamento(itens, a, e, 20_dec);
    ASSERT_EQ(itens.size(), 5) << "the item without a product is dropped";
    EXPECT_EQ(e.totalProdutos, 5000_dec);
    EXPECT_EQ(t.vlrPro, 5000_dec);
    EXPECT_EQ(t.baseIcmsSt, 1400_dec) << "only CST 10";
    EXPECT_EQ(t.vlrIcmsSt, 252_dec);
    EXPECT_EQ(itens[2].vIcmsSt, 252_dec) << "CST 60 computes its ST";
    EXPECT_EQ(t.vlrIpi, 242_dec) << "situations 0, 0, 99 and 50 (4 x 60.50); not 51";
    // ICMS: CST 000, 000, 090 and 010 take 180 each; 060 none.
    EXPECT_EQ(t.baseIcms, 4000_dec);
    EXPECT_EQ(t.vlrIcms, 720_dec);
    EXPECT_EQ(t.vlrII, 550_dec);
    EXPECT_EQ(t.vlrPis, 115.50_dec);
    EXPECT_EQ(t.vlrCofins, 530.75_dec);
    EXPECT_EQ(t.vlrFre, 500_dec);
    EXPECT_EQ(t.vlrSeg, 250_dec);
    EXPECT_EQ(t.vlrOut, 150_dec);
    EXPECT_EQ(t.vlrDes, 20_dec);
    // Printed value: 00 products + II 5550; 01 products 5000; 02 + II + COFINS + PIS
    // 5000 + 550 + 530.75 + 115.50 = 6196.25 (PIS and COFINS, not freight); 03 + freight +
    // insurance 5750.
    for (const auto& [opcao, impresso] : {std::pair{0, 5550_dec}, {1, 5000_dec}, {2, 6196.25_dec}, {3, 5750_dec}}) {
        a.valorProdutos = opcao;
        EXPECT_EQ(fechamento(itens, a, e, 20_dec).valorImpresso, impresso) << opcao;
    }
    // Formulas: "<Valor_padrao>" = ST 252 + 5000 + IPI 242 + 500 + 250 + ICMS 720 + 115.50
    // + 530.75 + 550 + 150 - 20 = 8290.25; tags; case ignored; empty 0; AFRMM only by its tag.
    Totais f = t;
    f.afrmm = 1000_dec;
    const struct {
        const char* formula;
        Decimal total;
    } formulas[] = {{"<Valor_padrao>", 8290.25_dec},         {"<V_pro> <V_ii> <V_des>", 5530_dec}, {"<v_PRO>+<V_Afrmm>", 6000_dec},
                    {"<V_icms_s>", 252_dec},                 {"<V_icms>", 720_dec},                {"", 0_dec},
                    {"Valor sem etiqueta", 0_dec},           {"<V_out> <V_fre> <V_seg>", 900_dec}};
    for (const auto& c : formulas) EXPECT_EQ(somaValorTotal(f, QLatin1String(c.formula)), c.total) << c.formula;
    // The ICMS is in the total by the standard sum (no formula is the standard sum) or its tag,
    // not by the ST's.
    for (const auto& [formula, conta] : {std::pair{"<Valor_padrao>", true}, {"", true}, {"<v_PRO> <V_ICMS>", true}, {"<V_pro> <V_icms_s>", false},
                                         {"<V_pro> <V_ii> <V_des>", false}, {"Valor sem etiqueta", false}})
        EXPECT_EQ(icmsNoTotal(QLatin1String(formula)), conta) << formula;
}

TEST(TributosImportacao, TheItemCheckShowsTheFirstFailingItemsMessagesOnly)
{
    auto item = [](const char* nome, const char* cst) {
        ItemImportacao i = base();
        i.nome = QLatin1String(nome);
        i.cst = QLatin1String(cst);
        return i;
    };
    QList<ItemImportacao> itens{item("BOM", "000")};
    EXPECT_TRUE(verificaAliquotas(itens, false).isEmpty());
    ItemImportacao a = item("A", "010");
    a.pIcms = Decimal();
    a.pIcmsSt = Decimal();
    ItemImportacao b = item("B", "099");
    itens << a << b;
    EXPECT_EQ(verificaAliquotas(itens, false),
              (QStringList{QString::fromUtf8("Item A sem alíquota de ICMS."), QString::fromUtf8("Item A sem alíquota de MVA."),
                           QString::fromUtf8("Item A sem alíquota de ICMS.")}));
    itens.removeAt(1);
    EXPECT_EQ(verificaAliquotas(itens, false), QStringList{QString::fromUtf8("Item B com CST inválido.")});
    // Additions are required on exports too; an item without a product is not checked.
    ItemImportacao semAdicao = item("C", "041");
    semAdicao.sequencia = 0;
    ItemImportacao nada = item("D", "999");
    nada.produto = 0;
    EXPECT_EQ(verificaAliquotas({nada, semAdicao}, false), QStringList{QString::fromUtf8("Item C sem número de adição / sequencia.")});
    // Simples Nacional: CSOSN 201 without MVA or ST rate; a code outside the list.
    ItemImportacao s = item("E", "0201");
    EXPECT_EQ(verificaAliquotas({s}, true),
              (QStringList{QString::fromUtf8("Item E sem alíquota de MVA."), QString::fromUtf8("Item E sem alíquota de ICMS.")}));
    EXPECT_EQ(verificaAliquotas({item("F", "0000")}, true), QStringList{QString::fromUtf8("Item F com CST inválido.")});
    // Options read from the settings' texts.
    for (const auto& [texto, opcao] : {std::pair{"03 = ICMS = ( So V.Prod )", 3}, {"", 0}, {"4", 4}, {"xx", 0}, {"10 - ?", 10}})
        EXPECT_EQ(opcaoAjuste(QLatin1String(texto)), opcao) << texto;
}

} // namespace
