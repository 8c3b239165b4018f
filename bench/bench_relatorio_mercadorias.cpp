// The product report on a shop of 100,000 products in 50 departments with their stock in 3
// companies: "Conferência de estoque" by department with each company's stock, and "Lista
// preços" by product. Each report's reads (a fixed number of statements, whatever the number of
// products or departments) are timed against the raw selects of the same rows replayed alone,
// median of 5; the whole report, pages composed, is timed apart.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/RelatorioMercadorias.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::mercadorias;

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
    // A recursive query giving the numbers 0 to 999, put in front of each bulk insert. Firebird
    // stops recursion at 1024 levels, so larger sets are made by crossing N with itself instead of
    // counting further.
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    // Emptied first, so that the table holds exactly the departments 1 to 50 inserted next,
    // whatever was there before.
    execBench(a.mainDb, QStringLiteral("DELETE FROM DEPARTAMENTOS"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) ") + mil +
                            QStringLiteral("SELECT I + 1, 'DEPARTAMENTO ' || (I + 1), 'SETOR ' || MOD(I, 5) FROM N WHERE I < 50"));
    // A.I (0 to 99) counts thousands and B.I units, giving 100,000 products. For A.I = 2 and B.I =
    // 5: code 2006, bar code 7892006, stock MOD(2005, 37) = 7, department MOD(2005, 50) + 1 = 6.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, QTD_EST, QTD_MIN, QTD_EST_MAX, VLR_VEN, "
                                       "VLR_VEN_2, VLR_VEN_3, DEP_MER, PRO_ATIVO) ") +
                            mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, '789' || (A.I * 1000 + B.I + 1), 'PRODUTO ' || (A.I * 1000 + B.I + 1), "
                                           "'UN', MOD(A.I * 1000 + B.I, 37), 2, 50, 10.5, 9.9, 8.8, MOD(A.I * 1000 + B.I, 50) + 1, 'T' "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 100"));
    // The running number goes from 0 to 299,999; its remainder by 100,000 picks the product and
    // its whole quotient the company. Number 250,000 becomes product 50001 in company 3, so each
    // product has one row in each of the 3 companies.
    execBench(a.mainDb, QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) ") + mil +
                            QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 100000) + 1, (A.I * 1000 + B.I) / 100000 + 1, 5 "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 300"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("100,000 products in 50 departments, 300,000 company stock rows loaded in %.1f s\n", carga.elapsed() / 1000.0);
    // Comes after the commit of the load, so the reports read the stored products through this
    // connection.
    a.dtmConectBancoMrg(true);
    const FonteMercadorias fonte{{a.dtbAplicativoMrg, &a.ibtAplicativoMrg}, {a.dtbAplicativo, &a.ibtAplicativo}, {}};
    Configuracao cfg;
    cfg.estoqueEmpresa = true;
    const FiltroMercadorias todos;
    Opcoes conferencia;
    conferencia.modelo = Modelo::ConfEst;
    conferencia.porDepartamento = true;
    Opcoes lista;

    TfrmRdp rdp;
    for (const auto& [nome, opcoes] : {std::pair{"stock conference by department, company stock", conferencia},
                                       std::pair{"price list by product", lista}}) {
        // The statements the report reads, recorded once from a whole run.
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            imprimeMercadorias(m, fonte, cfg, opcoes, todos);
        });
        const QList<Lida> doRelatorio = lidas;
        // Makes the report's reads through its own functions, without composing pages. The two
        // conditions have to match what imprimeMercadorias reads for the same options: the stock
        // conference by department takes all three reads. If they drift apart, the ratio compares
        // different work.
        auto le = [&, doRelatorio] {
            (void)vk::relatorios::mercadorias::mercadorias(fonte.relatorio.db, fonte.relatorio.tr, todos);
            if (opcoes.porDepartamento)
                (void)vk::relatorios::mercadorias::departamentos(fonte.relatorio.db, fonte.relatorio.tr, todos);
            if (opcoes.modelo == Modelo::ConfEst)
                (void)estoquesEmpresa(fonte.relatorio.db, fonte.relatorio.tr, std::nullopt);
        };
        auto bruto = [&, doRelatorio] {
            for (const Lida& x : doRelatorio) {
                vk::db::Query q(fonte.relatorio.db, x.sql, x.params, fonte.relatorio.tr);
                // The body is empty on purpose: rows are fetched but no field is looked at, so
                // this is the bare cost of the selects, against which building the report's own
                // data is measured.
                for (q.Open(); !q.Eof(); q.Next()) {
                }
            }
        };
        const double cru = msMediano(bruto);
        const double nosso = msMediano(le);
        const double total = msMediano(
            [&] {
                // Each turn composes through a new Molde on the same rdp, and the page count
                // printed below is read from that rdp after the last turn.
                Molde m(rdp, nullptr);
                imprimeMercadorias(m, fonte, cfg, opcoes, todos);
            },
            3);
        // The factor sets the reads alone against the raw selects: 600 ms against 500 ms prints
        // 1.20x. The whole report's time stands beside it and doesn't enter the factor.
        std::printf("%-48s %d statements; reads %7.1f ms against raw selects %7.1f ms: %.2fx; whole report %7.1f ms, %d pages\n", nome,
                    int(doRelatorio.size()), nosso, cru, nosso / cru, total, rdp.documento().pageCount());
    }
    // The run ends with 0 whatever the factors are; they are there to be read.
    return 0;
}
