// The CT-e report's commission model over 5,000 CT-e and 20 salespeople (200 customers), timed
// in 7 turns against the raw statements it issues: the salespeople, one CT-e query per
// salesperson and one read per customer named. The ratio is printed; above 1.3 the run fails.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmReceber.h>
#include <fiscal/cte/RelatorioCte.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <set>

namespace {

constexpr int kCtes = 5000;
// With 5,000 CT-e spread evenly, each salesperson gets 250 of them, and the raw side runs one CT-e
// query for each of the 20.
constexpr int kVendedores = 20;
constexpr int kClientes = 200;


} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed; offscreen
    // lets the report's windows work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    // The customer database is created first, because the module on the next line is built on the
    // path that b holds.
    b.criaReceber();
    TdtmReceber receber(*b.pathIB);
    dtmReceber = &receber;
    receber.dtmConectBanco(true);
    {
        vk::db::Query q(receber.mainDb, &receber.mainTx);
        q.setSql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (:c, :n, 'A')"));
        for (int c = 1; c <= kClientes; ++c) {
            q.setParams({{QStringLiteral("c"), c}, {QStringLiteral("n"), QStringLiteral("CLIENTE %1").arg(c, 3, 10, QLatin1Char('0'))}});
            q.ExecSQL();
        }
        exigeGravado(receber.dtmReceberCommit(), "clientes");
    }
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    {
        vk::db::Query v(a.mainDb, &a.mainTx), c(a.mainDb, &a.mainTx);
        v.setSql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (:c, :n, 2.5)"));
        for (int i = 1; i <= kVendedores; ++i) {
            v.setParams({{QStringLiteral("c"), i}, {QStringLiteral("n"), QStringLiteral("VENDEDOR %1").arg(i, 2, 10, QLatin1Char('0'))}});
            v.ExecSQL();
        }
        execBench(a.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (1, 'PRESTACAO DE SERVICO', 'T', '5.353')"));
        c.setSql(QStringLiteral("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, MODELO_CTE, CFOP_NAT, COD_NAT, COD_REMET, COD_DESTI, "
                                "COD_VEN, COM_VEN, VLR_TOT) VALUES (:n, :n, 1, :d, 57, '5353', 1, :r, :de, :v, :com, :t)"));
        for (int n = 1; n <= kCtes; ++n) {
            // Remainders spread the rows in a repeatable way. For n = 1: sender 2, recipient 8,
            // salesperson 2, commission 1.01, total 10.37. Dates run from 1 January to 27 October
            // 2026. The + 1 keeps codes within 1 to 200 and 1 to 20, so every code named exists in
            // its table.
            c.setParams({{QStringLiteral("n"), n},
                         {QStringLiteral("d"), QDate(2026, 1, 1).addDays(n % 300)},
                         {QStringLiteral("r"), n % kClientes + 1},
                         {QStringLiteral("de"), (n * 7) % kClientes + 1},
                         {QStringLiteral("v"), n % kVendedores + 1},
                         {QStringLiteral("com"), QVariant::fromValue(vk::Decimal::fromUnits(100 + n % 300, 2))},
                         {QStringLiteral("t"), QVariant::fromValue(vk::Decimal::fromUnits(1000 + (n * 37) % 90000, 2))}});
            c.ExecSQL();
        }
        exigeGravado(a.dtmCommit(), "CT-e");
    }
    // Opened after both loads are committed, so the report connection finds the rows already
    // stored.
    a.dtmConectBancoMrg(true);
    std::printf("%d CT-e, %d salespeople, %d customers\n", kCtes, kVendedores, kClientes);

    const Contexto ctx = Contexto::doPrograma();
    const vk::cte::FiltrosRelatorioCte f;
    // Measures in whole milliseconds, so a very quick run can come out as 0; the ratio below
    // allows for that.
    const auto vez = [](const std::function<void()>& fn) {
        QElapsedTimer t;
        t.start();
        fn();
        return t.elapsed();
    };
    // The statements the model issues, read whole and nothing printed.
    const auto le = [](vk::db::Database& db, vk::db::Transaction& tx, const QString& sql, const QVariantMap& p) {
        vk::db::Query q(db, sql, p, &tx);
        int n = 0;
        // Asking every field for its value makes the raw side fetch the data too, not just step
        // over rows. The count is of non-null fields.
        for (q.Open(); !q.Eof(); q.Next())
            for (int i = 0; i < q.FieldCount(); ++i) n += q.Fields(i).value().isNull() ? 0 : 1;
        q.Close();
        return n;
    };
    // Replays the report's reads with the SQL its own builders produce: the salespeople outside,
    // one CT-e query per salesperson inside, and the customer names last. Using linhasVendedores
    // and linhasCte keeps this side in step when the report's statements change.
    const auto cruFn = [&] {
        QVariantMap pv;
        vk::db::Query v(a.reportDb, vk::cte::linhasVendedores(f, pv).join(QLatin1Char('\n')), pv, &a.reportTx);
        std::set<int> clientes;
        for (v.Open(); !v.Eof(); v.Next()) {
            QVariantMap p;
            // The first column of the salespeople's statement is taken as the code for the inner
            // query, so the order of columns in linhasVendedores matters here.
            vk::db::Query c(a.reportDb, vk::cte::linhasCte(f, v.Fields(0).AsInteger(), p).join(QLatin1Char('\n')), p, &a.reportTx);
            for (c.Open(); !c.Eof(); c.Next()) {
                for (int i = 0; i < c.FieldCount(); ++i) (void)c.Fields(i).value();
                // The set keeps each customer once. The 5,000 CT-e name 10,000 senders and
                // recipients, but at most 200 name reads follow.
                clientes.insert(c.FieldByName(QStringLiteral("COD_REMET")).AsInteger());
                clientes.insert(c.FieldByName(QStringLiteral("COD_DESTI")).AsInteger());
            }
            c.Close();
        }
        v.Close();
        for (int cli : clientes)
            le(receber.mainDb, receber.mainTx, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), cli}});
    };
    TfrmRdp rdp;
    // The global pointer is aimed at this local window before the model runs, and set back to null
    // before the window goes away.
    frmRdp = &rdp;
    const auto modeloFn = [&] { vk::cte::imprimeRelatorioCte(rdp, ctx, vk::cte::ModeloRelatorioCte::Comissoes, f, QDate(2026, 12, 15)); };
    // Taken in turns (a warm-up of each first), 7 pairs; the ratio is the median of the pairs':
    // a neighbour's load weighs on both alike.
    cruFn();
    modeloFn();
    std::vector<qint64> tCru, tModelo, razoes;
    for (int i = 0; i < 7; ++i) {
        tCru.push_back(vez(cruFn));
        tModelo.push_back(vez(modeloFn));
        // Per mille, each pair on the same load.
        razoes.push_back(tCru.back() > 0 ? tModelo.back() * 1000 / tCru.back() : 0);
    }
    // These two medians are just for printing. The verdict uses the median of the pairs' ratios,
    // so dividing the printed times may give a slightly different figure.
    const double cru = mediana(tCru), modelo = mediana(tModelo);
    const double razao = mediana(razoes) / 1000.0;
    std::printf("raw statements %7.0f ms\ncommission model %7.0f ms  %5d pages\nratio %.2f (at most 1.30)\n", cru, modelo,
                rdp.documento().pageCount(), razao);
    frmRdp = nullptr;
    // The hook points to the local previa, so it is taken out before that object is destroyed.
    vk::ui::setModalHook(nullptr);
    return razao <= 1.3 ? 0 : 1;
}
