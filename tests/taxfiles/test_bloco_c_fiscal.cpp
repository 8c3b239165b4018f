// Block C of EFD ICMS/IPI: the documents in store and direct mode (C100 to C195, the 0460
// observations, the retained-ST lines and the assessment totals) and the fiscal printers (C400 to
// C490). Every file passes the structural checker with the Guia's arithmetic.
#include "FiscalFixture.h"

using namespace vk::test;
using namespace vk::literals;
using vk::Decimal;

namespace {

class BlocoC : public FiscalFixture {
protected:
    // An own NF-e exit of 100.00 and 50.00, CST 000, 5102, 18 %.
    void saidaPropria()
    {
        nota({{"vl_doc", 150.00_dec}, {"vl_merc", 150.00_dec}, {"vl_bc_icms", 150.00_dec}, {"vl_icms", 27.00_dec}});
        item({{"vl_item", 100.00_dec}, {"vl_bc_icms", 100.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 18.00_dec}});
        item({{"cod_item", "1002"}, {"vl_item", 50.00_dec}, {"vl_bc_icms", 50.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 9.00_dec}});
    }
};

TEST_F(BlocoC, AnOwnExitGivesOneGroupAndTheDebitWithItemsOnlyInDirectMode)
{
    for (const bool direto : {false, true}) {
        SCOPED_TRACE(direto ? "direct" : "store");
        TearDown();
        SetUp();
        saidaPropria();
        const QByteArray dados = direto ? geraArquivo({[&] { vk::efd::LineC100_C170_C110Fc(*escritor, estado, true); }, {}, {}, {}, true})
                                        : (blocoCGuardado(), geraArquivo({}));
        EXPECT_EQ(problemas(dados), "");
        EXPECT_EQ(registros(dados, "C190"), QStringList{"|C190|000|5102|18,00|150|150,00|27,00|0,00|0,00|0,00|0,00||"});
        EXPECT_EQ(registros(dados, "C170").size(), direto ? 2 : 0);
        EXPECT_EQ(estado.apuracao.TotalDebitos, 27.00_dec);
        EXPECT_EQ(escritor->estado.notasVenda.quantidade, 1);
        if (!direto) EXPECT_EQ(chaves("Z%").value(0), "Z00000002");
    }
}

TEST_F(BlocoC, ASuppliersNoteHasItsItemsInBothModesAndGivesTheCredit)
{
    for (const bool direto : {false, true}) {
        SCOPED_TRACE(direto ? "direct" : "store");
        TearDown();
        SetUp();
        nota({{"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"vl_doc", 200.00_dec}, {"vl_merc", 200.00_dec},
              {"vl_bc_icms", 200.00_dec}, {"vl_icms", 24.00_dec}});
        item({{"cfop", "1102"}, {"vl_item", 200.00_dec}, {"vl_bc_icms", 200.00_dec}, {"aliq_icms", 12_dec}, {"vl_icms", 24.00_dec}});
        const QByteArray dados = direto ? geraArquivo({[&] { vk::efd::LineC100_C170_C110Fc(*escritor, estado, true); }, {}, {}, {}, true})
                                        : (blocoCGuardado(), geraArquivo({}));
        EXPECT_EQ(problemas(dados), "");
        const QStringList c170 = registros(dados, "C170");
        ASSERT_EQ(c170.size(), 1);
        // The field list of the declared layout: 38 fields and the closing separator.
        EXPECT_EQ(c170[0].count(QLatin1Char('|')), 39);
        EXPECT_TRUE(c170[0].startsWith("|C170|1|1001||1|UN|200|0|0|000|1102||200|12|24|0|0|0|")) << c170[0].toStdString();
        EXPECT_EQ(estado.apuracao.TotalCreditos, 24.00_dec);
        EXPECT_EQ(estado.apuracao.TotalDebitos, Decimal());
        EXPECT_EQ(escritor->estado.notasCompra.quantidade, 1);
        EXPECT_EQ(escritor->estado.notasCompra.valor, 200.00_dec);
    }
}

TEST_F(BlocoC, ItemsBeforeLayout013HaveNoDiscountOnNonTaxedField)
{
    periodo(QDate(2018, 1, 1));
    nota({{"ind_oper", "0"}, {"ind_emit", "1"}, {"vl_doc", 10_dec}, {"vl_merc", 10_dec}});
    item({{"cst_icms", "040"}, {"cfop", "1102"}, {"vl_item", 10_dec}});
    blocoCGuardado();
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "C170").value(0).count(QLatin1Char('|')), 38);
}

