// Service orders: saving an order of 300 product lines in status 2 (header, lines, stock with its
// log through the business library) through vk::os::GravaOrdem, against the raw statements that
// save issues, prepared once; and the list's status counters over 20,000 orders against the raw
// statement they issue (and the eight statements of one query per figure). Prints times and ratios.
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <service/rules/ListaOrdens.h>
#include <service/rules/OrdemServico.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// With as many lines as products, 1 + i % kProdutos puts each product on exactly one line. The raw
// save relies on this: it takes 1.5 units once per product, which would no longer match the lines
// if the two numbers differed.
constexpr int kLinhas = 300;
constexpr int kProdutos = 300;
constexpr int kOrdens = 20000;

// Builds the order in memory only. Each line is 1.5 x 2.00 = 3.00, so 300 lines come to 900, the
// total the raw header writes as 3 * kLinhas.
vk::os::Ordem ordem(int numero)
{
    vk::os::Ordem o;
    o.codOrdem = numero;
    o.statusGravar = vk::os::EmServico;
    o.cab.codCli = 7;
    o.cab.nomeCliente = QStringLiteral("CLIENTE");
    o.cab.dataEntrada = QDate(2026, 12, 1);
    for (int i = 0; i < kLinhas; ++i) {
        vk::os::LinhaProduto l;
        l.codMer = 1 + i % kProdutos;
        l.quantidade = vk::Decimal::parse(QStringLiteral("1.5"));
        l.unitario = vk::Decimal::parse(QStringLiteral("2.00"));
        l.dataLan = QDate(2026, 12, 1);
        o.produtos << l;
    }
    return o;
}

} // namespace

