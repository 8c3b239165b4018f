// The gatherers of a SPED run on real databases: NFC-e, the fiscal-printer coupon items summed per
// product, purchases and the codes they enter into the register sets. Each case names the staged
// rows it expects; the expected amounts are worked out here from the rules, not read from the code.
#include "FrameFixture.h"

#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/sped/ColetaSped.h>

using namespace vk::test;
using vk::sped::ColetaSped;
using vk::sped::VariaveisExecucao;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class Coleta : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        escritor->Open_File();
        vars.inicio = QDate(2024, 2, 1);
        vars.fim = QDate(2024, 2, 29);
        vars.UfEmpresa = QStringLiteral("SP");
        coleta = std::make_unique<ColetaSped>(contexto(), *escritor, vars);
    }
    void TearDown() override
    {
        coleta.reset();
        escritor->Close_File();
        FrameFixture::TearDown();
    }
    // The rows of a set, the named columns joined by "|".
    static QStringList rows(vk::db::MemTable& t, const QString& colunas)
    {
        QStringList r;
        const QStringList cs = colunas.split(QLatin1Char(' '));
        t.setIndexFieldNames(QString());
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList l;
            for (const QString& c : cs) {
                const vk::db::Field f = t.FieldByName(c);
                // Amounts with the decimals of their column, as the files show them.
                if (f.type() == vk::db::FieldType::Numeric && !f.IsNull())
                    l << f.AsDecimal().round(f.def().scale).toString();
                else
                    l << f.AsString();
            }
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
    void estado(int numero, int serie, int modelo, int status, const QString& chave = QString(), int resultado = 0)
    {
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, CHAVE_NFE, COD_FILIAL) "
                                       "VALUES (:n, :s, :m, :st, :r, :c, 0)"),
                        {{"n", numero}, {"s", QString::number(serie)}, {"m", modelo}, {"st", status}, {"r", resultado}, {"c", chave}},
                        &nfe->ibtNFE);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    void cupom(int numero, const QString& modelo, const QString& goods, const QString& desconto, const QString& total,
               const QDate& data = QDate(2024, 2, 10))
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, MODELO_ECF, VLR_PRO, VLR_DES, SUB_TOT, "
                           "VLR_ACR, TIP_VEN, BAIXA_ESTOQUE, COD_EMP) VALUES (:n, 1, :d, :m, :p, :ds, :t, 0, 'V', 'T', 1)"),
            {{"n", numero}, {"d", data}, {"m", modelo}, {"p", goods}, {"ds", desconto}, {"t", total}});
    }
    void itemCupom(int numero, int item, int codMer, const QString& subTot, const QString& cstIcms = QStringLiteral("000"),
                   const QString& aliqIcms = QStringLiteral("0"), const QString& cstPc = QStringLiteral("01"),
                   const QDate& data = QDate(2024, 2, 10))
    {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, SUB_TOT, CST_ICMS, "
                           "CFOP_NFCE, ALIQ_ICMS, CST_PC, ALIQ_PIS, ALIQ_COFINS) "
                           "VALUES (:n, 1, :d, :i, :m, 1, :s, :cst, '5.102', :a, :pc, 1.65, 7.6)"),
            {{"n", numero}, {"d", data}, {"i", item}, {"m", codMer}, {"s", subTot}, {"cst", cstIcms}, {"a", aliqIcms}, {"pc", cstPc}});
    }
    void commit() { ASSERT_TRUE(aplicativo->dtmCommit()); }
    void natureza(int codigo, const QString& tipoPc)
    {
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (:c, :n, '5.102', :t)"),
            {{"c", codigo}, {"n", QStringLiteral("Natureza %1").arg(codigo)}, {"t", tipoPc}});
    }
    // A note of the period: print kind "1" NF-e, "2" form, "3" service; the nature gives its PIS/COFINS.
    void nota(int nroVen, int nroNota, const QString& tipoImp, const QString& tipoNota = QStringLiteral("S"),
              const QString& titulo = QStringLiteral("VENDA A VISTA"), int codNat = 1, const QString& indFinal = QStringLiteral("Normal"))
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, TIPO_IMP_NOTA, "
                           "TIPO_NOTA, NROTITULO, COD_NAT, IND_FINAL, COD_CLI, VLR_PRO, VLR_TOTAL, GRAVA_ESTOQUE, COD_EMP) "
                           "VALUES (:v, 1, :n, 1, '2024-02-10', '2024-02-11', :ti, :tn, :t, :nat, :f, 0, 100, 100, 'T', 1)"),
            {{"v", nroVen}, {"n", nroNota}, {"ti", tipoImp}, {"tn", tipoNota}, {"t", titulo}, {"nat", codNat}, {"f", indFinal}});
    }
    void itemNota(int nroVen, int item, int codMer, const QString& subTot, const QString& cst = QStringLiteral("000"),
                  const QVariantMap& extra = {})
    {
        QString cols = QStringLiteral("NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, SUB_TOT, QTD_TOTAL, CST_ITEM, CFOP_ITEM, COD_CFOP_ITEM");
        QString vals = QStringLiteral(":v, 1, :i, :i, :m, :s, 1, :cst, '5.102', 0");
        QVariantMap p{{"v", nroVen}, {"i", item}, {"m", codMer}, {"s", subTot}, {"cst", cst}};
        int k = 0;
        for (auto it = extra.begin(); it != extra.end(); ++it, ++k) {
            cols.replace(QStringLiteral(", QTD_TOTAL"), it.key() == QLatin1String("QTD_TOTAL") ? QString() : QStringLiteral(", QTD_TOTAL"));
            if (it.key() == QLatin1String("QTD_TOTAL")) vals.replace(QStringLiteral(", 1, :cst"), QStringLiteral(", :cst"));
            cols += QStringLiteral(", ") + it.key();
            vals += QStringLiteral(", :x%1").arg(k);
            p.insert(QStringLiteral("x%1").arg(k), it.value());
        }
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (%1) VALUES (%2)").arg(cols, vals), p);
    }
    void fornecedor(int codigo, const QString& uf, const QString& cnpj)
    {
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, UF_CIDADE, NOM_CIDADE, IE) "
                           "VALUES (:c, :n, 'J', :cnpj, :uf, 'Cidade', 'ISENTO')"),
            {{"c", codigo}, {"n", QStringLiteral("Fornecedor %1").arg(codigo)}, {"cnpj", cnpj}, {"uf", uf}});
    }
    void compra(int nota, int codFor, const QString& serie, const QDate& emissao, const QDate& entrada, const QString& total,
                int integrador = 1)
    {
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, "
                           "E_NFE, CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) "
                           "VALUES (:n, :f, :s, :e, :d, :t, :t, 'F', 'T', '35240211222333000181550010000000011000000010', 0, 'V', :i, 1)"),
            {{"n", nota}, {"f", codFor}, {"s", serie}, {"e", emissao}, {"d", entrada}, {"t", total}, {"i", integrador}});
    }
    // An item of a purchase; `extra` sets further columns ("VLR_ICMS_ST" -> "10").
    void itemCompra(int nota, int codFor, int item, int codMer, const QString& cfop, const QString& cst, const QString& subTot,
                    const QVariantMap& extra = {}, int integrador = 1)
    {
        QString cols = QStringLiteral("NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR");
        QString vals = QStringLiteral(":n, :f, :i, :m, :cfop, :cst, :s, 1, :ig");
        QVariantMap p{{"n", nota}, {"f", codFor}, {"i", item}, {"m", codMer}, {"cfop", cfop}, {"cst", cst}, {"s", subTot}, {"ig", integrador}};
        int k = 0;
        for (auto it = extra.begin(); it != extra.end(); ++it, ++k) {
            cols += QStringLiteral(", ") + it.key();
            vals += QStringLiteral(", :x%1").arg(k);
            p.insert(QStringLiteral("x%1").arg(k), it.value());
        }
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (%1) VALUES (%2)").arg(cols, vals), p);
    }

    VariaveisExecucao vars;
    std::unique_ptr<ColetaSped> coleta;
};

