// The emitter window's commands: the batch send of staged documents with their DANFECTE states,
// the print and e-mail command files, and ACBrMonitor's command lines.
#include "TransporteTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "../support/ScriptedDialogs.h"

#include <data/dtmNFE.h>
#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/DespejoCte.h>
#include <platform/db/MemTable.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;
using vk::test::ScriptedDialogs;

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class ComandosTransporteTest : public TransporteFixture {
protected:
    void SetUp() override
    {
        TransporteFixture::SetUp();
        if (HasFatalFailure()) return;
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"),
                            QStringLiteral("COD_UF_EMI = '43', COD_MUN_EMI = '4314902', MUN_EMI = 'PORTO ALEGRE', UF_EMI = 'RS', "
                                           "TIPO_EMI = 'J', IE_EMI = '096/1234567', FONE_EMI = '(51) 3333-4444', CEP_EMI = '90010-000', "
                                           "TIPO_IMP_DANF = '1'"),
                            QStringLiteral("1 = 1"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->tblConfigNFE().Refresh();
        novoComandos();
    }
    void novoComandos()
    {
        cmd = std::make_unique<vk::cte::ComandosTransporte>(*emissor);
        cmd->ligaComandos();
    }
    void config(const QString& set)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), set, QStringLiteral("1 = 1"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->tblConfigNFE().Refresh();
    }
    // A staged CT-e (id = number) and its record row.
    void encena(int numero, const char* cidadeFim = "CANOAS")
    {
        const QString id = QString::number(numero);
        (void)emissor->INSERTCTE(QStringLiteral("CTE"), {"ID_CTE", id, "NCT", id, "SERIE", "1", "MOD", "57", "XMUNINI", "PORTO ALEGRE",
                                                         "UFINI", "RS", "XMUNFIM", cidadeFim, "UFFIM", "RS", "TPCTE", "0"});
        (void)emissor->INSERTCTE(QStringLiteral("CTE_CAB"),
                                 {"ID_CTE", id, "ROTULO_CAB", "DESTI", "XNOME", "CLIENTE", "XMUN", "CANOAS", "UF", "RS"});
        (void)emissor->INSERTCTE(QStringLiteral("CTE_CAB"), {"ID_CTE", id, "ROTULO_CAB", "MOTORISTA", "XNOME", "JOAO", "XMUN", "NENHUMA"});
        ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
        registro.novaNota(numero);
        vk::db::MemTable& n = registro.tblNotas;
        n.FieldByName(QStringLiteral("nro_not")).setValue(id);
        n.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
        n.FieldByName(QStringLiteral("Modelo")).setValue(57);
        n.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
        n.Post();
    }
    QString arquivoCte(int numero)
    {
        return com + QStringLiteral("-fil/cte001%1#").arg(numero, 6, 10, QLatin1Char('0')) + kCnpj + QStringLiteral(".txt");
    }
    std::unique_ptr<vk::cte::ComandosTransporte> cmd;
};

// ---- The batch send ----

