// Storing a purchase note of 200 items (stock moves with their logs, DE_PARA, one lot per item,
// three payables) through vk::compras::GravaCompra, against the raw statements that store issues
// (caught with vk::db::setStatementHook and replayed, each text prepared once, one commit) on the
// same database; prints the time of each and their ratio (target: at most 1.3).
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/dtmPagar.h>
#include <purchases/rules/GravacaoCompra.h>
#include <purchases/rules/ParcelasCompra.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Times three stores of generated purchase notes and three replays of the statements recorded from
// an earlier store, then divides one median by the other. main seeds the supplier and the products
// that nota() refers to, and points the globals frmFuncoesAplicativo and dtmPagar at its own
// locals before the first store. That first store, of note 1, runs with the statement hook set and
// fills the list of commands. The hook has to be gone before the timed stores, since they would
// otherwise add to the same list.
constexpr int kItens = 200;

// The number goes into the note number, the integrador field and the lot label, so notes built
// with different numbers don't share them. The product total adds up to 200 x 25 = 5000, and the
// instalments are generated from that same sum.
vk::compras::NotaCompra nota(int numero)
{
    using vk::Decimal;
    vk::compras::NotaCompra n;
    n.cab.codFor = 1;
    n.cab.nroNot = numero;
    n.cab.serie = QStringLiteral("1");
    n.cab.codNat = 1;
    n.cab.dataEmi = QDate(2026, 1, 10);
    n.cab.dataEnt = QDate(2026, 1, 12);
    n.cab.integrador = numero;
    for (int i = 0; i < kItens; ++i) {
        vk::compras::ItemCompra it;
        it.nroItem = i + 1;
        it.codMer = i + 1;
        it.qtdMer = it.qtdTotal = Decimal(10);
        it.vlrUni = Decimal::parse(QStringLiteral("2.50"));
        // Written by hand as 10 x 2.50, so a change to the quantity or the unit price must be
        // carried over here.
        it.subTot = Decimal(25);
        it.cstItem = QStringLiteral("000");
        it.temLote = true;
        n.itens.append(it);
        n.lotes.append({i + 1, i + 1, QStringLiteral("L%1").arg(numero), QDate(2026, 1, 1), QDate(2027, 1, 1), Decimal(10)});
        n.cab.vlrPro += it.subTot;
    }
    n.cab.vlrTot = n.cab.vlrFatura = n.cab.vlrPro;
    n.parcelas = vk::compras::geraParcelas(n.cab.vlrFatura, 3, 30, n.cab.dataEmi);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, TIPO, UF_CIDADE, ATIVO) VALUES "
                                                "(1, 'DISTRIBUIDORA', '11.222.333/0001-81', 'J', 'RS', 'T')"));
    // Codes 1 to kItens are the ones nota() gives its items; both loops must keep the same range.
    for (int i = 1; i <= kItens; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN, "
                                                    "VLR_COM, VLR_CUS) VALUES (%1, 0, 0, 'F', 'T', 5, 2, 2)").arg(i));
    exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_compra");
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    TdtmPagar pagar;
    dtmPagar = &pagar;
    vk::compras::OpcoesGravacao o;
    o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA");
    o.chkAtualizaCusto_Venda = true;
    o.chkParcelas = true;
    o.nParcelas = 3;
    o.controlaLotes = true;

    // The statements one store issues, caught on a warm-up store.
    struct Comando {
        QString sql;
        QVariantMap params;
    };
    std::vector<Comando> comandos;
    // Text and parameters are copied into the list in the order of execution, which the replay
    // keeps.
    vk::db::setStatementHook([&](const QString&, const QString& sql, const QVariantMap& p) { comandos.push_back({sql, p}); });
    {
        vk::compras::NotaCompra n = nota(1);
        exigeGravado(vk::compras::GravaCompra(Contexto::doPrograma(), funcoes, n, o), "bench_gravacao_compra");
    }
    // An empty hook ends the recording; left in place, it would lengthen the list and add its
    // copying to the timed stores.
    vk::db::setStatementHook({});

    std::vector<qint64> tempos;
    for (int rodada = 0; rodada < 3; ++rodada) {
        // Numbers 100 to 102 stay clear of recorded note 1, and the note is built before the clock
        // starts.
        vk::compras::NotaCompra n = nota(100 + rodada);
        QElapsedTimer t;
        t.start();
        const vk::Gravacao g = vk::compras::GravaCompra(Contexto::doPrograma(), funcoes, n, o);
        tempos.push_back(t.nsecsElapsed());
        exigeGravado(g, "bench_gravacao_compra");
    }
    const double gravacao = mediana(tempos);

    // The vector is reused, so the store times must go before the raw ones come in.
    tempos.clear();
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        // The map lives for one round, so each round pays once for preparing each distinct text,
        // within its measured time.
        std::map<QString, std::unique_ptr<vk::db::Query>> preparadas;
        for (const Comando& c : comandos) {
            auto& q = preparadas[c.sql];
            if (!q) {
                q = std::make_unique<vk::db::Query>(aplicativo.mainDb);
                q->setSql(c.sql);
            }
            q->setParams(c.params);
            q->ExecSQL();
        }
        // The commit counts in the raw time, as it comes before the clock is read.
        exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_compra");
        tempos.push_back(t.nsecsElapsed());
    }
    const double raw = mediana(tempos);

    std::printf("GravaCompra:          %d items in %.3f s\n", kItens, gravacao / 1e9);
    std::printf("raw statements (%zu): %d items in %.3f s\n", comandos.size(), kItens, raw / 1e9);
    std::printf("ratio storing / raw: %.2f\n", gravacao / raw);
    // Both globals point at locals of main, so they are cleared before those objects are
    // destroyed.
    frmFuncoesAplicativo = nullptr;
    dtmPagar = nullptr;
    return 0;
}
