// The fuel-station registers 1300 to 1370 of EFD ICMS/IPI written through the frame from staged
// fuel sets, each file checked whole by the structural checker (the Guia's fields and its stock
// arithmetic) and line by line against the values worked out here.
#include "FrameFixture.h"

#include <platform/db/MemTable.h>
#include <taxfiles/writers/rules/BlocoCombustivelEfd.h>
#include <tests/support/EstruturaSped.h>

#include <QDir>

using namespace vk::test;
using vk::efd::Dados_de_Posto_combustivelFC;

namespace {

class BlocoCombustivel : public FrameFixture {
protected:
    QString arquivo() const { return folder() + QStringLiteral("/saida/SpedFiscal.txt"); }
    void SetUp() override
    {
        FrameFixture::SetUp();
        QDir().mkpath(folder() + QStringLiteral("/saida"));
        escritor->Open_File();
    }
    void TearDown() override
    {
        escritor->Close_File();
        FrameFixture::TearDown();
    }
    static void poe(vk::db::MemTable& t, const QVariantMap& valores)
    {
        t.Append();
        for (auto it = valores.begin(); it != valores.end(); ++it) t.FieldByName(it.key()).setValue(it.value());
        t.Post();
    }
    // One fuel day: the day row, its tank and the nozzles that fed the sales.
    void dia(const QString& perda, const QString& sobra, const QString& fecha, const QString& fechaTq)
    {
        auto& r = escritor->registros;
        const int serial = 45332;
        poe(r.tblMov_comb, {{"cod_pro_lmc", "1"}, {"cod_item", "1"}, {"dt_fech", QDate(2024, 2, 10)}, {"dt_fecha_int", serial},
                            {"cod_comb", "910101001"}, {"est_abe", "10000"}, {"vol_entrada", "5000"}, {"vol_perda", perda},
                            {"vol_sobra", sobra}, {"fecha_fisico", fecha}, {"vol_venda", "4500"}});
        poe(r.tblMov_comb_tq, {{"cod_pro_lmc", "1"}, {"cod_item", "0"}, {"dt_fecha_int", serial}, {"num_tq", 1}, {"est_abe", "10000"},
                               {"vol_entrada", "5000"}, {"vol_venda", "4500"}, {"vol_perda", perda}, {"vol_sobra", sobra},
                               {"fech_fisico", fechaTq}});
        poe(r.tblMov_Cob_vol_v, {{"cod_pro_lmc", "1"}, {"cod_item", "0"}, {"dt_fecha_int", serial}, {"num_tq", 1}, {"num_bico", 1},
                                 {"val_abe", "100"}, {"val_fec", "3100"}, {"val_afer", "0"}, {"val_venda", "3000"}});
        poe(r.tblMov_Cob_vol_v, {{"cod_pro_lmc", "1"}, {"cod_item", "0"}, {"dt_fecha_int", serial}, {"num_tq", 1}, {"num_bico", 2},
                                 {"val_abe", "50"}, {"val_fec", "1550"}, {"val_afer", "0"}, {"val_venda", "1500"}});
    }
    // A pump of two nozzles with three seals.
    void bomba()
    {
        auto& r = escritor->registros;
        for (int bico : {1, 2})
            poe(r.tblBombas, {{"cod_pro_lmc", "1"}, {"cod_bomba", 1}, {"num_bico", bico}, {"num_tq", 1}, {"cod_item", "1"},
                              {"cod_comb", "910101001"}, {"serie", "SER-1"}, {"fabricante", "Wayne"}, {"modelo", "Duplex"},
                              {"tp_med", "1"}});
        for (const char* l : {"L1", "L2", "L3"})
            poe(r.tblBombas_lacre, {{"cod_bomba", 1}, {"num_bico", 1}, {"nro_lacre", QString::fromLatin1(l)}, {"data_lacre", QDate(2024, 1, 5)}});
    }
    // A whole EFD ICMS/IPI file with the fuel registers in block 1; its lines of block 1.
    QStringList gera()
    {
        escritor->CriaArquivo(arquivo());
        linha(QStringLiteral("0000"), {"018", "0", "01022024", "29022024", "POSTO EXEMPLO LTDA", "11222333000181", "", "SP",
                                       "123456789012", "3523909", "", "", "A", "1"}, QStringLiteral("0"));
        linha(QStringLiteral("0001"), {"0"}, QStringLiteral("0"));
        linha(QStringLiteral("0005"), {"POSTO EXEMPLO", "13300000", "RUA DO COMERCIO", "50", "", "CENTRO", "1140041000", "", ""},
              QStringLiteral("0"));
        linha(QStringLiteral("0100"), {"MARIA CONTADORA", "12345678909", "1SP123456", "", "13300000", "RUA DAS FLORES", "100", "",
                                       "CENTRO", "1140042000", "", "maria@exemplo.com.br", "3523909"}, QStringLiteral("0"));
        linha(QStringLiteral("0190"), {"L", "LITRO"}, QStringLiteral("0"));
        escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0990")) + QStringLiteral("|6|"));
        ++escritor->contador(QStringLiteral("0"));
        for (const char* b : {"B", "C", "D", "E", "G", "H", "K"}) blocoVazio(QLatin1String(b));
        // Block 1 as the driver writes it around the fuel registers.
        escritor->contador(QStringLiteral("1")) = 1;
        const QString abre = escritor->ContaBloco(QStringLiteral("1001"));
        escritor->EscreveLinha(abre + (escritor->registros.tblBombas.IsEmpty() ? QStringLiteral("|1|") : QStringLiteral("|0|")));
        Dados_de_Posto_combustivelFC(*escritor);
        ++escritor->contador(QStringLiteral("1"));
        escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("1990")) + QLatin1Char('|')
                               + QString::number(escritor->contador(QStringLiteral("1"))) + QLatin1Char('|'));
        escritor->Line9999Fc();
        escritor->FechaArquivo();
        const QByteArray dados = le(arquivo());
        EXPECT_EQ(vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString(), "");
        QStringList bloco1;
        for (const QString& l : linhasDe(dados))
            if (l.startsWith(QLatin1String("|1"))) bloco1 << l;
        return bloco1;
    }
};

