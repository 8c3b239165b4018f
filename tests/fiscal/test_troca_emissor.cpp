// The hand-off to the outside emitter: file names, the hand-over, the replies read into
// DANFENFE (whole ones only) and the queue of the emitter's database.
#include "EmissorTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <tests/support/FalhaCommit.h>

#include <cstring>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

class TrocaEmissor : public EmissorFixture {
protected:
    // A DANFENFE row of a document in state 1, as a send leaves it.
    void enviada(int numero, int modelo = 55)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", QString::number(numero), "SERIE_NOTA", "1", "COD_FILIAL", "181",
                                                         "MODELO_NF", QString::number(modelo), "STATUS_NFE", "1", "DES_STATUS_NFE", "ENVIADA"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
};

TEST_F(TrocaEmissor, NamesEveryKindOfFileWithTheEmittersDigits)
{
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    struct Caso {
        const char* tipo;
        const char* sub;
        qint64 numero, serie;
        const char* alvo;
        const char* alternativo;
    };
    const Caso casos[] = {
        {"nota", "-fil", 1234, 1, "-fil/nota001000001234#11222333000181.txt", ""},
        {"resp-nota", "-resp", 1234, 1, "-resp/resp-nota001000001234#11222333000181.txt", "-resp/resp-nota000001234#11222333000181.txt"},
        {"Carta", "-fil", 1234, 1, "-fil/carta001001234#11222333000181.txt", ""},
        {"resp-evento", "-resp", 1234567, 2, "-resp/resp-evento002234567#11222333000181.txt",
         "-resp/resp-evento002001234567#11222333000181.txt"},
        {"inutiliza", "-fil", 10, 12, "-fil/inutiliza10-12#11222333000181.txt", ""},
        {"danfe", "-fil", 12345678901, 1234, "-fil/danfe234345678901#11222333000181.txt", ""}, // rightmost digits kept
    };
    for (const Caso& c : casos) {
        emissor->Nome_dos_arquivos(QString::fromLatin1(c.tipo), QString::fromLatin1(c.sub), c.numero, c.serie);
        EXPECT_EQ(emissor->arquivoAlvo, com + QString::fromLatin1(c.alvo)) << c.tipo;
        EXPECT_EQ(emissor->arquivoAlternativo, *c.alternativo ? com + QString::fromLatin1(c.alternativo) : QString()) << c.tipo;
    }
    EXPECT_EQ(emissor->arquivoLocal, folder() + QStringLiteral("/C/DriveVKQ/NFE/Dez2026/-Fil/danfe234345678901#11222333000181.txt"));
    emissor->Nome_dos_arquivos_nfse(QStringLiteral("nfse"), QStringLiteral("-fil"), 42, QStringLiteral("Un"));
    EXPECT_EQ(emissor->arquivoAlvo, com + QStringLiteral("-fil/nfse000000042un#11222333000181.txt"));
    emissor->Nome_dos_arquivos(QString(), QStringLiteral("-fil"), 0, 0, QStringLiteral("Contingencia"));
    EXPECT_EQ(emissor->arquivoAlvo, com + QStringLiteral("-fil/contingencia.txt"));
    EXPECT_TRUE(QDir(folder() + QStringLiteral("/C/DriveVKQ/NFE/Dez2026/-Danfes")).exists());
}

