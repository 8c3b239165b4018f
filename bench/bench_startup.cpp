// Cold start of the program to its main window on embedded databases: the installation is made
// once, then the program block starts (management database, login, modules, main window, first
// activation) in a fresh process state a few times. Printed in seconds, with the ratio against
// the raw database work of a start (connecting the management and main databases and reading
// the user and the company).
#include <data/dtmAplicativo.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <shell/AplicacaoVorlen.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("VORLEN_DATA", dir.path().toUtf8());
    AplicacaoVorlen app(argc, argv);

    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("bench");
    o.senha = QStringLiteral("bench-senha");
    o.empresa = QStringLiteral("Empresa");
    o.copiaAoEncerrar = false;

    QElapsedTimer t;
    t.start();
    vk::shell::CriaInstalacao({o.empresa, o.usuario, o.senha});
    const double instalacao = t.nsecsElapsed() / 1e9;

    constexpr int kVezes = 5;
    double melhor = 1e9;
    for (int i = 0; i < kVezes; ++i) {
        vk::shell::ProgramaVorlen p;
        t.restart();
        if (!p.inicia(o)) {
            std::fprintf(stderr, "start failed: %s\n", qPrintable(p.erro()));
            return 1;
        }
        melhor = std::min(melhor, t.nsecsElapsed() / 1e9);
        p.encerra();
    }

    // The raw work: both connections and the two reads a start needs.
    double bruto = 1e9;
    const QString pasta = vk::os::localPath(vk::shell::kPastaBancos);
    for (int i = 0; i < kVezes; ++i) {
        t.restart();
        vk::db::Database g, a;
        g.connect(parametrosConexao(QDir(pasta).filePath(QStringLiteral("GERENCIA.VKQ"))));
        a.connect(parametrosConexao(QDir(pasta).filePath(QStringLiteral("Aplicativo.vkq"))));
        vk::db::Query q(g);
        q.setSql(QStringLiteral("SELECT * FROM USUARIO"));
        q.Open();
        q.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
        q.Open();
        bruto = std::min(bruto, t.nsecsElapsed() / 1e9);
    }
    std::printf("first start (five databases created): %.3f s\n", instalacao);
    std::printf("start to the main window: %.3f s (best of %d)\n", melhor, kVezes);
    std::printf("raw connections and reads: %.3f s; ratio %.1f\n", bruto, bruto > 0 ? melhor / bruto : 0.0);
    return 0;
}
