// The CT-e INI ACBrMonitor reads, written by hand from the CT-e 4.00 layout's fields (keys, sizes,
// codes), byte for byte, and sent through the batch with ACBrMonitor chosen for CT-e.
#include "EncenacaoTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <data/dtmNFE.h>
#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/LayoutTransporte.h>
#include <platform/db/MemTable.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;

// Regime normal, CST 60; a paper note as item 2; three duplicates (no zero discount on the bill);
// a hired vehicle; a component of value 0 left out.
const char* const kCte =
    "[infCte]\r\n"
    "    versao=4.00\r\n"
    "[ide]\r\n"
    "    cCT             = 30100030\r\n"
    "    CFOP            = 5353\r\n"
    "    natOp           = PRESTACAO DE SERVICO\r\n"
    "    forPag          = 0\r\n"
    "    mod             = 57\r\n"
    "    serie           = 1\r\n"
    "    nCT             = 30\r\n"
    "    dhEmi           = 05/03/2024 10:20\r\n"
    "    tpImp           = 1\r\n"
    "    tpemis          = 1\r\n"
    "    procEmi         = 0\r\n"
    "    verProc         = cte2g\r\n"
    "    tpCTe           = 0\r\n"
    "    refCTe          = \r\n"
    "    cMunEnv         = 4314902\r\n"
    "    xMunEnv         = PORTO ALEGRE\r\n"
    "    UFEnv           = RS\r\n"
    "    modal           = 01\r\n"
    "    tpServ          = 0\r\n"
    "    cMunIni         = 4314902\r\n"
    "    xMunIni         = PORTO ALEGRE\r\n"
    "    UFIni           = RS\r\n"
    "    cMunFim         = 4304606\r\n"
    "    xMunFim         = CANOAS\r\n"
    "    UFFim           = RS\r\n"
    "    retira          = 1\r\n"
    "    xDetRetira      = \r\n"
    "    cUF             = 43\r\n"
    "    indIEToma       = 1\r\n"
    "[toma3]\r\n"
    "    Toma            = 0\r\n"
    "[compl]\r\n"
    "    xCaracAd        = \r\n"
    "    xCaracSer       = \r\n"
    "    xEmi            = ANA\r\n"
    "    tpPer           = 0\r\n"
    "    tpHor           = 0\r\n"
    "    origCalc        = \r\n"
    "    destCalc        = \r\n"
    "    xObs            = l1;l2;\r\n"
    "[obsCont001]\r\n"
    "    xCampo          = Lei da Transparencia\r\n"
    "    xTexto          = Valor aproximado dos tributos: R$ 42.06 ( fonte IBPT )\r\n"
    "[emit]\r\n"
    "    cnpj            = 11222333000181\r\n"
    "    ie              = 0961234567\r\n"
    "    xnome           = TRANSPORTES MODELO\r\n"
    "    xfant           = \r\n"
    "    xlgr            = RUA DOS ANDRADAS\r\n"
    "    nro             = 100\r\n"
    "    xcpl            = \r\n"
    "    xbairro         = CENTRO\r\n"
    "    cmun            = 4314902\r\n"
    "    xmun            = PORTO ALEGRE\r\n"
    "    cep             = 90010000\r\n"
    "    uf              = RS\r\n"
    "    fone            = 5133334444\r\n"
    "    CRT             = 3\r\n"
    "[rem]\r\n"
    "    CNPJCPF         = 33444555000166\r\n"
    "    ie              = 123456\r\n"
    "    xnome           = REMETENTE\r\n"
    "    xfant           = REM\r\n"
    "    fone            = 5111112222\r\n"
    "    xlgr            = RUA A\r\n"
    "    nro             = .\r\n"
    "    xcpl            = \r\n"
    "    xbairro         = CENTRO\r\n"
    "    cmun            = 4314902\r\n"
    "    xmun            = PORTO ALEGRE\r\n"
    "    cep             = 90010000\r\n"
    "    uf              = RS\r\n"
    "    cpais           = 1058\r\n"
    "    xpais           = BRASIL\r\n"
    "    email           = r@x.com\r\n"
    "[infNF002]\r\n"
    "      mod             = 01\r\n"
    "      serie           = 1\r\n"
    "      nDoc            = 555\r\n"
    "      dEmi            = 01/03/2024\r\n"
    "      vbc             = 100.00\r\n"
    "      vicms           = 12.00\r\n"
    "      vbcst           = 0.00\r\n"
    "      vst             = 0.00\r\n"
    "      vprod           = 1000.00\r\n"
    "      vnf             = 1000.00\r\n"
    "      ncfop           = 5102\r\n"
    "      nPeso           = 120.500\r\n"
    "      dPrev           = 08/03/2024\r\n"
    "[dest]\r\n"
    "    CNPJCPF         = 98765432100\r\n"
    "    ie              = ISENTO\r\n"
    "    xnome           = DESTINATARIO\r\n"
    "    fone            = \r\n"
    "    xlgr            = RUA C\r\n"
    "    nro             = 1\r\n"
    "    xcpl            = \r\n"
    "    xbairro         = NITEROI\r\n"
    "    cmun            = 4304606\r\n"
    "    xmun            = CANOAS\r\n"
    "    uf              = RS\r\n"
    "    cep             = 92010000\r\n"
    "    cpais           = 1058\r\n"
    "    xpais           = BRASIL\r\n"
    "[vPrest]\r\n"
    "    vtPrest         = 350.50\r\n"
    "    vRec            = 350.50\r\n"
    "    [Comp001]\r\n"
    "      xNome           = Valor Frete\r\n"
    "      vcomp           = 300.50\r\n"
    "    [Comp002]\r\n"
    "      xNome           = Valor Pedagio\r\n"
    "      vcomp           = 50.00\r\n"
    "[Imp]\r\n"
    "    vTotTrib        = 42.06\r\n"
    "    InfadFisco      = \r\n"
    "      [ICMS60]\r\n"
    "        cst             = 60\r\n"
    "        VBCSTRET        = 350.50\r\n"
    "        PICMSSTRET      = 12.00\r\n"
    "        VICMSSTRET      = 42.06\r\n"
    "        VCRED           = 0.00\r\n"
    "    [InfCarga]\r\n"
    "      vCarga          = 10000.00\r\n"
    "      ProPred         = ARROZ\r\n"
    "      xOutCat         = SACOS\r\n"
    "[infQ001]\r\n"
    "      cUnid           = 01\r\n"
    "      tpMed           = PESO BRUTO\r\n"
    "      qCarga          = 120.5000\r\n"
    "[rodo]\r\n"
    "      rntrc           = 01234567\r\n"
    "[veic001]\r\n"
    "        Placa           = ABC1D23\r\n"
    "        Renavam         = 123456789\r\n"
    "        uf              = RS\r\n"
    "          cnpjcpf         = 77666555000144\r\n"
    "          xnome           = DONO\r\n"
    "          ie              = 1234\r\n"
    "          propuf          = RS\r\n"
    "          tpprop          = 0\r\n"
    "      [moto]\r\n"
    "        xnome           = JOAO\r\n"
    "        cpf             = 12345678909\r\n"
    "[cobr]\r\n"
    "    nFat            = 30\r\n"
    "    vOrig           = 350.50\r\n"
    "    vLiq            = 350.50\r\n"
    "    [dup001]\r\n"
    "      ndup            = 30 - 1\r\n"
    "      dvenc           = 05/04/2024\r\n"
    "      vdup            = 116.83\r\n"
    "    [dup002]\r\n"
    "      ndup            = 30 - 2\r\n"
    "      dvenc           = 05/05/2024\r\n"
    "      vdup            = 116.83\r\n"
    "    [dup003]\r\n"
    "      ndup            = 30 - 3\r\n"
    "      dvenc           = 05/06/2024\r\n"
    "      vdup            = 116.84\r\n";