TEST_F(TrocaEmissor, AHandOverThatFailsIsToldAndTheDocumentIsNotRecorded)
{
    documento(1, 55);
    registro.tblNotas.First();
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    QDir(com + QStringLiteral("-fil")).removeRecursively();
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Nota Fiscal 55 não gerada")).expect(QStringLiteral("-fil")).accept();
    EXPECT_FALSE(emissor->EnviarNotaEletronica(true));
    EXPECT_TRUE(linha(55).isEmpty());
    // The run's heading never says it was sent, and the window stays for the message.
    emissor->abreListas();
    emissor->TimerEmailTimer();
    EXPECT_EQ(emissor->lblConcluido, QString::fromUtf8("Nota fiscal eletrônica não enviada"));
    EXPECT_FALSE(emissor->timerFecha);
    // Without the emitter's folders (none set, or one missing) the user is told where to set them,
    // never the program's own local copy.
    for (const QString& alvo : {QStringLiteral("-fil/nota.txt"), com + QStringLiteral("-fil/nota.txt")}) {
        QString erro;
        EXPECT_FALSE(vk::nfe::entregaAoEmissor(emissor->arquivoLocal, alvo, relogio, erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("Gerência / Configuração nota fiscal eletrônica"))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("DriveVKQ"))) << erro.toStdString();
    }

    // The writer's error names the document; nothing is handed over.
    QDir().mkpath(com + QStringLiteral("-fil"));
    registro.tblNotas.Edit();
    registro.tblNotas.FieldByName(QStringLiteral("nat_not")).setValue(QStringLiteral("FALHA"));
    registro.tblNotas.Post();
    dialogs.expect(QStringLiteral("Campo nat_not da nota 55 inválido")).accept();
    EXPECT_FALSE(emissor->EnviarNotaEletronica(true));
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).isEmpty());
    EXPECT_TRUE(linha(55).isEmpty());
}

TEST_F(TrocaEmissor, ReadsEachDocumentReplyIntoTheRow)
{
    struct Caso {
        int numero;
        const char* texto;
        int status;
        int resultado;
        const char* mensagem;   // MENSAGEM: the status word
        const char* mensagem2;
        const char* mensagem3;
        const char* memo;       // start of MEMO_RESP
    };
    const Caso casos[] = {
        {1, "RESULTADO=204\r\nMENSAGEM=Duplicidade de NF-e\r\n", 1, 204, "Rejeicao", "Duplicidade de NF-e", "", "\r\nMSN_TRIB:"},
        {2, "RESULTADO=998\r\nMENSAGEM=Cancelada pelo emissor\r\n", 6, 998, "", "Cancelamento automatico Homologado.",
         "Cancelada pelo emissor", ""},
        {3, "RESULTADO=100\r\nMENSAGEM=Autorizado\r\nMEMO=certificado:valido^Contingencia:NAO\r\n", 2, 100, "", "Autorizado", "",
         "certificado:valido\r\nContingencia:NAO\r\nMSN_TRIB:"},
        {4, "RESULTADO=100\r\nMENSAGEM=Autorizado o uso=da NF-e\r\n", 2, 100, "", "Autorizado o uso", "", "\r\nMSN_TRIB:"},
        {5, "resultado=302\r\nMENSAGEM='Uso' \"denegado\"\r\n", 6, 302, "Uso denegado", "Uso denegado", "Uso denegado", ""},
    };
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    ScriptedDialogs dialogs;
    for (const Caso& c : casos) {
        enviada(c.numero);
        resposta(QStringLiteral("resp-nota") + nomeArquivo(QString(), c.numero), QString::fromUtf8(c.texto));
        EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QStringLiteral("a@b.com"), 55, 1, c.numero, QString()), 2);
        const QVariantMap l = linha(c.numero);
        EXPECT_EQ(l.value(QStringLiteral("STATUS_NFE")).toInt(), c.status) << c.numero;
        EXPECT_EQ(l.value(QStringLiteral("RESULTADO")).toInt(), c.resultado) << c.numero;
        EXPECT_EQ(l.value(QStringLiteral("MENSAGEM")).toString(), QString::fromUtf8(c.mensagem)) << c.numero;
        EXPECT_EQ(l.value(QStringLiteral("MENSAGEM_2")).toString(), QString::fromUtf8(c.mensagem2)) << c.numero;
        EXPECT_EQ(l.value(QStringLiteral("MENSAGEM_3")).toString(), QString::fromUtf8(c.mensagem3)) << c.numero;
        const QString memo = vk::db::Field::textOf(l.value(QStringLiteral("MEMO_RESP")));
        EXPECT_EQ(memo.left(int(strlen(c.memo))), QString::fromUtf8(c.memo)) << c.numero;
        // Read once: its file is gone from the exchange, its copy kept in the month folder.
        EXPECT_FALSE(QFile::exists(emissor->arquivoAlvo));
        EXPECT_TRUE(QFile::exists(emissor->arquivoLocal));
    }
    EXPECT_EQ(linha(3).value(QStringLiteral("EMAIL_ENVIO")).toString(), "a@b.com");
    EXPECT_EQ(linha(1).value(QStringLiteral("EMAIL_ENVIO")).toString(), "");
    // A rejected document opens the message panel.
    EXPECT_TRUE(emissor->painelVisivel);
    // The reply name without the series is read as well.
    enviada(1234);
    resposta(QStringLiteral("resp-nota000001234#") + kCnpj + QStringLiteral(".txt"), QStringLiteral("RESULTADO=100\r\nMENSAGEM=ok\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 0, 1, 1234, QString()), 2);
    EXPECT_EQ(status(1234), 2);
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 1234, QString()), 0);
}

