// The fiscal-printer coupons and Z reductions of an EFD ICMS/IPI run on real databases: keys per
// printer and day, recorded reductions with the items scaled to their totals, reductions built
// from the coupons, numbered from the nearest recorded one and stored back. The expected values
// are worked out here from the rules.
#include "FrameFixture.h"

#include <platform/db/MemTable.h>
#include <taxfiles/sped/ColetaSped.h>

using namespace vk::test;
using vk::sped::ColetaSped;
using vk::sped::VariaveisExecucao;

namespace {

// The helpers write printers, coupons, items and reductions into the database; the test commits,
// runs the gatherer and compares the staged tables. GeraFiscal alone demands a recorded reduction
// for each day with coupons, RdzSimulada builds the missing ones and stores them if a recorded one
// is near, and with GeraFiscal off they are built from the coupons.
class CuponsEcf : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        escritor->Open_File();
        vars.inicio = QDate(2024, 3, 1);
        vars.fim = QDate(2024, 3, 31);
        vars.GeraFiscal = true;
        produto(1, 0);
        produto(2, 0);
        sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) "
                           "VALUES (3, '01 - Tributada', '5.102', 1.65, 7.6)"));
        // Without a WHERE this reaches the products present so far, 1 and 2. A test that adds
        // products has to give them their tax row itself.
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 3, COD_NAT_REC = 0, UNI_MER = 'UN'"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('01', 17)"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('16', 0)"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('17', 0)"));
        impressora(1, QStringLiteral("BE0000000001"));
        commit();
        // The tests change vars after this point and expect the run to follow, so the gatherer
        // must go on working with the fixture's own vars, not with a copy taken here.
        coleta = std::make_unique<ColetaSped>(contexto(), *escritor, vars);
        // Messages meant for the user are collected in a list, so a test can compare them or check
        // that there were none.
        coleta->mensagem = [this](const QString& m) { mensagens << m; };
    }
    void TearDown() override
    {
        coleta.reset();
        escritor->Close_File();
        FrameFixture::TearDown();
    }
    // A failing ASSERT leaves just this helper: the test is marked as failed, but its body runs on
    // with data that was not committed.
    void commit() { ASSERT_TRUE(aplicativo->dtmCommit()); }
    void impressora(int caixa, const QString& serie)
    {
        sql(QStringLiteral("INSERT INTO EFD_PC_ECF (ECF_CX, ECF_MOD, ECF_FAB) VALUES (:c, 'MP-4200', :s)"),
            {{"c", caixa}, {"s", serie}});
    }
    // produtos is the gross value and total the net one; their difference is the discount of the
    // coupon. Number, printer and date together tie the items to it, so item() must be given the
    // same three.
    void cupom(int numero, const QDate& data, const QString& produtos, const QString& total, int caixa = 1,
               const QString& cpf = QString())
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, MODELO_ECF, VLR_PRO, SUB_TOT, CPF_CLI, "
                           "NOM_CLI, COD_EMP) VALUES (:n, :cx, :d, 'MFD', :p, :t, :cpf, 'Cliente', 1)"),
            {{"n", numero}, {"cx", caixa}, {"d", data}, {"p", produtos}, {"t", total}, {"cpf", cpf}});
    }
    // The quantity is fixed at 1, so subTot is also the unit price. aliquota is a code of the
    // ALIQUOTAS table, not a percentage: "01" stands for 17 %.
    void item(int numero, const QDate& data, int nroItem, int codMer, const QString& subTot, const QString& aliquota = "01",
              int caixa = 1)
    {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, SUB_TOT, ALIQUOTA) "
                           "VALUES (:n, :cx, :d, :i, :m, 1, :s, :a)"),
            {{"n", numero}, {"cx", caixa}, {"d", data}, {"i", nroItem}, {"m", codMer}, {"s", subTot}, {"a", aliquota}});
    }
    // liquido is written as both gross and net sale, and t01 is the total of the 17 % slot. The
    // last coupon 99 and the restart counter 3 are fixed, which is where the 99 and the 3 in the
    // expected rows come from.
    void reducao(const QDate& data, int rdz, const QString& liquido, const QString& t01, const QString& serie = "BE0000000001",
                 const QString& gt = "150000")
    {
        sql(QStringLiteral("INSERT INTO REDUCAOZ (NRO_SERIE, NRO_ORDEM, DATA, MODELO, NRO_COO_FIM, NRO_RDZ, CON_REIN, ALI_T01, "
                           "VLR_T01, VLR_VEN_BRU, VLR_VEN_LIQ, VLR_TOT_GER, VLR_DESC, VLR_CANCEL) "
                           "VALUES (:s, 1, :d, '2D', 99, :r, 3, 17, :t, :l, :l, :gt, 0, 0)"),
            {{"s", serie}, {"d", data}, {"r", rdz}, {"t", t01}, {"l", liquido}, {"gt", gt}});
    }
    static QStringList rows(vk::db::MemTable& t, const QString& colunas) { return conjunto(t, colunas); }
    // The rows show just the day but are sorted by the full date, so a reduction of 22 February
    // comes before one of 3 March.
    QStringList reducoesGravadas()
    {
        return linhas(QStringLiteral("SELECT EXTRACT(DAY FROM DATA), NRO_RDZ, CON_REIN, VLR_TOT_GER FROM REDUCAOZ ORDER BY DATA"));
    }

    VariaveisExecucao vars;
    std::unique_ptr<ColetaSped> coleta;
    QStringList mensagens;
};

