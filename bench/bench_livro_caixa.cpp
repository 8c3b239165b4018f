// The general cash book's reports on a month of 20,000 entries over a chart of 300 accounts in
// six levels: the analytic and synthetic cash book and the management trial balance (with and
// without the entries, and the monthly one over three months), each timed (median of 3) with
// the statements its reads ran. The statements must not grow with the entries.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmCaixaVKQ.h>
#include <finance/cashbook/RelatoriosLivroCaixa.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <array>
#include <functional>

namespace {

// Counts the March entries alone; the seeding loop adds 500 of February on top, 20,500 in total.
constexpr int kEntradas = 20000;
// A ceiling for plano, which stops in the middle of a level once it is reached.
constexpr int kContas = 300;

// The preview is closed at once: the benchmark times the report, not a person reading it.

struct Conta {
    // codigo is a running number and says nothing of the account's place in the tree; that is held
    // by nivel, from 1 to 6, together with n.
    int codigo, nivel;
    // The path from the root, one branch number for each level, with zeros below the account's own
    // level: {1, 2, 0, 0, 0, 0} is the second branch of account 1, at level 2.
    std::array<int, 6> n;
    // Either C or D, set on the two roots and inherited by the accounts beneath them. An entry
    // takes its type from here too.
    char tipo;
};

// Two level-1 accounts, each level under them branching until 300 accounts stand.
std::vector<Conta> plano()
{
    // Grows the tree level by level, parents before children. Uncapped, the levels would hold 2,
    // 8, 24, 48, 96 and 192 accounts, 370 in total. The first five make 178, so the ceiling of 300
    // leaves 122 at level 6.
    std::vector<Conta> r;
    int codigo = 0;
    // The initializers in braces run from left to right, so the two increments give codes 1 and 2
    // in that order.
    std::vector<Conta> nivel{{++codigo, 1, {1, 0, 0, 0, 0, 0}, 'C'}, {++codigo, 1, {2, 0, 0, 0, 0, 0}, 'D'}};
    r = nivel;
    // Children for each parent, indexed by level minus one. The first entry is not used, since the
    // loop starts at level 2.
    const int ramos[] = {0, 4, 3, 2, 2, 2};
    for (int l = 2; l <= 6 && int(r.size()) < kContas; ++l) {
        std::vector<Conta> proximo;
        for (const Conta& pai : nivel)
            for (int k = 1; k <= ramos[l - 1] && int(r.size()) < kContas; ++k) {
                // The copy brings the parent's type and path; only the code, the level and the
                // branch number at the new level are then replaced.
                Conta c = pai;
                c.codigo = ++codigo;
                c.nivel = l;
                c.n[size_t(l - 1)] = k;
                proximo.push_back(c);
                r.push_back(c);
            }
        // The accounts just made become the parents of the next level.
        nivel = proximo;
    }
    return r;
}

} // namespace

