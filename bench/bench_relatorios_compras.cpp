// The purchase report on a shop of 20,000 purchase notes with 200,000 items from 500 suppliers,
// 1,000 products in 50 departments: the note conference with items and the item movement by
// department. Each report, pages and all, is timed against the raw selects of the statements it
// read (one per model, whatever the number of notes or departments) replayed alone over the same
// rows, median of 5.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/purchases/RelatoriosCompras.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::compras;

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
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    execBench(a.mainDb, QStringLiteral("DELETE FROM DEPARTAMENTOS"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) ") + mil +
                            QStringLiteral("SELECT I + 1, 'DEPARTAMENTO ' || (I + 1), 'SETOR ' || MOD(I, 5) FROM N WHERE I < 50"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CAT_FOR) ") + mil +
                            QStringLiteral("SELECT I + 1, 'FORNECEDOR ' || (I + 1), IIF(MOD(I, 4) = 0, 'F', 'J'), MOD(I, 10) FROM N WHERE I < 500"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, REF_MER, DEP_MER) ") + mil +
                            QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'UN', 'R' || I, MOD(I, 50) + 1 FROM N"));
    // Note k: supplier k mod 500 + 1, day k mod 365 of 2026; ten items each.
    execBench(a.mainDb, QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, INTEGRADOR, VLR_PRO, VLR_TOT, BASE_ICMS, "
                                       "VLR_ICMS, VLR_PIS, VLR_COFINS, ENTRADA_PEDIDO, CONFERE) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(A.I * 1000 + B.I, 500) + 1, '1', DATEADD(MOD(A.I * 1000 + B.I, 365) DAY TO DATE '2026-01-01'), "
                                           "DATEADD(MOD(A.I * 1000 + B.I, 365) DAY TO DATE '2026-01-02'), A.I * 1000 + B.I + 1, 100, 100, 100, 12, 1.65, 7.6, 'F', 0 "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 20"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, NRO_ITEM, COD_MER, QTD_MER, MULTI, QTD_TOTAL, VLR_UNI, "
                                       "SUB_TOT, CFOP_ITEM, TIPO_PC, VLR_ICMS, P_ICMS) "
                                       "SELECT C.NRO_NOT, C.COD_FOR, C.SERIE, C.INTEGRADOR, K.I + 1, MOD(C.NRO_NOT * 7 + K.I, 1000) + 1, 1, IIF(K.I = 0, 12, 1), "
                                       "IIF(K.I = 0, 12, 1), 10, 10, '1102', '50', 1.2, 12 FROM COMPRAS C CROSS JOIN (") +
                            QStringLiteral("SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                                           "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE "
                                           "UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE "
                                           "UNION ALL SELECT 9 FROM RDB$DATABASE) K"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("20,000 notes and 200,000 items of 500 suppliers in 50 departments loaded in %.1f s\n", carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    const Base base{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    TfrmRdp rdp;
    OpcoesNotas notas;
    notas.itens = true;
    notas.sped = true;
    OpcoesItens departamentos;
    departamentos.porDepartamento = true;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"notes with items", [&](Molde& m) { imprimeNotas(m, rdp, base, notas, {}); }},
        {"items by department", [&](Molde& m) { imprimeItens(m, rdp, base, departamentos, {}); }},
    };
    for (const auto& [nome, relatorio] : relatorios) {
        // The statements the report reads, recorded once.
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        const double cru = msMediano([&] {
            leBruto(base.db, base.tr, lidas);
        });
        const double nosso = msMediano([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        std::printf("%-20s %d statement(s); whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()),
                    nosso, cru, nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