const QDate d(int dia) { return QDate(2024, 3, dia); }

TEST_F(CuponsEcf, KeysRunPerPrinterAndDayAcrossPrinters)
{
    vars.RdzSimulada = true;
    impressora(2, QStringLiteral("BE0000000002"));
    // The coupon number equals the day, so the coupons of the first printer are 5, 6 and 7.
    for (int dia : {5, 6, 7}) {
        cupom(dia, d(dia), "10", "10");
        item(dia, d(dia), 1, 1, "10");
    }
    cupom(50, d(5), "20", "20", 2);
    item(50, d(5), 1, 2, "20", "01", 2);
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    auto& r = escritor->registros;
    EXPECT_EQ(rows(r.tbl_Ecf_Equipamento, "cod_mod ecf_fab ecf_cx"),
              (QStringList{"2D|BE0000000001|1", "2D|BE0000000002|2"}));
    // The keys go on from one printer to the next: 2 to 4 for the three days of printer 1, then 5
    // for printer 2, although its day is again the 5th. A key that started over would mix the
    // totals of the two printers.
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz, "cod_aut_rdz nro_cx dt_doc simulada"),
              (QStringList{"2|1|05/03|True", "3|1|06/03|True", "4|1|07/03|True", "5|2|05/03|True"}));
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz_Tot, "cod_aut_rdz cod_tot_par descr_tot COD_PROG vlr_acum_tot"),
              (QStringList{"2|T1700|ICMS A 17 %|1|10.00", "3|T1700|ICMS A 17 %|1|10.00", "4|T1700|ICMS A 17 %|1|10.00",
                           "5|T1700|ICMS A 17 %|1|20.00"}));
    // With no recorded reduction near the period the printers' reductions stay simulated.
    EXPECT_EQ(mensagens, (QStringList{QString::fromUtf8("Sera necessário lançar uma REDUÇÂO Z do período para o caixa 1"),
                                      QString::fromUtf8("Sera necessário lançar uma REDUÇÂO Z do período para o caixa 2")}));
    // 8766 days lead to 1 January 2024, 60 more to 1 March and 4 more to the 5th, which makes
    // 8830.
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz, "crz cro").first(), QStringLiteral("8830|1")); // days since 01/01/2000
}

