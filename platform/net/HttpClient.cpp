#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

// What went wrong, for the user: the cause and what to do (libcurl's own texts are English).
QString falhaCurl(CURLcode rc)
{
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("O servidor do endereço não foi encontrado. Confira o endereço na configuração e a conexão com a "
                              "internet.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("O servidor recusou a conexão. Confira o endereço e a porta na configuração; o servidor pode estar "
                              "fora do ar: tente de novo mais tarde.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do servidor não é de uma autoridade confiável ou não é deste endereço, e a conexão foi "
                              "recusada. Confira o endereço; se estiver certo, avise o responsável pelo servidor.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Não foi possível estabelecer a conexão segura (TLS) com o servidor. Confira se o endereço começa "
                              "com https e está certo; se persistir, avise o responsável pelo servidor.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("A conexão com o servidor caiu durante a transferência e nada foi gravado. Tente de novo; se "
                              "persistir, confira a conexão com a internet.");
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("O servidor mandou para outro endereço que não é aceito (só https, até 5 vezes). Confira o endereço "
                              "na configuração.");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("O servidor respondeu algo que não é HTTP. Confira o endereço e a porta na configuração.");
    default:
        return QStringLiteral("Falha na comunicação com o servidor (código %1 do cliente HTTP). Tente de novo; se persistir, "
                              "avise o suporte.")
            .arg(int(rc));
    }
}

QString falhaStatus(long status)
{
    QString causa;
    if (status == 404 || status == 410) causa = QStringLiteral("o endereço não existe no servidor; confira o endereço na configuração");
    else if (status == 401 || status == 403) causa = QStringLiteral("o servidor negou o acesso; confira o usuário, a senha ou o token");
    else if (status >= 500) causa = QStringLiteral("erro no próprio servidor; tente de novo mais tarde");
    else if (status >= 400) causa = QStringLiteral("o servidor recusou o pedido; confira o endereço e os dados na configuração");
    else causa = QStringLiteral("resposta inesperada; tente de novo e, se persistir, avise o suporte");
    return QStringLiteral("O servidor respondeu com o código %1: %2.").arg(status).arg(causa);
}

Response perform(const Request& request, Transfer& t)
{
    Response r;
    const QByteArray url = request.url.trimmed().toUtf8();
    if (!(url.startsWith("http://") || url.startsWith("https://"))) {
        r.error = QStringLiteral("Endereço inválido: só http e https são aceitos. Confira o endereço na configuração.");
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
    const long conectar = long(request.connectTimeoutSeconds > 0 ? request.connectTimeoutSeconds : 20);
    const long total = long(request.timeoutSeconds > 0 ? request.timeoutSeconds : 120);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, conectar);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, total);
    if (request.stallSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, long(qMax<qint64>(1, request.lowestSpeed)));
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

    QElapsedTimer relogio;
    relogio.start();
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.cancelled) {
        r.cancelled = true;
        r.error = QStringLiteral("Transferência cancelada.");
        return r;
    }
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.tooLarge = true;
        r.error = QStringLiteral("O arquivo passa do limite de %1 bytes e não foi recebido. Avise o suporte: o servidor enviou mais "
                                 "do que o esperado.")
                      .arg(t.maxBytes);
        return r;
    }
    if (t.writeFailed) {
        r.error = QStringLiteral("Não foi possível gravar o arquivo recebido. Confira o espaço livre no disco e a permissão de "
                                 "gravar na pasta.");
        return r;
    }
    if (rc == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t conectado = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &conectado);
        if (conectado == 0) {
            r.timedOut = true;
            r.error = QStringLiteral("O servidor não atendeu em %1 segundos. Confira a conexão com a internet e tente de novo mais "
                                     "tarde; o servidor pode estar fora do ar.")
                          .arg(conectar);
        } else if (request.stallSeconds > 0 && relogio.elapsed() < total * 1000 - 500) {
            // curl says the same for both limits: the whole one is the one whose time passed.
            r.tooSlow = true;
            r.error = request.lowestSpeed <= 1
                          ? QStringLiteral("A transferência parou por %1 segundos sem receber nada e foi interrompida. Confira a "
                                           "conexão com a internet e tente de novo mais tarde.")
                                .arg(request.stallSeconds)
                          : QStringLiteral("O servidor enviou menos de %1 bytes por segundo durante %2 segundos e a transferência foi "
                                           "interrompida. Confira a conexão com a internet e tente de novo mais tarde.")
                                .arg(request.lowestSpeed)
                                .arg(request.stallSeconds);
        } else {
            r.timedOut = true;
            r.error = QStringLiteral("A transferência passou do limite de %1 segundos e foi interrompida. Confira a conexão com a "
                                     "internet e tente de novo mais tarde.")
                          .arg(total);
        }
        return r;
    }
    if (rc != CURLE_OK) {
        r.error = falhaCurl(rc);
        return r;
    }
    if (r.status < 200 || r.status > 299) {
        r.error = falhaStatus(r.status);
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
    t.maxBytes = request.maxBytes > 0 ? request.maxBytes : kDefaultMaxBytes;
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
