// The stock reports on a shop of 100,000 products with 1,000,000 stock-log rows over a year and
// 200,000 price changes: the stock log of a 30-day period and the price log of the same period,
// for every product. Each report's reads (a fixed number of statements, whatever the number of
// products) are timed against the raw selects of the same rows replayed alone, median of 5; the
// composition of the pages is timed apart.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/RelatoriosEstoque.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::estoque;

namespace {


struct Leitura_ {
    QString sql;
    QVariantMap params;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    // 100,000 products, 1,000,000 stock-log rows and 200,000 price changes, written by the engine.
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, QTD_EST, DEP_MER) ") + mil +
                                             QStringLiteral("SELECT A.I * 1000 + B.I + 1, '789' || (A.I * 1000 + B.I + 1), 'PRODUTO ' || (A.I * 1000 + B.I + 1), 10, 1 "
                                             "FROM N A CROSS JOIN N B WHERE A.I < 100"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG, USUARIO) ") + mil +
                                             QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 100000) + 1, DATEADD(MOD((A.I * 1000 + B.I) * 7, 365) DAY TO DATE '2026-01-01'), "
                                             "A.I, IIF(MOD(B.I, 3) = 0, '-', '+'), 'Venda', 1.5, 'ADMIN' FROM N A CROSS JOIN N B"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, VLR_VELHO, VLR_NOVO, USUARIO) ") + mil +
                                             QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 100000) + 1, DATEADD(MOD((A.I * 1000 + B.I) * 11, 365) DAY TO DATE '2026-01-01'), "
                                             "10, 11, 'ADMIN' FROM N A CROSS JOIN N B WHERE A.I < 200"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("100,000 products, 1,000,000 stock-log rows, 200,000 price changes loaded in %.1f s\n", carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    const Leitura l{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    const QDate de(2026, 6, 1), ate(2026, 6, 30);
    const FiltroProdutos todos;

    // The statements each report reads, recorded once.
    QList<Leitura_> lidas;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap& p, int) { lidas.append({sql, p}); });
    auto leEstoque = [&] {
        (void)produtosDoLog(l.db, l.tr, Log::Estoque, todos);
        (void)movimentosDeEstoque(l.db, l.tr, todos, {}, de, ate);
        (void)saldosAnteriores(l.db, l.tr, todos, de);
    };
    auto lePrecos = [&] {
        (void)produtosDoLog(l.db, l.tr, Log::Precos, todos);
        (void)alteracoesDePreco(l.db, l.tr, todos, de, ate);
    };
    leEstoque();
    const QList<Leitura_> doEstoque = lidas;
    lidas.clear();
    lePrecos();
    const QList<Leitura_> dosPrecos = lidas;
    vk::db::setReadHook({});
    auto bruto = [&](const QList<Leitura_>& ls) {
        return [&, ls] {
            for (const Leitura_& x : ls) {
                vk::db::Query q(l.db, x.sql, x.params, l.tr);
                for (q.Open(); !q.Eof(); q.Next()) {
                }
            }
        };
    };
    TfrmRdp rdp;
    for (const auto& [nome, leitura, lidasDoRelatorio, pagina] :
         {std::tuple{"stock log, 30 days", std::function<void()>(leEstoque), doEstoque,
                     std::function<void(Molde&)>([&](Molde& m) { imprimeLogEstoque(m, l, todos, {}, de, ate); })},
          std::tuple{"price log, 30 days", std::function<void()>(lePrecos), dosPrecos,
                     std::function<void(Molde&)>([&](Molde& m) { imprimeLogPrecos(m, l, todos, de, ate); })}}) {
        const double cru = msMediano(bruto(lidasDoRelatorio));
        const double nosso = msMediano(leitura);
        const double total = msMediano(
            [&] {
                Molde m(rdp, nullptr);
                pagina(m);
            },
            3);
        std::printf("%-20s %d statements; reads %7.1f ms against raw selects %7.1f ms: %.2fx; whole report %7.1f ms, %d pages\n", nome,
                    int(lidasDoRelatorio.size()), nosso, cru, nosso / cru, total, rdp.documento().pageCount());
    }
    return 0;
}
