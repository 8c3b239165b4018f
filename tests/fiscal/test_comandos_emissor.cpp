// The commands on documents already with the emitter, against the emitter's stand-in: cancel,
// consult, print, e-mail, XML export, status, contingency and the voiding of a range.
#include "EmissorTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <platform/db/Field.h>
#include <tests/support/FalhaCommit.h>

#include <QDialog>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

class ComandosEmissor : public EmissorFixture {
protected:
    void SetUp() override
    {
        EmissorFixture::SetUp();
        if (HasFatalFailure()) return;
        iniciaEmissor();
    }
    // An authorised document (state 2) with its key.
    void autorizada(int numero, const QString& chave, const QString& email = QString())
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                            {"NRO_NOTA", QString::number(numero), "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "55", "STATUS_NFE",
                             "2", "DES_STATUS_NFE", "CONFIRMADA", "CHAVE_NFE", chave, "NPROTOCOLO", "143240000001", "EMAIL_ENVIO", email});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    QStringList linhasDe(const QString& nome) { return recebido(nome).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
};

TEST_F(ComandosEmissor, CancelAcceptsACodeAsJustificationAndRefusesAShortText)
{
    roteiro(QStringLiteral("resultado.cancel"), QStringLiteral("101"));
    roteiro(QStringLiteral("mensagem.cancel"), QStringLiteral("Cancelamento homologado"));
    autorizada(1234, kChaveNfe, QStringLiteral("cliente@loja.com"));
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Cancelada com Sucesso")).expect(QStringLiteral("Cancelamento homologado")).accept();
    dialogs.expect(QStringLiteral("Imprimir cópia de nota cancelada ?")).click(QStringLiteral("Não"));
    // Cancelling the box of addresses sends no mail.
    dialogs.expect(QStringLiteral("Enviar email de nota cancelada?")).inspect([](QDialog& d) {
        EXPECT_EQ(vk::ui::dialogText(d).contains(QStringLiteral("cliente@loja.com")), true);
    }).reject();
    EXPECT_TRUE(emissor->CancelarNFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("2"), {1234, 1}, 55));
    EXPECT_EQ(status(1234), 6);
    EXPECT_EQ(linha(1234).value(QStringLiteral("MENSAGEM_4")).toString(), "Cancelamento homologado");
    const QString cancel = QStringLiteral("cancel") + nomeArquivo(QString(), 1234);
    EXPECT_EQ(linhasDe(cancel), (QStringList{QStringLiteral("ChaveNFE        = ") + kChaveNfe,
                                            QStringLiteral("nProtocolo      = 143240000001"), QStringLiteral("Justificativa   = 2")}));
    EXPECT_TRUE(recebidos().contains(QStringLiteral("consulta") + nomeArquivo(QString(), 1234))); // consulted first
    EXPECT_FALSE(recebidos().contains(QStringLiteral("email") + nomeArquivo(QString(), 1234)));

    autorizada(1235, kChaveFilial2);
    dialogs.expect(QStringLiteral("Justificativa não informada, ou descrição inferior a 15 digitos")).accept();
    EXPECT_FALSE(emissor->CancelarNFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("4"), {1235, 1}, 55));
    EXPECT_EQ(status(1235), 5); // the consult's 100 left it printed, not cancelled
    EXPECT_FALSE(recebidos().contains(QStringLiteral("cancel") + nomeArquivo(QString(), 1235)));
}

