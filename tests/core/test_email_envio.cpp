// E-mail sending: messages with attachments delivered to a real SMTP server started on
// 127.0.0.1 (STARTTLS and login), the account from the management settings with its password
// enciphered, failed sends reported as failures, and the hand-off to the sender program.
#include "core/EmailConta.h"
#include "core/frmEnviarEmail.h"
#include "core/ger_uteis.h"
#include "base/frmfuncvkq.h"
#include "platform/os/Drives.h"
#include "platform/os/Secrets.h"
#include "tests/support/DbFixture.h"
#include "tests/support/SmtpSink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <tests/support/Fiacao.h>

using vk::test::SmtpSink;


// Shows texts as texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kConta = QStringLiteral("loja@teste.com.br");
// The colon inside the password would break a login that joined account and password with a colon
// and split them at the last one.
const QString kSenha = QStringLiteral("s3nha:secreta");

// The tests share one route: settings are written to gerencia, a form or leContaEmail reads them
// back, and the result is checked at the far end, in the SMTP sink, in the database or in the
// arguments of a started program. The program folder is moved into the test's own folder because
// vorlen.conf and the sender program are looked up there. TearDown puts the two globals back
// before the data modules go.
class EnvioEmail : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        ger_uteis = &uteis;
        vk::os::setProgramFolder(folder() + QStringLiteral("/programa/"));
        QDir().mkpath(folder() + QStringLiteral("/programa"));
    }
    void TearDown() override
    {
        vk::os::setProgramFolder(QString());
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }

    // An empty argument stands for a setting left blank. The password goes through
    // gravaSenhaEmail, so it is stored enciphered, unlike the other three. A failed commit ends
    // just this helper: ASSERT_TRUE returns from the function it is in, and the test goes on with
    // the failure recorded.
    void conta(const QString& servidor, const QString& email, const QString& senha, const QString& porta)
    {
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), servidor);
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), email);
        gravaSenhaEmail(senha);
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), porta);
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    }

    // The file is closed when f goes out of scope, so its bytes are on disk before the caller gets
    // the path. An existing file of that name is replaced.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = folder() + QLatin1Char('/') + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    // Built with the fixture object, before SetUp, and destroyed after TearDown, so the global
    // ger_uteis points to a live object for the whole test.
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

} // namespace

TEST_F(EnvioEmail, EachRecipientGetsOneMessageWithEveryAttachment)
{
    SmtpSink sink(kConta, kSenha);
    ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
    conta(QStringLiteral("127.0.0.1"), kConta, kSenha, QString::number(sink.port()));
    // The length is given because the data holds a zero byte: 9 bytes up to the blank, 10 for
    // "relatório" in UTF-8 and 3 binary ones make 22. Without it the array would end at the zero
    // byte, after 19.
    const QByteArray pdf("%PDF-1.4 relatório\x00\x01\xff", 22);
    const QString a1 = arquivo(QStringLiteral("relatorio.pdf"), pdf);
    const QString a2 = arquivo(QStringLiteral("notas.txt"), "linha 1\r\nlinha 2\r\n");

    TfrmEnviarEmail form;
    // Recipients are separated by semicolons, attachments below by a comma; the blanks after the
    // separators must not become part of an address or a path.
    form.edtDestinatarios->setText(QStringLiteral("ana@cliente.com; beto@cliente.com"));
    form.edtAssunto->setText(QStringLiteral("Relatório de vendas"));
    form.edtMensagem->setPlainText(QStringLiteral("Segue o relatório.\nAtenciosamente"));
    form.edtAnexos->setText(a1 + QStringLiteral(", ") + a2);
    // One success dialog per recipient, since each gets a separate message.
    dialogs.expect(QStringLiteral("email enviado com sucesso")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("email enviado com sucesso")).click(QStringLiteral("Fechar"));
    form.btnEmailClick();
    EXPECT_EQ(form.enviados(), (QStringList{QStringLiteral("ana@cliente.com"), QStringLiteral("beto@cliente.com")}));

    const QStringList mensagens = sink.waitForMessages(2);
    ASSERT_EQ(mensagens.size(), 2);
    const QString destinos[] = {QStringLiteral("ana@cliente.com"), QStringLiteral("beto@cliente.com")};
    for (int i = 0; i < 2; ++i) {
        // The line break is part of the match, so a second address after the first on the same
        // line would fail.
        EXPECT_TRUE(mensagens[i].contains(QStringLiteral("to=") + destinos[i] + QLatin1Char('\n'))) << mensagens[i].toStdString();
        EXPECT_TRUE(mensagens[i].contains(QStringLiteral("from=") + kConta));
        // The header shows a name before the account, while the envelope sender checked above is
        // the bare account.
        EXPECT_TRUE(mensagens[i].contains(QStringLiteral("header-from=Loja Teste <") + kConta + QLatin1Char('>')));
        EXPECT_TRUE(mensagens[i].contains(QStringLiteral("subject=Relatório de vendas")));
        EXPECT_TRUE(mensagens[i].contains(QStringLiteral("body=Segue o relatório.\nAtenciosamente"))) << mensagens[i].toStdString();
        // The sink numbers its messages from 1, the list from 0. The comparison is byte for byte,
        // so the zero byte and the line ends have to survive the encoding.
        EXPECT_EQ(sink.attachment(i + 1, QStringLiteral("relatorio.pdf")), pdf);
        EXPECT_EQ(sink.attachment(i + 1, QStringLiteral("notas.txt")), QByteArray("linha 1\r\nlinha 2\r\n"));
    }
    // The password is kept enciphered, never as typed.
    const QString guardada = gerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha"));
    EXPECT_NE(guardada, kSenha);
    EXPECT_EQ(vk::os::decryptSecret(guardada).value_or(QString()), kSenha);
}

