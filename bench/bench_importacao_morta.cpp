// The long form of the toolbox's XML import killed at random moments
// (ImportaXmlAoAcaso in tests/toolbox/test_importa_xml.cpp): two seeded loops of 70 kills each,
// every kill followed by a start that must leave each invoice whole in the three databases or
// absent from all of them. The test program runs them, as it does with its short form in CI;
// this fails when a loop finds a document half kept (the seed and the kill's moment are printed).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/test_toolbox");
    const int mortes = qEnvironmentVariableIsSet("VORLEN_BENCH_MORTES") ? qEnvironmentVariableIntValue("VORLEN_BENCH_MORTES") : 70;
    bool ok = true;
    for (const char* semente : {"20261218", "424242"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORLEN_TESTE_MORTES"), QString::number(mortes));
        env.insert(QStringLiteral("VORLEN_TESTE_SEMENTE"), QLatin1String(semente));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer t;
        t.start();
        p.start(programa, {QStringLiteral("--gtest_filter=ImportaXmlAoAcaso.*")});
        const bool terminou = p.waitForFinished(-1);
        const bool passou = terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        std::printf("semente %s: %d mortes em %.1f s: %s\n", semente, mortes, t.elapsed() / 1000.0,
                    passou ? "cada nota inteira ou ausente" : "FALHOU");
        std::fflush(stdout);
        ok = ok && passou;
    }
    return ok ? 0 : 1;
}