TEST_F(ComandosEmissor, ACancelIsTrueOnlyWhenEveryListedDocumentIsCancelled)
{
    ScriptedDialogs dialogs;
    // A number below 1: nothing sent, and no success.
    EXPECT_FALSE(emissor->CancelarNFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("2"), {0, 1}, 55));
    // Sent, not yet confirmed: told, nothing sent.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", "30", "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "55",
                                                     "STATUS_NFE", "1", "MENSAGEM_2", "Aguardando"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    roteiro(QStringLiteral("resultado.consulta"), QStringLiteral("217"));
    roteiro(QStringLiteral("mensagem.consulta"), QStringLiteral("NF-e nao consta na base"));
    dialogs.expect(QStringLiteral("não confirmada")).expect(QStringLiteral("NF-e nao consta na base")).accept();
    EXPECT_FALSE(emissor->CancelarNFE(QStringLiteral("ENVIAR"), kCnpj, QString(), {30, 1}, 55));
    // Not found: told, no success.
    dialogs.expect(QStringLiteral("Nota fiscal não localizada no arquivo de DANFES")).accept();
    dialogs.expect(QStringLiteral("Nota fiscal não localizada no arquivo de DANFES")).accept();
    EXPECT_FALSE(emissor->CancelarNFE(QStringLiteral("ENVIAR"), kCnpj, QString(), {31, 1}, 55));
    for (const QString& r : recebidos()) EXPECT_FALSE(r.startsWith(QStringLiteral("cancel"))) << r.toStdString();
    // Contingency refuses both commands.
    config(QStringLiteral("CONTINGENCIA"), 2);
    dialogs.expect(QStringLiteral("Modo de operação em contingência não permitindo consulta...")).accept();
    dialogs.expect(QStringLiteral("Modo de operação em contingencia não permitindo cancelamento...")).accept();
    EXPECT_FALSE(emissor->CancelarNFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("2"), {30, 1}, 55));
}

TEST_F(ComandosEmissor, PrintLinesFollowTheCopiesSetting)
{
    autorizada(12, kChaveNfe);
    config(QStringLiteral("PATH_PRINT_1"), QStringLiteral("P"));
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    struct Caso {
        int modo;
        int copias;
        QStringList linhas;
    };
    nfe->tblListPrint.Close();
    nfe->tblListPrint.CreateDataSet();
    nfe->tblListPrint.AppendRecord({2, QStringLiteral("Laser")});
    nfe->tblListPrint.AppendRecord({1, QStringLiteral("Termica")});
    const Caso casos[] = {
        {5, 0, {QStringLiteral("P"), QStringLiteral("P")}},
        {100, 3, {QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("P")}},
        {101, 0, {QStringLiteral("Laser"), QStringLiteral("Laser"), QStringLiteral("Termica")}},
    };
    for (const Caso& c : casos) {
        config(QStringLiteral("NRO_COPIAS1"), c.modo);
        emissor->NroCopias = c.copias;
        EXPECT_EQ(emissor->linhasImpressora(false), c.linhas) << c.modo;
    }
    config(QStringLiteral("NRO_COPIAS1"), 5);
    ASSERT_TRUE(emissor->EnviarPrintDanfe(kChaveNfe));
    EXPECT_EQ(status(12), 3);
    const QString danfe = QStringLiteral("danfe") + nomeArquivo(QString(), 12);
    ASSERT_TRUE(esperaRecebido(danfe));
    EXPECT_EQ(linhasDe(danfe), (QStringList{QStringLiteral("ChaveNFE        = ") + kChaveNfe, QStringLiteral("Impressora      = P"),
                                           QStringLiteral("Impressora      = P")}));
    // The print of a cancelled copy names one printer and changes no state.
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Envio concluido com sucesso")).accept();
    EXPECT_TRUE(emissor->EnviarPrintDanfeCancelada(kChaveNfe, QStringLiteral("12"), QStringLiteral("1")));
    EXPECT_FALSE(emissor->EnviarPrintDanfeCancelada(QString(), QStringLiteral("12"), QStringLiteral("1")));
    EXPECT_EQ(status(12), 3);
}

