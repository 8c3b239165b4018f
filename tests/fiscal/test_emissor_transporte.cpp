// The transport documents' emitter: file names of both layouts, the replies of the three
// emitters and the states they leave in DANFECTE, the batch's timers, the replies a stopped
// batch left behind, the staging tables and the own emitter's dump.
#include <fiscal/nfe/TrocaEmissor.h>
#include "EncenacaoTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "../support/QtApp.h"
#include "../support/ScriptedDialogs.h"

#include <data/dtmNFE.h>
#include <fiscal/cte/DespejoCte.h>
#include <fiscal/cte/EmissorTransporte.h>
#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/frmCTE_2G.h>
#include <fiscal/nfe/frmListPrint.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/Query.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;

// The fixture supplies what the tests share: the emitter, its data module nfe, the batch record, a
// clock set by hand, and com, the communication folder with its trailing slash.
class EmissorTransporteTest : public TransporteFixture {};

// ---- File names ----

TEST_F(EmissorTransporteTest, FileNamesOfEachEmitterAndDocumentKind)
{
    // One naming case: the inputs, then the expected path in the emitter's folder, the path of the
    // local copy and, where it applies, the .ini path. An empty ini means that it is not compared.
    struct Caso {
        const char* emissor;
        const char* tipoDocumento;
        const char* nome;
        const char* sufixo;
        qint64 serie, numero;
        QString comunicacao, local, ini;
    };
    const QString fim = QStringLiteral("#") + kCnpj;
    // The local copies live in a folder per month, named from the fixture's clock, and spell their
    // subfolders "-Fil" and "-Resp" where the emitter's folder has "-fil" and "-resp".
    const QString loc = folder() + QStringLiteral("/prog/CTE/Mar2024/");
    // VKQ and ACBR join a series of three digits and a number of six, so series 1 and number 123
    // give 001000123; ALFASIG writes the number alone in nine digits. A voiding passes its last
    // number in the series place, hence 10-12 from serie 12 and numero 10. The contingency file
    // has a fixed name, and ACBR replies all arrive in sai.txt while their local copy still
    // carries the number.
    const std::vector<Caso> casos{
        {"VKQ", "CTE", "cte", "-fil", 1, 123, com + "-fil/cte001000123" + fim + ".txt", loc + "-Fil/cte001000123" + fim + ".txt", {}},
        {"VKQ", "CTE", "resp-cte", "-resp", 1, 123, com + "-resp/resp-cte001000123" + fim + ".txt",
         loc + "-Resp/resp-cte001000123" + fim + ".txt", {}},
        {"ALFASIG", "CTE", "cte", "-fil", 1, 123, com + "-fil/cte000000123" + fim + ".txt", loc + "-Fil/cte000000123" + fim + ".txt", {}},
        {"ALFASIG", "CTE", "resp-cte", "-resp", 1, 123, com + "-resp/resp-cte000000123" + fim + ".txt",
         loc + "-Resp/resp-cte000000123" + fim + ".txt", {}},
        {"ALFASIG", "CTE", "Resp-PdfCte", "-resp", 1, 123, com + "-resp/resp-pdfcte000000123" + fim + ".txt",
         loc + "-Resp/resp-pdfcte000000123" + fim + ".txt", {}},
        {"VKQ", "CTE", "inutilizacte", "-fil", 12, 10, com + "-fil/inutilizacte10-12" + fim + ".txt",
         loc + "-Fil/inutilizacte10-12" + fim + ".txt", {}},
        {"ALFASIG", "CTE", "CONTINGENCIA", "-fil", 1, 1, com + "-fil/contingencia.txt", loc + "-Fil/contingencia.txt", {}},
        {"ACBR", "CTE", "cte", "-fil", 1, 123, com + "cte/-fil/cte001000123" + fim + ".txt", loc + "CTE/-Fil/cte001000123" + fim + ".txt",
         com + "cte/-fil/cte001000123" + fim + ".ini"},
        {"ACBR", "CTE", "resp-cte", "-resp", 1, 123, com + "sai.txt", loc + "CTE/-Resp/resp-cte000000123" + fim + ".txt", {}},
        {"VKQ", "MDFE", "mdfe", "-fil", 2, 7, com + "mdfe/-fil/mdfe002000007" + fim + ".txt",
         loc + "MDFe/-Fil/mdfe002000007" + fim + ".txt", com + "mdfe/-fil/mdfe002000007" + fim + ".ini"},
    };
    for (const Caso& c : casos) {
        // Emitter kind, document kind and CNPJ must be set before the names are asked for, because
        // the paths are built from all three.
        tipoEmissor(c.emissor);
        emissor->TipoDocumento = QLatin1String(c.tipoDocumento);
        emissor->AjustaCnpj_do_Emitente(kCnpj);
        ASSERT_TRUE(emissor->Nome_dos_arquivos(QLatin1String(c.nome), QLatin1String(c.sufixo), c.serie, c.numero));
        EXPECT_EQ(emissor->ArquivoComunicacao, c.comunicacao) << c.emissor << " " << c.nome;
        EXPECT_EQ(emissor->ArquivoLocal, c.local) << c.emissor << " " << c.nome;
        if (!c.ini.isEmpty()) EXPECT_EQ(emissor->ArquivoIni, c.ini) << c.nome;
    }
    EXPECT_EQ(emissor->ArquivoSaida, com + QStringLiteral("sai.txt"));
    // Naming a file also creates the month's folders, for all document kinds and not just for the
    // one named last.
    for (const char* sub : {"-Danfes", "-Fil", "-Resp", "MDFe/-Danfes", "MDFe/-Fil", "MDFe/-Resp", "CTE/-Danfes", "CTE/-Fil", "CTE/-Resp"})
        EXPECT_TRUE(QDir(loc + QLatin1String(sub)).exists()) << sub;
}

