// The record API of the main data module on a real embedded database.
#include <tests/support/DbFixture.h>
#include <tests/support/DadosDoTeste.h>

#include <data/Auditoria.h>
#include <data/ChavesCadastro.h>
#include <data/dtmAplicativo.h>
#include <data/LeituraPorCodigos.h>
#include <data/LinhasLidas.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

#include <QDate>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using vk::db::DbError;
using vk::db::Query;

namespace {

class RecordApiTest : public vk::test::DataModulesFixture {
protected:
    // A table of our own for these tests, with the column kinds the API meets.
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        aplicativo->mainDb.executeImmediate(QStringLiteral(
            "CREATE TABLE TESTE_REG (CODIGO INTEGER, NOME VARCHAR(40), VALOR NUMERIC(15,2), DATA_EMI DATE, "
            "OBS VARCHAR(60) DEFAULT 'padrao')"));
        aplicativo->mainDb.executeImmediate(QStringLiteral("CREATE SEQUENCE GERA_CODIGO_TESTE"));
        dados = std::make_unique<vk::test::DadosDoTeste>(std::initializer_list<RecordApi*>{aplicativo.get()});
    }
    void TearDown() override
    {
        dados.reset();
        DataModulesFixture::TearDown();
    }
    // The record API under test writes on its own, outside any operation.
    std::unique_ptr<vk::test::DadosDoTeste> dados;

    int count(const QString& where = QStringLiteral("1=1"))
    {
        Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM TESTE_REG WHERE ") + where);
        q.Open();
        return q.Fields(0).AsInteger();
    }
};

// A value its column cannot hold never reaches a statement: refused in Portuguese naming the
// field (the caption a window gave it, else its name in words), whichever route writes it, and
// nothing of the row is stored.
TEST_F(RecordApiTest, ValuesTheColumnCannotHoldAreRefusedNamingTheField)
{
    vk::db::setFieldCaption(QStringLiteral("TESTE_REG"), QStringLiteral("OBS"), QString::fromUtf8("Observações"));
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "ANTES", "VALOR", "1"});
    ASSERT_EQ(count(), 1);
    struct Caso {
        const char* nome;
        const char* campo;
        QString valor;
        const char* diz;
        const char* nomeado;
    };
    const Caso casos[] = {
        {"an emoji", "NOME", QString::fromUtf8("Jo\xF0\x9F\x98\x80o"), "não guarda", "\"nome\""},
        {"a Chinese letter", "NOME", QString::fromUtf8("漢字"), "não guarda", "\"nome\""},
        {"a Greek letter", "OBS", QString::fromUtf8("Ωmega"), "não guarda", "\"Observações\""},
        {"one character too many", "NOME", QString(41, QLatin1Char('x')), "aceita até 40 caracteres", "\"nome\""},
        {"too long, with its caption", "OBS", QString(61, QLatin1Char('y')), "aceita até 60 caracteres", "\"Observações\""},
        // The cleaning's blanks are none the user typed: never stored cut to blanks.
        {"10,000 quotes", "NOME", QString(10000, QLatin1Char('\'')), "aceita até 40 caracteres", "\"nome\""},
        {"a name ending in quotes", "NOME", QStringLiteral("Ana") + QString(45, QLatin1Char('"')), "aceita até 40 caracteres", "\"nome\""},
        {"not a number", "VALOR", QStringLiteral("abc"), "deve ser um número", "\"valor\""},
        {"a number with a letter", "VALOR", QStringLiteral("12O"), "deve ser um número", "\"valor\""},
        {"beyond an integer", "CODIGO", QStringLiteral("99999999999"), "deste tamanho", "\"código\""},
        {"beyond a numeric column", "VALOR", QStringLiteral("1e300"), "deste tamanho", "\"valor\""},
    };
    const std::vector<std::pair<const char*, std::function<void(const QString&, const QString&)>>> rotas = {
        {"INSERTFILE", [&](const QString& c, const QString& v) { aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "2", c, v}); }},
        {"INSERTFILE_LOG", [&](const QString& c, const QString& v) { aplicativo->INSERTFILE_LOG(QStringLiteral("TESTE_REG"), {"CODIGO", "2", c, v}); }},
        {"UPDATEFILE_Matriz",
         [&](const QString& c, const QString& v) { aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 1"), {"NOME", "MUDOU", c, v}); }},
        {"INSERTFILE_EM_BLOCO",
         [&](const QString& c, const QString& v) {
             aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("Abre Bloco"));
             aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("TESTE_REG"), {"CODIGO", "2", c, v});
             aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("fecha bloco"));
         }},
        {"UPDATEFILE_EM_BLOCO",
         [&](const QString& c, const QString& v) {
             aplicativo->UPDATEFILE_EM_BLOCO(QStringLiteral("Abre Bloco"), QString(), QString(), {});
             aplicativo->UPDATEFILE_EM_BLOCO(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 1"), QString(), {"NOME", "MUDOU", c, v});
             aplicativo->UPDATEFILE_EM_BLOCO(QStringLiteral("fecha bloco"), QString(), QString(), {});
         }},
    };
    for (const Caso& c : casos)
        for (const auto& [rota, grava] : rotas) {
            SCOPED_TRACE(std::string(c.nome) + " / " + rota);
            QString mensagem;
            try {
                grava(QLatin1String(c.campo), c.valor);
            } catch (const vk::db::ValueRefused& e) {
                mensagem = e.message();
                EXPECT_EQ(e.field(), QLatin1String(c.campo));
            }
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.diz))) << mensagem.toStdString();
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.nomeado))) << mensagem.toStdString();
            for (const char* motor : {"INSERT", "Insert", "UPDATE", "SQL", "transliterate", "truncation", "exceeds", "conversion"})
                EXPECT_FALSE(mensagem.contains(QLatin1String(motor))) << mensagem.toStdString();
            EXPECT_EQ(count(), 1);
            EXPECT_EQ(count(QStringLiteral("NOME = 'ANTES'")), 1);
        }
    // What fits is stored: accents, the euro sign, exactly 40 characters, a number with decimals.
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "3", "NOME", QString::fromUtf8("Ação € ü Ç"), "VALOR", "12.5"});
    aplicativo->INSERTFILE_LOG(QStringLiteral("TESTE_REG"), {"CODIGO", "4", "NOME", QString(40, QLatin1Char('z'))});
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QString::fromUtf8("NOME = 'Ação € ü Ç' AND VALOR = 12.5")), 1);
}

