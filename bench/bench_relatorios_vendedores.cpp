// The package report and the salespeople's analyses on a shop of 20,000 packages with 100,000
// items, 50,000 coupons, 10,000 invoices, 20,000 customers, 5,000 products and 30 salespeople
// over a year: the package conference with items, the seller coverage (customers and products
// tabs) and the potential by customer. Each report, pages and all, is timed against the raw
// selects of the statements it read (the coverage and the potential sum with one grouped read
// per kind of sale, whatever the number of customers, products and salespeople), replayed alone
// over the same rows on their own databases; median of 5.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/RelatoriosPacotes.h>
#include <reports/sales/RelatoriosPositivacao.h>
#include <reports/sales/RelatoriosPotencial.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

int main(int argc, char** argv)
{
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
    // Row numbers 0 .. n-1 from a thousand crossed with itself (the engine's recursion stops at 1,024).
    auto linhas = [](int milhares) {
        return QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                              "N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < %1) ")
            .arg(milhares);
    };
    // Customer c: salesperson c mod 30 (0: none), one in ten inactive, ten cities.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CIDADE, COD_VEN, TIPOCLI) ") + linhas(20) +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), IIF(MOD(I, 10) = 9, 'I', 'A'), 'CIDADE ' || MOD(I, 10), MOD(I, 30), 'F' FROM N"));
    exigeGravado(r.dtmReceberCommit(), "carga dos clientes");
    execBench(a.mainDb, QStringLiteral("DELETE FROM VENDEDORES"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) ") + linhas(1) +
                            QStringLiteral("SELECT I + 1, 'VENDEDOR ' || (I + 1) FROM N WHERE I < 29"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, REF_MER, DEP_MER, PRO_ATIVO, VLR_CUS, CUSTO_OPE, VLR_COM) ") +
                            linhas(5) + QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'UN', 'R' || I, MOD(I, 20) + 1, "
                                                       "IIF(MOD(I, 7) = 0, 'F', 'T'), 5, 6, 7 FROM N"));
    // Package p: customer p mod 20,000 + 1, salesperson of the customer; a fifth open approvals,
    // a fifth returns, the rest billed orders; five items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, CONDICIONAL, TIP_VEN, FORMA_PAG, DATA_PCTE, COD_CLI, NOM_CLI, COD_VEN, VLR_PRO, SUB_TOT, OPERADOR) ") +
                            linhas(20) +
                            QStringLiteral("SELECT I + 1, IIF(MOD(I, 5) < 2, 'T', 'F'), IIF(MOD(I, 5) = 0, '+', IIF(MOD(I, 5) = 1, '-', 'F')), "
                                           "IIF(MOD(I, 5) = 0, 'Condicional', IIF(MOD(I, 5) = 1, 'Devolução', 'Venda')), DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), "
                                           "MOD(I * 7, 20000) + 1, 'CLIENTE', MOD(MOD(I * 7, 20000), 30), 50, 50, 'CAIXA' FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COPLEMENTO, COD_CLI, COD_VEN) "
                                       "SELECT P.NRO_PACOTE, K.J, MOD(P.NRO_PACOTE * 11 + K.J, 5000) + 1, 1, 10, 10, '', P.COD_CLI, P.COD_VEN FROM PACOTEVENDA P CROSS JOIN "
                                       "(SELECT 1 J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE "
                                       "UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE) K"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, NOM_CLI, VLR_PRO, SUB_TOT, TIP_VEN) ") + linhas(50) +
                            QStringLiteral("SELECT I + 1, MOD(I, 10) + 1, DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), MOD(I * 3, 20000) + 1, "
                                           "MOD(I, 30), 'CLIENTE', 30, 30, 'V' FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) "
                                       "SELECT C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, MOD(C.NRO_CUPOM * 13 + K.J, 5000) + 1, 1, 10, 10 FROM CUPOM_FISCAL C CROSS JOIN "
                                       "(SELECT 1 J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) K"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, COD_VEN, DATA_EMI, VLR_TOTAL) ") + linhas(10) +
                            QStringLiteral("SELECT I + 1, MOD(I * 11, 20000) + 1, MOD(I, 30), DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), 40 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) "
                                       "SELECT N.NRO_VEN, MOD(N.NRO_VEN * 17 + K.J, 5000) + 1, 2, 20 FROM NOTA_FISCAL N CROSS JOIN "
                                       "(SELECT 1 J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) K"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("20,000 packages with 100,000 items, 50,000 coupons, 10,000 invoices, 20,000 customers, 5,000 products, 30 salespeople "
                "loaded in %.1f s\n",
                carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    r.dtmConectBancoMrg(true);
    const Base base{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    OpcoesPacotes conferencia;
    conferencia.comItens = true;
    OpcoesPositivacao positivacao;
    positivacao.vendas.datas = std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    positivacao.periodo = QStringLiteral("Periodo: 01/01/2026 a 31/12/2026");
    OpcoesPotencial potencial;
    potencial.vendas = positivacao.vendas;
    potencial.periodo = positivacao.periodo;
    potencial.porValor = true;
    TfrmRdp rdp;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"package conference with items", [&](Molde& m) { imprimePacotes(m, base, conferencia); }},
        {"coverage, customers", [&](Molde& m) { imprimePositivacaoClientes(m, base, r.dtbReceberMrg, &r.ibtReceberMrg, positivacao); }},
        {"coverage, products", [&](Molde& m) { imprimePositivacaoProdutos(m, base, positivacao); }},
        {"potential by customer", [&](Molde& m) { imprimePotencialClientes(m, base, r.dtbReceberMrg, &r.ibtReceberMrg, potencial); }},
    };
    for (const auto& [nome, relatorio] : relatorios) {
        // The statements the report reads and their database, recorded once.
        const QList<LidaEm> lidas = leiturasEm(
            [&] {
                Molde m(rdp, nullptr);
                relatorio(m);
            },
            [&](const QString& banco) {
                return banco == r.dtbReceberMrg.params().database ? std::pair{&r.dtbReceberMrg, &r.ibtReceberMrg} : std::pair{&base.db, base.tr};
            });
        const double cru = msMediano([&] { leBrutoEm(lidas); });
        const double nosso = msMediano([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        std::printf("%-30s %d statement(s); whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso, cru,
                    nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
