// Where an item's rates come from, on a real main database: the state pair, the link rules for
// the customer's kind ("T", "A", and none: the last link rule read), the ISSQN product, the
// resale rule with its natures and the code's width by regime; the item CFOP from the product's
// natures; and the composite product's split 30/70, equal over n, and with a formula of 0.
#include <tests/support/DbFixture.h>

#include <registers/fiscal/rules/RegrasCstRevenda.h>
#include <sales/invoices/rules/AliquotasItem.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <data/dtmAplicativo.h>
#include <data/dtmNatureza.h>

namespace {

using namespace vk::notas;
using vk::Decimal;
using namespace vk::literals;

// Seeds five tax rules and the products that lead to them. Product 10 has rule 1 and a nature for
// its own state only, product 11 the service rule 4, and product 12 the substitution rule 5 with a
// nature for other states only. Product 20 is a composite of 21 and 22. The expected figures in
// the tests come straight from these rows, so a change here moves them.
class AliquotasItem : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        // In the rows with origin 'LK', ICMS_V holds the code of a linked rule and not a rate: PR
        // leads to rules 2 and 3, SC to rule 2 alone. In the 'SP' to 'RJ' row it is the rate
        // itself, 20.
        for (const char* s : {
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS, ISSQN, ST_PAUTA) "
                 "VALUES (1, '000', 18, 12, 0, 0, 5, 0, 'F', 'F')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, TIPO_LNK) VALUES (2, '000', 7, 9, 'T')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, TIPO_LNK) VALUES (3, '000', 4, 3, 'A')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ISSQN) VALUES (4, '000', 5, 5, 'T')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_ST, MVA, BASE_ICMS, ST_PAUTA, ICMS_PAUTA_INC) "
                 "VALUES (5, '010', 18, 18, 12.5, 80, 'T', 10)",
                 "INSERT INTO TRIBUTOS_ICM_UF (COD_TRIB, UF_ORIG, UF_DEST, ICMS_V) VALUES (1, 'SP', 'RJ', 20)",
                 "INSERT INTO TRIBUTOS_ICM_UF (COD_TRIB, UF_ORIG, UF_DEST, ICMS_V) VALUES (1, 'LK', 'PR', 2)",
                 "INSERT INTO TRIBUTOS_ICM_UF (COD_TRIB, UF_ORIG, UF_DEST, ICMS_V) VALUES (1, 'LK', 'PR', 3)",
                 "INSERT INTO TRIBUTOS_ICM_UF (COD_TRIB, UF_ORIG, UF_DEST, ICMS_V) VALUES (1, 'LK', 'SC', 2)",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_TRI_ICM, CFOP_EST, CFOP_FORA, BASE_ICM_ST_RET) VALUES (10, 1, 5, 0, 1.25)",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_TRI_ICM, CFOP_EST, CFOP_FORA) VALUES (11, 4, 0, 0)",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_TRI_ICM, CFOP_EST, CFOP_FORA) VALUES (12, 5, 0, 6)",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (5, 'REVENDA ST', '5.405', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (6, 'REVENDA FORA', '6.404', 'T')",
                 "INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA, VLR_TOTAL) VALUES (20, 21, 4, 2, 30)",
                 "INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA, VLR_TOTAL) VALUES (20, 22, 1, 2, 70)",
             })
            aplicativo->mainDb.executeImmediate(QLatin1String(s));
        ASSERT_TRUE(aplicativo->dtmCommit().gravou());
    }
};

