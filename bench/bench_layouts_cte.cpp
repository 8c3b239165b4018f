// Writes both outside emitters' CT-e files (ALFASIG's sectioned text and ACBrMonitor's INI) of a
// CT-e carrying 500 documents, and does the raw work they need on the same database: the same
// selects as plain prepared statements, every field's text read, and the same bytes written with
// plain writes. Prints both times and the ratio (the target: at most 1.3).
#include "BancosBench.h"

#include <data/dtmNFE.h>
#include <data/TransacaoCurta.h>
#include <fiscal/cte/LayoutTransporte.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// The same id is used by the seeded rows, the request to the two writers and the parameter of the
// raw selects. If one of them differed, the two sides would no longer read the same document.
constexpr int kId = 7;
// Both sums run over this many rounds, and the averages printed at the end divide by it.
constexpr int kVoltas = 20;

// Stores the one CT-e that both sides read. INSERTFILE takes the table and then a flat list in
// which field names and values alternate, so a value left out would shift the pairs after it. The
// rows are committed by main, after this returns.
void encena(TdtmNFE& nfe)
{
    TransacaoCurta dados(nfe, "dados do benchmark");
    const QString id = QString::number(kId);
    nfe.INSERTFILE(QStringLiteral("CTE"), {"ID_CTE", id, "NCT", "123", "SERIE", "1", "CNPJ_CTE", "11222333000181", "DATACTE",
                                           "2024-03-05", "CUF", "43", "CFOP", "5353", "NATOP", "PRESTACAO DE SERVICO", "MOD", "57"});
    // One row for each party, told apart by the label in ROTULO_CAB.
    for (const char* r : {"EMITE", "REMET", "DESTI", "EXPED", "RECEB", "MOTORISTA"})
        nfe.INSERTFILE(QStringLiteral("CTE_CAB"), {"ID_CTE", id, "ROTULO_CAB", r, "CNPJ", "11222333000181", "TIPO", "J", "XNOME",
                                                   QStringLiteral("PARTE %1").arg(QLatin1String(r)), "XLGR", "RUA DAS FLORES", "NRO",
                                                   "100", "XMUN", "PORTO ALEGRE", "UF", "RS", "CEP", "90000-000", "CPAIS", "1058"});
    // The observation holds a line break, so the writers meet a text of two lines.
    nfe.INSERTFILE(QStringLiteral("CTE_COMPLEMENTO"), {"ID_CTE", id, "XEMI", "JOAO", "XOBS", "linha a\r\nlinha b", "DPREV", "2024-03-08"});
    for (const char* v : {"VTPREST", "VREC", "VTOTTRIB", "VCARGA"})
        nfe.INSERTFILE(QStringLiteral("CTE_VALORES"), {"ID_CTE", id, "ROTULO_CAB", "TOTAIS", "CAMPO_VLR", v, "VLR_FLT", "350.50"});
    // The carried documents are numbered from 1 while i starts at 0. The key is a prefix of 25
    // digits plus i padded to 19, which makes 44 digits and a different key for each document.
    for (int i = 0; i < 500; ++i) {
        // Odd values of i become model 1 and even ones model 55, so the 500 documents split into
        // 250 of each.
        const bool papel = i % 2 == 1;
        nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {"ID_CTE", id, "ROTULO_CAB", "NOTAS", "NRO_ITEM", QString::number(i + 1), "MOD",
                                                     papel ? "1" : "55", "CHAVE",
                                                     QStringLiteral("4324031122233300018155001%1").arg(i, 19, 10, QLatin1Char('0')), "SERIE",
                                                     "1", "NDOC", QString::number(i + 1), "NPESO", "12.5000", "DEMI", "2024-03-04"});
        // A model 1 document also gets four value rows, 1000 rows in total. The item number is
        // joined to the field name, which ties the value to its document: i = 1 is item 2 and
        // gives VBC2, VICMS2, VPROD2 and VNF2, each worth 1.25.
        if (papel)
            for (const char* v : {"VBC", "VICMS", "VPROD", "VNF"})
                nfe.INSERTFILE(QStringLiteral("CTE_VALORES"), {"ID_CTE", id, "ROTULO_CAB", "VLR-ITENS", "CAMPO_VLR",
                                                               QLatin1String(v) + QString::number(i + 1), "VLR_FLT", QStringLiteral("%1.25").arg(i)});
    }
}

} // namespace