// The columns a check looked up are looked up again after a structure change, and two tables
// with the same column names written in turns are each checked against their own columns.
TEST_F(RecordApiTest, ChecksFollowAStructureChangeAndEachTablesColumns)
{
    const QString texto(45, QLatin1Char('x'));
    EXPECT_THROW(aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", texto}), vk::db::ValueRefused);
    aplicativo->mainDb.executeImmediate(QStringLiteral("ALTER TABLE TESTE_REG ALTER NOME TYPE VARCHAR(50)"));
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", texto});
    EXPECT_EQ(count(QStringLiteral("CHAR_LENGTH(NOME) = 45")), 1);

    aplicativo->mainDb.executeImmediate(QStringLiteral("CREATE TABLE TESTE_REG2 (CODIGO INTEGER, NOME VARCHAR(10))"));
    const QString onze(11, QLatin1Char('y'));
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_THROW(aplicativo->INSERTFILE(QStringLiteral("TESTE_REG2"), {"CODIGO", "2", "NOME", onze}), vk::db::ValueRefused);
        aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "3", "NOME", onze});
    }
    EXPECT_EQ(count(QStringLiteral("CODIGO = 3")), 2);
}

TEST_F(RecordApiTest, InsertCleansValuesAndLeavesEmptyColumnsToTheirDefault)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"),
                           {"CODIGO", "1", "NOME", "D'Avila, Rua", "VALOR", "12,5", "DATA_EMI", "03/05/2024", "OBS", ""});
    ASSERT_TRUE(aplicativo->SelectFile(QStringLiteral("UM_REG"), QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 01")));
    Query& q = aplicativo->qrySelect1;
    EXPECT_EQ(q.FieldByName("NOME").AsString(), QStringLiteral("D Avila. Rua"));
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 12.5);
    EXPECT_EQ(q.FieldByName("DATA_EMI").AsDate(), QDate(2024, 3, 5)); // written month first
    EXPECT_EQ(q.FieldByName("OBS").AsString(), QStringLiteral("padrao"));
}

TEST_F(RecordApiTest, InsertLogAndBatchKeepQuotesAndCommas)
{
    aplicativo->INSERTFILE_LOG(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "D'Avila, Rua"});
    aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("Abre Bloco"));
    aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("TESTE_REG"), {"CODIGO", "2", "NOME", "O'Hara, Av"});
    aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("fecha bloco"));
    EXPECT_EQ(count(QStringLiteral("NOME = 'D''Avila, Rua'")), 1);
    EXPECT_EQ(count(QStringLiteral("NOME = 'O''Hara, Av'")), 1);
}

