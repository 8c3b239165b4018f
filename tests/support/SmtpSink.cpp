/*
 * Runs a mail server script as a child process and reads what it received from a temporary folder.
 * The constructor prepares the folder and, outside plain mode, a certificate, starts the script
 * and waits for the port number on its standard output; only then is the environment variable
 * pointed at the certificate. Messages and attachments are read from the files the server leaves,
 * not over the pipe, so they can still be read after stop(), until the object is destroyed.
 */
#include "tests/support/SmtpSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vk::test {

namespace {
QString python()
{
    // Debian's interpreter carries python3-aiosmtpd; a python3 of one's own may not.
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable() ? QStringLiteral("/usr/bin/python3")
                                                                         : QStringLiteral("python3");
}
} // namespace

// Does not throw: each early return leaves a message in m_error and m_port at 0 or below, which
// makes ok() false.
SmtpSink::SmtpSink(const QString& user, const QString& password, Mode mode)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no folder for the server: ") + m_dir.errorString();
        return;
    }
    const QString dir = m_dir.path();
    QDir().mkpath(dir + QStringLiteral("/mail"));
    const QProcessEnvironment ambiente = peerEnvironment(dir);
    const QString cert = dir + QStringLiteral("/cert.pem");
    const QString key = dir + QStringLiteral("/key.pem");
    const bool tls = mode != Mode::Plain;
    if (tls && !selfSignedCertificate(ambiente, cert, key, &m_error)) return;
    // The build puts the server script beside the test programs.
    const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/smtp_sink.py");
    // Standard output has to carry the port line alone; standard error is kept apart to explain a
    // failed start.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProcessEnvironment(ambiente);
    // The certificate and key paths are passed in plain mode too, although no such files were
    // made.
    m_process.start(python(), {script, dir + QStringLiteral("/mail"), mode == Mode::Tls ? QStringLiteral("tls") : mode == Mode::Plain ? QStringLiteral("plain") : QStringLiteral("corta"),
                               cert, key, user, password});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start");
        return;
    }
    QElapsedTimer t;
    t.start();
    // Loops because one read may bring only part of the line. It gives up after about 20 seconds,
    // or sooner if the script exits.
    while (!m_process.canReadLine() && t.elapsed() < 20000 && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    const QByteArray line = m_process.readLine().trimmed();
    // "40123" gives port 40123; an empty line or other text gives 0 and takes the error path.
    m_port = line.toInt();
    if (m_port <= 0) {
        m_error = QStringLiteral("smtp_sink.py: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return;
    }
    // An unset variable reads as empty here, and the destructor unsets it again in that case.
    m_oldCa = qgetenv("VORLEN_SMTP_CA_FILE");
    if (tls)
        qputenv("VORLEN_SMTP_CA_FILE", cert.toLocal8Bit());
}

SmtpSink::~SmtpSink()
{
    stop();
    if (m_oldCa.isEmpty())
        qunsetenv("VORLEN_SMTP_CA_FILE");
    else
        qputenv("VORLEN_SMTP_CA_FILE", m_oldCa);
}

// May be called more than once; the destructor calls it too. The child gets 5 seconds to end after
// its input closes, then it is killed.
void SmtpSink::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QStringList SmtpSink::files() const
{
    return QDir(m_dir.path() + QStringLiteral("/mail")).entryList(QDir::Files, QDir::Name);
}

// Looks at the folder at least once, even with a timeout of 0. When time runs out it returns the
// fewer messages found, so callers must check the size; extra messages are returned as well.
QStringList SmtpSink::waitForMessages(int count, int timeoutMs) const
{
    const QDir mail(m_dir.path() + QStringLiteral("/mail"));
    QElapsedTimer t;
    t.start();
    QStringList emls;
    do {
        emls = mail.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        if (emls.size() >= count)
            break;
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    QStringList out;
    for (const QString& eml : emls) {
        // Each .eml counts as one arrival, and its summary has the same base name: "a.eml" leads
        // to "a.txt".
        QFile f(mail.filePath(QFileInfo(eml).completeBaseName() + QStringLiteral(".txt")));
        f.open(QIODevice::ReadOnly);
        out << QString::fromUtf8(f.readAll());
    }
    return out;
}

// Index 1 and "nota.pdf" name the file "0001-nota.pdf". A missing file gives an empty array, just
// as an empty attachment does.
QByteArray SmtpSink::attachment(int index, const QString& name) const
{
    QFile f(m_dir.path() + QStringLiteral("/mail/") + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0'))
            + QLatin1Char('-') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool selfSignedCertificate(const QProcessEnvironment& environment, const QString& cert, const QString& key, QString* error)
{
    QProcess openssl;
    openssl.setProcessEnvironment(environment);
    // The key is written without a passphrase (-nodes) so that it can be loaded unattended, and
    // the address is in subjectAltName because clients check an IP address there.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (openssl.waitForFinished(30000) && openssl.exitCode() == 0) return true;
    if (error) *error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return false;
}

QProcessEnvironment peerEnvironment(const QString& folder)
{
    const QString tmp = QDir(folder).filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    // Starts from the full system environment so that PATH and the rest still reach the peer; only
    // the temporary folders change.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"TMPDIR", "TMP", "TEMP"})
        env.insert(QLatin1String(nome), tmp);
    return env;
}

int closedPort()
{
    // Bound and closed again: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() then tells which. If either call fails
    // the function returns 0.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

} // namespace vk::test
