// Issuing a stored 500-item sales invoice as NF-e, without the emitter: the document record
// filled from the stored rows (vk::notas::PrintNotaM7) and the NF-e text file written from it
// (vk::nfe::EscritorTextoNfe) to a file. Against the raw work: the fill's reads as plain
// prepared statements (header, customer, nature, observations, the items, their products and
// complements, the tax rule and the item nature) with every value fetched, the writer's two
// NcmImposto selects per item, and the same bytes written with plain writes. Prints both times
// and the ratio.
#include "BancosBench.h"

#include <core/negocio/TabelasIbge.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmNFE.h>
#include <data/TransacaoCurta.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TextoNfe.h>
#include <sales/invoices/PreenchimentoNota.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kItens = 500;
// Fewer codes than items, so each code is shared by five of the 500 items and its tax rows are
// looked up again for each of them.
constexpr int kNcms = 100;
constexpr int kVoltas = 10;
// The header is selected by all three values, the items by the first two only. kCliente has to
// stay equal to the CODIGO written as a literal in the CLIENTES insert.
constexpr int kNroVen = 1, kIntegrador = 100, kCliente = 7;

// Cycles through kNcms consecutive codes: i = 0 gives 22021000, i = 99 gives 22021099 and i = 100
// gives 22021000 again. Seeding, products and raw selects all go through it, so each product's
// code has its tax rows.
qint64 ncmDe(int i)
{
    return 22021000 + i % kNcms;
}

