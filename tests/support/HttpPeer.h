#pragma once
// A real HTTP(S) server for tests (tests/support/http_peer.py) on 127.0.0.1: it serves the files
// put under files(), answers a script address line by line from "<name>.respostas", records
// every request's path and query, sends "/lento" a byte a second and "/gotejando/<name>" a byte
// every half second. With TLS it has a
// self-signed certificate made for the test, which $VORLEN_HTTP_CA_FILE names while it runs.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vk::test {

class HttpPeer {
public:
    enum class Mode { Tls, Plain };
    explicit HttpPeer(Mode mode = Mode::Plain);
    ~HttpPeer();

    bool ok() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "http(s)://127.0.0.1:<port>/"
    QString base() const;
    // Puts a file the server serves at `path` (folders made).
    void put(const QString& path, const QByteArray& content) const;
    // The requests received (path and query as sent), oldest first.
    QStringList requests() const;
    // The certificate's file (TLS), to trust it elsewhere.
    QString certificate() const { return m_dir.path() + QStringLiteral("/cert.pem"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    Mode m_mode;
    int m_port = 0;
    QString m_error;
    QByteArray m_oldCa;
};

} // namespace vk::test
