#pragma once
// What a start must leave after a stopped two-phase commit, checked from outside the program:
// the engine's own list of transactions in limbo (what gfix -list finds) and gfix -v -full on
// the file (run while no connection of the test holds it: the embedded engine keeps a file for
// one process).
#include <data/dtmAplicativo.h>
#include <platform/db/Database.h>
#include <platform/db/TwoPhase.h>
#include <platform/db/icu/IcuLookup.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace vk::test {

inline std::size_t emLimboNoMotor(const QString& caminho)
{
    vk::db::Database db;
    db.attach(parametrosConexao(caminho));
    return vk::db::limboTransactions(db).size();
}

// Empty when gfix -v -full finds nothing; else what it said (or why it could not run).
inline QString gfixValida(const QString& caminho)
{
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty()) return QStringLiteral("gfix não instalado");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    // gfix starts the engine: its ICU search answered as the backup's gbak gets it.
    if (const QString lista = QString::fromStdString(vk::db::icu::preloadList(env.value(QStringLiteral("LD_PRELOAD")).toStdString()));
        !lista.isEmpty())
        env.insert(QStringLiteral("LD_PRELOAD"), lista);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), caminho});
    if (!p.waitForFinished(120000)) return QStringLiteral("gfix não terminou");
    const QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitCode() != 0 && saida.isEmpty()) return QStringLiteral("gfix saiu com %1").arg(p.exitCode());
    return saida;
}

} // namespace vk::test
