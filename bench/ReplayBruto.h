#pragma once
// The raw statements of a piece of work, for the benchmarks' ratio work / raw: every statement
// that changed data while the work ran (database, SQL text, bound values), recorded by the
// statement hook, and on request every query it read with the rows it fetched (the read hook),
// then run again bare, in the same order, on connections to the same kind of
// database (the benchmark's own, or copies of the databases as they stood before the work),
// with one commit per connection at the end, and timed (wall clock and processor).
#include <data/Gravacao.h>
#include <platform/db/Database.h>

#include <QDir>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace vk::bench {

struct ComandoBruto {
    QString banco, sql;
    QVariantMap valores;
    int linhas = -1; // a query read: the rows the work fetched from it (run again, as many fetched)
    bool leitura() const { return linhas >= 0; }
};

// The process's processor time (the embedded engine runs in it): what the work costs, whatever
// else the machine and its disk are doing.
qint64 cpuNs();

// Wall-clock and processor time of a piece of work, in nanoseconds.
struct Tempo {
    qint64 parede = 0, cpu = 0;
};

class Cronometro {
public:
    Cronometro() { reinicia(); }
    void reinicia();
    Tempo tempo() const;

private:
    qint64 m_parede0 = 0, m_cpu0 = 0;
};

// a / b, 0 when there is no b to divide by.
inline double razao(double a, double b) { return b > 0 ? a / b : 0.0; }

// The rounds of one side of a comparison: wall-clock and processor times, in nanoseconds.
struct Rodadas {
    std::vector<qint64> parede, cpu;
    void soma(qint64 p, qint64 c)
    {
        parede.push_back(p);
        cpu.push_back(c);
    }
    void soma(const Tempo& t) { soma(t.parede, t.cpu); }
};
// Prints `nome`'s times (median and best wall clock, median processor) and, with `obra`, the
// ratios obra / nome: the medians, the best rounds (other work on the machine only ever adds
// time, so the best round is the steadiest figure) and the processor times.
void imprime(const char* nome, const Rodadas& r, const Rodadas* obra = nullptr);
// The ratio of the medians of the wall-clock times, obra / r: what a goal is judged on.
double razaoMediana(const Rodadas& obra, const Rodadas& r);

// Which recorded statements the replay runs.
using FiltroBruto = std::function<bool(const ComandoBruto&)>;
// The statements of the data alone: savepoints, their release and roll-back, and events are the
// operation's own machinery.
bool semMaquinaria(const ComandoBruto& c);
// The statements of the data with a stock move's own savepoint (each move is undone alone when
// another workstation holds its product: part of moving stock); the operation's savepoints and
// the event before its prepare are left out.
bool semMaquinariaDaOperacao(const ComandoBruto& c);
// Only the writes of those.
bool soEscritasDaOperacao(const ComandoBruto& c);

class ReplayBruto {
public:
    ReplayBruto() = default;
    ~ReplayBruto();
    ReplayBruto(const ReplayBruto&) = delete;
    ReplayBruto& operator=(const ReplayBruto&) = delete;

    // Records (appends) every statement that changes data from now until para(), and with
    // `leituras` every query read as well.
    void grava(bool leituras = false);
    void para();
    const std::vector<ComandoBruto>& comandos() const { return m_comandos; }

    // The statements of the database at `caminho` (by its file name) run on `db` and end with
    // `commit` (the data module's own commit, or the connection's).
    void conexao(const QString& caminho, vk::db::Database& db, std::function<vk::Gravacao()> commit);
    // Connections of the replay's own to the copies in `pasta` of every database the recorded
    // statements name (the same file names), each ended by its own commit; a database without a
    // copy there is named on stderr and its statements are not replayed.
    void conexoesEm(const QDir& pasta);

    // Runs the recorded statements `filtro` keeps (all without one) on their database's
    // connection, skipping those of a database without one, then commits every connection in
    // the order given. A statement or a commit that fails stops the benchmark (it would time
    // less than the work did), saying which.
    Tempo repete(const FiltroBruto& filtro = {}) const;

private:
    struct Conexao {
        QString nome;
        vk::db::Database* db = nullptr;
        std::function<vk::Gravacao()> commit;
    };
    const Conexao* conexaoDe(const QString& banco) const;

    std::vector<ComandoBruto> m_comandos;
    std::vector<Conexao> m_conexoes;
    std::vector<std::unique_ptr<vk::db::Database>> m_proprias;
    bool m_gravando = false;
};

} // namespace vk::bench