// Builds the chart and the entries, commits them, then times five reports on the same data through
// one TfrmRdp. It returns 1 if confere objects to one of the two periods.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The hook is set before any report runs and removed at the end, while the object it points at
    // still exists.
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    const QString caixaPath = b.dir.filePath(QStringLiteral("caixavkq.vkq"));
    // The cash database is created and its path committed under its alias before the TdtmCaixaVKQ
    // below is built and connected.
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

    // lancaveis keeps pointers to the elements of this vector, so it must outlive them and never
    // be resized; being const guards the second.
    const std::vector<Conta> contas = plano();
    std::vector<const Conta*> lancaveis;
    {
        vk::db::Query q(caixa.mainDb, &caixa.mainTx);
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6) "
                                "VALUES (:c, :nome, :t, :l, :n1, :n2, :n3, :n4, :n5, :n6)"));
        for (const Conta& c : contas) {
            QVariantMap v{{QStringLiteral("c"), c.codigo}, {QStringLiteral("nome"), QStringLiteral("CONTA %1").arg(c.codigo)},
                          {QStringLiteral("t"), QString(QLatin1Char(c.tipo))}, {QStringLiteral("l"), c.nivel}};
            // The positions n1 to n6 are bound from the array, whose index starts at 0.
            for (int i = 0; i < 6; ++i)
                v.insert(QStringLiteral("n%1").arg(i + 1), c.n[size_t(i)]);
            q.setParams(v);
            q.ExecSQL();
            // Only accounts of the sixth level take entries, so the levels above them get their
            // amounts by adding up.
            if (c.nivel == 6)
                lancaveis.push_back(&c);
        }
        q.setSql(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO, COD_N1, COD_N2, COD_N3, "
                                "COD_N4, COD_N5, COD_N6) VALUES (:nro, :c, :h, :d, :v, :t, :m, :a, :n1, :n2, :n3, :n4, :n5, :n6)"));
        // Entries are dealt to the accounts in turn. With 122 accounts, the 20,000 of March give
        // each of them 163 or 164.
        for (int i = 0; i < kEntradas + 500; ++i) {
            const Conta& c = *lancaveis[size_t(i) % lancaveis.size()];
            // 500 entries of February make the previous balance.
            const QDate d = i < kEntradas ? QDate(2026, 3, 1 + i % 31) : QDate(2026, 2, 1 + i % 28);
            // Month and year are taken from the date, so the three columns cannot disagree. The
            // value is in hundredths, from 1.00 at i = 0 up to at most 999.99, and the series
            // repeats after 2700 entries because 2700 x 37 = 99900.
            QVariantMap v{{QStringLiteral("nro"), i + 1},
                          {QStringLiteral("c"), c.codigo},
                          {QStringLiteral("h"), QStringLiteral("LANCAMENTO %1").arg(i + 1)},
                          {QStringLiteral("d"), d},
                          {QStringLiteral("v"), vk::Decimal::fromUnits(100 + (i * 37) % 99900, 2)},
                          {QStringLiteral("t"), QString(QLatin1Char(c.tipo))},
                          {QStringLiteral("m"), d.month()},
                          {QStringLiteral("a"), d.year()}};
            for (int k = 0; k < 6; ++k)
                v.insert(QStringLiteral("n%1").arg(k + 1), c.n[size_t(k)]);
            q.setParams(v);
            q.ExecSQL();
        }
        exigeGravado(caixa.dtmGestaoCommit(), "plano e lançamentos");
    }
    std::printf("chart: %d accounts, %d taking entries; %d entries of March 2026\n", int(contas.size()), int(lancaveis.size()), kEntradas);

    TfrmRdp rdp;
    vk::livrocaixa::Periodo marco;
    marco.mes = QStringLiteral("3");
    marco.ano = QStringLiteral("2026");
    // A true result from confere means the period was not accepted, and the run ends before any
    // report is timed.
    if (vk::livrocaixa::confere(marco)) return 1;

    // Runs the report three times and prints the median in milliseconds. The statements are the
    // difference of a running counter before and after a run, so earlier reports do not weigh on
    // them. The statements and pages printed are those of the last run.
    const auto mede = [&](const char* nome, const std::function<void()>& f) {
        std::vector<qint64> tempos;
        int comandos = 0;
        for (int i = 0; i < 3; ++i) {
            const int antes = vk::livrocaixa::comandosExecutados();
            QElapsedTimer t;
            t.start();
            f();
            tempos.push_back(t.elapsed());
            comandos = vk::livrocaixa::comandosExecutados() - antes;
        }
        std::printf("%-34s %7.0f ms  %3d statements  %4d pages\n", nome, mediana(tempos), comandos, rdp.documento().pageCount());
    };
    // The options are built anew inside the lambda, so no setting passes from one cash book report
    // to the next.
    mede("cash book, analytic", [&] {
        vk::livrocaixa::OpcoesLivro o;
        o.periodo = marco;
        vk::livrocaixa::imprimeLivroCaixa(rdp, caixa, o);
    });
    mede("cash book, synthetic", [&] {
        vk::livrocaixa::OpcoesLivro o;
        o.periodo = marco;
        o.sintetico = true;
        vk::livrocaixa::imprimeLivroCaixa(rdp, caixa, o);
    });
    // Unlike the cash book's options, this object is shared by the three trial balances below and
    // changed between them. The lambdas hold it by reference and run at once inside mede, so each
    // sees the settings made just before it; moving a line changes what the later ones measure.
    vk::livrocaixa::OpcoesBalancete ob;
    ob.periodo = marco;
    ob.niveis = 6;
    mede("trial balance", [&] { vk::livrocaixa::imprimeBalancete(rdp, caixa, ob); });
    ob.modelo = vk::livrocaixa::OpcoesBalancete::Modelo::ComMovimento;
    mede("trial balance with the entries", [&] { vk::livrocaixa::imprimeBalancete(rdp, caixa, ob); });
    ob.modelo = vk::livrocaixa::OpcoesBalancete::Modelo::PorMes;
    // The start goes back to January so that three months end in March, where the entries are.
    // marco is a separate copy and keeps its month, and the changed period goes through confere
    // again before use.
    ob.periodo.mes = QStringLiteral("1");
    if (vk::livrocaixa::confere(ob.periodo)) return 1;
    ob.meses = 3;
    mede("monthly trial balance, 3 months", [&] { vk::livrocaixa::imprimeBalancete(rdp, caixa, ob); });
    vk::ui::setModalHook(nullptr);
    return 0;
}