// Creates and registers a database for the CT-e, seeds it, then runs both works in each of the
// rounds and compares their summed times. The target is only printed; the exit code does not
// depend on it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench b;
    const QString danfe = b.dir.filePath(QStringLiteral("danfe.vkq"));
    // The database is created, and its path committed under the alias in PATHIB, before the
    // TdtmNFE below is built and connected.
    vk::schema::createDatabase(vk::schema::DbKind::Danfe, parametrosConexao(danfe));
    {
        vk::db::Query p(b.gerencia->mainDb);
        p.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBAPLDANFE', 1, '', :p)"));
        p.setParam(QStringLiteral("p"), danfe);
        p.ExecSQL();
        exigeGravado(b.gerencia->dtmGerenciaCommit(), "bench_layouts_cte");
    }
    TdtmNFE nfe(*b.pathIB);
    dtmNFE = &nfe;
    nfe.dtmConectBanco(true);
    encena(nfe);
    exigeGravado(nfe.dtmNFECommit(), "bench_layouts_cte");
    const QString arquivo = b.dir.filePath(QStringLiteral("cte.txt"));

    // The request is built once, with one timestamp, so each round asks the writers for the same
    // document at the same moment.
    const vk::cte::PedidoLayout pedido{kId, {{QStringLiteral("COD_REG_TRIB"), QStringLiteral("3")}}, QDateTime::currentDateTime(), 1};
    // Runs both writers from the start on each call and joins their bytes, the sectioned text
    // first.
    const auto arquivos = [&] {
        return vk::cte::escreveCteSeccionado(nfe, pedido).bytes + vk::cte::escreveCteAcbr(nfe, pedido).bytes;
    };
    // Once to warm the statement cache.
    const QByteArray bytes = arquivos();
    // The two works alternate round by round, so that a machine busy with something else weighs
    // on both alike.
    const QStringList selects{
        QStringLiteral("SELECT * FROM CTE WHERE ID_CTE = :i"), QStringLiteral("SELECT * FROM CTE_CAB WHERE ID_CTE = :i"),
        QStringLiteral("SELECT * FROM CTE_COMPLEMENTO WHERE ID_CTE = :i"),
        QStringLiteral("SELECT * FROM CTE_VALORES WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) = 'TOTAIS'"),
        QStringLiteral("SELECT * FROM CTE_ITENS WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) IN ('NOTAS')"),
        QStringLiteral("SELECT * FROM CTE_ITENS WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) IN ('SEGURO')"),
        QStringLiteral("SELECT * FROM CTE_ITENS WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) IN ('VEICULO', 'VEITRAK')"),
        QStringLiteral("SELECT * FROM CTE_VALORES WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) = 'TOTAIS-ADC'"),
        QStringLiteral("SELECT * FROM CTE_VALORES WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) = 'IMPOSTOS'"),
        QStringLiteral("SELECT * FROM CTE_VALORES WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) = 'VLR-ITENS'"),
        QStringLiteral("SELECT * FROM CTE_VALORES WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) = 'FATURA' ORDER BY VLR_INT"),
        QStringLiteral("SELECT * FROM CTE_ITENS WHERE ID_CTE = :i AND UPPER(ROTULO_CAB) IN ('UNIDADE')")};
    // despejo sums the writers' nanoseconds and cru the raw work's. campos counts the characters
    // read, which gives the raw reading a result that is used and printed.
    qint64 despejo = 0, cru = 0, campos = 0;
    QElapsedTimer relogio;
    for (int v = 0; v < kVoltas; ++v) {
        relogio.start();
        {
            // The inner block closes the file before the clock is read, so flushing it counts here
            // just as fclose counts on the raw side.
            const QByteArray d = arquivos();
            QFile f(arquivo);
            f.open(QIODevice::WriteOnly);
            f.write(d);
        }
        despejo += relogio.nsecsElapsed();

        relogio.start();
        // The selects the two writers issue, each its own: the header rows, then each label of
        // values and items.
        for (int arquivo = 0; arquivo < 2; ++arquivo)
            for (const QString& sql : selects) {
                // A new query for each select, in the same transaction. With 12 selects run once
                // for each of the two writers, a round prepares and reads 24 of them.
                vk::db::Query q(nfe.dtbNFE, &nfe.ibtNFE);
                q.setSql(sql);
                q.setParam(QStringLiteral("i"), kId);
                // Each field is turned into text, since the writers need text as well; stepping
                // through the rows alone would leave that cost out.
                for (q.Open(); !q.Eof(); q.Next())
                    for (int c = 0; c < q.FieldCount(); ++c) campos += q.Fields(c).AsString().size();
            }
        // Here arquivo is the path again, as the loop counter of the same name is out of scope.
        // Both sides overwrite the same file.
        std::FILE* f = std::fopen(arquivo.toLocal8Bit().constData(), "wb");
        // These bytes come from the warm-up call, so the raw side pays for writing them and not
        // for composing them.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
        std::fclose(f);
        cru += relogio.nsecsElapsed();
    }

    std::printf("CT-e files of 500 carried documents, %lld bytes, %d times (%lld field characters read raw)\n", qint64(bytes.size()),
                kVoltas, campos);
    // Nanoseconds become seconds for the total and milliseconds for one round: a sum of
    // 2,000,000,000 prints as 2.000 s and, over 20 rounds, 100.0 ms a document.
    std::printf("sectioned + ACBrMonitor: %.3f s (%.1f ms a document)\n", despejo / 1e9, despejo / 1e6 / kVoltas);
    std::printf("raw selects + fwrite:    %.3f s (%.1f ms a document)\n", cru / 1e9, cru / 1e6 / kVoltas);
    // The casts keep the fraction; dividing the integers would print 1.3 as 1.
    std::printf("ratio files / raw: %.2f (target at most 1.3)\n", double(despejo) / double(cru));
    dtmNFE = nullptr;
    return 0;
}