TEST_F(RecordApiTest, HostileValuesNeverChangeTheStatement)
{
    const QString hostile = QStringLiteral("x'); DELETE FROM TESTE_REG; --");
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "keep"});
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "2", "NOME", hostile});
    aplicativo->INSERTFILE_LOG(QStringLiteral("TESTE_REG"), {"CODIGO", "3", "NOME", hostile});
    aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = :c"), {"OBS", hostile},
                                  {{QStringLiteral("c"), 1}});
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("NOME = 'keep'")), 1);
    // Names are identifiers only.
    EXPECT_THROW(aplicativo->INSERTFILE(QStringLiteral("TESTE_REG; DROP TABLE X"), {"CODIGO", "1"}), DbError);
    EXPECT_THROW(aplicativo->BuscaGerador(QStringLiteral("G) FROM RDB$DATABASE --")), DbError);
    for (const char* nome : {"", "1CODIGO", "CODIGO\n", "NOME-2", "C\u00d3DIGO", "A B"})
        EXPECT_THROW(RecordApi::checkName(QString::fromUtf8(nome)), DbError) << nome;
    for (const char* nome : {"a", "COD_RED", "RDB$DB_KEY", "x1"}) EXPECT_NO_THROW(RecordApi::checkName(QLatin1String(nome)));
}

TEST_F(RecordApiTest, InsertsInTurnKeepTheirColumnsValuesAndTheOpenSelection)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "um"});
    ASSERT_TRUE(aplicativo->SelectFile(QStringLiteral("1"), QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO >= :c"),
                                       {{QStringLiteral("c"), 1}}));
    // Other columns, an empty value left out, then the first columns again: each row its own.
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "2", "VALOR", "2,5"});
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"NOME", "", "CODIGO", "3", "OBS", "tres"});
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "4", "NOME", "quatro"});
    Query& sel = aplicativo->qrySelect1;
    EXPECT_EQ(sel.FieldByName("NOME").AsString(), QStringLiteral("um"));
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(count(QStringLiteral("CODIGO = 2 AND VALOR = 2.5 AND NOME IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("CODIGO = 3 AND OBS = 'tres' AND NOME IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("CODIGO = 4 AND NOME = 'quatro' AND OBS = 'padrao'")), 1);
    // The selection reopened with its parameter sees the new rows.
    ASSERT_TRUE(aplicativo->SelectFile(QStringLiteral("1"), QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO >= :c"),
                                       {{QStringLiteral("c"), 2}}));
    EXPECT_EQ(sel.RecordCount(), 3);
}

TEST_F(RecordApiTest, UpdateMatrizWritesEmptyAsEmptyTextAndRunsNothingWithoutPairs)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "A", "VALOR", "3"});
    aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 01"), {"NOME", ""});
    EXPECT_EQ(count(QStringLiteral("NOME = ''")), 1);
    aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 01"), {});
    // An empty text in a numeric column is the database's conversion error, raised to the caller.
    EXPECT_THROW(aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 01"), {"VALOR", ""}),
                 DbError);
    // An odd last element is ignored.
    aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 01"), {"NOME", "B", "VALOR"});
    EXPECT_EQ(count(QStringLiteral("NOME = 'B' AND VALOR = 3")), 1);
}

TEST_F(RecordApiTest, SelectModesAndClose)
{
    for (int i = 1; i <= 3; ++i)
        aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", QString::number(i), "NOME", QStringLiteral("N%1").arg(i)});
    EXPECT_TRUE(aplicativo->SelectFile(QStringLiteral("2"), QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO > :c"),
                                       {{QStringLiteral("c"), 1}}));
    EXPECT_EQ(aplicativo->qrySelect2.RecordCount(), 2);
    EXPECT_FALSE(aplicativo->SelectFile(QStringLiteral("um_reg"), QStringLiteral("TESTE_REG"), QStringLiteral("1=1")));
    EXPECT_TRUE(aplicativo->SelectFileOrdemCampo(QStringLiteral("3"), QStringLiteral("TESTE_REG"), QStringLiteral("1=1"),
                                                 QStringLiteral("CODIGO DESC"), QString()));
    EXPECT_EQ(aplicativo->qrySelect3.lines().size(), 2);
    EXPECT_EQ(aplicativo->qrySelect3.FieldByName("NOME").AsString(), QStringLiteral("N3"));
    EXPECT_TRUE(aplicativo->SelectFileOrdemCampo(QStringLiteral("4"), QStringLiteral("TESTE_REG"), QStringLiteral("1=1"),
                                                 QString(), QStringLiteral("NOME")));
    EXPECT_EQ(aplicativo->qrySelect4.lines().size(), 1);
    EXPECT_EQ(aplicativo->qrySelect4.FieldCount(), 1);
    EXPECT_FALSE(aplicativo->SelectFile(QStringLiteral("close"), QString(), QString()));
    EXPECT_FALSE(aplicativo->qrySelect2.Active());
    EXPECT_FALSE(aplicativo->qrySelect3.Active());
}

