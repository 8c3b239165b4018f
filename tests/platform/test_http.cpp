// The HTTP client against a real server on 127.0.0.1: a 2xx body into memory or a file, a
// refused status, a certificate nobody vouches for, a transfer cancelled or out of time, and a
// file that is whole or absent (never the server's error page, never half).
#include "platform/net/HttpClient.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/QtApp.h"
#include "tests/support/SmtpSink.h" // closedPort

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vk::test::HttpPeer;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Http, BodiesAndStatusesOverTls)
{
    vk::test::ensureApp();
    HttpPeer peer(HttpPeer::Mode::Tls);
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    peer.put(QStringLiteral("a/nota.pdf"), QByteArray("%PDF-1.4 inteiro"));
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("nota.pdf"));

    struct Caso {
        const char* path;
        bool ok;
        long status;
    } casos[] = {{"a/nota.pdf", true, 200}, {"a/falta.pdf", false, 404}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.path);
        vk::net::Request req;
        req.url = peer.base() + QString::fromLatin1(c.path);
        const vk::net::Response r = vk::net::get(req);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.ok ? QByteArray("%PDF-1.4 inteiro") : QByteArray());
        // The error never carries the address (a query may hold a token).
        EXPECT_FALSE(r.error.contains(QStringLiteral("127.0.0.1")));
    }

    // A file: whole under its name; a 404 leaves what was there and no temporary file.
    vk::net::Request req;
    req.url = peer.base() + QStringLiteral("a/nota.pdf");
    ASSERT_TRUE(vk::net::download(req, destino).ok);
    EXPECT_EQ(readAll(destino), QByteArray("%PDF-1.4 inteiro"));
    req.url = peer.base() + QStringLiteral("a/falta.pdf");
    EXPECT_FALSE(vk::net::download(req, destino).ok);
    EXPECT_EQ(readAll(destino), QByteArray("%PDF-1.4 inteiro"));
    const QString novo = dir.filePath(QStringLiteral("novo.pdf"));
    EXPECT_FALSE(vk::net::download(req, novo).ok);
    EXPECT_FALSE(QFile::exists(novo));
    EXPECT_FALSE(QFile::exists(novo + QStringLiteral(".part")));
}

TEST(Http, RefusesAnUntrustedCertificateAndOtherSchemes)
{
    vk::test::ensureApp();
    HttpPeer peer(HttpPeer::Mode::Tls);
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    peer.put(QStringLiteral("x.txt"), "x");
    const QByteArray ca = qgetenv("VORLEN_HTTP_CA_FILE");
    qunsetenv("VORLEN_HTTP_CA_FILE");
    vk::net::Request req;
    req.url = peer.base() + QStringLiteral("x.txt");
    const vk::net::Response r = vk::net::get(req);
    qputenv("VORLEN_HTTP_CA_FILE", ca);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.contains(QStringLiteral("não é de uma autoridade confiável"))) << r.error.toStdString();
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", ""}) {
        req.url = QString::fromLatin1(url);
        EXPECT_FALSE(vk::net::get(req).ok) << url;
    }
}

TEST(Http, CancelledOrOutOfTimeLeavesNoFile)
{
    vk::test::ensureApp();
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("lento.bin"));

    vk::net::Request req;
    req.url = peer.base() + QStringLiteral("lento");
    QElapsedTimer t;
    t.start();
    req.cancelled = [&] { return t.elapsed() > 1500; };
    vk::net::Response r = vk::net::download(req, destino);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(destino));

    req.cancelled = nullptr;
    req.timeoutSeconds = 2;
    t.restart();
    r = vk::net::download(req, destino);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".part")));
}