// Each failure is told to the clerk after "Erro ao enviar...", in Portuguese, by its cause and
// with what to do; the client library's English ("Send failure: Broken pipe") never shows.
TEST_F(EnvioEmail, AFailedSendIsReportedAndNeverCountedAsSent)
{
    // 300 KB of attachment: the server that drops the line does so in the middle of it.
    const QString anexo = arquivo(QStringLiteral("grande.pdf"), QByteArray(300 * 1024, 'x'));
    // One row is one cause of failure. The sink expects kSenha in each of them, so "senha" is what
    // the settings hold and differs just in the wrong password row. "causa" is the part of the
    // dialog text that tells the failures apart.
    struct Caso {
        const char* nome;
        bool servidorNoAr;
        SmtpSink::Mode modo;
        QString senha;
        const char* destinatario;
        const char* causa;
    } casos[] = {
        {"server down", false, SmtpSink::Mode::Tls, kSenha, "ana@cliente.com", "não aceitou conexão na porta"},
        {"wrong password", true, SmtpSink::Mode::Tls, QStringLiteral("errada"), "ana@cliente.com",
         "recusou a conta ou a senha (código 535). Confira a conta e a senha na configuração do e-mail."},
        // A server without TLS never gets the password.
        {"no TLS offered", true, SmtpSink::Mode::Plain, kSenha, "ana@cliente.com", "não oferece conexão segura"},
        {"line dropped mid-attachment", true, SmtpSink::Mode::DropsData, kSenha, "ana@cliente.com",
         "A conexão com o servidor de e-mail caiu durante o envio e a mensagem não foi enviada. Tente enviar de novo"},
        {"recipient refused", true, SmtpSink::Mode::Tls, kSenha, "recusado@cliente.com",
         "recusou o destinatário recusado@cliente.com (código 550). Confira o endereço do destinatário."},
        // A full mailbox is for now: the address is not in question, later it may go.
        {"recipient's mailbox full", true, SmtpSink::Mode::Tls, kSenha, "cheia@cliente.com",
         "não aceitou agora a mensagem para cheia@cliente.com (código 452): a caixa postal do destinatário está cheia ou "
         "indisponível no momento. A mensagem não foi enviada; tente de novo mais tarde"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SmtpSink sink(kConta, kSenha, c.modo);
        ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
        // With the server down the sink still runs on its own port, but the settings point to a
        // closed one; the check for no files therefore works for this row too.
        const int porta = c.servidorNoAr ? sink.port() : vk::test::closedPort();
        conta(QStringLiteral("127.0.0.1"), kConta, c.senha, QString::number(porta));
        TfrmEnviarEmail form;
        const QString destinatario = QString::fromUtf8(c.destinatario);
        form.edtDestinatarios->setText(destinatario);
        form.edtAssunto->setText(QStringLiteral("Teste"));
        form.edtAnexos->setText(anexo);
        // Both texts have to be in the same dialog: the recipient that failed and the cause.
        dialogs.expect(QStringLiteral("Erro ao enviar a mensagem para o email ") + destinatario)
            .expect(QString::fromUtf8(c.causa))
            .click(QStringLiteral("Fechar"));
        form.btnEmailClick();
        // Read after the click, when the dialog is already closed. The empty list is handled first
        // because last() needs at least one element.
        const QString lido = dialogs.shown().isEmpty() ? QString() : dialogs.shown().last();
        EXPECT_TRUE(form.enviados().isEmpty());
        // Nothing may be left as a received message, even when the line dropped with part of the
        // attachment already sent.
        EXPECT_TRUE(sink.files().isEmpty());
        for (const char* ingles : {"failure", "Weird", "Broken", "denied", "Couldn't", "Failed"})
            EXPECT_FALSE(lido.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << lido.toStdString();
        // Only a refused address sends the clerk to check it.
        EXPECT_EQ(lido.contains(QStringLiteral("Confira o endereço")), destinatario.startsWith(QStringLiteral("recusado"))) << lido.toStdString();
    }
}

// Each row fills in what the previous one lacked, so the message shown reveals which check comes
// first: server, password, recipients, subject. The first row has no account or password either,
// yet the server is what gets reported.
TEST_F(EnvioEmail, MissingSettingsStopBeforeSendingInTheirOrder)
{
    struct Caso {
        QString servidor, email, senha, destinos, assunto, mensagem;
    } casos[] = {
        {QString(), QString(), QString(), QStringLiteral("a@b.com"), QStringLiteral("x"),
         QStringLiteral("É necessário configurar o servidor SMTP !")},
        {QStringLiteral("smtp.exemplo.com"), kConta, QString(), QStringLiteral("a@b.com"), QStringLiteral("x"),
         QStringLiteral("É necessário configurar a senha para autenticação !")},
        {QStringLiteral("smtp.exemplo.com"), kConta, kSenha, QStringLiteral(" ; "), QStringLiteral("x"),
         QStringLiteral("Informe os destinatarios da mensagem !")},
        {QStringLiteral("smtp.exemplo.com"), kConta, kSenha, QStringLiteral("a@b.com"), QStringLiteral(" "),
         QStringLiteral("A mensagem não contém um assunto !")},
    };
    for (const Caso& c : casos) {
        conta(c.servidor, c.email, c.senha, QStringLiteral("25"));
        TfrmEnviarEmail form;
        form.edtDestinatarios->setText(c.destinos);
        form.edtAssunto->setText(c.assunto);
        dialogs.expect(c.mensagem).click(QStringLiteral("Fechar"));
        form.btnEmailClick();
        EXPECT_TRUE(form.enviados().isEmpty());
    }
}

TEST_F(EnvioEmail, AccountRulesPortDefaultAccountAndOldClearPasswords)
{
    // An empty port becomes 587 in the settings, committed.
    conta(QStringLiteral("smtp.exemplo.com"), kConta, kSenha, QString());
    // Reading the account is what writes the 587 back, so this call has to come before the commit
    // and the query.
    EXPECT_EQ(leContaEmail().smtp().port, 587);
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    // A second connection sees only committed data; the test's own would show the new port even
    // without the commit.
    auto outra = connect(gerenciaPath);
    vk::db::Query q(*outra);
    // The reference is stored in upper case, although it is written and read as edtEmail_Porta.
    q.setSql(QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE CAMPO_REF = 'EDTEMAIL_PORTA'"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("CAMPO_VALOR")).AsString(), QStringLiteral("587"));
    q.Close();

    // A password an older installation stored in the clear is used and written back enciphered.
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_senha"), QStringLiteral("antiga"));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    // The first read takes the clear text as it is and replaces it in the settings. The "~"
    // checked next marks an enciphered value, and the second read shows that the replaced value
    // deciphers to the same password.
    EXPECT_EQ(leContaEmail().senha, QStringLiteral("antiga"));
    const QString guardada = gerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha"));
    EXPECT_TRUE(guardada.startsWith(QLatin1Char('~')));
    EXPECT_EQ(leContaEmail().senha, QStringLiteral("antiga"));

    // Server set but no account: the default account of vorlen.conf takes the place of all three.
    QFile conf(folder() + QStringLiteral("/programa/vorlen.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(("[email]\nservidor=smtp.padrao.com\nconta=padrao@vorlen.com\nsenha=" + vk::os::encryptSecret(QStringLiteral("pw")).toUtf8()
                + "\nporta=587\n"));
    conf.close();
    // Server, password and port are set on purpose and differ from the file's. The results below
    // are the file's, so nothing of the settings is mixed in: the port is 587, not 25.
    conta(QStringLiteral("smtp.exemplo.com"), QString(), kSenha, QStringLiteral("25"));
    const ContaEmail c = leContaEmail();
    EXPECT_TRUE(c.contaPadrao);
    EXPECT_EQ(c.servidor, QStringLiteral("smtp.padrao.com"));
    EXPECT_EQ(c.conta, QStringLiteral("padrao@vorlen.com"));
    EXPECT_EQ(c.senha, QStringLiteral("pw"));
    EXPECT_EQ(c.smtp().port, 587);
    // An empty text means that nothing is missing and sending may go on.
    EXPECT_TRUE(validaEnvioEmail(c, QStringLiteral("a@b.com"), QStringLiteral("x")).isEmpty());
}

TEST_F(EnvioEmail, HeaderTextsCannotAddHeadersOrRecipients)
{
    SmtpSink sink(kConta, kSenha);
    ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
    // The account is built by hand, so this goes straight to the mail layer without the form or
    // its checks.
    vk::mail::SmtpAccount a{QStringLiteral("127.0.0.1"), sink.port(), kConta, kSenha};
    vk::mail::Message m;
    m.fromAddress = kConta;
    m.to = QStringLiteral("ana@cliente.com");
    m.subject = QStringLiteral("Oi\r\nBcc: intruso@fora.com");
    EXPECT_TRUE(vk::mail::send(a, m).ok);
    const QStringList msgs = sink.waitForMessages(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].contains(QStringLiteral("to=ana@cliente.com\n")));
    // Carriage return and line feed each become a blank, hence the two blanks before "Bcc". The
    // words stay in the subject as plain text and start no new header.
    EXPECT_TRUE(msgs[0].contains(QStringLiteral("subject=Oi  Bcc: intruso@fora.com")));

    // This text would close the address and begin a second recipient command. Unlike the subject,
    // it is not cleaned: the send fails with an error.
    m.to = QStringLiteral("ana@cliente.com>\r\nRCPT TO:<intruso@fora.com");
    const auto r = vk::mail::send(a, m);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(EnvioEmail, HandOffToTheSenderProgram)
{
    // Missing program: the job rows are removed and the caller is told.
    dialogs.expect(QStringLiteral("Arquivo emailvorlen.exe não Localizado.")).click(QStringLiteral("Fechar"));
    {
        TfrmEnviarEmail form;
        form.esperaMs = 10;
        EXPECT_FALSE(form.enviarEmail_PDF_ou_print(QStringLiteral("select * from boletos where nro = 'x'"),
                                                   QStringLiteral("Informativo"), QStringLiteral("print")));
    }
    // The rows of one job share its key in CAMPO_VALOR, so a count of zero means that the whole
    // job was removed, including an answer written by another station.
    auto linhasDaChave = [&](const QString& chave) {
        vk::db::Query q(aplicativo->dtbAplicativo);
        q.setSql(QStringLiteral("SELECT COUNT(*) N FROM CONFIG_GERAL WHERE CAMPO_VALOR = :c"));
        q.setParam(QStringLiteral("c"), chave);
        q.Open();
        const int n = q.FieldByName(QStringLiteral("N")).AsInteger();
        q.Close();
        return n;
    };

    // A stand-in sender program that records its arguments.
    const QString args = folder() + QStringLiteral("/args.txt");
    const QString programa = folder() + QStringLiteral("/programa/emailvorlen");
    QFile script(programa);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args.toUtf8() + "'\n");
    // Closed before it is started, because Linux refuses to run a program that is still open for
    // writing.
    script.close();
    // A new file has no execute permission, and without it the hand-off could not start the
    // script.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    {
        TfrmEnviarEmail form;
        form.esperaMs = 10;
        form.esperaImpressaoMs = 300;
        const QString sql = QStringLiteral("select * from boletos where nome = 'D''Avila'");
        // The operation is accepted in upper case and reaches the program as "print".
        ASSERT_TRUE(form.enviarEmail_PDF_ou_print(sql, QStringLiteral("Boletos do mês"), QStringLiteral("PRINT")));
        EXPECT_EQ(linhasDaChave(form.chaveInstrucao()), 0);
        EXPECT_TRUE(form.edtAnexos->text().isEmpty());
        EXPECT_TRUE(form.chaveInstrucao().startsWith(NomeDoComputador() + QLatin1Char('_')));
        // The script runs as a separate process and may finish after the call returns, so its file
        // is awaited for up to 100 x 20 ms, about 2 seconds.
        for (int i = 0; i < 100 && !QFile::exists(args); ++i)
            Espera(20);
        QFile a(args);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        // Everything travels as one argument with its fields joined by semicolons. The job key is
        // passed, not the SQL, which the program has to fetch from the database by that key.
        EXPECT_EQ(QString::fromUtf8(a.readAll()).trimmed(),
                  QStringLiteral("Vorlen=") + aplicativoPath + QStringLiteral(";Receber=;idInstrucao=") + form.chaveInstrucao()
                      + QStringLiteral(";operacao=print"));
        EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("sql_emp")), QStringLiteral("Loja Teste"));
        EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("sql_cnpj")), QStringLiteral("12.345.678/0001-90"));
    }

    // "email": the sender answers with the PDF's path while the form waits for it.
    {
        TfrmEnviarEmail form;
        form.esperaMs = 20;
        QString sqlGravado;
        // The timer fires inside the call below, while the form waits for its answer. By then the
        // job has to be committed, or the second station would read an empty SQL.
        QTimer::singleShot(100, [&] {
            auto outra = segundaEstacao();
            vk::db::Query q(outra->dtbAplicativo);
            q.setSql(QStringLiteral("SELECT MEMO_CONTRATO FROM CONFIG_GERAL WHERE CAMPO_VALOR = :c AND CAMPO_REF = 'SQL'"));
            q.setParam(QStringLiteral("c"), form.chaveInstrucao());
            q.Open();
            sqlGravado = q.FieldByName(QStringLiteral("MEMO_CONTRATO")).AsString();
            q.Close();
            // Column names and values alternate in the list. The answer is one more row under the
            // job's key, with EMAIL_OK as its reference and the PDF's path in the memo.
            outra->INSERTFILE_LOG(QStringLiteral("CONFIG_GERAL"),
                                  {QStringLiteral("CAMPO_VALOR"), form.chaveInstrucao(), QStringLiteral("CAMPO_REF"),
                                   QStringLiteral("EMAIL_OK"), QStringLiteral("MEMO_CONTRATO"),
                                   QStringLiteral("C:\\drivevkq\\tmp\\boleto.pdf")});
            // Until this commit the waiting form cannot see the answer.
            ASSERT_TRUE(outra->dtmCommit());
        });
        ASSERT_TRUE(form.enviarEmail_PDF_ou_print(QStringLiteral("select 'x''y' from rdb$database"), QString(),
                                                  QStringLiteral("email")));
        // The SQL arrives exactly as given, with its doubled quotes neither halved nor doubled
        // again.
        EXPECT_EQ(sqlGravado, QStringLiteral("select 'x''y' from rdb$database"));
        EXPECT_EQ(form.edtAnexos->text(), QStringLiteral("C:\\drivevkq\\tmp\\boleto.pdf"));
        EXPECT_EQ(linhasDaChave(form.chaveInstrucao()), 0);
    }

    // No answer within the tries: reported, and the form closes instead of showing.
    {
        TfrmEnviarEmail form;
        form.esperaMs = 5;
        // Three tries of 5 ms keep the wait short. The call still returns true, because the
        // program was started; the missing answer shows in the empty attachment and in the
        // Rejected result of mostra.
        form.tentativas = 3;
        dialogs.expect(QStringLiteral("Arquivo para envio de email não Localizado.")).click(QStringLiteral("Fechar"));
        ASSERT_TRUE(form.enviarEmail_PDF_ou_print(QStringLiteral("select 1"), QString(), QStringLiteral("os_email")));
        EXPECT_TRUE(form.edtAnexos->text().isEmpty());
        EXPECT_EQ(form.mostra(), int(QDialog::Rejected));
    }
}