TEST_F(BlocoC, AnExcludedCfopLeavesTheDocumentAndItsGroupHasNothing)
{
    escritor->parametros.s_p_c_ExcluiBC_C190 = {"5.929 cupom", "5403"};
    nota({{"vl_doc", 150.00_dec}, {"vl_merc", 150.00_dec}, {"vl_bc_icms", 150.00_dec}, {"vl_icms", 27.00_dec}});
    item({{"vl_item", 100.00_dec}, {"vl_bc_icms", 100.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 18.00_dec}});
    item({{"cfop", "5929"}, {"vl_item", 50.00_dec}, {"vl_bc_icms", 50.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 9.00_dec}});
    blocoCGuardado();
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_TRUE(registros(dados, "C100").value(0).contains("|100|0|0|0|150|9|0|0|0|100|18|")) << registros(dados, "C100").value(0).toStdString();
    EXPECT_EQ(registros(dados, "C190"), (QStringList{"|C190|000|5102|18,00|100|100,00|18,00|0,00|0,00|0,00|0,00||",
                                                     "|C190|000|5929|18,00|0|0,00|0,00|0,00|0,00|0,00|0,00||"}));
    EXPECT_EQ(estado.apuracao.TotalDebitos, 18.00_dec);
}

TEST_F(BlocoC, ObservationsQuoteIpiFirstThenStAndAnOwnNoteDeclaresItsStWhateverTheSetting)
{
    // One group with IPI and ST, a 5933 group with IPI; the reduction of a CST 020 group whose base
    // and ST pass the operation is none. The ST of the shop's own note is the shop's: declared with
    // the ST credit setting on or off; the groups carry their IPI.
    const struct {
        bool creditoSt;
        QStringList c195, obs0460, c190;
    } casos[] = {
        {true,
         {"|C195|001001|Valor IPI R$ 10,00|", "|C195|001002|Imp.Ret. por Subst.Trib.: BC: 120,00 VL Icm St: 5,00|",
          "|C195|001003|Valor IPI R$ 2,00|"},
         {"|0460|001001|Valor IPI incluso no total da operacao, ref. agrupamento: CFOP = 5401 ; CTS_ICMS = 010 ; ALIQ_ICMS = 18|",
          "|0460|001002|Imposto Retido por Substituicao Tributaria: CFOP = 5401 ; CTS_ICMS = 010 ; R$ 5,00|",
          "|0460|001003|Valor IPI incluso no total da operacao, ref. agrupamento: CFOP = 5933 ; CTS_ICMS = 041 ; ALIQ_ICMS = 0|"},
         {"|C190|010|5401|18,00|115|100,00|18,00|120,00|5,00|0,00|10,00||", "|C190|020|5102|18,00|20|30,00|5,40|0,00|0,00|0,00|0,00||",
          "|C190|090|5933|0,00|22|0,00|0,00|0,00|0,00|0,00|2,00||"}},
        {false,
         {"|C195|001001|Valor IPI R$ 10,00|", "|C195|001002|Imp.Ret. por Subst.Trib.: BC: 120,00 VL Icm St: 5,00|",
          "|C195|001003|Valor IPI R$ 2,00|"},
         {"|0460|001001|Valor IPI incluso no total da operacao, ref. agrupamento: CFOP = 5401 ; CTS_ICMS = 010 ; ALIQ_ICMS = 18|",
          "|0460|001002|Imposto Retido por Substituicao Tributaria: CFOP = 5401 ; CTS_ICMS = 010 ; R$ 5,00|",
          "|0460|001003|Valor IPI incluso no total da operacao, ref. agrupamento: CFOP = 5933 ; CTS_ICMS = 041 ; ALIQ_ICMS = 0|"},
         {"|C190|010|5401|18,00|115|100,00|18,00|120,00|5,00|0,00|10,00||", "|C190|020|5102|18,00|20|30,00|5,40|0,00|0,00|0,00|0,00||",
          "|C190|090|5933|0,00|22|0,00|0,00|0,00|0,00|0,00|2,00||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.creditoSt ? "ST credit" : "no ST credit");
        TearDown();
        SetUp();
        escritor->estado.creditoIcmsSt = c.creditoSt;
        nota({{"vl_doc", 157.00_dec}, {"vl_merc", 140.00_dec}, {"vl_bc_icms", 130.00_dec}, {"vl_icms", 23.40_dec},
              {"vl_bc_imcs_st", 120.00_dec}, {"vl_icms_st", 5.00_dec}, {"vl_ipi", 12.00_dec}});
        item({{"cst_icms", "010"}, {"cfop", "5401"}, {"vl_item", 100.00_dec}, {"vl_bc_icms", 100.00_dec}, {"aliq_icms", 18_dec},
              {"vl_icms", 18.00_dec}, {"vl_bc_icms_st", 120.00_dec}, {"aliq_st", 18_dec}, {"vl_icms_st", 5.00_dec}, {"vl_ipi", 10.00_dec}});
        item({{"cst_icms", "020"}, {"vl_item", 20.00_dec}, {"vl_bc_icms", 30.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 5.40_dec}});
        item({{"cst_icms", "041"}, {"cfop", "5933"}, {"vl_item", 20.00_dec}, {"vl_ipi", 2.00_dec}});
        blocoCGuardado();
        EXPECT_EQ(guardadas("0460"), c.obs0460);
        const QByteArray dados = geraArquivo({});
        EXPECT_EQ(registros(dados, "C195"), c.c195);
        EXPECT_EQ(registros(dados, "C190"), c.c190);
        // The document's ST and IPI are its groups'.
        EXPECT_TRUE(registros(dados, "C100").value(0).endsWith("|120|5|12|0|0|0|0|")) << registros(dados, "C100").value(0).toStdString();
        EXPECT_EQ(problemas(dados), "");
    }
}

TEST_F(BlocoC, RetainedStGivesTheSubAssessmentLinesInTheirOrder)
{
    const QString entrada = QStringLiteral("Entrada de mercadorias recebida pelo estabelecimento que tenham sido submetidas ao regime da ST");
    const struct {
        bool rotSt;
        const char* indOper;
        QStringList linhas;
        Decimal entradas, saidas;
    } casos[] = {
        {false, "0",
         {"|1921|RS021921|" + entrada + "|15|",
          "|1923|C1|55|1||1|10012024|1001|10|43240111222333000181550010000000011000000019|",
          "|1923|C1|55|1||1|10012024|1002|5|43240111222333000181550010000000011000000019|"},
         15_dec, Decimal()},
        {true, "1",
         {"|1921|RS001921|Saida de mercadoria destinada a revenda|15|",
          "|1923|C1|55|1||1|10012024||15|43240111222333000181550010000000011000000019|"},
         Decimal(), 15_dec},
        {true, "0", {}, Decimal(), Decimal()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.rotSt ? "ROT-ST " : "") + c.indOper);
        TearDown();
        SetUp();
        escritor->parametros.RotST = c.rotSt;
        nota({{"ind_oper", c.indOper}, {"vl_doc", 100.00_dec}, {"vl_merc", 100.00_dec}});
        item({{"cst_icms", "060"}, {"cfop", c.indOper == std::string("0") ? "1403" : "5405"}, {"vl_item", 60.00_dec}, {"vlr_st_ret", 10_dec}});
        item({{"cod_item", "1002"}, {"cst_icms", "060"}, {"cfop", c.indOper == std::string("0") ? "1403" : "5405"}, {"vl_item", 40.00_dec},
              {"vlr_st_ret", 5_dec}});
        blocoCGuardado();
        EXPECT_EQ(guardadas("ST%", "N_REG"), c.linhas);
        EXPECT_EQ(estado.apuracao.StEntradas, c.entradas);
        EXPECT_EQ(estado.apuracao.StSaidas, c.saidas);
        const QByteArray dados = geraArquivo({{}, {}, {}, [&] { vk::efd::LineBloco_Gerar_dados_1920(*escritor, estado); }});
        EXPECT_EQ(problemas(dados), "");
    }
}

TEST_F(BlocoC, ANfceHasNoParticipantNorStFieldsAndTheFiveHundredthDocumentCommits)
{
    const auto chave = [](int n) { return QStringLiteral("4324011122233300018165001%1").arg(n, 19, 10, QLatin1Char('0')); };
    for (int n = 1; n <= 501; ++n) {
        nota({{"cod_mod", "65"}, {"num_doc_not", n}, {"control", n}, {"vl_doc", 10.00_dec}, {"vl_merc", 10.00_dec}, {"vl_bc_icms", 10.00_dec},
              {"vl_icms", 1.70_dec}, {"chv_nfe", chave(n)}});
        item({{"num_doc_not", n}, {"control", n}, {"cfop", "5102"}, {"vl_item", 10.00_dec}, {"vl_bc_icms", 10.00_dec}, {"aliq_icms", 17_dec},
              {"vl_icms", 1.70_dec}});
    }
    // What another connection sees: the staged lines are committed every 500 documents.
    int vistos = -1;
    escritor->progresso = [&](QChar, int, int) {
        if (vistos < 0 && escritor->registros.tblB_C100.RecNo() == 501) {
            vk::db::Database outro;
            outro.connect(nfe->dtbNFE.params());
            vk::db::Query q(outro, QStringLiteral("select count(*) from EFDCONSOLIDA where LINE starting with '|C100|'"), {});
            q.Open();
            vistos = q.value(0).toInt();
        }
        return true;
    };
    blocoCGuardado();
    escritor->progresso = nullptr;
    EXPECT_EQ(vistos, 500);
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "C100").value(0),
              "|C100|1|0||65|00|1|1|" + chave(1) + "|10012024|10012024|10|0|0|0|10|9|0|0|0|10|1,7||||||||");
    EXPECT_EQ(registros(dados, "C170").size(), 0);
    EXPECT_EQ(escritor->estado.itensNfce.quantidade, 501);
    EXPECT_EQ(escritor->estado.itensNfce.valor, 5010.00_dec);
    EXPECT_EQ(estado.apuracao.TotalDebitos, 851.70_dec);
}