TEST_F(Coleta, AnNfceIsStagedOnlyWhenAuthorisedAndOnceForARepeatedKey)
{
    produto(1, 10);
    cupom(1, QStringLiteral("NFC-E"), "10", "0", "10");
    cupom(1, QStringLiteral("NFC-E"), "10", "0", "10"); // the same coupon twice in the table
    cupom(2, QStringLiteral("NFC-E"), "10", "0", "10");
    cupom(3, QStringLiteral("NFC-E"), "10", "0", "10"); // no state row at all
    cupom(4, QStringLiteral("MFD"), "10", "0", "10");   // a fiscal-printer coupon is no NFC-e
    for (int n : {1, 2, 3, 4}) itemCupom(n, 1, 1, QStringLiteral("10"));
    commit();
    estado(1, 1, 65, 2, QStringLiteral("3524"));
    estado(2, 1, 65, 6);
    coleta->Dados_de_NFCE(true);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not control cod_mod ser chv_nfe cod_sit ind_oper ind_emit ind_Pgto ind_frt"),
              QStringList{"1|1|65|1|3524|00|1|0|0|9"});
    EXPECT_EQ(vars.Controle, 3); // coupons 1, 2 and 3 each took a number
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not num_item cod_item unid cfop control"), QStringList{"1|1|1|UN|5102|1"});
}

