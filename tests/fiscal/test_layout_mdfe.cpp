// The MDF-e file ACBrMonitor reads, written by hand from the MDF-e 3.00 layout's fields (INI
// keys, their sizes and codes), byte for byte; the value forms; the send through the batch.
#include "EncenacaoTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "../support/ScriptedDialogs.h"

#include <data/dtmNFE.h>
#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/LayoutTransporte.h>
#include <platform/db/MemTable.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;
using vk::test::ScriptedDialogs;

// Two trailers (one hired from a person), a hired traction unit of a company, two CT-e and one
// NF-e carried, insurance by the emitter (1) and by the contractor (2), route rs, "", sc.
const char* const kMdfe =
    "[ide]\r\n"
    "    cUF             = 43\r\n"
    "    tpAmb           = 1\r\n"
    "    tpEmit          = 1\r\n"
    "    mod             = 58\r\n"
    "    serie           = 1\r\n"
    "    nMDF            = 20\r\n"
    "    cMDF            = 30100020\r\n"
    "    modal           = 1\r\n"
    "    dhEmi           = 05/03/2024 10:20\r\n"
    "    tpemis          = 1\r\n"
    "    procEmi         = 0\r\n"
    "    verProc         = Mdfe 3.0\r\n"
    "    UFIni           = RS\r\n"
    "    UFFim           = SC\r\n"
    "    tpTransp        = 1\r\n"
    "[perc001]\r\n"
    "    UFPer           = RS\r\n"
    "[perc002]\r\n"
    "    UFPer           = SC\r\n"
    "[CARR001]\r\n"
    "    cMunCarrega     = 4314902\r\n"
    "    xMunCarrega     = PORTO ALEGRE\r\n"
    "    dhIniViagem     = 06/03/2024\r\n"
    "[emit]\r\n"
    "    cnpjcpf         = 11222333000181\r\n"
    "    ie              = 0961234567\r\n"
    "    xnome           = TRANSPORTES MODELO\r\n"
    "    xfant           = \r\n"
    "    xlgr            = \r\n"
    "    nro             = \r\n"
    "    xcpl            = \r\n"
    "    xbairro         = \r\n"
    "    cmun            = 4314902\r\n"
    "    xmun            = PORTO ALEGRE\r\n"
    "    cep             = 90010000\r\n"
    "    uf              = RS\r\n"
    "    fone            = 5133334444\r\n"
    "    email           = \r\n"
    "[infContratante001]\r\n"
    "    cnpjcpf         = 33444555000166\r\n"
    "    xnome           = CLIENTE CONTRATANTE\r\n"
    "[veicTracao]\r\n"
    "    cInt            = 1\r\n"
    "    Placa           = ABC1D23\r\n"
    "    uf              = RS\r\n"
    "    Renavam         = 12345678901\r\n"
    "    tara            = 8000\r\n"
    "    capKg           = 25000\r\n"
    "    CapM3           = 80\r\n"
    "    tpRod           = 03\r\n"
    "    tpCar           = 02\r\n"
    "      cnpjcpf         = 77666555000144\r\n"
    "      rntrc           = 01234567\r\n"
    "      xnome           = DONO FROTA\r\n"
    "      ie              = 1234\r\n"
    "      Ufprop          = RS\r\n"
    "      tpprop          = 0\r\n"
    "[moto001]\r\n"
    "    xnome           = JOAO MOTORISTA\r\n"
    "    cpf             = 12345678909\r\n"
    "[reboque001]\r\n"
    "    cInt            = 1\r\n"
    "    Placa           = REB0001\r\n"
    "    Renavam         = 111111111\r\n"
    "    tara            = 4001\r\n"
    "    capKg           = 20000\r\n"
    "    CapM3           = 60\r\n"
    "    tpCar           = 02\r\n"
    "    uf              = RS\r\n"
    "[reboque002]\r\n"
    "    cInt            = 2\r\n"
    "    Placa           = REB0002\r\n"
    "    Renavam         = 222222222\r\n"
    "    tara            = 4100\r\n"
    "    capKg           = 20000\r\n"
    "    CapM3           = 60\r\n"
    "    tpCar           = 02\r\n"
    "    uf              = SC\r\n"
    "      cnpjcpf         = 98765432100\r\n"
    "      rntrc           = 99999999\r\n"
    "      xnome           = DONO REBOQUE\r\n"
    "      ie              = ISENTO\r\n"
    "      Ufprop          = SC\r\n"
    "      tpprop          = 1\r\n"
    "[DESC001]\r\n"
    "    cMunDescarga    = 4205407\r\n"
    "    xMunDescarga    = FLORIANOPOLIS\r\n"
    "    [infCTe001001]\r\n"
    "      chCTE           = 43240311222333000181570010000000011000000014\r\n"
    "    [infCTe001002]\r\n"
    "      chCTE           = 43240311222333000181570010000000021000000020\r\n"
    "    [infNFe001001]\r\n"
    "      chNFE           = 43240399888777000155550010000001231000001233\r\n"
    "[seg001]\r\n"
    "    RespSeg         = 1\r\n"
    "    xSeg            = SEGURADORA A\r\n"
    "    CNPJ            = 44555666000199\r\n"
    "    nApol           = AP1\r\n"
    "[aver001001]\r\n"
    "    nAver           = AV1\r\n"
    "[seg002]\r\n"
    "    RespSeg         = 2\r\n"
    "    CNPJCPF         = 33444555000166\r\n"
    "    xSeg            = SEGURADORA B\r\n"
    "    CNPJ            = 55666777000188\r\n"
    "    nApol           = AP2\r\n"
    "[aver002001]\r\n"
    "    nAver           = AV2\r\n"
    "[prodPred]\r\n"
    "    tpCarga         = 05\r\n"
    "    xProd           = ARROZ\r\n"
    "[infLocalCarrega]\r\n"
    "    CEP             = 90010000\r\n"
    "[infLocalDescarrega]\r\n"
    "    CEP             = 88010000\r\n"
    "[tot]\r\n"
    "    qcte            = 2\r\n"
    "    qNfe            = 1\r\n"
    "    qMDFe           = 0\r\n"
    "    vCarga          = 1500.13\r\n"
    "    cUnid           = 01\r\n"
    "    qCarga          = 320.5000\r\n";

