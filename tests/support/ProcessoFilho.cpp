#include "ProcessoFilho.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace vk::test {

void iniciaTesteFilho(QProcess& p, const QString& filtro, const QMap<QString, QString>& ambiente)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                          "GTEST_FILTER"})
        env.remove(QLatin1String(v));
    // A child killed on purpose never removes its own folders: its temporary files go under one
    // folder of this process, removed when this process ends.
    static QTemporaryDir dosFilhos;
    if (dosFilhos.isValid()) env.insert(QStringLiteral("TMPDIR"), dosFilhos.path());
    for (auto it = ambiente.cbegin(); it != ambiente.cend(); ++it) env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtro});
}

FimDoFilho rodaTesteFilho(const QString& filtro, const QMap<QString, QString>& ambiente, int segundos)
{
    return rodaTesteFilhoMs(filtro, ambiente, segundos * 1000);
}

FimDoFilho rodaTesteFilhoMs(const QString& filtro, const QMap<QString, QString>& ambiente, int ms)
{
    QProcess p;
    iniciaTesteFilho(p, filtro, ambiente);
    FimDoFilho fim;
    fim.terminou = p.waitForFinished(ms);
    if (!fim.terminou) {
        p.kill();
        p.waitForFinished();
    }
    fim.morto = p.exitStatus() == QProcess::CrashExit;
    fim.codigo = p.exitCode();
    fim.saida = QString::fromUtf8(p.readAll());
    return fim;
}

} // namespace vk::test