// The ICMS/IPI run adds the period's cancelled (and denied) NFC-e from the emitter's table (their
// coupons are gone) as documents of their own number and key; the contributions run does not.
TEST_F(Coleta, CancelledNfceOfThePeriodAreStagedAsCancelledForIcmsIpiOnly)
{
    produto(1, 10);
    cupom(1, QStringLiteral("NFC-E"), "10", "0", "10");
    itemCupom(1, 1, 1, QStringLiteral("10"));
    commit();
    estado(1, 1, 65, 2, QStringLiteral("K1"));
    estado(2, 1, 65, 6, QStringLiteral("K2"));
    estado(3, 1, 65, 6, QStringLiteral("K3")); // of another month
    estado(4, 1, 55, 6, QStringLiteral("K4")); // an NF-e is not a coupon
    estado(5, 1, 65, 6, QStringLiteral("K5"), 110); // its use denied: closed like a cancelled one
    for (const auto& [n, d] : {std::pair{2, QDate(2024, 2, 12)}, std::pair{3, QDate(2024, 3, 1)}, std::pair{1, QDate(2024, 2, 10)},
                               std::pair{4, QDate(2024, 2, 12)}, std::pair{5, QDate(2024, 2, 13)}}) {
        vk::db::Query q(nfe->dtbNFE, QStringLiteral("UPDATE DANFENFE SET DATA_ENVIO = :d WHERE NRO_NOTA = :n"), {{"d", d}, {"n", n}}, &nfe->ibtNFE);
        q.ExecSQL();
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    coleta->Dados_de_NFCE(true);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not cod_sit"), QStringList{"1|00"});
    escritor->registros.tblB_C100.EmptyDataSet();
    coleta->Dados_de_NFCE(false);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not cod_mod ser chv_nfe cod_sit ind_oper ind_emit"),
              (QStringList{"1|65|1|K1|00|1|0", "2|65|1|K2|02|1|0", "5|65|1|K5|04|1|0"}));
}

// A cancelled NF-e of the shop's own is staged for EFD ICMS/IPI as cancelled, with its key and
// no item; the contributions run leaves it out.
TEST_F(Coleta, ACancelledNfeIsStagedAsCancelledForIcmsIpiOnly)
{
    produto(1, 10);
    natureza(1, QStringLiteral("Tributada^01^"));
    nota(1, 701, "1");
    itemNota(1, 1, 1, QStringLiteral("10"));
    nota(2, 702, "1");
    itemNota(2, 1, 1, QStringLiteral("10"));
    commit();
    estado(701, 1, 55, 5, QStringLiteral("K701"));
    estado(702, 1, 55, 6, QStringLiteral("K702"));
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not cod_sit"), QStringList{"701|00"});
    escritor->registros.tblB_C100.EmptyDataSet();
    escritor->registros.tblB_C170.EmptyDataSet();
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, false);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not cod_mod ser chv_nfe cod_sit ind_oper ind_emit"),
              (QStringList{"701|55|1|K701|00|1|0", "702|55|1|K702|02|1|0"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not"), QStringList{"701"});
}

// An item under a situation that charges ICMS-ST (CST 10, 70, the Simples Nacional's CSOSN 201...)
// carries its base and tax, so the note's header agrees with its items.
TEST_F(Coleta, SubstitutedIcmsOfASaleUnderEverySituationThatChargesIt)
{
    produto(1, 10);
    natureza(1, QStringLiteral("Tributada^01^"));
    const char* situacoes[] = {"010", "070", "0201", "0202", "0900", "060"};
    int item = 1;
    nota(1, 601, "2");
    for (const char* cst : situacoes)
        itemNota(1, item++, 1, QStringLiteral("100"), QLatin1String(cst), {{"BASE_ICMS_ST", "140"}, {"VLR_ICMS_ST", "7.20"}, {"P_ICMS_ST", "18"}});
    commit();
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, false);
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "cst_icms vl_bc_icms_st vl_icms_st"),
              (QStringList{"010|140.00|7.20", "070|140.00|7.20", "0201|140.00|7.20", "0202|140.00|7.20", "0900|140.00|7.20", "060||"}));
}

TEST_F(Coleta, TheNfceGoodsFollowItsItems)
{
    struct Caso {
        const char *goods, *desconto, *total, *itens, *esperado; // vl_merc|vl_desc|vl_doc|vl_produtos
    };
    const Caso casos[] = {
        {"100", "10", "90", "95", "95.00|5.00|90.00|100.00"},
        {"100", "10", "90", "88", "88.00|0.00|88.00|100.00"},
        {"100", "0", "100", "99.99", "99.99|0.00|99.99|99.99"},
        {"100", "0", "100", "100", "100.00|0.00|100.00|100.00"},
    };
    produto(1, 10);
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        cupom(n, QStringLiteral("NFC-E"), c.goods, c.desconto, c.total);
        itemCupom(n, 1, 1, c.itens);
    }
    commit();
    for (int i = 1; i <= n; ++i) estado(i, 1, 65, 3);
    coleta->Dados_de_NFCE(true);
    const QStringList r = rows(escritor->registros.tblB_C100, "vl_merc vl_desc vl_doc vl_produtos");
    ASSERT_EQ(r.size(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(r[i], QString::fromLatin1(casos[i].esperado)) << "case " << i + 1;
}

TEST_F(Coleta, NfceItemTaxes)
{
    produto(1, 10);
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, BASE_ICMS, ICMS_V) VALUES (7, 61.11, 18)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_NFCE = 7 WHERE COD_RED = 1"));
    cupom(1, QStringLiteral("NFC-E"), "200", "0", "200");
    itemCupom(1, 1, 1, QStringLiteral("100"), QStringLiteral("020"), QStringLiteral("18"), QStringLiteral("01"));
    itemCupom(1, 2, 1, QStringLiteral("100"), QStringLiteral("060"), QStringLiteral("0"), QStringLiteral("05"));
    commit();
    estado(1, 1, 65, 2);
    coleta->Dados_de_NFCE(true);
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_item vl_bc_icms aliq_icms vl_icms cst_pis aliq_pis vl_pis aliq_cofins vl_cofins"),
              (QStringList{"1|61.11|18.0000|11.00|1|1.6500|1.65|7.6000|7.60", "2||||5|1.6500|1.65|7.6000|7.60"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "vl_bc_icms vl_icms vl_pis vl_cofins"), QStringList{"61.11|11.00|3.30|15.20"});
}

