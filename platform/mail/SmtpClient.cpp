/*
 * Sends one text message with optional attachments to a single recipient over SMTP, by way of
 * libcurl. The addresses and attachments are checked before anything touches the network; then one
 * easy handle is given the connection, envelope, headers and MIME parts, and a blocking call
 * carries out the whole exchange. Setbacks come back as a sentence in the result's error, and
 * those of the transfer itself are worded from libcurl's result code, the SMTP reply code and
 * libcurl's error text together. Handle, lists and MIME tree belong to the one call; between calls
 * only libcurl's global set-up is shared.
 */
#include "platform/mail/SmtpClient.h"

#include "platform/os/Drives.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vk::mail {

namespace {

void globalInit()
{
    // libcurl's global set-up must be done before handles are used, and not all builds of it let
    // threads run it at once. The flag lets the first send do it while others wait; later calls
    // pass straight through.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value never carries a line break: the text cannot add headers of its own.
QString oneLine(const QString& text)
{
    QString s = text;
    // Each break character becomes one space, so "a\r\nb" turns into "a" and "b" with two spaces
    // between.
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray headerText(const QString& text)
{
    const QString s = oneLine(text);
    bool plain = true;
    // The test is on UTF-16 units; both halves of a surrogate pair are above 0x80, so an emoji
    // counts as not plain too.
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            plain = false;
    if (plain)
        return s.toLatin1();
    // The UTF-8 bytes are encoded, matching the charset the word declares: "Olá" gives
    // =?UTF-8?B?T2zDoQ==?=.
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

// The three deleters let unique_ptr release libcurl's C objects on each return path of send.
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// What went wrong, for the user: the cause and what to do. libcurl's texts are English and
// name no cause a clerk can act on; the SMTP reply code tells a refusal from a dropped line.
QString failure(CURLcode rc, long smtpCode, const char* detail, const QString& server, int port, const QString& to,
                const QString& from)
{
    // libcurl's text opens with the command that was refused, such as RCPT or MAIL. The cases
    // below rely on that prefix, since the result code alone does not tell a bad recipient from a
    // bad sender.
    const QString d = QString::fromUtf8(detail);
    // Stays empty when no reply code arrived, so the place it fills in a sentence vanishes without
    // leaving empty brackets.
    const QString codigo = smtpCode > 0 ? QStringLiteral(" (código %1)").arg(smtpCode) : QString();
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O servidor de e-mail \"%1\" não foi encontrado. Confira o servidor SMTP na configuração do e-mail e "
                              "a conexão com a internet.")
            .arg(server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("O servidor de e-mail %1 não aceitou conexão na porta %2. Confira o servidor e a porta na "
                              "configuração do e-mail; o servidor pode estar fora do ar: tente de novo mais tarde.")
            .arg(server)
            .arg(port);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor de e-mail não respondeu a tempo e a mensagem não foi enviada. Tente de novo mais tarde; "
                              "se persistir, confira a conexão com a internet ou envie anexos menores.");
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return QStringLiteral("O servidor de e-mail recusou a conta ou a senha%1. Confira a conta e a senha na configuração do "
                              "e-mail.")
            .arg(codigo);
    // Arises from CURLUSESSL_ALL in send: the transfer ends here when the server offers no
    // STARTTLS, before the login.
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor de e-mail %1 não oferece conexão segura na porta %2, e a senha não é enviada sem ela. "
                              "Use na configuração do e-mail a porta 587 (STARTTLS) ou 465 (TLS) do seu provedor.")
            .arg(server)
            .arg(port);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do servidor de e-mail não é de uma autoridade confiável ou não é do nome \"%1\", e "
                              "a conexão foi recusada. Confira o servidor SMTP na configuração do e-mail; se estiver certo, "
                              "avise o seu provedor de e-mail.")
            .arg(server);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Não foi possível estabelecer a conexão segura com o servidor de e-mail. Confira a porta na "
                              "configuração do e-mail: 465 usa TLS direto e 587, STARTTLS.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Não foi possível ler um dos anexos durante o envio, e a mensagem não foi enviada. Confira se os "
                              "anexos ainda estão na pasta e tente de novo.");
    // The order of the tests matters: temporary refusals are taken out before the general code >=
    // 400 test for the same command. At RCPT, 452 (452 / 100 = 4) and 552 mean try later, while
    // 550 falls through to the refused recipient. Without either prefix the line is taken as
    // dropped.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        // A 4xx is for now (a full mailbox, a busy server): the address is right, later it may
        // go. A 552 at the recipient is a full mailbox too, which servers lift in time and RFC
        // 5321 has clients take as a 452.
        if ((smtpCode / 100 == 4 || smtpCode == 552) && d.startsWith(QLatin1String("RCPT")))
            return QStringLiteral("O servidor de e-mail não aceitou agora a mensagem para %1%2: a caixa postal do destinatário "
                                  "está cheia ou indisponível no momento. A mensagem não foi enviada; tente de novo mais tarde "
                                  "ou avise o destinatário por outro meio.")
                .arg(to, codigo);
        if (smtpCode >= 400 && d.startsWith(QLatin1String("RCPT")))
            return QStringLiteral("O servidor de e-mail recusou o destinatário %1%2. Confira o endereço do destinatário.").arg(to, codigo);
        if (smtpCode / 100 == 4 && d.startsWith(QLatin1String("MAIL")))
            return QStringLiteral("O servidor de e-mail não aceitou a mensagem agora%1 (servidor ocupado ou sem espaço no momento), e "
                                  "ela não foi enviada. Tente de novo mais tarde.")
                .arg(codigo);
        if (smtpCode >= 400 && d.startsWith(QLatin1String("MAIL")))
            return QStringLiteral("O servidor de e-mail recusou o remetente %1%2. Confira a conta na configuração do e-mail: o "
                                  "remetente deve ser a própria conta.")
                .arg(from, codigo);
        return QStringLiteral("A conexão com o servidor de e-mail caiu durante o envio e a mensagem não foi enviada. Tente enviar "
                              "de novo; se voltar a falhar, confira a conexão com a internet ou envie anexos menores.");
    case CURLE_WEIRD_SERVER_REPLY:
        // Here 552 is read as a message too large, unlike the 552 at RCPT above, which is read as
        // a full mailbox.
        if (smtpCode == 552 || smtpCode == 523)
            return QStringLiteral("O servidor de e-mail recusou a mensagem por ser grande demais%1. Envie anexos menores ou em "
                                  "mensagens separadas.")
                .arg(codigo);
        if (smtpCode >= 400)
            return QStringLiteral("O servidor de e-mail recusou a mensagem%1. Tente de novo mais tarde; se persistir, avise o seu "
                                  "provedor de e-mail.")
                .arg(codigo);
        return QStringLiteral("O servidor na porta %1 de %2 não responde como um servidor de e-mail (SMTP). Confira o servidor e "
                              "a porta na configuração do e-mail.")
            .arg(port)
            .arg(server);
    default:
        return QStringLiteral("Falha ao enviar o e-mail (código %1 do cliente de e-mail)%2. Tente de novo; se persistir, avise o "
                              "suporte.")
            .arg(int(rc))
            .arg(codigo);
    }
}

} // namespace