// Runs one lookup over both ways of finding a rate: with porUf true the state pair is tried before
// the product's rule, with false the link rows of the customer's state are followed. Both end in
// ICMS_V inside the state or ICMS_V_FE outside it when the product's own rule decides.
TEST_F(AliquotasItem, TheRateByStatePairLinkRuleAndService)
{
    // Counts as a taxpayer because it is a "J" whose registration holds digits. Both are needed:
    // in the table a "F" with digits and a "J" with "ISENTO" each fall to rule A.
    const ClienteNota contribuinte{QStringLiteral("PR"), QStringLiteral("J"), QStringLiteral("123.456"), {}};
    struct Caso {
        const char* caso;
        int produto;
        ClienteNota cliente;
        bool porUf;
        Decimal esperado;
    };
    // Read against the seeds: MG has no pair, so rule 1 gives its outside rate 12, while "sp"
    // matches the origin despite its case and gives 18. In SC a person finds neither a rule of its
    // kind nor an A, so rule 2 answers with its outside rate 9.
    const Caso casos[] = {
        {"state pair SP-RJ", 10, {"RJ", "J", "1", {}}, true, 20},
        {"no pair, other state", 10, {"MG", "J", "1", {}}, true, 12},
        {"no pair, same state", 10, {"sp", "J", "1", {}}, true, 18},
        {"a state that is no state, bound", 10, {"RJ' OR '1'='1", "J", "1", {}}, true, 12},
        {"link rule T for a taxpayer", 10, contribuinte, false, 7},
        {"link rule A for a person", 10, {"PR", "F", "123", {}}, false, 4},
        {"no digits in the IE: not a taxpayer", 10, {"PR", "J", "ISENTO", {}}, false, 4},
        {"no rule for the kind nor A: the last link rule read, outside", 10, {"SC", "F", "", {}}, false, 9},
        {"no link rows: the product's rule, outside", 10, {"BA", "J", "1", {}}, false, 12},
        {"no link rows: the product's rule, inside", 10, {"SP", "J", "1", {}}, false, 18},
        {"ISSQN product", 11, {"RJ", "J", "1", {}}, true, 0},
        {"ISSQN product, links", 11, contribuinte, false, 0},
        {"no product", 99, {"SP", "J", "1", {}}, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(BuscaAliquotaIcms(*aplicativo, c.produto, c.cliente, QStringLiteral("SP"), c.porUf).aliquota, c.esperado);
    }
    // A rate of 0 alone cannot tell a service from a product that does not exist, since 99 also
    // gives 0; the flag does.
    EXPECT_TRUE(BuscaAliquotaIcms(*aplicativo, 11, contribuinte, QStringLiteral("SP"), true).issqn);
}

// The resale rule is stored only halfway through, so the loads above it show the product's own
// rule and the cases below it show the replacement made by TrocaIcms_de_Revenda.
TEST_F(AliquotasItem, AnItemLoadsItsRuleAndAResellerItsResaleRule)
{
    const ClienteNota revenda{QStringLiteral("SP"), QStringLiteral("J"), QStringLiteral("1"), QStringLiteral("REVENDA")};
    ItemTributos i;
    i.codMer = 12;
    CarregaTributosItem(*aplicativo, i, revenda, QStringLiteral("SP"), false, false);
    EXPECT_EQ(i.cst, QStringLiteral("010"));
    EXPECT_EQ(i.pIcms, 18);
    EXPECT_EQ(i.pIcmsSt, 18);
    EXPECT_EQ(i.pBaseIcm, 80);
    EXPECT_EQ(i.baseMva, 12.50_dec);
    EXPECT_TRUE(i.stPauta);
    EXPECT_EQ(i.icmsPautaInc, 10);
    ItemTributos z;
    z.codMer = 10;
    CarregaTributosItem(*aplicativo, z, revenda, QStringLiteral("SP"), false, false);
    EXPECT_EQ(z.pBaseIcm, 100); // a rule base of 0 is a full base
    EXPECT_EQ(z.pIpi, 5);
    EXPECT_EQ(z.baseIcmStRet, 1.25_dec);
    ItemTributos isento;
    isento.codMer = 12;
    // With the Simples flag on, the code handed in replaces the rule's "010", and the rate 18 and
    // base 80 of rule 5 are not taken.
    CarregaTributosItem(*aplicativo, isento, revenda, QStringLiteral("SP"), false, true, QStringLiteral("0300"));
    EXPECT_EQ(isento.cst, QStringLiteral("0300"));
    EXPECT_TRUE(isento.pIcms.isZero());
    EXPECT_TRUE(isento.pBaseIcm.isZero()); // Simples Nacional: no base

    // The resale rule of product 10 at CST 000 and 18 %.
    vk::regrascst::Regra regra;
    regra.aliquotaRevenda = 12;
    regra.icmsSt = 18;
    regra.mva = 40;
    regra.naturezaEstado = 5;
    regra.naturezaFora = 6;
    regra.situacaoRevenda = 10;
    // The rule is found by product, CST and rate together, so an item of product 10 matches it
    // only while it still carries "000" and 18.
    vk::regrascst::gravaRegra(*aplicativo, vk::regrascst::chaveDe(10, QStringLiteral("000"), 18), regra);
    ASSERT_TRUE(aplicativo->dtmCommit().gravou());
    struct Caso {
        const char* caso;
        ClienteNota cliente;
        bool ligada, simples;
        const char* cfopCab;
        const char *cst, *cfop;
        Decimal pIcms;
    };
    // Situation 10 is written as "010", or "0010" under Simples Nacional. The header's first digit
    // picks the nature: 5 takes nature 5 and its 5.405, 6 takes nature 6 and its 6.404. The last
    // two cases must leave the item as it was set.
    const Caso casos[] = {
        {"reseller inside the state", revenda, true, false, "5.102", "010", "5.405", 12},
        {"reseller to another state", revenda, true, false, "6.102", "010", "6.404", 12},
        {"Simples Nacional: four digits", revenda, true, true, "5.102", "0010", "5.405", 12},
        {"not a reseller", {"SP", "J", "1", "VAREJO"}, true, false, "5.102", "000", "5.102", 18},
        {"the rules switched off", revenda, false, false, "5.102", "000", "5.102", 18},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        ItemTributos it;
        // The item is filled by hand with the values of the rule's key instead of being loaded, so
        // each case starts from the same match.
        it.codMer = 10;
        it.cst = QStringLiteral("000");
        it.pIcms = 18;
        it.cfop = QLatin1String(c.cfopCab);
        TrocaIcms_de_Revenda(*aplicativo, it, c.cliente, {c.ligada, QLatin1String(c.cfopCab), c.simples, false, 0});
        EXPECT_EQ(it.cst, QLatin1String(c.cst));
        EXPECT_EQ(it.cfop, QLatin1String(c.cfop));
        EXPECT_EQ(it.pIcms, c.pIcms);
    }
    // Deferral ticked: a 051 item takes the full base.
    ItemTributos d;
    d.codMer = 10;
    d.cst = QStringLiteral("051");
    d.pIcms = 18;
    d.pBaseIcm = 60;
    // The resale switch is off here, yet the base goes from 60 to 100: the deferral step does not
    // depend on it.
    TrocaIcms_de_Revenda(*aplicativo, d, revenda, {false, QStringLiteral("5.102"), false, true, 33.33_dec});
    EXPECT_EQ(d.pBaseIcm, 100);
}

TEST_F(AliquotasItem, TheItemCfopFollowsTheProductsNaturesAndTheHeader)
{
    EXPECT_EQ(tipoNotaDoCfop(QStringLiteral("2.102")), QStringLiteral("E"));
    EXPECT_EQ(kAvisoCfopEntrada, QString::fromUtf8("Este cfop é de entada - operação de compra!"));
    EXPECT_EQ(filtroNaturezasItem(QStringLiteral("6.102")), QStringLiteral("nat_ativa='T' and Cfop like '6%'"));
    EXPECT_EQ(filtroNaturezasItem(QString()), QStringLiteral("nat_ativa='T'"));
    // The text holds digits but adds no Cfop condition; only the active natures remain as the
    // filter.
    EXPECT_EQ(filtroNaturezasItem(QStringLiteral("' or 1=1 --")), QStringLiteral("nat_ativa='T'"));
    // The filter as the item CFOP list applies it to the natures' table.
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (7, 'INATIVA', '6.108', 'F')"));
    TdtmNatureza naturezas;
    struct Filtro {
        const char* cab;
        QStringList nomes;
    };
    // Only the first digit counts, so "5102" without its dot still finds 5.405. INATIVA, with
    // 6.108, stays out of the "6.102" list because it is not active.
    for (const Filtro& f : {Filtro{"6.102", {QStringLiteral("REVENDA FORA")}}, Filtro{"5102", {QStringLiteral("REVENDA ST")}},
                            Filtro{"", {QStringLiteral("REVENDA FORA"), QStringLiteral("REVENDA ST")}}}) {
        SCOPED_TRACE(f.cab);
        vk::db::Table& t = *naturezas.tblNaturezaIB;
        // The table is closed first so that Open reads the rows again under the new filter.
        t.Close();
        t.setFilter(filtroNaturezasItem(QLatin1String(f.cab)));
        t.setFiltered(true);
        t.Open();
        QStringList nomes;
        for (t.First(); !t.Eof(); t.Next()) nomes << t.FieldByName(QStringLiteral("NOM_NAT")).AsString().trimmed();
        // Sorting keeps the comparison free of the order in which the table returns its rows.
        nomes.sort();
        EXPECT_EQ(nomes, f.nomes);
    }

    struct Caso {
        const char* caso;
        int produto;
        const char* cab;
        bool limpa;
        const char* cfop;
        int cod;
    };
    // The 9 passed in the loop is the header's nature. Product 10 has no nature for other states,
    // so it takes the header's CFOP and 9, or an empty CFOP and 0 when limpa is set. Product 12
    // has nature 6 and takes its 6.404 and its code.
    const Caso casos[] = {
        {"inside the state: the product's nature", 10, "5.102", false, "5.405", 5},
        {"6102 and Cfop_Fora 0: the header's", 10, "6102", false, "6102", 9},
        {"6102 and Cfop_Fora 0, a component: cleared", 10, "6102", true, "", 0},
        {"to another state: the product's nature", 12, "6.102", false, "6.404", 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        ItemTributos i;
        i.codMer = c.produto;
        AjustaCfop_do_Item(*aplicativo, i, QLatin1String(c.cab), 9, c.limpa);
        EXPECT_EQ(i.cfop, QLatin1String(c.cfop));
        EXPECT_EQ(i.codCfop, c.cod);
    }
}

TEST_F(AliquotasItem, ACompositeProductSplitsIntoItsComponents)
{
    // The counter is passed by reference and steps once per component, so the items are numbered
    // on from the composite's place: 6 and 7.
    int contador = 5;
    const QList<Componente> c = divideComposto(linhasComposto(*aplicativo, 20), 1, 100.00_dec, contador);
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].produto, 21);
    EXPECT_EQ(c[0].item, 6);
    // Component quantity is QTD_COMP over QTD_FORMULA times the quantity sold: 4 / 2 x 1 = 2, and
    // 1 / 2 = 0.5 for the other. The unit price is the share over that quantity: 30.00 / 2 = 15.00
    // and 70.00 / 0.5 = 140.00.
    EXPECT_EQ(c[0].qtd, 2);
    EXPECT_EQ(c[0].sub, 30.00_dec);
    EXPECT_EQ(c[0].unit, 15.00_dec);
    EXPECT_EQ(c[1].item, 7);
    EXPECT_EQ(c[1].qtd, 0.5_dec);
    EXPECT_EQ(c[1].sub, 70.00_dec);
    EXPECT_EQ(c[1].unit, 140.00_dec);
    EXPECT_TRUE(linhasComposto(*aplicativo, 10).isEmpty());

    // Without shares: each of 3 takes round2(100 x 0.33333333).
    const QList<LinhaComposto> iguais{{31, 1, 1, 0}, {32, 1, 1, 0}, {33, 1, 1, 0}};
    for (const Componente& x : divideComposto(iguais, 1, 100.00_dec, contador)) {
        // Three shares of 33.33 make 99.99, so the parts need not add up to the composite's price.
        EXPECT_EQ(x.sub, 33.33_dec);
        EXPECT_EQ(x.unit, 33.33_dec);
    }
    // 5 plus two components plus three: the counter runs on from one composite to the next.
    EXPECT_EQ(contador, 10);
    // 10.00 over 3 units of one component: 3.33 each.
    EXPECT_EQ(divideComposto({{41, 3, 1, 0}}, 1, 10.00_dec, contador).value(0).unit, 3.33_dec);
    // A formula of 0 yields no quantity and no unit price, and no failure.
    const QList<Componente> zero = divideComposto({{51, 2, 0, 50}}, 1, 80.00_dec, contador);
    ASSERT_EQ(zero.size(), 1);
    EXPECT_TRUE(zero[0].qtd.isZero());
    EXPECT_TRUE(zero[0].unit.isZero());
    // A sole component takes all of the 80.00 although its share is 50, so shares weigh against
    // their own sum and not against 100.
    EXPECT_EQ(zero[0].sub, 80.00_dec);
}

} // namespace
