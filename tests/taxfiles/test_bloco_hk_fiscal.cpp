// The stock registers of EFD ICMS/IPI: the inventory and the ST stock inventory (block H, kept for
// the driver), block K, and the ICMS-ST sub-assessment that spreads the stock's ST credit over
// its three-month window. Every file passes the structural checker (H005 against its H010).
#include "FiscalFixture.h"

using namespace vk::test;
using namespace vk::literals;
using vk::Decimal;

namespace {

// Fills the stock tables in memory, lets the Dados_inventario functions total them into estado and
// then writes the file, whose H, K, E and 1920 family lines are compared as text. The totals have
// to be taken before geraArquivo, since the registers are written from them. The ST credit also
// lives beyond one file: GravaCreditoEstoqueST keeps it in the database, from which later months
// take their share. Block K needs no totals and is written straight from its table.
class Estoque : public FiscalFixture {
protected:
    // The situation follows the rate: 000 when it is above zero, 040 otherwise. Without a valid
    // date dt_inv goes in as null, which leaves the inventory's date to the code under test.
    void inventario(const QString& cod, int motivo, const Decimal& qtd, const Decimal& unit, const Decimal& aliq, const QDate& data = {})
    {
        linhaDe(escritor->registros.tblInventario, {},
                {{"cod_item", cod}, {"unidade", "UN"}, {"qtd", qtd}, {"vl_uni", unit}, {"vl_item", ArredondaQ(qtd * unit)}, {"Motivo", motivo},
                 {"CST", aliq > 0 ? "000" : "040"}, {"aliq_icms", aliq}, {"Perc_BC_Icms", 100_dec}, {"dt_inv", data.isValid() ? QVariant(data) : QVariant()}});
    }
    static Decimal ArredondaQ(const Decimal& d) { return d.round(2); }
    // Only quantity and cost make up vl_item; the credit is given apart, so a row can carry a
    // credit and still be worth nothing.
    void inventarioSt(const QString& cod, const Decimal& qtd, const Decimal& custo, const Decimal& cred)
    {
        linhaDe(escritor->registros.tblInventarioIcmST, {},
                {{"cod_item", cod}, {"unidade", "UN"}, {"qtd", qtd}, {"vlr_custo", custo}, {"vl_item", (qtd * custo).round(2)}, {"vlr_cred", cred},
                 {"cst", "060"}});
    }
};

TEST_F(Estoque, AYearEndInventoryIsDatedTheLastDayOfThePreviousYear)
{
    escritor->parametros.InventarioH020 = true;
    escritor->parametros.Ctb_NCC = "01 - Ativo";
    escritor->parametros.Ctb_TC = "A";
    escritor->parametros.Ctb_NC = "5";
    escritor->parametros.Ctb_CC = "1.1.3.01";
    escritor->parametros.Ctb_NmC = "ESTOQUE";
    // 2.5 x 10.00 = 25 and 3 x 4.00 = 12 make the 37 of the H005.
    inventario("1001", 1, 2.5_dec, 10.00_dec, 18_dec, QDate(2023, 12, 31));
    inventario("1002", 1, 3_dec, 4.00_dec, Decimal(), QDate(2023, 12, 31));
    vk::efd::Dados_inventario_FC(*escritor, estado);
    EXPECT_EQ(estado.ValorInventario, 37.00_dec);
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "0500"), QStringList{"|0500|01012024|01|A|5|1.1.3.01|ESTOQUE|"});
    EXPECT_EQ(registros(dados, "H005"), QStringList{"|H005|31122023|37|01|"});
    EXPECT_EQ(registros(dados, "H010").value(0), "|H010|1001|UN|2,5|10|25|0|||1.1.3.01|25|");
    // The H020 works on one unit, not on the line's total: 18 % of 10 is 1,8, where the 25 of the
    // line would give 4,5. The item without a rate still gets its H020, with zeros.
    EXPECT_EQ(registros(dados, "H020"), (QStringList{"|H020|000|10|1,8|", "|H020|040|0|0|"}));
}

TEST_F(Estoque, AnInventoryOfAnotherMonthCarriesItsOwnDate)
{
    // An end-of-period inventory (reason 01) of August in the August file: dated 31/08, never
    // 31/12 of the year before.
    periodo(QDate(2026, 8, 1));
    inventario("1001", 1, 2_dec, 10.00_dec, 18_dec, QDate(2026, 8, 31));
    vk::efd::Dados_inventario_FC(*escritor, estado);
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "H005"), QStringList{"|H005|31082026|20|01|"});
}

TEST_F(Estoque, AnInventoryWorthNothingStillHasItsH005AndTheAccountingExportNoAccountLine)
{
    estado.exportacaoContabil = true;
    // No date is passed, so the H005 takes the last day of the period, 31/01/2024.
    inventario("1001", 2, 1_dec, Decimal(), Decimal());
    vk::efd::Dados_inventario_FC(*escritor, estado);
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "H005"), QStringList{"|H005|31012024|0|02|"});
    EXPECT_TRUE(registros(dados, "0500").isEmpty());
}