TEST_F(CuponsEcf, RecordedReductionScalesTheRateItemsToItsTotal)
{
    cupom(1, d(10), "33.33", "33.33");
    item(1, d(10), 1, 1, "33.33");
    cupom(2, d(10), "66.64", "66.64");
    item(2, d(10), 1, 1, "33.32");
    item(2, d(10), 2, 2, "33.32");
    reducao(d(10), 40, "100", "100");
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    auto& r = escritor->registros;
    // 100.00 / 99.97 to 8 decimals; the cent left over to the first item; taxes recomputed.
    EXPECT_EQ(rows(r.tbl_Ecf_Itens_CF, "num_doc vl_item vl_bc_icms vl_icms vl_pis"),
              (QStringList{"1|33.34|33.34|5.67|0.55", "2|33.33|33.33|5.67|0.55", "2|33.33|33.33|5.67|0.55"}));
    // The coupon's taxes are the sums of its items: COFINS of the second is 2.53 + 2.53 = 5.06,
    // whereas 7.6 % of 66.66 would round to 5.07.
    EXPECT_EQ(rows(r.tbl_Ecf_CupomF, "num_doc vl_doc vl_pis vl_cofins"),
              (QStringList{"1|33.34|0.55|2.53", "2|66.66|1.10|5.06"}));
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz, "cod_aut_rdz crz cro coo_fin vl_brt vl_liquido gt_fin simulada"),
              (QStringList{"2|40|3|99|100.00|100.00|150000.00|False"}));
    // The day's product summary keeps the coupons' own values.
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz_Itens, "cod_orig_mer vl_item"), (QStringList{"1|66.65", "2|33.32"}));
}

TEST_F(CuponsEcf, RecordedReductionEqualToTheCouponsScalesNothing)
{
    cupom(1, d(10), "99.97", "99.97");
    item(1, d(10), 1, 1, "99.97");
    // The factor comes from the net sale, 99.97 on both sides, so the item stays as it is even
    // though the slot says 100.
    reducao(d(10), 40, "99.97", "100"); // the slot total differs, the net sale does not
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    EXPECT_EQ(rows(escritor->registros.tbl_Ecf_Itens_CF, "vl_item"), QStringList{"99.97"});
}

TEST_F(CuponsEcf, MissingRecordedReductionStopsThatPrinter)
{
    cupom(1, d(10), "10", "10");
    item(1, d(10), 1, 1, "10");
    cupom(2, d(11), "10", "10");
    item(2, d(11), 1, 1, "10");
    // Neither day has a reduction. The run stops at the first one, so a single message names the
    // 10th and nothing is said of the 11th.
    commit();
    EXPECT_FALSE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    EXPECT_EQ(mensagens, QStringList{QString::fromUtf8("Falta lançamento da redução Z para ECF BE0000000001\n\r"
                                                       "para da Data de: 10/03/2024")});
    // The unmatched day's coupon stays; the next day is not read.
    EXPECT_EQ(rows(escritor->registros.tbl_Ecf_CupomF, "num_doc"), QStringList{"1"});
    EXPECT_TRUE(escritor->registros.tbl_Ecf_Rdz.IsEmpty());
}

TEST_F(CuponsEcf, SimulatedReductionCarriesTheCouponDiscount)
{
    vars.GeraFiscal = false;
    // Gross 100 and net 90 leave a discount of 10. It gets a DT total of its own, the rate total
    // holds the 90 of the items, and the gross sale stays 100.
    cupom(1, d(10), "100", "90");
    item(1, d(10), 1, 1, "50");
    item(1, d(10), 2, 2, "40");
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    auto& r = escritor->registros;
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz, "vl_brt gt_fin vlr_desc coo_fin"), QStringList{"100.00|100.00|10.00|1"});
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz_Tot, "cod_tot_par descr_tot COD_PROG vlr_acum_tot"),
              (QStringList{"DT|Desconto - ICMS|0|10.00", "T1700|ICMS A 17 %|1|90.00"}));
    // PIS is 0.825 for the first item and 0.66 for the second. The expected 1.48 shows that the
    // half cent is not rounded up.
    EXPECT_EQ(rows(r.tbl_Ecf_CupomF, "cod_mod cod_sit vl_doc vl_pis vl_cofins"), QStringList{"2D|00|90.00|1.48|6.84"});
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(CuponsEcf, SituationCfopAndTotalsByRateCode)
{
    vars.GeraFiscal = false;
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) VALUES (4, '04', '5.403', 0, 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) VALUES (5, '01', '5949', 0, 0)"));
    produto(3, 0);
    produto(4, 0);
    produto(5, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 4 WHERE COD_RED = 3"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 5 WHERE COD_RED IN (4, 5)"));
    cupom(1, d(10), "40", "40");
    item(1, d(10), 1, 3, "10", "16"); // substituted, 5403
    item(1, d(10), 2, 4, "10", "01"); // taxed, 5949
    item(1, d(10), 3, 5, "10", "17"); // exempt
    item(1, d(10), 4, 1, "10", "19"); // a code without a total of its own
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    auto& r = escritor->registros;
    // The CST follows the rate code: 16 gives 060, 01 gives 000, 17 gives 040 and 19 gives 041.
    // The CFOP is set to match, 5405 for the substituted item and 5102 for the others, even where
    // the product's tax row says 5949.
    EXPECT_EQ(rows(r.tbl_Ecf_Itens_CF, "cod_orig_mer cst_icms cfop aliq_icms cod_icms_prog"),
              (QStringList{"3|060|5405|0.0000|16", "4|000|5102|17.0000|1", "5|040|5102|0.0000|17", "1|041|5102|0.0000|19"}));
    // The four items add up to 40 but the totals to 30, because the item with code 19 enters none
    // of them.
    EXPECT_EQ(rows(r.tbl_Ecf_Rdz_Tot, "cod_tot_par descr_tot COD_PROG vlr_acum_tot"),
              (QStringList{"T1700|ICMS A 17 %|1|10.00", QString::fromUtf8("F1|SUBSTITUIÇÃO TRIBUTÁRIA|16|10.00"),
                           "I1|ISENTAS|17|10.00"}));
    // The natures keep the CFOP as the product has it.
    EXPECT_EQ(rows(r.tblB_0400, "cod_nat_cfop desc"), (QStringList{"5403|5403", "5949|5949", "5102|5102"}));
}

