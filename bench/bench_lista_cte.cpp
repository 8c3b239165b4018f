// The CT-e list opened over 5,000 stored CT-e (its whole first activation, headless, with the
// emitter window it makes, every row with its computed columns read as the grid would), against
// its raw select read to the end. The two works alternate round by round. Prints the medians and
// the ratio.
#include "CteBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <fiscal/cte/frmCTE.h>
#include <platform/ui/DataGrid.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// The total in the table: one CT-e comes from the CteBench helper and the block in main adds
// numbers 2 to 5000. Both sides of the comparison check their row count against it.
constexpr int kCtes = 5000;

// The coded columns are turned into text by the server, and a code outside the listed ones gives
// null because the cases have no else. Each name comes from a subselect limited to its first row,
// so a repeated code cannot multiply the CT-e rows. The literal holds accented letters and is
// therefore decoded as UTF-8 when used.
const char* const kSql =
    "Select c.* ,\n"
    " case c.tipo_serv when 0 then '0 - Normal' when 1 then '1 - Subcontratação' when 2 then '2 - Redespacho' "
    "when 3 then '3 - Redespacho intermediário' end as TipoServico,\n"
    " case c.tipo_cte when 0 then '0 - CT-e Normal' when 1 then '1 - CT-e de complemento de valores' "
    "when 2 then '2 - CT-e de anulação de débito' when 3 then '3 - CT-e substituto do CT-e anulado' end as TipoCte,\n"
    " (select first 1 n.nom_nat from natureza n where n.cod_nat = c.cod_nat) as nomeNatureza,\n"
    " (select first 1 v.nom_ven from vendedores v where v.cod_ven = c.cod_ven) as nomeVendedor,\n"
    " case c.tomador when 0 then '0 - Remetente' when 1 then '1 - Expedidor' when 2 then '2 - Recebedor' "
    "when 3 then '3 - Destinatário' end as nomeTomador,\n"
    " case c.quem_paga when 0 then '0 - Remetente' when 1 then '1 - Destinatário' end as quemPaga,\n"
    " (select first 1 m.nom_mec from mecanico m where m.cod_mec = c.cod_motorista) as nomeMotorista,\n"
    " case c.for_pag when 0 then '0 - CIF - pago' when 1 then '1 - FOB - a pagar' when 2 then '2 - Outros' end as FormaPgto,\n"
    " (select first 1 t.nome from clientesTmp t where t.codigo = c.cod_remet) as Remetente,\n"
    " (select first 1 t.nome from clientesTmp t where t.codigo = c.cod_Desti) as Destinatario\n"
    "from Cte C\n"
    "where c.modelo_cte = 57\n\n\n\n\n\n\n"
    "order by c.Data_emi desc";

} // namespace

// Seeds the CT-e, then times the list and the raw select in turn for nine rounds. It returns 1 as
// soon as either side shows a number of rows other than kCtes.
int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is built;
    // offscreen lets the windows exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CteBench c;
    c.b.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& api = *c.b.aplicativo;
    c.cte(1, 1, 2, true); // the first row's lines and titles, which the list shows
    // One block run by the server inserts the other 4999 rows, sparing a round trip for each. The
    // remainders of i spread the rows over 700 dates and over the coded values. Sender and
    // recipient swap between 7 and 8: an even i gives 7 and 8, an odd one 8 and 7. The padded i
    // keeps the keys distinct.
    execBench(api.mainDb,
              QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 2; BEGIN WHILE (i <= %1) DO BEGIN "
                             "INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, HORA_EMI, CTE_IMP, COD_NAT, CFOP_NAT, MODELO_CTE, COD_EMP, "
                             "TIPO_CTE, MOD_CTE, FOR_PAG, TIPO_SERV, TOMADOR, QUEM_PAGA, COD_REMET, COD_DESTI, COD_MOTORISTA, COD_VEN, VLR_FRE, VLR_TOT, "
                             "CID_INI, UF_INI, CID_FIM, UF_FIM, CHAVE_CTE) VALUES (:i, :i, 1, DATEADD(-MOD(:i, 700) DAY TO DATE '2026-12-01'), '10:20:30', "
                             "'T', 1, '5.353', 57, 1, MOD(:i, 4), 1, MOD(:i, 3), MOD(:i, 4), MOD(:i, 4), MOD(:i, 2), 7 + MOD(:i, 2), 8 - MOD(:i, 2), 1, 2, "
                             "1234.5, 1252, 'PORTO ALEGRE', 'RS', 'CHAPECO', 'SC', '4326121122233300018157001' || LPAD(:i, 19, '0')); "
                             "i = i + 1; END END")
                  .arg(kCtes));
    exigeGravado(api.dtmCommit(), "bench_lista_cte");

    // The two globals are set before the first list is built and stay valid through all the
    // rounds, since the objects behind them live until main returns.
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    // emUso receives the function itself and not a context already made by it.
    Tger_uteis uteis([] {
        Contexto k;
        k.emUso = &Contexto::doPrograma;
        return k;
    }());
    ger_uteis = &uteis;

    std::vector<qint64> lista, bruto;
    for (int rodada = 0; rodada < 9; ++rodada) {
        QElapsedTimer t;
        t.start();
        {
            // The form is built, activated and destroyed inside this block, and the clock is read
            // after it, so the time covers the window's whole life.
            TfrmCTE f(c.contexto());
            f.FormActivate();
            const auto& m = f.gridCte->dataSetModel();
            // A list with missing rows would look fast, so the run stops here instead of printing
            // a time for it.
            if (m.rowCount() != kCtes) {
                std::fprintf(stderr, "bench_lista_cte: %d rows\n", m.rowCount());
                return 1;
            }
        }
        lista.push_back(t.nsecsElapsed());
        t.restart();
        {
            // Runs in the main transaction, with a new query for each round.
            vk::db::Query q(api.mainDb, &api.mainTx);
            q.setSql(QString::fromUtf8(kSql));
            q.Open();
            int n = 0;
            // Reads each field of each row and drops the value, so fetching and converting are
            // paid for; n then confirms that the select reached the same number of rows as the
            // list.
            for (; !q.Eof(); q.Next(), ++n)
                for (int i = 0; i < q.FieldCount(); ++i) (void)q.Fields(i).value();
            if (n != kCtes) return 1;
        }
        bruto.push_back(t.nsecsElapsed());
    }
    // mediana is applied to nanoseconds, and dividing by 1e6 prints milliseconds. A zero raw time
    // gives a ratio of 0.00 instead of a division by zero.
    const double a = mediana(lista), b = mediana(bruto);
    std::printf("CT-e list over %d CT-e: %.1f ms; raw select: %.1f ms; ratio %.2f\n", kCtes, a / 1e6, b / 1e6, b > 0 ? a / b : 0.0);
    frmFuncoesAplicativo = nullptr;
    ger_uteis = nullptr;
    return 0;
}
