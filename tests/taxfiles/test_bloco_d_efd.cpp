// The hand-kept acquisitions in both EFD files: energy bills (C500), freight (D100) and
// communication (D500) with their PIS/COFINS or ICMS lines, chosen by entry or acquisition date,
// the account code only in EFD-Contribuições, the credit bases of block M and the ICMS credit
// of block E.
#include "BlocosEfdFixture.h"

#include <taxfiles/registers/rules/Participantes0150.h>
#include <taxfiles/writers/rules/BlocoDEfd.h>
#include <taxfiles/writers/rules/LinhaEfd.h>

using namespace vk::test;
using vk::Decimal;

namespace {

class BlocoD : public BlocosEfdFixture {
protected:
    void SetUp() override
    {
        BlocosEfdFixture::SetUp();
        // Energy: bill 1 entered in the period (issued in December), bill 2 entered in February.
        conta(1, QDate(2025, 1, 15), "56 - Oper. com Direito a Credito");
        conta(2, QDate(2025, 2, 1), "56 - Oper. com Direito a Credito");
        conta(3, QDate(2025, 1, 20), "50 - Oper. com Direito a Credito");
        // Freight: acquired in the period though issued before it; the second acquired after it.
        frete(10, QDate(2024, 12, 28), QDate(2025, 1, 3));
        frete(11, QDate(2025, 1, 30), QDate(2025, 2, 2));
        comunicacao(20, "020", 30);
        comunicacao(21, "040", 30);
        abreConsultas();
    }
    void conta(int doc, const QDate& entrada, const char* cst)
    {
        sql(QStringLiteral("insert into efdpc_c500 (cod_doc, nro_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, cod_cons, dt_doc, dt_e_s, "
                           "vl_doc, vl_desc, vl_forn, vl_serv_nt, vl_da, vl_bc_icms, vl_icms, vl_pis, vl_cofins, vl_bc_pc, vl_nt_icms, aliq_pis, "
                           "aliq_cofins, aliq_icms, tp_ligacao, cod_grupo_tensao, cst_pc, cfop, cst_icms) values (:d, :d, '44555666000199', "
                           "'1 - Emissão por Terceiros', '06 - Conta de energia', '00 - Regular', '1', '01 - Comercial', '2024-12-20', :e, "
                           "200.10, 0, 200.10, 0, 0, 200.10, 36.02, 3.3, 15.21, 200.10, 0, 1.65, 7.6, 18, '2 - Bifasico', '07 - B1', :cst, "
                           "'1253', '000 = Tributado integral')"),
            {{"d", doc}, {"e", entrada}, {"cst", cst}});
    }
    void frete(int doc, const QDate& emissao, const QDate& aquisicao)
    {
        sql(QStringLiteral("insert into efdpc_d100 (cod_doc, nro_doc, tipo_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, chv_cte, dt_doc, "
                           "dt_a_p, tp_cte, ind_frt, vl_doc, vl_desc, vl_serv, vl_bc_icms, vl_icms, vl_nt_icms, vl_bc_pc, vl_pis, vl_cofins, "
                           "aliq_pis, aliq_cofins, aliq_icms, ind_nat_frt, cst_pc, cfop, cst_icms, cod_mun_o, cod_mun_d) values (:d, :d, 'FRETE', "
                           "'12345678909', '1 - Terceiros', '57 - CT-e', '00 - Regular', '1', :chv, :e, :a, 0, '1 - Destinatario', 150, 0, 150, "
                           "150, 18, 0, 150, 2.48, 11.4, 1.65, 7.6, 12, '2 - Compra', '56 - Credito', '1353', '000 = Tributado', 3550308, 0)"),
            {{"d", doc}, {"chv", QString(44, QLatin1Char('5'))}, {"e", emissao}, {"a", aquisicao}});
    }
    void comunicacao(int doc, const char* cstIcms, int reducao)
    {
        sql(QStringLiteral("insert into efdpc_d500 (cod_doc, nro_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, sub, dt_doc, dt_a_p, vl_doc, "
                           "vl_desc, vl_serv, vl_serv_nt, vl_terc, vl_da, vl_bc_icms, vl_icms, vl_bc_pc, vl_pis, vl_cofins, vl_nt_icms, "
                           "aliq_pis, aliq_cofins, aliq_icms, tp_assinante, cst_pc, cfop, cst_icms) values (:d, :d, '44555666000199', "
                           "'1 - Terceiros', '22 - Telecom', '00 - Regular', '1', '', '2025-01-05', '2025-01-06', 100, 0, 100, 0, 0, 0, 70, "
                           "17.5, 100, 1.65, 7.6, :r, 1.65, 7.6, 25, '1 - Comercial', '50 - Credito', '1303', :cst)"),
            {{"d", doc}, {"cst", cstIcms}, {"r", reducao}});
    }
    void abreConsultas()
    {
        manuais = std::make_unique<vk::efd::LancamentosDoPeriodo>(*sped);
        vk::efd::Armazena_0150_Participante(*sped, *manuais, escritor->registros.tblB_0150, escritor->parametros.DataInicial,
                                            escritor->parametros.DataFinal, true, nullptr);
    }
    std::unique_ptr<vk::efd::LancamentosDoPeriodo> manuais;
};

TEST_F(BlocoD, EfdContribuicoesLinesWithTheAccountAndTheCreditBases)
{
    const QByteArray dados = escreve(TipoEfd::Contribuicoes,
                                     {{"C", [&] {
                                           vk::efd::LinhaEfd(*escritor, "C010").txt("11222333000181", 14).vazio().grava();
                                           vk::efd::LineC500(*escritor, manuais->tblB_C500, true, false);
                                       }},
                                      {"D", [&] {
                                           vk::efd::LineD010(*escritor);
                                           vk::efd::LineD100(*escritor, manuais->tblB_D100, true, false);
                                           vk::efd::LineD500(*escritor, manuais->tblB_D500, true, false);
                                       }}});
    const QString chv(44, QLatin1Char('5'));
    EXPECT_EQ(registros(dados, {"C500", "C501", "C505", "D010", "D100", "D101", "D105"}),
              (QStringList{
                  // energy by entry date: bills 1 and 3; "1 - Emissão por Terceiros" is 1, "56 - ..." is 56
                  "|C500|44555666000199|06|00|1||1|20122024|15012025|200,1|36,02||3,3|15,21||",
                  "|C501|56|200,1|13|200,1|1,65|3,3|1.1.01|",
                  "|C505|56|200,1|13|200,1|7,6|15,21|1.1.01|",
                  "|C500|44555666000199|06|00|1||3|20122024|20012025|200,1|36,02||3,3|15,21||",
                  "|C501|50|200,1|13|200,1|1,65|3,3|1.1.01|",
                  "|C505|50|200,1|13|200,1|7,6|15,21|1.1.01|",
                  "|D010|11222333000181|",
                  // freight by acquisition date; the EFD-Contribuições D100 has no municipalities
                  "|D100|0|1|12345678909|57|00|1||10|" + chv + "|28122024|03012025|0||150|0|1|150|150|18|0||1.1.01|",
                  "|D101|2|150|56|14|150|1,65|2,48|1.1.01|",
                  "|D105|2|150|56|14|150|7,6|11,4|1.1.01|",
              }));
    EXPECT_EQ(registros(dados, {"D500"}).value(0), "|D500|0|1|44555666000199|22|00|1||20|05012025|06012025|100|0|100|0|0|0|70|17,5||1,65|7,6|");
    EXPECT_EQ(registros(dados, {"D501", "D505"}).size(), 4);
    // Credit bases by rate, nature and situation: energy and communication 50 and energy 56 ->
    // nature 13, freight 56 -> nature 14
    QStringList m105;
    auto& t = escritor->registros.tblB_M105;
    for (t.First(); !t.Eof(); t.Next())
        m105 << t.FieldByName("nat_bc_cred").AsString() + "|" + t.FieldByName("cst_pis").AsString() + "|" + t.FieldByName("vl_bc_pis_tot").AsString();
    EXPECT_EQ(m105, (QStringList{"13|50|400.1", "13|56|200.1", "14|56|150"}));
    EXPECT_EQ(escritor->contador("D"), 1 + 1 + 3 + 3 * 2 + 1);
}

TEST_F(BlocoD, EfdIcmsIpiLinesWithoutAccountWithTheReductionAndTheIcmsCredit)
{
    escritor->estado.execucaoPC = false;
    escritor->estado.execucaoFiscal = true;
    escritor->parametros.Ctb_CC_Pc.clear(); // the EFD ICMS/IPI run empties the account
    const QByteArray dados = escreve(TipoEfd::IcmsIpi, {{"C", [&] { vk::efd::LineC500(*escritor, manuais->tblB_C500, false, true); }},
                                                        {"D", [&] {
                                                             vk::efd::LineD100(*escritor, manuais->tblB_D100, false, true);
                                                             vk::efd::LineD500(*escritor, manuais->tblB_D500, false, true);
                                                         }}});
    const QString chv(44, QLatin1Char('5'));
    const QStringList l = registros(dados, {"C500", "C590", "D100", "D190", "D500", "D590"});
    ASSERT_EQ(l.size(), 10);
    // the layout in force (020): the NF3e fields and the reference and deduction fields, empty
    EXPECT_EQ(l[0], "|C500|0|1|44555666000199|06|00|1||01|1|20122024|15012025|200,1|0|200,1|0|0|0|200,1|36,02|0|0||3,3|15,21|2|07"
                        + QString(14, QLatin1Char('|')));
    EXPECT_EQ(l[1], "|C590|000|1253|18|200,1|200,1|36,02|0|0|0||");
    EXPECT_EQ(l[4], "|D100|0|1|12345678909|57|00|1||10|" + chv + "|28122024|03012025|0||150|0|1|150|150|18|0|||3550308||");
    EXPECT_EQ(l[5], "|D190|000|1353|12|150|150|18|0||");
    EXPECT_EQ(l[6], "|D500|0|1|44555666000199|22|00|1||20|05012025|06012025|100|0|100|0|0|0|70|17,5||1,65|7,6||1|");
    // "020" has a reduced base: 30; "040" is exempt: 0
    EXPECT_EQ(l[7], "|D590|020|1303|25|100|70|17,5|0|0|30||");
    EXPECT_EQ(l[9], "|D590|040|1303|25|100|70|17,5|0|0|0||");
    EXPECT_EQ(escritor->estado.creditoIcmsBlocoE, Decimal::parse("36.02") * Decimal(2) + Decimal(18) + Decimal::parse("17.5") * Decimal(2));
    EXPECT_EQ(escritor->registros.tblB_M105.RecordCount(), 0);
}

TEST_F(BlocoD, AnOlderLayoutGetsTheEnergyBillInItsOwnForm)
{
    escritor->estado.codVer = QStringLiteral("013");
    escritor->contador("C") = 0;
    vk::efd::LineC500(*escritor, manuais->tblB_C500, false, true);
    escritor->estado.codVer = QStringLiteral("005");
    vk::efd::LineC500(*escritor, manuais->tblB_C500, true, false);
    escritor->FechaArquivo();
    const QStringList l = linhasDe(le(arquivo()));
    EXPECT_EQ(l[0].count('|'), 28); // 27 fields
    EXPECT_EQ(l[4].count('|'), 15); // 14 fields: no CHV_DOCe before layout 006
}

} // namespace
