// The checker's arithmetic of EFD ICMS/IPI on a file the writers wrote: the whole file passes,
// and each broken sum or field list fails naming the line that carries it.
#include "FiscalFixture.h"

using namespace vk::test;
using namespace vk::literals;
using vk::Decimal;

namespace {

class AritmeticaFiscal : public FiscalFixture {};

TEST_F(AritmeticaFiscal, EachBrokenSumFailsNamingItsLine)
{
    // A supplier's note with items, a reduction with coupons, the assessment and an inventory.
    nota({{"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"vl_doc", 300.00_dec}, {"vl_merc", 300.00_dec},
          {"vl_bc_icms", 300.00_dec}, {"vl_icms", 36.00_dec}});
    item({{"cfop", "1102"}, {"vl_item", 200.00_dec}, {"vl_bc_icms", 200.00_dec}, {"aliq_icms", 12_dec}, {"vl_icms", 24.00_dec}});
    item({{"cod_item", "1002"}, {"cfop", "1102"}, {"vl_item", 100.00_dec}, {"vl_bc_icms", 100.00_dec}, {"aliq_icms", 12_dec}, {"vl_icms", 12.00_dec}});
    auto& r = escritor->registros;
    linhaDe(r.tbl_Ecf_Equipamento, {}, {{"cod_mod", "2D"}, {"ecf_mod", "MP-4200 FI"}, {"ecf_fab", "BE0912"}, {"ecf_cx", 1}});
    linhaDe(r.tbl_Ecf_Rdz, {}, {{"cod_aut_rdz", "R1"}, {"dt_doc", QDate(2024, 1, 5)}, {"cro", 1}, {"crz", 7}, {"coo_fin", 9}, {"nro_cx", 1},
                                {"vl_brt", 10.00_dec}, {"gt_fin", 10.00_dec}});
    linhaDe(r.tbl_Ecf_CupomF, {}, {{"cod_aut_rdz", "R1"}, {"cod_mod", "2D"}, {"cod_sit", "00"}, {"num_doc", 9}, {"dt_doc", QDate(2024, 1, 5)},
                                   {"vl_doc", 10.00_dec}});
    linhaDe(r.tbl_Ecf_Itens_CF, {}, {{"cod_aut_rdz", "R1"}, {"num_doc", 9}, {"qtd_item", 1_dec}, {"unid", "UN"}, {"vl_item", 10.00_dec},
                                     {"cst_icms", "000"}, {"cfop", "5102"}, {"aliq_icms", 17_dec}, {"cod_orig_mer", "1001"}});
    linhaDe(r.tblInventario, {}, {{"cod_item", "1001"}, {"unidade", "UN"}, {"qtd", 2_dec}, {"vl_uni", 5_dec}, {"vl_item", 10.00_dec}, {"Motivo", 2},
                                  {"CST", "000"}, {"aliq_icms", 17_dec}, {"Perc_BC_Icms", 100_dec}});
    vk::efd::Dados_inventario_FC(*escritor, estado);
    const QByteArray dados = geraArquivo({[&] {
                                              vk::efd::LineC100_C170_C110Fc(*escritor, estado, true);
                                              vk::efd::LineC400_405_460_470Fc(*escritor, estado);
                                          },
                                          [&] { vk::efd::LineBloco_E(*escritor, estado); }, {}, {}, true});
    ASSERT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "E110"), QStringList{"|E110|1,7|0|0|0|36|0|0|0|0|0|0|0|34,3|0|"});

