// Tax codes of a product: ICMS and PIS/COFINS profiles found or created from plain tax figures,
// the profiles a purchase item gives a new product, the tax-benefit code per CST, the CEST of
// an NCM and the NFC-e rules checked at save.
#include "products/TributacaoProduto.h"

#include <tests/core/FuncoesFixture.h>

#include <gtest/gtest.h>

namespace {

class TributacaoProdutoTest : public vk::test::FuncoesFixture {
protected:
    int conta(const QString& tabela)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
    void perfilIcms(int cod, const char* tipo, const char* cst, double base, double icms, double st, double mva)
    {
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, CST, BASE_ICMS, ICMS_V, ICMS_ST, MVA, DESC_TRIB) "
                           "VALUES (:c, :t, :s, :b, :i, :st, :m, 'perfil')"),
            {{"c", cod}, {"t", tipo}, {"s", cst}, {"b", base}, {"i", icms}, {"st", st}, {"m", mva}});
    }
    void perfilPc(int cod, const char* desc, const char* pc, const char* cfop)
    {
        sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF) VALUES (:c, :d, :p, :f)"),
            {{"c", cod}, {"d", desc}, {"p", pc}, {"f", cfop}});
    }
};

TEST_F(TributacaoProdutoTest, IcmsProfileFoundByItsFiguresOrCreatedOnceWhenAllowed)
{
    perfilIcms(7, "NFE", "000", 80, 18, 0, 0);
    perfilIcms(8, "NFCE", "000", 80, 18, 0, 40); // the MVA does not count for NFC-e
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::produto::load_Trib_Icm(*aplicativo, "NFE", "000", 20, 0, 0, 18, false), 7);
    EXPECT_EQ(vk::produto::load_Trib_Icm(*aplicativo, "NFCE", "000", 20, 0, 0, 18, false), 8);
    // Not found and the shop does not let purchases create profiles: 0, nothing created.
    EXPECT_EQ(vk::produto::load_Trib_Icm(*aplicativo, "NFE", "060", 0, 35, 18, 0, false), 0);
    EXPECT_FALSE(vk::produto::criaPerfilNaCompra());
    EXPECT_EQ(conta("TRIBUTOS_ICM"), 2);

    ajuste(QStringLiteral("chkAutoCadCst_Compra"), QStringLiteral("SIM"));
    ASSERT_TRUE(vk::produto::criaPerfilNaCompra());
    const int novo = vk::produto::load_Trib_Icm(*aplicativo, "NFE", "060", 0, 35, 18, 0, true);
    EXPECT_EQ(novo, 9);
    // Two purchases with the same figures reuse the profile.
    EXPECT_EQ(vk::produto::load_Trib_Icm(*aplicativo, "NFE", "060", 0, 35, 18, 0, true), 9);
    EXPECT_EQ(conta("TRIBUTOS_ICM"), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_ICM WHERE COD_TRIB = 9")).toString(),
              QStringLiteral("CST= 060 / Icms= 0 / MVA= 35 / Icms ST= 18").left(40)); // cut to 40
    EXPECT_EQ(valor(QStringLiteral("SELECT BASE_ICMS FROM TRIBUTOS_ICM WHERE COD_TRIB = 9")).toDouble(), 100);
    EXPECT_EQ(valor(QStringLiteral("SELECT CST_IPI || '/' || ENQ_IPI FROM TRIBUTOS_ICM WHERE COD_TRIB = 9")).toString(),
              QStringLiteral("99/999"));
    // Only the ST rate: its own description; a reduction becomes the base percentage.
    const int st = vk::produto::load_Trib_Icm(*aplicativo, "NFCE", "0500", 0, 0, 18, 0, true);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"), {{"c", st}}).toString(),
              QStringLiteral("CST= 0500 / Icms= 0 / Icms ST= 18"));
    const int red = vk::produto::load_Trib_Icm(*aplicativo, "NFE", "020", 41.67, 0, 0, 12, true);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT BASE_ICMS FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"), {{"c", red}}).toDouble(), 58.33);
    // A CST that carries a quote is a value, never SQL.
    EXPECT_EQ(vk::produto::load_Trib_Icm(*aplicativo, "NFE", "0'--", 0, 0, 0, 0, false), 0);
}