TEST_F(BlocoCombustivel, TheBookDayWithItsTankNozzlesAndAPumpOfTwoNozzles)
{
    dia("50", "0", "10450", "10450");
    bomba();
    EXPECT_EQ(gera(), (QStringList{
                          "|1001|0|",
                          "|1300|1|10022024|10000,000|5000,000|15000,000|4500,000|10500,000|50,000|0,000|10450,000|",
                          "|1310|1|10000,000|5000,000|15000,000|4500,000|10500,000|50,000|0,000|10450,000|",
                          "|1320|1||||||3100,000|100,000|0,000|3000,000|",
                          "|1320|2||||||1550,000|50,000|0,000|1500,000|",
                          // One 1350 per staged nozzle row, each with the pump's seals and its own 1370.
                          "|1350|SER-1|Wayne|Duplex|1|",
                          "|1360|L1|05012024|", "|1360|L2|05012024|", "|1360|L3|05012024|",
                          "|1370|1|1|1|",
                          "|1350|SER-1|Wayne|Duplex|1|",
                          "|1360|L1|05012024|", "|1360|L2|05012024|", "|1360|L3|05012024|",
                          "|1370|2|1|1|",
                          "|1990|16|",
                      }));
}

TEST_F(BlocoCombustivel, LossAndGainNettedForTheDayOnlyWhenBothAreAboveZero)
{
    struct Caso {
        const char *perda, *sobra, *fecha;
        QString dia, tanque;
    } casos[] = {
        // expected 10500: loss 5 and gain 2 close at 10497; the day nets them, the tank keeps them.
        {"5", "2", "10497", "|3,000|0,000|10497,000|", "|5,000|2,000|10497,000|"},
        {"2", "5", "10503", "|0,000|3,000|10503,000|", "|2,000|5,000|10503,000|"},
        {"0", "2", "10502", "|0,000|2,000|10502,000|", "|0,000|2,000|10502,000|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perda + std::string("/") + c.sobra);
        // Each file a run of its own.
        escritor->Close_File();
        escritor->Open_File();
        dia(QString::fromLatin1(c.perda), QString::fromLatin1(c.sobra), QString::fromLatin1(c.fecha), QString::fromLatin1(c.fecha));
        bomba();
        const QStringList l = gera();
        ASSERT_GE(l.size(), 3);
        EXPECT_TRUE(l[1].endsWith(c.dia)) << l[1].toStdString();
        EXPECT_TRUE(l[2].endsWith(c.tanque)) << l[2].toStdString();
    }
}

TEST_F(BlocoCombustivel, NoPumpNoFuelRegisters)
{
    dia("50", "0", "10450", "10450");
    EXPECT_EQ(gera(), (QStringList{"|1001|1|", "|1990|2|"}));
}

TEST_F(BlocoCombustivel, TheCheckerRefusesAStockThatDoesNotAddUp)
{
    dia("50", "0", "10450", "10450");
    bomba();
    gera();
    QByteArray dados = le(arquivo());
    dados.replace("|1300|1|10022024|10000,000|5000,000|15000,000|4500,000|10500,000|50,000|0,000|10450,000|",
                  "|1300|1|10022024|10000,000|5000,000|15000,000|4500,000|10500,000|50,000|0,000|10400,000|");
    dados.replace("|1320|2||||||1550,000|50,000|0,000|1500,000|", "|1320|2||||||1550,000|50,000|0,000|1400,000|");
    const QString erros = vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi).join(QLatin1Char('\n'));
    EXPECT_TRUE(erros.contains(QStringLiteral("1300: FECH_FISICO"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("1320: VOL_VENDAS"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("1310: VOL_SAIDAS"))) << erros.toStdString();
}

TEST_F(BlocoCombustivel, AFailureEndsTheRunWithNoFile)
{
    dia("50", "0", "10450", "10450");
    bomba();
    escritor->CriaArquivo(arquivo());
    escritor->registros.tblMov_comb_tq.Close(); // a staged set lost mid-run
    try {
        Dados_de_Posto_combustivelFC(*escritor);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8("Erro de importação com arquivo LMC.\r\n")));
    }
    escritor->AbandonaArquivo();
    EXPECT_FALSE(QFile::exists(arquivo()));
}

} // namespace