TEST_F(Coleta, CouponItemsAreSummedPerProduct)
{
    produto(1, 10);
    produto(2, 10);
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) "
                       "VALUES (3, '01 - Tributada', '5.102', 1.65, 7.6)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 3, COD_NAT_REC = 0"));
    cupom(1, QStringLiteral("MFD"), "20.55", "0", "20.55");
    itemCupom(1, 1, 1, QStringLiteral("10"));
    itemCupom(1, 2, 2, QStringLiteral("5"));
    itemCupom(1, 3, 1, QStringLiteral("5.55"));
    cupom(2, QStringLiteral("MFD"), "9", "0", "9", QDate(2024, 3, 1)); // out of the period
    itemCupom(2, 1, 1, QStringLiteral("9"), QStringLiteral("000"), QStringLiteral("0"), QStringLiteral("01"), QDate(2024, 3, 1));
    commit();
    coleta->Dados_de_Cupom_Fiscal_Consolidado();
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COD_ITEM, CST_PC, CFOP, VL_ITEM, VL_BC_PIS, VL_PIS, VL_COFINS FROM EFDPC491495 "
                                            "ORDER BY COD_ITEM")),
              (QStringList{"1|1|5102|15.55|15.55|0.26|1.18", "2|1|5102|5|5|0.08|0.38"}));
    EXPECT_EQ(rows(escritor->registros.tblB_0200, "cod_Item vd_CF vd_NFE_P cm_NFE_T"), (QStringList{"1|T|F|F", "2|T|F|F"}));
}

