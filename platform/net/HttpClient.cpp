#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace vk::net {

namespace {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Transfer {
    const Request* request = nullptr;
    QByteArray* memory = nullptr;
    QFile* file = nullptr;
    qint64 maxBytes = 0;
    qint64 received = 0;
    bool cancelled = false;
    bool tooLarge = false;
    bool writeFailed = false;
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->received += qint64(n);
    if (t->maxBytes > 0 && t->received > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (t->memory) {
        t->memory->append(data, qsizetype(n));
        return n;
    }
    if (t->file->write(data, qint64(n)) != qint64(n)) {
        t->writeFailed = true;
        return 0;
    }
    return n;
}

// Between blocks: the caller's events run, then it may stop the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    if (t->request->cancelled && t->request->cancelled()) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

Response perform(const Request& request, Transfer& t)
{
    Response r;
    const QByteArray url = request.url.trimmed().toUtf8();
    if (!(url.startsWith("http://") || url.startsWith("https://"))) {
        r.error = QStringLiteral("Endereço inválido: só http e https são aceitos.");
        return r;
    }
    globalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        r.error = QStringLiteral("Cliente HTTP indisponível");
        return r;
    }
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray caFile = qgetenv("VORLEN_HTTP_CA_FILE");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    const QByteArray agent = (QCoreApplication::applicationName().isEmpty() ? QByteArray("Vorlen") : QCoreApplication::applicationName().toUtf8());
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(request.connectTimeoutSeconds > 0 ? request.connectTimeoutSeconds : 20));
    // No whole-transfer limit only where a stall limit stands in for it.
    const bool semTotal = request.timeoutSeconds <= 0 && request.stallSeconds > 0;
    curl_easy_setopt(c, CURLOPT_TIMEOUT, semTotal ? 0L : long(request.timeoutSeconds > 0 ? request.timeoutSeconds : 120));
    if (request.stallSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(request.stallSeconds));
    }
    // A size announced beyond the limit is refused before the body comes.
    if (t.maxBytes > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBytes));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.cancelled) {
        r.cancelled = true;
        r.error = QStringLiteral("Transferência cancelada.");
        return r;
    }
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.tooLarge = true;
        r.error = QStringLiteral("O arquivo passa do limite de %1 bytes e não foi recebido.").arg(t.maxBytes);
        return r;
    }
    if (rc == CURLE_OPERATION_TIMEDOUT && request.stallSeconds > 0 && request.timeoutSeconds <= 0) {
        r.error = QStringLiteral("A transferência parou por %1 segundos sem receber nada.").arg(request.stallSeconds);
        return r;
    }
    if (t.writeFailed) {
        r.error = QStringLiteral("Não foi possível gravar o arquivo recebido.");
        return r;
    }
    if (rc != CURLE_OK) {
        // libcurl's texts name the host at most, never the query.
        r.error = QStringLiteral("Falha na comunicação: ") + QString::fromUtf8(curl_easy_strerror(rc));
        return r;
    }
    if (r.status < 200 || r.status > 299) {
        r.error = QStringLiteral("O servidor respondeu com o código %1.").arg(r.status);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

Response get(const Request& request, qint64 maxBytes)
{
    QByteArray body;
    Transfer t;
    t.request = &request;
    t.memory = &body;
    t.maxBytes = maxBytes;
    Response r = perform(request, t);
    if (r.ok) r.body = body;
    return r;
}

Response download(const Request& request, const QString& path)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Response r;
        r.error = QStringLiteral("Não foi possível criar o arquivo %1.").arg(QFileInfo(path).fileName());
        return r;
    }
    Transfer t;
    t.request = &request;
    t.file = &file;
    t.maxBytes = request.maxBytes;
    Response r = perform(request, t);
    const bool flushed = file.flush();
    file.close();
    if (r.ok && flushed) {
        std::error_code ec;
        std::filesystem::rename(part.toStdString(), path.toStdString(), ec); // replaces at once
        if (!ec) return r;
        r.ok = false;
        r.error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName());
    } else if (r.ok) {
        r.ok = false;
        r.error = QStringLiteral("Não foi possível gravar o arquivo recebido.");
    }
    QFile::remove(part);
    return r;
}

} // namespace vk::net
