// 10,000 stock movements through Ajusta_Mercadoria with their trace rows and stock-log rows,
// against the same raw UPDATE/INSERT statements prepared once, on the same database; prints
// the time of each and their ratio.
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <schema/Creator.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// With 100 products, each one is moved 100 times in a pass, so at 1.5 units a time the raw pass
// lowers its stock by 150. The opening stock of 1,000,000 leaves ample room for both passes.
constexpr int kMovimentos = 10000;
constexpr int kProdutos = 100;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    // The raw half writes its trace and stock-log rows unconditionally, so the ratio compares like
    // with like only while the library half writes its own. The settings are stored before the
    // timed loop begins.
    for (const char* chave : {"chkLog_de_caixa", "chkCtrl_x_Estoque", "chk_ver_est_no_log"})
        bancos.config->Grava_Valor_Referencia(QLatin1String(chave), QStringLiteral("SIM"));
    // The codes run from 1 to kProdutos, the same range the timed loops compute, so the raw
    // updates always find a row to change. The company row must exist too, since the raw side only
    // updates it: it is inserted with 0 for company 1, the company named in that UPDATE.
    for (int i = 1; i <= kProdutos; ++i) {
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST) "
                                               "VALUES (%1, 1000000, 1000000, 'F', 'T')").arg(i));
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (%1, 1, 0)").arg(i));
    }
    // Committed before the timer starts, so the seeding is not counted in either half.
    exigeGravado(aplicativo.dtmCommit(), "bench_stock");
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    // The global points to a local object, so it has to be cleared again before funcoes goes out
    // of scope at the end of main.
    frmFuncoesAplicativo = &funcoes;

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kMovimentos; ++i) {
        // Cycles through the products: i = 0 gives 1, i = 99 gives 100 and i = 100 starts again at
        // 1.
        const int cod = 1 + i % kProdutos;
        // The list goes in groups of three: field, value, operator. Here "-" takes 1.5 off both
        // quantities and "=" sets the date, which is what the raw UPDATE does in one statement;
        // the three groups match its three trace rows.
        funcoes.Ajusta_Mercadoria(cod, {"qtd_est_2", "1.5", "-", "qtd_est", "1.5", "-", "Data_UltVen", "03/05/2024", "="},
                                  funcoes.Load_Cod_Empresa());
        funcoes.GravaLogEstoque(cod, QStringLiteral("CFV. Cliente"), i, vk::Decimal::parse(QStringLiteral("1.5")), QStringLiteral("-"), QDate(2024, 3, 5));
    }
    // The commit falls inside the timed span here and in the raw half, so both times include it.
    exigeGravado(aplicativo.dtmCommit(), "bench_stock");
    const qint64 biblioteca = t.nsecsElapsed();

    // The same work as raw statements: the product row, the company stock, three trace rows
    // and the stock-log row.
    t.restart();
    // Each statement has its own Query, so its text is set once and only the parameters change in
    // the loop. This setup is part of the raw time.
    vk::db::Query upd(aplicativo.mainDb), emp(aplicativo.mainDb), log(aplicativo.mainDb), est(aplicativo.mainDb);
    upd.setSql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST_2 = QTD_EST_2 - :q, QTD_EST = QTD_EST - :q, DATA_ULTVEN = :d WHERE COD_RED = :c"));
    // This statement adds :q, unlike the product one, so the loop passes -1.5 to take stock out.
    emp.setSql(QStringLiteral("UPDATE ESTOQUE_EMPRESA SET QTD_EST = QTD_EST + :q WHERE COD_MER = :c AND COD_EMP = 1"));
    log.setSql(QStringLiteral("INSERT INTO LOG_GERAL (DATA, TIMER, ID_TIMER, OPERACAO, USUARIO, TERMINAL, MEMO_TEXT, LOG) "
                              "VALUES (:d, '10:00:00', :i, :o, 'BENCH', 'PC', :m, :m)"));
    est.setSql(QStringLiteral("INSERT INTO LOGESTOQUE (DATA_ALT, HORA_ALT, USUARIO, HORA_STR, NRO_DOC, HIS_LOG, OPER, QTD_EST_LOG, "
                              "QTD_EST_PRO, COD_MER) VALUES (:d, 36000, 'BENCH', '10:00:00', :n, 'CFV. Cliente', '-', :q, 0, :c)"));
    for (int i = 0; i < kMovimentos; ++i) {
        const int cod = 1 + i % kProdutos;
        upd.setParam(QStringLiteral("q"), 1.5);
        upd.setParam(QStringLiteral("d"), QDate(2024, 3, 5));
        upd.setParam(QStringLiteral("c"), cod);
        upd.ExecSQL();
        emp.setParam(QStringLiteral("q"), -1.5);
        emp.setParam(QStringLiteral("c"), cod);
        emp.ExecSQL();
        for (int k = 0; k < 3; ++k) {
            log.setParam(QStringLiteral("d"), QDate(2024, 3, 5));
            // Numbers the trace rows without repeats across the pass: movement 2 gets 6, 7 and 8,
            // and the last row is 29,999.
            log.setParam(QStringLiteral("i"), i * 3 + k);
            log.setParam(QStringLiteral("o"), QStringLiteral("ME2%1").arg(cod));
            log.setParam(QStringLiteral("m"), QStringLiteral("qtd_est=qtd_est-(1.5)"));
            log.ExecSQL();
        }
        est.setParam(QStringLiteral("d"), QDate(2024, 3, 5));
        est.setParam(QStringLiteral("n"), i);
        est.setParam(QStringLiteral("q"), 1.5);
        est.setParam(QStringLiteral("c"), cod);
        est.ExecSQL();
    }
    exigeGravado(aplicativo.dtmCommit(), "bench_stock");
    const qint64 raw = t.nsecsElapsed();

    std::printf("Ajusta_Mercadoria with logs: %d movements in %.3f s\n", kMovimentos, biblioteca / 1e9);
    std::printf("raw UPDATE/INSERT:           %d movements in %.3f s\n", kMovimentos, raw / 1e9);
    // The casts keep the fraction, which dividing two qint64 values would drop. Above 1 means the
    // library is slower than the raw statements.
    std::printf("ratio library / raw: %.2f\n", double(biblioteca) / double(raw));
    frmFuncoesAplicativo = nullptr;
    return 0;
}
