// Creates the five databases of an installation as they stood at the oldest version the upgrade
// starts from, runs every schema step, the grid defaults and the icon writer, and prints the
// seconds of each phase. Also times building the five databases whole at the current version.
#include <schema/AtualizacaoDados.h>
#include <schema/Creator.h>
#include <schema/Structure.h>

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <platform/os/Secrets.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using vk::schema::DbKind;

namespace {

const DbKind kAllKinds[] = {DbKind::Gerencia, DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe};

// Returns the seconds since the clock was last started and starts it again, so consecutive calls
// split the run into phases with no gap between them.
double segundos(QElapsedTimer& t)
{
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Puts the program's data folder inside the temporary directory before the secret key or any
    // database is created, so the run leaves an existing installation's data alone.
    qputenv("VORLEN_DATA", dir.filePath(QStringLiteral("C")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("C")));
    // As an installation's first start: the secrets' key the installation defaults seal with.
    (void)vk::os::createSecretKey();

    QElapsedTimer t;
    t.start();
    // The atual_ prefix keeps these databases apart from the old-version ones built next in the
    // same folder; they are only timed, never upgraded.
    for (DbKind k : kAllKinds)
        vk::schema::createDatabase(k, parametrosConexao(dir.filePath(QStringLiteral("atual_%1.vkq").arg(QLatin1String(vk::schema::kindName(k))))));
    const double atual = segundos(t);

    std::map<DbKind, QString> caminhos;
    for (DbKind k : kAllKinds) {
        // The paths are kept because the upgrade has to find these same files, through the direct
        // connection and the PATHIB rows below.
        caminhos[k] = dir.filePath(QStringLiteral("%1.vkq").arg(QLatin1String(vk::schema::kindName(k))));
        vk::schema::createDatabase(k, parametrosConexao(caminhos[k]), vk::schema::kVersaoBase);
    }
    const double base = segundos(t);

    TdtmGerencia gerencia;
    dtmGerencia = &gerencia;
    gerencia.mainDb.connect(parametrosConexao(caminhos[DbKind::Gerencia]));
    vk::db::Query q(gerencia.mainDb);
    // Company 1 is the one the PATHIB rows refer to and the one loaded after the commit.
    q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CIDADEUF, UF) VALUES (1, 'Loja', 'Ijui - RS', 'RS')"));
    q.ExecSQL();
    for (auto [alias, kind] : {std::pair{"IBVORLEN_A", DbKind::Aplicativo}, std::pair{"IBVORLEN_R", DbKind::Receber},
                               std::pair{"IBAPLDANFE", DbKind::Danfe}}) {
        q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"));
        q.setParam(QStringLiteral("a"), QLatin1String(alias));
        q.setParam(QStringLiteral("p"), caminhos[kind]);
        q.ExecSQL();
    }
    // The company and the locations must be stored before they are loaded and the other data
    // modules are built on them.
    if (const vk::Gravacao g = gerencia.dtmGerenciaCommit(); !g) {
        std::fprintf(stderr, "bench_schema: company and database locations not stored: %s\n", qPrintable(g.motivo()));
        return 1;
    }
    gerencia.CarregaEmpresas(1);
    TfrmPathIB pathIB(gerencia);
    frmPathIB = &pathIB;
    // The lambda reads the global each time it is called, so the store can be created before
    // dtmAplicativo is set.
    ConfigGeralStore config([] { return dtmAplicativo; });
    configGeral = &config;
    TdtmAplicativo aplicativo(pathIB);
    dtmAplicativo = &aplicativo;
    TdtmReceber receber(pathIB);
    dtmReceber = &receber;
    receber.dtmConectBanco(true);
    TdtmNFE nfe(pathIB);
    dtmNFE = &nfe;

    vk::schema::AtualizacaoDados atualizacao;
    atualizacao.pastaPrograma = dir.path();
    // Empty handlers keep messages and notices from interrupting the timed run; failures are read
    // from falhas() afterwards.
    atualizacao.ganchos.mensagem = [](const QString&) {};
    atualizacao.ganchos.aviso = [](const QString&, const QString&) {};
    // The result is dropped on purpose: the call restarts the clock, leaving the setup above out
    // of the steps' time.
    segundos(t);
    atualizacao.Executa_as_Atualizacao();
    const double passos = segundos(t);

    std::printf("build five databases at the current version: %.2f s\n", atual);
    std::printf("build five databases at version %d: %.2f s\n", vk::schema::kVersaoBase, base);
    std::printf("run steps %d..%d, grid defaults, icons: %.2f s (%zu failures)\n", vk::schema::kVersaoBase + 1,
                vk::schema::kVersaoAtual, passos, atualizacao.falhas().size());
    // Adds the old-version build and the steps only; the setup between them is not included.
    std::printf("from nothing to version %d: %.2f s\n", atualizacao.versaoGravada(), base + passos);
    for (const auto& [numero, texto] : atualizacao.falhas()) std::printf("failed step %d: %s\n", numero, qPrintable(texto));
    // The globals point at locals of main, so they are cleared before those objects are destroyed
    // on return.
    dtmAplicativo = nullptr;
    dtmReceber = nullptr;
    dtmNFE = nullptr;
    configGeral = nullptr;
    frmPathIB = nullptr;
    dtmGerencia = nullptr;
    // Any failed step makes the run exit with 1, even though the times were printed.
    return atualizacao.falhas().empty() ? 0 : 1;
}