TEST_F(ComandosEmissor, MailGoesToTheGivenAndTheAccountantsAddresses)
{
    autorizada(40, kChaveNfe);
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    emissor->EnviarEmail(kChaveNfe, QString(), QString(), QString());
    const QString email = QStringLiteral("email") + nomeArquivo(QString(), 40);
    EXPECT_FALSE(QFile::exists(emissor->arquivoLocal) && emissor->arquivoLocal.endsWith(email)); // no address anywhere: no file

    config(QStringLiteral("EMAIL_CTB"), QStringLiteral("a@ctb.com;b@ctb.com"));
    emissor->EnviarEmail(kChaveNfe, QString(), QString(), QString());
    ASSERT_TRUE(esperaRecebido(email));
    EXPECT_EQ(linhasDe(email), (QStringList{QStringLiteral("ChaveNFE        = ") + kChaveNfe,
                                           QStringLiteral("destinatario    = a@ctb.com"), QStringLiteral("destinatario    = b@ctb.com"),
                                           QStringLiteral("destinatario    = ") + com + QStringLiteral("XmlTmp/"),
                                           QStringLiteral("assunto         = NFE 40 emitida por LOJA MODELO"),
                                           QStringLiteral("anexoPdf        = sim"), QStringLiteral("anexoProtocolo  = sim"),
                                           QStringLiteral("anexoXml        = sim")}));
    EXPECT_TRUE(QDir(com + QStringLiteral("XmlTmp")).exists());

    // Further addresses: each one a line, the last stored as the recipient. A line break typed
    // into an address cannot add a key of its own.
    QFile::remove(roteiroPath + QStringLiteral(".log"));
    emissor->EnviarEmail(kChaveNfe, QString(), QStringLiteral("x@y.com;z@w.com\nassunto = outro"), QStringLiteral("t@transp.com"));
    ASSERT_TRUE(esperaRecebido(email));
    const QStringList linhas = linhasDe(email);
    EXPECT_EQ(linhas.mid(1, 3), (QStringList{QStringLiteral("destinatario    = t@transp.com"), QStringLiteral("destinatario    = x@y.com"),
                                            QStringLiteral("destinatario    = z@w.com assunto = outro")}));
    EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^assunto "))).size(), 1);
    EXPECT_EQ(linha(40).value(QStringLiteral("EMAIL_TRANSP")).toString(), "t@transp.com");
    EXPECT_EQ(linha(40).value(QStringLiteral("EMAIL_ENVIO")).toString(), "z@w.com assunto = outro");
}

TEST_F(ComandosEmissor, ExportStatusAndRestart)
{
    emissor->ExportXML(kChaveNfe + QStringLiteral("^") + kChaveFilial2, QStringLiteral("C:\\Export\\"), 1234, 1, true, false);
    const QString email = QStringLiteral("email") + nomeArquivo(QString(), 1234);
    EXPECT_EQ(linhasDe(email), (QStringList{QStringLiteral("ChaveNFE        = ") + kChaveNfe,
                                           QStringLiteral("ChaveNFE        = ") + kChaveFilial2,
                                           QStringLiteral("destinatario    = C:\\Export\\"),
                                           QStringLiteral("assunto         = Exportacao XML Nota 1234"),
                                           QStringLiteral("anexoXml        = sim"), QStringLiteral("CONSULTASEFAZ   = NAO")}));
    EXPECT_FALSE(QFile::exists(com + QStringLiteral("-resp/resp-") + email)); // its reply read and deleted

    EXPECT_TRUE(emissor->StatusNfce(77, 1));
    EXPECT_EQ(linhasDe(QStringLiteral("status") + nomeArquivo(QString(), 77)), QStringList{QStringLiteral("Solicitar status do emissor")});
    emissor->Enviar_restart_txt();
    ASSERT_TRUE(esperaRecebido(QStringLiteral("restart") + nomeArquivo(QString(), 0, 0)));

    // A silent emitter: 200 polls of 100 ms, then false.
    roteiro(QStringLiteral("silencio.status"), QStringLiteral("1"));
    relogio.esperas = 0;
    relogio.msVirtuais = 0;
    EXPECT_FALSE(emissor->StatusNfce(78, 1));
    EXPECT_EQ(relogio.msVirtuais, 250 + 200 * 100); // the hand-over's wait, then the polls
}