TEST_F(Coleta, PurchaseHeadersAndCfopByTheSuppliersState)
{
    produto(1, 10);
    fornecedor(1, QStringLiteral("SP"), QStringLiteral("11.222.333/0001-81"));
    fornecedor(2, QStringLiteral("RJ"), QStringLiteral("22.333.444/0001-05"));
    compra(10, 1, QStringLiteral("1"), QDate(2024, 2, 10), QDate(2024, 2, 5), QStringLiteral("300"));   // entered before issue
    compra(20, 2, QStringLiteral("890"), QDate(2024, 1, 20), QDate(2024, 2, 7), QStringLiteral("200")); // special regime
    compra(30, 1, QStringLiteral("1"), QDate(2024, 3, 2), QDate(2024, 3, 2), QStringLiteral("50"));     // next month
    itemCompra(10, 1, 1, 1, QStringLiteral("2.102"), QStringLiteral("000"), QStringLiteral("100"));
    itemCompra(10, 1, 2, 1, QStringLiteral("5.102"), QStringLiteral("000"), QStringLiteral("200"));
    itemCompra(20, 2, 1, 1, QStringLiteral("1.102"), QStringLiteral("000"), QStringLiteral("100"));
    itemCompra(20, 2, 2, 1, QStringLiteral("3.102"), QStringLiteral("000"), QStringLiteral("100"));
    commit();
    coleta->Dados_de_Nota_Fiscal_Compra();
    EXPECT_EQ(rows(escritor->registros.tblB_C100,
                   "num_doc_not control cod_part ind_oper ind_emit cod_mod ser cod_sit dt_doc dt_e_s vl_doc operacao tipo_Fis_Jur"),
              (QStringList{"20|1|22333444000105|0|1|55|890|08|20/01/2024|07/02/2024|200.00|Compra|J",
                           "10|2|11222333000181|0|1|55|1|00|10/02/2024|10/02/2024|300.00|Compra|J"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not num_item cfop cod_nat control"),
              (QStringList{"20|1|2102|2102|1", "20|2|3102|3102|1", "10|1|1102|1102|2", "10|2|1102|1102|2"}));
    EXPECT_EQ(rows(escritor->registros.tblB_0150, "cod_part cnpj uf cod_pais"),
              (QStringList{"22333444000105|22333444000105|RJ|1058", "11222333000181|11222333000181|SP|1058"}));
    EXPECT_EQ(rows(escritor->registros.tblB_0200, "cod_Item vd_CF vd_NFE_P cm_NFE_T"), QStringList{"1|F|F|T"});
}

TEST_F(Coleta, PurchaseSubstitutedIcms)
{
    produto(1, 10);
    fornecedor(1, QStringLiteral("SP"), QStringLiteral("11.222.333/0001-81"));
    compra(10, 1, QStringLiteral("1"), QDate(2024, 2, 10), QDate(2024, 2, 10), QStringLiteral("330"));
    // CST 10 with 10.00 of ST: taken as 60 when the box is checked, its ST out of the total and
    // retained (18 % of 55.56 is 10.00, the declared value).
    itemCompra(10, 1, 1, 1, QStringLiteral("1.403"), QStringLiteral("010"), QStringLiteral("100"),
               {{"VLR_ICMS_ST", "10"}, {"BC_ICMS_ST", "55.56"}, {"P_ICMS_ST", "18"}});
    // Retained ST without own ICMS: 18 % of 100.00 over the declared 17.50.
    itemCompra(10, 1, 2, 1, QStringLiteral("1.403"), QStringLiteral("060"), QStringLiteral("100"),
               {{"VICMSSTRET", "17.5"}, {"VBCSTRET", "100"}, {"PST", "18"}});
    // With own ICMS 5.00 the declared value plus the own ICMS.
    itemCompra(10, 1, 3, 1, QStringLiteral("1.403"), QStringLiteral("060"), QStringLiteral("100"),
               {{"VICMSSTRET", "17.5"}, {"VBCSTRET", "100"}, {"PST", "18"}, {"VLR_ICMS", "5"}});
    commit();
    vars.chkInverteCST = true;
    vars.IcmsStInicio = true;
    coleta->Dados_de_Nota_Fiscal_Compra();
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_item cst_icms vl_icms_st vbc_st_ret p_st_ret vlr_st_ret"),
              (QStringList{"1|060||55.56|18.0000|10.00", "2|060||100.00|18.0000|18.00", "3|060||100.00|18.0000|22.50"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "vl_doc vl_icms_st vbc_st_ret vlr_st_ret"), QStringList{"320.00|0.00|255.56|50.50"});
}

TEST_F(Coleta, PurchaseBatchesTakeTheSalePriceOrTheCostPlusForty)
{
    produto(1, 10);
    produto(2, 10);
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 25 WHERE COD_RED = 2"));
    fornecedor(1, QStringLiteral("SP"), QStringLiteral("11.222.333/0001-81"));
    compra(10, 1, QStringLiteral("1"), QDate(2024, 2, 10), QDate(2024, 2, 10), QStringLiteral("60"));
    itemCompra(10, 1, 1, 1, QStringLiteral("1.102"), QStringLiteral("000"), QStringLiteral("40"), {{"VLR_UNI", "20"}, {"MULTI", "2"}});
    itemCompra(10, 1, 2, 2, QStringLiteral("1.102"), QStringLiteral("000"), QStringLiteral("20"), {{"VLR_UNI", "20"}, {"MULTI", "2"}});
    for (int m : {1, 2})
        sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, QTD_LOTE, DATA_FAB, DATA_VAL, NRO_NOTA, COD_FOR, "
                           "INTEGRADORC, TIPO_OPE, TP_PROD) VALUES (:m, 'L1', 2, '2024-01-01', '2025-01-01', 10, 1, 1, 'C', '1')"),
            {{"m", m}});
    commit();
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    vars.LoteCompra_Sped = true;
    coleta->Dados_de_Nota_Fiscal_Compra();
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_item eMed"), (QStringList{"1|True", "2|True"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C170_Med, "lote_med qtd_item dt_val vl_tab_max control nro_doc nro_item"),
              (QStringList{"L1|2.000000|01/01/2025|14.00|1|10|1", "L1|2.000000|01/01/2025|25.00|1|10|2"}));
}

TEST_F(Coleta, ItemCodes)
{
    produto(15, 10);
    sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'KG', COD_NAT_REC = 403 WHERE COD_RED = 15"));
    commit();
    // A product bought and then sold on a coupon ends with both flags on; a flag never goes back.
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(15, true, {}, "F", "T", "F", true), QStringLiteral("15^KG"));
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(15, false, {}, "T", "F", "F", true), QStringLiteral("15^KG"));
    // A deleted product: its own code with the catch-all description.
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(99, true, {}, "F", "F", "T", true), QStringLiteral("99^UN"));
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(98, true, {}, "F", "F", "T", false), QStringLiteral("0^UN"));
    EXPECT_EQ(rows(escritor->registros.tblB_0200, "cod_Item desc_item unid_inv tipo_item cod_nat_rec vd_CF cm_NFE_T vd_NFE_P verifica_ncm"),
              (QStringList{"15|Produto 15|KG|0|403|T|T|F|True", "99|PRODUTO DIVERSOS|UN|99|0|F|F|F|False"}));
    EXPECT_EQ(rows(escritor->registros.tblB_0190, "unid desc"), (QStringList{"KG|KG", "UN|UN"}));
    // With the increment on, every set takes product + increment.
    vars.IncCodMer = true;
    vars.CodMerInc = 100000;
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(15, true, {}, "F", "T", "F", true), QStringLiteral("100015^KG"));
}

