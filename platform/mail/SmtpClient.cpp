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
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value never carries a line break: the text cannot add headers of its own.
QString oneLine(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray headerText(const QString& text)
{
    const QString s = oneLine(text);
    bool plain = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            plain = false;
    if (plain)
        return s.toLatin1();
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

} // namespace

bool isAddress(const QString& text)
{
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
    for (const QString& a : message.attachments) {
        const QString path = vk::os::localPath(a.trimmed());
        if (!QFileInfo(path).isFile()) {
            result.error = QStringLiteral("Anexo não encontrado: ") + a;
            return result;
        }
        files << path;
    }

    globalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("Cliente de email indisponível");
        return result;
    }
    CURL* c = curl.get();
    const int port = account.port > 0 ? account.port : 587;
    const QByteArray url = (port == 465 ? "smtps://" : "smtp://") + oneLine(account.server.trimmed()).toUtf8() + ':'
                           + QByteArray::number(port);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    const QByteArray caFile = qgetenv("VORLEN_SMTP_CA_FILE");
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    std::unique_ptr<curl_slist, SlistDeleter> rcpt(curl_slist_append(nullptr, ('<' + to.toUtf8() + '>').constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const QString name = message.fromName.trimmed();
    const QByteArray fromHeader =
        "From: " + (name.isEmpty() ? QByteArray() : headerText(name) + ' ') + mailFrom;
    const QByteArray date =
        "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
        + " +0000";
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
    for (const QByteArray& h : headerLines)
        raw = curl_slist_append(raw, h.constData());
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    QString body = message.body;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bodyUtf8 = body.toUtf8();
    curl_mime_data(text, bodyUtf8.constData(), size_t(bodyUtf8.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& path : files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray local = path.toLocal8Bit();
        curl_mime_filedata(part, local.constData());
        curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vk::mail