    const QStringList linhas = linhasDe(dados);
    // The first line starting with `inicio` changed (and, when given, a line put after it); the
    // checker must name the line that carries the broken sum.
    const auto muda = [&](const QString& inicio, const QString& de, const QString& para, const QString& linhaNomeada,
                          const QString& linhaNova = QString()) {
        QStringList l = linhas;
        int alvo = -1, nomeada = -1;
        for (int i = 0; i < l.size(); ++i) {
            if (alvo < 0 && l[i].startsWith(inicio)) alvo = i;
            if (nomeada < 0 && l[i].startsWith(linhaNomeada)) nomeada = i + 1;
        }
        EXPECT_GE(alvo, 0) << inicio.toStdString();
        if (alvo >= 0) l[alvo].replace(de, para);
        if (alvo >= 0 && !linhaNova.isEmpty()) l.insert(alvo + 1, linhaNova);
        const QStringList erros = vk::test::sped::verificaEfd((l.join("\r\n") + "\r\n").toLatin1(), vk::test::sped::TipoEfd::IcmsIpi);
        bool achou = false;
        for (const QString& e : erros) achou = achou || e.startsWith(QStringLiteral("linha %1:").arg(nomeada));
        return achou ? std::string() : inicio.toStdString() + " -> " + erros.join("; ").toStdString();
    };
    EXPECT_EQ(muda("|C100|", "|300|0|0|0|300|", "|301|0|0|0|300|", "|C100|"), "");            // VL_DOC against C190
    EXPECT_EQ(muda("|C190|", "|36,00|", "|36,01|", "|C100|"), "");                             // C100 VL_ICMS against C190
    EXPECT_EQ(muda("|C170|1|", "|200|12|24|", "|200|12|25|", "|C100|"), "");                   // C190 against its C170
    EXPECT_EQ(muda("|C490|", "|10,00|10,00|1,70|", "|11,00|10,00|1,70|", "|C405|"), "");      // C490 against its C470
    EXPECT_EQ(muda("|E110|", "|34,3|0|", "|34,4|0|", "|E110|"), "");                           // the balance to carry
    // E116 against the amount due: nothing is due here, so none is written and one added fails.
    EXPECT_TRUE(registros(dados, "E116").isEmpty());
    EXPECT_EQ(muda("|E110|", "|E110|", "|E110|", "|E110|", "|E116|000|0,01|31012024|0211|||||012024|"), "");
    EXPECT_EQ(muda("|H005|", "|10|02|", "|11|02|", "|H005|"), "");                             // H005 against its H010
    EXPECT_EQ(muda("|C170|1|", "||||0|", "|||0|", "|C170|1|"), "");                            // the 012 field list in a 018 file
}