TEST_F(RecordApiTest, DeleteAndGenerators)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1"});
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "2"});
    aplicativo->DeleteRegistro(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), 1}});
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(aplicativo->BuscaGerador(QStringLiteral("GERA_CODIGO_TESTE")), 1);
    EXPECT_EQ(aplicativo->BuscaGerador(QStringLiteral("GERA_CODIGO_TESTE")), 2);
    EXPECT_EQ(aplicativo->BuscaUltimo(QStringLiteral("CODIGO"), QStringLiteral("TESTE_REG")), 3);
    aplicativo->DeleteRegistro(QStringLiteral("TESTE_REG"), QStringLiteral("1=1"));
    EXPECT_EQ(aplicativo->BuscaUltimo(QStringLiteral("CODIGO"), QStringLiteral("TESTE_REG")), 1);
}

TEST_F(RecordApiTest, BatchSplitsAtTheLimitAndKeepsTheOrder)
{
    aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("ABRE BLOCO"));
    const QString longName(38, QLatin1Char('x'));
    for (int i = 0; i < 400; ++i) // ~100 characters a statement: several blocks
        aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("TESTE_REG"), {"CODIGO", QString::number(i), "NOME", longName});
    aplicativo->INSERTFILE_EM_BLOCO(QStringLiteral("Fecha Bloco"));
    EXPECT_EQ(count(), 400);
    // Each block ran within the limit: the last one holds what followed the last split.
    EXPECT_LE(aplicativo->qryProcessoBloco.sql().size(), RecordApi::kBlockLimit + 10);
}

TEST_F(RecordApiTest, CommitKeepsTheTransactionOpen)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1"});
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_TRUE(aplicativo->ibtAplicativo.active());
    // Another workstation sees the committed row.
    auto other = connect(aplicativoPath);
    Query q(*other);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM TESTE_REG"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(RecordApiTest, FailedCommitRollsBackShowsNothingAndKeepsTheReasonForTheWindow)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1"});
    vk::db::Table t(aplicativo->mainDb, QStringLiteral("TESTE_REG"));
    t.Open();
    t.Append();
    t.FieldByName("CODIGO").setValue(2);
    t.FieldByName("NOME").setValue(QString(60, QLatin1Char('n'))); // longer than the column
    const vk::Gravacao falha = aplicativo->dtmCommit(&t);
    EXPECT_FALSE(falha);
    EXPECT_TRUE(dialogs.shown().isEmpty()); // the data layer shows nothing
    EXPECT_EQ(falha.motivo(), QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente."));
    EXPECT_THROW(falha.exige(), vk::db::DbError); // what a rule hands up
    EXPECT_TRUE(aplicativo->ibtAplicativo.active());
    EXPECT_EQ(count(), 0); // the earlier insert went with the failed work
    const vk::Gravacao boa = aplicativo->dtmCommit();
    ASSERT_TRUE(boa);
    EXPECT_TRUE(boa.motivo().isEmpty());
}

TEST_F(RecordApiTest, CommitWithATableInInsertStatePostsTheRow)
{
    vk::db::Table t(aplicativo->mainDb, QStringLiteral("TESTE_REG"));
    t.Open();
    t.Append();
    t.FieldByName("CODIGO").setValue(7);
    ASSERT_TRUE(aplicativo->dtmCommit(&t));
    EXPECT_EQ(t.State(), vk::db::DataSetState::Browse);
    EXPECT_EQ(t.FieldByName("OBS").AsString(), QStringLiteral("padrao")); // read back after posting
    EXPECT_EQ(count(QStringLiteral("CODIGO = 7")), 1);
}

