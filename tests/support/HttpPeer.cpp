#include "tests/support/HttpPeer.h"

#include "tests/support/SmtpSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace vk::test {

HttpPeer::HttpPeer(Mode mode) : m_mode(mode)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no folder for the server: ") + m_dir.errorString();
        return;
    }
    const QString dir = m_dir.path();
    QDir().mkpath(dir + QStringLiteral("/files"));
    const QProcessEnvironment ambiente = peerEnvironment(dir);
    const QString cert = dir + QStringLiteral("/cert.pem");
    const QString key = dir + QStringLiteral("/key.pem");
    if (mode == Mode::Tls && !selfSignedCertificate(ambiente, cert, key, &m_error)) return;
    const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/http_peer.py");
    m_process.setProcessEnvironment(ambiente);
    m_process.start(QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable() ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                    {script, dir, mode == Mode::Tls ? QStringLiteral("tls") : QStringLiteral("plain"), cert, key});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start");
        return;
    }
    QElapsedTimer t;
    t.start();
    while (!m_process.canReadLine() && t.elapsed() < 20000 && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0) {
        m_error = QStringLiteral("http_peer.py: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return;
    }
    m_oldCa = qgetenv("VORLEN_HTTP_CA_FILE");
    if (mode == Mode::Tls) qputenv("VORLEN_HTTP_CA_FILE", cert.toLocal8Bit());
}

HttpPeer::~HttpPeer()
{
    if (m_mode == Mode::Tls && m_port > 0) {
        if (m_oldCa.isEmpty()) qunsetenv("VORLEN_HTTP_CA_FILE");
        else qputenv("VORLEN_HTTP_CA_FILE", m_oldCa);
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString HttpPeer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2/").arg(m_mode == Mode::Tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

void HttpPeer::put(const QString& path, const QByteArray& content) const
{
    const QString local = m_dir.path() + QStringLiteral("/files/") + path;
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile f(local);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

QStringList HttpPeer::requests() const
{
    QFile f(m_dir.path() + QStringLiteral("/pedidos.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) out << QString::fromLatin1(l);
    return out;
}

} // namespace vk::test
