// The batch adjustment's +10 % job over 5,000 products (row events: margin, post, price log,
// one commit per product) against the same raw UPDATE/INSERT statements prepared once and
// committed per product; and the import of a 5,000-line price file (look-up, log line on disk,
// update, one commit per change) against its raw statements. Prints the times and the ratios.
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/Contexto.h>
#include <platform/db/Decimal.h>
#include <platform/db/Table.h>
#include <registers/products/rules/AjustePrecos.h>
#include <registers/products/rules/ImportaPrecosTxt.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

constexpr int kProdutos = 5000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    {
        vk::db::Query q(aplicativo.mainDb);
        q.setSql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, VLR_VEN, VLR_CUS, QTD_EST, PRO_ATIVO) "
                                "VALUES (:c, :b, :n, 9.99, 5, 1, 'T')"));
        for (int i = 1; i <= kProdutos; ++i) {
            q.setParam(QStringLiteral("c"), i);
            q.setParam(QStringLiteral("b"), barras(i));
            q.setParam(QStringLiteral("n"), QStringLiteral("PRODUTO %1").arg(i));
            q.ExecSQL();
        }
    }
    exigeGravado(aplicativo.dtmCommit(), "bench_ajuste_precos");
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    const Contexto ctx = Contexto::doPrograma();

    // The +10 % job as the tool runs it.
    QElapsedTimer t;
    t.start();
    vk::db::Table tabela(aplicativo.mainDb, QStringLiteral("MERCADORIAS"), &aplicativo.mainTx);
    tabela.setIndexFieldNames(QStringLiteral("COD_RED"));
    tabela.Open();
    vk::ajuste::EventosLinha eventos(ctx, tabela);
    vk::db::MemTable& linhas = tabela.rows();
    QList<vk::db::MemTable::Bookmark> marcas;
    for (int r = 0; r < linhas.rowCount(); ++r)
        marcas << linhas.bookmarkAt(r);
    for (const auto& m : marcas) {
        linhas.gotoBookmark(m);
        eventos.lembra();
        tabela.Edit();
        vk::db::Field f = tabela.FieldByName(QStringLiteral("VLR_VEN"));
        f.setValue(vk::ajuste::ajustePercentual(f.AsDecimal(), vk::Decimal(10), 2));
        if (!eventos.posta()) {
            std::printf("job failed: %s\n", qPrintable(eventos.erro()));
            return 1;
        }
    }
    const qint64 job = t.nsecsElapsed();

    // The same work as raw statements: read the row, update price and margin, the price log.
    t.restart();
    vk::db::Query le(aplicativo.mainDb), upd(aplicativo.mainDb), log(aplicativo.mainDb);
    le.setSql(QStringLiteral("select vlr_ven, vlr_ven_2, vlr_ven_3, qtd_est from mercadorias where cod_red = :c"));
    upd.setSql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = :v, LUCRO = :l WHERE COD_RED = :c"));
    log.setSql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, HORA_STR, USUARIO, VLR_VELHO, VLR_NOVO, QUAL_VALOR) "
                              "VALUES (:c, :d, '10:00:00', 'BENCH', :a, :v, 'Venda')"));
    for (int i = 1; i <= kProdutos; ++i) {
        le.setParam(QStringLiteral("c"), i);
        le.Open();
        const vk::Decimal antes = le.Fields(0).AsDecimal();
        le.Close();
        const vk::Decimal novo = vk::ajuste::ajustePercentual(antes, vk::Decimal(10), 2);
        upd.setParam(QStringLiteral("v"), novo);
        upd.setParam(QStringLiteral("l"), vk::Decimal(120));
        upd.setParam(QStringLiteral("c"), i);
        upd.ExecSQL();
        log.setParam(QStringLiteral("c"), i);
        log.setParam(QStringLiteral("d"), QDate::currentDate());
        log.setParam(QStringLiteral("a"), antes);
        log.setParam(QStringLiteral("v"), novo);
        log.ExecSQL();
        exigeGravado(aplicativo.dtmCommit(), "bench_ajuste_precos");
    }
    const qint64 jobRaw = t.nsecsElapsed();

    // The import of a 5,000-line file, every line a change.
    const QString pasta = bancos.dir.path() + QLatin1Char('/');
    const QString arquivo = pasta + QStringLiteral("precos.txt");
    {
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        for (int i = 1; i <= kProdutos; ++i)
            f.write(barras(i).toLatin1() + " " + QByteArray::number(1500 + i % 100).rightJustified(10, '0') + "\r\n");
    }
    t.restart();
    const auto r = vk::importa::importaPrecos(ctx, pasta, arquivo, {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("15"),
                                                                    QStringLiteral("10")});
    const qint64 importa = t.nsecsElapsed();

    // Its raw statements: the look-up, the update, the commit per line.
    t.restart();
    vk::db::Query busca(aplicativo.mainDb), grava(aplicativo.mainDb);
    busca.setSql(QStringLiteral("select first 1 vlr_ven, cod_red from mercadorias where cod_bar = :b order by cod_bar"));
    grava.setSql(QStringLiteral("update mercadorias set vlr_ven = :v where cod_bar = :b"));
    for (int i = 1; i <= kProdutos; ++i) {
        busca.setParam(QStringLiteral("b"), barras(i));
        busca.Open();
        busca.Close();
        grava.setParam(QStringLiteral("v"), vk::Decimal::fromUnits(2500 + i % 100, 2));
        grava.setParam(QStringLiteral("b"), barras(i));
        grava.ExecSQL();
        exigeGravado(aplicativo.dtmCommit(), "bench_ajuste_precos");
    }
    const qint64 importaRaw = t.nsecsElapsed();

    std::printf("+10 %% job with row events:   %d products in %.3f s\n", kProdutos, job / 1e9);
    std::printf("raw statements, same commits: %d products in %.3f s\n", kProdutos, jobRaw / 1e9);
    std::printf("ratio job / raw: %.2f\n", double(job) / double(jobRaw));
    std::printf("price import with its log:    %d lines (%d changed) in %.3f s\n", r.linhas, r.alterados, importa / 1e9);
    std::printf("raw statements, same commits: %d lines in %.3f s\n", kProdutos, importaRaw / 1e9);
    std::printf("ratio import / raw: %.2f\n", double(importa) / double(importaRaw));
    frmFuncoesAplicativo = nullptr;
    return 0;
}
