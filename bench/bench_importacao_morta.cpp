// The long form of the toolbox's XML import killed at random moments: the fixture's loop
// (ImportaXmlAoAcaso: the modules as the tests open them, one invoice a run) and the real
// program's (ImportaXmlProgramaMorto: the program's start with its checks on an installation of
// its own first start, three invoices a run from the toolbox's tab with its progress bar), in
// tests/toolbox/test_importa_xml.cpp; every kill followed by a start that must leave each invoice
// whole in the three databases or absent from all of them. The program's loop runs under the
// tests' Firebird root and under the system's (the program's page cache). The test program runs
// them, as it runs their short forms in CI; this fails when a loop finds a document half kept
// (the seed and the kill's moment are printed).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

bool roda(const QString& programa, const char* filtro, const char* semente, int mortes, const QString& raiz, bool noCommit = false)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORLEN_TESTE_MORTES"), QString::number(mortes));
    env.insert(QStringLiteral("VORLEN_TESTE_SEMENTE"), QLatin1String(semente));
    env.insert(QStringLiteral("VORLEN_TESTE_GFIX"), QStringLiteral("1")); // the program's loop: gfix -v -full after every start
    if (noCommit) env.insert(QStringLiteral("VORLEN_TESTE_NO_COMMIT"), QStringLiteral("1"));
    if (raiz.isEmpty()) env.remove(QStringLiteral("FIREBIRD"));
    else env.insert(QStringLiteral("FIREBIRD"), raiz);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(programa, {QStringLiteral("--gtest_filter=") + QLatin1String(filtro)});
    const bool terminou = p.waitForFinished(-1);
    const bool passou = terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    std::printf("%s%s, semente %s, raiz do Firebird %s: %d mortes em %.1f s: %s\n", filtro, noCommit ? " (no commit)" : "", semente,
                raiz.isEmpty() ? "do sistema" : qPrintable(raiz), mortes, t.elapsed() / 1000.0,
                passou ? "cada nota inteira ou ausente" : "FALHOU");
    std::fflush(stdout);
    return passou;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString testes = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests"));
    const QString programa = testes + QStringLiteral("/test_toolbox");
    const QString raizDosTestes = testes + QStringLiteral("/firebird");
    const int mortes = qEnvironmentVariableIsSet("VORLEN_BENCH_MORTES") ? qEnvironmentVariableIntValue("VORLEN_BENCH_MORTES") : 70;
    bool ok = true;
    for (const char* semente : {"20261218", "424242"})
        ok = roda(programa, "ImportaXmlAoAcaso.*", semente, mortes, raizDosTestes) && ok;
    // A run of the program takes four times the fixture's: 50 kills a root by default.
    const int doPrograma = qMax(1, mortes * 5 / 7);
    ok = roda(programa, "ImportaXmlProgramaMorto.*", "11", doPrograma, raizDosTestes) && ok;
    ok = roda(programa, "ImportaXmlProgramaMorto.*", "33", doPrograma, QString()) && ok;
    // And every kill inside the import's commit, with the program's page cache.
    ok = roda(programa, "ImportaXmlProgramaMorto.*", "303", qMax(1, mortes * 2 / 7), QString(), true) && ok;
    return ok ? 0 : 1;
}