TEST_F(EmissorTransporteTest, TheMonthFolderStaysAndTheEmitterIsChosenByItsCnpj)
{
    // Five seconds into April the names must still point to March, or a batch running over
    // midnight would spread its files over two folders.
    relogio.m_agora = QDateTime(QDate(2024, 4, 1), QTime(0, 0, 5));
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 1);
    EXPECT_TRUE(emissor->ArquivoLocal.contains(QLatin1String("/Mar2024/"))) << emissor->ArquivoLocal.toStdString();

    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "FILIAL", "CNPJ_EMI", "11222333000262", "PATH_COMUNICACAO_CTE",
                                                      folder() + QStringLiteral("/com2")});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // The row went in through a separate statement, so the open settings table has to be refreshed
    // before the emitter can look it up there.
    nfe->tblConfigNFE().Refresh();
    emissor->AjustaCnpj_do_Emitente(QStringLiteral("11.222.333/0002-62"));
    EXPECT_EQ(emissor->CnpjEmitente, QStringLiteral("11222333000262"));
    // The branch is the last six digits of the CNPJ: 11222333000262 gives 000262.
    EXPECT_EQ(emissor->CodFilial, QStringLiteral("000262"));
    // The setting was stored without a final slash; it is added here, because file names are
    // appended directly to this folder.
    EXPECT_EQ(emissor->PastaComunicacao, folder() + QStringLiteral("/com2/"));
    emissor->AjustaCnpj_do_Emitente(kCnpj);
    EXPECT_EQ(emissor->PastaComunicacao, com);
    // A CNPJ of no row: the previous folder and CNPJ, branch "0".
    emissor->AjustaCnpj_do_Emitente(kOutro);
    EXPECT_EQ(emissor->PastaComunicacao, com);
    EXPECT_EQ(emissor->CnpjEmitente, kCnpj);
    // The branch "0" is the only one of the three values that shows the lookup failed, since
    // folder and CNPJ still look valid.
    EXPECT_EQ(emissor->CodFilial, QStringLiteral("0"));
}

TEST_F(EmissorTransporteTest, AFileReachesTheEmitterWholeOrIsToldNotHandedOver)
{
    // The hand-over writes to the path left by the last naming call, so the names must be set
    // first.
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 123);
    ASSERT_TRUE(emissor->entrega("ChaveCTE=1\r\n"));
    QFile f(emissor->ArquivoComunicacao);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ChaveCTE=1\r\n"));
    // The content passes through a second file name on its way; once handed over, only the final
    // name may remain.
    EXPECT_FALSE(QFile::exists(vk::nfe::copiaDeEntrega(emissor->ArquivoComunicacao)));
    // The emitter's folder gone: the hand-over fails and says why.
    QDir(com + QStringLiteral("-fil")).removeRecursively();
    // Naming does not bring the emitter's own folder back, unlike the local month folders, so the
    // write that follows has nowhere to go.
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 124);
    EXPECT_FALSE(emissor->entrega("x\r\n"));
    EXPECT_FALSE(emissor->erroEntrega.isEmpty());
}

// ---- Replies ----

TEST_F(EmissorTransporteTest, PlainSendRepliesAreClassifiedAndStored)
{
    // A reply text followed by what must be in the document's row after it is read: code,
    // situation, message, state and state description.
    struct Caso {
        const char* texto;
        int codigo;
        const char* situacao;
        const char* mensagem;
        int estado;
        const char* descricao;
    };
    // The prefix before the colon becomes the situation only when RESULTADO comes before MENSAGEM;
    // in the second case the order is reversed and the whole text stays in the message. "a=b" is
    // cut at its second equals sign to "a", and quotes are dropped. Code 100 moves the row to
    // state 2, 110 to 6 while its description stays ENVIADA, and the rejections 539 and 204 leave
    // it at 1.
    const std::vector<Caso> casos{
        {"RESULTADO=539\r\nMENSAGEM=Rejeicao: 539 Duplicidade\r\n", 539, "Rejeicao", " 539 Duplicidade", 1, "ENVIADA"},
        {"MENSAGEM=Rejeicao: 539 Duplicidade\r\nRESULTADO=539\r\n", 539, "", "Rejeicao: 539 Duplicidade", 1, "ENVIADA"},
        {"RESULTADO=100\r\nMENSAGEM=a=b\r\nCHAVECTE=" "43240311222333000181570010000001231456789012" "\r\nNPROTOCOLO=143\r\n", 100, "",
         "a", 2, "CONFIRMADA"},
        {"RESULTADO=110\r\nMENSAGEM=Uso Denegado: irregular\r\n", 110, "Uso denegado", " irregular", 6, "ENVIADA"},
        {"RESULTADO=204\r\nMENSAGEM='Rejeicao': \"duplicado\"\r\n", 204, "Rejeicao", " duplicado", 1, "ENVIADA"},
    };
    // Raised before each case, so the cases take numbers 101 to 105 and a row can be found again
    // after the loop.
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        documento(++numero, 1);
        resposta(QStringLiteral("resp-cte"), numero, c.texto);
        // Success means that a reply was found and stored, not that the document was accepted: the
        // rejections answer the same. The state in the row tells the difference.
        EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Cte"), numero, 1, 57), vk::cte::Sucesso);
        const QVariantMap l = linha(numero);
        EXPECT_EQ(l.value(QStringLiteral("RESULTADO")).toInt(), c.codigo);
        EXPECT_EQ(l.value(QStringLiteral("MENSAGEM")).toString(), QLatin1String(c.situacao));
        EXPECT_EQ(l.value(QStringLiteral("MENSAGEM_2")).toString(), QLatin1String(c.mensagem));
        EXPECT_EQ(l.value(QStringLiteral("STATUS_CTE")).toInt(), c.estado);
        EXPECT_EQ(l.value(QStringLiteral("DES_STATUS_CTE")).toString(), QLatin1String(c.descricao));
        // Consumed once: copied to the month folder and gone from the emitter's.
        EXPECT_FALSE(QFile::exists(emissor->ArquivoComunicacao));
        EXPECT_TRUE(QFile::exists(emissor->ArquivoLocal));
    }
    // Number 103 is the third case, the only one whose reply carries a key and a protocol.
    EXPECT_EQ(linha(103).value(QStringLiteral("CHAVE_CTE")).toString(), kChave);
    EXPECT_EQ(linha(103).value(QStringLiteral("NPROTOCOLO")).toString(), QStringLiteral("143"));
    // With no reply file for number 999 the answer is a separate value, which lets a poll go on
    // waiting instead of reporting a failure.
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Cte"), 999, 1, 57), vk::cte::SemResposta);
}

