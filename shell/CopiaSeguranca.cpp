#include "CopiaSeguranca.h"

#include "Instalacao.h"

#include <data/dtmAplicativo.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <functional>

namespace vk::shell {

QString NomeDoDiaDaCopia(const QDate& dia)
{
    static const char* const nomes[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
    return QLatin1String(nomes[dia.dayOfWeek() - 1]);
}

namespace {

// The file name of a database location without folder and extension.
QString nomeDoBanco(const QString& banco)
{
    QString nome = banco.section(QLatin1Char(':'), -1); // a server location keeps its path part
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(nome).completeBaseName();
}

using NomeDaCopia = std::function<QString(const QString& pastaLocal, const QString& banco)>;
ResultadoCopia executaCopias(const QStringList& bancos, const QString& pastaDestino, const NomeDaCopia& nomeDaCopia,
                             const QString& programa);

} // namespace

QString ArquivoDaCopia(const QString& pastaLocal, const QString& banco, const QDate& dia)
{
    return QDir(pastaLocal).filePath(nomeDoBanco(banco) + QLatin1Char('_') + NomeDoDiaDaCopia(dia) + QStringLiteral(".fbk"));
}

QString ArquivoDaCopiaAntesDaAtualizacao(const QString& pastaLocal, const QString& banco, int versao, const QDateTime& momento)
{
    return QDir(pastaLocal).filePath(QStringLiteral("%1_antes_da_atualizacao_%2_%3.fbk")
                                         .arg(nomeDoBanco(banco))
                                         .arg(versao)
                                         .arg(momento.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

QStringList BancosDaInstalacao(const QString& localGerencial, TfrmPathIB& pathIB)
{
    QStringList out{localGerencial};
    for (const AliasBanco& a : kAliases) {
        const QString alias = QLatin1String(a.alias);
        QString local = pathIB.LoadPathIb(alias);
        const QString ext = pathIB.LoadExtensao(alias);
        if (ext != QLatin1String(".GDB") && ext != QLatin1String(".VKQ")) local += QLatin1String(a.arquivo);
        if (!out.contains(local, Qt::CaseInsensitive)) out << local;
    }
    return out;
}

ResultadoCopia ExecutaCopiaSeguranca(const QStringList& bancos, const QString& pastaDestino, const QDate& dia,
                                     const QString& programa)
{
    return executaCopias(
        bancos, pastaDestino, [&dia](const QString& pasta, const QString& banco) { return ArquivoDaCopia(pasta, banco, dia); },
        programa);
}

ResultadoCopia ExecutaCopiaAntesDaAtualizacao(const QStringList& bancos, const QString& pastaDestino, int versao,
                                              const QDateTime& momento, const QString& programa)
{
    return executaCopias(
        bancos, pastaDestino,
        [versao, &momento](const QString& pasta, const QString& banco) {
            return ArquivoDaCopiaAntesDaAtualizacao(pasta, banco, versao, momento);
        },
        programa);
}

namespace {

ResultadoCopia executaCopias(const QStringList& bancos, const QString& pastaDestino, const NomeDaCopia& nomeDaCopia,
                             const QString& programa)
{
    ResultadoCopia r;
    const QString exe = QFileInfo(programa).isAbsolute() ? programa : QStandardPaths::findExecutable(programa);
    if (exe.isEmpty() || !QFileInfo(exe).isExecutable()) {
        r.ok = false;
        r.erros << QStringLiteral("Programa de cópia de segurança não encontrado: %1. Instale o pacote firebird3.0-utils.").arg(programa);
        return r;
    }
    const QString pasta = vk::os::localPath(pastaDestino);
    if (!QDir().mkpath(pasta)) {
        r.ok = false;
        r.erros << QStringLiteral("Pasta da cópia de segurança não pode ser criada: %1").arg(pasta);
        return r;
    }
    // A server's account goes through the environment, never on the command line.
    const vk::db::ConnectParams conta = parametrosConexao(QString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), conta.user);
    if (!conta.password.isEmpty()) env.insert(QStringLiteral("ISC_PASSWORD"), conta.password);

    for (const QString& banco : bancos) {
        const QString origem = NomeBancoFirebird(banco);
        const QString destino = nomeDaCopia(pasta, banco);
        QFile::remove(destino); // last week's copy of the same weekday
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, {QStringLiteral("-b"), QStringLiteral("-g"), origem, destino});
        const bool terminou = p.waitForStarted(10000) && p.waitForFinished(30 * 60 * 1000);
        if (terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFile::exists(destino)) {
            r.copias << destino;
        } else {
            r.ok = false;
            r.erros << QStringLiteral("%1: %2").arg(banco, QString::fromLocal8Bit(p.readAll()).trimmed());
        }
    }
    return r;
}

} // namespace

} // namespace vk::shell