TEST_F(RecordApiTest, AuditEntriesGoToTheAuditLogWhenLoggingIsOn)
{
    QStringList seen;
    GravaLog_Geral_DB = [&](const QString& op, const QString& log, const QString& memo, bool) {
        seen << op + QLatin1Char('|') + log + QLatin1Char('|') + memo;
    };
    aplicativo->INSERTFILE(QStringLiteral("teste_reg"), {"CODIGO", "1"});
    aplicativo->LogAtivo = true;
    aplicativo->INSERTFILE(QStringLiteral("teste_reg"), {"CODIGO", "2", "NOME", "A"});
    aplicativo->DeleteRegistro(QStringLiteral("teste_reg"), QStringLiteral("CODIGO = 01"));
    GravaLog_Geral_DB = nullptr;
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("INSERT|TESTE_REG|CODIGO,NOME\r\n Values \r\n'2','A'"));
    EXPECT_EQ(seen[1], QStringLiteral("DELETE|TESTE_REG:CODIGO = 01|"));
}

// Codes read in a few statements: close ones in one range, the others fifty a statement, each
// row once, the other values bound beside them.
TEST_F(RecordApiTest, CodesAreReadInFewStatementsEachRowOnce)
{
    for (int c = 1; c <= 200; ++c)
        aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", QString::number(c), "NOME", c % 2 ? "impar" : "par"});
    QList<int> espalhados;
    for (int c = 3; c <= 180; c += 3) espalhados << c; // 60 codes over 178: not close
    struct Caso {
        const char* nome;
        QList<int> codigos;
        QString nomeLido;
        int leituras;
        QList<int> esperados; // empty: the codes asked for, in any order, once each
    } casos[] = {
        {"close", {8, 5, 6, 7, 9}, QStringLiteral("par"), 1, {6, 8}},
        {"sixty apart", espalhados, QStringLiteral("impar"), 2, {}},
        {"repeated and not above zero", {0, -3, 7, 7, 7}, QStringLiteral("impar"), 1, {7}},
        {"none", {}, QStringLiteral("par"), 0, {}},
        {"without rows", {500, 900}, QStringLiteral("par"), 1, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        int leituras = 0;
        vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int) { ++leituras; });
        QList<int> lidos;
        vk::dados::lePorCodigos(aplicativo->mainDb, &aplicativo->mainTx, QStringLiteral("SELECT CODIGO FROM TESTE_REG WHERE NOME = :n AND CODIGO %1"),
                                {{QStringLiteral("n"), k.nomeLido}}, k.codigos, [&](Query& q) { lidos << q.value(0).toInt(); });
        vk::db::setReadHook({});
        EXPECT_EQ(leituras, k.leituras);
        QList<int> esperados = k.esperados;
        if (esperados.isEmpty() && QLatin1String(k.nome) == QLatin1String("sixty apart"))
            for (int c : espalhados)
                if (c % 2) esperados << c;
        std::sort(lidos.begin(), lidos.end());
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(lidos, esperados);
    }
}

} // namespace