// A file transfer with a size limit stops there, whether the server announces a larger size or
// sends without one, and leaves no file; a transfer bounded by a stall instead of its whole time
// arrives while it keeps moving and stops when it stalls.
TEST(Http, ADownloadStopsAtItsSizeLimitAndAtAStall)
{
    vk::test::ensureApp();
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    peer.put(QStringLiteral("grande.bin"), QByteArray(300000, 'g'));
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("baixado.bin"));
    vk::net::Request req;
    req.maxBytes = 100000;
    for (const char* caminho : {"grande.bin", "sem-tamanho/5000000"}) {
        SCOPED_TRACE(caminho);
        req.url = peer.base() + QLatin1String(caminho);
        const vk::net::Response r = vk::net::download(req, destino);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.tooLarge);
        EXPECT_TRUE(r.error.contains(QStringLiteral("100000"))) << r.error.toStdString();
        EXPECT_FALSE(QFile::exists(destino));
        EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".part")));
    }
    req.url = peer.base() + QStringLiteral("grande.bin");
    req.maxBytes = 300000;
    EXPECT_TRUE(vk::net::download(req, destino).ok) << "a file of the limit's size arrives";
    EXPECT_EQ(QFileInfo(destino).size(), 300000);

    // A stall window of one second: 2.5 s of steady blocks arrive.
    req = vk::net::Request{};
    req.stallSeconds = 1;
    req.url = peer.base() + QStringLiteral("devagar");
    vk::net::Response r = vk::net::download(req, destino);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(destino).size(), 2500);
    QElapsedTimer t;
    t.start();
    req.url = peer.base() + QStringLiteral("para");
    r = vk::net::download(req, destino);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("sem receber"))) << r.error.toStdString();
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(QFileInfo(destino).size(), 2500) << "the earlier file stays";
}

// A server that drips a byte every half second is cut off by the lowest speed, or else by the
// whole-transfer limit, well within either, and leaves no file; the clerk reads why.
TEST(Http, ADrippingServerIsCutOffWithinItsLimits)
{
    vk::test::ensureApp();
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("gotas.bin"));
    struct Caso {
        const char* nome;
        int total, janela;
        qint64 minimo;
        bool lento;
        const char* texto;
    } casos[] = {
        {"lowest speed", 60, 2, 100, true, "O servidor enviou menos de 100 bytes por segundo durante 2 segundos"},
        {"whole limit", 2, 0, 1, false, "A transferência passou do limite de 2 segundos e foi interrompida."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vk::net::Request req;
        req.url = peer.base() + QStringLiteral("gotejando/") + QString::fromLatin1(c.nome).replace(u' ', u'-');
        req.timeoutSeconds = c.total;
        req.stallSeconds = c.janela;
        req.lowestSpeed = c.minimo;
        QElapsedTimer t;
        t.start();
        const vk::net::Response r = vk::net::download(req, destino);
        EXPECT_LT(t.elapsed(), 6000);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.tooSlow, c.lento);
        EXPECT_EQ(r.timedOut, !c.lento);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.texto))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("Confira a conexão com a internet")));
        EXPECT_FALSE(QFile::exists(destino));
        EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".part")));
    }
}

// Every failure is told in Portuguese by its cause, with what to do; libcurl's English never.
TEST(Http, FailuresAreToldByTheirCause)
{
    vk::test::ensureApp();
    HttpPeer peer;
    ASSERT_TRUE(peer.ok()) << peer.error().toStdString();
    const struct {
        QString url;
        const char* causa;
    } casos[] = {
        {QStringLiteral("http://127.0.0.1:%1/x").arg(vk::test::closedPort()), "O servidor recusou a conexão. Confira o endereço e a porta"},
        {peer.base() + QStringLiteral("falta.pdf"), "O servidor respondeu com o código 404: o endereço não existe no servidor"},
        {QStringLiteral("ftp://127.0.0.1/x"), "Endereço inválido: só http e https são aceitos."},
    };
    for (const auto& c : casos) {
        vk::net::Request req;
        req.url = c.url;
        const vk::net::Response r = vk::net::get(req);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.causa))) << r.error.toStdString();
        for (const char* ingles : {"Couldn't", "failed", "Failure"}) EXPECT_FALSE(r.error.contains(QLatin1String(ingles))) << r.error.toStdString();
    }
}

} // namespace
