// Tax codes of a product: ICMS and PIS/COFINS profiles found or created from plain tax figures,
// the profiles a purchase item gives a new product, the tax-benefit code per CST, the CEST of
// an NCM and the NFC-e rules checked at save.
#include "registers/products/rules/TributacaoProduto.h"

#include "data/Operacao.h"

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
    // The rules write through their caller's operation, committed here.
    template <class F>
    auto naOperacao(F f)
    {
        Operacao op(Contexto::doPrograma());
        const auto r = f(op);
        EXPECT_TRUE(op.commit());
        return r;
    }
    int icms(const char* tipo, const char* cst, double reducao, double mva, double st, double aliquota, bool cria)
    {
        const auto d = [](double v) { return vk::Decimal::fromDouble(v); };
        return naOperacao([&](Operacao& op) { return vk::produto::load_Trib_Icm(op, tipo, cst, d(reducao), d(mva), d(st), d(aliquota), cria); });
    }
    int pc(const char* cst, const char* cfop)
    {
        return naOperacao([&](Operacao& op) { return vk::produto::load_Trib_PC(op, cst, cfop); });
    }
    void cBenef(const QString& codigo, const char* cst, int produto)
    {
        naOperacao([&](Operacao& op) {
            vk::produto::add_cBenef(op, codigo, cst, produto);
            return 0;
        });
    }
};

TEST_F(TributacaoProdutoTest, IcmsProfileFoundByItsFiguresOrCreatedOnceWhenAllowed)
{
    perfilIcms(7, "NFE", "000", 80, 18, 0, 0);
    perfilIcms(8, "NFCE", "000", 80, 18, 0, 40); // the MVA does not count for NFC-e
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(icms("NFE", "000", 20, 0, 0, 18, false), 7);
    EXPECT_EQ(icms("NFCE", "000", 20, 0, 0, 18, false), 8);
    // Not found and the shop does not let purchases create profiles: 0, nothing created.
    EXPECT_EQ(icms("NFE", "060", 0, 35, 18, 0, false), 0);
    EXPECT_FALSE(vk::produto::criaPerfilNaCompra(configGeral));
    EXPECT_EQ(conta("TRIBUTOS_ICM"), 2);

    ajuste(QStringLiteral("chkAutoCadCst_Compra"), QStringLiteral("SIM"));
    ASSERT_TRUE(vk::produto::criaPerfilNaCompra(configGeral));
    const int novo = icms("NFE", "060", 0, 35, 18, 0, true);
    EXPECT_EQ(novo, 9);
    // Two purchases with the same figures reuse the profile.
    EXPECT_EQ(icms("NFE", "060", 0, 35, 18, 0, true), 9);
    EXPECT_EQ(conta("TRIBUTOS_ICM"), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_ICM WHERE COD_TRIB = 9")).toString(),
              QStringLiteral("CST= 060 / Icms= 0 / MVA= 35 / Icms ST= 18").left(40)); // cut to 40
    EXPECT_EQ(valor(QStringLiteral("SELECT BASE_ICMS FROM TRIBUTOS_ICM WHERE COD_TRIB = 9")).toDouble(), 100);
    EXPECT_EQ(valor(QStringLiteral("SELECT CST_IPI || '/' || ENQ_IPI FROM TRIBUTOS_ICM WHERE COD_TRIB = 9")).toString(),
              QStringLiteral("99/999"));
    // Only the ST rate: its own description; a reduction becomes the base percentage.
    const int st = icms("NFCE", "0500", 0, 0, 18, 0, true);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"), {{"c", st}}).toString(),
              QStringLiteral("CST= 0500 / Icms= 0 / Icms ST= 18"));
    const int red = icms("NFE", "020", 41.67, 0, 0, 12, true);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT BASE_ICMS FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"), {{"c", red}}).toDouble(), 58.33);
    // A CST that carries a quote is a value, never SQL.
    EXPECT_EQ(icms("NFE", "0'--", 0, 0, 0, 0, false), 0);
}