TEST_F(TributacaoProdutoTest, PisCofinsProfileByCfopAndCstCreatedWhenAbsent)
{
    perfilPc(3, "Tributado", "01 = tributado", "5.102");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::produto::load_Trib_PC(*aplicativo, "01", "5.102"), 3);
    const int novo = vk::produto::load_Trib_PC(*aplicativo, "04", "5.405");
    EXPECT_EQ(novo, 4);
    EXPECT_EQ(vk::produto::load_Trib_PC(*aplicativo, "04", "5.405"), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB || '|' || PC_ECF || '|' || PC_COMPRA FROM TRIBUTOS_PC WHERE COD_TRIB = 4")).toString(),
              QStringLiteral("ECF= 04 / CFOP= 5.405|04 = |50 = "));
}

TEST_F(TributacaoProdutoTest, PurchaseItemCstGivesRateCodeProfileCstAndCfop)
{
    struct Caso {
        const char* cst;
        bool normal;
        double icms, st, red;
        const char *prog, *perfil, *cfop;
        double icmsPerfil, stPerfil, redPerfil;
    } casos[] = {
        {"060", true, 0, 0, 0, "16", "060", "5.405", 0, 18, 0},     // ST rate 18 when the item has none
        {"0500", false, 0, 12, 0, "16", "0500", "5.405", 0, 12, 0},
        {"040", true, 7, 0, 0, "17", "040", "5.102", 0, 0, 0},
        {"0103", false, 0, 0, 0, "17", "0103", "5.102", 0, 0, 0},
        {"041", true, 0, 0, 0, "18", "041", "5.102", 0, 0, 0},
        {"0400", false, 0, 0, 0, "18", "0400", "5.102", 0, 0, 0},
        {"000", true, 0, 0, 0, "01", "000", "5.102", 18, 0, 0},     // ICMS 18 when the item has none
        {"020", true, 12, 0, 33.33, "01", "020", "5.102", 12, 0, 33.33},
        {"0102", false, 12, 0, 10, "01", "0102", "5.102", 0, 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cst);
        const auto p = vk::produto::perfilDaCompra(QLatin1String(k.cst), k.normal, k.icms, k.st, k.red);
        EXPECT_EQ(p.icmProg, QLatin1String(k.prog));
        EXPECT_EQ(p.cstPerfil, QLatin1String(k.perfil));
        EXPECT_EQ(p.cfop, QLatin1String(k.cfop));
        EXPECT_DOUBLE_EQ(p.icms, k.icmsPerfil);
        EXPECT_DOUBLE_EQ(p.icmsSt, k.stPerfil);
        EXPECT_DOUBLE_EQ(p.reducao, k.redPerfil);
    }
}

TEST_F(TributacaoProdutoTest, PurchasePisCofinsProfileByCfopAndWhetherPisIsPaid)
{
    perfilPc(1, "B tributado", "01 = x", "5.102");
    perfilPc(2, "A isento", "06 = x", "5.102");
    perfilPc(3, "C monofasico", "04 = x", "5.405");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.102", 1.65), 1);
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.102", 0), 2);
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.405", 0), 3);
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.405", 1.65), 0);
}

TEST_F(TributacaoProdutoTest, TaxBenefitCodePerCstInsertedThenUpdated)
{
    vk::produto::add_cBenef(*aplicativo, QString(), "020", "SIM", 5); // empty code: nothing
    EXPECT_EQ(conta("MERCADORIA_X_CBENEF"), 0);
    vk::produto::add_cBenef(*aplicativo, "RS052001", "020", "NAO", 5);
    vk::produto::add_cBenef(*aplicativo, "RS052002", "120", "SIM", 5); // same CST without origin
    EXPECT_EQ(conta("MERCADORIA_X_CBENEF"), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CST || '|' || CBENEF_NFE || '|' || CBENEF_NFCE FROM MERCADORIA_X_CBENEF")).toString(),
              QStringLiteral("20|RS052002|RS052002"));
}