namespace {

// Two rows sharing a code: the row-key delete takes only the row chosen, and nothing when that
// row no longer holds the code; the next free code passes over the codes rows hold.
TEST_F(RecordApiTest, RowKeyDeleteTakesOnlyTheChosenRowAndFreeCodesSkipTheOnesInUse)
{
    for (const char* nome : {"A", "B"})
        aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "4", "NOME", nome});
    Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("SELECT RDB$DB_KEY FROM TESTE_REG WHERE NOME = 'B'"));
    q.Open();
    const QVariant linhaB = q.value(0);
    q.Close();
    EXPECT_EQ(aplicativo->DeleteRegistroLinha(QStringLiteral("TESTE_REG"), linhaB, QStringLiteral("CODIGO = :c"), {{"c", 5}}), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(aplicativo->DeleteRegistroLinha(QStringLiteral("TESTE_REG"), linhaB, QStringLiteral("CODIGO = :c"), {{"c", 4}}), 1);
    EXPECT_EQ(count(QStringLiteral("NOME = 'A' AND CODIGO = 4")), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_THROW(aplicativo->DeleteRegistroLinha(QStringLiteral("TESTE_REG"), QVariant(), QStringLiteral("CODIGO = 4")), DbError);

    EXPECT_TRUE(vk::dados::chaveEmUso(*aplicativo, QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO"), 4));
    aplicativo->mainDb.executeImmediate(QStringLiteral("SET GENERATOR GERA_CODIGO_TESTE TO 2"));
    const auto proxima = [&] {
        return vk::dados::proximaChaveLivre(*aplicativo, QStringLiteral("GERA_CODIGO_TESTE"), QStringLiteral("TESTE_REG"),
                                            QStringLiteral("CODIGO"));
    };
    EXPECT_EQ(proxima(), 3);
    EXPECT_EQ(proxima(), 5);
    EXPECT_EQ(proxima(), 6);
}

} // namespace

namespace {

// Reads that nest: a rule walking one table while it reads another through the same module.
TEST_F(RecordApiTest, NestedReadsThroughTheSameModuleKeepTheirRows)
{
    for (int i = 1; i <= 3; ++i)
        aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", QString::number(i), "NOME", QStringLiteral("Nome %1").arg(i)});
    aplicativo->mainDb.executeImmediate(QStringLiteral("CREATE TABLE TESTE_DET (CODIGO INTEGER, ITEM INTEGER, QTD NUMERIC(15,3))"));
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= i; ++k)
            aplicativo->INSERTFILE_LOG(QStringLiteral("TESTE_DET"), {"CODIGO", QString::number(i), "ITEM", QString::number(k), "QTD", "1.5"});

    QStringList visto;
    const auto externa = aplicativo->abreSelecao(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO > :c"), {{QStringLiteral("c"), 0}},
                                                 QStringLiteral("CODIGO"));
    for (; !externa->Eof(); externa->Next()) {
        const int codigo = externa->FieldByName("CODIGO").AsInteger();
        const QVariantMap p{{QStringLiteral("c"), codigo}};
        // Every way of reading in between: rows by value, a first row, a cursor of its own,
        // and the numbered selections with their close.
        const QList<QVariantMap> itens = aplicativo->linhas(QStringLiteral("TESTE_DET"), QStringLiteral("CODIGO = :c"), p, QStringLiteral("ITEM"));
        const QVariantMap primeiro = aplicativo->primeiraLinha(QStringLiteral("TESTE_DET"), QStringLiteral("CODIGO = :c"), p, {},
                                                               QStringLiteral("ITEM DESC"));
        const auto interna = aplicativo->abreSelecao(QStringLiteral("TESTE_DET"), QStringLiteral("CODIGO = :c"), p, {}, QStringLiteral("COUNT(*) N"));
        ASSERT_TRUE(aplicativo->SelectFile(QStringLiteral("1"), QStringLiteral("TESTE_DET"), QStringLiteral("CODIGO = :c"), p));
        aplicativo->SelectFile(QStringLiteral("Close"), QString(), QString());
        visto << QStringLiteral("%1:%2 itens, ultimo %3, %4 por contagem, %5")
                     .arg(codigo)
                     .arg(itens.size())
                     .arg(primeiro.value(QStringLiteral("ITEM")).toInt())
                     .arg(interna->FieldByName("N").AsInteger())
                     .arg(externa->FieldByName("NOME").AsString());
        ASSERT_EQ(itens.size(), codigo);
        EXPECT_EQ(itens.last().value(QStringLiteral("ITEM")).toInt(), codigo); // ordered, keyed in upper case
        EXPECT_EQ(itens.first().keys(), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("ITEM"), QStringLiteral("QTD")}));
    }
    EXPECT_EQ(visto, (QStringList{QStringLiteral("1:1 itens, ultimo 1, 1 por contagem, Nome 1"),
                                  QStringLiteral("2:2 itens, ultimo 2, 2 por contagem, Nome 2"),
                                  QStringLiteral("3:3 itens, ultimo 3, 3 por contagem, Nome 3")}));
}