class LayoutMdfeTest : public EncenacaoFixture {
protected:
    void SetUp() override
    {
        EncenacaoFixture::SetUp();
        if (HasFatalFailure()) return;
        prepara(20, nullptr, false);
    }
    QByteArray escreve(const QVariantMap& config = {})
    {
        vk::cte::PedidoLayout p;
        p.idCte = 20;
        p.configuracao = config;
        p.agora = relogio.agora();
        const vk::cte::TextoLayout t = vk::cte::escreveMdfe(*nfe, p);
        EXPECT_TRUE(t.erro.isEmpty()) << t.erro.toStdString();
        return t.bytes;
    }
};

TEST_F(LayoutMdfeTest, TheBatchSendsTheManifestThroughAcbrMonitorByteForByte)
{
    encenaMdfe();
    emissor->tomaCarimbo();
    cmd->CteEletronico();
    const QString ini = com + QStringLiteral("mdfe/-fil/mdfe001000020#") + kCnpj + QStringLiteral(".ini");
    EXPECT_EQ(le(ini), QByteArray(kMdfe));
    EXPECT_EQ(le(com + QStringLiteral("ent.txt")), "MDFE.CRIARENVIARMDFE(\"" + ini.toLocal8Bit() + "\")\r\n");
    const QVariantMap l = linha(20, 58);
    EXPECT_EQ(l.value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
    EXPECT_EQ(l.value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 30100020);
    // A re-send keeps its send number whatever the clock says.
    relogio.m_agora = relogio.m_agora.addSecs(7);
    emissor->tomaCarimbo();
    cmd->CteEletronico();
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("REENVIADA"));
    EXPECT_TRUE(le(ini).contains("    cMDF            = 30100020\r\n"));
}

TEST_F(LayoutMdfeTest, TransportTypeHomologationRntrcAndObservations)
{
    encenaMdfe();
    QString erro;
    ASSERT_TRUE(cmd->Ajustar_dados_do_cte(20, erro)) << erro.toStdString();
    // The emitter's RNTRC, the homologation flag and observations.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CTE_COMPLEMENTO"), QStringLiteral("XOBS = :o"), QStringLiteral("ID_CTE = 20"),
                        {{QStringLiteral("o"), QStringLiteral("linha 1\r\nlinha 2")}});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    QByteArray b = escreve({{QStringLiteral("NRO_COPIAS2"), QStringLiteral("100")}, {QStringLiteral("NRO_RNTRC"), QStringLiteral("1234")}});
    EXPECT_TRUE(b.contains("    tpAmb           = 2\r\n"));
    EXPECT_TRUE(b.contains("    email           = \r\n[infANTT]\r\n    RNTRC           = 00001234\r\n[infContratante001]\r\n"));
    EXPECT_TRUE(b.endsWith("[infAdic]\r\n    infCpl          = linha 1;linha 2;\r\n"));
    EXPECT_TRUE(b.contains("    xnome           = TRANSPORTES MODELO\r\n")); // no homologation name in a manifest

    struct Caso {
        const char* tipo;
        const char* tpprop;
        const char* tpTransp;
        const char* cnpjcpf;
    };
    for (const Caso& c : std::vector<Caso>{{"J", "T", "1", "77666555000144"}, {"F", "T", "2", "11122233396"}, {"J", "P", "0", nullptr}}) {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CTE_CAB"), QStringLiteral("TIPO = :t, CPF = '11122233396'"),
                            QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'VEIT5'"), {{QStringLiteral("t"), QLatin1String(c.tipo)}});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CTE_ITENS"), QStringLiteral("TPPROP = :p"), QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'VEITRAK'"),
                            {{QStringLiteral("p"), QLatin1String(c.tpprop)}});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        b = escreve();
        // The carrier's own traction unit has no transporter type.
        if (*c.tpTransp == '0') EXPECT_FALSE(b.contains("tpTransp")) << c.tipo << c.tpprop;
        else EXPECT_TRUE(b.contains(QByteArray("    tpTransp        = ") + c.tpTransp + "\r\n")) << c.tipo << c.tpprop;
        const QByteArray dono = "    tpCar           = 02\r\n      cnpjcpf         = ";
        const int tracao = b.indexOf("[veicTracao]");
        if (c.cnpjcpf)
            EXPECT_EQ(b.indexOf(dono + c.cnpjcpf + "\r\n", tracao), b.indexOf("    tpCar", tracao)) << c.tipo;
        else
            EXPECT_TRUE(b.mid(tracao, b.indexOf("[moto001]") - tracao).endsWith("    tpCar           = 02\r\n"));
    }
}