TEST_F(EmissorTransporteTest, AReplyStillBeingWrittenIsReadAtTheNextPoll)
{
    documento(50, 1);
    // The text stops in the middle of a word and has no closing line break, though its result line
    // is already complete and reads 100.
    resposta(QStringLiteral("resp-cte"), 50, "RESULTADO=100\r\nMENSAGEM=Autoriz");
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Cte"), 50, 1, 57), vk::cte::SemResposta);
    // Nothing of the unfinished reply may reach the row, or the document would be confirmed on
    // half a message.
    EXPECT_EQ(linha(50).value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    resposta(QStringLiteral("resp-cte"), 50, "RESULTADO=100\r\nMENSAGEM=Autorizado o uso\r\n");
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Cte"), 50, 1, 57), vk::cte::Sucesso);
    EXPECT_EQ(linha(50).value(QStringLiteral("STATUS_CTE")).toInt(), 2);
}

TEST_F(EmissorTransporteTest, ConsultAndCommandRepliesOfThePlainLayout)
{
    // Here the return value varies too, because consults and commands report a refusal as a
    // failure, unlike a send.
    struct Caso {
        const char* tipo;
        const char* texto;
        int resultado, estado;
        const char* descricao;
    };
    // A consult maps 100 to state 5 and 101 to state 6; 102 succeeds without touching the state,
    // and 217 fails. A cancel succeeds on 135 and fails on 100, and even when it succeeds the row
    // stays at 2. The print and mail replies leave the state alone as well.
    const std::vector<Caso> casos{
        {"ConsultaCte", "RESULTADO=100\r\nMENSAGEM=Autorizado\r\n", vk::cte::Sucesso, 5, "DACTE IMPRESSO"},
        {"ConsultaCte", "RESULTADO=101\r\nMENSAGEM=Cancelado\r\n", vk::cte::Sucesso, 6, "CANCELADA"},
        {"ConsultaCte", "RESULTADO=102\r\nMENSAGEM=Inutilizado\r\n", vk::cte::Sucesso, 2, "CONFIRMADA"},
        {"ConsultaCte", "RESULTADO=217\r\nMENSAGEM=Rejeicao: nao consta\r\n", vk::cte::Falha, 2, "CONFIRMADA"},
        {"Dacte", "RESULTADO=100\r\nMENSAGEM=impresso\r\n", vk::cte::Sucesso, 2, "CONFIRMADA"},
        {"Dacte", "RESULTADO=999\r\nMENSAGEM=Rejeicao: sem impressora\r\n", vk::cte::Falha, 2, "CONFIRMADA"},
        {"CancelCte", "RESULTADO=135\r\nMENSAGEM=Evento registrado\r\n", vk::cte::Sucesso, 2, "CONFIRMADA"},
        {"CancelCte", "RESULTADO=100\r\nMENSAGEM=?\r\n", vk::cte::Falha, 2, "CONFIRMADA"},
        {"EmailCte", "RESULTADO=100\r\nMENSAGEM=enviado\r\n", vk::cte::Sucesso, 2, "CONFIRMADA"},
    };
    // Pairs each reply kind with the prefix of its file. The voiding is absent because its file is
    // named by a range and is handled after the loop.
    const QMap<QString, QString> arquivo{{"ConsultaCte", "resp-consultacte"}, {"Dacte", "resp-dacte"},
                                         {"CancelCte", "resp-cancelcte"}, {"EmailCte", "resp-emailcte"}};
    int numero = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.texto);
        // Rows start at state 2, so an expected 2 means that the reply left the state unchanged.
        documento(++numero, 2);
        resposta(arquivo.value(QLatin1String(c.tipo)), numero, c.texto);
        EXPECT_EQ(emissor->ColetaRetorno(QLatin1String(c.tipo), numero, 1, 57), c.resultado);
        EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_CTE")).toInt(), c.estado);
        EXPECT_EQ(linha(numero).value(QStringLiteral("DES_STATUS_CTE")).toString(), QLatin1String(c.descricao));
    }
    // The consult stores its result and message without a state for 102.
    EXPECT_EQ(linha(203).value(QStringLiteral("RESULTADO")).toInt(), 102);
    EXPECT_EQ(linha(203).value(QStringLiteral("MENSAGEM_2")).toString(), QStringLiteral("Inutilizado"));
    // The voiding's reply names its range.
    resposta(QStringLiteral("resp-inutilizacte"), 10, "RESULTADO=102\r\nMENSAGEM=Inutilizacao homologada\r\n");
    // Mind the order of the arguments: naming takes series then number, collecting takes number
    // then series. Both calls describe the range 10 to 12, and the file is resp-inutilizacte10-12.
    emissor->Nome_dos_arquivos(QStringLiteral("resp-inutilizacte"), QStringLiteral("-resp"), 12, 10);
    escreve(emissor->ArquivoComunicacao, "RESULTADO=102\r\nMENSAGEM='Inutilizacao' homologada\r\n");
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("InutilizaCte"), 10, 12, 57), vk::cte::Sucesso);
    // Quotes are dropped here too, and without a colon there is no prefix to split off.
    EXPECT_EQ(emissor->resposta.mensagem, QStringLiteral("Inutilizacao homologada"));
}