TEST_F(TributacaoProdutoTest, CestTextAndCestOfAnNcmFromThe2018Table)
{
    EXPECT_EQ(vk::produto::textoCest(qint64(1700100)), QStringLiteral("17.001.00"));
    EXPECT_EQ(vk::produto::textoCest(qint64(300100)), QStringLiteral("03.001.00"));
    EXPECT_EQ(vk::produto::textoCest(QStringLiteral("17.001.00")), QStringLiteral("17.001.00"));
    EXPECT_EQ(vk::produto::textoCest(qint64(0)), QString());
    sql(QStringLiteral("INSERT INTO CEST (COD_CEST, COD_NCM_IN, COD_NCM_FIM, ANO_CEST) VALUES ('1700100', 17010000, 17019999, '2017')"));
    sql(QStringLiteral("INSERT INTO CEST (COD_CEST, COD_NCM_IN, COD_NCM_FIM, ANO_CEST) VALUES ('1700200', 17010000, 17019999, '2018')"));
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (17, 17011400, 'ACUCAR')"));
    EXPECT_EQ(vk::produto::cestDoNcm(*aplicativo, 17011400), QStringLiteral("17.002.00"));
    EXPECT_EQ(vk::produto::cestDoNcm(*aplicativo, 18010000), QString());
    EXPECT_TRUE(vk::produto::ncmConhecido(*aplicativo, 17011400));
    EXPECT_FALSE(vk::produto::ncmConhecido(*aplicativo, 17011401));
}

TEST(TributacaoProdutoNfce, ConsistencyRulesAtSave)
{
    struct Caso {
        int tributo;
        const char *cfop, *cst;
        bool servico, lista;
        double iss;
        QStringList esperado;
    } casos[] = {
        {1, "5.102", "0102", false, false, 0, {}},
        {1, "5.405", "0500", false, false, 0, {}},
        {1, "5.102", "0061", false, false, 0, {}}, // CST 61 has no CFOP rule
        {1, "5.405", "061", false, false, 0, {}},
        {1, "5.102", "0500", false, false, 0, {QString::fromUtf8("CST de ICMS 500 com CFOP 5102 não permitido.")}},
        {1, "5.405", "000", false, false, 0, {QString::fromUtf8("CST de ICMS 00 com CFOP 5405 não permitido.")}},
        {1, "5.102", "0201", false, false, 0, {QString::fromUtf8("CST de ICMS 201 não permitido para NFC-e")}},
        {0, "6.102", "0102", false, false, 0,
         {QStringLiteral("Tributos de ICMS para NFCE deve ser informado!"), QString::fromUtf8("CFOP 6102 Inválido para NFCE."),
          QString::fromUtf8("CST de ICMS 102 com CFOP 6102 não permitido.")}},
        {1, "5.933", "090", true, true, 5, {}},
        {1, "5.102", "090", true, false, 0,
         {QString::fromUtf8("Codigo lista de serviço não informada."), QString::fromUtf8("Aliquota de ISS-QN não informada."),
          QString::fromUtf8("CFOP 5102 Inválido para serviço.")}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.cst) + " " + k.cfop);
        vk::produto::ProdutoNfce p;
        p.tributoNfce = k.tributo;
        p.cfopEcf = QLatin1String(k.cfop);
        p.cstNfce = QLatin1String(k.cst);
        p.servico = k.servico;
        p.temListaServico = k.lista;
        p.aliquotaIss = k.iss;
        EXPECT_EQ(vk::produto::rejeitadosNfce(p), k.esperado);
    }
}

} // namespace
