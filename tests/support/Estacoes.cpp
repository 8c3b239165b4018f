#include "Estacoes.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vk::test {

namespace {

QString raizDoSistema()
{
    Firebird::IConfigManager* cm = Firebird::fb_get_master_interface()->getConfigManager();
    return QString::fromLocal8Bit(cm->getRootDirectory());
}

// The root: links to the system's files, a configuration of its own, and the character sets
// copied (the engine does not take its character-set module through a linked folder).
QString criaRaiz(QString& erro)
{
    const QString sistema = raizDoSistema();
    if (sistema.isEmpty() || !QFile::exists(sistema + QStringLiteral("/firebird.conf"))) {
        erro = QStringLiteral("Firebird root not found: ") + sistema;
        return {};
    }
    const QString raiz = QDir::tempPath() + QStringLiteral("/vorlen-fb-compartilhado-%1").arg(QCoreApplication::applicationPid());
    if (QFile::exists(raiz + QStringLiteral("/firebird.conf"))) return raiz;
    QDir().mkpath(raiz + QStringLiteral("/intl"));
    QDir().mkpath(raiz + QStringLiteral("/lock"));
    for (const QFileInfo& fi : QDir(sistema).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString nome = fi.fileName();
        if (nome == QLatin1String("firebird.conf") || nome == QLatin1String("intl")) continue;
        QFile::link(fi.absoluteFilePath(), raiz + QLatin1Char('/') + nome);
    }
    for (const QFileInfo& fi : QDir(sistema + QStringLiteral("/intl")).entryInfoList(QDir::Files))
        QFile::copy(fi.canonicalFilePath(), raiz + QStringLiteral("/intl/") + fi.fileName());
    QFile origem(sistema + QStringLiteral("/firebird.conf"));
    QFile conf(raiz + QStringLiteral("/firebird.conf"));
    if (!origem.open(QIODevice::ReadOnly) || !conf.open(QIODevice::WriteOnly)) {
        erro = QStringLiteral("cannot write ") + conf.fileName();
        return {};
    }
    conf.write(origem.readAll());
    conf.write("\nServerMode = SuperClassic\n");
    // Removed when the process that made it ends (its children have ended by then).
    static struct Remove {
        QString pasta;
        ~Remove() { QDir(pasta).removeRecursively(); }
    } remove{raiz};
    return raiz;
}

} // namespace

QProcessEnvironment ambienteMotorCompartilhado(QString* erro)
{
    if (emMotorCompartilhado()) return QProcessEnvironment::systemEnvironment(); // a worker's own workers
    static QString falha;
    static const QString raiz = criaRaiz(falha);
    if (erro) *erro = falha;
    if (raiz.isEmpty()) return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), raiz);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock"));
    env.insert(QStringLiteral("VORLEN_MOTOR_COMPARTILHADO"), QStringLiteral("1"));
    return env;
}

bool emMotorCompartilhado()
{
    return qEnvironmentVariableIsSet("VORLEN_MOTOR_COMPARTILHADO");
}

int rodaEmMotorCompartilhado()
{
    QString erro;
    const QProcessEnvironment env = ambienteMotorCompartilhado(&erro);
    if (env.isEmpty()) {
        ADD_FAILURE() << erro.toStdString();
        return -1;
    }
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess p;
    QProcessEnvironment filho = env;
    filho.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    filho.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    p.setProcessEnvironment(filho);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(t->test_suite_name()), QString::fromUtf8(t->name()))});
    if (!p.waitForFinished(15 * 60 * 1000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

Estacao::Estacao(const QString& testeTrabalhador, const QString& pasta, const QStringList& ambiente)
    : m_p(std::make_unique<QProcess>())
{
    QProcessEnvironment env = ambienteMotorCompartilhado();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QStringLiteral("VORLEN_TESTE_BANCOS"), pasta);
    for (const QString& par : ambiente) {
        const int igual = par.indexOf(QLatin1Char('='));
        env.insert(par.left(igual), par.mid(igual + 1));
    }
    m_p->setProcessEnvironment(env);
    m_p->setProcessChannelMode(QProcess::MergedChannels);
    m_p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testeTrabalhador});
}

bool Estacao::espera(int ms)
{
    const bool fim = m_p->waitForFinished(ms);
    m_saida += QString::fromLocal8Bit(m_p->readAll());
    if (!fim) {
        m_p->kill();
        m_p->waitForFinished();
        return false;
    }
    return m_p->exitStatus() == QProcess::NormalExit && m_p->exitCode() == 0;
}

QString pastaDaEstacao()
{
    return qEnvironmentVariable("VORLEN_TESTE_BANCOS");
}

} // namespace vk::test
