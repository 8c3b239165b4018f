#pragma once
// The databases every business benchmark works on: a management and a main database in a
// temporary data folder, one company, the main database's location, and the program's globals
// (management, locations, settings store, main data module) set for the run.
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <schema/Creator.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <functional>
#include <vector>

// The median of a run's times.
inline double mediana(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : double(v[v.size() / 2]);
}

// The median wall-clock time of `vezes` runs of a piece of work, in milliseconds.
inline double msMediano(const std::function<void()>& f, int vezes = 5)
{
    std::vector<qint64> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t.push_back(c.nsecsElapsed());
    }
    return mediana(t) / 1e6;
}

// The 13-digit barcode the benchmarks give the product of a code.
inline QString barras(int codigo) { return QStringLiteral("789%1").arg(codigo, 10, 10, QLatin1Char('0')); }

// A benchmark whose data was not stored measures nothing: it stops and says where.
inline void exigeGravado(const vk::Gravacao& g, const char* onde)
{
    if (g) return;
    std::fprintf(stderr, "%s: not stored: %s\n", onde, qPrintable(g.motivo()));
    std::exit(1);
}
inline void exigeGravado(bool gravou, const char* onde)
{
    if (gravou) return;
    std::fprintf(stderr, "%s: not stored\n", onde);
    std::exit(1);
}

// A database file copied over `para` (replaced when there): the state a round starts from. A
// benchmark that cannot copy it measures nothing: it stops and says where.
inline void copiaBanco(const QString& de, const QString& para, const char* onde)
{
    QFile::remove(para);
    if (QFile::copy(de, para)) return;
    std::fprintf(stderr, "%s: no copy of %s\n", onde, qPrintable(QFileInfo(de).fileName()));
    std::exit(1);
}

inline void execBench(vk::db::Database& db, const QString& sql)
{
    vk::db::Query q(db);
    q.setSql(sql);
    q.ExecSQL();
}

// A statement a report read: its text and bound values, as the read hook gave them.
struct Lida {
    QString sql;
    QVariantMap params;
};

// The statements `roda` reads, recorded on one run.
inline QList<Lida> leiturasDe(const std::function<void()>& roda)
{
    QList<Lida> lidas;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap& p, int) { lidas.append({sql, p}); });
    roda();
    vk::db::setReadHook({});
    return lidas;
}

// The raw side of a report's ratio: each recorded statement read to its end on `db`.
template <typename Transacao>
void leBruto(vk::db::Database& db, Transacao* tr, const QList<Lida>& lidas)
{
    for (const Lida& x : lidas) {
        vk::db::Query q(db, x.sql, x.params, tr);
        for (q.Open(); !q.Eof(); q.Next()) {
        }
    }
}

// A read with the connection it ran on, for reports that read more than one database.
struct LidaEm {
    vk::db::Database* db;
    vk::db::Transaction* tr;
    QString sql;
    QVariantMap params;
};
using ConexaoDoBanco = std::function<std::pair<vk::db::Database*, vk::db::Transaction*>(const QString& banco)>;

// The statements `roda` reads, recorded on one run, each with the connection `conexao` gives
// for the database it read.
inline QList<LidaEm> leiturasEm(const std::function<void()>& roda, const ConexaoDoBanco& conexao)
{
    QList<LidaEm> lidas;
    vk::db::setReadHook([&](const QString& banco, const QString& sql, const QVariantMap& p, int) {
        const auto [db, tr] = conexao(banco);
        lidas.append({db, tr, sql, p});
    });
    roda();
    vk::db::setReadHook({});
    return lidas;
}

// The raw side of such a report's ratio: each recorded statement read to its end on its connection.
inline void leBrutoEm(const QList<LidaEm>& lidas)
{
    for (const LidaEm& x : lidas) {
        vk::db::Query q(*x.db, x.sql, x.params, x.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
        }
    }
}

class BancosBench {
public:
    BancosBench()
        : gerenciaPath(dir.filePath(QStringLiteral("gerencia.vkq"))),
          aplicativoPath(dir.filePath(QStringLiteral("aplicativo.vkq")))
    {
        qputenv("VORLEN_DATA", dir.filePath(QStringLiteral("C")).toUtf8());
        vk::schema::createDatabase(vk::schema::DbKind::Gerencia, parametrosConexao(gerenciaPath));
        vk::schema::createDatabase(vk::schema::DbKind::Aplicativo, parametrosConexao(aplicativoPath));
        gerencia = std::make_unique<TdtmGerencia>();
        dtmGerencia = gerencia.get();
        gerencia->mainDb.connect(parametrosConexao(gerenciaPath));
        execBench(gerencia->mainDb, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, UF) VALUES (1, 'Loja', '12.345.678/0001-90', 'RS')"));
        vk::db::Query p(gerencia->mainDb);
        p.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_A', 1, '', :p)"));
        p.setParam(QStringLiteral("p"), aplicativoPath);
        p.ExecSQL();
        exigeGravado(gerencia->dtmGerenciaCommit(), "empresa e local do banco");
        gerencia->CarregaEmpresas(1);
        pathIB = std::make_unique<TfrmPathIB>(*gerencia);
        frmPathIB = pathIB.get();
        config = std::make_unique<ConfigGeralStore>([] { return dtmAplicativo; }); // the wiring, as the program sets it
        configGeral = config.get();
        aplicativo = std::make_unique<TdtmAplicativo>(*pathIB);
        dtmAplicativo = aplicativo.get();
    }

    // The receivables database beside the others, its location stored for the company.
    void criaReceber()
    {
        const QString receberPath = dir.filePath(QStringLiteral("receber.vkq"));
        vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
        vk::db::Query q(gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_R', 1, '', :p)"),
                        {{QStringLiteral("p"), receberPath}});
        q.ExecSQL();
        exigeGravado(gerencia->dtmGerenciaCommit(), "local do banco de contas a receber");
    }

    QTemporaryDir dir;
    QString gerenciaPath, aplicativoPath;
    std::unique_ptr<TdtmGerencia> gerencia;
    std::unique_ptr<TfrmPathIB> pathIB;
    std::unique_ptr<ConfigGeralStore> config;
    std::unique_ptr<TdtmAplicativo> aplicativo;
};