TEST_F(CuponsEcf, BuyerNumberKeptOnlyWithValidCheckDigits)
{
    vars.GeraFiscal = false;
    // In order: zeros, which are dropped even though their check digits add up, a CNPJ with a
    // wrong last digit, the same one correct, a valid CPF and no number. The valid ones are kept
    // as digits without punctuation.
    const QStringList cpfs{"000.000.000-00", "11.222.333/0001-82", "11.222.333/0001-81", "529.982.247-25", ""};
    for (int i = 0; i < cpfs.size(); ++i) {
        cupom(i + 1, d(10), "10", "10", 1, cpfs[i]);
        item(i + 1, d(10), 1, 1, "10");
    }
    commit();
    coleta->Dados_de_Cupom_Fiscal_EFD_Express();
    EXPECT_EQ(rows(escritor->registros.tbl_Ecf_CupomF, "cpf_cnpj"),
              (QStringList{"", "", "11222333000181", "52998224725", ""}));
}

TEST_F(CuponsEcf, SimulatedReductionsNumberedFromARecordedOneMidPeriod)
{
    vars.RdzSimulada = true;
    for (int dia : {5, 10, 12}) {
        cupom(dia, d(dia), "100", "100");
        item(dia, d(dia), 1, 1, "100");
    }
    // The one recorded reduction is number 500 with a grand total of 150000, and the other days
    // are counted from it in both directions.
    reducao(d(10), 500, "100", "100", "BE0000000001", "150000");
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    // Numbers go by reductions, not by calendar days, so the 5th is 499 and the 12th is 501. The
    // grand total moves by a day's sale: 150000 - 100 = 149900 before and 150000 + 100 = 150100
    // after. Once numbered this way the reductions no longer count as simulated.
    EXPECT_EQ(rows(escritor->registros.tbl_Ecf_Rdz, "dt_doc crz cro gt_fin simulada"),
              (QStringList{"05/03|499|3|149900.00|False", "10/03|500|3|150000.00|False", "12/03|501|3|150100.00|False"}));
    // Only the dates without a recorded reduction are stored.
    EXPECT_EQ(reducoesGravadas(), (QStringList{"5|499|3|149900", "10|500|3|150000", "12|501|3|150100"}));
}