TEST_F(ComandosTransporteTest, TheBatchSendsEachStagedDocumentAndRecordsItsState)
{
    emissor->tomaCarimbo();
    encena(7);
    cmd->CteEletronico();
    // Staging completed: settings columns, the towns' IBGE codes, the emitter's party row.
    const QVariantMap cte = nfe->primeiraLinha(QStringLiteral("CTE"), QStringLiteral("ID_CTE = 7"));
    EXPECT_EQ(cte.value(QStringLiteral("CUF")).toString(), QStringLiteral("43"));
    EXPECT_EQ(cte.value(QStringLiteral("VERPROC")).toString(), QStringLiteral("cte2g"));
    EXPECT_EQ(cte.value(QStringLiteral("CMUNINI")).toInt(), 4314902);
    EXPECT_EQ(cte.value(QStringLiteral("CMUNFIM")).toInt(), 4304606);
    EXPECT_EQ(nfe->primeiraLinha(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = 7 AND ROTULO_CAB = 'DESTI'")).value("CMUN").toString(),
              QStringLiteral("4304606"));
    EXPECT_TRUE(nfe->primeiraLinha(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = 7 AND ROTULO_CAB = 'MOTORISTA'"))
                    .value(QStringLiteral("CMUN"))
                    .isNull());
    const QVariantMap emite = nfe->primeiraLinha(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = 7 AND ROTULO_CAB = 'EMITE'"));
    EXPECT_EQ(emite.value(QStringLiteral("CNPJ")).toString(), kCnpj);
    EXPECT_EQ(emite.value(QStringLiteral("IE")).toString(), QStringLiteral("0961234567"));
    EXPECT_EQ(emite.value(QStringLiteral("FONE")).toString(), QStringLiteral("5133334444"));
    EXPECT_EQ(emite.value(QStringLiteral("CEP")).toString(), QStringLiteral("90010000"));
    // The own emitter gets the dump of the completed staging, whole.
    EXPECT_EQ(le(arquivoCte(7)), vk::cte::despejoEncenacao(*nfe, 7));
    QVariantMap l = linha(7);
    EXPECT_EQ(l.value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
    EXPECT_EQ(l.value(QStringLiteral("COD_FILIAL")).toInt(), 181);
    EXPECT_EQ(l.value(QStringLiteral("TIMER_ENVIO")).toInt(), emissor->TimerEnvio);
    EXPECT_EQ(l.value(QStringLiteral("DATA_ENVIO")).toDate(), QDate(2024, 3, 5));

    // Re-sent while not confirmed: the send number stays, key and messages are emptied, and the
    // emitter's party row is the settings' of this send, once.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("NRO_ALEAT_ENVIO = 4567, CHAVE_CTE = 'K', MENSAGEM = 'X', NPROTOCOLO = '9'"),
                        QStringLiteral("NRO_CTE = 7"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    QFile::remove(arquivoCte(7));
    relogio.m_agora = relogio.m_agora.addSecs(60);
    emissor->tomaCarimbo();
    cmd->CteEletronico();
    l = linha(7);
    EXPECT_EQ(l.value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("REENVIADA"));
    EXPECT_EQ(l.value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 4567);
    for (const char* c : {"CHAVE_CTE", "MENSAGEM", "NPROTOCOLO"}) EXPECT_TRUE(l.value(QLatin1String(c)).toString().isEmpty()) << c;
    EXPECT_EQ(l.value(QStringLiteral("TIMER_ENVIO")).toInt(), emissor->TimerEnvio);
    EXPECT_EQ(nfe->linhas(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = 7 AND ROTULO_CAB = 'EMITE'")).size(), 1);
    EXPECT_TRUE(QFile::exists(arquivoCte(7)));
}

TEST_F(ComandosTransporteTest, AVoidedNumberOrAnUnknownTownStopsOnlyItsDocument)
{
    emissor->tomaCarimbo();
    encena(7);
    encena(8, "CIDADE QUE NAO EXISTE");
    encena(9);
    estadoDe(7, 7);
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Este CTE foi inutilizado\r\nno dia 05/03/2024")).accept();
    dialogs.expect(QStringLiteral("CTE 8 não gerado\n\r")).expect(QString::fromUtf8("Município sem código IBGE: CIDADE QUE NAO EXISTE"))
        .accept();
    cmd->CteEletronico();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(QFile::exists(arquivoCte(7)));
    EXPECT_FALSE(QFile::exists(arquivoCte(8)));
    EXPECT_TRUE(linha(8).isEmpty());
    // Nothing of the stopped document was completed.
    EXPECT_TRUE(nfe->primeiraLinha(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = 8 AND ROTULO_CAB = 'EMITE'")).isEmpty());
    EXPECT_EQ(linha(9).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
    EXPECT_TRUE(QFile::exists(arquivoCte(9)));
}

TEST_F(ComandosTransporteTest, AnEmitterKindWithoutLayoutIsNotGenerated)
{
    tipoEmissor("XYZ"); // no emitter kind: no layout, nothing handed over nor recorded
    novoComandos();
    emissor->tomaCarimbo();
    encena(7);
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("CTE 7 não gerado")).accept();
    cmd->CteEletronico();
    EXPECT_TRUE(linha(7).isEmpty());
    // With a writer the send number it draws is recorded.
    cmd->escritorLayout = [](vk::cte::EmissorTransporte& e, int) {
        e.NumeroAleatorio = 1234567;
        return QByteArray("[ide]\r\n");
    };
    cmd->CteEletronico();
    EXPECT_EQ(le(com + QStringLiteral("-fil/cte000000007#") + kCnpj + QStringLiteral(".txt")), QByteArray("[ide]\r\n"));
    EXPECT_EQ(linha(7).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
    EXPECT_EQ(linha(7).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 1234567);
}

// ---- Print and e-mail ----

TEST_F(ComandosTransporteTest, PrintLinesByTheCopiesSetting)
{
    struct Caso {
        const char* copias;
        int numeroCopias;
        const char* esperado;
    };
    const std::vector<Caso> casos{
        {"100", 0, "ChaveCte        = " "K7\r\n"},
        {"100", 3, "ChaveCte        = K7\r\nImpressora      = HP1\r\nImpressora      = HP1\r\nImpressora      = HP1\r\n"},
        {"101", 0, "ChaveCte        = K7\r\nImpressora      = EPSON\r\nImpressora      = EPSON\r\n"},
        {"1", 0, "ChaveCte        = K7\r\nImpressora      = HP1\r\nImpressora      = HP1\r\nImpressora      = HP3\r\n"},
    };
    documento(7, 2);
    vk::db::MemTable& lista = nfe->tblListPrint;
    if (!lista.Active()) lista.CreateDataSet();
    for (const auto& [n, p] : std::vector<std::pair<int, const char*>>{{2, "EPSON"}, {0, "ZEBRA"}}) {
        lista.Append();
        lista.FieldByName(QStringLiteral("nCopia")).setValue(n);
        lista.FieldByName(QStringLiteral("printSetup")).setValue(QString::fromLatin1(p));
        lista.Post();
    }
    for (const Caso& c : casos) {
        config(QStringLiteral("NRO_COPIAS1 = ") + QLatin1String(c.copias) +
               QStringLiteral(", PATH_PRINT_1 = 'HP1', PATH_PRINT_2 = '', PATH_PRINT_3 = 'HP3'"));
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 2, CHAVE_CTE = 'K7'"), QStringLiteral("NRO_CTE = 7"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        cmd->NumeroCopias = c.numeroCopias;
        // The batch's timer asks the print of a confirmed document.
        emissor->comandos.imprime(7, 1, 57);
        EXPECT_EQ(le(com + QStringLiteral("-fil/dacte001000007#") + kCnpj + QStringLiteral(".txt")), QByteArray(c.esperado)) << c.copias;
        EXPECT_EQ(linha(7).value(QStringLiteral("STATUS_CTE")).toInt(), 3);
        EXPECT_EQ(linha(7).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA P/ IMPRESSAO"));
    }
}

TEST_F(ComandosTransporteTest, MailCommandOfEachLayout)
{
    documento(7, 4);
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("CHAVE_CTE = 'K7'"), QStringLiteral("NRO_CTE = 7"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    const QString arquivo = com + QStringLiteral("-fil/emailcte001000007#") + kCnpj + QStringLiteral(".txt");
    // No address: nothing written, the state kept.
    emissor->comandos.email(7, 1, 57, QStringLiteral("\r\n"));
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(linha(7).value(QStringLiteral("STATUS_CTE")).toInt(), 4);

    emissor->comandos.email(7, 1, 57, QStringLiteral("a@loja.com.br\r\nb@loja.com.br\r\n"));
    const QByteArray esperado = "ChaveCTE        = K7\r\n"
                                "destinatario    = a@loja.com.br\r\n"
                                "destinatario    = b@loja.com.br\r\n"
                                "destinatario    = " +
                                (emissor->PastaLocal + QStringLiteral("-Danfes/")).toLocal8Bit() +
                                "\r\n"
                                "destinatario    = " +
                                (com + QStringLiteral("XmlTmp/")).toLocal8Bit() +
                                "\r\n"
                                "assunto         = C.T.E. 7 emitida por TRANSPORTES MODELO\r\n"
                                "anexoPdf        = sim\r\n"
                                "anexoProtocolo  = sim\r\n";
    EXPECT_EQ(le(arquivo), esperado);
    EXPECT_EQ(linha(7).value(QStringLiteral("STATUS_CTE")).toInt(), 5);
    EXPECT_EQ(linha(7).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("DANFE IMPRESSO / XML / EMAIL"));
    EXPECT_EQ(linha(7).value(QStringLiteral("LIST_EMAIL")).toString(), QStringLiteral("a@loja.com.br\r\nb@loja.com.br\r\n"));

    // ACBrMonitor: the file goes to its ".ini" and the command follows 1.5 s later.
    tipoEmissor("ACBR");
    novoComandos();
    const qint64 antes = relogio.msVirtuais;
    emissor->comandos.email(7, 1, 57, QStringLiteral("a@loja.com.br\r\nb@loja.com.br\r\nc@loja.com.br"));
    EXPECT_GE(relogio.msVirtuais - antes, 1500);
    EXPECT_TRUE(QFile::exists(com + QStringLiteral("cte/-fil/emailcte001000007#") + kCnpj + QStringLiteral(".ini")));
    EXPECT_EQ(le(com + QStringLiteral("ent.txt")),
              QByteArray("CTE.EnviarEmail(\"a@loja.com.br\",\"K7\",\"1\",\"\",\"b@loja.com.br;c@loja.com.br\")\r\n"));
}

// ---- ACBrMonitor's command lines ----

TEST_F(ComandosTransporteTest, AcbrMonitorCommandLines)
{
    tipoEmissor("ACBR");
    novoComandos();
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 7);
    const QString ini = emissor->ArquivoIni;
    struct Caso {
        const char* comando;
        const char* lista;
        const char* memo;
        const char* extra;
        QByteArray esperado;
    };
    const std::vector<Caso> casos{
        {"Envia_CTE", "", "", "", "CTe.CriarEnviarCTe(\"" + ini.toLocal8Bit() + "\")\r\n"},
        {"print_cte", "", "", "", "CTE.IMPRIMIRDACTE(\"K\")\r\nCTE.IMPRIMIRDACTEPDF(\"K\")\r\n"},
        {"Print_CTE", "HP1^HP2^", "", "",
         "CTE.IMPRIMIRDACTE(\"K\",\"HP1\",1)\r\nCTE.IMPRIMIRDACTEPDF(\"K\")\r\nCTE.IMPRIMIRDACTE(\"K\",\"HP2\",1)\r\nCTE.IMPRIMIRDACTEPDF(\"K\")\r\n"},
        {"Print_MDFE", "HP1^", "", "", "MDFE.IMPRIMIRDAMDFE(\"K\",\"HP1\",1)\r\n"},
        {"Email_CTE", "", "", "", ""},
        {"Email_MDFE", "", "x@y.com", "", "MDFE.ENVIAREMAIL(\"x@y.com\",\"K\",\"1\")\r\n"},
        // A quote or a line break in a justification or a town cannot end the command early.
        {"Cancela_CTE", "", "", "erro \"grave\" de\r\ndigitacao", "CTE.CANCELARCTE(\"K\",\"erro 'grave' de  digitacao\")\r\n"},
        {"Encerra_MDFE", "", "", "4314902", "MDFE.ENCERRARMDFE(\"K\",\"05/03/2024\",\"4314902\")\r\n"},
        {"Consulta_MDFE", "", "", "", "MDFE.CONSULTARMDFE(\"K\")\r\n"},
        {"Desconhecido", "", "", "", ""},
    };
    for (const Caso& c : casos) {
        cmd->ListaImpressoras = QString::fromLatin1(c.lista);
        cmd->memoTmp = QString::fromLatin1(c.memo);
        cmd->Criar_comando_acbr(QString::fromLatin1(c.comando), QStringLiteral("K"), QString::fromLatin1(c.extra));
        const QString proprio = com + QString::fromLatin1(c.comando).toLower() + QStringLiteral("_ent.txt");
        EXPECT_EQ(le(proprio), c.esperado) << c.comando;
        EXPECT_EQ(le(com + QStringLiteral("ent.txt")), c.esperado) << c.comando;
        EXPECT_TRUE(cmd->ListaImpressoras.isEmpty());
    }
}

} // namespace
