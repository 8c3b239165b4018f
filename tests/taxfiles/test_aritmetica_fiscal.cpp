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

} // namespace