// Times the two ways of saving first, while the order table is nearly empty, and only then loads
// the 20,000 orders for the counters. The three sets of order numbers (100 to 102, 200 to 202 and
// from 1001 up) never meet, so no step saves over another's order.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    // The stock is far above what the rounds take: six saves of 1.5 units are 9 per product.
    for (int i = 1; i <= kProdutos; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN) "
                                                    "VALUES (%1, 1000000, 1000000, 'F', 'T', 2)").arg(i));
    exigeGravado(aplicativo.dtmCommit(), "bench_ordem_servico");
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;

    // Nanoseconds of one measure at a time; the list is cleared before the next, or the medians
    // would mix.
    std::vector<qint64> tempos;
    for (int rodada = 0; rodada < 3; ++rodada) {
        // Built before the clock starts, so only the save itself is timed.
        vk::os::Ordem o = ordem(100 + rodada);
        QElapsedTimer t;
        t.start();
        const vk::os::OrdemGravada r = vk::os::GravaOrdem(Contexto::doPrograma(), funcoes, o);
        tempos.push_back(t.nsecsElapsed());
        if (!r) {
            std::printf("saving failed: %s\n", qPrintable(r.motivo()));
            return 1;
        }
    }
    const double gravacao = mediana(tempos);

    // The same save as raw statements: the header, the lines deleted and inserted, per product
    // its stock update and its log row (composite production is off); one commit.
    tempos.clear();
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        const int n = 200 + rodada;
        // The queries are made inside the timed span, but each text is set once a round and only
        // its parameters change from line to line.
        vk::db::Query cab(aplicativo.mainDb), del(aplicativo.mainDb), item(aplicativo.mainDb),
            upd(aplicativo.mainDb), log(aplicativo.mainDb), lock(aplicativo.mainDb);
        cab.setSql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DATA_ORD, STATUS_ORD, COD_MEC3, VLR_MEC3, TOT_MER, TOT_ORD, "
                                  "FOTO, CONTROLE) VALUES (:n, 7, 'CLIENTE', :d, 2, -1, -2, :t, :t, 'NAO', 0)"));
        cab.setParams({{QStringLiteral("n"), n}, {QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("t"), 3 * kLinhas}});
        cab.ExecSQL();
        // The order number is new, so this finds no lines to remove; it stays because the save it
        // stands against issues it too.
        del.setSql(QStringLiteral("DELETE FROM ITENS_ORDEM WHERE COD_ORD = :n"));
        del.setParam(QStringLiteral("n"), n);
        del.ExecSQL();
        item.setSql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN, COD_MEC, COM_MEC, GRAVOU) "
                                   "VALUES (:n, :c, 1.5, 2, 3, :d, 0, 0, 'T')"));
        for (int i = 0; i < kLinhas; ++i) {
            item.setParams({{QStringLiteral("n"), n}, {QStringLiteral("c"), 1 + i % kProdutos}, {QStringLiteral("d"), QDate(2026, 12, 1)}});
            item.ExecSQL();
        }
        upd.setSql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = QTD_EST - :q, DATA_ULTVEN = :d WHERE COD_RED = :c"));
        log.setSql(QStringLiteral("INSERT INTO LOGESTOQUE (DATA_ALT, HORA_ALT, USUARIO, HORA_STR, NRO_DOC, HIS_LOG, OPER, QTD_EST_LOG, "
                                  "QTD_EST_PRO, COD_MER) VALUES (:d, 36000, 'BENCH', '10:00:00', :n, 'OS.Inclui.Item CLIENTE', '-', :q, 0, :c)"));
        // One stock update and one log row per product, 600 statements a round.
        for (int c = 1; c <= kProdutos; ++c) {
            upd.setParams({{QStringLiteral("q"), 1.5}, {QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("c"), c}});
            upd.ExecSQL();
            log.setParams({{QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("n"), n}, {QStringLiteral("q"), 1.5}, {QStringLiteral("c"), c}});
            log.ExecSQL();
        }
        lock.setSql(QStringLiteral("DELETE FROM LINK_OPERACAO WHERE MANDA_OPER = 'BLOCK_OS' AND MANDA_NRO_OPE = :n"));
        lock.setParam(QStringLiteral("n"), n);
        lock.ExecSQL();
        // The commit falls before the clock is read, so the raw time includes making the whole
        // save permanent, in a single transaction.
        exigeGravado(aplicativo.dtmCommit(), "bench_ordem_servico");
        tempos.push_back(t.nsecsElapsed());
    }
    const double raw = mediana(tempos);

    // The counters over 20,000 orders.
    {
        vk::db::Query ins(aplicativo.mainDb);
        ins.setSql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, STATUS_ORD, TOT_ORD) VALUES (:n, :s, :t)"));
        // Spreads the orders over statuses 1 to 6, some 3,333 in each: i = 1 is order 1001 in
        // status 2 with total 11, i = 6 is order 1006 in status 1 with total 16.
        for (int i = 1; i <= kOrdens; ++i) {
            ins.setParams({{QStringLiteral("n"), 1000 + i}, {QStringLiteral("s"), 1 + i % 6}, {QStringLiteral("t"), 10 + i % 100}});
            ins.ExecSQL();
        }
        exigeGravado(aplicativo.dtmCommit(), "bench_ordem_servico");
    }
    tempos.clear();
    // Eleven rounds, as these reads are short and a single one is easily disturbed; an odd number
    // makes the median a time really measured.
    for (int rodada = 0; rodada < 11; ++rodada) {
        QElapsedTimer t;
        t.start();
        const vk::os::Contadores c = vk::os::contadoresOrdens(aplicativo);
        tempos.push_back(t.nsecsElapsed());
        // Every status has orders by now, so a zero means the counters did not read them and the
        // times would be worthless. The check comes after the clock is read.
        if (c.quantidade[1] == 0) return 1;
    }
    const double contadores = mediana(tempos);
    tempos.clear();
    for (int rodada = 0; rodada < 11; ++rodada) {
        QElapsedTimer t;
        t.start();
        vk::db::Query q(aplicativo.mainDb);
        q.setSql(QStringLiteral("SELECT STATUS_ORD, COUNT(TOT_ORD), SUM(TOT_ORD) FROM ORDEM_SERVICO WHERE STATUS_ORD BETWEEN 1 AND 6 GROUP BY STATUS_ORD"));
        // Fetches the groups, six at most, without reading their columns.
        for (q.Open(); !q.Eof(); q.Next()) {
        }
        q.Close();
        tempos.push_back(t.nsecsElapsed());
    }
    const double contadoresRaw = mediana(tempos);
    tempos.clear();
    for (int rodada = 0; rodada < 11; ++rodada) {
        QElapsedTimer t;
        t.start();
        vk::db::Query q(aplicativo.mainDb);
        // Two sums here and six counts below make the eight statements. Each goes over the orders
        // for a single figure, where the grouped statement gets them all at once.
        for (const char* s : {"select Sum(TOT_ORD) From ORDEM_SERVICO where STATUS_ORD=1", "select Sum(TOT_ORD) From ORDEM_SERVICO where STATUS_ORD=3"}) {
            q.setSql(QLatin1String(s));
            q.Open();
            q.Close();
        }
        for (int s = 1; s <= 6; ++s) {
            q.setSql(QStringLiteral("select COUNT(TOT_ORD) From ORDEM_SERVICO where STATUS_ORD=%1").arg(s));
            q.Open();
            q.Close();
        }
        tempos.push_back(t.nsecsElapsed());
    }
    const double oito = mediana(tempos);

    std::printf("GravaOrdem:             %d lines in %.3f s\n", kLinhas, gravacao / 1e9);
    std::printf("raw statements:         %d lines in %.3f s\n", kLinhas, raw / 1e9);
    // Both medians are in nanoseconds, so the ratio needs no conversion; above 1 the library's
    // save is slower than the raw statements.
    std::printf("ratio saving / raw:     %.2f\n", gravacao / raw);
    std::printf("counters:               %d orders in %.4f s\n", kOrdens, contadores / 1e9);
    std::printf("raw statement:          %d orders in %.4f s\n", kOrdens, contadoresRaw / 1e9);
    std::printf("ratio counters / raw:   %.2f\n", contadores / contadoresRaw);
    std::printf("one query per figure:   %d orders in %.4f s\n", kOrdens, oito / 1e9);
    // `funcoes` is a local of main, so the global pointer is cleared before it is destroyed.
    frmFuncoesAplicativo = nullptr;
    return 0;
}
