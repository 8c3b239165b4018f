// Reading and settling a Banco do Brasil CNAB 240 return file of 5,000 lines (2,498 paid slips)
// through vk::retorno::leArquivo and baixaRetorno, against the raw statements they issue (caught
// with vk::db::setStatementHook and replayed on a copy of the receivables database taken before,
// one commit). Work and raw rounds take turns, each on the database as it stood before the
// settlement, so both see the machine (and the process's heap) alike; prints the medians and
// their ratio (target: at most 1.3).
#include "BancosBench.h"
#include "Contagem.h"
#include "ReplayBruto.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmReceber.h>
#include <finance/receivables/returns/BaixaRetorno.h>
#include <finance/receivables/returns/LeituraRetorno.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Sets the size of both the seeded database and the return file, and the check after each
// settlement expects exactly this many slips settled, so all three change together.
constexpr int kBoletos = 2498; // 2 x 2498 details + 4 header and trailer lines = 5,000
constexpr int kRodadas = 5;

// Builds one fixed-width record from pairs of 1-based column and text, as CNAB layouts number
// them, so {14, "T"} overwrites index 13. Each field replaces as many blanks as it has characters,
// which keeps the record at 240 as long as the field ends by column 240; one running past the end
// would lengthen it.
QString linha(std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(240, QLatin1Char(' '));
    for (const auto& [pos, v] : campos) l.replace(pos - 1, v.size(), v);
    return l;
}