TEST_F(EnvioEmail, GraphicReportPdfIsPickedUpFromTheWorkFolder)
{
    conta(QStringLiteral("smtp.exemplo.com"), kConta, kSenha, QStringLiteral("587"));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtPathtmpEmail"), QStringLiteral("C:\\PDFs\\saida"));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    // The work folder followed by ".pdf": the file ".pdf" inside it.
    const QString pasta = vk::os::localPath(QStringLiteral("C:\\PDFs\\saida"));
    QDir().mkpath(pasta);
    QFile pdf(pasta + QStringLiteral("/.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 grafico");
    pdf.close();
    TfrmEnviarEmail form;
    form.esperaMs = 5;
    // The slash is dropped from the typed name, since it would otherwise point to a subfolder:
    // "Vendas/Março" becomes VendasMarço.pdf.
    dialogs.expect(QStringLiteral("Nome do relatório PDF")).fill(QStringLiteral("edtTexto"), QStringLiteral("Vendas/Março")).accept();
    form.enviarEmailQuikReport();
    EXPECT_EQ(form.edtAnexos->text(), QStringLiteral("C:\\drivevkq\\tmp\\VendasMarço.pdf"));
    // The form keeps the Windows style path, so it has to go through localPath before the copy can
    // be opened here.
    QFile copia(vk::os::localPath(form.edtAnexos->text()));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), QByteArray("%PDF-1.4 grafico"));
}
