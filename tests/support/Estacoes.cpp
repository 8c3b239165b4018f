/*
 * Builds a private Firebird root set to run the engine as SuperClassic, and starts test processes
 * under it. variaveisMotorCompartilhado makes the root on first use and hands out the environment
 * that points a child at it; rodaEmMotorCompartilhado reruns the current test that way, and
 * Estacao starts a worker that also gets a database folder. A child learns its role by reading
 * those variables back.
 */
#include "Estacoes.h"

#include "ProcessoFilho.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>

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
    // firebird.conf is written after the links and copies, so finding it means the folder was
    // already filled.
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
    // The leading line break keeps the setting on its own line when the source file does not end
    // with one.
    conf.write("\nServerMode = SuperClassic\n");
    // Removed when the process that made it ends (its children have ended by then).
    static struct Remove {
        QString pasta;
        ~Remove() { QDir(pasta).removeRecursively(); }
    } remove{raiz};
    return raiz;
}

} // namespace

QMap<QString, QString> variaveisMotorCompartilhado(QString* erro)
{
    if (erro) erro->clear();
    if (emMotorCompartilhado()) return {}; // a worker's own workers inherit them
    // falha must be declared before raiz, whose initialiser fills it. Both are static, so criaRaiz
    // runs once per process and a failure is reported again to later callers.
    static QString falha;
    static const QString raiz = criaRaiz(falha);
    if (raiz.isEmpty()) {
        if (erro) *erro = falha;
        return {};
    }
    return {{QStringLiteral("FIREBIRD"), raiz},
            {QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock")},
            {QStringLiteral("VORLEN_MOTOR_COMPARTILHADO"), QStringLiteral("1")}};
}

bool emMotorCompartilhado()
{
    return qEnvironmentVariableIsSet("VORLEN_MOTOR_COMPARTILHADO");
}

// Needs a running test, because the child's filter is built from the current suite and test names.
// A root that could not be made, or a child that was killed or did not end, gives -1, so a caller
// expecting 0 fails.
int rodaEmMotorCompartilhado()
{
    QString erro;
    const QMap<QString, QString> variaveis = variaveisMotorCompartilhado(&erro);
    if (!erro.isEmpty()) {
        ADD_FAILURE() << erro.toStdString();
        return -1;
    }
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    const FimDoFilho fim = rodaTesteFilho(
        QStringLiteral("%1.%2").arg(QString::fromUtf8(t->test_suite_name()), QString::fromUtf8(t->name())), variaveis, 15 * 60);
    std::fputs(fim.saida.toLocal8Bit().constData(), stdout);
    return fim.terminou && !fim.morto ? fim.codigo : -1;
}

Estacao::Estacao(const QString& testeTrabalhador, const QString& pasta, const QMap<QString, QString>& ambiente)
    : m_p(std::make_unique<QProcess>())
{
    QMap<QString, QString> variaveis = variaveisMotorCompartilhado();
    variaveis.insert(QStringLiteral("VORLEN_TESTE_BANCOS"), pasta);
    // Inserted last, so a value from the caller replaces one set above under the same name.
    variaveis.insert(ambiente);
    iniciaTesteFilho(*m_p, testeTrabalhador, variaveis);
}

// Output is gathered here, so saida() is empty until this has run. A worker that overruns is
// killed and then waited for; what it printed within the limit is kept.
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
