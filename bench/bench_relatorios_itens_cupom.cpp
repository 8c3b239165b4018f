// The item tab of the coupon sales report on a shop of 5,000 products in 60 departments with
// 75,000 coupons and 300,000 items over a year, and 100,000 stock-log rows: the movement by
// product and by department, the contribution margin, the stock roll-back and the NCM totals
// of the whole year. Each report, pages and all, is timed against the raw selects of the
// statements it read replayed alone over the same rows (median of 5), the statements counted.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/RelatoriosItensCupom.h>

#include <QApplication>
#include <QDialog>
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
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    const QString mil = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) ");
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) ") + mil +
                            QStringLiteral("SELECT I + 1, 'DEPARTAMENTO ' || (I + 1), 'SETOR ' || MOD(I, 4) FROM N WHERE I < 60"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, REF_MER, DEP_MER, COD_NCM, QTD_EST, VLR_CUS, VLR_COM, "
                                       "CUSTO_OPE, COD_TRI_PC) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, '789' || (A.I * 1000 + B.I + 1), 'PRODUTO ' || (A.I * 1000 + B.I + 1), 'UN', "
                                           "'R' || B.I, MOD(B.I, 60) + 1, 10000000 + MOD(B.I, 200), 100, 6, 7, 6.5, 1 "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 5"));
    // Coupon k: desk k mod 20 + 1, day k mod 365 of 2026.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, "
                                       "VLR_PRO, SUB_TOT, BAIXA_ESTOQUE, TIP_VEN, MODELO_ECF, PLA_VEI) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(A.I * 1000 + B.I, 20) + 1, DATEADD(MOD(A.I * 1000 + B.I, 365) DAY TO DATE '2026-01-01'), "
                                           "TIME '10:00:00', MOD(B.I, 50), 1, 'CLIENTE ' || MOD(B.I, 50), 'DINHEIRO', 40, 40, 'T', 'V', 'NFC-E', '' "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 75"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, VLR_CUS, VLR_COM, NRO_TAB, "
                                       "ALIQUOTA) "
                                       "SELECT C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, MOD(C.NRO_CUPOM * 7 + K.I * 13, 5000) + 1, 1, 10, 10, 0, 0, 1, '01' "
                                       "FROM CUPOM_FISCAL C CROSS JOIN (SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE "
                                       "UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) K"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, OPER, QTD_EST_LOG, HIS_LOG, USUARIO) ") + mil +
                            QStringLiteral("SELECT MOD(A.I * 1000 + B.I, 5000) + 1, DATEADD(MOD(A.I * 1000 + B.I, 400) DAY TO DATE '2026-01-01'), "
                                           "IIF(MOD(B.I, 2) = 0, '+', '-'), 1, 'Bench', 'ADMIN' FROM N A CROSS JOIN N B WHERE A.I < 100"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("5,000 products, 75,000 coupons, 300,000 items and 100,000 stock-log rows loaded in %.1f s\n", carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    const Base base{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    OpcoesItens ano;
    ano.filtro.datas = std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    ano.filtro.faturados = true;
    ano.periodo = QStringLiteral("Periodo de: 01/01/2026 a 31/12/2026");
    ano.fimPeriodo = QStringLiteral("31/12/2026");
    ano.comparar = true;
    OpcoesItens porDepartamento = ano;
    porDepartamento.grupo = Agrupamento::Departamento;
    TfrmRdp rdp;
    const TesteCategoria semTeste;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"movement by product", [&](Molde& m) { imprimeMovimentoItens(m, base, ModeloItem::Totalizador, ano, semTeste); }},
        {"movement by department", [&](Molde& m) { imprimeMovimentoItens(m, base, ModeloItem::Totalizador, porDepartamento, semTeste); }},
        {"contribution margin", [&](Molde& m) { imprimeContribuicaoMarginal(m, base, porDepartamento, semTeste); }},
        {"stock roll-back", [&](Molde& m) { imprimeEstoqueItens(m, base, ano, semTeste); }},
        {"NCM totals", [&](Molde& m) { imprimeTotalNcm(m, base, ano, semTeste); }},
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
        std::printf("%-24s %d statement(s); whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()),
                    nosso, cru, nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