bool isAddress(const QString& text)
{
    // Asks for exactly one @ with something on both sides, and bars the brackets, quotes and
    // separators that would break the <...> form built in send. No dot is required in the domain,
    // so a bare host name passes; quoted local parts and bracketed IP domains do not.
    static const QRegularExpression re(QStringLiteral("^[^\\s<>@,;:\"()\\[\\]\\\\]+@[^\\s<>@,;:\"()\\[\\]\\\\]+$"));
    return re.match(text).hasMatch();
}

SendResult send(const SmtpAccount& account, const Message& message)
{
    SendResult result;
    const QString to = message.to.trimmed();
    const QString from = message.fromAddress.trimmed();
    if (!isAddress(to)) {
        result.error = QStringLiteral("Endereço de destinatário inválido: ") + oneLine(to);
        return result;
    }
    if (!isAddress(from)) {
        result.error = QStringLiteral("Endereço de remetente inválido: ") + oneLine(from);
        return result;
    }
    QStringList files;
    qint64 attachmentBytes = 0;
    for (const QString& a : message.attachments) {
        const QString path = vk::os::localPath(a.trimmed());
        if (!QFileInfo(path).isFile()) {
            result.error = QStringLiteral("Anexo não encontrado: ") + a + QStringLiteral(". Confira o nome e a pasta do anexo.");
            return result;
        }
        // Sizes on disk, before base64 adds about a third. The sum serves twice: for the limit
        // below and for the transfer's time limit, where 10 MB gives 120 + 10485760 / 16384 = 760
        // seconds.
        attachmentBytes += QFileInfo(path).size();
        files << path;
    }
    // Mail servers commonly refuse more; the refusal would come only after the whole upload.
    if (attachmentBytes > kMaxAttachmentBytes) {
        // The sum is rounded up to whole MB, so 26,214,401 bytes, one more than 25 MB, shows as 26
        // and does not look equal to a 25 MB limit.
        result.error = QStringLiteral("Os anexos somam %1 MB, acima do limite de %2 MB de uma mensagem. Envie menos anexos ou "
                                      "arquivos menores, em mensagens separadas.")
                           .arg((attachmentBytes + 1024 * 1024 - 1) / (1024 * 1024))
                           .arg(kMaxAttachmentBytes / (1024 * 1024));
        return result;
    }

    globalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("Cliente de email indisponível");
        return result;
    }
    CURL* c = curl.get();
    const int port = account.port > 0 ? account.port : 587;
    // Port 465 speaks TLS from the first byte, hence smtps; any other port starts in plain text
    // and is raised by STARTTLS. An unset port (0 or less) has already become 587.
    const QByteArray url = (port == 465 ? "smtps://" : "smtp://") + oneLine(account.server.trimmed()).toUtf8() + ':'
                           + QByteArray::number(port);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    const QByteArray caFile = qgetenv("VORLEN_SMTP_CA_FILE");
    // Zeroed so that failure gets an empty text, matching no command prefix, if libcurl writes
    // nothing.
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Demands TLS for the whole session; a softer level would go on in plain text when the server
    // offers none.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Checks the certificate's chain, and the next option that it was issued for the server's
    // name; a mismatch in either ends the transfer.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The file takes the place of libcurl's default authorities file; with the variable unset or
    // empty, the default stays.
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Restricts the login to the LOGIN mechanism, which merely base64-encodes the password; its
    // secrecy rests on the TLS demanded above.
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // libcurl keeps the pointer to this list without copying it, so the list must live until the
    // transfer ends. The same goes for the header list and the MIME tree below.
    std::unique_ptr<curl_slist, SlistDeleter> rcpt(curl_slist_append(nullptr, ('<' + to.toUtf8() + '>').constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // Two minutes and the attachments at 16 KB a second; nothing moving for a minute stops it
    // sooner (the server may think a while after the data, never a minute).
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(120 + attachmentBytes / 16384));
    // Less than 1 byte a second over 60 seconds ends as a timeout, with the same message to the
    // user as the overall limit.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const QString name = message.fromName.trimmed();
    const QByteArray fromHeader =
        "From: " + (name.isEmpty() ? QByteArray() : headerText(name) + ' ') + mailFrom;
    // The C locale gives the English day and month names mail dates require, whatever the system's
    // language; the time is taken in UTC, so the fixed +0000 holds.
    const QByteArray date =
        "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
        + " +0000";
    // The free text goes through headerText, and the addresses have passed isAddress. That check
    // also ensures a single @, so section(…, 1) yields the sender's whole domain for the
    // Message-ID.
    const QByteArray headerLines[] = {
        date,
        "To: <" + to.toUtf8() + '>',
        fromHeader,
        "Subject: " + headerText(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
            + from.section(QLatin1Char('@'), 1).toUtf8() + '>',
        "MIME-Version: 1.0",
    };
    curl_slist* raw = nullptr;
    // Append copies each string and returns the list's head, so raw must be reassigned at each
    // step.
    for (const QByteArray& h : headerLines)
        raw = curl_slist_append(raw, h.constData());
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    QString body = message.body;
    // Mail lines end in CR LF. Existing pairs are first reduced to LF; otherwise the second
    // replacement would turn "\r\n" into "\r\r\n".
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bodyUtf8 = body.toUtf8();
    curl_mime_data(text, bodyUtf8.constData(), size_t(bodyUtf8.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    // Keeps accented text in 7-bit ASCII and breaks long lines to the length mail allows.
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& path : files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray local = path.toLocal8Bit();
        // Only names the file: its contents are read during the transfer, so one removed meanwhile
        // shows up as a read error there. The path is in the system's 8-bit encoding because
        // libcurl opens it as a C string.
        curl_mime_filedata(part, local.constData());
        // Must follow curl_mime_filedata, which sets a name of its own from the local path; this
        // one replaces it with the UTF-8 name.
        curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // Remains 0 when the server never replied, for instance when its name was not found.
        long smtpCode = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &smtpCode);
        result.error = failure(rc, smtpCode, errorBuffer, oneLine(account.server.trimmed()), port, to, from);
        return result;
    }
    // Means the server took the message over; delivery to the mailbox can still fail later.
    result.ok = true;
    return result;
}

} // namespace vk::mail