// Reads every value of every row of a prepared statement with its parameters.
qint64 le(vk::db::Query& q, const QVariantMap& p)
{
    // The map's keys are the parameter names without the colon. The query keeps its SQL between
    // calls; only the values change.
    for (auto it = p.begin(); it != p.end(); ++it) q.setParam(it.key(), it.value());
    q.Open();
    // Counts the values that are not null, though every column is fetched either way. A select
    // that finds no row adds 0, as can happen for obs and adc, whose tables main does not fill.
    qint64 n = 0;
    for (; !q.Eof(); q.Next())
        for (int c = 0; c < q.FieldCount(); ++c) n += q.Fields(c).value().isNull() ? 0 : 1;
    // Closed so that the next call can open the same query with other parameters.
    q.Close();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BancosBench b;
    TdtmAplicativo& api = *b.aplicativo;
    const QString receberPath = b.dir.filePath(QStringLiteral("receber.vkq")), danfePath = b.dir.filePath(QStringLiteral("danfe.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Danfe, parametrosConexao(danfePath));
    // Both new databases are registered under their aliases, and the commit below comes before
    // TdtmReceber and TdtmNFE are built from pathIB.
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBAPLDANFE"), danfePath}}) {
        vk::db::Query q(b.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    exigeGravado(b.gerencia->dtmGerenciaCommit(), "bench_emissao_nota");
    TdtmReceber receber(*b.pathIB);
    dtmReceber = &receber;
    receber.dtmConectBanco(true);
    execBench(receber.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CNPJ, IE, UF, CIDADE, COD_PAIS, NOME_PAIS, ENDERECO, "
                                             "BAIRRO, CEP) VALUES (7, 'MECANICA SAO JOAO LTDA', 'A', 'J', '11.444.777/0001-61', '1234567890', 'RS', "
                                             "'PELOTAS', 1058, 'BRASIL', 'AV BRASIL, 10', 'CENTRO', '96010-000')"));
    exigeGravado(receber.dtmReceberCommit(), "bench_emissao_nota");
    TdtmNFE nfe(*b.pathIB);
    dtmNFE = &nfe;
    nfe.dtmConectBanco(true);
    {
        TransacaoCurta dados(nfe, "dados do benchmark");
        // Two rows for each code. The raw valida select finds the one with X_UF 'AT'; the taxas
        // select finds the one with C_UF 43, which alone carries the rates.
        for (int i = 0; i < kNcms; ++i) {
            nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", QString::number(ncmDe(i)), "X_UF", "AT", "C_UF", "0"});
            nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", QString::number(ncmDe(i)), "X_UF", "RS", "C_UF", "43", "ALIQ_NAC", "10.00",
                                                          "ALIQ_EST", "17.00", "ALIQ_IMP", "15.00"});
        }
        exigeGravado(nfe.dtmNFECommit(), "bench_emissao_nota");
    }

    // The stored invoice: 500 products, one tax rule, the nature, the header and its items.
    execBench(api.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ST_PAUTA, CST_IPI, CST_IPI_NT_V) VALUES (1, '000', 17, 'F', '50', '53')"));
    execBench(api.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (1, 'VENDA', '5.102', 'T', '01^01')"));
    // Each arg call fills the lowest numbered marker left, everywhere it occurs, so the order of
    // the calls matters. For i = 0 the row is product 1, 'PRODUTO 1', 'REF-1', with code 22021000.
    for (int i = 0; i < kItens; ++i)
        execBench(api.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, UNI_MER, COD_BAR, REF_MER, COD_NCM, COD_TRI_ICM, PRO_SERVICO) "
                                             "VALUES (%1, 'PRODUTO %1', 'UN', '%2', 'REF-%1', %3, 1, 'F')")
                                  .arg(i + 1)
                                  .arg(barras(i + 1))
                                  .arg(ncmDe(i)));
    {
        // The total agrees with the items below: 500 lines of 50 make 25000. The parameters d and
        // t each stand in two columns but are set once.
        vk::db::Query q(api.mainDb,
                        QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, NRO_NOTA, SERIE_NFE, COD_NAT, CFOP_NAT, TIPO_NOTA, NROTITULO, "
                                       "DATA_EMI, DATA_SAI, VLR_PRO, VLR_TOTAL, FINALIDADE_NFE, COD_SER) VALUES (:v, :i, :c, 1234, 1, 1, '5.102', 'S', "
                                       "'VENDA A VISTA', :d, :d, :t, :t, 1, 0)"),
                        {{QStringLiteral("v"), kNroVen}, {QStringLiteral("i"), kIntegrador}, {QStringLiteral("c"), kCliente},
                         {QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("t"), kItens * 50}});
        q.ExecSQL();
        vk::db::Query it(api.mainDb);
        // Amounts of one line agree with each other: 2 units at 25 give 50, and 17 percent of 50
        // gives 8.5. The parameter n fills both CONTROL and NRO_ITEM, the two columns the items
        // are later sorted by.
        it.setSql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, NRO_ITEM, COD_MER, QTD_MER, QTD_TOTAL, VLR_UNI, SUB_TOT, "
                                 "CST_ITEM, CFOP_ITEM, P_ICMS, BASE_ICMS, VLR_ICMS, P_BASE_ICM, COD_SER) "
                                 "VALUES (:v, :i, :n, :n, :p, 2, 2, 25, 50, '000', '5102', 17, 50, 8.5, 100, 0)"));
        for (int i = 0; i < kItens; ++i) {
            it.setParam(QStringLiteral("v"), kNroVen);
            it.setParam(QStringLiteral("i"), kIntegrador);
            it.setParam(QStringLiteral("n"), i + 1);
            it.setParam(QStringLiteral("p"), i + 1);
            it.ExecSQL();
        }
    }
    exigeGravado(api.dtmCommit(), "bench_emissao_nota");

    // The helper objects live in main, and the globals that point to them are set before the first
    // fill.
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    // emUso receives the address of Contexto::doPrograma, not the context it would return at this
    // moment.
    Tger_uteis uteis([] {
        Contexto c;
        c.emUso = &Contexto::doPrograma;
        return c;
    }());
    ger_uteis = &uteis;

    TabelasIbge ibge;
    const QVariantMap config = {{"COD_UF_EMI", 43}, {"COD_MUN_EMI", 4314902}, {"TIPO_IMP_DANF", "1"}, {"NRO_COPIAS2", 1},
                                {"TIPO_EMI", "J"}, {"CNPJ_EMI", "11.222.333/0001-81"}, {"NOM_EMI", "OFICINA MODELO LTDA"},
                                {"IE_EMI", "0961234567"}, {"COD_REG_TRIB", 3}, {"UF_EMI", "RS"}, {"COD_PAIS_EMI", 1058},
                                {"PAIS_EMI", "BRASIL"}};
    // The clock given to the writer is fixed, on the invoice's own issue date, so it does not
    // change with the moment of the run.
    vk::nfe::EscritorTextoNfe escritor(nfe, ibge, [] { return QDateTime(QDate(2026, 12, 1), QTime(10, 0, 7)); });
    const QString arquivo = b.dir.filePath(QStringLiteral("nota.txt"));
    // Shared by all runs of emite: reg is reopened and filled again each time, bytes keeps the
    // last text for the raw side, and preenchido adds up the fill times.
    vk::nfe::RegistroDocumento reg;
    QByteArray bytes;
    qint64 preenchido = 0;
    QElapsedTimer parte;
    // Fill and write; the first run warms the statement caches and the lists.
    const auto emite = [&] {
        // This timer covers only the opening of the record and the fill. The writer and the file
        // are counted by the outer timer alone.
        parte.start();
        reg.OpenFile();
        // A failed fill or text ends the program with status 1, so no times are printed for
        // incomplete work.
        if (!vk::notas::PrintNotaM7(Contexto::doPrograma(), funcoes, reg, {}, kNroVen, kIntegrador, kCliente)) {
            std::printf("fill failed\n");
            std::exit(1);
        }
        preenchido += parte.nsecsElapsed();
        const vk::nfe::TextoNota t = escritor.escreve(reg, kNroVen, config);
        if (!t.ok()) {
            std::printf("writer failed: %s\n", qPrintable(t.erro->texto()));
            std::exit(1);
        }
        // The file closes when the lambda ends, inside the outer timer, just as the raw side
        // closes its own file within the measured loop.
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(t.bytes);
        bytes = t.bytes;
    };
    emite();
    // Checked before any timing: a fill with fewer items would do less work than the raw reads it
    // is compared with.
    if (reg.tblItens.RecordCount() != kItens) {
        std::printf("fill gave %d items\n", reg.tblItens.RecordCount());
        return 1;
    }

    QElapsedTimer relogio;
    // The warm-up run has already added its fill time; without this reset the printed share would
    // hold 11 fills against 10 measured rounds.
    preenchido = 0;
    relogio.start();
    for (int v = 0; v < kVoltas; ++v) emite();
    const qint64 emitido = relogio.nsecsElapsed();

    vk::db::Database& db = api.mainDb;
    // Each query is tied to the database that holds its table: customers in receber, tax codes in
    // nfe, the rest in the main one. All are created once, outside the measured loop, and reused
    // in every round.
    vk::db::Query cab(db, &api.mainTx), cli(receber.mainDb, &receber.mainTx), nat(db, &api.mainTx), obs(db, &api.mainTx), itens(db, &api.mainTx),
        mer(db, &api.mainTx), tri(db, &api.mainTx), adc(db, &api.mainTx), pc(db, &api.mainTx), valida(nfe.dtbNFE, &nfe.ibtNFE),
        taxas(nfe.dtbNFE, &nfe.ibtNFE);
    cab.setSql(QStringLiteral("SELECT * FROM NOTA_FISCAL WHERE NRO_VEN = :v AND INTEGRADOR = :i AND COD_CLI = :c"));
    cli.setSql(QStringLiteral("SELECT * FROM CLIENTES WHERE CODIGO = :c"));
    nat.setSql(QStringLiteral("SELECT * FROM NATUREZA WHERE COD_NAT = :n"));
    obs.setSql(QStringLiteral("SELECT * FROM OBSCORPONOTA WHERE NRO_VEN = :v AND COD_CLI = :c"));
    itens.setSql(QStringLiteral("SELECT * FROM ITENS_NOTA WHERE NRO_VEN = :v AND INTEGRADOR = :i ORDER BY CONTROL, NRO_ITEM"));
    // One select brings the products of all the invoice's items, instead of one select for each
    // item.
    mer.setSql(QStringLiteral("SELECT COD_RED, NOM_MER, UNI_MER, UNI_TRIB, IND_UNI_TRIB, COD_BAR, REF_MER, COD_NCM, COD_CEST, COD_TRI_ICM, "
                              "COD_LIST_SERV, PRO_SERVICO, IND_IMPORT, C_UF_ORIG, P_ORIGEM, ALIQ_IR, PGLP, PGNN, PGNI, VPART, P_BIO_COMB FROM MERCADORIAS WHERE COD_RED IN (SELECT COD_MER FROM ITENS_NOTA WHERE NRO_VEN = :v AND INTEGRADOR = :i)"));
    tri.setSql(QStringLiteral("SELECT * FROM TRIBUTOS_ICM WHERE COD_TRIB = :t"));
    adc.setSql(QStringLiteral("SELECT * FROM INFO_ADC_ITEM WHERE NRO_VEN = :v AND INTEGRADOR = :i"));
    pc.setSql(QStringLiteral("SELECT TIPO_PC, PC_ISENTO FROM NATUREZA WHERE COD_NAT = :n"));
    valida.setSql(QStringLiteral("SELECT NRO_NCM FROM NCMIMPOSTO WHERE NRO_NCM = :n AND X_UF = 'AT'"));
    taxas.setSql(QStringLiteral("SELECT ALIQ_NAC, ALIQ_EST, ALIQ_IMP FROM NCMIMPOSTO WHERE C_UF = :u AND NRO_NCM = :n"));
    // Restarted only after the SQL texts are set, so the raw time begins with the first read.
    relogio.restart();
    qint64 campos = 0;
    for (int v = 0; v < kVoltas; ++v) {
        campos += le(cab, {{QStringLiteral("v"), kNroVen}, {QStringLiteral("i"), kIntegrador}, {QStringLiteral("c"), kCliente}});
        campos += le(cli, {{QStringLiteral("c"), kCliente}});
        campos += le(nat, {{QStringLiteral("n"), 1}});
        campos += le(obs, {{QStringLiteral("v"), kNroVen}, {QStringLiteral("c"), kCliente}});
        campos += le(itens, {{QStringLiteral("v"), kNroVen}, {QStringLiteral("i"), kIntegrador}});
        campos += le(mer, {{QStringLiteral("v"), kNroVen}, {QStringLiteral("i"), kIntegrador}});
        campos += le(adc, {{QStringLiteral("v"), kNroVen}, {QStringLiteral("i"), kIntegrador}});
        campos += le(tri, {{QStringLiteral("t"), 1}});
        campos += le(pc, {{QStringLiteral("n"), 1}});
        // Two selects for each item, repeated codes included: 1000 in a round and 10000 over the
        // 10 rounds.
        for (int i = 0; i < kItens; ++i) {
            campos += le(valida, {{QStringLiteral("n"), ncmDe(i)}});
            campos += le(taxas, {{QStringLiteral("u"), 43}, {QStringLiteral("n"), ncmDe(i)}});
        }
        // Writes the text of the last issue to the same path, so both sides put the same number of
        // bytes on the same disk.
        std::FILE* f = std::fopen(arquivo.toLocal8Bit().constData(), "wb");
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
        std::fclose(f);
    }
    const qint64 cru = relogio.nsecsElapsed();

    std::printf("NF-e of %d items filled and written, %lld bytes, %d times (%lld values read raw)\n", kItens, qint64(bytes.size()), kVoltas, campos);
    std::printf("fill + writer:           %.3f s (%.1f ms a document)\n", emitido / 1e9, emitido / 1e6 / kVoltas);
    // This time is already contained in the line above it; what remains there is the writer, the
    // file and the calls around them.
    std::printf("  of which the fill:     %.3f s\n", preenchido / 1e9);
    std::printf("raw reads + fwrite:      %.3f s (%.1f ms a document)\n", cru / 1e9, cru / 1e6 / kVoltas);
    std::printf("ratio issue / raw: %.2f\n", double(emitido) / double(cru));
    // The globals point at locals of main, so they are cleared before those objects are destroyed
    // on return.
    frmFuncoesAplicativo = nullptr;
    ger_uteis = nullptr;
    dtmNFE = nullptr;
    dtmReceber = nullptr;
    return 0;
}