TEST_F(EmissorTransporteTest, AcbrMonitorRepliesOfCteAndMdfe)
{
    tipoEmissor("ACBR");
    const QString sai = com + QStringLiteral("sai.txt");
    // The expected values are the return value, the code and the state, then the two parts of the
    // message and whether the message panel opens.
    struct Caso {
        const char* documento; // "CTE" or "MDFE"
        const char* tipo;
        const char* texto;
        int resultado, codigo, estado;
        const char* situacao;
        const char* mensagem;
        bool painel;
    };
    // The code comes from CStat in the reply's section; an ERRO line gives 999, a bare OK on a
    // print gives 100, and a send without CStat gives 0. Text from xMotivo is lowered and loses
    // its accents, so "Já Cancelado" becomes "ja cancelado". Text from the first line is the piece
    // between colons with its leading blank, as " Impresso". A send that ends in 999 or 0 opens
    // the panel, while a failed print returns 1 and does not.
    const std::vector<Caso> casos{
        {"CTE", "Cte", "OK: Envio\r\n[Retorno]\r\nnRec=4312\r\nChaveDFe=K1\r\n[Cte301]\r\nCStat=100\r\nnProt=1432\r\nxMotivo=Autorizado o Uso\r\n",
         2, 100, 2, "", "autorizado o uso", false},
        {"CTE", "Cte", "ERRO: \"Falha na conexao\"\r\n", 2, 999, 1, "", " Falha na conexao", true},
        {"CTE", "Cte", "OK: sem numero\r\n[Retorno]\r\nnRec=1\r\n", 2, 0, 1, "", "", true},
        {"CTE", "Dacte", "OK: Impresso: fim\r\n", 1 + 1, 100, 1, "", " Impresso", false},
        {"CTE", "Dacte", "ERRO: sem impressora\r\n", 1, 999, 1, "Rejeicao", " sem impressora", false},
        {"CTE", "ConsultaCte", "OK\r\n[Consulta]\r\nCStat=101\r\nChCTe=K2\r\nxMotivo=Cancelamento homologado\r\n", 2, 101, 6, "",
         "cancelamento homologado", false},
        {"CTE", "CancelCte", "OK\r\n[Cancelamento]\r\nCStat=135\r\nxMotivo=Evento registrado\r\n", 2, 135, 1, "", "evento registrado", false},
        {"MDFE", "Mdfe", "OK\r\n[Retorno]\r\nChaveDFe=K3\r\nProtocolo=9\r\n[MDFe301]\r\nCStat=101\r\nxMotivo=Já Cancelado\r\n", 2, 101, 1,
         "Rejeicao", "ja cancelado", false},
        {"MDFE", "Mdfe", "OK\r\n[MDFe301]\r\nCStat=100\r\nxMotivo=Autorizado\r\n", 2, 100, 2, "Autorizado", "autorizado", false},
        {"MDFE", "ConsultaMdfe", "OK\r\n[Consulta]\r\nCStat=132\r\nxMotivo=Encerrado\r\n", 2, 132, 8, "", "encerrado", false},
        {"MDFE", "EncerraMdfe", "OK\r\n[Encerramento]\r\nCStat=135\r\nxMotivo=Encerrado\r\n", 2, 135, 1, "", "encerrado", false},
        {"MDFE", "damdfePDF", "OK: Arquivo Criado em: /tmp/x.pdf: fim\r\n", 2, 100, 1, "", " /tmp/x.pdf", false},
    };
    int numero = 300;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.texto);
        const bool mdfe = QLatin1String(c.documento) == QLatin1String("MDFE");
        emissor->TipoDocumento = QLatin1String(c.documento);
        // Cleared for each case, since a panel opened by an earlier reply would otherwise still
        // count as open.
        emissor->painelVisivel = false;
        documento(++numero, 1, mdfe ? 58 : 57);
        // Every reply of ACBrMonitor answers its last command in the same file.
        emissor->Nome_dos_arquivos(mdfe ? QStringLiteral("mdfe") : QStringLiteral("cte"), QStringLiteral("-fil"), 1, numero);
        // The section of a send reply carries the document's number, so the 301 in the text is
        // swapped for the running one: the eighth case reads [MDFe308].
        const QByteArray texto = QByteArray(c.texto).replace("301", QByteArray::number(numero));
        escreve(sai, texto);
        // MDF-e replies have their own collector and use model 58 where the CT-e uses 57; the row
        // is looked up by the same model.
        const int r = mdfe ? emissor->ColetaRetorno_MDFe(QLatin1String(c.tipo), numero, 1, 58)
                           : emissor->ColetaRetorno(QLatin1String(c.tipo), numero, 1, 57);
        EXPECT_EQ(r, c.resultado);
        EXPECT_EQ(emissor->CodigoRetorno(), c.codigo);
        EXPECT_EQ(emissor->resposta.situacao, QString::fromUtf8(c.situacao));
        EXPECT_EQ(emissor->resposta.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(linha(numero, mdfe ? 58 : 57).value(QStringLiteral("STATUS_CTE")).toInt(), c.estado);
        EXPECT_EQ(emissor->painelVisivel, c.painel);
        // As the next command answers in this same file, a reply left behind would be taken for
        // the answer to another document.
        EXPECT_FALSE(QFile::exists(sai));
    }
}

TEST_F(EmissorTransporteTest, ThePdfReplyOpensTheFileItNamesOrWarns)
{
    tipoEmissor("ALFASIG");
    QString aberto;
    // Stands in for the system's viewer, so the test records the path and no program is started.
    emissor->abrePdf = [&](const QString& c) {
        aberto = c;
        return true;
    };
    const QString pdf = folder() + QStringLiteral("/cte123.pdf");
    escreve(pdf, "%PDF");
    resposta(QStringLiteral("resp-PdfCte"), 123, ("OK: Arquivo: " + pdf + "\r\n").toUtf8());
    // The path is taken from after the last label of the reply, without the surrounding blanks,
    // and passed on exactly as written.
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("OpenPdfCte"), 123, 1, 57), vk::cte::Sucesso);
    EXPECT_EQ(aberto, pdf);
    EXPECT_FALSE(emissor->painelVisivel);
    resposta(QStringLiteral("resp-PdfCte"), 124, "OK: Arquivo: /nao/existe.pdf\r\n");
    // The reply itself was read, so the result is still success; the missing file is reported only
    // through the panel and its text.
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("OpenPdfCte"), 124, 1, 57), vk::cte::Sucesso);
    EXPECT_TRUE(emissor->painelVisivel);
    EXPECT_EQ(emissor->memoerro, QString::fromUtf8("Arquivo não localizado"));
}

// ---- The batch ----