TEST_F(AritmeticaFiscal, DifalIpiAndEntryStAreCheckedAgainstTheirAssessment)
{
    // An IPI taxpayer: a supplier's ST purchase with IPI credit and an own interstate sale to a
    // final consumer with its destination state's ICMS (C101) and IPI.
    escritor->parametros.Ind_ativ = QStringLiteral("0");
    estado.apuraIpi = true;
    nota({{"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"vl_doc", 112.20_dec}, {"vl_merc", 100.00_dec},
          {"vl_bc_imcs_st", 140.00_dec}, {"vl_icms_st", 7.20_dec}});
    item({{"cfop", "1403"}, {"cst_icms", "010"}, {"vl_item", 100.00_dec}, {"vl_bc_icms_st", 140.00_dec}, {"aliq_st", 18_dec},
          {"vl_icms_st", 7.20_dec}, {"cst_ipi", "00"}, {"vl_bc_ipi", 100.00_dec}, {"aliq_ipi", 5_dec}, {"vl_ipi", 5.00_dec}});
    nota({{"num_doc_not", 2}, {"control", 2}, {"chv_nfe", "43240111222333000181550010000000021000000024"}, {"vl_doc", 1100.00_dec},
          {"vl_merc", 1000.00_dec}, {"vl_bc_icms", 1000.00_dec}, {"vl_icms", 120.00_dec}, {"vl_icms_uf_dest", 75.00_dec},
          {"vl_fcp_uf_dest", 10.00_dec}});
    item({{"num_doc_not", 2}, {"control", 2}, {"cfop", "6108"}, {"vl_item", 1000.00_dec}, {"vl_bc_icms", 1000.00_dec}, {"aliq_icms", 12_dec},
          {"vl_icms", 120.00_dec}, {"cst_ipi", "50"}, {"vl_bc_ipi", 1000.00_dec}, {"aliq_ipi", 10_dec}, {"vl_ipi", 100.00_dec}});
    const QByteArray dados = geraArquivo({[&] { vk::efd::LineC100_C170_C110Fc(*escritor, estado, true); },
                                          [&] { vk::efd::LineBloco_E(*escritor, estado); }, {}, {}, true});
    ASSERT_EQ(problemas(dados), "");
    EXPECT_EQ(vk::test::sped::confereApuracao(dados).join('\n').toStdString(), "");
    EXPECT_EQ(registros(dados, "C101"), QStringList{"|C101|10|75|0|"});
    EXPECT_EQ(registros(dados, "E310"), QStringList{"|E310|1|0|75|0|0|0|75|0|75|0|0|0|10|0|0|0|10|0|10|0|0|"});
    EXPECT_EQ(registros(dados, "E316").size(), 2);
    EXPECT_EQ(registros(dados, "E510"), (QStringList{"|E510|1403|00|112,2|100|5|", "|E510|6108|50|1100|1000|100|"}));
    EXPECT_EQ(registros(dados, "E520"), QStringList{"|E520|0|100|5|0|0|0|95|"});
    // The supplier's ST is declared where the document carries it.
    EXPECT_TRUE(registros(dados, "C170").value(0).contains(QLatin1String("|140|18|7,2|"))) << registros(dados, "C170").value(0).toStdString();

    const QStringList linhas = linhasDe(dados);
    const auto muda = [&](const QString& inicio, const QString& de, const QString& para, const QString& linhaNomeada) {
        QStringList l = linhas;
        int alvo = -1, nomeada = -1;
        for (int i = 0; i < l.size(); ++i) {
            if (alvo < 0 && l[i].startsWith(inicio)) alvo = i;
            if (nomeada < 0 && l[i].startsWith(linhaNomeada)) nomeada = i + 1;
        }
        EXPECT_GE(alvo, 0) << inicio.toStdString();
        if (alvo >= 0) l[alvo].replace(de, para);
        const QStringList erros = vk::test::sped::verificaEfd((l.join("\r\n") + "\r\n").toLatin1(), vk::test::sped::TipoEfd::IcmsIpi);
        bool achou = false;
        for (const QString& e : erros) achou = achou || e.startsWith(QStringLiteral("linha %1:").arg(nomeada));
        return achou ? std::string() : inicio.toStdString() + " -> " + erros.join("; ").toStdString();
    };
    EXPECT_EQ(muda("|E310|", "|75|0|75|0|0|0|10|", "|75|0|74|0|0|0|10|", "|E310|"), "");   // VL_RECOL_DIFAL
    EXPECT_EQ(muda("|E316|000|", "|75|", "|74|", "|E310|"), "");                          // the obligations against E310
    EXPECT_EQ(muda("|E520|", "|100|5|", "|101|5|", "|E520|"), "");                        // VL_DEB_IPI against E510
    EXPECT_EQ(muda("|E520|", "|0|95|", "|0|96|", "|E520|"), "");                          // the IPI balance
    EXPECT_EQ(muda("|C170|1|", "|140|18|7,2|", "|140|18|0|", "|C170|1|"), "");             // entry ST base without its ST
    EXPECT_EQ(muda("|C170|1|", "|00||100|", "|||100|", "|C170|1|"), "");                  // IPI without its situation
    EXPECT_EQ(muda("|C190|000|6108|", "|1100|1000,00|", "|1100|0|", "|C190|000|6108|"), ""); // 000 without a base
    // An IPI taxpayer's file without its IPI assessment.
    {
        QStringList l;
        for (const QString& x : linhas)
            if (!x.startsWith(QLatin1String("|E5"))) l << x;
        const QStringList erros = vk::test::sped::verificaEfd((l.join("\r\n") + "\r\n").toLatin1(), vk::test::sped::TipoEfd::IcmsIpi);
        EXPECT_TRUE(erros.join('\n').contains(QStringLiteral("sem a apuração do IPI (E500)"))) << erros.join('\n').toStdString();
    }
    // The documents against the assessment: C101 and E310 of the state.
    QString c101 = QString::fromLatin1(dados);
    c101.replace(QStringLiteral("|C101|10|75|0|"), QStringLiteral("|C101|10|76|0|"));
    EXPECT_FALSE(vk::test::sped::confereApuracao(c101.toLatin1()).isEmpty());
}

} // namespace
