// The sales and purchase analyses on a shop of 100,000 products in 60 departments, 250,000
// coupons with 1,000,000 items, 40,000 invoices with 200,000 items, 20,000 purchase items and
// 20,000 stock adjustments over a year: the sales ABC curve of a month, the purchase suggestion
// by department and the stock movement analysis of 10,000 products. Each, pages and all, is
// timed against the raw grouped selects it read (a fixed number whatever the number of
// products) replayed alone over the same rows, median of 5.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/ImpressaoAnalise.h>
#include <reports/stock/ImpressaoCurvaABC.h>
#include <reports/stock/ImpressaoSugestao.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::estoque;

// Fills the main database with generated rows, commits them, then runs three stock reports through
// a second connection and prints one line for each. The load order matters: the item tables are
// selected from the documents already inserted. A report first runs once under leiturasDe, which
// gives the list of statements it read; leBruto replays that list for the raw time, and the report
// itself is then timed apart. The reports share the read connection, its transaction, the March
// period and one TfrmRdp, whose document gives the page count.
int main(int argc, char** argv)
{
    // Qt reads this variable when the application object picks its platform plugin, so it has to
    // be set before app is built. Offscreen lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    // A fragment that goes between an INSERT's column list and its SELECT: M holds 0 to 999.
    // Firebird limits recursion to 1,024 levels, so larger ranges come from crossing M with
    // itself.
    const QString mil = QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999) ");
    // Goes on with the same WITH list: K numbers A.I * 1000 + B.I for A.I below %1. With 40, A.I
    // runs 0 to 39 and K 0 to 39,999; the size of M caps %1 at 1000.
    const QString ate = QStringLiteral(", K (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < %1) ");
    const auto de = [&](int milhares) { return mil + ate.arg(milhares); };
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) ") + mil +
                            QStringLiteral("SELECT I + 1, 'DEPARTAMENTO ' || (I + 1), 'SETOR ' || MOD(I, 6) FROM M WHERE I < 60"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, REF_MER, UNI_MER, DEP_MER, QTD_EST, QTD_EST_2, VLR_CUS, "
                                       "VLR_COM, CUSTO_OPE, VLR_VEN, PRO_ATIVO) ") +
                            de(100) +
                            QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'R' || I, 'UN', MOD(I, 60) + 1, MOD(I, 50), MOD(I, 30), "
                                           "5, 6, 5.5, 10, 'T' FROM K"));
    // Coupon k (1..250,000) on day k mod 365 of 2026, half of the fiscal printer; 4 items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, MODELO_ECF, TIP_VEN) ") + de(250) +
                            QStringLiteral("SELECT I + 1, 1, DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), IIF(MOD(I, 2) = 0, 'MFD', 'NFC-E'), 'V' FROM K"));
    // Products follow one another: coupon 1 gives 4 to 7 and so codes 5 to 8, and coupon 25,000
    // wraps round to codes 1 to 4. The 1,000,000 items go round the 100,000 products ten times, so
    // each product sells ten times in the year.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) "
                                       "SELECT C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, MOD(C.NRO_CUPOM * 4 + J.I, 100000) + 1, 1, 10, 10 "
                                       "FROM CUPOM_FISCAL C CROSS JOIN (SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE "
                                       "UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) J"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, GRAVA_ESTOQUE, DATA_EMI, COD_CLI) ") + de(40) +
                            QStringLiteral("SELECT I + 1, IIF(MOD(I, 4) = 0, 0, I + 1), 'S', 'T', DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), 1 FROM K"));
    // Steps of 7 spread an invoice's items: invoice 1 gets products 6, 13, 20, 27 and 34.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, COD_CLI, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) "
                                       "SELECT N.NRO_VEN, 1, J.I + 1, MOD(N.NRO_VEN * 5 + J.I * 7, 100000) + 1, 2, 10, 20 FROM NOTA_FISCAL N CROSS JOIN "
                                       "(SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                                       "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE) J"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, ENTRADA_PEDIDO) ") + de(20) +
                            QStringLiteral("SELECT I + 1, 1, '1', DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), IIF(MOD(I, 3) = 0, 'T', 'F') FROM K"));
    // One item per purchase, so COMPRAS has to be filled first. 13 shares no factor with 100,000,
    // so the 20,000 purchases touch 20,000 different products; 50 for 10 units matches the VLR_CUS
    // of 5.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, COD_MER, QTD_TOTAL, SUB_TOT) "
                                       "SELECT NRO_NOT, 1, '1', MOD(NRO_NOT * 13, 100000) + 1, 10, 50 FROM COMPRAS"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG) ") + de(20) +
                            QStringLiteral("SELECT MOD(I * 17, 100000) + 1, DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), 0, IIF(MOD(I, 2) = 0, '+', '-'), "
                                           "'Ajuste de Estoque', 1 FROM K"));
    // The reports read through another connection and transaction, which see these rows only once
    // they are committed.
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("100,000 products, 1,000,000 coupon items, 200,000 invoice items, 20,000 purchase items and 20,000 adjustments loaded in %.1f s\n",
                carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    vk::db::Database& db = a.dtbAplicativoMrg;
    vk::db::Transaction* tr = &a.ibtAplicativoMrg;
    // March is day offsets 59 to 89 of the year. The load gives each of those days 685 coupons, so
    // the month holds 21,235 coupons with 84,940 items.
    const Periodo marco{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    TfrmRdp rdp;

    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"sales ABC of a month",
         [&](Molde& m) {
             const SelecaoProdutos s;
             const MovimentoPorProduto cupons = movimentoCupons(db, tr, marco, s), notas = movimentoNotas(db, tr, marco, s);
             const QHash<int, ProdutoAnalise> produtos = produtosAnalise(db, tr, cupons.keys() + notas.keys());
             const QHash<int, QString> deps = nomesDepartamentos(db, tr);
             TabelaABC t;
             acumulaABC(t, cupons, produtos, deps, CampoCusto::CompraEncargos, false);
             acumulaABC(t, notas, produtos, deps, CampoCusto::CompraEncargos, false);
             // Classes depend on a product's place in the overall total, so this comes after both
             // accumulations into t.
             classificaABC(t, false);
             OpcoesImpressaoABC o;
             o.periodo = marco;
             imprimeCurvaABC(m, t, o);
         }},
        {"suggestion by dept.",
         [&](Molde& m) {
             OpcoesSugestao o;
             o.periodo = marco;
             // The same 10 is passed to linhasSugestao below; change both together.
             o.diasVender = 10;
             o.porDepartamento = true;
             const QHash<int, QString> nomes = nomesDepartamentos(db, tr);
             for (int c = 1; c <= 60; ++c)
                 o.departamentos << qMakePair(c, nomes.value(c));
             imprimeSugestao(m, linhasSugestao(db, tr, marco, {}, 10), o);
         }},
        {"analysis, 10,000 prod.",
         [&](Molde& m) {
             FiltroAnalise f;
             f.codigos = std::pair{1, 10000};
             OpcoesAnalise o;
             o.periodo = marco;
             // The month again as text, to be kept in step with marco.
             o.textoDe = QStringLiteral("01/03/2026");
             o.textoAte = QStringLiteral("31/03/2026");
             imprimeAnalise(m, linhasAnalise(db, tr, marco, f), o);
         }},
    };
    for (const auto& [nome, relatorio] : relatorios) {
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        const double cru = msMediano([&] { leBruto(db, tr, lidas); });
        const double nosso = msMediano([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        // The runs share rdp, so the page count is that of the last run timed just above.
        std::printf("%-24s %d statement(s); whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso, cru,
                    nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
