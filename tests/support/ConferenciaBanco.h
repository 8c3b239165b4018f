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
#include <QStringList>

#include <memory>
#include <vector>

namespace vk::test {

inline std::size_t emLimboNoMotor(const QString& caminho)
{
    vk::db::Database db;
    db.attach(parametrosConexao(caminho));
    return vk::db::limboTransactions(db).size();
}

// Empty when gfix -v -full finds nothing on any of the files; else, for each file it found
// something on (or could not check), the file and what gfix said. The files are checked at once.
inline QString gfixValida(const QStringList& caminhos)
{
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty()) return QStringLiteral("gfix não instalado");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    // gfix starts the engine: its ICU search answered as the backup's gbak gets it.
    if (const QString lista = QString::fromStdString(vk::db::icu::preloadList(env.value(QStringLiteral("LD_PRELOAD")).toStdString()));
        !lista.isEmpty())
        env.insert(QStringLiteral("LD_PRELOAD"), lista);
    std::vector<std::unique_ptr<QProcess>> processos;
    for (const QString& caminho : caminhos) {
        auto& p = processos.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), caminho});
    }
    QString achado;
    for (std::size_t i = 0; i < processos.size(); ++i) {
        QProcess& p = *processos[i];
        QString saida;
        if (!p.waitForFinished(120000)) saida = QStringLiteral("gfix não terminou");
        else saida = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (saida.isEmpty() && p.exitCode() != 0) saida = QStringLiteral("gfix saiu com %1").arg(p.exitCode());
        if (!saida.isEmpty()) achado += caminhos[int(i)] + QStringLiteral(": ") + saida + QLatin1Char('\n');
    }
    return achado;
}

} // namespace vk::test
