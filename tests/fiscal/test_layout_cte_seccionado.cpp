// The sectioned CT-e of the outside fiscal system, written by hand from the CT-e 4.00 layout's
// fields (keys, sizes, codes), byte for byte, and sent through the batch with ALFASIG chosen.
#include "EncenacaoTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <data/dtmNFE.h>
#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/LayoutTransporte.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/db/MemTable.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;

// Regime normal, CST 00; a sender that is a person with a pick-up place; an NF-e (item 1); an
// exempt addressee taking the service; a hired vehicle; three duplicates staged out of order; a
// component of value 0 left out; three lines of observations.
const QByteArray kCte = QByteArray(
    "[ide]\r\n"
    "    cUF             = 43\r\n"
    "    Cfop            = 5353\r\n"
    "    natop           = Presta\xe7\xe3o de servi\xe7o\r\n"
    "    forpag          = 0\r\n"
    "    mod             = 57\r\n"
    "    serie           = 1\r\n"
    "    nct             = 40\r\n"
    "    dhEmi           = 2024-03-05T10:20:30\r\n"
    "    tpimp           = 1\r\n"
    "    tpcte           = 0\r\n"
    "    verProc         = cte2g\r\n"
    "    refCte          = \r\n"
    "    modal           = 01\r\n"
    "    tpServ          = 0\r\n"
    "    cMunEnv         = 4314902\r\n"
    "    xMunEnv         = PORTO ALEGRE\r\n"
    "    ufEnv           = RS\r\n"
    "    cMunIni         = 4314902\r\n"
    "    xMunIni         = PORTO ALEGRE\r\n"
    "    ufIni           = RS\r\n"
    "    cMunFim         = 4304606\r\n"
    "    xMunFim         = CANOAS\r\n"
    "    ufFim           = RS\r\n"
    "    Retira          = 1\r\n"
    "    xDetretira      = \r\n"
    "    indIEToma       = 2\r\n"
    "[toma03]\r\n"
    "    Toma            = 3\r\n"
    "[COMPL]\r\n"
    "    xCaracAd        = \r\n"
    "    xCaracSer       = \r\n"
    "    xEmi            = ANA\r\n"
    "    origCalc        = \r\n"
    "    destCalc        = \r\n"
    "    xObs            = l1|l2|l3|\r\n"
    "[OBSCONT]\r\n"
    "    xCampo          = Lei da Transparencia\r\n"
    "    xTexto          = Valor aproximado dos tributos: R$ 42.06 ( fonte IBPT )\r\n"
    "[emit]\r\n"
    "    cnpj            = 11222333000181\r\n"
    "    ie              = 0961234567\r\n"
    "    xnome           = TRANSPORTES MODELO\r\n"
    "    xfant           = \r\n"
    "    CRT             = 3\r\n"
    "[enderEmit]\r\n"
    "    xlgr            = RUA DOS ANDRADAS\r\n"
    "    nro             = 100\r\n"
    "    xcpl            = \r\n"
    "    xbairro         = CENTRO\r\n"
    "    cmun            = 4314902\r\n"
    "    xmun            = PORTO ALEGRE\r\n"
    "    cep             = 90010000\r\n"
    "    uf              = RS\r\n"
    "    fone            = 5133334444\r\n"
    "[rem]\r\n"
    "    cpf             = 11122233396\r\n"
    "    ie              = \r\n"
    "    xnome           = REMETENTE\r\n"
    "    xfant           = REM\r\n"
    "    fone            = 5111112222\r\n"
    "    email           = r@x.com\r\n"
    "[enderReme]\r\n"
    "    xlgr            = RUA A\r\n"
    "    nro             = .\r\n"
    "    xcpl            = \r\n"
    "    xbairro         = CENTRO\r\n"
    "    cmun            = 4314902\r\n"
    "    xmun            = PORTO ALEGRE\r\n"
    "    uf              = RS\r\n"
    "    cep             = 90010000\r\n"
    "    cpais           = 1058\r\n"
    "    xpais           = BRASIL\r\n"
    "[locColeta]\r\n"
    "    cnpj            = 33444555000166\r\n"
    "    xnome           = DEPOSITO\r\n"
    "    xlgr            = RUA B\r\n"
    "    nro             = 10\r\n"
    "    xcpl            = \r\n"
    "    xbairro         = \r\n"
    "    cmun            = 4314902\r\n"
    "    xmun            = PORTO ALEGRE\r\n"
    "    uf              = RS\r\n"
    "[dest]\r\n"
    "    cnpj            = 55666777000188\r\n"
    "    ie              = ISENTO\r\n"
    "    xnome           = DESTINATARIO\r\n"
    "    fone            = \r\n"
    "    email           = \r\n"
    "[enderDest]\r\n"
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
    "[VPrest]\r\n"
    "    vtPrest         = 350.50\r\n"
    "    vRec            = 350.50\r\n"
    "    [Comp]\r\n"
    "      xNome           = Valor Frete\r\n"
    "      vcomp           = 300.50\r\n"
    "    [Comp]\r\n"
    "      xNome           = Valor Pedagio\r\n"
    "      vcomp           = 50.00\r\n"
    "[Imp]\r\n"
    "    InfadFisco      = \r\n"
    "    vTotTrib        = 42.06\r\n"
    "      [ICMS00]\r\n"
    "        cst             = 00\r\n"
    "        vbc             = 350.50\r\n"
    "        picms           = 12.00\r\n"
    "        vicms           = 42.06\r\n"
    "[InfCteNorm]\r\n"
    "    [InfCarga]\r\n"
    "      vCarga          = 10000.00\r\n"
    "      ProPred         = ARROZ\r\n"
    "      xOutCat         = SACOS\r\n"
    "    [infq]\r\n"
    "      cUnid           = 01\r\n"
    "      tpMed           = PESO BRUTO\r\n"
    "      qCarga          = 120.5000\r\n"
    "    [infNFE]\r\n"
    "      chave           = 43240399888777000155550010000001231000001233\r\n"
    "      dPrev           = 2024-03-08\r\n"
    "    [seg]\r\n"
    "      RespSeg         = 4\r\n"
    "      xSeg            = SEGURADORA A\r\n"
    "      nApol           = AP1\r\n"
    "      vCarga          = 10000.00\r\n"
    "    [rodo]\r\n"
    "      rntrc           = 01234567\r\n"
    "      dPrev           = 2024-03-08\r\n"
    "      lota            = 0\r\n"
    "      [veic]\r\n"
    "        cInt            = 07\r\n"
    "        Renavam         = 123456789\r\n"
    "        Placa           = ABC1D23\r\n"
    "        tara            = 8000\r\n"
    "        capKg           = 25000\r\n"
    "        CapM3           = 81\r\n"
    "        tpProp          = T\r\n"
    "        tpVeic          = 0\r\n"
    "        tpRod           = 03\r\n"
    "        tpCar           = 02\r\n"
    "        uf              = RS\r\n"
    "        [prop]\r\n"
    "          cpf             = 98765432100\r\n"
    "          rntrc           = 01234567\r\n"
    "          xnome           = DONO\r\n"
    "          ie              = ISENTO\r\n"
    "          uf              = RS\r\n"
    "          tpprop          = 1\r\n"
    "[moto]\r\n"
    "    xnome           = JOAO\r\n"
    "    cpf             = 12345678909\r\n"
    "[cobr]\r\n"
    "    [dup]\r\n"
    "      ndup            = 40 - 1\r\n"
    "      dvenc           = 2024-04-05\r\n"
    "      vdup            = 116.83\r\n"
    "    [dup]\r\n"
    "      ndup            = 40 - 2\r\n"
    "      dvenc           = 2024-05-05\r\n"
    "      vdup            = 116.83\r\n"
    "    [dup]\r\n"
    "      ndup            = 40 - 3\r\n"
    "      dvenc           = 2024-06-05\r\n"
    "      vdup            = 116.84\r\n");

