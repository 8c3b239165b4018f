// An A4 sheet of 2,000 labels: the queue turned into ETIQUETAMRG rows by the sheet build and laid
// on the sheet's pages, against the same 2,000 raw INSERTs prepared once; prints both times and
// their ratio.
#include "BancosBench.h"

#include <registers/labels/rules/EtiquetasA4.h>
#include <registers/labels/rules/FilaEtiquetas.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kProdutos = 200;
// Each queue entry asks for this many labels, so 200 entries become 200 * 10 = 2,000 rows. The raw
// loop below multiplies the same two constants, which keeps both sides at one row count when
// either is changed.
constexpr int kPorProduto = 10; // 2,000 labels

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& api = *bancos.aplicativo;
    std::vector<vk::etiquetas::LinhaFila> fila;
    for (int i = 1; i <= kProdutos; ++i) {
        execBench(api.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, VLR_VEN, REF_MER) "
                                             "VALUES (%1, 'PRODUTO %1 PACOTE 5KG', '78900000%1', 12.5, 'R%1')").arg(i));
        fila.push_back({i, QStringLiteral("78900000%1").arg(i), QStringLiteral("PRODUTO %1").arg(i), vk::Decimal(5), vk::Decimal(12),
                        vk::Decimal(kPorProduto), QString(), QDate()});
    }
    // The queue is prepared and committed before the timer starts, so neither products nor queue
    // count in the measured time.
    vk::etiquetas::preparaFila(api, fila);
    exigeGravado(api.dtmCommit(), "bench_etiquetas");

    vk::etiquetas::OpcoesA4 opcoes;
    opcoes.hoje = QDate::currentDate();
    QElapsedTimer t;
    t.start();
    const int n = vk::etiquetas::montaEtiquetasA4(api, QStringLiteral("edt44eti"), 0, opcoes);
    exigeGravado(api.dtmCommit(), "bench_etiquetas");
    // A split, not a restart: the timer runs on, so `folha` below covers rows and pages together
    // and the pages alone are folha - linhas.
    const qint64 linhas = t.nsecsElapsed();
    const auto* layout = vk::etiquetas::layoutFolha(QStringLiteral("TqrpEtiqueta44.prnEtiqueta"));
    const vk::report::Document doc = vk::etiquetas::montaFolha(*layout, vk::etiquetas::leEtiquetasMrg(api), {});
    const qint64 folha = t.nsecsElapsed();

    // The same rows as raw INSERTs, prepared once.
    execBench(api.mainDb, QStringLiteral("DELETE FROM ETIQUETAMRG"));
    // Committed before the restart, so the raw run begins with the table emptied and doesn't pay
    // for the DELETE.
    exigeGravado(api.dtmCommit(), "bench_etiquetas");
    t.restart();
    vk::db::Query ins(api.mainDb, &api.mainTx);
    ins.setSql(QStringLiteral("INSERT INTO ETIQUETAMRG (LINHA1, LINHA2, LINHA3, LINHA4, LINHA5, CT_LIN) VALUES (:a, :b, :c, :d, :e, :n)"));
    for (int i = 0; i < kProdutos * kPorProduto; ++i) {
        // Ten consecutive rows share a product: i = 0..9 gives 1, i = 10 gives 2, i = 1999 gives
        // 200. CT_LIN takes i + 1 and so runs from 1 to 2,000.
        const int p = 1 + i / kPorProduto;
        ins.setParams({{QStringLiteral("a"), QString::number(p)}, {QStringLiteral("b"), QStringLiteral("78900000%1").arg(p)},
                       {QStringLiteral("c"), QStringLiteral("PRODUTO %1 PACOTE 5KG").arg(p)}, {QStringLiteral("d"), QStringLiteral("R$ 12.50")},
                       {QStringLiteral("e"), QStringLiteral("R%1").arg(p)}, {QStringLiteral("n"), i + 1}});
        ins.ExecSQL();
    }
    exigeGravado(api.dtmCommit(), "bench_etiquetas");
    const qint64 cru = t.nsecsElapsed();
    std::printf("  (ETIQUETAMRG rows %.1f ms, pages %.1f ms)\n", linhas / 1e6, (folha - linhas) / 1e6);
    // The ratio sets rows plus pages against the INSERTs alone, since the raw side builds no
    // pages.
    std::printf("A4 sheet of %d labels (%d pages): queue to ETIQUETAMRG and pages %.1f ms, raw INSERTs %.1f ms, ratio %.2f\n", n,
                doc.pageCount(), folha / 1e6, cru / 1e6, double(folha) / double(cru));
    return 0;
}