// A run reads each product once, a missing one too; the next run reads them again.
TEST_F(Coleta, ProductsAreReadOnceARun)
{
    produto(15, 10);
    sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'KG' WHERE COD_RED = 15"));
    commit();
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(15, true, {}, "F", "T", "F", false), QStringLiteral("15^KG"));
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(16, true, {}, "F", "T", "F", false), QStringLiteral("0^UN"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'CX' WHERE COD_RED = 15"));
    produto(16, 10);
    commit();
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(15, true, {}, "F", "T", "F", false), QStringLiteral("15^KG"));
    EXPECT_EQ(coleta->Gera_Codigo_Item_Merca(16, true, {}, "F", "T", "F", false), QStringLiteral("0^UN"));
    ColetaSped seguinte(contexto(), *escritor, vars);
    EXPECT_EQ(seguinte.Gera_Codigo_Item_Merca(15, true, {}, "F", "T", "F", false), QStringLiteral("15^CX"));
    EXPECT_EQ(seguinte.Gera_Codigo_Item_Merca(16, true, {}, "F", "T", "F", false).section(QLatin1Char('^'), 0, 0),
              QStringLiteral("16"));
}

// The period's notes and NFC-e, their items, observations and states are read in a few selects
// however many there are; a note stored twice still gets its items both times.
TEST_F(Coleta, ThePeriodsDocumentsAreReadInAFewSelects)
{
    produto(1, 10);
    natureza(1, QStringLiteral("Tributada^01^"));
    const auto documentos = [&](int de, int ate) {
        for (int n = de; n <= ate; ++n) {
            nota(n, 500 + n, "1");
            itemNota(n, 1, 1, QStringLiteral("10"));
            itemNota(n, 2, 1, QStringLiteral("5"));
            cupom(n, QStringLiteral("NFC-E"), "10", "0", "10");
            itemCupom(n, 1, 1, QStringLiteral("10"));
        }
        commit();
        for (int n = de; n <= ate; ++n) {
            estado(500 + n, 1, 55, 2, QStringLiteral("55-%1").arg(n));
            estado(n, 1, 65, 2, QStringLiteral("65-%1").arg(n));
        }
    };
    int selects = 0;
    vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int) { ++selects; });
    const auto corre = [&] {
        escritor->registros.abreTodos();
        vars.Controle = 0;
        selects = 0;
        ColetaSped c(contexto(), *escritor, vars);
        c.Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
        c.Dados_de_NFCE(true);
        return selects;
    };
    documentos(1, 2);
    const int poucos = corre();
    documentos(3, 12);
    EXPECT_LE(corre(), poucos); // the first run also connected the customers' database
    vk::db::setReadHook({});
    EXPECT_EQ(escritor->registros.tblB_C100.RecordCount(), 24);
    EXPECT_EQ(escritor->registros.tblB_C170.RecordCount(), 36);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not chv_nfe").mid(10, 3), (QStringList{"511|55-11", "512|55-12", "1|65-1"}));

    // Note 1 stored twice, and a later note: each copy of note 1 is read with its two items.
    sql(QStringLiteral("DELETE FROM NOTA_FISCAL WHERE NRO_VEN > 1"));
    nota(1, 501, "1");
    nota(7, 507, "1");
    commit();
    escritor->registros.abreTodos();
    vars.Controle = 0;
    ColetaSped c(contexto(), *escritor, vars);
    c.Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not num_item vl_item"),
              (QStringList{"501|1|10.00", "501|2|5.00", "501|1|10.00", "501|2|5.00", "507|1|10.00", "507|2|5.00"}));
}

TEST_F(Coleta, ParticipantCodesOfCustomers)
{
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, ATIVO, COD_PAIS, UF, CIDADE) "
                       "VALUES (42, 'Foreign Ltd', 'J', '', 'A', 249, 'EX', 'Paris')"));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, ATIVO, COD_PAIS, UF, CIDADE) "
                       "VALUES (7, 'Ana', 'F', '123.456.789-09', 'I', 1058, 'SP', 'Itu')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    EXPECT_EQ(coleta->Gera_Codigo_Participante(42, QStringLiteral("C")), QStringLiteral("10000042"));
    EXPECT_EQ(coleta->TipoPessoa, QStringLiteral("J"));
    // Deactivated since the sale: the customer keeps its code and its 0150 row.
    EXPECT_EQ(coleta->Gera_Codigo_Participante(7, QStringLiteral("C")), QStringLiteral("12345678909"));
    EXPECT_EQ(coleta->TipoPessoa, QStringLiteral("F"));
    EXPECT_EQ(coleta->Gera_Codigo_Participante(8, QStringLiteral("C")), QStringLiteral("0")); // deleted
    EXPECT_EQ(coleta->Gera_Codigo_Participante(7, QStringLiteral("C")), QStringLiteral("12345678909"));
    EXPECT_EQ(rows(escritor->registros.tblB_0150, "cod_part cod_pais cpf cnpj nome uf"),
              (QStringList{"10000042|249|00000000000||Foreign Ltd|EX", "12345678909|1058|12345678909||Ana|SP"}));
    // A carrier without city gets no code; one whose city is unknown gets its code and no row.
    EXPECT_EQ(coleta->Gera_Codigo_Participante(0, QStringLiteral("T"), {"Trans", "Rua", "", "SP", "11.222.333/0001-81", ""}), QString());
}