TEST_F(EmissorTransporteTest, ABatchGoesFromSentToPrintedAndClosesWithoutWaitingForMail)
{
    QList<int> impressos;
    QString enderecos;
    // The command layer is replaced by callbacks, so the test sees what the batch asks for without
    // any file being written for the emitter.
    emissor->comandos.imprime = [&](int numero, int serie, int modelo) {
        impressos << numero;
        // The print command moves the document to state 3, as the command layer writes it.
        emissor->gravaEstado([&](TdtmNFE& n) {
            // The row is picked by number, series, model and branch together; the number alone
            // could match a document of another series or branch.
            emissor->atualiza(n, emissor->RetornaCondicaoCte(numero, serie, modelo, emissor->CodFilial),
                              {{QStringLiteral("STATUS_CTE"), 3}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("ENVIADA P/ IMPRESSAO")}});
        });
    };
    emissor->comandos.email = [&](int, int, int, const QString& lista) { enderecos = lista; };
    bool fechou = false;
    emissor->aoFechar = [&] { fechou = true; };
    emissor->tomaCarimbo();
    documento(7, 1);
    (void)emissor->INSERTCTE(QStringLiteral("CTE"), {"ID_CTE", "7", "NCT", "7", "EMAIL_1", "a@loja.com.br;b@loja.com.br"});
    (void)emissor->INSERTCTE(QStringLiteral("CTE_CAB"), {"ID_CTE", "7", "ROTULO_CAB", "DESTI", "EMAIL", "c@cliente.com.br"});
    // The mail addresses are read from the staged document, so the staging must be committed
    // before the batch reaches the mail step.
    ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("Commit"), {}).gravou());
    // The timer handlers are called by hand from here on, which makes the order of the steps fixed
    // and spares the test any real waiting.
    emissor->ativa();
    relogio.m_agora = relogio.m_agora.addSecs(1);
    emissor->TimerNotaTimer();
    EXPECT_TRUE(impressos.isEmpty()); // no reply yet
    resposta(QStringLiteral("resp-cte"), 7, "RESULTADO=100\r\nMENSAGEM=Autorizado\r\nCHAVECTE=K7\r\n");
    // One tick does two things: the reply 100 confirms the document, and the confirmation at once
    // asks for its print, which leaves the row at 3.
    emissor->TimerNotaTimer();
    EXPECT_EQ(impressos, QList<int>{7});
    EXPECT_EQ(linha(7).value(QStringLiteral("STATUS_CTE")).toInt(), 3);
    resposta(QStringLiteral("resp-dacte"), 7, "RESULTADO=100\r\nMENSAGEM=Impresso\r\n");
    // The print reply moves 3 to 4, and the same tick hands over the mail.
    emissor->TimerDanfeTimer();
    EXPECT_EQ(linha(7).value(QStringLiteral("STATUS_CTE")).toInt(), 4);
    EXPECT_EQ(linha(7).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("DANFE IMPRESSO"));
    // EMAIL_1 is split at the semicolon, the recipient's address from CTE_CAB follows, and each
    // address ends with a line break.
    EXPECT_EQ(enderecos, QStringLiteral("a@loja.com.br\r\nb@loja.com.br\r\nc@cliente.com.br\r\n"));
    // The e-mail reply is still out: the batch is done all the same and closes 4 s later.
    emissor->TimerEmailTimer();
    EXPECT_TRUE(emissor->concluidoVisivel);
    EXPECT_EQ(emissor->lblConcluido, QString::fromUtf8("Nota fiscal eletrônica enviada com sucesso"));
    EXPECT_TRUE(emissor->timerFecha);
    // In milliseconds; the handler is then called directly instead of waiting for it.
    EXPECT_EQ(emissor->intervaloFecha, 4000);
    emissor->TimerFechaTimer();
    EXPECT_TRUE(fechou);
}