TEST_F(TributacaoProdutoTest, PisCofinsProfileByCfopAndCstCreatedWhenAbsent)
{
    perfilPc(3, "Tributado", "01 = tributado", "5.102");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(pc("01", "5.102"), 3);
    const int novo = pc("04", "5.405");
    EXPECT_EQ(novo, 4);
    EXPECT_EQ(pc("04", "5.405"), 4);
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
        const auto d = [](double v) { return vk::Decimal::fromDouble(v); };
        const auto p = vk::produto::perfilDaCompra(QLatin1String(k.cst), k.normal, d(k.icms), d(k.st), d(k.red));
        EXPECT_EQ(p.icmProg, QLatin1String(k.prog));
        EXPECT_EQ(p.cstPerfil, QLatin1String(k.perfil));
        EXPECT_EQ(p.cfop, QLatin1String(k.cfop));
        EXPECT_DOUBLE_EQ(p.icms.toDouble(), k.icmsPerfil);
        EXPECT_DOUBLE_EQ(p.icmsSt.toDouble(), k.stPerfil);
        EXPECT_DOUBLE_EQ(p.reducao.toDouble(), k.redPerfil);
    }
}

TEST_F(TributacaoProdutoTest, PurchasePisCofinsProfileByCfopAndWhetherPisIsPaid)
{
    perfilPc(1, "B tributado", "01 = x", "5.102");
    perfilPc(2, "A isento", "06 = x", "5.102");
    perfilPc(3, "C monofasico", "04 = x", "5.405");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.102", vk::Decimal::parse(QStringLiteral("1.65"))), 1);
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.102", 0), 2);
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.405", 0), 3);
    EXPECT_EQ(vk::produto::perfilPisCofinsDaCompra(*aplicativo, "5.405", vk::Decimal::parse(QStringLiteral("1.65"))), 0);
}

TEST_F(TributacaoProdutoTest, TaxBenefitCodePerCstInsertedThenUpdated)
{
    cBenef(QString(), "020", 5); // empty code: nothing
    EXPECT_EQ(conta("MERCADORIA_X_CBENEF"), 0);
    cBenef(QStringLiteral("RS052001"), "020", 5);
    cBenef(QStringLiteral("RS052002"), "120", 5); // same CST without origin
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
         {QString::fromUtf8("Código da lista de serviços não informado."), QString::fromUtf8("Alíquota de ISS-QN não informada."),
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
        p.aliquotaIss = vk::Decimal::fromDouble(k.iss);
        EXPECT_EQ(vk::produto::rejeitadosNfce(p), k.esperado);
    }
}

} // namespace

// ---- Through the register's tax tab ----

#include "registers/products/frmMercadorias_V2.h"

#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <tests/registers/ProdutoFixture.h>

#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

class TributosFormTest : public vk::test::ProdutoFixture {
protected:
    QString texto(const char* coluna) { return form->tblMercadorias()->FieldByName(QLatin1String(coluna)).AsString(); }
    double numero(const char* coluna) { return form->tblMercadorias()->FieldByName(QLatin1String(coluna)).AsFloat(); }
    void digita(const char* coluna, const QString& valor)
    {
        auto* e = qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna)));
        ASSERT_NE(e, nullptr) << coluna;
        e->setText(valor);
        emit e->editingFinished();
    }
};