class Impressoras : public FiscalFixture {
protected:
    void reducao()
    {
        auto& r = escritor->registros;
        linhaDe(r.tbl_Ecf_Equipamento, {}, {{"cod_mod", "2D"}, {"ecf_mod", "MP-4200 FI"}, {"ecf_fab", "BE091210100011220000"}, {"ecf_cx", 1}});
        linhaDe(r.tbl_Ecf_Rdz, {}, {{"cod_aut_rdz", "R1"}, {"dt_doc", QDate(2024, 1, 5)}, {"cro", 1}, {"crz", 100}, {"coo_fin", 2000},
                                    {"nro_cx", 1}, {"vl_brt", 32.00_dec}, {"gt_fin", 5032.00_dec}});
        linhaDe(r.tbl_Ecf_Rdz_Tot, {}, {{"cod_aut_rdz", "R1"}, {"cod_tot_par", "T1800"}, {"vlr_acum_tot", 30.00_dec}});
        linhaDe(r.tbl_Ecf_Rdz_Tot, {}, {{"cod_aut_rdz", "R1"}, {"cod_tot_par", "F1"}, {"vlr_acum_tot", 2.00_dec}});
        linhaDe(r.tbl_Ecf_CupomF, {}, {{"cod_aut_rdz", "R1"}, {"cod_mod", "2D"}, {"cod_sit", "00"}, {"num_doc", 1990}, {"dt_doc", QDate(2024, 1, 5)},
                                       {"vl_doc", 32.00_dec}, {"cpf_cnpj", "123.456.789-09"}, {"nom_adq", " JOSE "}});
        for (const auto& [valor, aliq] : {std::pair{10.00_dec, 18_dec}, {20.00_dec, 18_dec}, {2.00_dec, Decimal()}})
            linhaDe(r.tbl_Ecf_Itens_CF, {}, {{"cod_aut_rdz", "R1"}, {"num_doc", 1990}, {"qtd_item", 1_dec}, {"unid", "UN"}, {"vl_item", valor},
                                             {"cst_icms", aliq > 0 ? "000" : "040"}, {"cfop", "5102"}, {"aliq_icms", aliq},
                                             {"cod_orig_mer", "1001"}});
    }
};

