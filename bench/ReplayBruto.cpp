#include "ReplayBruto.h"

#include "BancosBench.h"

#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

namespace vk::bench {

qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

namespace {
qint64 paredeNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

void Cronometro::reinicia()
{
    m_parede0 = paredeNs();
    m_cpu0 = cpuNs();
}

Tempo Cronometro::tempo() const
{
    return {paredeNs() - m_parede0, cpuNs() - m_cpu0};
}

namespace {
double melhor(const std::vector<qint64>& v)
{
    return v.empty() ? 0 : double(*std::min_element(v.begin(), v.end()));
}
} // namespace

double razaoMediana(const Rodadas& obra, const Rodadas& r)
{
    return razao(mediana(obra.parede), mediana(r.parede));
}

void imprime(const char* nome, const Rodadas& r, const Rodadas* obra)
{
    std::printf("%s: %.1f ms median (best %.1f ms), processor %.1f ms", nome, mediana(r.parede) / 1e6, melhor(r.parede) / 1e6,
                mediana(r.cpu) / 1e6);
    if (obra)
        std::printf("; ratio %.2f median, %.2f best, processor %.2f", razaoMediana(*obra, r),
                    razao(melhor(obra->parede), melhor(r.parede)), razao(mediana(obra->cpu), mediana(r.cpu)));
    std::printf("\n");
}

bool semMaquinaria(const ComandoBruto& c)
{
    return !(c.sql.startsWith(QLatin1String("SAVEPOINT")) || c.sql.startsWith(QLatin1String("RELEASE")) ||
             c.sql.startsWith(QLatin1String("ROLLBACK")) || c.sql.startsWith(QLatin1String("POST_EVENT")));
}

bool semMaquinariaDaOperacao(const ComandoBruto& c)
{
    return semMaquinaria(c) || (!c.sql.startsWith(QLatin1String("POST_EVENT")) && c.sql.contains(QLatin1String("MOVIMENTO_ESTOQUE")));
}

bool soEscritasDaOperacao(const ComandoBruto& c)
{
    return !c.leitura() && semMaquinariaDaOperacao(c);
}

ReplayBruto::~ReplayBruto()
{
    para();
}

void ReplayBruto::grava(bool leituras)
{
    vk::db::setStatementHook([this](const QString& banco, const QString& sql, const QVariantMap& valores) {
        m_comandos.push_back({banco, sql, valores});
    });
    if (leituras)
        vk::db::setReadHook([this](const QString& banco, const QString& sql, const QVariantMap& valores, int linhas) {
            m_comandos.push_back({banco, sql, valores, linhas});
        });
    m_gravando = true;
}

void ReplayBruto::para()
{
    if (!m_gravando) return;
    vk::db::setStatementHook({});
    vk::db::setReadHook({});
    m_gravando = false;
}

void ReplayBruto::conexao(const QString& caminho, vk::db::Database& db, std::function<vk::Gravacao()> commit)
{
    m_conexoes.push_back({QFileInfo(caminho).fileName(), &db, std::move(commit)});
}

void ReplayBruto::conexoesEm(const QDir& pasta)
{
    QStringList sem;
    for (const ComandoBruto& c : m_comandos) {
        const QString nome = QFileInfo(c.banco).fileName();
        if (conexaoDe(nome) || sem.contains(nome)) continue;
        if (!QFileInfo::exists(pasta.filePath(nome))) {
            // Not a database of the copies: its statements are left out, and the reader told so.
            std::fprintf(stderr, "raw statements: no copy of %s; its statements are not replayed\n", qPrintable(c.banco));
            sem << nome;
            continue;
        }
        auto db = std::make_unique<vk::db::Database>();
        db->connect(parametrosConexao(pasta.filePath(nome)));
        vk::db::Database* d = db.get();
        m_proprias.push_back(std::move(db));
        conexao(nome, *d, [d] {
            return d->transaction().commit() ? vk::Gravacao() : vk::Gravacao::falha(QStringLiteral("no transaction ran"));
        });
    }
}

const ReplayBruto::Conexao* ReplayBruto::conexaoDe(const QString& banco) const
{
    const QString nome = QFileInfo(banco).fileName();
    for (const Conexao& c : m_conexoes)
        if (c.nome == nome) return &c;
    return nullptr;
}

Tempo ReplayBruto::repete(const FiltroBruto& filtro) const
{
    Cronometro t;
    const ComandoBruto* atual = nullptr;
    try {
        for (const ComandoBruto& c : m_comandos) {
            const Conexao* x = conexaoDe(c.banco);
            if (!x || (filtro && !filtro(c))) continue;
            atual = &c;
            vk::db::Query q(*x->db, c.sql, c.valores);
            if (!c.leitura()) {
                q.ExecSQL();
                continue;
            }
            q.Open();
            for (int n = 1; n < c.linhas && !q.Eof(); ++n) q.Next();
        }
        atual = nullptr;
        for (const Conexao& x : m_conexoes) {
            const vk::Gravacao g = x.commit();
            if (g) continue;
            std::fprintf(stderr, "raw statements: not committed on %s: %s\n", qPrintable(x.nome), qPrintable(g.motivo()));
            std::exit(1);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "raw statements: %s%s%s\n", e.what(), atual ? "\n  in: " : "", atual ? qPrintable(atual->sql.left(400)) : "");
        std::exit(1);
    }
    return t.tempo();
}

} // namespace vk::bench