// The purchase XML import opens the register in pre-fill mode: the item's figures become a new
// product with its tax profiles, and the save closes the window with the product's code.
TEST_F(TributosFormTest, PurchaseItemPreFillsANewProductAndTheSaveReturnsItsCode)
{
    regime(3);
    ajuste(QStringLiteral("chkAutoCadCst_Compra"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('16', 'SUBSTITUICAO', 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF) VALUES (1, 'A tributado', '01 = x', '5.405')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF) VALUES (2, 'B monofasico', '04 = x', '5.405')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    form = std::make_unique<TFrmMercadorias_V2>(contexto(), *aplicativo);
    form->preenchimento = true;
    // name, name, barcode, NCM, supplier, unit, CEST, ST base, ST rate, CST, ICMS, cBenef, PIS, fuel, reduction
    form->listaPreenchimento = {"leite condensado", "leite condensado", "7891000100103", "04029900", "0", "cx", "1701500",
                                "12.5", "0", "060", "0", "RS052002", "0", "AB-210203001", "0"};
    form->show();
    ASSERT_EQ(form->modo(), 2);
    const int codigo = form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    EXPECT_EQ(texto("NOM_MER"), QStringLiteral("LEITE CONDENSADO"));
    EXPECT_EQ(texto("APE_CUP"), QStringLiteral("LEITE CONDENSADO"));
    EXPECT_EQ(texto("COD_BAR"), QStringLiteral("7891000100103"));
    EXPECT_EQ(texto("COD_NCM"), QStringLiteral("4029900"));
    EXPECT_EQ(texto("UNI_MER"), QStringLiteral("CX"));
    EXPECT_EQ(texto("COD_CEST"), QStringLiteral("17.015.00"));
    EXPECT_DOUBLE_EQ(numero("BASE_ICM_ST_RET"), 12.5);
    EXPECT_EQ(texto("COD_ANP"), QStringLiteral("210203001"));
    // CST 60 in a normal-regime company: rate "16", profiles of CST 060 with ST 18, CFOP 5.405
    // and, the item paying no PIS, the PIS/COFINS profile of CST above 2.
    EXPECT_EQ(texto("ICM_PROG"), QStringLiteral("16"));
    const int nfce = form->tblMercadorias()->FieldByName(QStringLiteral("COD_TRI_NFCE")).AsInteger();
    const int nfe = form->tblMercadorias()->FieldByName(QStringLiteral("COD_TRI_ICM")).AsInteger();
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_IMP, CST, CAST(ICMS_ST AS INTEGER) FROM TRIBUTOS_ICM WHERE COD_TRIB IN (%1, %2) "
                                    "ORDER BY TIPO_IMP").arg(nfce).arg(nfe)),
              (QStringList{"NFCE|060|18", "NFE|060|18"}));
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COD_TRI_PC")).AsInteger(), 2);

    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->ultimoCodigoGravado, codigo);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_MER FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", codigo}}).toString(),
              QStringLiteral("LEITE CONDENSADO"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, COD_CST, CBENEF_NFE FROM MERCADORIA_X_CBENEF")),
              (QStringList{QStringLiteral("%1|60|RS052002").arg(codigo)}));
}

// Leaving the NCM warns about a missing or unknown code and keeps it; the CEST follows the NCM.
TEST_F(TributosFormTest, NcmExitWarnsKeepsTheCodeAndFillsTheCestOfItsRange)
{
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("12"));
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (17, 17011400, 'ACUCAR')"));
    sql(QStringLiteral("INSERT INTO CEST (COD_CEST, COD_NCM_IN, COD_NCM_FIM, ANO_CEST) VALUES ('1700100', 17010000, 17019999, '2017')"));
    sql(QStringLiteral("INSERT INTO CEST (COD_CEST, COD_NCM_IN, COD_NCM_FIM, ANO_CEST) VALUES ('1700200', 17010000, 17019999, '2018')"));
    produto(1, 0);
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    ASSERT_TRUE(form->Load_dados_para_edicao(1));
    form->Habilita_desabilita_painel(2);

    struct Caso {
        const char* ncm;
        const char* aviso; // null: none
        const char* cest;
    } casos[] = {
        {"0", "Código NCM não informado.", ""},
        {"99999999", "Cóigo NCM não localizado. O mesmo sera recusado na emissão de NFE ou NFC-e", ""},
        {"17011400", nullptr, "17.002.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ncm);
        if (k.aviso)
            dialogs.expect(QString::fromUtf8(k.aviso)).click(QStringLiteral("Fechar"));
        digita("COD_NCM", QLatin1String(k.ncm));
        EXPECT_EQ(texto("COD_NCM"), QLatin1String(k.ncm));
        EXPECT_EQ(texto("COD_CEST"), QLatin1String(k.cest));
    }
    // A CEST already there is kept.
    digita("COD_CEST", QStringLiteral("03.001.00"));
    form->addCest_se_nao_tem();
    EXPECT_EQ(texto("COD_CEST"), QStringLiteral("03.001.00"));
}

// A workstation with an NFC-e printer checks the product's NFC-e profiles at save.
TEST_F(TributosFormTest, NfceRulesBlockTheSaveOfAProductWithoutItsNfceProfile)
{
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F) VALUES ('X', 235)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF) VALUES (1, 'T', '01 = x', '5.102')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, DESC_TRIB, CST) VALUES (6, 'NFCE', 'ST', '0500')"));
    produto(1, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 1, COD_TRI_NFCE = 0, NOM_MER = 'A', APE_CUP = 'A', DEP_MER = 3, "
                       "ICM_PROG = '01', UNI_MER = 'UN', COD_TRI_ICM = 5 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Tributos de ICMS para NFCE deve ser informado!"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    // The ST profile with CFOP 5102: the CST-and-CFOP line.
    form->tblMercadorias()->FieldByName(QStringLiteral("COD_TRI_NFCE")).setValue(6);
    dialogs.expect(QString::fromUtf8("CST de ICMS 500 com CFOP 5102 não permitido.")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 2);
}

