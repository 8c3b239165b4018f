// The MDF-e after its entry: its number drawn at the first print under "MDFE" and kept, its
// staging rows field by field (route states, CEPs, totals present only with a value, the
// contracting party, the owners of hired vehicles, plates cleaned, the insurer's CNPJ), a party or
// plate the authority would refuse stopping it whole, a staging killed midway leaving nothing,
// the status a transmission state gives, and the deletion whole or absent, also when killed.
#include "MdfeListaFixture.h"

#include <data/dtmAplicativo.h>
#include <fiscal/cte/EncenacaoCte.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

namespace {

using vk::cte::CteEncenado;
using vk::cte::NumeroCte;

// Shared by the tests that run in the parent process. `encena` numbers and stages in one go; tests
// that must stage without drawing a number call `EncenaMdfe` directly.
class EncenacaoMdfe : public vk::test::MdfeListaFixture {
protected:
    // Numbers the manifest before staging it. The numbering check is an EXPECT, so after a failure
    // the staging still runs and the caller has to assert on the returned result.
    CteEncenado encena(int codigo)
    {
        const NumeroCte n = numera(codigo);
        EXPECT_TRUE(n) << n.motivo().toStdString();
        return vk::mdfe::EncenaMdfe(contexto(), codigo, QString());
    }
    // A short view of the CTE_CAB rows, one string per row with "|" between columns. COALESCE
    // makes a NULL visible as "-", so a person's row reads "VEIC3|-|98765432100|F|DONO PESSOA".
    QStringList partes(int id) { return encenadas("CTE_CAB", "ROTULO_CAB, COALESCE(CNPJ, '-'), COALESCE(CPF, '-'), TIPO, COALESCE(XNOME, '-')", id); }
    // The cast to a fixed scale keeps floating-point noise out of the text that is compared: a
    // weight of 1250.5 reads "1250.5".
    QStringList valores(int id) { return encenadas("CTE_VALORES", "CAMPO_VLR, CAST(VLR_FLT AS NUMERIC(18,4)), VLR_INT", id); }
};

TEST_F(EncenacaoMdfe, TheFirstPrintNumbersUnderMdfeAndASecondKeepsTheNumber)
{
    // Both manifests exist before either is numbered, so the number follows the order of the
    // `numera` calls and not the order of creation.
    const int a = manifesto(), b = manifesto();
    const NumeroCte primeiro = numera(a);
    ASSERT_TRUE(primeiro) << primeiro.motivo().toStdString();
    EXPECT_TRUE(primeiro.novo);
    EXPECT_EQ(primeiro.numero, 1);
    EXPECT_EQ(mdfe(a), QStringLiteral("1|F|0-Aguardando|-"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_NOTA, SERIE_NOTA, NRO_NOTA FROM NUMERO_NF")), QStringList{QStringLiteral("MDFE|1|1")});
    // The second call finds the number already on the manifest: same 1, `novo` false, counter not
    // touched.
    const NumeroCte segundo = numera(a);
    EXPECT_EQ(segundo.numero, 1);
    EXPECT_FALSE(segundo.novo);
    // The CT-e keep their own count; a number given back under "MDFE" goes first to the next one.
    funcoes->Repor_Numero_NF(QStringLiteral("MDFE"), 9, 0, 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The counter stands at 1, so a plain draw would give 2. The returned 9 wins, and using it
    // empties the list of returned numbers.
    EXPECT_EQ(numera(b).numero, 9);
    EXPECT_TRUE(repostos().isEmpty());
    // A CT-e's code is not a manifest's.
    const int cte = salva();
    EXPECT_FALSE(numera(cte));
    EXPECT_EQ(numera(cte).motivo(), QString::fromUtf8("MDFE %1 não localizado.").arg(cte));
    // No MDF-e series configured: numbered within series 0.
    const int semSerie = manifesto(QStringLiteral("SERIE_CTE = 0"));
    // Each series has its own row in NUMERO_NF, so series 0 starts again at 1. The row of series 1
    // still says 1 afterwards: the 9 came from the returned numbers and did not move the counter.
    EXPECT_EQ(numera(semSerie).numero, 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT SERIE_NOTA, NRO_NOTA FROM NUMERO_NF WHERE TIPO_NOTA = 'MDFE' ORDER BY SERIE_NOTA")),
              (QStringList{"0|1", "1|1"}));
}

TEST_F(EncenacaoMdfe, EveryStagedRowFieldByField)
{
    const int codigo = manifesto();
    // The line break is put together with ASCII_CHAR inside the SQL, and the XOBSFISCO check
    // further down expects it back as "\r\n", unchanged.
    sql(QStringLiteral("UPDATE CTE SET OBS_ICMS = 'SC' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'PR' WHERE NRO_CTE = %1").arg(codigo));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const CteEncenado e = encena(codigo);
    ASSERT_TRUE(e) << e.motivo().toStdString();
    ASSERT_GT(e.id, 0);
    EXPECT_EQ(e.modelo, 58);
    EXPECT_EQ(e.numero, 1);
    EXPECT_EQ(e.serie, 1);
    // Rounded to two places first, so the text compared has a fixed form, "15000.50" with its
    // final zero.
    EXPECT_EQ(e.total.round(2).toString(), QStringLiteral("15000.50"));

    // "-" and -1 stand for NULL here, which keeps a column left empty apart from one staged as 0:
    // TPIMP must be 0, while TOMA must be NULL. DATACTE is day first, DHEMI is in ISO form.
    EXPECT_EQ(encenadas("CTE", "NCT, SERIE, COALESCE(CNPJ_CTE, '-'), DATACTE, STATUSCTE, COALESCE(EMAIL_1, '-'), COALESCE(EMAIL_2, '-'), "
                               "COALESCE(EMAIL_3, '-'), CUF, MOD, DHEMI, TPIMP, VERPROC, COALESCE(TPCTE, '-'), MODAL, TPSERV, CMUNINI, XMUNINI, "
                               "UFINI, CMUNFIM, XMUNFIM, UFFIM, COALESCE(XDETRETIRA, '-'), COALESCE(TOMA, -1)",
                        e.id),
              QStringList{QStringLiteral("1|1|-|10/12/2026|0|-|-|-|0|58|2026-12-10T10:20:30|0|0|-|1|1|4314902|PORTO ALEGRE|RS|4106902|CURITIBA|PR|-|-1")});
    // The CEPs and the route states under the CT-e's complement columns.
    EXPECT_EQ(encenadas("CTE_COMPLEMENTO", "XCARACSER, XCARACAD, COALESCE(XEMI, '-'), ORIGCALC, COALESCE(DESTCALC, '-'), PRODPRED, XOUTCAT, DPREV, "
                                           "XOBS, XOBSFISCO",
                        e.id),
              QStringList{QStringLiteral("90.010-000|80.010-000|-|4314902|-|SOJA EM GRAOS|05 - Carga Geral|11/12/2026|Carga lonada|SC\r\nPR")});
    // Each total uses one of the two value columns and leaves the other at 0: weight and value go
    // to VLR_FLT, the counts and the unit code to VLR_INT.
    EXPECT_EQ(valores(e.id), (QStringList{"qCarga|1250.5|0", "vCarga|15000.5|0", "cUnid|0|1", "qNfe|0|1", "qcte|0|1"}));
    // DISTINCT folds the five rows into one, so a single row in the result proves that they share
    // the label.
    EXPECT_EQ(encenadas("CTE_VALORES", "DISTINCT ROTULO_CAB", e.id), QStringList{QStringLiteral("TOTAIS")});
    // The contracting party as a customer party row, the driver in the emitter's town, the owner
    // of the hired trailer (a person: CPF, "F", its RNTRC under CEP, its kind under CPAIS).
    EXPECT_EQ(encenadas("CTE_CAB", "ROTULO_CAB, COALESCE(CNPJ, '-'), COALESCE(CPF, '-'), TIPO, COALESCE(IE, '-'), XNOME, COALESCE(XMUN, '-'), "
                                   "COALESCE(UF, '-'), COALESCE(CEP, '-'), COALESCE(CMUN, '-'), COALESCE(CPAIS, '-'), COALESCE(XPAIS, '-')",
                        e.id),
              (QStringList{"CONTRATANT|33444555000166|-|J|123/4567890|REMETENTE LTDA|PORTO ALEGRE|RS|90010-000|0|1058|BRASIL",
                           "MOTORISTA|-|12345678909|F|-|JOAO MOTORISTA|PORTO ALEGRE|RS|-|0|1058|BRASIL",
                           "VEIC3|-|98765432100|F|ISENTO|DONO PESSOA|-|SC|12345678|-|1|-"}));
    // The lines in their order (the insurance is line 1 too): documents (CT-e and NF-e), the
    // trailer, the traction unit ("99999") last; plates cleaned, the insurer's CNPJ under RENAVAM,
    // the endorsement under CHAVE.
    EXPECT_EQ(encenadas("CTE_ITENS", "ROTULO_CAB, NRO_ITEM, COALESCE(MOD, -1), COALESCE(CHAVE, '-'), COALESCE(CINT, -1), COALESCE(PLACA, '-'), "
                                     "COALESCE(RENAVAM, '-'), COALESCE(TPPROP, '-'), COALESCE(UF, '-')",
                        e.id),
              (QStringList{QStringLiteral("NOTAS|1|57|%1|-1|-|-|-|-").arg(vk::test::nfe::kChaveCte), "SEGURO|1|-1|AVERB-0001|-1|-|55666777000188|-|-",
                           QStringLiteral("NOTAS|2|55|%1|-1|-|-|-|-").arg(vk::test::nfe::kChaveNfe),
                           "VEICULO|4|-1|-|3|BBB2C22|-|T|SC", "VEITRAK|99999|-1|-|1|ABC1234|12345678901|P|RS"}));
    // `last()` picks the traction unit, whose line number 99999 sorts it behind the other rows. It
    // needs a non-empty list.
    EXPECT_EQ(encenadas("CTE_ITENS", "CAST(TARA AS NUMERIC(18,1)), CAST(CAPKG AS NUMERIC(18,1)), CAST(CAPM3 AS NUMERIC(18,1)), TPVEIC, TPROD, TPCAR",
                        e.id)
                  .last(),
              QStringLiteral("8000|25000|80.5|0|3|2"));
    // Index 1 is the insurance row, between the two documents in the order checked above.
    // `value()` gives an empty string when the row is absent, so the test fails there without
    // stopping the process. NDOC carries the contracting party's CNPJ.
    EXPECT_EQ(encenadas("CTE_ITENS", "RESPSEG, XSEG, NAPOL, NDOC", e.id).value(1), QStringLiteral("2|SEGURADORA DO SUL|AP-2026/77|33444555000166"));
}

// Each manifest against the rows it must and must not produce.
TEST_F(EncenacaoMdfe, RowsThatDependOnTheManifest)
{
    // An empty `valores` or `veiculosEncenados` means "not checked", not "expect no rows".
    // `partes` is different: it is compared whenever `veiculos` is filled, so an empty `partes`
    // beside a vehicle demands that CTE_CAB has no rows.
    struct Caso {
        const char* nome;
        QString ajustes;                 // the header's SET list
        QList<QPair<int, int>> veiculos; // line number and vehicle, in place of the usual ones
        QStringList valores, partes;     // expected "CAMPO_VLR" names and CTE_CAB rows
        QStringList veiculosEncenados;   // "label|line|plate"
    };
    const QString dono5 = QStringLiteral("VEIT5|55444333000122|-|J|FROTA TERCEIRA");
    const QString emitente = QStringLiteral("CONTRATANT|11222333000181|-|J|TRANSPORTES MODELO");
    const QString motorista = QStringLiteral("MOTORISTA|-|12345678909|F|JOAO MOTORISTA");
    const Caso casos[] = {
        {"weight 0 and no CT-e: no qCarga, no qcte", QStringLiteral("VLR_PESO_VOL = 0, COD_RECEB = 0"), {},
         {"vCarga", "cUnid", "qNfe"}, {}, {}},
        {"no contracting party, no hired vehicle: no CONTRATANT", QStringLiteral("COD_REMET = 0"), {{99999, 1}},
         {}, {motorista}, {"VEITRAK|99999|ABC1234"}},
        {"no contracting party, two hired vehicles: the emitter after each owner", QStringLiteral("COD_REMET = 0"), {{99999, 5}, {4, 4}},
         {}, {motorista, "VEIC4|77666555000144|-|J|DONO FROTA", emitente, dono5, emitente}, {"VEICULO|4|CCC3333", "VEITRAK|99999|DDD4E44"}},
        {"a contracting party and a hired traction unit: one CONTRATANT, the customer", QString(), {{99999, 5}},
         {}, {"CONTRATANT|33444555000166|-|J|REMETENTE LTDA", motorista, dono5}, {"VEITRAK|99999|DDD4E44"}},
        {"no driver", QStringLiteral("COD_MOTORISTA = 0, COD_REMET = 0"), {{99999, 1}}, {}, {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const int codigo = cabecalho(k.ajustes);
        nota(codigo, 1, 57, vk::test::nfe::kChaveCte);
        nota(codigo, 2, 1, QString()); // a paper note gives no row
        for (const auto& [item, vei] : k.veiculos) veiculo(codigo, item, vei);
        ASSERT_TRUE(aplicativo->dtmCommit());
        const CteEncenado e = encena(codigo);
        ASSERT_TRUE(e) << e.motivo().toStdString();
        if (!k.valores.isEmpty()) {
            EXPECT_EQ(encenadas("CTE_VALORES", "CAMPO_VLR", e.id), k.valores);
        }
        // Keyed on `veiculos` and not on `partes`, so that the "no driver" case, whose expected
        // list is empty, is really compared.
        if (!k.veiculos.isEmpty()) {
            EXPECT_EQ(partes(e.id), k.partes);
        }
        if (!k.veiculosEncenados.isEmpty()) {
            // `mid(1)` drops the first row, the single NOTAS line. This holds because these
            // manifests have one document that is carried and no insurance line ahead of the
            // vehicles.
            EXPECT_EQ(encenadas("CTE_ITENS", "ROTULO_CAB, NRO_ITEM, PLACA", e.id).mid(1), k.veiculosEncenados);
        }
        // One document row: the paper note is not carried; no insurance line, no insurance row.
        EXPECT_EQ(encenadas("CTE_ITENS", "ROTULO_CAB", e.id).count(QStringLiteral("NOTAS")), 1);
        EXPECT_EQ(encenadas("CTE_ITENS", "ROTULO_CAB", e.id).count(QStringLiteral("SEGURO")), 0);
    }
    // The insurance line the entry writes with nothing to propose carries nothing: no row.
    const int vazio = cabecalho();
    // Only the key columns are filled, so every insurance field of this line is left at its column
    // default.
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM) VALUES (%1, 'SEGURO', 1)").arg(vazio));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const CteEncenado e = encena(vazio);
    ASSERT_TRUE(e);
    EXPECT_TRUE(encenadas("CTE_ITENS", "ROTULO_CAB", e.id).isEmpty());
}

// A staging the authority would refuse stops whole, naming why; an earlier staging of the same
// manifest and another document's rows stand.
TEST_F(EncenacaoMdfe, ARefusedStagingLeavesNothingOfIt)
{
    // This manifest is numbered first and takes 1, so the one under test gets 2. That is the NCT
    // the checks below look for.
    const int outro = manifesto();
    ASSERT_TRUE(encena(outro));
    const int codigo = manifesto();
    const CteEncenado antes = encena(codigo);
    ASSERT_TRUE(antes);
    // Counts the staged rows of both manifests together, so a loss or a leftover in either one
    // shows.
    const int linhasAntes = totalEncenado();
    // `preparo` brings in one fault and `desfaz` takes it out again. The cases share one manifest,
    // so without the undo a later case could stop on the fault of an earlier one and report the
    // wrong message.
    struct Caso {
        const char* nome;
        QString preparo, desfaz; // on the receivables (customer) or main (vehicle) database
        bool principal;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"contracting party inactive", QStringLiteral("UPDATE CLIENTES SET ATIVO = 'I' WHERE CODIGO = 7"),
         QStringLiteral("UPDATE CLIENTES SET ATIVO = 'A' WHERE CODIGO = 7"), false,
         "Cliente 7 (contratante) não localizado ou inativo: o documento não foi enviado."},
        {"contracting party missing", QStringLiteral("UPDATE CTE SET COD_REMET = 99 WHERE NRO_CTE = %1").arg(codigo),
         QStringLiteral("UPDATE CTE SET COD_REMET = 7 WHERE NRO_CTE = %1").arg(codigo), true,
         "Cliente 99 (contratante) não localizado ou inativo: o documento não foi enviado."},
        {"a trailer's plate of five characters", QStringLiteral("UPDATE CTE_ITEM SET COD_VEICULO = 6 WHERE NRO_CTE = %1 AND NRO_ITEM = 4").arg(codigo),
         QStringLiteral("UPDATE CTE_ITEM SET COD_VEICULO = 3 WHERE NRO_CTE = %1 AND NRO_ITEM = 4").arg(codigo), true,
         "A placa do veículo 6 (XY-12) não tem sete letras e números: corrija-a no cadastro de veículos."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.principal) {
            sql(k.preparo);
            ASSERT_TRUE(aplicativo->dtmCommit());
        } else {
            rec(k.preparo);
            ASSERT_TRUE(receber->dtmReceberCommit());
        }
        // Called directly and not through `encena`: the manifest already has its number, and only
        // the staging is under test.
        const CteEncenado r = vk::mdfe::EncenaMdfe(contexto(), codigo, QString());
        EXPECT_FALSE(r);
        EXPECT_EQ(r.motivo(), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(totalEncenado(), linhasAntes);
        // The total alone could match with rows swapped, so the earlier staging is also looked up
        // by its own id.
        EXPECT_EQ(encenadas("CTE", "NCT", antes.id), QStringList{QStringLiteral("2")});
        if (k.principal) {
            sql(k.desfaz);
            ASSERT_TRUE(aplicativo->dtmCommit());
        } else {
            rec(k.desfaz);
            ASSERT_TRUE(receber->dtmReceberCommit());
        }
    }
    // Staged again: the earlier staging replaced, not doubled.
    const CteEncenado depois = vk::mdfe::EncenaMdfe(contexto(), codigo, QString());
    // A new id, an unchanged total and nothing left under the old id together show a replacement.
    // A second copy would raise the total.
    ASSERT_TRUE(depois) << depois.motivo().toStdString();
    EXPECT_NE(depois.id, antes.id);
    EXPECT_EQ(totalEncenado(), linhasAntes);
    EXPECT_TRUE(encenadas("CTE", "NCT", antes.id).isEmpty());
    // A CT-e's code is not staged as a manifest.
    EXPECT_EQ(vk::mdfe::EncenaMdfe(contexto(), salva(), QString()).gravou(), false);
}

TEST_F(EncenacaoMdfe, TheStatusATransmissionStateGives)
{
    // States 2 to 5 give "1-Ativo" and 8 gives "2-Encerrado". For the others the result equals the
    // status passed in, here `kAguardando`.
    const struct {
        int estado;
        const char* status;
    } casos[] = {{0, "0-Aguardando"}, {1, "0-Aguardando"}, {2, "1-Ativo"}, {3, "1-Ativo"}, {4, "1-Ativo"},
                 {5, "1-Ativo"},      {6, "0-Aguardando"}, {7, "0-Aguardando"}, {8, "2-Encerrado"}, {9, "0-Aguardando"}};
    for (const auto& k : casos) EXPECT_EQ(vk::mdfe::statusDoEstado(k.estado, vk::mdfe::kAguardando), QLatin1String(k.status)) << k.estado;
    // Passing a different current status shows that 6 and 1 hand it back unchanged and do not
    // reset it to "0-Aguardando".
    EXPECT_EQ(vk::mdfe::statusDoEstado(6, vk::mdfe::kEncerrado), vk::mdfe::kEncerrado);
    EXPECT_EQ(vk::mdfe::statusDoEstado(1, vk::mdfe::kAtivo), vk::mdfe::kAtivo);
    // Written only when the state gives one.
    const int codigo = manifesto();
    // A state that changes nothing still counts as success. The leading 0 in the row is the
    // number: this manifest was never numbered.
    ASSERT_TRUE(vk::mdfe::GravaStatusMdfe(contexto(), codigo, 1));
    EXPECT_EQ(mdfe(codigo), QStringLiteral("0|F|0-Aguardando|-"));
    ASSERT_TRUE(vk::mdfe::GravaStatusMdfe(contexto(), codigo, 8));
    EXPECT_EQ(mdfe(codigo), QStringLiteral("0|F|2-Encerrado|-"));
    // State 6 comes after the closing and must not reopen the manifest: "2-Encerrado" stays.
    ASSERT_TRUE(vk::mdfe::GravaStatusMdfe(contexto(), codigo, 6));
    EXPECT_EQ(mdfe(codigo), QStringLiteral("0|F|2-Encerrado|-"));
    // Marked emitted: the status from the state while not yet marked, kept after.
    const int outro = manifesto();
    ASSERT_TRUE(vk::mdfe::MarcaMdfeEmitido(contexto(), outro, QStringLiteral("K1"), 3));
    EXPECT_EQ(mdfe(outro), QStringLiteral("0|T|1-Ativo|K1"));
    ASSERT_TRUE(vk::mdfe::GravaStatusMdfe(contexto(), outro, 8));
    // State 5 alone would give "1-Ativo", but the manifest is already marked, so the status
    // remains "2-Encerrado" while the key still moves from K1 to K2.
    ASSERT_TRUE(vk::mdfe::MarcaMdfeEmitido(contexto(), outro, QStringLiteral("K2"), 5));
    EXPECT_EQ(mdfe(outro), QStringLiteral("0|T|2-Encerrado|K2"));
}

// ---- killed while staging ----

TEST_F(EncenacaoMdfe, KilledWhileStagingLeavesTheEarlierStagingWhole)
{
    const int codigo = manifesto();
    const CteEncenado antes = encena(codigo);
    ASSERT_TRUE(antes);
    const int linhasAntes = totalEncenado();
    // The child works on the same database folder, so this process closes its modules before
    // starting it and reopens them once it is dead.
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(QStringLiteral("EncenacaoMdfeFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    // Two checks are needed: that the child was killed, and that it printed its marker. Without
    // the marker it might have died before reaching the staging rows, and the test would prove
    // nothing.
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA CTE_ITENS"))) << fim.saida.toStdString();
    reabreModulos();
    nfe->dtmConectBanco(true);
    EXPECT_EQ(totalEncenado(), linhasAntes);
    EXPECT_EQ(encenadas("CTE", "NCT", antes.id), QStringList{QStringLiteral("1")});
    const CteEncenado depois = vk::mdfe::EncenaMdfe(contexto(), codigo, QString());
    ASSERT_TRUE(depois) << depois.motivo().toStdString();
    // Staging again after the kill replaces the earlier rows, so the total is the same as before.
    EXPECT_EQ(totalEncenado(), linhasAntes);
}

// The name is the link to the parent, which starts this suite with the filter
// "EncenacaoMdfeFilho.*". Renaming one side means renaming the other.
class EncenacaoMdfeFilho : public vk::test::SoComoFilho<vk::test::MdfeListaFixture> {};

TEST_F(EncenacaoMdfeFilho, DiesAtTheFirstLine)
{
    // The code is not handed over by the parent. The highest one is the manifest the parent
    // created last, so the parent must not create another document after it.
    const int codigo = valor(QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE")).toInt();
    // SIGKILL cannot be caught, so no destructor or rollback code of the process runs. It also
    // discards buffered output, which is why the marker is flushed before the signal is raised.
    vk::db::setStatementHook([](const QString&, const QString& sql, const QVariantMap&) {
        if (sql.contains(QLatin1String("INSERT INTO CTE_ITENS"), Qt::CaseInsensitive)) {
            std::printf("PARADA CTE_ITENS\n");
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    });
    const CteEncenado e = vk::mdfe::EncenaMdfe(contexto(), codigo, QString());
    // Reached only if no statement matched the hook, for example after the INSERT is reworded. The
    // child then survives and the parent's `morto` check fails as well.
    ADD_FAILURE() << "the staging went through without stopping: " << e.motivo().toStdString();
}


// ---- deletion ----

TEST_F(EncenacaoMdfe, TheDeletionTakesTheManifestWholeAndGivesBackOnlyWhatItIsTold)
{
    // a takes number 1 and b takes 2. The CT-e is there to show that a deletion does not reach
    // beyond its own document.
    const int a = manifesto(), b = manifesto(), cte = salva();
    ASSERT_TRUE(numera(a));
    ASSERT_TRUE(numera(b));
    // The last argument decides whether the number is given back. With false, number 1 is not
    // returned, and b still has its 6 rows.
    ASSERT_TRUE(vk::mdfe::EliminaMdfe(contexto(), *funcoes, a, false));
    EXPECT_EQ(linhasDoMdfe(a), 0);
    EXPECT_EQ(linhasDoMdfe(b), 6);
    EXPECT_TRUE(repostos().isEmpty());
    ASSERT_TRUE(vk::mdfe::EliminaMdfe(contexto(), *funcoes, b, true));
    // Number, then series: 2 of series 1. The 1 of the first deletion stays out of the list.
    EXPECT_EQ(repostos(), QStringList{QStringLiteral("2|1")});
    // Never numbered: nothing given back.
    const int c = manifesto();
    ASSERT_TRUE(vk::mdfe::EliminaMdfe(contexto(), *funcoes, c, true));
    EXPECT_EQ(repostos(), QStringList{QStringLiteral("2|1")});
    // Gone already, or a CT-e's code: refused, the CT-e untouched.
    EXPECT_EQ(vk::mdfe::EliminaMdfe(contexto(), *funcoes, a, true).motivo(), QString::fromUtf8("MDFE %1 não localizado.").arg(a));
    EXPECT_FALSE(vk::mdfe::EliminaMdfe(contexto(), *funcoes, cte, true));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM WHERE NRO_CTE = %1").arg(cte)).toInt(), 8);
}

// ---- killed while deleting ----

class EliminacaoMdfeParada : public EncenacaoMdfe, public ::testing::WithParamInterface<const char*> {};

// Runs once for each statement at which the child dies. Either way the manifest must keep its 6
// rows and its number, with nothing given back, so neither half of the deletion may become
// permanent without the other.
TEST_P(EliminacaoMdfeParada, WholeOrAbsentAndDeletableAgain)
{
    const int codigo = manifesto();
    ASSERT_TRUE(numera(codigo));
    fechaModulos();
    // The statement text travels in a second environment variable, and the child repeats it in its
    // marker. This ties the death to the statement of this run.
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("EliminacaoMdfeFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(GetParam())}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(GetParam()))) << fim.saida.toStdString();
    reabreModulos();
    EXPECT_EQ(linhasDoMdfe(codigo), 6);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|F|0-Aguardando|-"));
    EXPECT_TRUE(repostos().isEmpty());
    // The interrupted attempt must not block a new one: the manifest goes whole and number 1 is
    // given back exactly once.
    ASSERT_TRUE(vk::mdfe::EliminaMdfe(contexto(), *funcoes, codigo, true));
    EXPECT_EQ(linhasDoMdfe(codigo), 0);
    EXPECT_EQ(repostos(), QStringList{QStringLiteral("1|1")});
}

// These texts are searched for inside the SQL that is run, so they must follow its wording. The
// closing WHERE matters: "DELETE FROM CTE" alone would also match a deletion from CTE_ITEM and
// stop the child at another table.
INSTANTIATE_TEST_SUITE_P(Paradas, EliminacaoMdfeParada, ::testing::Values("DELETE FROM CTE WHERE", "INSERT INTO NFE_REPOSITORIO"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the SQL text itself cannot be used.
                             return std::string(QString::fromLatin1(info.param).contains(QLatin1String("DELETE")) ? "TheRow" : "TheNumberGivenBack");
                         });

// Started by the parent through the filter "EliminacaoMdfeFilho.*", so the two names must stay the
// same.
class EliminacaoMdfeFilho : public vk::test::SoComoFilho<vk::test::MdfeListaFixture> {};

TEST_F(EliminacaoMdfeFilho, DiesAtTheStatementItIsGiven)
{
    const QString parada = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const int codigo = valor(QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE")).toInt();
    // `parada` is captured by value, so the stored hook has its own copy of the text and does not
    // depend on the local variable.
    vk::db::setStatementHook([parada](const QString&, const QString& sql, const QVariantMap&) {
        if (sql.contains(parada, Qt::CaseInsensitive)) {
            std::printf("PARADA %s\n", parada.toLatin1().constData());
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    });
    // Must ask for the number back: with false the INSERT INTO NFE_REPOSITORIO would not be
    // expected to run, and the child for that statement would not stop.
    const vk::Gravacao g = vk::mdfe::EliminaMdfe(contexto(), *funcoes, codigo, true);
    ADD_FAILURE() << "the deletion went through without stopping: " << g.motivo().toStdString();
}

} // namespace
