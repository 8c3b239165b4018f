// Writes the document text file of a 500-item NF-e through the writer, and does the raw work it
// issues on the same database: the same two NcmImposto selects per item as plain prepared
// statements and the same bytes written to a file with plain writes, in turns over five rounds.
// Prints the medians and their ratio (target: at most 2).
#include "BancosBench.h"

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <data/TransacaoCurta.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TextoNfe.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include "Contagem.h"

namespace {

constexpr int kItens = 500;
constexpr int kNcms = 100;
constexpr int kVoltas = 20;
constexpr int kRodadas = 5;
// Four documents a round. The division is whole, so kVoltas has to stay a multiple of kRodadas: 22
// would still run 20 documents while the report printed 22.
constexpr int kPorRodada = kVoltas / kRodadas;

// Both the seeded rows and the items take their codes from here, so every lookup has a row to
// find. The codes run from 22021000 to 22021099, and item 100 has the same code as item 0.
qint64 ncmDe(int i)
{
    return 22021000 + i % kNcms;
}

// Builds note 1 in memory with its kItens items. Each row is begun first, then its fields are set
// by name, and it is posted last: the note with Post, each item with postaItem.
void preenche(vk::nfe::RegistroDocumento& reg)
{
    reg.OpenFile();
    reg.novaNota(1);
    // The totals agree with the items below: 500 items of 100.00 make 50000.00, and adding 123.45
    // freight and taking off 67.89 discount gives 50055.56. Change kItens or an item value and
    // these have to follow.
    const QVariantMap nota = {{"Modelo", 55}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "1000"},
                              {"Dat_emi_not", "05/03/2024"}, {"cfop_not", "5.102"}, {"finalidade_nfe", 1},
                              {"nom_not", QString::fromUtf8("Mecânica São João Ltda")}, {"cnpj_not", "11.444.777/0001-61"},
                              {"IE_not", "1234567890"}, {"end_not", "Av. Brasil"}, {"bai_not", "Centro"}, {"mun_not", "Pelotas"},
                              {"uf_not", "RS"}, {"cep_not", "96010-000"}, {"vlr_tot_pro_not", "50000.00"}, {"vlr_fre_not", "123.45"},
                              {"vlr_desc_not", "67.89"}, {"vlr_total_not", "50055.56"}, {"desc_porc_cota", "12.00"}};
    for (auto it = nota.begin(); it != nota.end(); ++it) reg.tblNotas.FieldByName(it.key()).setValue(it.value());
    reg.tblNotas.Post();
    // The five codes rotate by item number, so each is used by 100 of the 500 items and the writer
    // does not see just one kind of tax situation.
    static const char* const csts[] = {"000", "010", "020", "040", "060"};
    for (int i = 0; i < kItens; ++i) {
        reg.novoItem(1);
        const QVariantMap item = {{"cod_pro", QString::number(1000 + i)}, {"nom_pro", QStringLiteral("Produto %1 ção").arg(i)},
                                  {"cod_bar", "7891000315507"}, {"cod_ncm", QString::number(ncmDe(i))}, {"cfop_item", "5102"},
                                  {"un_pro", "UN"}, {"qtd_pro", "4"}, {"vlr_uni_pro", "25.00"}, {"sub_tot_pro", "100.00"},
                                  {"st_pro", csts[i % 5]}, {"icm_pro", "18"}, {"bc_icms", 100.0}, {"bc_icms_s", 130.0},
                                  {"icm_pro_st", 18.0}, {"perc_red_icms", 10.0}, {"tipo_pis", "PISALIQ"}, {"pis_cst", 1},
                                  {"pis_vbc", 100.0}, {"pis_ppis", 1.65}, {"tipo_cofins", "COFINSALIQ"}, {"cofins_cst", 1.0},
                                  {"cofins_vbc", 100.0}, {"cofins_aliq", 7.6}, {"nro_item", i + 1}};
        for (auto it = item.begin(); it != item.end(); ++it) reg.tblItens.FieldByName(it.key()).setValue(it.value());
        reg.postaItem();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench b;
    const QString danfe = b.dir.filePath(QStringLiteral("danfe.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Danfe, parametrosConexao(danfe));
    {
        // The row giving the path of the new database is committed before TdtmNFE is built and
        // connected below.
        vk::db::Query p(b.gerencia->mainDb);
        p.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBAPLDANFE', 1, '', :p)"));
        p.setParam(QStringLiteral("p"), danfe);
        p.ExecSQL();
        exigeGravado(b.gerencia->dtmGerenciaCommit(), "bench_texto_nfe");
    }
    TdtmNFE nfe(*b.pathIB);
    // The global points to a local object; it is set back to null at the end of the run, while nfe
    // still exists.
    dtmNFE = &nfe;
    nfe.dtmConectBanco(true);
    {
        TransacaoCurta dados(nfe, "dados do benchmark");
        // Each code gets two rows, one for each select timed below: the AT row answers the check
        // by X_UF, and the RS row, with C_UF 43, gives the rates. The AT row has C_UF 0, so the
        // rate select does not pick it up.
        for (int i = 0; i < kNcms; ++i) {
            nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", QString::number(ncmDe(i)), "X_UF", "AT", "C_UF", "0"});
            nfe.INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", QString::number(ncmDe(i)), "X_UF", "RS", "C_UF", "43", "ALIQ_NAC",
                                                          "10.00", "ALIQ_EST", "17.00", "ALIQ_IMP", "15.00"});
        }
        exigeGravado(nfe.dtmNFECommit(), "bench_texto_nfe");
    }
    TabelasIbge ibge;
    // COD_UF_EMI is 43, the C_UF of the seeded RS rows and the value the raw rate select is given.
    const QVariantMap config = {{"COD_UF_EMI", 43}, {"COD_MUN_EMI", 4314902}, {"TIPO_IMP_DANF", "1"}, {"NRO_COPIAS2", 1},
                                {"TIPO_EMI", "J"}, {"CNPJ_EMI", "11.222.333/0001-81"}, {"NOM_EMI", "OFICINA MODELO LTDA"},
                                {"IE_EMI", "0961234567"}, {"COD_REG_TRIB", 3}, {"UF_EMI", "RS"}, {"COD_PAIS_EMI", 1058},
                                {"PAIS_EMI", "BRASIL"}};
    vk::nfe::RegistroDocumento reg;
    preenche(reg);
    // The clock handed to the writer is fixed, so the time it sees is the same for every document.
    vk::nfe::EscritorTextoNfe escritor(nfe, ibge, [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7)); });
    const QString arquivo = b.dir.filePath(QStringLiteral("nota.txt"));

    // Once each to warm the statement cache and the lists.
    vk::nfe::TextoNota t = escritor.escreve(reg, 1, config);
    // A failed first document ends the program with code 1 before anything is timed. The error is
    // read only in this branch.
    if (!t.ok()) {
        std::printf("writer failed: %s\n", qPrintable(t.erro->texto()));
        return 1;
    }
    // Kept apart because t is overwritten in every round; the raw side writes these same bytes
    // each time.
    const QByteArray bytes = t.bytes;
    // What the timed sides do, counted apart under callgrind (bench/contagens.sh).
    vk::bench::marca("preparo");

    // Both statements are set up ahead of the rounds, so that cost is left out of the raw time.
    vk::db::Query valida(nfe.dtbNFE, &nfe.ibtNFE), taxas(nfe.dtbNFE, &nfe.ibtNFE);
    valida.setSql(QStringLiteral("SELECT NRO_NCM FROM NCMIMPOSTO WHERE NRO_NCM = :n AND X_UF = 'AT'"));
    taxas.setSql(QStringLiteral("SELECT ALIQ_NAC, ALIQ_EST, ALIQ_IMP FROM NCMIMPOSTO WHERE C_UF = :u AND NRO_NCM = :n"));
    // The writer and its raw work take turns over five rounds of four documents, so both see the
    // machine alike; the medians of the rounds are compared.
    std::vector<qint64> escritos, crus;
    // Counts the raw selects that found a row. With all codes seeded it should reach 20,000: 2
    // selects for each of 500 items in 20 documents. A lower figure means the seeded rows and the
    // lookups no longer match.
    qint64 achados = 0;
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        relogio.start();
        for (int v = 0; v < kPorRodada; ++v) {
            t = escritor.escreve(reg, 1, config);
            // Opening for writing empties the file, so each document replaces the last. The file
            // is closed when f goes out of scope, still inside the timed span.
            QFile f(arquivo);
            f.open(QIODevice::WriteOnly);
            f.write(t.bytes);
        }
        // Stored as nanoseconds per document, not per round.
        escritos.push_back(relogio.nsecsElapsed() / kPorRodada);
        vk::bench::marca("obra");
        relogio.start();
        for (int v = 0; v < kPorRodada; ++v) {
            // One document's worth of lookups: 1,000 selects, with no reuse of results although
            // each code comes up five times. Each query is closed before its next parameters are
            // set.
            for (int i = 0; i < kItens; ++i) {
                valida.setParam(QStringLiteral("n"), ncmDe(i));
                valida.Open();
                achados += valida.Eof() ? 0 : 1;
                valida.Close();
                taxas.setParam(QStringLiteral("u"), 43);
                taxas.setParam(QStringLiteral("n"), ncmDe(i));
                taxas.Open();
                achados += taxas.Eof() ? 0 : 1;
                taxas.Close();
            }
            // Binary mode keeps line ends from being translated, so the file gets exactly the
            // bytes the writer produced.
            std::FILE* f = std::fopen(arquivo.toLocal8Bit().constData(), "wb");
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
            std::fclose(f);
        }
        crus.push_back(relogio.nsecsElapsed() / kPorRodada);
        vk::bench::marca("bruto");
    }
    // One slow round does not move the median: 10, 10, 11, 12 and 40 give 11, where the mean would
    // be 16.6.
    const double escrito = mediana(escritos), cru = mediana(crus);

    std::printf("NF-e of %d items, %lld bytes, %d times in five rounds in turns (%lld rows found by the raw selects)\n", kItens,
                qint64(bytes.size()), kVoltas, achados);
    std::printf("writer:                  %.1f ms a document (median)\n", escrito / 1e6);
    std::printf("raw selects + fwrite:    %.1f ms a document (median)\n", cru / 1e6);
    std::printf("ratio writer / raw: %.2f (target at most 2)\n", escrito / cru);
    dtmNFE = nullptr;
    // The exit code lets a script judge the run: 0 when the target is met, a ratio of exactly 2
    // included, 2 when it is missed, and 1 for the writer failure above.
    return escrito / cru > 2 ? 2 : 0;
}