// Fixture for the ACBrMonitor INI of the CT-e, with CT-e 30 as the one document staged. One test
// runs the whole batch and compares the file and the command it leaves on disk; the other calls
// the writer directly through escreve and checks fragments, changing rows between calls. Both
// start from the state SetUp builds, and then stage the document themselves with encenaCteRetido.
class LayoutCteAcbrTest : public EncenacaoFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base leaves only the base function, so control comes back here
        // even when it failed. The check on the next line keeps prepara from running on a set-up
        // that stopped half way.
        EncenacaoFixture::SetUp();
        if (HasFatalFailure()) return;
        // The number 30 has to match the ID_CTE = 30 filters and the linha(30) lookups in the
        // tests below. The text selects the ACBrMonitor output that the batch test expects.
        prepara(30, "ACBR", true);
    }
    // Calls the writer without the batch, so no file or command is involved. EXPECT is used
    // because ASSERT cannot appear in a function that returns a value; after an error the bytes
    // are still returned and the caller's own checks run on them too.
    QByteArray escreve(const QVariantMap& config)
    {
        const vk::cte::TextoLayout t = vk::cte::escreveCteAcbr(*nfe, pedido(config));
        EXPECT_TRUE(t.erro.isEmpty()) << t.erro.toStdString();
        return t.bytes;
    }
};