// The outside product-data service answers for the barcode of a product being edited: the
// answer is shown first, Confirma fills the product, and the profiles it creates (committed) do
// not free the product's edit lock.
TEST_F(TributosFormTest, OutsideDataShownFirstWhileEditingAndTheEditLockIsKept)
{
    const QString pasta = vk::os::localPath(QStringLiteral("C:\\CTS\\"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char* chave : {"chk_cts", "chkAutoCadCst_Compra"})
        ajuste(QLatin1String(chave), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtCtsAmbiente"), QStringLiteral("P"));
    ajuste(QStringLiteral("edtCTSPathExe1"), QStringLiteral("C:\\CTS\\"));
    ajuste(QStringLiteral("edtCTSPathExe2"), QStringLiteral("buscacts.sh"));
    {
        // The catalogue program: answers the request for the barcode it is given.
        QFile f(QDir(pasta).filePath(QStringLiteral("buscacts.sh")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\ncat > \"./-resp/resp$1.tmp\" <<'FIM'\n"
                "<RETORNO>\nRetorno=000 - Consulta efetuada\n<FIM>\n"
                "<PRODUTO>\nEAN=7891000100103\nprodutoDescricao=Leite condensado 395 g\nembalagemUnitariaPesoBruto=0.41\n"
                "embalagemUnitariaPesoLiquido=0.395\nembalagemUnitariaUnidadeSigla=UN\n<FIM>\n"
                "<DADOSTRIBUTARIOS>\nTRIBUTARIONCM=04029900\ntributarioCest=1701500\nCodigoBeneficioFiscalIcms=RS123456\n<FIM>\n"
                "<REGRASTRIBUTARIAS5>\ntribRegraCfop=5405\ntribIcmsCst=60\ntribIcmsAliq=0\ntribIcmsStAliq=18\n"
                "tribIcmsStMva=35.5\ntribIcmsReducao=0\ntribRegraPisCst=4\n<FIM>\nFIM\n"
                "mv \"./-resp/resp$1.tmp\" \"./-resp/resp$1.txt\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    funcoes->intervaloRespostaCts = 20;
    produto(1, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '7891000100103' WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    criaEstacao2();
    abre();
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);

    dialogs.expect(QString::fromUtf8("Dados novos para pré conferencia:")).expect(QStringLiteral("Nome: Leite condensado 395 g"))
        .click(QStringLiteral("Cancela"));
    form->btnDadosExternosClick();
    EXPECT_EQ(texto("COD_NCM"), QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM")).toInt(), 1);

    dialogs.expect(QStringLiteral("CST Icms: 060")).click(QStringLiteral("Confirma"));
    form->btnDadosExternosClick();
    EXPECT_EQ(texto("NOM_MER"), QStringLiteral("LEITE CONDENSADO 395 G"));
    EXPECT_EQ(texto("COD_NCM"), QStringLiteral("4029900"));
    EXPECT_EQ(texto("COD_CEST"), QStringLiteral("17.015.00"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_IMP, CST FROM TRIBUTOS_ICM WHERE COD_TRIB IN (%1, %2) ORDER BY TIPO_IMP")
                         .arg(form->tblMercadorias()->FieldByName(QStringLiteral("COD_TRI_NFCE")).AsInteger())
                         .arg(form->tblMercadorias()->FieldByName(QStringLiteral("COD_TRI_ICM")).AsInteger())),
              (QStringList{"NFCE|060", "NFE|060"}));
    EXPECT_EQ(valor2(QStringLiteral("SELECT CBENEF_NFCE FROM MERCADORIA_X_CBENEF WHERE COD_MER = 1")).toString(),
              QStringLiteral("RS123456"));
    // The other workstation still meets the lock.
    EXPECT_FALSE(aplicativo2->blockRecnoMercadoria(1, true));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

// The service-list document missing from the program folder is said so.
TEST_F(TributosFormTest, MissingServiceListDocumentIsSaid)
{
    abre();
    dialogs.expect(QString::fromUtf8("Arquivo de lista de serviços não localizada.")).click(QStringLiteral("Fechar"));
    form->btnConsultaListaServClick();
}

} // namespace
