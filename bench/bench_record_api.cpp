// Stores 10,000 rows through the record API and through one raw prepared statement on the same
// database, and prints the time of each and their ratio.
#include "Contagem.h"
#include <data/RecordApi.h>
#include <data/TransacaoCurta.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <schema/Creator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Both loops use this count, so the ratio compares the same number of rows.
constexpr int kRows = 10000;

// A module on one database: the record API as every data module offers it.
class Modulo : public RecordApi {
public:
    Modulo() : RecordApi(QStringLiteral("bench")) {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Aplicativo, parametrosConexao(path));

    Modulo m;
    m.mainDb.connect(parametrosConexao(path));
    // Two tables with the same columns let each side start from an empty one; in a shared table
    // the second loop would insert behind the 10,000 rows of the first.
    m.mainDb.executeImmediate(QStringLiteral(
        "CREATE TABLE BENCH_A (CODIGO INTEGER, NOME VARCHAR(40), VALOR NUMERIC(15,2), DATA_EMI DATE)"));
    m.mainDb.executeImmediate(QStringLiteral(
        "CREATE TABLE BENCH_B (CODIGO INTEGER, NOME VARCHAR(40), VALOR NUMERIC(15,2), DATA_EMI DATE)"));

    // Declared before the first insert and alive until main returns, so it spans both loops and
    // both commits.
    TransacaoCurta dados(m, "dados do benchmark");
    QElapsedTimer t;
    vk::bench::marca("preparo");
    t.start();
    for (int i = 0; i < kRows; ++i)
        m.INSERTFILE(QStringLiteral("BENCH_A"), {QStringLiteral("CODIGO"), QString::number(i), QStringLiteral("NOME"),
                                                 QStringLiteral("Produto %1").arg(i), QStringLiteral("VALOR"),
                                                 QStringLiteral("12.34"), QStringLiteral("DATA_EMI"), QStringLiteral("03/05/2024")});
    // The commit belongs to the measured time on both sides. If it fails, the program ends with 1
    // before any figure is printed, so no ratio comes from rows that were not stored.
    if (!m.mainTx.commitRetaining()) {
        std::fputs("bench_record_api: the record API rows were not stored\n", stderr);
        return 1;
    }
    const qint64 api = t.nsecsElapsed();
    vk::bench::marca("obra");

    // Restarted before the query exists, so building it, setting its text and preparing it count
    // as raw time.
    t.restart();
    vk::db::Query q(m.mainDb);
    q.setSql(QStringLiteral("INSERT INTO BENCH_B (CODIGO, NOME, VALOR, DATA_EMI) VALUES (:c, :n, :v, :d)"));
    // Prepared once ahead of the loop; the 10,000 executions then differ in their bound values
    // alone.
    q.Prepare();
    for (int i = 0; i < kRows; ++i) {
        q.setParam(QStringLiteral("c"), i);
        q.setParam(QStringLiteral("n"), QStringLiteral("Produto %1").arg(i));
        q.setParam(QStringLiteral("v"), 12.34);
        // Bound as a date, 5 March 2024, where the first loop passes the text 03/05/2024 (month
        // first). The raw side likewise binds the code and the amount as numbers, not text, so
        // converting text is a cost of the record API side.
        q.setParam(QStringLiteral("d"), QDate(2024, 3, 5));
        q.ExecSQL();
    }
    if (!m.mainTx.commitRetaining()) {
        std::fputs("bench_record_api: the raw statement rows were not stored\n", stderr);
        return 1;
    }
    const qint64 raw = t.nsecsElapsed();
    vk::bench::marca("bruto");

    std::printf("record API INSERTFILE: %d rows in %.3f s\n", kRows, api / 1e9);
    std::printf("raw prepared INSERT:   %d rows in %.3f s\n", kRows, raw / 1e9);
    // Above 1 means the record API took longer: 0.90 s against 0.60 s prints 1.50. The ratio is
    // for reading and doesn't change the exit code.
    std::printf("ratio record API / raw: %.2f\n", double(api) / double(raw));
    return 0;
}