TEST_F(LayoutMdfeTest, ANegativeAmountStopsTheManifestNamingIt)
{
    encenaMdfe();
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CTE_VALORES"), QStringLiteral("VLR_FLT = -1"), QStringLiteral("ID_CTE = 20 AND CAMPO_VLR = 'vCarga'"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    emissor->tomaCarimbo();
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("MDFE 20 não gerado\n\rValor negativo em vCarga do MDFE 20")).accept();
    cmd->CteEletronico();
    EXPECT_TRUE(linha(20, 58).isEmpty());
}

TEST(FormasDeValor, TheSharedValueForms)
{
    using namespace vk::cte::forma;
    for (const auto& [entrada, saida] : std::vector<std::pair<const char*, const char*>>{
             {"", "99999999"}, {"1234567", "01234567"}, {"123456789", "23456789"}})
        EXPECT_EQ(rntrc(QLatin1String(entrada)), QLatin1String(saida)) << entrada;
    EXPECT_EQ(z(1, 2), QStringLiteral("01"));
    EXPECT_EQ(z(7, 1), QStringLiteral("7"));
    for (const auto& [entrada, n, saida] : std::vector<std::tuple<const char*, int, const char*>>{
             {"0.125", 2, "0.13"}, {"0.135", 2, "0.14"}, {"2.00005", 4, "2.0001"}, {"17.5", 2, "17.50"}, {"", 2, "0.00"}, {"-3.5", 2, "3.50"}})
        EXPECT_EQ(d(QString::fromLatin1(entrada), n), QLatin1String(saida)) << entrada;
    // Send numbers: seconds of the day (10:20:05 is 37205) keep their last two digits.
    EXPECT_EQ(numeroEnvio(QTime(10, 20, 5), QStringLiteral("1"), 123, 5), 5100123);
    EXPECT_EQ(numeroEnvio(QTime(10, 20, 5), QStringLiteral("2"), 123, 6), 52000123);
    EXPECT_EQ(numeroEnvio(QTime(0, 0, 0), QStringLiteral("10"), 1234567, 6), 1234567);
}


TEST_F(LayoutMdfeTest, TheBatchReadsEachAcbrMonitorReplyBeforeTheNextCommand)
{
    encenaMdfe();
    // A second manifest in the same batch.
    (void)emissor->INSERTCTE(QStringLiteral("CTE"), {"ID_CTE", "21", "NCT", "21", "SERIE", "1", "MOD", "58", "XMUNINI", "PORTO ALEGRE",
                                                     "UFINI", "RS", "XMUNFIM", "CANOAS", "UFFIM", "RS"});
    ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
    registro.novaNota(21);
    vk::db::MemTable& n = registro.tblNotas;
    n.FieldByName(QStringLiteral("nro_not")).setValue(QStringLiteral("21"));
    n.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
    n.FieldByName(QStringLiteral("Modelo")).setValue(58);
    n.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
    n.Post();
    // ACBrMonitor answers the first manifest a while after its command.
    QByteArray saida = "OK\r\n[Retorno]\r\nChaveDFe=KM20\r\nProtocolo=9\r\n[MDFe20]\r\nCStat=100\r\nxMotivo=Autorizado o uso\r\n";
    int esperas = 0;
    relogio.aoEsperar = [&](int, int ms) {
        if (ms == 500 && ++esperas == 3) {
            QFile f(com + QStringLiteral("sai.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(saida);
        }
    };
    emissor->tomaCarimbo();
    cmd->CteEletronico();
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 2);
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("CHAVE_CTE")).toString(), QStringLiteral("KM20"));
    EXPECT_EQ(linha(21, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    EXPECT_TRUE(le(com + QStringLiteral("ent.txt")).contains("mdfe001000021"));
}

} // namespace
