#pragma once
// A real SMTP server for tests (tests/support/smtp_sink.py over Debian's python3-aiosmtpd) on
// 127.0.0.1 with a self-signed certificate made for the test, STARTTLS required and one
// account; it refuses every recipient whose address begins with "recusado" (550) and, for now,
// every one beginning with "cheia" (452, a full mailbox). While it runs,
// $VORLEN_SMTP_CA_FILE names its certificate so the program trusts it.
// Its certificate, mail and temporary files live in a folder of its own.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vk::test {

class SmtpSink {
public:
    // DropsData: as Tls, but the connection is dropped once 4 KB of a message's data arrived.
    enum class Mode { Tls, Plain, DropsData };
    // Starts the server; check ok() (and error()) before use.
    SmtpSink(const QString& user, const QString& password, Mode mode = Mode::Tls);
    ~SmtpSink();

    bool ok() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    void stop();

    // Waits (up to the timeout) until `count` messages arrived; the messages' summaries
    // ("from=", "to=", "subject=", "body=" lines), oldest first.
    QStringList waitForMessages(int count, int timeoutMs = 10000) const;
    // The decoded attachment `name` of message `index` (1-based).
    QByteArray attachment(int index, const QString& name) const;
    QStringList files() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
    QByteArray m_oldCa;
};

// A self-signed certificate for 127.0.0.1 valid for a day (openssl), its key beside it; false
// with the tool's message in `error`.
bool selfSignedCertificate(const QProcessEnvironment& environment, const QString& cert, const QString& key, QString* error);

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// The environment for a peer the tests start (a server, a tool): its temporary folder
// (TMPDIR, TMP, TEMP) is "tmp" inside the peer's own folder, created here, so peers started
// side by side never share temporary files.
QProcessEnvironment peerEnvironment(const QString& folder);

} // namespace vk::test
