// The cash reports and the dashboard on a shop's two years: a cash book of 100,000 entries in 10
// money accounts over a chart of 300 accounts, 20,000 open and 20,000 paid payables, and 5,000
// customers with 8 open and 8 received instalments each. The cash flows over a quarter (every
// model), a month's bank statement, both cash-book forecast models, the dashboard's refresh and
// a year of its charts: each whole run timed (median of 3) against the raw selects of the rows it
// read replayed alone on the same connections, with the statements it ran.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/ExtratoBancos.h>
#include <reports/finance/FluxoCaixa.h>
#include <reports/finance/InformativoVorlen.h>
#include <reports/finance/PrevisaoLivroCaixa.h>

#include <QApplication>
#include <QHash>

#include <functional>

using namespace vk::relatorios;

// Builds the databases, loads them with rows computed from a row number, then measures the cases
// one after another. No random source is used, so each run loads the same rows. The order of the
// locals matters: the modules, the form and the panel refer to objects declared above them and are
// destroyed before them.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is built, so this has to come first; it
    // replaces whatever value the environment had.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    const QString receberPath = b.dir.filePath(QStringLiteral("receber.vkq"));
    const QString caixaPath = b.dir.filePath(QStringLiteral("caixavkq.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    // The two modules below are built from b.pathIB, so the locations of their databases are
    // written and committed before they exist.
    for (const auto& [alias, path] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(b.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), path}});
        q.ExecSQL();
    }
    exigeGravado(b.gerencia->dtmGerenciaCommit(), "locais dos bancos");
    TdtmReceber r(*b.pathIB);
    r.dtmConectBanco(true);
    TdtmCaixaVKQ caixa(*b.pathIB);
    caixa.dtmConectBanco(true);
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    // Started after the databases are created and connected, so the printed load time covers the
    // inserts and commits alone.
    QElapsedTimer carga;
    carga.start();
    // M yields 0 to 999. Firebird stops a recursive query at a depth of 1024, so larger sets come
    // from crossing M with itself, not from a longer recursion.
    const QString mil = QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), ");
    // Gives N the numbers 0 to milhares * 1000 - 1: with 40, A.I runs 0 to 39 and the last row is
    // 39 * 1000 + 999 = 39999. The text ends inside the WITH clause, so the caller must append a
    // SELECT reading from N. M has 1,000 rows, so a million is the most it can give.
    auto linhas = [&](int milhares) { return mil + QStringLiteral("N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < %1) ").arg(milhares); };
    // The chart: 300 accounts, the first half revenue.
    execBench(caixa.mainDb, QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) ") +
                                linhas(1) +
                                QStringLiteral("SELECT I + 1, 'CONTA ' || (I + 1), IIF(I < 150, 'C', 'D'), 3, IIF(I < 150, 1, 2), 1, I + 1, 0, 0, 0, "
                                               "'1.1.' || (I + 1) FROM N WHERE I < 300"));
    // One block of a thousand is cut to rows 0 to 9, giving codes 1 to 10, the same range MOD(I,
    // 10) + 1 produces for the entries below.
    execBench(caixa.mainDb, QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, NRO_CONTA, NOM_BANCO, LIMITE) ") + linhas(1) +
                                QStringLiteral("SELECT I + 1, 'CONTA BANCO ' || (I + 1), '00' || I, 'BANCO', 100 * I FROM N WHERE I < 10"));
    // 100,000 entries over 2025 and 2026 in 10 money accounts.
    execBench(caixa.mainDb, QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, HISTORICO, DATA, VALOR, TIPO, MES, ANO) ") + linhas(100) +
                                QStringLiteral("SELECT I + 1, MOD(I, 300) + 1, MOD(I, 10) + 1, 'LANCAMENTO ' || I, DATE '2025-01-01' + MOD(I, 730), "
                                               "1 + MOD(I * 37, 999), IIF(MOD(I, 300) < 150, 'C', 'D'), "
                                               "EXTRACT(MONTH FROM DATE '2025-01-01' + MOD(I, 730)), EXTRACT(YEAR FROM DATE '2025-01-01' + MOD(I, 730)) FROM N"));
    exigeGravado(caixa.dtmGestaoCommit(), "livro caixa");
    // 5,000 customers, 40,000 open and 40,000 received instalments over the two years.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CREDITO) ") + linhas(5) +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), IIF(MOD(I, 10) = 0, 'I', 'A'), 'F', '1' FROM N"));
    // I / 8 is an integer division: rows 0 to 7 belong to customer 1 and row 39999 to customer
    // 5,000. The account is 1.1.1 to 1.1.150, the revenue half of the chart, so each instalment
    // finds its account there.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, NOM_CLI, "
                                       "TIPO_OP, PLANO_CONTA) ") +
                            linhas(40) +
                            QStringLiteral("SELECT I / 8 + 1, 'A' || I, 1, DATE '2025-01-01' + MOD(I, 700), DATE '2025-01-20' + MOD(I * 7, 720), "
                                           "50 + MOD(I, 13), 50 + MOD(I, 13), 'CLIENTE ' || (I / 8 + 1), IIF(MOD(I, 9) = 0, 'CHEQUE', 'CF'), "
                                           "'1.1.' || (MOD(I, 150) + 1) FROM N"));
    // Due and payment dates come from separate multipliers and are independent: row 200 falls due
    // 600 days after the base date and is paid 300 days after it.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAG, NOM_CLI) ") +
                            linhas(40) +
                            QStringLiteral("SELECT I / 8 + 1, 'R' || I, 1, DATE '2025-01-01' + MOD(I, 700), DATE '2025-01-20' + MOD(I * 3, 700), "
                                           "DATE '2025-01-20' + MOD(I * 5, 700), 80, 'CLIENTE ' || (I / 8 + 1) FROM N"));
    exigeGravado(r.dtmReceberCommit(), "contas a receber");
    // 20,000 open and 20,000 paid payables of the five kinds (and some other), a tenth indexed.
    execBench(a.mainDb, QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (1, 'DOLAR', 5.25)"));
    // Shared by the open and the paid payables, so both have the same mix of kinds. Remainder 5
    // has no pair of its own and takes the default: row 11 gets 'XX'.
    const QString tipo = QStringLiteral("DECODE(MOD(I, 6), 0, 'FO', 1, 'TR', 2, 'VE', 3, 'FU', 4, 'DI', 'XX')");
    // Rows divisible by 10 point to index 1, inserted just above. Being even, they only get kinds
    // 'FO', 'VE' and 'DI'. Accounts 151 to 300 are the expense half of the chart, apart from those
    // the receivables use.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, NOM_FOR, TIP_TIT, "
                                       "COD_IND, PLANO_CONTA, OBS_TIT) ") +
                            linhas(20) +
                            QStringLiteral("SELECT MOD(I, 800) + 1, 'P' || I, 1, DATE '2025-01-01' + MOD(I, 700), DATE '2025-01-15' + MOD(I * 11, 720), "
                                           "30 + MOD(I, 17), 30 + MOD(I, 17), 'FORNECEDOR ' || (MOD(I, 800) + 1), ") +
                            tipo + QStringLiteral(", IIF(MOD(I, 10) = 0, 1, 0), '1.1.' || (MOD(I, 150) + 151), 'OBS' FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAG, NOM_FOR, TIP_TIT) ") +
                            linhas(20) +
                            QStringLiteral("SELECT MOD(I, 800) + 1, 'G' || I, 1, DATE '2025-01-01' + MOD(I, 700), DATE '2025-01-15' + MOD(I * 3, 700), "
                                           "DATE '2025-01-15' + MOD(I * 13, 700), 40, 'FORNECEDOR ' || (MOD(I, 800) + 1), ") +
                            tipo + QStringLiteral(" FROM N"));
    // Codes 1 to 800 and their names match the COD_FOR and NOM_FOR given to the payables.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD) ") + linhas(1) +
                            QStringLiteral("SELECT I + 1, 'FORNECEDOR ' || (I + 1) FROM N WHERE I < 800"));
    exigeGravado(a.dtmCommit(), "contas a pagar");
    // The counts are plain text: changing a linhas() argument or a row limit above means changing
    // them here too.
    std::printf("100,000 cash-book entries, 300 accounts, 40,000 payables, 5,000 customers with 80,000 instalments loaded in %.1f s\n",
                carga.elapsed() / 1000.0);

    // The report connections run in transactions of their own and see only committed rows, hence
    // the commits of both modules before this point.
    r.dtmConectBancoMrg(true);
    a.dtmConectBancoMrg(true);
    // The connection each read came from, by its database's location.
    QHash<QString, std::pair<vk::db::Database*, vk::db::Transaction*>> conexoes;
    // The key is the database's location, so two connections to the same database share one entry
    // and the last one registered replaces the other.
    const auto registra = [&](vk::db::Database& db, vk::db::Transaction* tx) { conexoes.insert(db.params().database, {&db, tx}); };
    // Registered once: the reports and the dashboard are both given this module, and the loop
    // swaps only the other two databases.
    registra(caixa.mainDb, &caixa.mainTx);

    TfrmRdp rdp;
    // A fixed day inside the loaded years, so the reports do not change with the date of the run.
    const QDate hoje(2026, 6, 30);
    const fluxo::Bancos bf{a.dtbAplicativoMrg, &a.ibtAplicativoMrg, r.dtbReceberMrg, &r.ibtReceberMrg};
    // Returns the run without starting it. The options are copied into the closure because they
    // die with this call; rdp and bf are held by reference and last until main ends.
    auto flui = [&](fluxo::Modelo modelo, bool contas) {
        fluxo::Opcoes o;
        o.modelo = modelo;
        o.porContas = contas;
        o.de = QDate(2026, 1, 1);
        o.ate = QDate(2026, 3, 31);
        o.saldoCaixa = vk::Decimal(600);
        o.ativo = QStringLiteral("A");
        o.historico = true;
        return [&rdp, &bf, o, hoje] {
            Molde m(rdp, nullptr);
            fluxo::imprime(m, bf, o, hoje);
        };
    };
    bancos::OpcoesExtrato extrato;
    extrato.periodo.mes = QStringLiteral("3");
    extrato.periodo.ano = QStringLiteral("2026");
    // A refused period ends the program before anything is measured. The check comes before the
    // copy into previsao, so the statement and the forecasts work on the same checked month.
    if (vk::livrocaixa::confere(extrato.periodo))
        return 1;
    previsaocaixa::Opcoes previsao;
    previsao.periodo = extrato.periodo;
    // Receivables come first here and second in fluxo::Bancos. The members take the same types, so
    // a swapped pair would still compile.
    const previsaocaixa::Bancos bp{r.dtbReceberMrg, &r.ibtReceberMrg, a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    TfrmInformativoVorlen painel(Contexto::doPrograma(), a, r, caixa);

    // The name is more than a label: the loop gives the main connections to names starting with
    // "dashboard" and the report ones to the rest, so a new case needs the prefix that fits what
    // it reads.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"flow effected by days", flui(fluxo::Modelo::Efetuados, false)},
        {"flow forecast by days", flui(fluxo::Modelo::Previsao, false)},
        {"flow grouped", flui(fluxo::Modelo::Agrupado, false)},
        {"flow effected by accounts", flui(fluxo::Modelo::Efetuados, true)},
        {"flow forecast by accounts", flui(fluxo::Modelo::Previsao, true)},
        {"bank statement, a month",
         [&] {
             Molde m(rdp, nullptr);
             bancos::imprimeExtratoBancos(m, caixa, extrato, hoje);
         }},
        {"cash-book forecast, analytic",
         [&] {
             Molde m(rdp, nullptr);
             previsaocaixa::imprime(m, caixa, bp, previsao, hoje);
         }},
        {"cash-book forecast, synthetic",
         [&] {
             // Works on a copy, since the analytic case reads the same previsao by reference.
             previsaocaixa::Opcoes o = previsao;
             o.sintetico = true;
             Molde m(rdp, nullptr);
             previsaocaixa::imprime(m, caixa, bp, o, hoje);
         }},
        {"dashboard refresh", [&] { painel.btnProcessoClick(); }},
        {"dashboard charts, a year", [&] { painel.ProcessaGrafico(2025); }},
    };
    registra(a.dtbAplicativoMrg, &a.ibtAplicativoMrg);
    registra(r.dtbReceberMrg, &r.ibtReceberMrg);
    for (const auto& [nome, roda] : casos) {
        // The main connections for the dashboard, the report ones for the reports: the location
        // names the database, the connection is the one the run used.
        const bool principal = QByteArray(nome).startsWith("dashboard");
        registra(principal ? a.mainDb : a.dtbAplicativoMrg, principal ? &a.mainTx : &a.ibtAplicativoMrg);
        registra(principal ? r.mainDb : r.dtbReceberMrg, principal ? &r.mainTx : &r.ibtReceberMrg);
        // The reads are collected outside both timed calls, so recording costs neither side. A
        // location that was not registered yields a pair of null pointers.
        const QList<LidaEm> lidas = leiturasEm(roda, [&](const QString& banco) { return conexoes.value(banco); });
        const double cru = msMediano([&] { leBrutoEm(lidas); }, 3);
        const double nosso = msMediano(roda, 3);
        // A ratio above 1 is the time beyond the bare reads: 30 ms against 20 ms prints 1.50x.
        std::printf("%-30s %3d statements; %8.1f ms against raw selects %8.1f ms: %.2fx\n", nome, int(lidas.size()), nosso, cru, nosso / cru);
    }
    // The ratios are printed and not judged, so a slow report does not change the exit code.
    return 0;
}