TEST_F(EmissorTransporteTest, ARejectedSendKeepsItsStateAndTheOpenPanelHoldsTheWindow)
{
    bool fechou = false;
    emissor->aoFechar = [&] { fechou = true; };
    emissor->tomaCarimbo();
    documento(8, 1);
    emissor->ativa();
    resposta(QStringLiteral("resp-cte"), 8, "RESULTADO=539\r\nMENSAGEM=Rejeicao: 539 Duplicidade\r\n");
    emissor->TimerNotaTimer();
    // A rejected document stays at 1, the state of a sent one, so nothing later in the batch
    // prints it.
    EXPECT_EQ(linha(8).value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    ASSERT_TRUE(emissor->painelVisivel);
    // The panel shows the message without the "Rejeicao" prefix and without the blank that the
    // stored MENSAGEM_2 keeps in front.
    EXPECT_TRUE(emissor->memoerro.startsWith(QStringLiteral("Mensagem de Envio:\r\n539 Duplicidade"))) << emissor->memoerro.toStdString();
    // The mail tick ends the batch after a rejection as well; only the closing text differs.
    emissor->TimerEmailTimer();
    EXPECT_EQ(emissor->lblConcluido, QString::fromUtf8("Nota fiscal eletrônica não enviada"));
    emissor->TimerFechaTimer();
    // With the panel open the closing timer must not shut the window, or the user would lose the
    // message unread.
    EXPECT_FALSE(fechou);
    emissor->fechaPainel();
    EXPECT_FALSE(emissor->painelVisivel);
}

TEST_F(EmissorTransporteTest, RepliesLeftByAStoppedBatchAreAdoptedOnlyForThisEmitter)
{
    emissor->tomaCarimbo();
    const QString resp = com + QStringLiteral("-resp/");
    // The files cover each way a leftover can go: 123 has no row yet, 124 has one, 125 belongs to
    // another CNPJ, and the two mail replies repeat the split between own and foreign.
    escreve(resp + QStringLiteral("resp-cte001000123#") + kCnpj + QStringLiteral(".txt"),
            ("RESULTADO=100\r\nMENSAGEM=Autorizado\r\nCHAVECTE=" + kChave + "\r\n").toLatin1());
    escreve(resp + QStringLiteral("resp-cte001000124#") + kCnpj + QStringLiteral(".txt"), "RESULTADO=100\r\n");
    escreve(resp + QStringLiteral("resp-cte001000125#") + kOutro + QStringLiteral(".txt"), "RESULTADO=100\r\n");
    escreve(resp + QStringLiteral("resp-emailcte001000123#") + kCnpj + QStringLiteral(".txt"), "RESULTADO=100\r\n");
    escreve(resp + QStringLiteral("resp-emailcte001000125#") + kOutro + QStringLiteral(".txt"), "RESULTADO=100\r\n");
    // 124 was sent before: its row is sent again.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // COD_FILIAL is the branch as a number: the last six digits of the CNPJ, 000181, become
        // 181.
        nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", "124", "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE", "57",
                                                     "STATUS_CTE", "1", "DES_STATUS_CTE", "ENVIADA", "DATA_ENVIO", "2024-03-01"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    emissor->Verifica_CTE_Penduradas(); // nothing was sent: nothing is looked at
    EXPECT_TRUE(linha(123).isEmpty());
    // This flag is the gate: until a send has been processed, the search for leftovers returns
    // without touching a file or a row.
    emissor->EnvioProcessado = true;
    emissor->Verifica_CTE_Penduradas();
    const QVariantMap nova = linha(123);
    EXPECT_EQ(nova.value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    EXPECT_EQ(nova.value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
    // Series and number are recovered from the file name: 001000123 splits into 001 and 000123.
    EXPECT_EQ(nova.value(QStringLiteral("SERIE_CTE")).toInt(), 1);
    // Taken from the key in the reply: positions 36 to 43 of the 44 digits hold the random code,
    // here 45678901, just before the check digit.
    EXPECT_EQ(nova.value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 45678901);
    EXPECT_EQ(linha(124).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("REENVIADA"));
    // The old row takes the stamp of the running batch, which ties it to this batch and no longer
    // to the stopped one.
    EXPECT_EQ(linha(124).value(QStringLiteral("TIMER_ENVIO")).toInt(), emissor->TimerEnvio);
    EXPECT_TRUE(linha(125).isEmpty());
    EXPECT_TRUE(QFile::exists(resp + QStringLiteral("resp-cte001000125#") + kOutro + QStringLiteral(".txt")));
    // The own mail reply is deleted, not adopted, since it changes no document; a foreign one
    // stays for the emitter it belongs to.
    EXPECT_FALSE(QFile::exists(resp + QStringLiteral("resp-emailcte001000123#") + kCnpj + QStringLiteral(".txt")));
    EXPECT_TRUE(QFile::exists(resp + QStringLiteral("resp-emailcte001000125#") + kOutro + QStringLiteral(".txt")));
    // The adopted document is read by the next send-reply tick.
    ASSERT_EQ(registro.tblNotas.RecordCount(), 2);
    emissor->ativa();
    emissor->EnvioProcessado = false;
    emissor->TimerNotaTimer();
    // Adoption left the reply file of 123 in place, so the ordinary tick can still read it and
    // confirm the document.
    EXPECT_EQ(linha(123).value(QStringLiteral("STATUS_CTE")).toInt(), 2);
}

// ---- Staging ----

TEST_F(EmissorTransporteTest, StagingIsKeptWholeOnCommitAndRemovedWhole)
{
    // The id links the five staging tables. Each call uses one up, as the next line shows, so it
    // must be kept and not asked for again.
    const int id = emissor->IdNovoCte();
    EXPECT_GT(id, 0);
    EXPECT_EQ(emissor->IdNovoCte(), id + 1);
    for (const char* t : {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"})
        (void)emissor->INSERTCTE(QLatin1String(t), QStringList{"ID_CTE", QString::number(id), "NCT", "9", "SERIE", "1", "MOD", "57",
                                                               "CNPJ_CTE", kCnpj}
                                                       .mid(0, QLatin1String(t) == QLatin1String("CTE") ? 10 : 2));
    // Only staging tables go through here; a write to the state table is refused with an
    // exception, not with a result.
    EXPECT_THROW((void)emissor->INSERTCTE(QStringLiteral("DANFECTE"), {"NRO_CTE", "1"}), vk::db::DbError);
    // The same call commits when given this word in place of a table; its case does not matter, as
    // "Commit" serves elsewhere. The result has to be checked, because the rows are kept only from
    // here on.
    ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
    const auto conta = [&](const char* t) {
        return nfe->linhas(QLatin1String(t), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), id}}).size();
    };
    EXPECT_EQ(conta("CTE"), 1);
    EXPECT_EQ(conta("CTE_ITENS"), 1);
    // Rows staged and never committed are not kept.
    (void)emissor->INSERTCTE(QStringLiteral("CTE_VALORES"), {"ID_CTE", QString::number(id), "CAMPO_VLR", "VTPREST"});
    // Replacing the emitter drops what it had not committed, so CTE_VALORES keeps the single row
    // of the first commit.
    novoEmissor();
    EXPECT_EQ(conta("CTE_VALORES"), 1);
    // No staging of that number: nothing removed.
    EXPECT_FALSE(emissor->ResetBancoDeDados(10, 1, 0, 57, kCnpj));
    // The document is found by number, series, model and CNPJ in CTE, and its rows then go from
    // all five tables, including the four that hold just the id.
    EXPECT_TRUE(emissor->ResetBancoDeDados(9, 1, 0, 57, kCnpj));
    for (const char* t : {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"}) EXPECT_EQ(conta(t), 0) << t;
}

TEST_F(EmissorTransporteTest, StateQueriesOfADocument)
{
    QString valor;
    // A document without a row answers "0", so callers need no separate test for a missing one.
    // The braces hold number, series and model.
    EXPECT_EQ(emissor->Numero_do_Status(kCnpj, QStringLiteral("Status_CTE"), valor, {5, 1, 57}), QStringLiteral("0"));
    documento(5, 1);
    EXPECT_FALSE(emissor->CteValido());
    // The CNPJ may come with punctuation, and the column name in mixed case.
    EXPECT_EQ(emissor->Numero_do_Status(QStringLiteral("11.222.333/0001-81"), QStringLiteral("Status_CTE"), valor, {5, 1, 57}),
              QStringLiteral("1"));
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 2, CHAVE_CTE = :k"), QStringLiteral("NRO_CTE = 5"),
                        {{QStringLiteral("k"), kChave}});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // Now the row holds state 2 and a key; above, with state 1, the document was not valid.
    EXPECT_TRUE(emissor->CteValido());
    emissor->Numero_do_Status(kCnpj, QStringLiteral("Chave_CTE"), valor, {5, 1, 57});
    // The column's value comes back through the reference argument as well as being the kind of
    // answer the function returns.
    EXPECT_EQ(valor, kChave);
    // The date turns to day first, the T becomes a blank and the seconds are cut off.
    EXPECT_EQ(vk::cte::EmissorTransporte::ajusta_data_acbr(QStringLiteral("2024-03-05T10:20:30"), QStringLiteral("HORA")),
              QStringLiteral("05/03/2024 10:20"));
}

// ---- The own emitter's dump ----

QByteArray porLinhas(std::initializer_list<const char*> l)
{
    // Each line gets CRLF, the last one included, so an empty string in the list stands for the
    // blank line between two blocks.
    QByteArray r;
    for (const char* s : l) r += QByteArray(s) + "\r\n";
    return r;
}

TEST_F(EmissorTransporteTest, TheDumpOfAStagedDocumentByteForByte)
{
    const auto insere = [&](const char* t, QStringList pares) { (void)emissor->INSERTCTE(QLatin1String(t), pares); };
    // The columns are given out of alphabetical order on purpose of the comparison, since the dump
    // sorts them. REFCTE is empty and must not appear, while CMUNENV is "0" and must: zero is a
    // value.
    insere("CTE", {"ID_CTE", "7", "NCT", "123", "SERIE", "1", "CNPJ_CTE", kCnpj, "DATACTE", "2024-03-05", "STATUSCTE", "0",
                   "CUF", "43", "CFOP", "5353", "NATOP", "PRESTACAO DE SERVICO", "MOD", "57", "DHEMI", "2024-03-05T10:20:30",
                   "CMUNENV", "0", "CMUNINI", "4314902", "XMUNINI", "PORTO ALEGRE", "UFINI", "RS", "TOMA", "0", "REFCTE", ""});
    insere("CTE_CAB", {"ID_CTE", "7", "ROTULO_CAB", "EMITE", "CNPJ", kCnpj, "TIPO", "J", "XNOME", "TRANSPORTES MODELO",
                       "CPAIS", "1058", "XPAIS", "BRASIL"});
    // CEP and CPAIS carry text here that is neither a postal code nor a country number; the dump
    // writes it as stored, without checking it.
    insere("CTE_CAB", {"ID_CTE", "7", "ROTULO_CAB", "VEIC12", "CPF", "12345678909", "TIPO", "F", "XNOME", "JOSE DONO",
                       "CEP", "RNTRC1234", "CPAIS", "T"});
    // The two lines of XOBS come out on one, marked <MEMO> and with '^' closing each line, because
    // a raw line break would be read as the end of the field.
    insere("CTE_COMPLEMENTO", {"ID_CTE", "7", "XEMI", "JOAO", "XOBS", "linha a\r\nlinha b", "DPREV", "2024-03-08",
                               "XCARACAD", "CARGA"});
    // Numbers lose their trailing zeros, so 1500.50 is dumped as 1500.5 and the item's 12.5000 as
    // 12.5.
    insere("CTE_VALORES", {"ID_CTE", "7", "ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "VTPREST", "VLR_FLT", "1500.50"});
    insere("CTE_VALORES", {"ID_CTE", "7", "ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "CSTICMS", "VLR_STR", "CST", "VLR_INT", "0"});
    insere("CTE_ITENS", {"ID_CTE", "7", "ROTULO_CAB", "NOTAS", "NRO_ITEM", "1", "MOD", "55", "CHAVE", kChave, "NPESO", "12.5000",
                         "DEMI", "2024-03-04"});
    ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
    // Written by hand from the dump's layout: columns by name, padded to 15, " = ", the value.
    const QByteArray esperado = porLinhas({
        "NomedoArquivo=CTE",
        "CFOP            = 5353",
        "CMUNENV         = 0",
        "CMUNINI         = 4314902",
        "CNPJ_CTE        = 11222333000181",
        "CUF             = 43",
        "DATACTE         = 03/05/2024",
        "DHEMI           = 2024-03-05T10:20:30",
        "ID_CTE          = 7",
        "MOD             = 57",
        "NATOP           = PRESTACAO DE SERVICO",
        "NCT             = 123",
        "SERIE           = 1",
        "STATUSCTE       = 0",
        "TOMA            = 0",
        "UFINI           = RS",
        "XMUNINI         = PORTO ALEGRE",
        "",
        "NomedoArquivo=CTE_CAB",
        "CNPJ            = 11222333000181",
        "CPAIS           = 1058",
        "ID_CTE          = 7",
        "ROTULO_CAB      = EMITE",
        "TIPO            = J",
        "XNOME           = TRANSPORTES MODELO",
        "XPAIS           = BRASIL",
        "",
        "NomedoArquivo=CTE_CAB",
        "CEP             = RNTRC1234",
        "CPAIS           = T",
        "CPF             = 12345678909",
        "ID_CTE          = 7",
        "ROTULO_CAB      = VEIC12",
        "TIPO            = F",
        "XNOME           = JOSE DONO",
        "",
        "NomedoArquivo=CTE_COMPLEMENTO",
        "DPREV           = 03/08/2024",
        "ID_CTE          = 7",
        "XCARACAD        = CARGA",
        "XEMI            = JOAO",
        "XOBS            = <MEMO>linha a^linha b^",
        "",
        "NomedoArquivo=CTE_VALORES",
        "CAMPO_VLR       = VTPREST",
        "ID_CTE          = 7",
        "ROTULO_CAB      = TOTAIS",
        "VLR_FLT         = 1500.5",
        "",
        "NomedoArquivo=CTE_VALORES",
        "CAMPO_VLR       = CSTICMS",
        "ID_CTE          = 7",
        "ROTULO_CAB      = TOTAIS",
        "VLR_INT         = 0",
        "VLR_STR         = CST",
        "",
        "NomedoArquivo=CTE_ITENS",
        "CHAVE           = 43240311222333000181570010000001231456789012",
        "DEMI            = 03/04/2024",
        "ID_CTE          = 7",
        "MOD             = 55",
        "NPESO           = 12.5",
        "NRO_ITEM        = 1",
        "ROTULO_CAB      = NOTAS",
        "",
        "NomedoArquivo=FINAL9999",
    });
    EXPECT_EQ(vk::cte::despejoEncenacao(*nfe, 7), esperado);

    // Without values: straight from the complement to the items; with the document row alone.
    const auto apaga = [&](const char* t) {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->DeleteRegistro(QLatin1String(t), QStringLiteral("ID_CTE = 7"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    };
    apaga("CTE_VALORES");
    const QByteArray semValores = vk::cte::despejoEncenacao(*nfe, 7);
    EXPECT_FALSE(semValores.contains("NomedoArquivo=CTE_VALORES"));
    // Exactly one blank line separates the blocks, so a table without rows leaves no gap and no
    // empty header.
    EXPECT_TRUE(semValores.contains("XOBS            = <MEMO>linha a^linha b^\r\n\r\nNomedoArquivo=CTE_ITENS\r\n"));
    for (const char* t : {"CTE_CAB", "CTE_COMPLEMENTO", "CTE_ITENS"}) apaga(t);
    const QByteArray soCte = vk::cte::despejoEncenacao(*nfe, 7);
    EXPECT_TRUE(soCte.startsWith("NomedoArquivo=CTE\r\nCFOP"));
    // Even a lone document row is followed by the end mark.
    EXPECT_TRUE(soCte.endsWith("XMUNINI         = PORTO ALEGRE\r\n\r\nNomedoArquivo=FINAL9999\r\n"));
}

// ---- The window ----

TEST_F(EmissorTransporteTest, TheWindowListsTheBatchAndShowsItsMessages)
{
    TfrmCTE_2G janela(*nfe, registro, relogio, folder() + QStringLiteral("/prog"));
    EXPECT_EQ(janela.PrintCte(), 0); // an empty record shows nothing
    // The window owns its emitter, separate from the fixture's, so CNPJ and stamp have to be set
    // on this one before the window is shown.
    vk::cte::EmissorTransporte& e = janela.emissor();
    e.AjustaCnpj_do_Emitente(kCnpj);
    e.tomaCarimbo();
    registro.novaNota(9);
    registro.tblNotas.FieldByName(QStringLiteral("nro_not")).setValue(QStringLiteral("9"));
    registro.tblNotas.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
    registro.tblNotas.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
    // The record row counts as part of the batch only once it is posted, which must happen before
    // the activation reads the list.
    registro.tblNotas.Post();
    // Staged, since the activation sends the record's documents again (this one not confirmed).
    (void)e.INSERTCTE(QStringLiteral("CTE"), {"ID_CTE", "9", "NCT", "9", "SERIE", "1", "MOD", "57", "XMUNINI", "PORTO ALEGRE", "UFINI",
                                              "RS", "XMUNFIM", "CANOAS", "UFFIM", "RS"});
    ASSERT_TRUE(e.INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // TIMER_ENVIO repeats the window's stamp, so the row belongs to the batch that this window
        // is about to show.
        nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", "9", "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE", "57",
                                                     "STATUS_CTE", "1", "DES_STATUS_CTE", "ENVIADA", "DATA_ENVIO", "2024-03-05",
                                                     "TIMER_ENVIO", QString::number(e.TimerEnvio)});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    janela.resize(1366, 768);
    janela.show();
    QApplication::processEvents(); // the window's activation: the batch's send and lists
    EXPECT_TRUE(e.timerNota);
    // The row already existed as ENVIADA, so sending it again changes the description instead of
    // adding a second row.
    EXPECT_EQ(linha(9).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("REENVIADA"));
    // The reply path must come from the window's own emitter, since that is where its tick will
    // look.
    e.Nome_dos_arquivos(QStringLiteral("resp-cte"), QStringLiteral("-resp"), 1, 9);
    escreve(e.ArquivoComunicacao, "RESULTADO=539\r\nMENSAGEM=Rejeicao: 539 Duplicidade de CT-e\r\n");
    e.TimerNotaTimer();
    QApplication::processEvents();
    EXPECT_TRUE(janela.pnlErro->isVisible());
    EXPECT_TRUE(janela.memoerro->toPlainText().contains(QLatin1String("539 Duplicidade de CT-e")));
    // The panel must lie wholly inside the window at 1366 by 768, or part of the message could not
    // be read.
    EXPECT_TRUE(janela.pnlErro->geometry().bottom() < janela.height() && janela.pnlErro->geometry().right() < janela.width());
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    // Saving an image does not create folders, so the target has to exist first.
    QDir().mkpath(pasta);
    EXPECT_TRUE(janela.grab().save(pasta + QStringLiteral("/frmCTE_2G_mensagens.png")));
    janela.Panel2->click();
    EXPECT_FALSE(janela.pnlErro->isVisible());
    janela.btnSair->click();
    EXPECT_FALSE(janela.isVisible());
}

} // namespace

// Settings that choose printers from the list: the batch shows the list (made once per window)
// before its prints, and prints each printer's copies; the copies typed stay for the next batch.
TEST_F(EmissorTransporteTest, TheBatchShowsThePrinterListAndPrintsTheCopiesChosen)
{
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // LIST_PRINT holds one printer per line, here two, and is bound as a parameter so that its
        // line break stays intact.
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("NRO_COPIAS1 = 101, LIST_PRINT = :l"), QStringLiteral("1 = 1"),
                        {{QStringLiteral("l"), QStringLiteral("Balcao\nHP LaserJet")}});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Refresh();
    // The document starts out confirmed, so the activation has nothing to wait for and goes
    // straight to the print.
    documento(9, 2);
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // The key is set because the print command writes it as ChaveCte.
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("CHAVE_CTE = 'K9'"), QStringLiteral("NRO_CTE = 9"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    TfrmCTE_2G janela(*nfe, registro, relogio, folder() + QStringLiteral("/prog"));
    janela.emissor().AjustaCnpj_do_Emitente(kCnpj);
    vk::test::ScriptedDialogs dialogs;
    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768/frmListPrint_cte.png");
    QDir().mkpath(QFileInfo(png).absolutePath());
    // The answer must be scripted before the window is shown, because the list opens as a dialog
    // during the activation and would otherwise block the test.
    dialogs.expect(QStringLiteral("Confirma impressoras"))
        .inspect([&](QDialog& d) {
            vk::db::MemTable& lista = nfe->tblListPrint;
            // A failed assertion here leaves only this function; the click scripted after it still
            // closes the dialog.
            ASSERT_EQ(lista.RecordCount(), 2);
            int n = 2;
            // The counter runs down along the rows: Balcao gets 2 copies and HP LaserJet 1.
            for (lista.First(); !lista.Eof(); lista.Next(), --n) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("nCopia")).setValue(n);
                lista.Post();
            }
            d.resize(500, 320);
            EXPECT_TRUE(d.grab().save(png));
        })
        .click(QStringLiteral("Confirma impressoras"));
    janela.resize(1366, 768);
    janela.show();
    QApplication::processEvents(); // the activation: the batch, the list, the print
    const QString dacte = com + QStringLiteral("-fil/dacte001000009#") + kCnpj + QStringLiteral(".txt");
    // Copies are written as repeated printer lines, 2 + 1 = 3 in all, not as a number beside the
    // name.
    const QByteArray esperado = "ChaveCte        = K9\r\nImpressora      = Balcao\r\nImpressora      = Balcao\r\n"
                                "Impressora      = HP LaserJet\r\n";
    EXPECT_EQ(le(dacte), esperado);
    EXPECT_EQ(linha(9).value(QStringLiteral("STATUS_CTE")).toInt(), 3);
    TfrmListPrint* lista = janela.listaImpressoras();
    ASSERT_NE(lista, nullptr);
    // A second batch shows the same list with the copies typed before.
    QFile::remove(dacte);
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // The first print left the row at 3; it goes back to 2, the state from which that print
        // was made.
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 2"), QStringLiteral("NRO_CTE = 9"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // This time the dialog is only confirmed and no copies are typed, so an equal file proves that
    // the earlier numbers were kept.
    dialogs.click(QStringLiteral("Confirma impressoras"));
    janela.comandos().CteEletronico();
    EXPECT_EQ(janela.listaImpressoras(), lista);
    EXPECT_EQ(le(dacte), esperado);
    // No scripted answer is left over, which shows that the list really came up for both batches.
    EXPECT_EQ(dialogs.pending(), 0);
    janela.btnSair->click();
}