TEST_F(Estoque, TheStStockCreditIsSpreadOverItsWindowAndReadBackInTheNextMonths)
{
    const struct {
        int mes;
        const char* parcela;
    } meses[] = {{3, "1/3"}, {4, "2/3"}, {5, "3/3"}};
    for (const auto& m : meses) {
        SCOPED_TRACE(m.mes);
        // April and May start with empty tables and a new state, so the credit they show can come
        // only from what March saved.
        if (m.mes > 3) {
            escritor->Close_File();
            escritor->Open_File();
            estado = vk::efd::EstadoFiscal();
        }
        periodo(QDate(2024, m.mes, 1));
        if (m.mes == 3) {
            // The rows with no quantity or no cost give no credit: 60 + 40 = 100, not 120. A third
            // of that, rounded, is the 33,33 expected in each month.
            inventarioSt("2001", 10_dec, 5.00_dec, 60.00_dec);
            inventarioSt("2002", 0_dec, 5.00_dec, 10.00_dec);
            inventarioSt("2003", 4_dec, 0_dec, 10.00_dec);
            inventarioSt("2004", 2_dec, 10.00_dec, 40.00_dec);
            vk::efd::Dados_inventario_FC_ST(*escritor, estado);
            EXPECT_EQ(estado.apuracao.CreditoInventarioST, 100.00_dec);
        }
        const QByteArray dados = geraArquivo({{}, [&] { vk::efd::LineBloco_E(*escritor, estado); }, {},
                                              [&] { vk::efd::LineBloco_Gerar_dados_1920(*escritor, estado); }});
        // The finished file's step keeps the month's credit for the next months.
        vk::efd::GravaCreditoEstoqueST(*escritor, estado);
        EXPECT_EQ(problemas(dados), "");
        EXPECT_EQ(registros(dados, "1921"), (QStringList{QStringLiteral("|1921|RS021920|%1|33,33|").arg(m.parcela), "|1921|RS011921||33,33|"}));
        // The 33,33 stands on both sides of the sub-assessment, so it ends at zero and the amount
        // goes on to the ST assessment.
        EXPECT_EQ(registros(dados, "1920"), QStringList{"|1920|0|0|33,33|0|33,33|0|0|0|0|0|0|0|"});
        // The third beyond the ST due comes into the ST assessment as an adjustment credit
        // (VL_OUT_CRED_ST with its E220) and is the credit to carry.
        EXPECT_EQ(registros(dados, "E210"), QStringList{"|E210|1|0|0|0|33,33|0|0|0|0|0|0|0|33,33|0|"});
        EXPECT_EQ(registros(dados, "E220"), QStringList{"|E220|RS121921||33,33|"});
        if (m.mes == 3) {
            // Stock of 10 x 5.00 + 2 x 10.00 = 70, dated the day before the period opens; the two
            // rows worth nothing have no H010 either.
            EXPECT_EQ(registros(dados, "H005"), QStringList{"|H005|29022024|70|05|"});
            EXPECT_EQ(registros(dados, "H010").size(), 2);
        }
        // Ends the month's transaction after the credit is saved, before the next pass looks for
        // it.
        sped->dtmSpedCommit().exige();
    }
}

TEST_F(Estoque, WithoutStockCreditOrKeptStLinesThereIsNoSubAssessment)
{
    // Nothing is loaded and no earlier month has saved a credit, so the 1920 writer must stay
    // silent, down to the 1900 that would open the group.
    periodo(QDate(2024, 9, 1));
    const QByteArray dados = geraArquivo({{}, {}, {}, [&] { vk::efd::LineBloco_Gerar_dados_1920(*escritor, estado); }});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_TRUE(registros(dados, "1900").isEmpty());
}

TEST_F(Estoque, BlockKLeavesOutItemTypesOutsideStock)
{
    // The item code is 3000 plus the type, so the K200 lines tell which types passed: 0, 4, 6 and
    // 10 stay, 7, 8, 9 and 99 go. Type 4 is also the one with ind_est 1 and a participant.
    for (const int tipo : {0, 4, 6, 7, 8, 9, 10, 99})
        linhaDe(escritor->registros.tblBlocoK, {}, {{"cod_item", 3000 + tipo}, {"qtd", 1.5_dec}, {"ind_est", tipo == 4 ? 1 : 0}, {"tipo_item", tipo},
                                                    {"cod_part", tipo == 4 ? "F1" : ""}});
    const QByteArray dados = geraArquivo({{}, {}, [&] { vk::efd::LineBloco_K(*escritor); }, {}});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "K010"), QStringList{"|K010|2|"});
    EXPECT_EQ(registros(dados, "K100"), QStringList{"|K100|01012024|31012024|"});
    // 3004 was appended second but comes last: lines with ind_est 0 go before those with 1.
    EXPECT_EQ(registros(dados, "K200"), (QStringList{"|K200|31012024|3000|1,5|0||", "|K200|31012024|3006|1,5|0||", "|K200|31012024|3010|1,5|0||",
                                                     "|K200|31012024|3004|1,5|1|F1|"}));
}

} // namespace
