// The invoice list opened over 10,000 stored invoices (its whole first activation, headless, and
// every row read as the grid would), against its raw select read to the end. Prints times and
// the ratio.
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// The number of notes seeded, and the number of rows the list must show for its time to count.
constexpr int kNotas = 10000;

} // namespace

// Seeds the notes once, then times the list and the raw select in turn for three rounds. A wrong
// row count in the list ends the run with 1.
int main(int argc, char** argv)
{
    // Read by the QApplication while it is being built, so it cannot be set after the next line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'VENDA', '5.102', 'T')"));
    // One server-side block inserts a note and its body row for each i, 20,000 rows in total. The
    // body is later joined by NRO_VEN, by its NRO_NOTA against the note's NRO_VEN, and by client;
    // writing i in both numbers and 7 as the client makes each note find exactly one body.
    execBench(aplicativo.mainDb,
              QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                             "INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, NOTA_IMP, NROTITULO, "
                             "CFOP_NAT, COD_NAT, VLR_PRO, VLR_TOTAL, GRAVA_ESTOQUE, FINALIDADE_NFE, TIPO_NOTA) VALUES (:i, 36000, 7, :i, 1, "
                             "DATEADD(-MOD(:i, 700) DAY TO DATE '2026-12-01'), DATE '2026-12-01', 'T', 'VENDA A VISTA', '5.102', 1, 100, 100, 'T', 1, 'S'); "
                             "INSERT INTO OBSCORPONOTA (NRO_VEN, NRO_NOTA, COD_CLI, NOM_CLI, OBS_GERAL) VALUES (:i, :i, 7, 'CLIENTE DE TESTE', 'OBS'); "
                             "i = i + 1; END END")
                  .arg(kNotas));
    exigeGravado(aplicativo.dtmCommit(), "bench_lista_notas");

    // The forms' globals are filled before the first list opens and cleared after the last one is
    // gone.
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    Tger_uteis uteis([] {
        Contexto c;
        c.emUso = &Contexto::doPrograma;
        return c;
    }());
    ger_uteis = &uteis;

    std::vector<qint64> lista, bruto;
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        {
            // Construction, activation and destruction all fall inside the timed block.
            TfrmVendasBDv40_v2 f(Contexto::doPrograma());
            f.FormActivate();
            // Stops the run when the list does not hold each seeded note, as a short list would
            // give a meaninglessly low time.
            if (f.qryNotaFiscal().RecordCount() != kNotas) {
                std::fprintf(stderr, "bench_lista_notas: %d rows\n", f.qryNotaFiscal().RecordCount());
                return 1;
            }
        }
        lista.push_back(t.nsecsElapsed());
        t.restart();
        {
            vk::db::Query q(aplicativo.mainDb, &aplicativo.mainTx);
            // The left joins keep a note even if its body or nature is absent. With the seeded
            // data each note matches one body and the single nature, so the joins add no rows.
            q.setSql(QStringLiteral("Select n.* , o.*, nt.nom_nat from nota_Fiscal n left join obsCorpoNota o on o.nro_ven = n.Nro_ven and "
                                    "o.nro_Nota = n.Nro_ven and o.cod_cli = n.Cod_Cli left join natureza nt on nt.cod_nat = n.cod_nat "
                                    "where n.nro_ven > 0 order by n.data_emi desc"));
            q.Open();
            q.RecordCount();
        }
        bruto.push_back(t.nsecsElapsed());
    }
    // The medians are in nanoseconds; the division by 1e6 prints milliseconds, and the test on b
    // avoids dividing by zero.
    const double a = mediana(lista), b = mediana(bruto);
    std::printf("invoice list over %d invoices: %.1f ms; raw select: %.1f ms; ratio %.2f\n", kNotas, a / 1e6, b / 1e6, b > 0 ? a / b : 0.0);
    frmFuncoesAplicativo = nullptr;
    ger_uteis = nullptr;
    return 0;
}