TEST_F(Impressoras, ProfileAWritesTheCouponsAndOneGroupPerCstCfopAndRateProfileBOnlyTheGroups)
{
    for (const char* perfil : {"A", "b"}) {
        SCOPED_TRACE(perfil);
        TearDown();
        SetUp();
        escritor->parametros.Perfil = QLatin1String(perfil);
        reducao();
        const QByteArray dados = geraArquivo({[&] { vk::efd::LineC400_405_460_470Fc(*escritor, estado); }, {}, {}, {}, true});
        EXPECT_EQ(problemas(dados), "");
        EXPECT_EQ(registros(dados, "C420"), (QStringList{"|C420|T1800|30,00|1||", "|C420|F1|2,00|||"}));
        const bool a = QLatin1String(perfil) == QLatin1String("A");
        EXPECT_EQ(registros(dados, "C460"), a ? QStringList{"|C460|2D|00|1990|05012024|32,00|0,00|0,00|12345678909|JOSE|"} : QStringList{});
        EXPECT_EQ(registros(dados, "C470").size(), a ? 3 : 0);
        EXPECT_EQ(registros(dados, "C490"), (a ? QStringList{"|C490|000|5102|18,00|30,00|30,00|5,40||", "|C490|040|5102|0,00|2,00|0,00|0,00||"}
                                                 : QStringList{}));
        EXPECT_EQ(estado.apuracao.TotalDebitos, a ? 5.40_dec : Decimal());
        EXPECT_EQ(estado.icmsCupons, a ? 5.40_dec : Decimal());
        EXPECT_EQ(escritor->estado.itensCupom.quantidade, a ? 1 : 0);
    }
}

} // namespace

