// Stages a CT-e of 300 notes (every other one a paper note with its values), two vehicles (one
// hired), two units, the insurance and three titles into the fiscal database, each round
// replacing the staging before it, against the raw statements the staging issues: the same reads
// as plain selects read to the end, its deletes and inserts replayed as plain prepared statements
// (recorded from a first staging, the staging ids put in), and the same commit. The two works
// alternate round by round. Prints both medians and the ratio.
#include "CteBench.h"

#include <fiscal/cte/EncenacaoCte.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kCodigo = 10, kNumero = 55, kNotas = 300, kRodadas = 61;

struct Comando {
    QString sql;
    QVariantMap params;
};

void leTudo(vk::db::Database& db, vk::db::Transaction& tx, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(db, sql, p, &tx);
    q.Open();
    for (; !q.Eof(); q.Next())
        for (int i = 0; i < q.FieldCount(); ++i) (void)q.Fields(i).value();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CteBench c;
    c.cte(kCodigo, kNumero, kNotas, true);
    TdtmAplicativo& api = *c.b.aplicativo;
    TdtmReceber& rec = *c.receber;
    TdtmNFE& nfe = *c.nfe;
    // Staging ids far from every other value, so the replay finds them among the parameters.
    execBench(nfe.dtbNFE, QStringLiteral("SET GENERATOR GERA_ID_CTE TO 1000000"));
    const Contexto ctx = c.contexto();

    // The statements one staging writes, recorded.
    std::vector<Comando> escritos;
    vk::db::setStatementHook([&](const QString&, const QString& sql, const QVariantMap& p) {
        const QString s = sql.trimmed().toUpper();
        if (s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("DELETE"))) escritos.push_back({sql, p});
    });
    vk::cte::CteEncenado primeiro = vk::cte::EncenaCte(ctx, kCodigo, QString());
    exigeGravado(primeiro, "bench_encenacao_cte");
    vk::db::setStatementHook(nullptr);
    escritos.clear();
    vk::db::setStatementHook([&](const QString&, const QString& sql, const QVariantMap& p) {
        const QString s = sql.trimmed().toUpper();
        if (s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("DELETE"))) escritos.push_back({sql, p});
    });
    vk::cte::CteEncenado segundo = vk::cte::EncenaCte(ctx, kCodigo, QString());
    exigeGravado(segundo, "bench_encenacao_cte");
    vk::db::setStatementHook(nullptr);
    const QString idAntigo = QString::number(primeiro.id), idGravado = QString::number(segundo.id);
    int linhas = 0;
    for (const Comando& k : escritos) linhas += k.sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ? 1 : 0;

    int atual = segundo.id; // the staging standing now
    std::vector<qint64> encenacao, bruto;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        QElapsedTimer t;
        t.start();
        const vk::cte::CteEncenado e = vk::cte::EncenaCte(ctx, kCodigo, QString());
        encenacao.push_back(t.nsecsElapsed());
        exigeGravado(e, "bench_encenacao_cte");
        atual = e.id;

        t.restart();
        {
            vk::db::Transaction& tm = api.mainTx;
            leTudo(api.mainDb, tm, QStringLiteral("SELECT * FROM CTE WHERE NRO_CTE = :c"), {{QStringLiteral("c"), kCodigo}});
            leTudo(api.mainDb, tm, QStringLiteral("SELECT NOM_NAT FROM NATUREZA WHERE COD_NAT = :n"), {{QStringLiteral("n"), 1}});
            leTudo(nfe.dtbNFE, nfe.ibtNFE, QStringLiteral("SELECT ID_CTE FROM CTE WHERE NCT = :n AND SERIE = :s AND MOD = :m"),
                   {{QStringLiteral("n"), kNumero}, {QStringLiteral("s"), 1}, {QStringLiteral("m"), QStringLiteral("57")}});
            vk::db::Query g(nfe.dtbNFE, QStringLiteral("SELECT GEN_ID(GERA_ID_CTE, 1) FROM RDB$DATABASE"), {}, &nfe.ibtNFE);
            g.Open();
            const QString novo = QString::number(g.Fields(0).AsInteger());
            g.Close();
            for (int cli : {7, 8})
                leTudo(rec.mainDb, rec.mainTx, QStringLiteral("SELECT * FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), cli}});
            leTudo(api.mainDb, tm, QStringLiteral("SELECT NOM_MEC, CPF_FUN FROM MECANICO WHERE COD_MEC = :c"), {{QStringLiteral("c"), 1}});
            leTudo(nfe.dtbNFE, nfe.ibtNFE, QStringLiteral("SELECT CNPJ_EMI, MUN_EMI, UF_EMI FROM CONFIGNFE"), {});
            leTudo(rec.mainDb, rec.mainTx, QStringLiteral("SELECT DATA_VEN, NRO_PAR, VLR_PAR FROM CONTASARECEBER WHERE NUMERO_OP = :n AND TIPO_OP = 'CTE' "
                                                          "ORDER BY NRO_PAR"),
                   {{QStringLiteral("n"), QString::number(kCodigo)}});
            leTudo(api.mainDb, tm, QStringLiteral("SELECT * FROM CTE_ITEM WHERE NRO_CTE = :c ORDER BY NRO_ITEM, ROTULO_ITEM"), {{QStringLiteral("c"), kCodigo}});
            for (int v : {1, 2})
                leTudo(api.mainDb, tm, QStringLiteral("SELECT * FROM VEICULOS WHERE COD_VEI = :v"), {{QStringLiteral("v"), v}});
            const QString deAgora = QString::number(atual);
            for (const Comando& k : escritos) {
                QVariantMap p = k.params;
                const bool apaga = k.sql.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
                for (auto it = p.begin(); it != p.end(); ++it) {
                    const QString v = it.value().toString();
                    if (apaga && v == idAntigo) it.value() = deAgora;
                    else if (!apaga && v == idGravado) it.value() = novo;
                }
                vk::db::Query q(nfe.dtbNFE, k.sql, p, &nfe.ibtNFE);
                q.ExecSQL();
            }
            exigeGravado(nfe.dtmNFECommit(), "bench_encenacao_cte");
            atual = novo.toInt();
        }
        bruto.push_back(t.nsecsElapsed());
    }
    // The raw rounds staged the same rows.
    vk::db::Query n(nfe.dtbNFE, QStringLiteral("SELECT (SELECT COUNT(*) FROM CTE_ITENS WHERE ID_CTE = :i) + (SELECT COUNT(*) FROM CTE_VALORES WHERE "
                                               "ID_CTE = :i) + (SELECT COUNT(*) FROM CTE_CAB WHERE ID_CTE = :i) + 2 FROM RDB$DATABASE"),
                    {{QStringLiteral("i"), atual}}, &nfe.ibtNFE);
    n.Open();
    if (n.Fields(0).AsInteger() != linhas) {
        std::fprintf(stderr, "bench_encenacao_cte: %d rows staged by the raw statements, %d by the staging\n", n.Fields(0).AsInteger(), linhas);
        return 1;
    }
    const double a = mediana(encenacao), b = mediana(bruto);
    std::printf("staging a CT-e of %d notes (%d rows): %.1f ms; raw statements: %.1f ms; ratio %.2f\n", kNotas, linhas, a / 1e6, b / 1e6,
                b > 0 ? a / b : 0.0);
    return 0;
}