TEST_F(LayoutCteAcbrTest, TheBatchSendsTheCteThroughAcbrMonitorByteForByte)
{
    encenaCteRetido();
    emissor->tomaCarimbo();
    cmd->CteEletronico();
    // The path is built once and used again for the command below, so the command has to name the
    // very file whose contents were compared.
    const QString ini = com + QStringLiteral("cte/-fil/cte001000030#") + kCnpj + QStringLiteral(".ini");
    // The comparison covers the whole file: section order, indentation, key padding, CRLF endings
    // and keys left empty. Any added, moved or dropped line in the writer fails here and needs the
    // same change in kCte.
    EXPECT_EQ(le(ini), QByteArray(kCte));
    // The command file holds a single line: the INI path in double quotes, in the local 8-bit
    // encoding, closed by CRLF.
    EXPECT_EQ(le(com + QStringLiteral("ent.txt")), "CTe.CriarEnviarCTe(\"" + ini.toLocal8Bit() + "\")\r\n");
    // The same number stands as cCT in the expected INI, so the value sent in the document and the
    // value kept in the row must agree.
    EXPECT_EQ(linha(30).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 30100030);
    EXPECT_EQ(linha(30).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
}

// Works in three passes over the same CT-e: taker indicator, ICMS group, then type and
// homologation. Changes are committed and carry over from one pass to the next, so a later pass
// has to reset whatever it depends on.
TEST_F(LayoutCteAcbrTest, TakerIndicatorTaxCasesTypeAndHomologation)
{
    encenaCteRetido();
    QString erro;
    // This test does not go through CteEletronico, so it runs the adjustment itself before calling
    // the writer. ASSERT stops here because the later checks would say nothing about a document
    // that was not prepared.
    ASSERT_TRUE(cmd->Ajustar_dados_do_cte(30, erro));
    const QVariantMap normal{{QStringLiteral("COD_REG_TRIB"), QStringLiteral("3")}, {QStringLiteral("NRO_RNTRC"), QStringLiteral("1234567")}};
    struct Tomador {
        int toma;
        const char* ieDest;
        const char* indicador;
    };
    // With taker 0 the sender pays, and its registration 123456 gives 1 although the addressee is
    // ISENTO. With taker 3 the addressee decides: ISENTO gives 2, while an empty registration and
    // the text SEM both give 9.
    for (const Tomador& c : std::vector<Tomador>{{0, "ISENTO", "1"}, {3, "ISENTO", "2"}, {3, "", "9"}, {3, "SEM", "9"}}) {
        {
            // The helper lives in a block of its own, so it is destroyed before the next write and
            // before the commit.
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CTE"), QStringLiteral("TOMA = :t"), QStringLiteral("ID_CTE = 30"), {{QStringLiteral("t"), c.toma}});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            // The filter on DESTI changes the addressee alone; the sender keeps its registration,
            // which the taker 0 case relies on.
            nfe->UPDATEFILE(QStringLiteral("CTE_CAB"), QStringLiteral("IE = :i"), QStringLiteral("ID_CTE = 30 AND ROTULO_CAB = 'DESTI'"),
                            {{QStringLiteral("i"), QLatin1String(c.ieDest)}});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        // The closing CRLF is part of the search, so the indicator must be the whole value and not
        // just its first digit.
        EXPECT_TRUE(escreve(normal).contains(QByteArray("    indIEToma       = ") + c.indicador + "\r\n")) << c.toma << c.ieDest;
    }
    struct Icms {
        const char* regime;
        const char* cst;
        const char* predbc;
        QByteArray grupo;
    };
    // Each expected fragment starts with this line, which ties the ICMS group to its place:
    // nothing may stand between InfadFisco and the group.
    const QByteArray imp = "    InfadFisco      = \r\n";
    // Regime 1 writes ICMSSN with CST 90 even though 60 is stored. CST 10 under regime 3 expects
    // InfCarga straight after InfadFisco, so no ICMS group at all. The reduction is 100 minus the
    // stored share: 66.67 gives 33.33. A share of 0 or 100 writes no predbc line, as the CST 90
    // fragments go directly from cst to vbc.
    const std::vector<Icms> casos{
        {"1", "60", "0", imp + "      [ICMSSN]\r\n      CST             = 90\r\n      IndSN           = 1\r\n    [InfCarga]"},
        {"3", "41", "0", imp + "      [ICMS45]\r\n        cst             = 41\r\n    [InfCarga]"},
        {"3", "10", "0", imp + "    [InfCarga]"},
        {"3", "90", "0", imp + "      [ICMS90]\r\n        cst             = 90\r\n        vbc             = 0.00\r\n"
                               "        picms           = 0.00\r\n        vicms           = 0.00\r\n        VCRED           = 0.00\r\n"},
        // The staged share of the service value kept in the base (80) is written as the reduction (20).
        {"3", "90", "80", imp + "      [ICMS90]\r\n        cst             = 90\r\n        predbc          = 20.00\r\n"},
        {"3", "20", "66.67", imp + "      [ICMS20]\r\n        cst             = 20\r\n        predbc          = 33.33\r\n"},
        {"3", "90", "100", imp + "      [ICMS90]\r\n        cst             = 90\r\n        vbc             = 0.00\r\n"},
    };
    for (const Icms& c : casos) {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            // The code is stored as an integer in VLR_INT, hence the conversion from text.
            nfe->UPDATEFILE(QStringLiteral("CTE_VALORES"), QStringLiteral("VLR_INT = :c"), QStringLiteral("ID_CTE = 30 AND CAMPO_VLR = 'CSTICMS'"),
                            {{QStringLiteral("c"), QString::fromLatin1(c.cst).toInt()}});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            // Removing the row first leaves one PREDBC value per case; otherwise each turn of the
            // loop would add another beside the earlier ones.
            nfe->DeleteRegistro(QStringLiteral("CTE_VALORES"), QStringLiteral("ID_CTE = 30 AND CAMPO_VLR = 'PREDBC'"));
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            // The list alternates column name and value, so entries must be added or removed in
            // pairs.
            nfe->INSERTFILE(QStringLiteral("CTE_VALORES"),
                            {"ID_CTE", "30", "ROTULO_CAB", "IMPOSTOS", "CAMPO_VLR", "PREDBC", "VLR_FLT", QLatin1String(c.predbc)});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        // On failure the message prints regime, CST and share run together, for example 32066.67
        // for regime 3, CST 20 and share 66.67.
        EXPECT_TRUE(escreve({{QStringLiteral("COD_REG_TRIB"), QLatin1String(c.regime)}}).contains(c.grupo)) << c.regime << c.cst << c.predbc;
    }
    // Type 1: no carried documents, cargo and vehicles kept. Homologation names every party but the emitter.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // TOMA goes back to 0 because the first loop left it at 3. The last CST and share of the
        // second loop stay in place, and the checks below do not look at them.
        nfe->UPDATEFILE(QStringLiteral("CTE"), QStringLiteral("TPCTE = '1', TOMA = 0"), QStringLiteral("ID_CTE = 30"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // NRO_COPIAS2 with the value 100 is the setting that goes with the homologation name here; the
    // earlier calls do not pass it.
    const QByteArray b = escreve({{QStringLiteral("NRO_COPIAS2"), QStringLiteral("100")}, {QStringLiteral("COD_REG_TRIB"), QStringLiteral("3")}});
    // The search text has no item number or closing bracket, so it catches a paper note under any
    // index, and any other section whose name begins the same way.
    EXPECT_FALSE(b.contains("[infNF"));
    for (const char* s : {"[InfCarga]", "[infQ001]", "[rodo]", "[veic001]", "    xnome           = TRANSPORTES MODELO\r\n"}) EXPECT_TRUE(b.contains(s)) << s;
    // The text would also match inside more deeply indented lines, such as those of the vehicle
    // owner and the driver. A count of exactly 2 therefore means that the sender and the addressee
    // carry the homologation name and nobody else does.
    EXPECT_EQ(b.count("    xnome           = CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL\r\n"), 2);
}

} // namespace
