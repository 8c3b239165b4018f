// The payables reports on 2,000 payees with 10 open parcels each (one in three paid with credit
// used) over a cash-book chart of 300 accounts: the position of payables by payee and by chart
// of accounts, the payment forecast, the credit statement and the payee statement, each timed
// (median of 3) with its pages. Each report reads its rows in a fixed number of statements
// (payees, parcels, sums), whatever the number of payees or accounts.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmCaixaVKQ.h>
#include <finance/payables/reports/RelatorioContasAPagar.h>
#include <finance/payables/reports/RelatorioExtratoCreditos.h>
#include <finance/payables/reports/RelatorioPagamentosEfetuados.h>
#include <finance/payables/reports/RelatorioPrevisaoPagamentos.h>
#include <finance/payables/reports/RelatorioTitulosContas.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

namespace {

// Payees are numbered from 1 up to this count. Each third one also gets a paid parcel and a
// credit, so 2,000 payees give 666 of each.
constexpr int kContas = 2000;
constexpr int kParcelas = 10;
// The chart is built in blocks of 15 accounts, one of level 1 followed by 14 of level 2, so 300
// makes 20 full blocks. The parcels are spread with the same constant, which keeps their accounts
// inside the chart.
constexpr int kPlano = 300;


} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, because Qt picks its platform plugin in that constructor;
    // later it would have no effect and the run would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    const QString caixaPath = b.dir.filePath(QStringLiteral("caixavkq.vkq"));
    // The cash-book file is created and its path committed to PATHIB before caixa is built from
    // b.pathIB and connected.
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    {
        vk::db::Query p(b.gerencia->mainDb);
        p.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_CX', 1, '', :p)"));
        p.setParam(QStringLiteral("p"), caixaPath);
        p.ExecSQL();
        exigeGravado(b.gerencia->dtmGerenciaCommit(), "local do caixa");
    }
    TdtmCaixaVKQ caixa(*b.pathIB);
    caixa.dtmConectBanco(true);
    {
        // 300 accounts: 20 of level 1, each with 14 of level 2 (the last ones fewer).
        vk::db::Query q(caixa.mainDb, &caixa.mainTx);
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6) "
                                "VALUES (:c, :n, 'D', :l, :n1, :n2, 0, 0, 0, 0)"));
        for (int c = 1; c <= kPlano; ++c) {
            // Account 1 gives n1 = 1, n2 = 0 (level 1), account 2 gives 1 and 1 (level 2), account
            // 16 opens the next block with 2 and 0, and account 300 gives 20 and 14.
            const int n1 = (c - 1) / 15 + 1, n2 = (c - 1) % 15;
            q.setParams({{QStringLiteral("c"), c}, {QStringLiteral("n"), QStringLiteral("CONTA %1").arg(c, 3, 10, QLatin1Char('0'))},
                         {QStringLiteral("l"), n2 ? 2 : 1}, {QStringLiteral("n1"), n1}, {QStringLiteral("n2"), n2}});
            q.ExecSQL();
        }
        exigeGravado(caixa.dtmGestaoCommit(), "plano");
    }
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    // The global points at a local object, so it is set back to null before main returns.
    frmFuncoesAplicativo = &funcoes;
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    {
        // The four inserts share one connection and one transaction, so the single commit after
        // the loop writes them together. Each SQL text is set once and only its parameters change
        // per row.
        vk::db::Query cad(a.mainDb, &a.mainTx), par(a.mainDb, &a.mainTx), pag(a.mainDb, &a.mainTx), cre(a.mainDb, &a.mainTx);
        cad.setSql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, COD_CAD_FOR, ATIVO) VALUES (:c, :n, 'FORNECEDOR', :c, 'T')"));
        // The same :s fills VLR_PAR and VLR_SALDO, so each parcel is open for its full value.
        par.setSql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NOM_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, TAX_JDIA, "
                                  "COD_IND, BOL_REC, TIP_TIT, PLANO_CONTA, COD_BARRAS) VALUES (:f, :n, :t, :p, :e, :v, :s, :s, 0.1, 0, 'F', 'FO', "
                                  ":pc, :cb)"));
        // The payment date, 5 March 2026, lies inside the March ranges given below to the credit
        // statement and to the payments made.
        pag.setSql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAR, VLR_PAG, "
                                  "VLR_CRE_UTIL, BOL_REC) VALUES (:f, :t, 1, '2026-01-05', '2026-02-05', '2026-03-05', 100, 100, 20, 'F')"));
        cre.setSql(QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL) VALUES (:c, :c, '2026-01-02', 50, 50)"));
        int cb = 0;
        for (int c = 1; c <= kContas; ++c) {
            const QString nome = QStringLiteral("FORNECEDOR %1").arg(c, 4, 10, QLatin1Char('0'));
            cad.setParams({{QStringLiteral("c"), c}, {QStringLiteral("n"), nome}});
            cad.ExecSQL();
            for (int p = 1; p <= kParcelas; ++p) {
                // Always from 1 to kPlano: payee 1, parcel 1 gives 11 % 300 + 1 = 12. Each payee
                // takes ten accounts in a row, so 30 payees go once round the chart.
                const int conta = (c * kParcelas + p) % kPlano + 1;
                // Due dates run from 8 February to 11 May 2026, inside the forecast range and on
                // both sides of the reference date. PLANO_CONTA is split as the chart was: account
                // 12 becomes "1.11" and account 16 becomes "2.0". The barcode counter never
                // repeats across parcels.
                par.setParams({{QStringLiteral("f"), c},
                               {QStringLiteral("n"), nome},
                               {QStringLiteral("t"), QStringLiteral("NF%1").arg(c)},
                               {QStringLiteral("p"), p},
                               {QStringLiteral("e"), QDate(2026, 1, 1 + c % 28)},
                               {QStringLiteral("v"), QDate(2026, 2, 1).addDays(p * 7 + c % 30)},
                               {QStringLiteral("s"), QVariant::fromValue(vk::Decimal::fromUnits(1000 + (c * 37 + p) % 90000, 2))},
                               {QStringLiteral("pc"), QStringLiteral("%1.%2").arg((conta - 1) / 15 + 1).arg((conta - 1) % 15)},
                               {QStringLiteral("cb"), ++cb}});
                par.ExecSQL();
            }
            if (c % 3 == 0) {
                pag.setParams({{QStringLiteral("f"), c}, {QStringLiteral("t"), QStringLiteral("NP%1").arg(c)}});
                pag.ExecSQL();
                cre.setParams({{QStringLiteral("c"), c}});
                cre.ExecSQL();
            }
        }
        exigeGravado(a.dtmCommit(), "contas e parcelas");
    }
    std::printf("%d payees, %d open parcels, chart of %d accounts\n", kContas, kContas * kParcelas, kPlano);

    TfrmRdp rdp;
    // Runs the report three times and prints the median, so one slow run does not set the figure.
    // The page count comes from the shared rdp, thus from the last run.
    const auto mede = [&](const char* nome, const std::function<void()>& f) {
        std::vector<qint64> tempos;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            f();
            tempos.push_back(t.elapsed());
        }
        std::printf("%-40s %7.0f ms  %5d pages\n", nome, mediana(tempos), rdp.documento().pageCount());
    };
    namespace r = vk::pagar::relatorio;
    // A fixed reference date keeps the output independent of the day the bench is run.
    const QDate hoje(2026, 3, 15);
    r::OpcoesContasAPagar o;
    o.dataLimite = hoje;
    mede("position by payee", [&] { r::imprimeContasAPagar(rdp, a, funcoes, o, nullptr, nullptr, hoje); });
    // The same options are reused with only the model changed. This call also passes caixa, whose
    // database holds the chart.
    o.modelo = r::OpcoesContasAPagar::Modelo::RelatorioPC;
    mede("position by chart of accounts", [&] { r::imprimeContasAPagar(rdp, a, funcoes, o, nullptr, nullptr, hoje, &caixa); });
    r::OpcoesPrevisao pv;
    pv.vencimento1 = QDate(2026, 2, 1);
    pv.vencimento2 = QDate(2026, 5, 31);
    mede("payment forecast by due date", [&] { r::imprimePrevisao(rdp, a, &caixa, funcoes, pv, nullptr, nullptr, hoje); });
    r::OpcoesExtratoCreditos ec;
    ec.inicio = QDate(2026, 3, 1);
    ec.fim = QDate(2026, 3, 31);
    mede("credit statement", [&] { r::imprimeExtratoCreditos(rdp, a, ec, nullptr, hoje); });
    r::OpcoesTitulosContas tc;
    mede("payee statement", [&] { r::imprimeTitulosContas(rdp, a, &caixa, funcoes, tc, nullptr, hoje); });
    r::OpcoesPagamentos pg;
    pg.pagamento1 = QDate(2026, 3, 1);
    pg.pagamento2 = QDate(2026, 3, 31);
    mede("payments made by date", [&] { r::imprimePagamentos(rdp, a, &caixa, funcoes, pg, nullptr, nullptr, hoje); });
    // Keeps the March range from the run by date, so both groupings cover the same payments.
    pg.agrupamento = r::OpcoesPagamentos::Agrupamento::Contas;
    mede("payments made by payee", [&] { r::imprimePagamentos(rdp, a, &caixa, funcoes, pg, nullptr, nullptr, hoje); });
    frmFuncoesAplicativo = nullptr;
    vk::ui::setModalHook(nullptr);
    return 0;
}
