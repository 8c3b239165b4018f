#include "MySqlServer.h"

#include "SmtpSink.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <unistd.h>

namespace vk::test {

namespace {

// Identifiers and texts of the test's own making, quoted for the setup statements.
QString texto(const QString& t)
{
    return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

MySqlServer::MySqlServer(const QString& banco, const QString& usuario, const QString& senha, bool tls) : m_banco(banco)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no folder for the server: ") + m_dir.errorString();
        return;
    }
    const QString dados = m_dir.filePath(QStringLiteral("dados"));
    const QProcessEnvironment ambiente = peerEnvironment(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    // Temporary tables of the installation and of the server go to the server's own folder:
    // two installations sharing /tmp remove each other's tables.
    const QString temporarios = QStringLiteral("--tmpdir=") + ambiente.value(QStringLiteral("TMPDIR"));
    const QStringList usuarioSistema =
        ::geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
    // TLS only, with a certificate made for the test, which the program is told to trust.
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem")), chave = m_dir.filePath(QStringLiteral("key.pem"));
    if (!selfSignedCertificate(ambiente, cert, chave, &m_error)) return;
    const QStringList opcoesTls = tls ? QStringList{QStringLiteral("--ssl-cert=") + cert, QStringLiteral("--ssl-key=") + chave,
                                                    QStringLiteral("--require-secure-transport=ON")}
                                      : QStringList{QStringLiteral("--skip-ssl")};
    QProcess install;
    install.setProcessEnvironment(ambiente);
    install.start(QStringLiteral("mariadb-install-db"),
                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                              QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                              temporarios, QStringLiteral("--socket=") + socket()}
                      + usuarioSistema);
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        m_error = QStringLiteral("mariadb-install-db: ") + QString::fromLocal8Bit(install.readAllStandardError());
        return;
    }
    // Tests run side by side: a port found free may be taken before the server binds it, so a
    // server that stops before answering is started again on another port.
    for (int tentativa = 0; tentativa < 5 && !m_port; ++tentativa) {
        const int porta = closedPort();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setProcessEnvironment(ambiente);
        m_process.start(QStringLiteral("/usr/sbin/mariadbd"),
                        QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                                    temporarios, QStringLiteral("--socket=") + socket(),
                                    QStringLiteral("--port=") + QString::number(porta),
                                    QStringLiteral("--bind-address=127.0.0.1"),
                                    QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
                                    QStringLiteral("--skip-log-bin"), QStringLiteral("--innodb-buffer-pool-size=16M")}
                            + opcoesTls + usuarioSistema);
        if (!m_process.waitForStarted(10000)) {
            m_error = QStringLiteral("mariadbd did not start");
            return;
        }
        // Ready once the administrator's client gets an answer.
        for (int i = 0; i < 600; ++i) {
            if (cliente(QString(), QStringLiteral("select 1"))) {
                m_port = porta;
                break;
            }
            if (m_process.state() != QProcess::Running) break;
            QThread::msleep(100);
        }
        if (!m_port && m_process.state() == QProcess::Running)
            break; // running but silent: starting again would not help
        if (!m_port)
            m_process.waitForFinished(10000);
    }
    if (!m_port) {
        m_error = QStringLiteral("mariadbd did not answer: ") + QString::fromLocal8Bit(m_process.readAll());
        return;
    }
    if (tls) {
        m_caAntes = qgetenv("VORLEN_MYSQL_CA_FILE");
        m_caPosto = true;
        qputenv("VORLEN_MYSQL_CA_FILE", cert.toLocal8Bit());
    }
    const QString conta = texto(usuario) + QStringLiteral("@'127.0.0.1'");
    if (!cliente(QString(), QStringLiteral("create database `%1`; create user %2 identified by %3; "
                                           "grant all on `%1`.* to %2")
                                .arg(banco, conta, texto(senha))))
        m_port = 0;
}

MySqlServer::~MySqlServer()
{
    if (m_caPosto) {
        if (m_caAntes.isEmpty()) qunsetenv("VORLEN_MYSQL_CA_FILE");
        else qputenv("VORLEN_MYSQL_CA_FILE", m_caAntes);
    }
    // The data is the test's own and thrown away: no orderly shutdown is needed.
    if (m_process.state() == QProcess::Running) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString MySqlServer::socket() const
{
    return m_dir.filePath(QStringLiteral("run/mariadb.sock"));
}

bool MySqlServer::cliente(const QString& banco, const QString& statements, QString* saida)
{
    QProcess p;
    p.setProcessEnvironment(peerEnvironment(m_dir.path()));
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket(),
                     QStringLiteral("--user=root"), QStringLiteral("--batch"), QStringLiteral("--skip-column-names")};
    if (!banco.isEmpty()) args << QStringLiteral("--database=") + banco;
    args << QStringLiteral("--execute=") + statements;
    p.start(QStringLiteral("mariadb"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    if (saida) *saida = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

bool MySqlServer::sql(const QString& statements)
{
    return cliente(m_banco, statements);
}

QString MySqlServer::value(const QString& select)
{
    QString saida;
    if (!cliente(m_banco, select, &saida)) return QString();
    return saida.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0);
}

QString tabelasLojasRede(const QString& contas)
{
    return QStringLiteral(
               "create table 12345678000195_loja (id_loj int, ape_loj varchar(30), cnpj_loj varchar(18), "
               "ultima_atualizacao date, usuario_vorlen varchar(30));"
               "create table 12345678000195_conta (id int auto_increment primary key, cnpj_cpf varchar(18), id_loj int, "
               "sal_vencer decimal(15,2), sal_vencido decimal(15,2), sal_credor decimal(15,2), sal_compra decimal(15,2), "
               "primeiro_vencimento date, ultimo_vencimento date);"
               "insert into 12345678000195_loja (id_loj, ape_loj) values (1, 'ESTA LOJA'), (2, 'LOJA CENTRO'), (3, 'LOJA SUL');"
               "insert into 12345678000195_conta (cnpj_cpf, id_loj, sal_vencer, sal_vencido, sal_credor, primeiro_vencimento, "
               "ultimo_vencimento) values ")
        + contas;
}

void apontaLojasRede(const MySqlServer& servidor, const QByteArray& usuario, const QByteArray& senha)
{
    qputenv("VORLEN_WEB_HOST", "127.0.0.1");
    qputenv("VORLEN_WEB_PORT", QByteArray::number(servidor.port()));
    qputenv("VORLEN_WEB_DATABASE", servidor.banco().toUtf8());
    qputenv("VORLEN_WEB_USER", usuario);
    qputenv("VORLEN_WEB_PASSWORD", senha);
}

void desapontaLojasRede()
{
    for (const char* v : {"VORLEN_WEB_HOST", "VORLEN_WEB_PORT", "VORLEN_WEB_DATABASE", "VORLEN_WEB_USER", "VORLEN_WEB_PASSWORD"})
        qunsetenv(v);
}

} // namespace vk::test
