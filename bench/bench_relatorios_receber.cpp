// The receivables reports on a shop of 5,000 customers, each with 8 open and 8 received
// instalments, and 20,000 credit-sale coupons behind the open ones: "Contas a receber" in both
// models, the receivables by product and the customer statement. Each report's reads (a fixed
// number of statements, whatever the number of customers) are timed against the raw selects of
// the same rows replayed alone, median of 5; the whole report is timed apart.
// Then a year of receipts (12 a customer, 60,000) for the customer receipts by date and by
// customer, the ledger over the year and the forecasts by due date and by 30/60/90 days: each
// whole report (reads, walk and pages) against the raw selects of the same rows, median of 3.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/DiarioAuxiliar.h>
#include <reports/finance/PrevisaoReceber.h>
#include <reports/finance/RecebimentosClientes.h>
#include <reports/finance/RelatoriosReceber.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

// Returns the median time of f in milliseconds: 2,500,000 ns gives 2.5. Whatever f builds is timed
// with it, and vezes must be at least 1 or there is no sample to take a median from.
double tempo(const std::function<void()>& f, int vezes = 5)
{
    std::vector<qint64> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t.push_back(c.nsecsElapsed());
    }
    return mediana(t) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while QApplication is being built, so it has to come first for the
    // bench to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    b.criaReceber();
    TdtmReceber r(*b.pathIB);
    r.dtmConectBanco(true);
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    // Row numbers from a thousand crossed with itself: the engine's recursion stops at 1,024.
    const QString n = QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                                     "N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < 5) ");
    // Rows 0 to 7, one per received instalment of a customer. The text must begin with exactly
    // "WITH RECURSIVE ", 15 characters, because the insert of receipts cuts them off with mid(15)
    // to append K to the WITH clause that n already opened.
    const QString k = QStringLiteral("WITH RECURSIVE K (J) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT J + 1 FROM K WHERE J < 7) ");
    // Customers get codes 1 to 5,000, all with ATIVO 'A', the value the filters of the yearly
    // reports ask for.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CREDITO, LIMITE, FONE1) ") + n +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), 'A', 'F', '1', 1000, '5555' FROM N"));
    // Coupon c (0..19,999) belongs to customer c / 4 + 1 and has two open instalments.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, VLR_TIT, TOT_PAR, "
                                       "TAX_JDIA, TIPO_OP, NUMERO_OP, NUMERO_CX, COD_EMP) ") +
                            QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                                           "N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < 40) "
                                           "SELECT I / 8 + 1, 'C' || (I / 2), MOD(I, 2) + 1, DATE '2026-01-10' + MOD(I, 90), DATE '2026-02-10' + MOD(I * 7, 200), "
                                           "50 + MOD(I, 13), 50 + MOD(I, 13), 120, 2, 0.33, 'CF', I / 2, 1, 1 FROM N"));
    // I * 8 + J numbers the titles without repeats. Payments fall every nine days from 1 February
    // to 5 April 2026, and VLR_JURO_CALC differs from VLR_JURO when J is 0, 3 or 6, so both cases
    // are present.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_PAG, VLR_TIT, VLR_PAG, VLR_JURO, VLR_JURO_CALC, "
                                       "VLR_DESC, TOT_PAR, COD_EMP) ") +
                            n + QStringLiteral(", ") + k.mid(15) +
                            QStringLiteral("SELECT I + 1, 'R' || (I * 8 + J), 1, DATE '2026-01-05' + J, DATE '2026-02-01' + J * 9, 80, 80, 1, IIF(MOD(J, 3) = 0, 2, 1), 0, 1, 1 "
                                           "FROM N CROSS JOIN K"));
    // One customer in five has a credit: codes 1, 6, 11 and so on, 1,000 rows in all.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE, OBS_CRE, VLR_ORIGINAL) ") + n +
                            QStringLiteral("SELECT I + 1, I + 1, DATE '2026-01-02', 10, 'CREDITO', 10 FROM N WHERE MOD(I, 5) = 0"));
    // The reports read through another connection and transaction, so the rows must be committed
    // before they can be seen there.
    exigeGravado(r.dtmReceberCommit(), "carga do contas a receber");
    // A thousand products need no cross join, as the recursion ends at 999. Codes 1 to 1,000 are
    // the ones the coupon items refer to with MOD(I, 1000) + 1.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, QTD_EST, VLR_CUS, VLR_VEN, DEP_MER) ") +
                            QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) "
                                           "SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 10, 5, 12, 1 FROM N"));
    const QString cupons = QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                                          "N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < 20) ");
    // The coupon number, till 1 and customer must agree with the open instalments. Instalment row
    // 7 has customer 7 / 8 + 1 = 1 and coupon 7 / 2 = 3, and coupon 3 here gives customer 3 / 4 +
    // 1 = 1.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, NOM_CLI, COD_CLI, VLR_PRO, TIP_VEN, COD_VEN) ") + cupons +
                            QStringLiteral("SELECT I, 1, DATE '2026-01-10', 'CLIENTE ' || (I / 4 + 1), I / 4 + 1, 120, 'P', 1 FROM N"));
    // One item per coupon, 2 at 60, which adds up to the coupon's 120.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COD_CLI) ") + cupons +
                            QStringLiteral("SELECT I, 1, DATE '2026-01-10', MOD(I, 1000) + 1, 2, 60, 120, I / 4 + 1 FROM N"));
    exigeGravado(a.dtmCommit(), "carga dos cupons");
    std::printf("5,000 customers, 40,000 open and 40,000 received instalments, 20,000 credit coupons loaded in %.1f s\n", carga.elapsed() / 1000.0);
    // The reading connections are opened only after both loads are committed.
    r.dtmConectBancoMrg(true);
    a.dtmConectBancoMrg(true);
    // A reading source pairs a database with its transaction: lr for receivables, la for sales and
    // products. lr is used again after the reconnection further down without being rebuilt.
    const Leitura lr{r.dtbReceberMrg, &r.ibtReceberMrg};
    const Leitura la{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    // Open instalments fall due from 10 February to 28 August 2026, so this fixed date leaves some
    // overdue and others still to come: day offsets up to 140 out of 0 to 199 are due by then.
    const QDate hoje(2026, 6, 30);
    OpcoesAtraso relatorio;
    relatorio.dataLimite = hoje;
    relatorio.produtosVenda = true;
    // Copied after the date limit is set, so both models share it; only the totaliser flag and the
    // product detail change.
    OpcoesAtraso totalizador = relatorio;
    totalizador.totalizador = true;
    totalizador.produtosVenda = false;
    OpcoesExtrato extrato;
    extrato.de = QDate(2026, 1, 1);
    extrato.ate = hoje;

    TfrmRdp rdp;
    // Each report with its reads alone (what it reads before composing its pages).
    auto leAtraso = [&](const OpcoesAtraso& o) {
        const auto cs = clientes(lr, o.clientes, o.titulos, o.saldoAcima);
        const auto ts = titulosAbertos(lr, o.clientes, o.titulos);
        (void)creditos(lr, o.clientes);
        // The items are in the other database, so the documents are gathered from the titles first
        // and asked for in one call. Each title adds an entry, so a coupon with two open
        // instalments appears twice in the list.
        if (o.produtosVenda) {
            QList<Documento> docs;
            for (auto i = ts.cbegin(); i != ts.cend(); ++i)
                for (const Titulo& t : i.value())
                    docs << Documento{t.tipoOp, t.numeroOp, t.numeroCx, t.codCli};
            (void)itensDosDocumentos(la, docs);
        }
    };
    // Each entry holds a label, the whole report and its reads alone. The second function has to
    // follow what the report reads, or the ratio printed below compares different work.
    const std::tuple<const char*, std::function<void(Molde&)>, std::function<void()>> relatorios[] = {
        {"overdue, report", [&](Molde& m) { imprimeContasAReceber(m, lr, la, relatorio, nullptr, hoje); }, [&] { leAtraso(relatorio); }},
        {"overdue, totaliser", [&](Molde& m) { imprimeContasAReceber(m, lr, la, totalizador, nullptr, hoje); }, [&] { leAtraso(totalizador); }},
        {"by product", [&](Molde& m) { imprimePorProdutos(m, lr, la, {}, hoje); },
         [&] {
             (void)produtosPorNome(la, {});
             (void)itensPorProduto(la, {});
             (void)parcelasDosDocumentos(lr, {});
         }},
        {"statement", [&](Molde& m) { imprimeExtrato(m, lr, extrato, hoje); },
         [&] {
             (void)clientes(lr, extrato.clientes);
             (void)titulosDoPeriodo(lr, extrato.clientes, extrato.de, extrato.ate, extrato.empresa);
             (void)recebimentosDoPeriodo(lr, extrato.clientes, extrato.de, extrato.ate, extrato.empresa);
             (void)saldosAnteriores(lr, extrato.clientes, extrato.de);
             (void)creditos(lr, extrato.clientes);
         }},
    };
    // The raw selects of the same rows: read to the end, on the connection each came from.
    const auto bruto = [&](const QList<Lida>& lidas) {
        for (const Lida& x : lidas) {
            // A recorded statement is routed by the table names in its text: one naming ITENSCUPOM
            // goes to la, one naming only CONTASARECEBER goes to lr. The match is case-sensitive,
            // and a report that starts reading another table of the sales database needs it added
            // here.
            const bool main = x.sql.contains(QLatin1String("MERCADORIAS")) || x.sql.contains(QLatin1String("CUPOM_FISCAL")) ||
                              x.sql.contains(QLatin1String("ITENSCUPOM")) || x.sql.contains(QLatin1String("NOTA_FISCAL"));
            const Leitura& l = main ? la : lr;
            vk::db::Query q(l.db, x.sql, x.params, l.tr);
            // The body is empty on purpose: fetching each row up to the end is the work being
            // timed.
            for (q.Open(); !q.Eof(); q.Next()) {
            }
        }
    };
    // The recording run comes first, so the timings below start after the report has already read
    // its rows once.
    for (const auto& [nome, pagina, leitura] : relatorios) {
        // The statements the report reads, recorded on one run.
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            pagina(m);
        });
        const double cru = tempo([&] { bruto(lidas); });
        const double total = tempo(
            [&] {
                // A new Molde for each run, so that its construction counts as part of the whole
                // report.
                Molde m(rdp, nullptr);
                pagina(m);
            },
            3);
        const double nosso = tempo(leitura);
        // The ratio divides the report's own reads by the raw selects: 150 ms against 100 ms
        // prints 1.50x. Composing pages is left out of it and shows only in the whole report time.
        // The page count is that of the last timed report, as the reads alone print nothing.
        std::printf("%-20s %3d statements; reads %8.1f ms against raw selects %8.1f ms: %.2fx; whole report %8.1f ms, %d pages\n", nome,
                    int(lidas.size()), nosso, cru, nosso / cru, total, rdp.documento().pageCount());
    }

    // A year of receipts: 12 a customer, paid across 2026, some with interest, discount or credit.
    carga.restart();
    // J runs from 0 to 11 and sets the case: 0 pays 59 with a discount of 1, 1 pays 60, 2 pays 61
    // with interest of 1, and so on in threes. One customer in ten also uses 5 of credit. Offsets
    // stay below 365, so payments remain within 2026. The 'A' prefix keeps these titles apart from
    // the 'R' ones loaded earlier, which stay in the table.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_TIT, VLR_PAR, "
                                       "VLR_PAG, VLR_JURO, VLR_DESC, VLR_CRE_UTIL, TOT_PAR, COD_EMP, COD_VEN, TIPO_OP) ") +
                            n + QStringLiteral(", Y (J) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT J + 1 FROM Y WHERE J < 11) ") +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), 'A' || (I * 12 + J), 1, DATE '2025-12-01' + MOD(I + J * 30, 365), "
                                           "DATE '2026-01-01' + MOD(I + J * 30, 365), DATE '2026-01-01' + MOD(I + J * 30, 365), 60, 60, "
                                           "60 + MOD(J, 3) - 1, IIF(MOD(J, 3) = 2, 1, 0), IIF(MOD(J, 3) = 0, 1, 0), IIF(MOD(I, 10) = 0, 5, 0), 1, 1, 1, 'CF' "
                                           "FROM N CROSS JOIN Y"));
    exigeGravado(r.dtmReceberCommit(), "carga dos recebimentos");
    std::printf("60,000 receipts of 2026 loaded in %.1f s\n", carga.elapsed() / 1000.0);
    // Closing and reopening after the commit makes the reports read through a fresh connection,
    // not one opened before the new receipts existed.
    r.dtmConectBancoMrg(false);
    r.dtmConectBancoMrg(true);
    OpcoesRecebimentos porData;
    porData.filtro.de = QDate(2026, 1, 1);
    porData.filtro.ate = QDate(2026, 12, 31);
    porData.filtro.ativo = QStringLiteral("A");
    // The period as text is given apart from the filter dates, so the two must be changed
    // together.
    porData.textoDe = QStringLiteral("01/01/2026");
    porData.textoAte = QStringLiteral("31/12/2026");
    // Copied once the period and filter are complete, so the two receipt reports differ only in
    // the grouping by customer.
    OpcoesRecebimentos porCliente = porData;
    porCliente.porCliente = true;
    OpcoesDiario diario;
    diario.filtro.de = porData.filtro.de;
    diario.filtro.ate = porData.filtro.ate;
    diario.filtro.ativo = QStringLiteral("A");
    OpcoesPrevisaoData previsao;
    // The whole year takes in each open due date, the last being 28 August.
    previsao.de = porData.filtro.de;
    previsao.ate = porData.filtro.ate;
    previsao.filtro.clientes.ativo = QStringLiteral("A");
    OpcoesPrevisaoPeriodos periodos;
    // Starts before the first open due date, 10 February, so no open instalment precedes the
    // periods.
    periodos.inicio = QDate(2026, 2, 1);
    periodos.linhas = QStringList{QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")};
    periodos.filtro.clientes.ativo = QStringLiteral("A");
    const std::pair<const char*, std::function<void(Molde&)>> doAno[] = {
        {"receipts by date", [&](Molde& m) { imprimeRecebimentos(m, lr, la, porData, nullptr, {}, hoje); }},
        {"receipts by customer", [&](Molde& m) { imprimeRecebimentos(m, lr, la, porCliente, nullptr, {}, hoje); }},
        {"ledger, the year", [&](Molde& m) { imprimeDiarioAuxiliar(m, lr, diario, hoje); }},
        {"forecast by due date", [&](Molde& m) { imprimePrevisaoData(m, lr, previsao, hoje); }},
        {"forecast 30/60/90", [&](Molde& m) { imprimePrevisaoPeriodos(m, lr, periodos, hoje); }},
    };
    // Unlike the first table, nosso here times the whole report, so this ratio includes walking
    // the rows and composing pages. Both sides use the median of three runs.
    for (const auto& [nome, pagina] : doAno) {
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            pagina(m);
        });
        const double cru = tempo([&] { bruto(lidas); }, 3);
        const double nosso = tempo(
            [&] {
                Molde m(rdp, nullptr);
                pagina(m);
            },
            3);
        std::printf("%-20s %3d statements; whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso,
                    cru, nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
