// The inventory book on a shop of 100,000 products with 1,000,000 coupon items, 200,000 note
// items, 100,000 purchase items and 1,000,000 stock-log rows over a year: the book at a past
// date, scaled to a final value. Its reads (the products, the tax groups and one grouped read per
// kind of document, whatever the number of products) are timed against the raw selects of the
// same rows replayed alone, median of 5; the whole book (both passes and its pages) apart.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/LivroInventario.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

using namespace vk::relatorios;
using namespace vk::relatorios::inventario;

namespace {

// One recorded read: the statement's text with the values bound to it, so that the replay can run
// it again over exactly the same rows.
struct Leitura_ {
    QString sql;
    QVariantMap params;
};

} // namespace

// Loads the year, records the statements behind the book's reads, times those reads against their
// raw replay, and last times the whole book. The order matters: the replay has nothing to run
// until `le` has been recorded.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is being built, so this must come first;
    // offscreen lets the pages be laid out without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    // Yields 0 to 999. Crossed with itself, A.I * 1000 + B.I numbers up to 1,000,000 rows while
    // the recursion stays under the engine's limit of 1,024 levels.
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    // 7 and 365 share no factor, so the rows reach all the days of 2026. Row 52 gives 364, which
    // is 31 December; row 100 gives 700 mod 365 = 335, which is 2 December.
    const QString dia = QStringLiteral("DATEADD(MOD((A.I * 1000 + B.I) * 7, 365) DAY TO DATE '2026-01-01')");
    // Wraps at 100,000: rows 0 and 100,000 both give product 1, so a load of a million rows puts
    // ten on each product.
    const QString produto = QStringLiteral("MOD(A.I * 1000 + B.I, 100000) + 1");
    execBench(a.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, TIPO_IMP) VALUES (1, 'TRIBUTADO', '000', 'NFCE')"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, ICMS_ST, TIPO_IMP) VALUES (2, 'ST', '060', 18, 'NFCE')"));
    // A.I < 100 keeps 100,000 rows. Odd product codes get tax group 1 and even ones group 2.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, QTD_EST, VLR_CUS, DEP_MER, COD_TRI_NFCE, PRO_ATIVO) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, '789' || (A.I * 1000 + B.I + 1), 'PRODUTO ' || (A.I * 1000 + B.I + 1), 500, "
                                           "2.5, 1, 1 + MOD(B.I, 2), 'T' FROM N A CROSS JOIN N B WHERE A.I < 100"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, 1, ") + dia + QStringLiteral(", 1 FROM N A CROSS JOIN N B WHERE A.I < 250"));
    // Without a WHERE the cross join gives the full million, four items for each of the 250,000
    // coupons.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN) ") + mil +
                            QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 250000) + 1, 1, ") + dia + QStringLiteral(", ") + produto +
                            QStringLiteral(", 1 FROM N A CROSS JOIN N B"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, TIPO_NOTA, COD_EMP, DATA_EMI) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, IIF(MOD(B.I, 4) = 0, 'E', 'S'), 1, ") + dia +
                            QStringLiteral(" FROM N A CROSS JOIN N B WHERE A.I < 50"));
    // The items carry no date of their own here; the date is on the NOTA_FISCAL row with the same
    // NRO_VEN.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER) ") + mil +
                            QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 50000) + 1, ") + produto + QStringLiteral(", 2 FROM N A CROSS JOIN N B WHERE A.I < 200"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, DATA_EMI, COD_EMP) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, 7, '1', 0, ") + dia + QStringLiteral(", 1 FROM N A CROSS JOIN N B WHERE A.I < 10"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, COD_MER, QTD_TOTAL) ") + mil +
                            QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 10000) + 1, 7, '1', 0, ") + produto +
                            QStringLiteral(", 3 FROM N A CROSS JOIN N B WHERE A.I < 100"));
    // The kind of row depends on B.I alone, which is the same in a product's ten rows: product 1
    // has ten adjustments with document 0, product 2 ten rows of 'Venda'.
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG, USUARIO) ") + mil +
                            QStringLiteral("SELECT ") + produto + QStringLiteral(", ") + dia +
                            QStringLiteral(", IIF(MOD(B.I, 5) = 0, 0, A.I + 1), IIF(MOD(B.I, 3) = 0, '-', '+'), IIF(MOD(B.I, 5) = 0, "
                                           "'Ajuste de Estoque', 'Venda'), 1.5, 'ADMIN' FROM N A CROSS JOIN N B"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("100,000 products, 1,000,000 coupon items, 200,000 note items, 100,000 purchase items, 1,000,000 stock-log rows loaded in %.1f s\n",
                carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    const FonteLivro fonte{{a.dtbAplicativoMrg, &a.ibtAplicativoMrg}, {a.dtbAplicativo, &a.ibtAplicativo}, {}};
    OpcoesLivro o;
    o.dataLivro = QDate(2026, 12, 31);
    // About half of the loaded days fall after 30 June, so the sums of later movement have plenty
    // of rows to group.
    o.dataRetroativa = QDate(2026, 6, 30);
    o.valorFinal = vk::Decimal(1000000);
    const FiltroMercadorias todos;

    QList<Leitura_> lidas;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap& p, int) { lidas.append({sql, p}); });
    auto le = [&] {
        (void)produtosInventario(fonte.relatorio.db, fonte.relatorio.tr, todos);
        (void)tributacoesNfce(fonte.relatorio.db, fonte.relatorio.tr);
        (void)estoque::somasPosteriores(fonte.principal.db, fonte.principal.tr, {*o.dataRetroativa, std::nullopt, false});
    };
    le();
    // Unhooked before any timing, so that the timed runs neither pay for the recording nor
    // lengthen the list.
    vk::db::setReadHook({});
    const QList<Leitura_> doLivro = lidas;
    auto bruto = [&] {
        for (const Leitura_& x : doLivro) {
            vk::db::Query q(a.dtbAplicativo, x.sql, x.params, &a.ibtAplicativo);
            // Fetches to the last row without reading a column, which leaves the engine and the
            // fetch as the cost.
            for (q.Open(); !q.Eof(); q.Next()) {
            }
        }
    };
    const double cru = msMediano(bruto);
    const double nosso = msMediano(le);
    TfrmRdp rdp;
    int comandos = 0;
    // Only counts, over all the timed runs together; the printout divides by 3, so that divisor
    // must follow the number of runs passed to msMediano below.
    vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int) { ++comandos; });
    ResultadoLivro r;
    const double total = msMediano(
        [&] {
            Molde m(rdp, nullptr);
            imprimeLivro(m, fonte, o, todos, r);
        },
        3);
    vk::db::setReadHook({});
    std::printf("book at a past date, scaled: %d statements; reads %7.1f ms against raw selects %7.1f ms: %.2fx; whole book %7.1f ms "
                "(%d statements a run), %d pages, factor %s\n",
                int(doLivro.size()), nosso, cru, nosso / cru, total, comandos / 3, rdp.documento().pageCount(), qPrintable(r.fator.toString()));
    return 0;
}