// Seven fixed digits and the index padded to ten, so i = 1 gives 12345670000000001. The seeded
// slips and the T records both take it from here, which is what lets the reading match them.
QString nossoNumero(int i) { return QStringLiteral("1234567%1").arg(i, 10, 10, QLatin1Char('0')); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq"));
    const QString copiaPath = bancos.dir.filePath(QStringLiteral("receber_copia.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    {
        // The receivables database is registered under its alias and committed before the data
        // module below is built on pathIB.
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_R', 1, '', :p)"),
                        {{QStringLiteral("p"), receberPath}});
        q.ExecSQL();
    }
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_retorno_bancos");
    {
        TdtmReceber r(*bancos.pathIB);
        r.dtmConectBanco(true);
        execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'CLIENTE', 'A')"));
        // Each title is followed at once by its slip, whose key is taken with MAX(COD_BARRAS).
        // That picks the title just inserted only because the pairs go in one by one and the
        // newest title has the highest key; inserting all titles first would tie every slip to the
        // last one.
        for (int i = 1; i <= kBoletos; ++i) {
            r.INSERTCONTA(7, 0, 1, 1, QStringLiteral("F"), QStringLiteral("T%1").arg(i), QString(), QStringLiteral("CLIENTE"), QDate(2026, 12, 1),
                          QDate(2027, 1, 10), vk::Decimal(100), vk::Decimal(100), vk::Decimal(), vk::Decimal(), QStringLiteral("CF"),
                          QString::number(i), QStringLiteral("0"), QStringLiteral("1"), QString());
            execBench(r.mainDb, QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, NOMESACADO, NRO_TIT, NRO_PAR, "
                                               "VALORBOLETO) SELECT MAX(COD_BARRAS), 7, 1, '%1', 'CLIENTE', 'T%2', 1, 100 FROM CONTASARECEBER")
                                    .arg(nossoNumero(i))
                                    .arg(i));
        }
        // The commit and the end of this block, which destroys the data module, both come before
        // the database is copied.
        exigeGravado(r.dtmReceberCommit(), "bench_retorno_bancos");
    }
    // The database as it was before the settlement: each round starts from it.
    const QString antesPath = bancos.dir.filePath(QStringLiteral("receber_antes.vkq"));
    copiaBanco(receberPath, antesPath, "bench_retorno_bancos");
    const auto restaura = [&](const QString& destino) { copiaBanco(antesPath, destino, "bench_retorno_bancos"); };

    // File header and batch header. In the file header, column 143 holds the 2 that marks a return
    // file, and the eight digits after it are the date, 06/01/2027.
    QStringList l{linha({{1, QStringLiteral("00100000")}, {143, QStringLiteral("206012027")}}), linha({{1, QStringLiteral("00100011")}})};
    for (int i = 1; i <= kBoletos; ++i) {
        // A paid slip takes two records: T carries the nosso número and the title's value, U the
        // amount paid and the payment date, 05/01/2027. Amounts have two implied decimals, so
        // 000000000010000 is 100.00, the value the title was seeded with.
        l << linha({{1, QStringLiteral("00100013")}, {14, QStringLiteral("T")}, {16, QStringLiteral("06")}, {38, nossoNumero(i)},
                    {82, QStringLiteral("000000000010000")}, {214, QStringLiteral("01")}});
        l << linha({{1, QStringLiteral("00100013")}, {14, QStringLiteral("U")}, {16, QStringLiteral("06")}, {78, QStringLiteral("000000000010000")},
                    {138, QStringLiteral("05012027")}});
    }
    // The batch trailer counts its own batch: 2 x 2498 details plus the batch's header and
    // trailer, 004998.
    l << linha({{1, QStringLiteral("00100015")}, {18, QString::number(2 * kBoletos + 2).rightJustified(6, QLatin1Char('0'))}});
    // The size is taken before this record is appended: 4,999 lines so far, plus this one, gives
    // 005000.
    l << linha({{1, QStringLiteral("00199999")}, {18, QStringLiteral("000001")}, {24, QString::number(l.size() + 1).rightJustified(6, QLatin1Char('0'))}});
    const QString arquivo = bancos.dir.filePath(QStringLiteral("retorno.ret"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        // Latin-1 writes one byte a character, so each record stays 240 bytes before its CR LF.
        // The file is closed at the end of the block, before anything reads it.
        f.write((l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    const QString nomeReceber = QFileInfo(receberPath).fileName();
    vk::bench::Rodadas obra, cru;
    int baixados = 0, replayed = 0, lidos = 0;
    size_t capturados = 0;
    double leituraMs = 0;
    std::map<QString, int> porTexto;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        // Both files are overwritten while no connection of this round is open; those of the round
        // before ended with their scopes.
        restaura(receberPath);
        restaura(copiaPath);
        std::vector<vk::bench::ComandoBruto> comandos;
        std::vector<vk::retorno::LinhaRetorno> linhasLidas;
        {
            TdtmReceber receber(*bancos.pathIB);
            dtmReceber = &receber;
            receber.dtmConectBanco(true);
            // Set after the connection is made, so statements issued while connecting are not
            // caught. The lambda holds a reference to this round's vector and must be removed
            // before the vector goes.
            vk::db::setStatementHook([&](const QString& b, const QString& s, const QVariantMap& v) { comandos.push_back({b, s, v}); });
            vk::bench::marca("preparo");
            vk::bench::Cronometro t;
            vk::retorno::Leitura leitura = vk::retorno::leArquivo(receber, arquivo, QCoreApplication::applicationDirPath());
            // An intermediate reading of the same clock, which keeps running: the time added to
            // the work covers both reading and settlement.
            const qint64 leituraNs = t.tempo().parede;
            const vk::retorno::ResultadoBaixa r = vk::retorno::baixaRetorno(Contexto::doPrograma(), funcoes, leitura, {});
            obra.soma(t.tempo());
            vk::bench::marca("obra");
            // Without this, the replay's own statements could be appended to the vector while the
            // loop below walks it.
            vk::db::setStatementHook({});
            // A round that settles fewer slips than were seeded would be compared with the wrong
            // amount of raw work, so it ends the benchmark.
            if (!leitura.ok() || !r.gravou || r.baixados != kBoletos) {
                std::fprintf(stderr, "bench_retorno_bancos: %s %s (%d settled)\n", qPrintable(leitura.erro), qPrintable(r.mensagem), r.baixados);
                return 1;
            }
            baixados = r.baixados;
            leituraMs = leituraNs / 1e6;
            // The records are copied out because the reading ends with this block, while the
            // replay still needs their numbers.
            linhasLidas.assign(leitura.linhas.begin(), leitura.linhas.end());
            dtmReceber = nullptr;
        }

        // The same statements, raw, on the copy: each distinct text prepared once, one commit.
        // The reads the hook does not catch go with them, as the reading and the settlement must
        // do them: per record the slip by its nosso número with its title's remark; per paid
        // slip the slip again (it may have changed since the reading) and the title read and held.
        vk::db::Database copia;
        copia.connect(parametrosConexao(copiaPath));
        // The caught UPDATE of a slip binds only its key, while the raw read looks the slip up by
        // nosso número; this map leads from one to the other.
        QHash<int, QString> nossoPorChave;
        for (const vk::retorno::LinhaRetorno& x : linhasLidas) nossoPorChave.insert(x.chaveBoleto, x.nossoNumero);
        // Declared after the connection, so the prepared queries are destroyed before it.
        QHash<QString, std::shared_ptr<vk::db::Query>> preparados;
        const auto prepara = [&](const QString& sql) -> vk::db::Query& {
            // The first use of a text inserts an empty pointer, filled below. As each query lives
            // on the heap, the reference returned stays valid when later texts make the hash grow.
            auto& q = preparados[sql];
            if (!q) {
                q = std::make_shared<vk::db::Query>(copia, &copia.transaction());
                q->setSql(sql);
            }
            return *q;
        };
        vk::bench::marca("preparo");
        replayed = lidos = 0;
        int semLinha = 0;
        // The rows each read fetched: the reads of a paid slip must find it, as the settlement did.
        const auto le = [&](const QString& sql, const QVariantMap& v) {
            vk::db::Query& q = prepara(sql);
            q.setParams(v);
            int linhas = 0;
            // Every row is fetched, not just the first, so the raw side pays for the transfer too.
            // Closing afterwards lets the same query be opened again with other values.
            for (q.Open(); !q.Eof(); q.Next()) ++linhas;
            q.Close();
            ++lidos;
            return linhas;
        };
        // Connecting and building the map stay outside the time. Preparing falls inside it, since
        // each text is prepared at its first use below.
        vk::bench::Cronometro t;
        for (const vk::retorno::LinhaRetorno& x : linhasLidas) {
            // The row count is ignored here; only the reads tied to a paid slip are checked for an
            // empty result.
            le(QStringLiteral("SELECT FIRST 1 CHAVEBOLETO, COD_CLI, NOMESACADO, (SELECT FIRST 1 C.OBS_TIT FROM CONTASARECEBER C WHERE C.COD_BARRAS = "
                              "BOLETOS.CHAVEBOLETO AND BOLETOS.CHAVEBOLETO > 0) AS OBS_TIT FROM BOLETOS WHERE NRO_BANCO = :b AND NOSSONUMERO = :n"),
               {{QStringLiteral("b"), 1}, {QStringLiteral("n"), x.nossoNumero}});
        }
        for (const vk::bench::ComandoBruto& c : comandos) {
            // The hook reports statements of every database in use. Only the receivables ones can
            // run on the copy, and they are told by file name because the copy has another path.
            if (QFileInfo(c.banco).fileName() != nomeReceber) continue;
            if (!vk::bench::semMaquinaria(c)) continue;
            // This UPDATE marks one paid slip in the stream. The slip is read again just before it
            // runs and the title is read just after; WITH LOCK then holds the title's row until
            // the commit.
            const bool boleto = c.sql.startsWith(QLatin1String("UPDATE BOLETOS SET DATAPAGAMENTO"));
            // The hook names the bound values in upper case.
            if (boleto && le(QStringLiteral("SELECT FIRST 1 CHAVEBOLETO, COD_CLI, NRO_TIT, NRO_PAR FROM BOLETOS WHERE NRO_BANCO = :b AND NOSSONUMERO = :n"),
                             {{QStringLiteral("b"), 1}, {QStringLiteral("n"), nossoPorChave.value(c.valores.value(QStringLiteral("K")).toInt())}}) == 0)
                ++semLinha;
            vk::db::Query& q = prepara(c.sql);
            q.setParams(c.valores);
            // A SELECT has to be opened and fetched to its end to cost what it cost the work;
            // other statements are just executed.
            if (c.sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
                for (q.Open(); !q.Eof(); q.Next()) {
                }
                q.Close();
            } else {
                q.ExecSQL();
            }
            ++replayed;
            if (boleto && le(QStringLiteral("SELECT COD_BARRAS, COD_CLI, COD_VEN, NRO_PAR, TOT_PAR, NRO_TIT, OBS_TIT, NOM_CLI, DATA_EMI, DATA_VEN, "
                                            "VLR_PAR, VLR_TIT, VLR_SALDO, TAX_JDIA, VLR_JDIA, VLR_JUROS, COMISSAO, TIPO_OP, NUMERO_OP, NUMERO_CX, "
                                            "COD_EMP, PLANO_CONTA FROM CONTASARECEBER WHERE COD_BARRAS = :cb WITH LOCK"),
                             {{QStringLiteral("cb"), c.valores.value(QStringLiteral("K"))}}) == 0)
                ++semLinha;
        }
        // The commit comes before the clock is read, so its cost counts on the raw side.
        exigeGravado(copia.transaction().commit(), "bench_retorno_bancos");
        cru.soma(t.tempo());
        vk::bench::marca("bruto");
        if (semLinha > 0) {
            std::fprintf(stderr, "bench_retorno_bancos: %d reads of a paid slip found nothing: the raw side would time less than the work read\n", semLinha);
            return 1;
        }
        capturados = comandos.size();
        // Groups the first round's statements by database file and the first 90 characters of
        // text, so longer texts that differ only after that are counted together. It covers
        // everything caught, including what the replay skipped.
        if (rodada == 0 && qEnvironmentVariableIsSet("VK_BENCH_DETALHE"))
            for (const vk::bench::ComandoBruto& c : comandos) ++porTexto[QFileInfo(c.banco).fileName() + QLatin1Char(' ') + c.sql.left(90)];
    }

    std::printf("return file of %d lines, %d slips settled, %d rounds in turns (reading %.1f ms in the last)\n", int(l.size()), baixados, kRodadas,
                leituraMs);
    // These counters are reset each round, so the figures are those of the last one.
    std::printf("raw statements: %d of %zu caught, %d reads\n", replayed, capturados, lidos);
    for (const auto& [k, n] : porTexto) std::printf("%6d %s\n", n, qPrintable(k));
    vk::bench::imprime("reading and settling", obra);
    vk::bench::imprime("raw statements", cru, &obra);
    const double razao = vk::bench::razao(mediana(obra.parede), mediana(cru.parede));
    std::printf("ratio reading and settling / raw: %.2f\n", razao);
    frmFuncoesAplicativo = nullptr;
    // Exit code 2 means the target was missed and 1 that a round failed. Medians of 250 and 200 ms
    // give 1.25 and exit 0; 280 and 200 give 1.40 and exit 2.
    return razao > 1.3 ? 2 : 0;
}