TEST_F(Coleta, SalesNotesByStateModeAndPayment)
{
    produto(1, 10);
    natureza(1, QStringLiteral("Tributada^01^"));
    nota(1, 101, "1");                  // state 1: sent only
    nota(2, 102, "1", "S", "VENDA A PRAZO");
    nota(3, 103, "1");                  // cancelled
    nota(4, 104, "1");                  // voided
    nota(5, 105, "2", "E");             // own entry note on a form
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("1.65"));
    ajuste(QStringLiteral("ALIQ_COFINS"), QStringLiteral("7.6"));
    for (int v = 1; v <= 5; ++v) itemNota(v, 1, 1, QStringLiteral("90"), QStringLiteral("000"), {{"VLR_DESC", "10"}});
    commit();
    estado(101, 1, 55, 1);
    estado(102, 1, 55, 3, QStringLiteral("35240200000000000000550010000001021000001020"));
    estado(103, 1, 55, 6);
    estado(104, 1, 55, 7);
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (NRO_TIT, NRO_PAR, TOT_PAR, VLR_TIT, VLR_PAR, DATA_VEN, NUMERO_OP, COD_CLI, "
                       "NUMERO_CX, TIPO_OP, COD_BARRAS) VALUES (9, 1, 2, 100, 50, '2024-03-10', 2, 0, 0, 'NF', 501)"));
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (NRO_TIT, NRO_PAR, TOT_PAR, VLR_TIT, VLR_PAR, DATA_VEN, NUMERO_OP, COD_CLI, "
                       "NUMERO_CX, TIPO_OP, COD_BARRAS) VALUES (9, 2, 2, 100, 50, '2024-04-10', 2, 0, 0, 'NF', NULL)"));
    rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, NRO_TIT, NRO_PAR) VALUES (501, 9, 1)"));
    ASSERT_TRUE(receber->dtmReceberCommit());

    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("VENDAS"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not control cod_mod ser chv_nfe ind_oper ind_Pgto operacao"),
              QStringList{"102|2|55|1|35240200000000000000550010000001021000001020|1|1|Venda"});
    EXPECT_EQ(vars.Controle, 4); // notes 101, 103 and 104 took their numbers too
    EXPECT_EQ(rows(escritor->registros.tblB_C100_Fatura, "nro_nota ser ind_tit num_tit nro_parc qtd_parc vl_parc dt_vcto"),
              (QStringList{"102|1|00|9|1|2|50.00|10/03/2024", "102|1|03|9|2|2|50.00|10/04/2024"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not vl_item vl_desc cst_pis vl_bc_pis vl_pis vl_cofins ind_mov"),
              QStringList{"102|100.00|10.00|1|90.00|1.48|6.84|0"}); // 1.485 to even

    // Every kind: the own entry note comes in as an entry (its whole operation name kept).
    escritor->registros.abreTodos();
    vars.Controle = 0;
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not control cod_mod ser ind_oper operacao"),
              (QStringList{"102|2|55|1|1|Venda", "105|5|01||0|Ent.(Proprio)"}));
    // The same NF-e in state 1 as an out-of-period note.
    escritor->registros.abreTodos();
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("01"), 1, 101, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not cod_sit"), QStringList{"101|01"});
}

TEST_F(Coleta, SalesNoteContributionsByTheNaturesSituation)
{
    produto(1, 10);
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("1.65"));
    ajuste(QStringLiteral("ALIQ_COFINS"), QStringLiteral("7.6"));
    natureza(1, QStringLiteral("Tributada^01^"));
    natureza(6, QStringLiteral("Aliquota zero^06^"));
    natureza(5, QStringLiteral("ST^05^"));
    int v = 0;
    for (int nat : {1, 6, 5}) {
        ++v;
        nota(v, 200 + v, "2", "S", "VENDA A VISTA", nat);
        itemNota(v, 1, 1, QStringLiteral("100"));
    }
    commit();
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not cst_pis vl_bc_pis aliq_pis vl_pis vl_bc_cofins aliq_cofins vl_cofins"),
              (QStringList{"201|1|100.00|1.6500|1.65|100.00|7.6000|7.60", "202|6|100.00||0.00|100.00||0.00",
                           "203|5|||0.00|||0.00"}));
    EXPECT_EQ(rows(escritor->registros.tblB_0400, "cod_nat_cfop desc cm_NFE_T"),
              (QStringList{"1|Natureza 1|F", "6|Natureza 6|F", "5|Natureza 5|F"}));
}

