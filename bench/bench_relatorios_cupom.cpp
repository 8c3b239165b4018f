// The coupon sales report on a shop of 60,000 coupons with 240,000 items over a year on 20 desks:
// the coupon conference, the conference with items and the totals by date and hour of the whole
// year. Each report, pages and all, is timed against the raw selects of the statements it read
// (one per model, whatever the number of coupons) replayed alone over the same rows, in turns
// over five rounds; a report over twice its selects (medians) fails the benchmark.
#include "BancosBench.h"
#include "PreviaFechada.h"
#include "ReplayBruto.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <string>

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
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, REF_MER, DEP_MER) ") + mil +
                            QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'UN', 'R' || I, 1 FROM N"));
    // Coupon k: desk k mod 20 + 1, day k mod 365 of 2026, hour 8 + k mod 12.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, "
                                       "VLR_PRO, SUB_TOT, VLR_ACR, VLR_DES, VLR_FRETE, BAIXA_ESTOQUE, TIP_VEN, MODELO_ECF, PLA_VEI) ") + mil +
                            QStringLiteral("SELECT A.I * 1000 + B.I + 1, MOD(A.I * 1000 + B.I, 20) + 1, DATEADD(MOD(A.I * 1000 + B.I, 365) DAY TO DATE '2026-01-01'), "
                                           "DATEADD(MOD(A.I * 1000 + B.I, 12) + 8 HOUR TO TIME '00:05:00'), MOD(B.I, 50), 1, 'CLIENTE ' || MOD(B.I, 50), "
                                           "IIF(MOD(B.I, 3) = 0, 'DINHEIRO', IIF(MOD(B.I, 3) = 1, 'CARTAO CREDITO', 'CHEQUE')), "
                                           "40 + MOD(B.I, 7), 40 + MOD(B.I, 7), 0, IIF(MOD(B.I, 9) = 0, 1, 0), 0, 'T', 'V', 'NFC-E', '' "
                                           "FROM N A CROSS JOIN N B WHERE A.I < 60"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB, GRADE) "
                                       "SELECT C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, MOD(C.NRO_CUPOM * 7 + K.I, 1000) + 1, 1, 10, 10, 1, '' "
                                       "FROM CUPOM_FISCAL C CROSS JOIN (SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE "
                                       "UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) K"));
    exigeGravado(a.dtmCommit(), "carga");
    std::printf("60,000 coupons and 240,000 items on 20 desks loaded in %.1f s\n", carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    const Base base{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    OpcoesCupom ano;
    ano.filtro.datas = std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    ano.periodo = QStringLiteral("Periodo de: 01/01/2026 a 31/12/2026");
    TfrmRdp rdp;
    const TesteCategoria semTeste;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"conference", [&](Molde& m) { imprimeConferencia(m, base, Conferencia::Cupons, ano, semTeste); }},
        {"conference with items", [&](Molde& m) { imprimeConferencia(m, base, Conferencia::Itens, ano, semTeste); }},
        {"date/hour totals", [&](Molde& m) { imprimeTotais(&m, base, Totalizador::DataHora, ano, semTeste); }},
    };
    // Each report and its raw selects in turns over five rounds, medians compared: within twice
    // the selects that yield its figures, or the benchmark fails.
    int acima = 0;
    for (const auto& [nome, relatorio] : relatorios) {
        // The statements the report reads, recorded once.
        const QList<Lida> lidas = leiturasDe([&] {
            Molde m(rdp, nullptr);
            relatorio(m);
        });
        vk::bench::Rodadas nosso, cru;
        for (int r = 0; r < 5; ++r) {
            vk::bench::Cronometro t;
            {
                Molde m(rdp, nullptr);
                relatorio(m);
            }
            nosso.soma(t.tempo());
            t.reinicia();
            leBruto(base.db, base.tr, lidas);
            cru.soma(t.tempo());
        }
        const double razao = vk::bench::razaoMediana(nosso, cru);
        std::printf("%-22s %d statement(s), %d pages\n", nome, int(lidas.size()), rdp.documento().pageCount());
        vk::bench::imprime((std::string(nome) + ", the whole report").c_str(), nosso);
        vk::bench::imprime((std::string(nome) + ", its raw selects").c_str(), cru, &nosso);
        if (razao > 2.0) {
            std::printf("%s: over goal (%.2fx, goal 2)\n", nome, razao);
            ++acima;
        }
    }
    return acima ? 1 : 0;
}