TEST_F(TrocaEmissor, AReplyStillBeingWrittenIsReadAtTheNextPoll)
{
    enviada(7);
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    const QString nome = QStringLiteral("resp-nota") + nomeArquivo(QString(), 7);
    resposta(nome, QStringLiteral("MENSAGEM=Autoriz"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 7, QString()), 0);
    resposta(nome, QStringLiteral("MENSAGEM=Autorizado\r\nRESULTADO=10"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 7, QString()), 0); // cut last line
    EXPECT_EQ(status(7), 1);
    resposta(nome, QStringLiteral("RESULTADO=100\r\nMENSAGEM=Autorizado\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 7, QString()), 2);
    EXPECT_EQ(status(7), 2);

    // An emitter that never ends its last line is taken once the file stays the same.
    enviada(8);
    const QString outro = QStringLiteral("resp-nota") + nomeArquivo(QString(), 8);
    resposta(outro, QStringLiteral("MENSAGEM=ok\r\nRESULTADO=100"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 8, QString()), 0);
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 8, QString()), 2);
    EXPECT_EQ(status(8), 2);
}

// A reply whose state cannot be kept is not taken: it stays in the exchange, the panel says why,
// and the next poll reads it into the row.
TEST_F(TrocaEmissor, AReplyWhoseStateIsNotKeptIsReadAgain)
{
    enviada(9);
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    vk::test::preparaFalhaCommit(*nfe);
    vk::test::recusaCommits(*nfe);
    resposta(QStringLiteral("resp-nota") + nomeArquivo(QString(), 9), QStringLiteral("RESULTADO=100\r\nMENSAGEM=Autorizado\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 9, QString()), 1);
    EXPECT_TRUE(QFile::exists(emissor->arquivoAlvo));
    EXPECT_TRUE(emissor->painelVisivel);
    EXPECT_EQ(emissor->memoerro, QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente."));
    vk::test::aceitaCommits(*nfe);
    EXPECT_EQ(status(9), 1);
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, 9, QString()), 2);
    EXPECT_EQ(status(9), 2);
    EXPECT_FALSE(QFile::exists(emissor->arquivoAlvo));
}

TEST_F(TrocaEmissor, CommandRepliesAnswerBySuccess)
{
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    resposta(QStringLiteral("resp-danfe") + nomeArquivo(QString(), 3), QStringLiteral("RESULTADO=100\r\nMENSAGEM=impresso\r\nPATHPDF=c:\\x.pdf\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Danfe"), QString(), 55, 1, 3, QString()), 2);
    resposta(QStringLiteral("resp-email") + nomeArquivo(QString(), 3), QStringLiteral("RESULTADO=401\r\nMENSAGEM=sem servidor = smtp\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Email"), QString(), 55, 1, 3, QString()), 1);
    EXPECT_EQ(emissor->resposta.mensagem, "sem servidor = smtp"); // not a document reply: the whole rest
    EXPECT_EQ(emissor->resposta.palavraStatus, "");               // e-mail replies set no status word
    resposta(QStringLiteral("resp-cancel") + nomeArquivo(QString(), 3), QStringLiteral("RESULTADO=\r\nMENSAGEM=x\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("Cancelamento"), QString(), 55, 1, 3, QString()), 1);
    EXPECT_EQ(emissor->Resultado(), 0);
}

TEST_F(TrocaEmissor, TheQueueAgesReadRepliesAndGivesUpAfterThreeFailedConnections)
{
    const QString banco = bancoEmissor();
    config(QStringLiteral("PATH_BD_EMISSOR_NFE"), banco);
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    enviada(1);
    emissor->Nome_dos_arquivos(QStringLiteral("nota"), QStringLiteral("-fil"), 1, 1);
    ASSERT_TRUE(emissor->gravaLocal("[ide]\r\n    nnf             = 1\r\n"));
    ASSERT_TRUE(emissor->Enviar_por_BD(emissor->arquivoLocal, QStringLiteral("55"), 1, 1));
    ASSERT_TRUE(emissor->Enviar_por_BD(emissor->arquivoLocal, QStringLiteral("55"), 1, 1)); // replaces its own row
    // An NFS-e of the same number is a row of its own.
    ASSERT_TRUE(emissor->Enviar_por_BD(emissor->arquivoLocal, QStringLiteral("99"), 1, 1));
    auto db = connect(banco);
    const auto conta = [&](const QString& sql) {
        vk::db::Transaction tr(*db);
        tr.start();
        vk::db::Query q(*db, sql, {}, &tr);
        q.Open();
        const QString v = q.Fields(0).AsString();
        q.Close();
        EXPECT_TRUE(tr.commit());
        return v;
    };
    EXPECT_EQ(conta(QStringLiteral("SELECT LIST(NMODELO || ':' || STATUS || ':' || CNPJ, ',') FROM NOTAS_TXT")),
              "55:0:11222333000181,99:0:11222333000181");
    EXPECT_TRUE(conta(QStringLiteral("SELECT TXT_NOTA FROM NOTAS_TXT WHERE NMODELO = 55")).contains(QStringLiteral("nnf")));

    // Each reply read ages every read one; past 20 collections a reply is deleted.
    {
        vk::db::Transaction tr(*db);
        tr.start();
        for (int n = 1; n <= 22; ++n) {
            vk::db::Query q(*db, QStringLiteral("INSERT INTO NOTAS_TXT_RET (CNPJ, NNOTA, NSERIE, NMODELO, STATUS, TXT_NOTA) "
                                                "VALUES (:c, :n, 1, 55, 0, 'RESULTADO=100' || ASCII_CHAR(13) || ASCII_CHAR(10))"),
                            {{QStringLiteral("c"), kCnpj}, {QStringLiteral("n"), n}}, &tr);
            q.ExecSQL();
        }
        ASSERT_TRUE(tr.commit());
    }
    db.reset();
    for (int n = 1; n <= 21; ++n) {
        if (n > 1) enviada(n);
        ASSERT_EQ(emissor->ColetaRetorno(QStringLiteral("Nota"), QString(), 55, 1, n, QString()), 2) << n;
    }
    EXPECT_EQ(status(21), 2);
    db = connect(banco);
    EXPECT_EQ(conta(QStringLiteral("SELECT MIN(NNOTA) || '-' || COUNT(*) FROM NOTAS_TXT_RET WHERE STATUS > 0")), "3-19");
    EXPECT_EQ(conta(QStringLiteral("SELECT STATUS FROM NOTAS_TXT_RET WHERE NNOTA = 3")), "20");
    db.reset();

    // The database out of reach: three attempts, then the folders for the rest of the run.
    nfe->dtmConectBancoEmissor(false);
    config(QStringLiteral("PATH_BD_EMISSOR_NFE"), folder() + QStringLiteral("/nao_existe/emissor.vkq"));
    emissor->TentativasBanco = 0;
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(emissor->Enviar_por_BD(emissor->arquivoLocal, QStringLiteral("55"), 1, 1));
    EXPECT_EQ(emissor->TentativasBanco, 3);
    config(QStringLiteral("PATH_BD_EMISSOR_NFE"), banco);
    EXPECT_FALSE(emissor->Enviar_por_BD(emissor->arquivoLocal, QStringLiteral("55"), 1, 1));
    EXPECT_FALSE(nfe->dtbNfeEmissor.connected());
}

} // namespace