namespace {

TEST_F(BlocoC, AnEntryShareOutFreightAndDiscountAndCarriesItsTextAndServices)
{
    linhaDe(escritor->registros.tblB_0450, {}, {{"cod_inf", "7"}, {"txt", "Entrega | parcial"}});
    nota({{"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"cod_mod", "01"}, {"chv_nfe", ""}, {"cod_inf", "7"}, {"vl_doc", 105.00_dec},
          {"vl_merc", 100.00_dec}, {"vl_frt", 10.00_dec}, {"vl_desc", 5.00_dec}, {"vl_bc_icms", 100.00_dec}, {"vl_icms", 12.00_dec},
          {"vl_bc_iss", 30.00_dec}, {"vl_iss", 1.50_dec}});
    item({{"cfop", "1102"}, {"vl_item", 60.00_dec}, {"vl_bc_icms", 60.00_dec}, {"aliq_icms", 12_dec}, {"vl_icms", 7.20_dec}});
    item({{"cod_item", "1002"}, {"cfop", "1102"}, {"vl_item", 40.00_dec}, {"vl_bc_icms", 40.00_dec}, {"aliq_icms", 12_dec}, {"vl_icms", 4.80_dec},
          {"vl_bc_iss", 30.00_dec}, {"aliq_iss", 5_dec}, {"vl_iss", 1.50_dec}});
    blocoCGuardado();
    const QByteArray dados = geraArquivo({});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "C110"), QStringList{"|C110|7|Entrega / parcial|"});
    EXPECT_EQ(registros(dados, "C130"), QStringList{"|C130|30|30|1,5|0|0|0|0|"});
    const QStringList c170 = registros(dados, "C170");
    ASSERT_EQ(c170.size(), 2);
    EXPECT_TRUE(c170[0].startsWith("|C170|1|1001||1|UN|60|3|0|000|1102||60|12|7,2|")) << c170[0].toStdString();
    EXPECT_TRUE(c170[1].startsWith("|C170|2|1002||1|UN|40|2|0|000|1102||40|12|4,8|")) << c170[1].toStdString();
    EXPECT_EQ(registros(dados, "C172"), QStringList{"|C172|30|5|1,5|"});
    // An entry's operation: the items less the discount plus the freight shared out.
    EXPECT_EQ(registros(dados, "C190"), QStringList{"|C190|000|1102|12,00|105|100,00|12,00|0,00|0,00|0,00|0,00||"});
    EXPECT_EQ(estado.apuracao.TotalCreditos, 12.00_dec);
}

TEST_F(BlocoC, AFailureWhileWritingNamesTheDataAndStopsTheWriter)
{
    linhaDe(escritor->registros.tblInventario, {}, {{"cod_item", "1001"}, {"unidade", "UN"}, {"qtd", 1_dec}, {"vl_uni", 1_dec}, {"vl_item", 1_dec},
                                                   {"Motivo", 2}});
    linhaDe(escritor->registros.tbl_Ecf_Equipamento, {}, {{"cod_mod", "2D"}, {"ecf_cx", 1}});
    // The fiscal database gone in the middle of the run.
    nfe->dtbNFE.disconnect();
    const struct {
        const char* inicio;
        std::function<void()> escritor;
    } casos[] = {
        {"Erro de importação com arquivo de inventário.\r\nLinha: INV - 1\r\nReferente: COD: 1001\r\n",
         [&] { vk::efd::Dados_inventario_FC(*escritor, estado); }},
        {"Erro de importação com arquivo de cupom fiscal.\r\nLinha: \r\nReferente: \r\n", [&] { vk::efd::LineC400_405_460_470Fc(*escritor, estado); }},
    };
    for (const auto& c : casos) {
        try {
            c.escritor();
            ADD_FAILURE() << c.inicio;
        } catch (const vk::efd::ErroDeImportacao& x) {
            EXPECT_TRUE(QString::fromUtf8(x.what()).startsWith(QString::fromUtf8(c.inicio))) << x.what();
        }
    }
    nfe->dtmConectBanco(true);
}

} // namespace
