#pragma once
// A real MariaDB server for tests (Debian's mariadb-server) in a folder of its own, listening
// on 127.0.0.1 at a free port, with one database and one account made for the test. Statements
// are run with the command-line client as the server's administrator. Its data, temporary files
// and socket live in that folder, so servers started side by side share nothing. It takes TLS
// connections only over the network (require_secure_transport), with a self-signed certificate
// made for it, which $VORLEN_MYSQL_CA_FILE names while it runs (the administrator's socket is
// secure transport already).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vk::test {

class MySqlServer {
public:
    // Starts the server and creates the database and the account; check ok() (and error()).
    // Without `tls` the server offers no TLS at all (a server set up without it).
    MySqlServer(const QString& banco, const QString& usuario, const QString& senha, bool tls = true);
    ~MySqlServer();

    bool ok() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString certificate() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    const QString& banco() const { return m_banco; }
    // Runs statements (";"-separated) in the database; false with error() on failure.
    bool sql(const QString& statements);
    // The first value of a SELECT's first row ("" on failure, with error()).
    QString value(const QString& select);

private:
    bool cliente(const QString& banco, const QString& statements, QString* saida = nullptr);
    QString socket() const;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_banco;
    int m_port = 0;
    QString m_error;
    QByteArray m_caAntes;
    bool m_caPosto = false;
};

// The chain's exchange tables of the company 12.345.678/0001-95 with its three stores (1 is this
// one) and the balance rows given as SQL value lists "(cnpj_cpf, id_loj, sal_vencer,
// sal_vencido, sal_credor, primeiro_vencimento, ultimo_vencimento)", joined by ",".
QString tabelasLojasRede(const QString& contas);

// Points the program's exchange connection at the server (and takes it back).
void apontaLojasRede(const MySqlServer& servidor, const QByteArray& usuario, const QByteArray& senha);
void desapontaLojasRede();

} // namespace vk::test