TEST_F(ComandosEmissor, ContingencyFileInBothModes)
{
    emissor->Contigencia(QStringLiteral("2"), QString(), QString(), QString());
    ASSERT_TRUE(esperaRecebido(QStringLiteral("contingencia.txt")));
    EXPECT_EQ(linhasDe(QStringLiteral("contingencia.txt")),
              (QStringList{QStringLiteral("modalidade      = 2"), QStringLiteral("cnpj            = ") + kCnpj}));
    QFile::remove(roteiroPath + QStringLiteral(".log"));
    emissor->Contigencia(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString());
    ASSERT_TRUE(esperaRecebido(QStringLiteral("contingencia.txt")));
    EXPECT_EQ(linhasDe(QStringLiteral("contingencia.txt")),
              (QStringList{QStringLiteral("modalidade      = 0"), QStringLiteral("cnpj            = ") + kCnpj,
                           QStringLiteral("numeroinicialformulario = 0"), QStringLiteral("numerofinalformulario = 0"),
                           QStringLiteral("justificativa   = ")}));
}

TEST_F(ComandosEmissor, VoidingARangeMarksEachNumber)
{
    autorizada(11, kChaveNfe);
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    const QString just = QStringLiteral("Numeracao pulada por falha do sistema");
    EXPECT_TRUE(emissor->InutilizacaoNFE(QStringLiteral("ENVIAR"), just, 55, QStringLiteral("26"), 1, 12, 10));
    for (int n : {10, 11, 12}) {
        const QVariantMap l = linha(n);
        EXPECT_EQ(l.value(QStringLiteral("STATUS_NFE")).toInt(), 7) << n;
        EXPECT_EQ(l.value(QStringLiteral("DES_STATUS_NFE")).toString(), "INUTILIZADA");
        EXPECT_EQ(l.value(QStringLiteral("SERIE_NOTA")).toString(), "1");
        EXPECT_EQ(l.value(QStringLiteral("COD_FILIAL")).toInt(), 181);
    }
    EXPECT_EQ(linha(11).value(QStringLiteral("MENSAGEM_2")).toString(), just);
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM DANFENFE")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(linhasDe(QStringLiteral("inutiliza10-12#") + kCnpj + QStringLiteral(".txt")),
              (QStringList{QStringLiteral("codigouf        = 43"), QStringLiteral("ano             = 26"),
                           QStringLiteral("    cnpj            = ") + kCnpj, QStringLiteral("modelo          = 55"),
                           QStringLiteral("serie           = 1"), QStringLiteral("nfeini          = 10"),
                           QStringLiteral("nfefim          = 12"), QStringLiteral("Justificativa   = ") + just}));

    // Refused by the authority: no state changes.
    roteiro(QStringLiteral("resultado.inutiliza"), QStringLiteral("241"));
    dialogs.expect(QStringLiteral("Resultado = 241")).accept();
    EXPECT_FALSE(emissor->InutilizacaoNFE(QStringLiteral("ENVIAR"), just, 55, QStringLiteral("26"), 1, 21, 20));
    EXPECT_TRUE(linha(20).isEmpty());
}

// Voided at the authority but its rows could not be kept: the window is told why and the command
// is not reported done; nothing of the range stays.
TEST_F(ComandosEmissor, AVoidingWhoseRowsCannotBeKeptIsNotDone)
{
    vk::test::preparaFalhaCommit(*nfe);
    vk::test::recusaCommits(*nfe);
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    dialogs.expect(QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente.")).accept();
    EXPECT_FALSE(emissor->InutilizacaoNFE(QStringLiteral("ENVIAR"), QStringLiteral("Numeracao pulada por falha do sistema"), 55,
                                          QStringLiteral("26"), 1, 12, 10));
    vk::test::aceitaCommits(*nfe);
    EXPECT_TRUE(linha(10).isEmpty());
}

} // namespace