TEST_F(Coleta, ServiceNotesAtTheGeneralRatesWhateverTheirSituation)
{
    produto(1, 10, QStringLiteral("T"));
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("0.65"));
    ajuste(QStringLiteral("ALIQ_COFINS"), QStringLiteral("3"));
    natureza(2, QStringLiteral("Isenta^07^"));
    nota(1, 301, "3", "S", "VENDA A PRAZO", 2);
    itemNota(1, 1, 1, QStringLiteral("200"));
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET VLR_SER = 4.25, ALIQ_ISS = 2.125 WHERE NRO_VEN = 1")); // the note's ISS
    commit();
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_A100, "num_doc_not cod_sit ind_pgto vlr_bc_pis vlr_pis vlr_cofins vlr_iss"),
              QStringList{"301|00|1|200.00|1.30|6.00|" + valor("SELECT VLR_SER FROM NOTA_FISCAL WHERE NRO_VEN = 1").toString()});
    // A service line names no nature: none is declared for it.
    EXPECT_TRUE(escritor->registros.tblB_0400.IsEmpty());
    EXPECT_EQ(rows(escritor->registros.tblB_A170, "num_doc_not nItem cod_item cst_pis vl_pis vl_cofins"), QStringList{"301|1|1|07|1.30|6.00"});
    EXPECT_TRUE(escritor->registros.tblB_C100.IsEmpty());
    EXPECT_EQ(vars.Controle, 0);
}

TEST_F(Coleta, RetainedSubstitutedIcmsOfASoldItemAndItsMarkers)
{
    produto(1, 10);
    natureza(1, QStringLiteral("Tributada^01^"));
    nota(1, 401, "2");
    itemNota(1, 1, 1, QStringLiteral("20"), QStringLiteral("060"), {{"QTD_TOTAL", "2"}, {"VLR_UNI", "10"}});
    nota(2, 402, "2", "S", "VENDA A VISTA", 1, QStringLiteral("Consumo"));
    itemNota(2, 1, 1, QStringLiteral("50"), QStringLiteral("060"), {{"VLR_UNI", "50"}});
    sql(QStringLiteral("INSERT INTO INFO_ADC_ITEM (NRO_VEN, COD_MER, CONTROL, INTEGRADOR, ADC_ITEM2, ADC_ITEM10) "
                       "VALUES (1, 1, 1, 1, '2^9BWZZZ377VT004251^x', '123 VKQ E VEICULO 123')"));
    sql(QStringLiteral("INSERT INTO INFO_ADC_ITEM (NRO_VEN, COD_MER, CONTROL, INTEGRADOR, ADC_ITEM10) "
                       "VALUES (1, 1, 1, 1, '123 VKQ [LOTES VENDA] 123')"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, QTD_LOTE, DATA_VAL, NRO_NOTA, NRO_ITEM, INTEGRADORC, TIPO_OPE, TP_PROD) "
                       "VALUES (1, 'V7', 2, '2025-05-01', 1, 1, 1, 'V', '0')"));
    commit();
    vars.IcmsStInicio = true;
    vars.LoteCompra_Sped = true;
    coleta->Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    EXPECT_EQ(rows(escritor->registros.tblB_C170, "num_doc_not vbc_st_ret p_st_ret vlr_st_ret eVeiculo ind_vei_oper chassi_vei eMed"),
              (QStringList{"401|20.00|18.0000|3.60|True|1|9BWZZZ377VT004251|True", "402|50.00|18.0000|9.00|False|||False"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not vbc_st_ret vlr_st_ret"), (QStringList{"401|20.00|3.60", "402|50.00|9.00"}));
    EXPECT_EQ(rows(escritor->registros.tblB_C170_Med, "lote_med qtd_item vl_tab_max control nro_doc nro_item"),
              QStringList{"V7|2.000000|10.00|1|401|1"});
}

TEST_F(Coleta, OutOfPeriodNotesStayPendingUntilTheirFileIsInPlace)
{
    produto(1, 10);
    natureza(1, QStringLiteral("Tributada^01^"));
    nota(1, 501, "1");
    itemNota(1, 1, 1, QStringLiteral("10"));
    commit();
    estado(501, 1, 55, 1); // only sent then
    for (int n : {501, 777}) {
        vk::db::Query x(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO XML_ESTEMPORANEO (STATUS, NRO_NOTA, SER_NOTA, DATA_NOTA, CHAVE_NFE) "
                                       "VALUES (0, :n, 1, '2024-01-10', :k)"),
                        {{"n", n}, {"k", QStringLiteral("K%1").arg(n)}}, &nfe->ibtNFE);
        x.ExecSQL();
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    coleta->Dados_NFE_Extemparneo();
    EXPECT_EQ(rows(escritor->registros.tblB_C100, "num_doc_not cod_sit"), QStringList{"501|01"});
    EXPECT_EQ(coleta->chavesExtemporaneas, QStringList{"K501"});
    // Nothing marked by the gathering: a run that ends here leaves both pending.
    nfe->dtmNFERollback();
    EXPECT_EQ(linhasEm(*nfe, "SELECT CHAVE_NFE, STATUS FROM XML_ESTEMPORANEO ORDER BY 1"), (QStringList{"K501|0", "K777|0"}));
    coleta->marcaExtemporaneos();
    ASSERT_TRUE(nfe->dtmNFECommit());
    EXPECT_EQ(linhasEm(*nfe, "SELECT CHAVE_NFE, STATUS FROM XML_ESTEMPORANEO ORDER BY 1"), (QStringList{"K501|1", "K777|0"}));
}

} // namespace
