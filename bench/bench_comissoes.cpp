// The commission reports on a shop of 30 salespeople, 50,000 coupons, 10,000 invoices and 5,000
// packages with 300,000 items, and 40,000 received instalments: commission by kind of operation,
// by department with every item, and on receivables by payment. Each report, pages and all, is
// timed against the raw selects of the statements it read replayed alone over the same rows,
// median of 5; the statements are counted (by kind for all salespeople; by department two per
// kind and one for the rates per salesperson).
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaComissaoDepartamentos.h>
#include <reports/sales/JanelaComissaoOperacoes.h>
#include <reports/sales/JanelaComissaoReceber.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

// Prints one line for each of three commission reports, read from a main and a receivables
// database filled for the run. The receivables database is created first and its path written to
// PATHIB, before TdtmReceber is constructed from pathIB and connects. The loads run in order of
// dependence, since operation rates and items are selected from rows already inserted, and both
// databases are committed before the read connections open. In the loop a report is recorded, its
// statements are shared out between principal and receber and replayed, and then the report is
// timed whole.
int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    const QString receberPath = b.dir.filePath(QStringLiteral("receber.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    {
        vk::db::Query q(b.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_R', 1, '', :p)"),
                        {{QStringLiteral("p"), receberPath}});
        q.ExecSQL();
    }
    exigeGravado(b.gerencia->dtmGerenciaCommit(), "local do banco de contas a receber");
    TdtmReceber r(*b.pathIB);
    r.dtmConectBanco(true);
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    // Row numbers from a thousand crossed with itself: the engine's recursion stops at 1,024.
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    // Four rows, 0 to 3, taken from the one-row RDB$DATABASE; crossed with a document table it
    // gives four items for each document.
    const QString quatro = QStringLiteral("(SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                                          "UNION ALL SELECT 3 FROM RDB$DATABASE)");
    // Clears salespeople already in the table, so that the loads that select from VENDEDORES below
    // work with exactly 30.
    execBench(a.mainDb, QStringLiteral("DELETE FROM VENDEDORES"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) ") + mil +
                            QStringLiteral("SELECT I + 1, 'VENDEDOR ' || (I + 1), 1 FROM N WHERE I < 30"));
    // COM_DEP runs 0, 1, 2 in turn, so departments 1, 4, 7 and 10 have a rate of zero.
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, COM_DEP) ") + mil +
                            QStringLiteral("SELECT I + 1, 'DEP ' || (I + 1), MOD(I, 3) FROM N WHERE I < 10"));
    // A hundred products go to each department. COMISSAO takes 0 to 3 in turn, so a quarter of the
    // products have 0.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, DEP_MER, COMISSAO) ") + mil +
                            QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'UN', MOD(I, 10) + 1, MOD(I, 4) FROM N"));
    // One row for each product: salesperson 1 gets products 1, 31, 61 and so on. As 1000 is 33 *
    // 30 + 10, salespeople 1 to 10 have 34 products and the others 33.
    execBench(a.mainDb, QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN, COD_CLI) ") + mil +
                            QStringLiteral("SELECT MOD(I, 30) + 1, I + 1, 5, 0 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP) ") + mil +
                            QStringLiteral("SELECT I + 1, 'NATUREZA ' || (I + 1), '5' || (101 + I) FROM N WHERE I < 20"));
    // Every salesperson with every row of NATUREZA, 30 * 20 = 600 rows, under texts such as NT -
    // 5101. VENDEDORES and NATUREZA have to be filled first.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CONTROLE_COMISSAOOPE (COD_VEN, OPERACAO, COMISSAO) SELECT V.COD_VEN, 'NT - ' || N.CFOP, 2 "
                                       "FROM VENDEDORES V CROSS JOIN NATUREZA N"));
    for (const char* op : {"CFV ", "CFP ", "CFE ", "REC ", "NFE "})
        execBench(a.mainDb, QStringLiteral("INSERT INTO CONTROLE_COMISSAOOPE (COD_VEN, OPERACAO, COMISSAO) SELECT COD_VEN, '%1', 1.5 FROM VENDEDORES")
                                .arg(QLatin1String(op)));
    // Coupon k: desk k mod 20 + 1, day k mod 365 of 2026, salesperson k mod 30 + 1; four items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, SUB_TOT, "
                                       "VLR_ENTRADA, TIP_VEN) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(A.I * 1000 + B.I, 20) + 1, DATEADD(MOD(A.I * 1000 + B.I, 365) DAY TO DATE '2026-01-01'), "
                                           "MOD(B.I, 500) + 1, MOD(B.I, 30) + 1, 'CLIENTE ' || MOD(B.I, 500), 'DINHEIRO', 40, IIF(MOD(B.I, 5) = 0, 10, 0), "
                                           "IIF(MOD(B.I, 2) = 0, 'V', 'P') FROM N A CROSS JOIN N B WHERE A.I < 50"));
    // Coupon 1 gets products 8 to 11; four lines of 10 make its SUB_TOT of 40. These are 200,000
    // of the 300,000 items.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) "
                                       "SELECT C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, MOD(C.NRO_CUPOM * 7 + K.I, 1000) + 1, 1, 10, 10, 1 "
                                       "FROM CUPOM_FISCAL C CROSS JOIN ") + quatro + QStringLiteral(" K"));
    // Invoices: six items each; one in ten of other operations.
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_VEN, COD_CLI, COD_NAT, VLR_TOTAL, VLR_PRO, "
                                       "VLR_ENTRADA, NROTITULO, DATA_EMI) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, 1, A.I * 1000 + B.I + 1, MOD(B.I, 30) + 1, MOD(B.I, 500) + 1, MOD(B.I, 20) + 1, 60, 60, "
                                           "IIF(MOD(B.I, 4) = 0, 20, 0), IIF(MOD(B.I, 10) = 0, 'OUTRAS OPERACOES', 'VENDA A VISTA'), "
                                           "DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-01') FROM N A CROSS JOIN N B WHERE A.I < 10"));
    // The first four of an invoice's six lines: invoice 1 gets products 4 to 7.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) "
                                       "SELECT N.NRO_VEN, 1, MOD(N.NRO_VEN * 3 + K.I, 1000) + 1, 1, 10, 10 FROM NOTA_FISCAL N CROSS JOIN ") + quatro +
                            QStringLiteral(" K"));
    // Two more lines bring the invoice to its VLR_TOTAL of 60. The codes may meet those of the
    // load above: invoice 1 gets products 6 and 7 a second time. quatro yields four rows, so K.I <
    // 2 takes half of them.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) "
                                       "SELECT N.NRO_VEN, 1, MOD(N.NRO_VEN * 5 + K.I, 1000) + 1, 1, 10, 10 FROM NOTA_FISCAL N CROSS JOIN ") + quatro +
                            QStringLiteral(" K WHERE K.I < 2"));
    // Packages: invoiced orders, open approvals and returns; eight items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, COD_CLI, NOM_CLI, TIP_VEN, FORMA_PAG, SUB_TOT, DATA_PCTE) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(B.I, 30) + 1, MOD(B.I, 500) + 1, 'CLIENTE', "
                                           "IIF(MOD(B.I, 3) = 0, 'F', IIF(MOD(B.I, 3) = 1, '+', 'D')), "
                                           "IIF(MOD(B.I, 3) = 0, 'Venda a vista', IIF(MOD(B.I, 3) = 1, 'Condicional', 'Devolução')), 80, "
                                           "DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-01') FROM N A CROSS JOIN N B WHERE A.I < 5"));
    // quatro gives four lines at a time, so two passes make the eight that add up to the SUB_TOT
    // of 80. Package 1 gets products 14 to 17 from the 13, then 12 to 15 from the 11. The %1 is
    // filled before quatro is appended, as arg applies to the first literal.
    for (int lote = 0; lote < 2; ++lote)
        execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) "
                                           "SELECT P.NRO_PACOTE, MOD(P.NRO_PACOTE * %1 + K.I, 1000) + 1, 1, 10, 10 FROM PACOTEVENDA P CROSS JOIN ")
                                .arg(lote ? 11 : 13) +
                                quatro + QStringLiteral(" K"));
    exigeGravado(a.dtmCommit(), "carga principal");
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CATEGORIA) ") + mil +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), 'A', MOD(I, 5) + 1 FROM N WHERE I < 500"));
    // B.I alone sets customer, salesperson and dates, so each combination comes 40 times, once for
    // each A.I, while NRO_TIT runs from T0 to T39999. Payment falls on the due date, 30 days after
    // issue, for the full 150.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, TOT_PAR, COD_VEN, DATA_EMI, DATA_VEN, DATA_PAG, "
                                       "VLR_TIT, VLR_PAG, COMISSAO, COD_EMP) ") + mil +
                            QStringLiteral("SELECT MOD(B.I, 500) + 1, 'CLIENTE', 'T' || (A.I * 1000 + B.I), 1, 1, MOD(B.I, 30) + 1, "
                                           "DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-01'), DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-31'), "
                                           "DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-31'), 150, 150, 2.5, 0 FROM N A CROSS JOIN N B WHERE A.I < 40"));
    exigeGravado(r.dtmReceberCommit(), "carga de contas a receber");
    std::printf("30 salespeople, 50,000 coupons, 10,000 invoices, 5,000 packages, 300,000 items and 40,000 instalments loaded in %.1f s\n",
                carga.elapsed() / 1000.0);
    // Second connections, opened once both loads are committed; uncommitted rows would stay hidden
    // from them.
    a.dtmConectBancoMrg(true);
    r.dtmConectBancoMrg(true);
    const Base principal{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    const Base receber{r.dtbReceberMrg, &r.ibtReceberMrg};
    TfrmRdp rdp;
    OpcoesComissaoOperacoes ope;
    ope.periodo = std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    // Text and dates of the period are given apart and have to agree.
    ope.textoPeriodo = QStringLiteral("Periodo: 01/01/2026 a 31/12/2026");
    OpcoesComissaoDepart dep;
    dep.modelo = ModeloComissaoDepart::ComItens;
    dep.devolucoes = true;
    // No option is set, so this report runs on its defaults, with no period given here.
    OpcoesComissaoReceber rec;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"by kind of operation", [&](Molde& m) { imprimeComissaoOperacoes(m, principal, receber, ope); }},
        {"by department, items", [&](Molde& m) { imprimeComissaoDepartamentos(m, principal, receber, dep); }},
        {"on receivables", [&](Molde& m) { imprimeComissaoReceber(m, principal, receber, rec); }},
    };
    for (const auto& [nome, relatorio] : relatorios) {
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        // Each statement replayed on the connection it read (the receivables' by their tables).
        QList<Lida> doPrincipal, doReceber;
        // Each database holds its own tables, so a statement on the wrong connection would fail.
        // Any mention of CLIENTES counts here, in this exact spelling and case; a report that
        // starts to read another receivables table needs its name added.
        for (const Lida& l : lidas)
            (l.sql.contains(QStringLiteral("CONTASRECEBIDAS")) || l.sql.contains(QStringLiteral("CLIENTES")) ? doReceber : doPrincipal).append(l);
        const double cru = msMediano([&] {
            leBruto(principal.db, principal.tr, doPrincipal);
            leBruto(receber.db, receber.tr, doReceber);
        });
        // The Molde is built in the timed call, so its set-up and release count as the report's.
        const double nosso = msMediano([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        // documento() holds the pages of the last timed run, as the runs share rdp.
        std::printf("%-22s %4d statement(s); whole report %9.1f ms against raw selects %9.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso,
                    cru, nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