// Fixture for the sectioned CT-e text, with CT-e 40 as the one document staged. The first test
// sends it through the batch and compares the resulting file as a whole; the second calls the
// writer directly, changing the type and a due date between calls, and also covers the cases where
// the writer refuses. Both stage the document with encenaCteNormal after SetUp.
class LayoutSeccionadoTest : public EncenacaoFixture {
protected:
    void SetUp() override
    {
        EncenacaoFixture::SetUp();
        // Returning from the base after a fatal assertion does not end this function, so the
        // failure has to be tested before anything is prepared on top of it.
        if (HasFatalFailure()) return;
        // The number 40 is the one used by linha(40), by the filters on ID_CTE and by the direct
        // calls to the writer below.
        prepara(40, "ALFASIG", true);
    }
    // For documents that must be accepted: an error text is reported as a failure, but the bytes
    // are returned all the same. The refusal cases below call the writer themselves, since they
    // need the error text and expect it to be filled.
    QByteArray escreve(const QVariantMap& config)
    {
        const vk::cte::TextoLayout t = vk::cte::escreveCteSeccionado(*nfe, pedido(config));
        EXPECT_TRUE(t.erro.isEmpty()) << t.erro.toStdString();
        return t.bytes;
    }
};

// Takes the document through the batch, from the staged rows to the file on disk and the status
// written back to the row.
TEST_F(LayoutSeccionadoTest, TheBatchSendsTheSectionedCteByteForByte)
{
    encenaCteNormal();
    emissor->tomaCarimbo();
    cmd->CteEletronico();
    // The expected text holds the accented letters of natop as single Latin-1 bytes, so a file
    // written in UTF-8 would fail here. It also fixes the order of the duplicates: 40 - 1, 40 - 2
    // and 40 - 3, whose values 116.83, 116.83 and 116.84 add up to the 350.50 of the service.
    EXPECT_EQ(le(com + QStringLiteral("-fil/cte000000040#") + kCnpj + QStringLiteral(".txt")), kCte);
    // This layout has no cCT key in its ide section, so the row is the only place where the test
    // can check the number.
    EXPECT_EQ(linha(40).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 301000040);
    EXPECT_EQ(linha(40).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
}

// Walks one CT-e through type 0, type 1, type 2 and type 1 again, committing each change before
// the writer is called. The steps depend on that order, because each starts from the rows the
// previous one left.
TEST_F(LayoutSeccionadoTest, TypeHomologationAndAnUnreadableDueDate)
{
    encenaCteNormal();
    QString erro;
    // The batch is not run here, so the adjustment is called directly. Without its success the
    // fragments below would be checked against an unprepared document, hence ASSERT.
    ASSERT_TRUE(cmd->Ajustar_dados_do_cte(40, erro));
    // Homologation: every party but the emitter, the owner and the driver is named for it.
    QByteArray b = escreve({{QStringLiteral("NRO_COPIAS2"), QStringLiteral("100")}, {QStringLiteral("COD_REG_TRIB"), QStringLiteral("3")}});
    // The three are the sender, the pick-up place and the addressee. The search would also match
    // the more deeply indented owner line and the driver line, so the exact count shows that those
    // were not renamed.
    EXPECT_EQ(b.count("    xnome           = CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL\r\n"), 3);
    // The indentation is part of each text: the owner sits ten spaces deep inside the vehicle,
    // while the emitter and the driver are at four.
    for (const char* s : {"    xnome           = TRANSPORTES MODELO\r\n", "          xnome           = DONO\r\n", "    xnome           = JOAO\r\n"})
        EXPECT_TRUE(b.contains(s)) << s;
    // Type 1 goes from the ICMS group to the duplicates; type 2 (annulment) left the layout in 4.00.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CTE"), QStringLiteral("TPCTE = '1'"), QStringLiteral("ID_CTE = 40"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // NRO_COPIAS2 is left out this time, and regime 1 replaces the ICMS00 group of the full
    // document with ICMSSN.
    b = escreve({{QStringLiteral("COD_REG_TRIB"), QStringLiteral("1")}});
    // One unbroken fragment is searched for, so it proves that nothing lies between the tax group
    // and cobr. In a type 0 document the cargo, the NF-e, the insurance, the vehicle and the
    // driver stand there.
    EXPECT_TRUE(b.contains("    vTotTrib        = 42.06\r\n      [ICMSSN]\r\n      CST             = 90\r\n      IndSN           = 1\r\n[cobr]\r\n"));
    // The fragment above covers only one place; this rules the section out in the whole text.
    EXPECT_FALSE(b.contains("[InfCteNorm]"));
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CTE"), QStringLiteral("TPCTE = '2'"), QStringLiteral("ID_CTE = 40"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // Called directly because escreve would report the expected refusal as a failure. The settings
    // are left empty: the type alone must be enough to refuse the document.
    const vk::cte::TextoLayout anulacao = vk::cte::escreveCteSeccionado(*nfe, {40, {}, relogio.agora(), 0});
    // A refusal must return no bytes at all, so that a caller is never handed part of a document.
    EXPECT_TRUE(anulacao.bytes.isEmpty());
    // Only the start of the message is fixed: it must give the CT-e number and the field at fault,
    // while the explanation after the colon may change freely.
    EXPECT_TRUE(anulacao.erro.startsWith(QStringLiteral("CTE 40 recusado no campo tpCTe:"))) << anulacao.erro.toStdString();
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // The type has to be set back first, otherwise the refusal of type 2 would still apply and
        // the due date would not be what is tested. Type 1 is enough, since it still writes the
        // duplicates.
        nfe->UPDATEFILE(QStringLiteral("CTE"), QStringLiteral("TPCTE = '1'"), QStringLiteral("ID_CTE = 40"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // A due date that does not read as a date stops the document, naming it.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // The due date is kept as text in CAMPO_VLR, so the table accepts a value that is no date.
        // This one has the right shape, day, month and year, but February 2024 ends on day 29, so
        // a check of the pattern alone would let it through.
        nfe->UPDATEFILE(QStringLiteral("CTE_VALORES"), QStringLiteral("CAMPO_VLR = '31/02/2024'"), QStringLiteral("ID_CTE = 40 AND VLR_INT = 2"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    const vk::cte::TextoLayout t = vk::cte::escreveCteSeccionado(*nfe, {40, {}, relogio.agora(), 0});
    // One bad duplicate refuses the whole document; it is neither skipped nor written with an
    // empty date.
    EXPECT_TRUE(t.bytes.isEmpty());
    // The message must repeat the stored text as it stands, so that the user can find the entry to
    // correct.
    EXPECT_TRUE(t.erro.contains(QLatin1String("31/02/2024"))) << t.erro.toStdString();
}

} // namespace