TEST_F(RecordApiTest, ReadsByValueAnswerNothingForNoRowAndForAKeyLongerThanItsColumn)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "Ana"});
    EXPECT_TRUE(aplicativo->primeiraLinha(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 2")).isEmpty());
    EXPECT_TRUE(aplicativo->linhas(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 2")).isEmpty());
    const QVariantMap longo{{QStringLiteral("n"), QString(41, QLatin1Char('A'))}};
    EXPECT_TRUE(aplicativo->primeiraLinha(QStringLiteral("TESTE_REG"), QStringLiteral("NOME = :n"), longo).isEmpty());
    const auto cursor = aplicativo->abreSelecao(QStringLiteral("TESTE_REG"), QStringLiteral("NOME = :n"), longo);
    EXPECT_FALSE(cursor->Active());
    EXPECT_TRUE(cursor->Eof());
    // Names stay checked: a table that is no identifier never reaches the engine.
    EXPECT_THROW(aplicativo->abreSelecao(QStringLiteral("TESTE_REG; DROP TABLE X"), QStringLiteral("1=1")), DbError);
    EXPECT_EQ(aplicativo->primeiraLinha(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 1"), {}, QStringLiteral("NOME"))
                  .value(QStringLiteral("NOME"))
                  .toString(),
              QStringLiteral("Ana"));
}

// The rows read with their columns named once hold what the rows by value hold, row by row and
// column by column; a column the read does not have, a row past the end, no row and a key longer
// than its column answer nothing.
TEST_F(RecordApiTest, RowsWithNamedColumnsHoldWhatRowsByValueHold)
{
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "1", "NOME", "Ana", "VALOR", "10,50", "DATA_EMI", "12/01/2026"});
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "2", "NOME", "Bia"});
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "3", "NOME", "Caio", "VALOR", "0"});
    const QVariantMap p{{QStringLiteral("c"), 0}};
    const QList<QVariantMap> porValor = aplicativo->linhas(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO > :c"), p, QStringLiteral("CODIGO DESC"));
    const LinhasLidas lidas = LinhasLidas::de(*aplicativo, QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO > :c"), p, QStringLiteral("CODIGO DESC"));
    ASSERT_EQ(lidas.size(), 3);
    ASSERT_EQ(porValor.size(), 3);
    for (int k = 0; k < lidas.size(); ++k)
        for (auto c = porValor[k].begin(); c != porValor[k].end(); ++c)
            EXPECT_EQ(lidas.valor(k, c.key().toStdString()), c.value()) << k << " " << qPrintable(c.key());
    EXPECT_EQ(lidas.valor(0, "NOME").toString(), QStringLiteral("Caio"));
    EXPECT_EQ(lidas.valor(2, "OBS").toString(), QStringLiteral("padrao"));
    EXPECT_EQ(lidas.coluna("NAO_LIDA"), -1);
    EXPECT_TRUE(lidas.valor(0, "NAO_LIDA").isNull());
    EXPECT_TRUE(lidas.valor(3, "NOME").isNull());
    EXPECT_TRUE(lidas.valor(-1, "NOME").isNull());
    EXPECT_TRUE(LinhasLidas::de(*aplicativo, QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 9")).isEmpty());
    EXPECT_TRUE(LinhasLidas::de(*aplicativo, QStringLiteral("TESTE_REG"), QStringLiteral("NOME = :n"), {{QStringLiteral("n"), QString(41, QLatin1Char('A'))}})
                    .isEmpty());
    const LinhasLidas uma = LinhasLidas::de(*aplicativo, QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = 2"), {}, {}, QStringLiteral("NOME"));
    ASSERT_EQ(uma.size(), 1);
    EXPECT_EQ(uma.valor(0, "NOME").toString(), QStringLiteral("Bia"));
    EXPECT_TRUE(uma.valor(0, "CODIGO").isNull());
}

} // namespace

namespace {

// The statements the record API writes with are kept prepared between calls. Stores that
// alternate tables and column lists (more texts than are kept), a transaction that ended in a
// rollback, a reconnection and a structure change in between must leave exactly the rows a
// statement prepared anew would have: every row is compared with what the calls asked for.
TEST_F(RecordApiTest, KeptStatementsStoreTheSameRowsAcrossTablesRollbacksReconnectionAndStructureChanges)
{
    aplicativo->mainDb.executeImmediate(QStringLiteral("CREATE TABLE TESTE_ALT (CODIGO INTEGER, NOME VARCHAR(10), QTD INTEGER)"));
    std::map<int, QString> reg, alt; // what each table must hold by code, "-" for NULL
    const auto texto = [](const std::map<int, QString>& linhas) {
        std::string t;
        for (const auto& [c, v] : linhas) t += std::to_string(c) + ":" + v.toStdString() + "\n";
        return t;
    };
    const auto linhasDe = [&](const QString& tabela, const QStringList& campos) {
        std::map<int, QString> out;
        QStringList texto;
        for (const QString& c : campos) texto << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(20)), '-')").arg(c);
        Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT CODIGO, ") + texto.join(QStringLiteral(" || '|' || ")) + QStringLiteral(" FROM ") + tabela);
        for (q.Open(); !q.Eof(); q.Next()) out[q.Fields(0).AsInteger()] = q.Fields(1).AsString();
        return out;
    };
    const auto confere = [&](const char* quando) {
        EXPECT_EQ(texto(linhasDe(QStringLiteral("TESTE_REG"), {"NOME", "VALOR", "OBS"})), texto(reg)) << quando;
        EXPECT_EQ(texto(linhasDe(QStringLiteral("TESTE_ALT"), {"NOME", "QTD"})), texto(alt)) << quando;
    };
    // Three column lists on one table and one on the other, in turns, with updates, deletions and
    // reads of many texts between them (the connection keeps fewer than are used here).
    int codigo = 0;
    const auto rodada = [&](int vezes) {
        for (int i = 0; i < vezes; ++i) {
            const int c = ++codigo;
            const QString cs = QString::number(c);
            switch (c % 3) {
            case 0:
                aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", cs, "NOME", "n" + cs});
                reg[c] = "n" + cs + "|-|padrao";
                break;
            case 1:
                aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", cs, "VALOR", cs + ",5", "OBS", "o" + cs});
                reg[c] = "-|" + cs + ".50|o" + cs;
                break;
            default:
                aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"NOME", "m" + cs, "CODIGO", cs, "VALOR", "1", "OBS", ""});
                reg[c] = "m" + cs + "|1.00|padrao";
            }
            aplicativo->INSERTFILE(QStringLiteral("TESTE_ALT"), {"CODIGO", cs, "NOME", "a" + cs, "QTD", cs});
            alt[c] = "a" + cs + "|" + cs;
            if (c % 4 == 0) {
                aplicativo->UPDATEFILE_Matriz(QStringLiteral("TESTE_ALT"), QStringLiteral("CODIGO = :c"), {"QTD", "7"}, {{QStringLiteral("c"), c}});
                alt[c] = "a" + cs + "|7";
            }
            if (c % 5 == 0) {
                aplicativo->DeleteRegistro(QStringLiteral("TESTE_REG"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), c}});
                reg.erase(c);
            }
            // A read of a text of its own each time.
            aplicativo->primeiraLinha(QStringLiteral("TESTE_ALT"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), c}},
                                      QStringLiteral("NOME, %1 AS K").arg(c));
        }
    };
    rodada(60);
    confere("stores in turns");

    // The working transaction rolled back, ended or retained: what it held is gone, the next
    // stores of the same texts land.
    const std::pair<const char*, std::function<void()>> desfeitas[] = {
        {"after a rollback", [&] { aplicativo->mainTx.rollback(); }},
        {"after a retaining rollback", [&] { aplicativo->mainTx.rollbackRetaining(); }},
    };
    for (const auto& [quando, desfaz] : desfeitas) {
        ASSERT_TRUE(aplicativo->dtmCommit());
        const auto regAntes = reg, altAntes = alt;
        rodada(6);
        desfaz();
        reg = regAntes;
        alt = altAntes;
        rodada(6);
        confere(quando);
    }
    ASSERT_TRUE(aplicativo->dtmCommit());

    // The connection closed and opened again.
    aplicativo->mainDb.disconnect();
    aplicativo->mainDb.connect();
    aplicativo->mainTx.start();
    rodada(9);
    confere("after reconnecting");

    // A structure change: a table written a moment ago can be dropped, a changed one takes its
    // new column.
    ASSERT_TRUE(aplicativo->dtmCommit());
    (void)aplicativo->mainTx.commit();
    aplicativo->mainDb.executeImmediate(QStringLiteral("ALTER TABLE TESTE_ALT ADD EXTRA VARCHAR(5)"));
    aplicativo->INSERTFILE(QStringLiteral("TESTE_ALT"), {"CODIGO", "900", "NOME", "x", "QTD", "1"});
    alt[900] = "x|1";
    aplicativo->INSERTFILE(QStringLiteral("TESTE_ALT"), {"CODIGO", "901", "EXTRA", "e"});
    alt[901] = "-|-";
    aplicativo->INSERTFILE(QStringLiteral("TESTE_REG"), {"CODIGO", "902"});
    reg[902] = "-|-|padrao";
    confere("after a structure change");
    ASSERT_TRUE(aplicativo->dtmCommit());
    (void)aplicativo->mainTx.commit();
    EXPECT_NO_THROW(aplicativo->mainDb.executeImmediate(QStringLiteral("DROP TABLE TESTE_ALT")));
}

} // namespace