TEST_F(CuponsEcf, SimulatedReductionsNumberedFromOneTenDaysBefore)
{
    vars.RdzSimulada = true;
    for (int dia : {3, 4}) {
        cupom(dia, d(dia), "100", "100");
        item(dia, d(dia), 1, 1, "100");
    }
    // February 2024 has 29 days, so the 22nd lies exactly ten days before 3 March, the first day
    // with coupons.
    reducao(QDate(2024, 2, 22), 500, "100", "100", "BE0000000001", "150000");
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    EXPECT_EQ(rows(escritor->registros.tbl_Ecf_Rdz, "dt_doc crz gt_fin"),
              (QStringList{"03/03|501|150100.00", "04/03|502|150200.00"}));
    // A second run finds them recorded and stores nothing twice.
    escritor->Close_File();
    escritor->Open_File();
    // A new gatherer stands for a second run on the same database. It needs its own message
    // handler, so that the check for no messages covers both runs.
    ColetaSped outra(contexto(), *escritor, vars);
    outra.mensagem = [this](const QString& m) { mensagens << m; };
    EXPECT_TRUE(outra.Dados_de_Cupom_Fiscal_EFD_Express());
    EXPECT_EQ(reducoesGravadas(), (QStringList{"22|500|3|150000", "3|501|3|150100", "4|502|3|150200"}));
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(CuponsEcf, CouponProductsEnteredOnceInTheItemRegister)
{
    vars.GeraFiscal = false;
    cupom(1, d(10), "30", "30");
    item(1, d(10), 1, 1, "10");
    item(1, d(10), 2, 2, "10");
    // Product 1 is sold twice on this coupon but must be entered once.
    item(1, d(10), 3, 1, "10");
    commit();
    coleta->Dados_de_Cupom_Fiscal_EFD_Express();
    // Works on the items staged by the call before it, so the order of the two cannot be turned
    // round.
    coleta->Grava_dados_dos_itens_de_cupom();
    EXPECT_EQ(rows(escritor->registros.tblB_0200, "cod_Item vd_CF verifica_ncm"), (QStringList{"1|T|True", "2|T|True"}));
}

} // namespace

namespace {

// A store stopped after some inserts (each its own commit) leaves those dates recorded: the next
// run numbers from them and stores only the dates still missing, none twice.
TEST_F(CuponsEcf, ARunStoppedMidStoreIsCompletedByTheNextOne)
{
    vars.RdzSimulada = true;
    for (int dia : {5, 6, 7}) {
        cupom(dia, d(dia), "100", "100");
        item(dia, d(dia), 1, 1, "100");
    }
    // Before the period there is number 500; the row inserted next is number 501 of the 5th. Days
    // 6 and 7 must therefore become 502 and 503, with grand totals of 150200 and 150300.
    reducao(QDate(2024, 2, 28), 500, "100", "100", "BE0000000001", "150000");
    // What a run stopped after its first insert left behind.
    sql(QStringLiteral("INSERT INTO REDUCAOZ (NRO_SERIE, NRO_ORDEM, DATA, MODELO, NRO_COO_FIM, NRO_RDZ, CON_REIN, VLR_VEN_BRU, "
                       "VLR_TOT_GER, VLR_VEN_LIQ) VALUES ('BE0000000001', 1, '2024-03-05', '2D', 5, 501, 3, 100, 150100, 100)"));
    commit();
    EXPECT_TRUE(coleta->Dados_de_Cupom_Fiscal_EFD_Express());
    EXPECT_EQ(reducoesGravadas(), (QStringList{"28|500|3|150000", "5|501|3|150100", "6|502|3|150200", "7|503|3|150300"}));
}

} // namespace

namespace {

TEST_F(CuponsEcf, TheProductsRateCodeWhenTheSettingSaysSo)
{
    vars.GeraFiscal = false;
    sql(QStringLiteral("UPDATE MERCADORIAS SET ICM_PROG = '17' WHERE COD_RED = 1"));
    cupom(1, d(10), "10", "10");
    item(1, d(10), 1, 1, "10", "01");
    commit();
    // The product carries code 17 and the coupon item 01. With this setting the product's code
    // wins, so the item becomes exempt with CST 040 instead of taxed with 000.
    vars.UsaTribProduto = true;
    coleta->Dados_de_Cupom_Fiscal_EFD_Express();
    EXPECT_EQ(rows(escritor->registros.tbl_Ecf_Itens_CF, "cod_icms_prog cst_icms"), QStringList{"17|040"});
}

} // namespace
