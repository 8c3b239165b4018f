// The sales commission report and the load sheets on a shop of 50 salespeople, 20,000 coupons
// of 5 items, 5,000 invoices of 4 items, 5,000 orders of 4 items and 20,000 receivable titles
// (half open, half received): "Relatório" and "Totalizador" of the commission report, its rule
// model with "Imprimir Produtos", the city sheet with items, the product sheet and the commission
// sheet. Each report, pages and all, is timed against the raw selects of the statements it read
// replayed alone over the same rows, median of 3; the statements are counted.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/ComissaoVendas.h>
#include <reports/finance/PlanilhasCarga.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;

// Builds a shop in two databases, the main one and the receivables, then prints one line for each
// of six reports. The loads are committed separately, and only afterwards are the read connections
// opened that principal and titulos wrap. A report runs once to record its statements; these are
// split between the two connections and replayed for the raw time, then the report is timed. The
// reports differ by the option structures set up before the table, which its lambdas hold by
// reference, so they have to live as long as the loop.
int main(int argc, char** argv)
{
    // Line buffering shows a report's result as soon as it is printed, even when the output goes
    // to a file or pipe. It has to be set before anything is written to stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
    // Placed between an INSERT's column list and its SELECT. N holds 0 to 999; crossing it with
    // itself as A.I * 1000 + B.I and limiting A.I gives thousands of rows, so A.I < 20 makes
    // 20,000.
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    // RDB$DATABASE has a single row, so this inline table holds 0 to 4. Joined to a document table
    // it multiplies each document into five items; WHERE K.I < 4 cuts that to four.
    const QString cinco = QStringLiteral("(SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                                         "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE)");
    execBench(a.mainDb, QStringLiteral("DELETE FROM VENDEDORES"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) ") + mil +
                            QStringLiteral("SELECT I + 1, 'VENDEDOR ' || (I + 1), 1 FROM N WHERE I < 50"));
    // No WHERE here, so the thousand numbers give products 1 to 1000, the range that the MOD(...,
    // 1000) + 1 of the item loads stays in.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, DEP_MER, COMISSAO, COM_VLR_V1, COM_VLR_V2, COM_VLR_V3) ") +
                            mil + QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), IIF(MOD(I, 2) = 0, 'UN', 'CX'), 1, MOD(I, 4), 1, 2, 3 FROM N"));
    // Each product has one row with a COM_VEN of 5, and each salesperson gets 20 of them:
    // salesperson 1 has products 1, 51, 101 and so on to 951.
    execBench(a.mainDb, QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN, COD_CLI) ") + mil +
                            QStringLiteral("SELECT MOD(I, 50) + 1, I + 1, 5, 0 FROM N"));
    // Coupon k: desk k mod 20 + 1, day k mod 365 of 2026, salesperson k mod 50 + 1; five items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, NOM_CLI, CID_CLI, FORMA_PAG, SUB_TOT, "
                                       "VLR_CRE_USADO, VLR_FRETE, TIP_VEN, BAIXA_ESTOQUE) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(A.I * 1000 + B.I, 20) + 1, DATEADD(MOD(A.I * 1000 + B.I, 365) DAY TO DATE '2026-01-01'), "
                                           "MOD(B.I, 500) + 1, MOD(B.I, 50) + 1, 'CLIENTE ' || MOD(B.I, 500), 'CIDADE', 'DINHEIRO', 50, 0, 0, "
                                           "IIF(MOD(B.I, 2) = 0, 'V', 'P'), 'T' FROM N A CROSS JOIN N B WHERE A.I < 20"));
    // Selects from the coupons, so they have to be loaded first. Coupon 1 gets products 8 to 12
    // with NRO_TAB 1, 2, 3, 1, 2, and its five lines of 10 add up to its SUB_TOT of 50.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) "
                                       "SELECT C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, K.I + 1, MOD(C.NRO_CUPOM * 7 + K.I, 1000) + 1, 1, 10, 10, MOD(K.I, 3) + 1 "
                                       "FROM CUPOM_FISCAL C CROSS JOIN ") + cinco + QStringLiteral(" K"));
    // Customer, salesperson, date and kind of payment come from B.I alone, so they repeat every
    // thousand invoices: invoices 1 and 1001 share them. The VLR_COM of 0.8 is the 2 of PERC_COM
    // taken as a percentage of the total of 40.
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_VEN, COD_CLI, VLR_TOTAL, VLR_PRO, NROTITULO, DATA_EMI, "
                                       "NRO_CF, PERC_COM, VLR_COM, COD_TRA) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, 1, A.I * 1000 + B.I + 1, MOD(B.I, 50) + 1, MOD(B.I, 500) + 1, 40, 40, "
                                           "IIF(MOD(B.I, 2) = 0, 'VENDA A VISTA', 'VENDA A PRAZO'), DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-01'), 0, 2, 0.8, 0 "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 5"));
    // Four lines of 10 match the VLR_TOTAL of 40; invoice 1 gets products 4 to 7.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, NRO_TAB) "
                                       "SELECT N.NRO_VEN, 1, K.I + 1, K.I + 1, MOD(N.NRO_VEN * 3 + K.I, 1000) + 1, 1, 10, 10, 1 FROM NOTA_FISCAL N CROSS JOIN ") +
                            cinco + QStringLiteral(" K WHERE K.I < 4"));
    // Orders: invoiced ones, approvals and returns; four items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, COD_CLI, NOM_CLI, TIP_VEN, FORMA_PAG, SUB_TOT, COM_VEN, DATA_PCTE, "
                                       "COD_OPERACAO, TIPO_PAG, COD_TRA) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(B.I, 50) + 1, MOD(B.I, 500) + 1, 'CLIENTE', "
                                           "IIF(MOD(B.I, 3) = 0, 'F', IIF(MOD(B.I, 3) = 1, '+', '-')), "
                                           "IIF(MOD(B.I, 3) = 0, 'Venda a vista', IIF(MOD(B.I, 3) = 1, 'Condicional', 'Devolução')), 40, 2.5, "
                                           "DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-01'), IIF(MOD(B.I, 3) = 2, 2, 1), 'V', 0 FROM N A CROSS JOIN N B WHERE A.I < 5"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) "
                                       "SELECT P.NRO_PACOTE, K.I + 1, MOD(P.NRO_PACOTE * 11 + K.I, 1000) + 1, 1, 10, 10, 2 FROM PACOTEVENDA P CROSS JOIN ") +
                            cinco + QStringLiteral(" K WHERE K.I < 4"));
    exigeGravado(a.dtmCommit(), "carga principal");
    // Codes 1 to 500 match the MOD(B.I, 500) + 1 used as COD_CLI by the sales and the titles, so
    // these find their customer here, although the sales live in another database.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE, ATIVO) ") + mil +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), 'CIDADE ' || MOD(I, 40), 'A' FROM N WHERE I < 500"));
    for (const char* tabela : {"CONTASARECEBER", "CONTASRECEBIDAS"}) {
        const bool recebida = QLatin1String(tabela) == QLatin1String("CONTASRECEBIDAS");
        // The table name and its last columns vary: a received title ends in payment date and
        // amount, an open one in its balance. The value list has to follow the same choice in the
        // same order. Each pass inserts 10,000 titles of 150, due 30 days after issue.
        execBench(r.mainDb, QStringLiteral("INSERT INTO %1 (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, TOT_PAR, COD_VEN, DATA_EMI, DATA_VEN, VLR_PAR, VLR_TIT, COMISSAO, "
                                           "COD_EMP, %2) ").arg(QLatin1String(tabela), recebida ? QStringLiteral("DATA_PAG, VLR_PAG") : QStringLiteral("VLR_SALDO")) +
                                mil +
                                QStringLiteral("SELECT MOD(B.I, 500) + 1, 'CLIENTE', 'T' || (A.I * 1000 + B.I), 1, 1, MOD(B.I, 50) + 1, "
                                               "DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-01'), DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-31'), 150, 150, 2.5, 0, %1 "
                                               "FROM N A CROSS JOIN N B WHERE A.I < 10")
                                    .arg(recebida ? QStringLiteral("DATEADD(MOD(B.I, 365) DAY TO DATE '2026-01-31'), 150") : QStringLiteral("150")));
    }
    exigeGravado(r.dtmReceberCommit(), "carga de contas a receber");
    std::printf("50 salespeople, 20,000 coupons of 5 items, 5,000 invoices and 5,000 orders of 4 items, 20,000 titles loaded in %.1f s\n",
                carga.elapsed() / 1000.0);
    // Opened after both commits, since rows still uncommitted would not be visible to these
    // connections.
    a.dtmConectBancoMrg(true);
    r.dtmConectBancoMrg(true);
    const receber::Leitura principal{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    const receber::Leitura titulos{r.dtbReceberMrg, &r.ibtReceberMrg};
    TfrmRdp rdp;
    comissao::OpcoesComissaoVendas relatorio, totalizador, regras;
    relatorio.devolucoes = totalizador.devolucoes = regras.devolucoes = true;
    totalizador.modelo = comissao::ModeloComissao::Totalizador;
    regras.modelo = comissao::ModeloComissao::Regras;
    planilhas::OpcoesPlanilhas cidade, produto, comissaoPlanilha;
    cidade.valores = produto.valores = comissaoPlanilha.valores = true;
    produto.modelo = planilhas::ModeloPlanilha::Produto;
    comissaoPlanilha.modelo = planilhas::ModeloPlanilha::Comissao;
    // Set for the commission sheet alone; the other two keep the filter's default.
    comissaoPlanilha.filtro.soVista = true;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"commission, report", [&](Molde& m) { comissao::imprimeComissaoVendas(m, principal, titulos, relatorio); }},
        {"commission, totaliser", [&](Molde& m) { comissao::imprimeComissaoVendas(m, principal, titulos, totalizador); }},
        {"commission, rules+items", [&](Molde& m) { comissao::imprimeComissaoVendas(m, principal, titulos, regras); }},
        {"load sheet, city+items", [&](Molde& m) { planilhas::imprimePlanilha(m, principal, titulos, cidade); }},
        {"load sheet, product", [&](Molde& m) { planilhas::imprimePlanilha(m, principal, titulos, produto); }},
        {"load sheet, commission", [&](Molde& m) { planilhas::imprimePlanilha(m, principal, titulos, comissaoPlanilha); }},
    };
    for (const auto& [nome, imprime] : relatorios) {
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            imprime(m);
        });
        // Each statement replayed on the connection it read (the receivables' by their tables).
        QList<Lida> doPrincipal, doReceber;
        // The conditional yields one of the two lists to append to. The test is case-sensitive and
        // depends on how the reports write their SQL; a report that reads another receivables
        // table needs it added here, or its statement is replayed on the main database.
        for (const Lida& l : lidas)
            (l.sql.contains(QStringLiteral("CONTASARECEBER")) || l.sql.contains(QStringLiteral("CONTASRECEBIDAS")) || l.sql.contains(QStringLiteral("from CLIENTES")) ? doReceber : doPrincipal).append(l);
        // The two lists are replayed one after the other in one timed call, so cru covers both
        // databases.
        const double cru = msMediano(
            [&] {
                leBruto(principal.db, principal.tr, doPrincipal);
                leBruto(titulos.db, titulos.tr, doReceber);
            },
            3);
        const double nosso = msMediano(
            [&] {
                Molde m(rdp, nullptr);
                imprime(m);
            },
            3);
        // The page count is that of the last timed run, as the runs share rdp.
        std::printf("%-24s %4d statement(s); whole report %9.1f ms against raw selects %9.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso,
                    cru, nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
