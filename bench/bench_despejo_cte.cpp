// Writes the own emitter's staging dump of a CT-e with 500 staged rows, and does the raw work it
// issues on the same database: the same catalogue reads and selects as plain prepared statements,
// every field's text read, and the same bytes written to a file with plain writes. Prints both
// times and the ratio.
#include "BancosBench.h"

#include <data/dtmNFE.h>
#include <data/TransacaoCurta.h>
#include <fiscal/cte/DespejoCte.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Used as ID_CTE by the staging, by both dump calls and by the raw selects, so the two timed sides
// read the same document.
constexpr int kId = 7;
constexpr int kVoltas = 20;
// The raw side reads these tables, and encena puts rows for kId into each of them. A table added
// to one of the two has to be added to the other, or the raw work no longer matches what was
// staged.
const char* const kTabelas[] = {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"};

void encena(TdtmNFE& nfe)
{
    TransacaoCurta dados(nfe, "dados do benchmark");
    const QString id = QString::number(kId);
    // INSERTFILE takes its list as alternating column name and value, so an entry left out would
    // pair each later column with the wrong value.
    nfe.INSERTFILE(QStringLiteral("CTE"), {"ID_CTE", id, "NCT", "123", "SERIE", "1", "CNPJ_CTE", "11222333000181", "DATACTE",
                                           "2024-03-05", "CUF", "43", "CFOP", "5353", "NATOP", "PRESTACAO DE SERVICO", "MOD", "57"});
    // One row for each role of the same document, told apart only by ROTULO_CAB; the name follows
    // the role, as in "PARTE EMITE".
    for (const char* r : {"EMITE", "REMET", "DESTI", "EXPED", "RECEB", "MOTORISTA"})
        nfe.INSERTFILE(QStringLiteral("CTE_CAB"), {"ID_CTE", id, "ROTULO_CAB", r, "CNPJ", "11222333000181", "TIPO", "J", "XNOME",
                                                   QStringLiteral("PARTE %1").arg(QLatin1String(r)), "XLGR", "RUA DAS FLORES", "NRO",
                                                   "100", "XMUN", "PORTO ALEGRE", "UF", "RS", "CEP", "90000-000", "CPAIS", "1058"});
    nfe.INSERTFILE(QStringLiteral("CTE_COMPLEMENTO"), {"ID_CTE", id, "XEMI", "JOAO", "XOBS", "linha a\r\nlinha b", "DPREV", "2024-03-08"});
    // Each row gets its own field name and amount: i = 0 gives vprod0 with 0.25, i = 242 gives
    // vprod242 with 242.25.
    for (int i = 0; i < 243; ++i)
        nfe.INSERTFILE(QStringLiteral("CTE_VALORES"), {"ID_CTE", id, "ROTULO_CAB", "VLR-ITENS", "CAMPO_VLR",
                                                       QStringLiteral("vprod%1").arg(i), "VLR_FLT", QStringLiteral("%1.25").arg(i)});
    // The key is 25 fixed digits plus i padded with zeros to 19, which makes the 44 digits of an
    // NF-e access key and keeps every note's key different.
    for (int i = 0; i < 250; ++i)
        nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {"ID_CTE", id, "ROTULO_CAB", "NOTAS", "NRO_ITEM", QString::number(i + 1), "MOD",
                                                     "55", "CHAVE", QStringLiteral("4324031122233300018155001%1").arg(i, 19, 10, QLatin1Char('0')),
                                                     "NPESO", "12.5000", "DEMI", "2024-03-04"});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench b;
    const QString danfe = b.dir.filePath(QStringLiteral("danfe.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Danfe, parametrosConexao(danfe));
    {
        // The new database is registered under its alias and committed before TdtmNFE is built
        // from pathIB.
        vk::db::Query p(b.gerencia->mainDb);
        p.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBAPLDANFE', 1, '', :p)"));
        p.setParam(QStringLiteral("p"), danfe);
        p.ExecSQL();
        exigeGravado(b.gerencia->dtmGerenciaCommit(), "bench_despejo_cte");
    }
    TdtmNFE nfe(*b.pathIB);
    // The global points at a local object, so it is set back to nullptr before main returns.
    dtmNFE = &nfe;
    nfe.dtmConectBanco(true);
    encena(nfe);
    exigeGravado(nfe.dtmNFECommit(), "bench_despejo_cte");
    const QString arquivo = b.dir.filePath(QStringLiteral("cte.txt"));

    // Once to warm the statement cache.
    const QByteArray bytes = vk::cte::despejoEncenacao(nfe, kId);
    QElapsedTimer relogio;
    relogio.start();
    // Each round builds the dump again and rewrites the file. The QFile closes when it leaves the
    // scope, so flushing and closing count in the measured time.
    for (int v = 0; v < kVoltas; ++v) {
        const QByteArray d = vk::cte::despejoEncenacao(nfe, kId);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(d);
    }
    const qint64 despejo = relogio.nsecsElapsed();

    relogio.restart();
    qint64 campos = 0;
    for (int v = 0; v < kVoltas; ++v) {
        for (const char* t : kTabelas) {
            // Both queries are built anew for each table and round, so setting up their SQL is
            // part of the raw time.
            vk::db::Query cat(nfe.dtbNFE, &nfe.ibtNFE);
            // Firebird pads the catalogue's names with blanks, hence the TRIM.
            cat.setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t "
                                      "ORDER BY RDB$FIELD_NAME"));
            cat.setParam(QStringLiteral("t"), QLatin1String(t));
            for (cat.Open(); !cat.Eof(); cat.Next()) ++campos;
            vk::db::Query q(nfe.dtbNFE, &nfe.ibtNFE);
            // A table name cannot be a statement parameter, so it is joined into the text; it
            // comes only from kTabelas.
            q.setSql(QStringLiteral("SELECT * FROM ") + QLatin1String(t) + QStringLiteral(" WHERE ID_CTE = :i"));
            q.setParam(QStringLiteral("i"), kId);
            // Asking for the text of every column makes the raw side pay for the conversion too,
            // and adding up the sizes puts the result to use.
            for (q.Open(); !q.Eof(); q.Next())
                for (int c = 0; c < q.FieldCount(); ++c) campos += q.Fields(c).AsString().size();
        }
        // Binary mode writes the bytes of the warm-up dump unchanged, with no line end
        // translation.
        std::FILE* f = std::fopen(arquivo.toLocal8Bit().constData(), "wb");
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
        std::fclose(f);
    }
    const qint64 cru = relogio.nsecsElapsed();

    std::printf("CT-e dump of 500 staged rows, %lld bytes, %d times (%lld field characters read raw)\n", qint64(bytes.size()), kVoltas,
                campos);
    // Times are in nanoseconds for all rounds together: 2,000,000,000 over 20 rounds prints as
    // 2.000 s and 100.0 ms a document.
    std::printf("dump:                    %.3f s (%.1f ms a document)\n", despejo / 1e9, despejo / 1e6 / kVoltas);
    std::printf("raw selects + fwrite:    %.3f s (%.1f ms a document)\n", cru / 1e9, cru / 1e6 / kVoltas);
    std::printf("ratio dump / raw: %.2f\n", double(despejo) / double(cru));
    dtmNFE = nullptr;
    return 0;
}
