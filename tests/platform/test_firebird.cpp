// The Firebird dataset layer on real embedded databases.
#include <tests/support/DbFixture.h>
#include <tests/support/DiscoPequeno.h>

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Decimal.h>
#include <platform/db/EngineError.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/db/DamagedFiles.h>

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <new>

#include <unistd.h>

using vk::db::Database;
using vk::db::DbError;
using vk::db::Query;
using vk::db::Table;

namespace {

class FirebirdTest : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral(
            "CREATE TABLE T (I INTEGER, N NUMERIC(15,2), Q NUMERIC(15,3), F DOUBLE PRECISION, D DATE, H TIME, "
            "TS TIMESTAMP, S VARCHAR(20), C CHAR(5), M BLOB SUB_TYPE TEXT, B BLOB SUB_TYPE 0)"));
    }
    std::unique_ptr<Database> db;
};

TEST_F(FirebirdTest, ValuesRoundTripInTheirTypes)
{
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO T (I, N, Q, F, D, H, TS, S, C, M, B) "
                              "VALUES (:i, :n, :q, :f, :d, :h, :ts, :s, :c, :m, :b)"));
    ins.setParam(QStringLiteral("i"), 42);
    ins.setParam(QStringLiteral("n"), QStringLiteral("1234.56"));
    ins.setParam(QStringLiteral("q"), 0.125);
    ins.setParam(QStringLiteral("f"), 1.0 / 3.0);
    ins.setParam(QStringLiteral("d"), QStringLiteral("03/05/2024")); // month first, as SQL text would
    ins.setParam(QStringLiteral("h"), QTime(9, 7, 3));
    ins.setParam(QStringLiteral("ts"), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)));
    ins.setParam(QStringLiteral("s"), QStringLiteral("Ação D'Ávila"));
    ins.setParam(QStringLiteral("c"), QStringLiteral("á b"));
    ins.setParam(QStringLiteral("m"), QStringLiteral("linha 1\r\nçãõ"));
    ins.setParam(QStringLiteral("b"), QByteArray("\x00\x01\xff", 3));
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);

    Query q(*db);
    q.setSql(QStringLiteral("SELECT * FROM T"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("I").AsInteger(), 42);
    EXPECT_EQ(q.FieldByName("N").AsString(), QStringLiteral("1234.56"));
    EXPECT_DOUBLE_EQ(q.FieldByName("Q").AsFloat(), 0.125);
    EXPECT_DOUBLE_EQ(q.FieldByName("F").AsFloat(), 1.0 / 3.0);
    EXPECT_EQ(q.FieldByName("D").AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(q.FieldByName("H").AsTime(), QTime(9, 7, 3));
    EXPECT_EQ(q.FieldByName("TS").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)));
    EXPECT_EQ(q.FieldByName("S").AsString(), QStringLiteral("Ação D'Ávila")); // through WIN1252
    EXPECT_EQ(q.FieldByName("C").AsString(), QStringLiteral("á b")); // the padding cut, the inner blank kept
    EXPECT_EQ(q.FieldByName("M").AsString(), QStringLiteral("linha 1\r\nçãõ"));
    EXPECT_EQ(q.FieldByName("B").value().toByteArray(), QByteArray("\x00\x01\xff", 3));
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_F(FirebirdTest, ParametersOnlyOutsideLiteralsAndEveryOneMustHaveAValue)
{
    Query q(*db);
    q.setSql(QStringLiteral("SELECT ':nao' AS A, CAST(:sim AS VARCHAR(10)) AS B /* :comentario */ FROM RDB$DATABASE -- :fim"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("SIM")});
    EXPECT_THROW(q.Open(), DbError);
    q.setParam(QStringLiteral("Sim"), QStringLiteral("x"));
    q.Open();
    EXPECT_EQ(q.FieldByName("A").AsString(), QStringLiteral(":nao"));
    EXPECT_EQ(q.FieldByName("B").AsString(), QStringLiteral("x"));
}

TEST_F(FirebirdTest, AParameterMapBindsInOneCallAndLeavesTheOthersAsTheyWere)
{
    Query q(*db, QStringLiteral("SELECT CAST(:a AS INTEGER) A, CAST(:b AS VARCHAR(10)) B, CAST(:c AS VARCHAR(10)) C FROM RDB$DATABASE"),
            {{QStringLiteral("a"), 7}, {QStringLiteral("B"), QStringLiteral("dois")}});
    q.setParam(QStringLiteral("c"), QStringLiteral("antes"));
    q.Open();
    EXPECT_EQ(q.FieldByName("A").AsInteger(), 7);
    EXPECT_EQ(q.FieldByName("B").AsString(), QStringLiteral("dois"));
    q.Close();
    // Keys in any case; a null value binds NULL; "c" keeps its value.
    q.setParams({{QStringLiteral("A"), 8}, {QStringLiteral("b"), QVariant()}});
    q.Open();
    EXPECT_EQ(q.FieldByName("A").AsInteger(), 8);
    EXPECT_TRUE(q.FieldByName("B").IsNull());
    EXPECT_EQ(q.FieldByName("C").AsString(), QStringLiteral("antes"));
}

// A value given again under a name in another case replaces the first; names that differ in
// one character, at either end, stay apart; accented names match across case too.
TEST_F(FirebirdTest, ParameterNamesMatchIgnoringCaseOnly)
{
    Query q(*db, QStringLiteral("SELECT CAST(:v12 AS INTEGER) A, CAST(:v13 AS INTEGER) B, CAST(:x13 AS INTEGER) C, "
                                "CAST(:preço AS INTEGER) D FROM RDB$DATABASE"),
            {});
    const struct {
        const char* nome;
        int valor;
    } dados[] = {{"v12", 1}, {"v13", 2}, {"x13", 3}, {"PREÇO", 4}, {"V12", 5}, {"X13", 6}, {"preço", 7}, {"Preço", 8}};
    for (const auto& d : dados) q.setParam(QString::fromUtf8(d.nome), d.valor);
    q.Open();
    EXPECT_EQ(q.FieldByName("A").AsInteger(), 5);
    EXPECT_EQ(q.FieldByName("B").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("C").AsInteger(), 6);
    EXPECT_EQ(q.FieldByName("D").AsInteger(), 8);
    EXPECT_EQ(q.param(QStringLiteral("V13")).toInt(), 2);
}

TEST_F(FirebirdTest, ErrorsCarryTheEngineMessage)
{
    Query q(*db);
    q.setSql(QStringLiteral("SELECT * FROM NAO_EXISTE"));
    try {
        q.Open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(vk::db::engineText(e).contains(QStringLiteral("NAO_EXISTE"))) << vk::db::engineText(e).toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("NAO_EXISTE"))) << e.message().toStdString(); // the log's, not the user's
    }
    vk::db::ConnectParams nada;
    nada.database = folder() + QStringLiteral("/nada.vkq");
    EXPECT_THROW(Database().connect(nada), DbError);
}

TEST_F(FirebirdTest, RemoteNamesAreToldFromDrivesAndFiles)
{
    EXPECT_TRUE(Database::isRemote(QStringLiteral("servidor:/dados/x.vkq")));
    EXPECT_TRUE(Database::isRemote(QStringLiteral("localhost/3050:C:\\Dados\\x.vkq")));
    EXPECT_FALSE(Database::isRemote(QStringLiteral("C:\\Dados\\x.vkq")));
    EXPECT_FALSE(Database::isRemote(QStringLiteral("/home/loja/x.vkq")));
}

TEST_F(FirebirdTest, TableEditsOnlyWhatChangedAndDeletesItsRow)
{
    db->executeImmediate(QStringLiteral("INSERT INTO T (I, S) VALUES (1, 'um')"));
    db->executeImmediate(QStringLiteral("INSERT INTO T (I, S) VALUES (2, 'dois')"));
    Table a(*db, QStringLiteral("T"));
    a.setIndexFieldNames(QStringLiteral("I"));
    a.Open();
    ASSERT_EQ(a.RecordCount(), 2);
    a.Edit();
    a.FieldByName("S").setValue(QStringLiteral("UM"));

    // Another workstation changes another column of the same row meanwhile.
    auto other = connect(db->params().database);
    Query o(*other);
    o.setSql(QStringLiteral("UPDATE T SET N = 5 WHERE I = 1"));
    o.ExecSQL();
    (void)other->transaction().commitRetaining();

    a.Post();
    (void)db->transaction().commitRetaining();
    EXPECT_EQ(a.FieldByName("N").AsFloat(), 5.0); // read back after posting, their change kept

    a.Last();
    a.Delete();
    EXPECT_EQ(a.RecordCount(), 1);
    a.Refresh();
    EXPECT_EQ(a.RecordCount(), 1);
    EXPECT_EQ(a.FieldByName("S").AsString(), QStringLiteral("UM"));
    EXPECT_THROW(Table(*db, QStringLiteral("T; DROP TABLE T")), DbError);
}

TEST_F(FirebirdTest, CommitRetainingKeepsCursorsOpenAndRollbackUndoes)
{
    for (int i = 0; i < 3; ++i) db->executeImmediate(QStringLiteral("INSERT INTO T (I) VALUES (%1)").arg(i));
    Query q(*db);
    q.setSql(QStringLiteral("SELECT I FROM T ORDER BY I"));
    q.Open();
    (void)db->transaction().commitRetaining();
    q.Next();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);

    Query del(*db);
    del.setSql(QStringLiteral("DELETE FROM T"));
    del.ExecSQL();
    db->transaction().rollbackRetaining();
    Query c(*db);
    c.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    c.Open();
    EXPECT_EQ(c.Fields(0).AsInteger(), 3);
}

TEST_F(FirebirdTest, QueriesOfTheSameTextKeepTheirOwnRowsAndParameters)
{
    for (int i = 1; i <= 4; ++i) db->executeImmediate(QStringLiteral("INSERT INTO T (I, S) VALUES (%1, 'n%1')").arg(i));
    const QString texto = QStringLiteral("SELECT I, S FROM T WHERE I >= :de ORDER BY I");
    Query externa(*db);
    externa.setSql(texto);
    externa.setParam(QStringLiteral("de"), 2);
    externa.Open();
    {
        // A nested query of the same text, then one made per call after it was let go.
        for (int de : {3, 4}) {
            Query interna(*db);
            interna.setSql(texto);
            interna.setParam(QStringLiteral("DE"), de);
            interna.Open();
            EXPECT_EQ(interna.RecordCount(), 5 - de);
            EXPECT_EQ(interna.FieldByName("i").AsInteger(), de);
        }
    }
    EXPECT_EQ(externa.FieldByName("S").AsString(), QStringLiteral("n2"));
    externa.Next();
    EXPECT_EQ(externa.FieldByName("I").AsInteger(), 3);
    EXPECT_EQ(externa.RecordCount(), 3);

    // The same text again keeps the parameters and reads the rows afresh.
    db->executeImmediate(QStringLiteral("INSERT INTO T (I, S) VALUES (5, 'n5')"));
    externa.setSql(texto);
    EXPECT_EQ(externa.param(QStringLiteral("De")).toInt(), 2);
    externa.Open();
    EXPECT_EQ(externa.RecordCount(), 4);
    externa.Last();
    EXPECT_EQ(externa.FieldByName("S").AsString(), QStringLiteral("n5"));
    // Another text on the same query: its own fields and parameters.
    externa.setSql(QStringLiteral("SELECT S AS NOME FROM T WHERE I = :i"));
    EXPECT_TRUE(externa.param(QStringLiteral("de")).isNull());
    externa.setParam(QStringLiteral("i"), 1);
    externa.Open();
    EXPECT_EQ(externa.FieldCount(), 1);
    EXPECT_EQ(externa.FieldByName("NOME").AsString(), QStringLiteral("n1"));
}

// A statement kept between queries keeps the descriptions of the messages it was sent: values of
// another kind, size or scale bound to the same text in turn must each get their own.
TEST_F(FirebirdTest, ValuesOfEveryKindInTurnOnOneStatementKeepTheirOwn)
{
    db->executeImmediate(QStringLiteral("CREATE TABLE TV (K INTEGER, N NUMERIC(15,4), S VARCHAR(300), D DATE, M BLOB SUB_TYPE TEXT)"));
    struct Caso {
        QVariant n, s, d, m;
        const char* numero; // as read back (no trailing zeros)
    };
    const QString longo = QString(300, QLatin1Char('x'));
    const Caso casos[] = {
        {QVariant::fromValue(vk::Decimal::parse(QStringLiteral("1.25"))), QStringLiteral("ab"), QDate(2024, 5, 3), QStringLiteral("m"), "1.25"},
        {QVariant::fromValue(vk::Decimal::parse(QStringLiteral("1.2345"))), longo, QStringLiteral("05/04/2024"), QVariant(), "1.2345"},
        {7, QVariant(), QVariant(), QStringLiteral("ç"), "7"},
        {QStringLiteral("3.5"), QStringLiteral("ção"), QDate(2024, 1, 31), QString(40000, QLatin1Char('y')), "3.5"},
        {0.5, QString(33, QLatin1Char('z')), QDate(2024, 2, 29), QStringLiteral("n"), "0.5"},
        {QVariant::fromValue(vk::Decimal::parse(QStringLiteral("1.25"))), QStringLiteral("ab"), QDate(2024, 5, 3), QStringLiteral("m"), "1.25"},
    };
    int k = 0;
    for (const Caso& c : casos) {
        Query ins(*db); // one per row: the statement comes back from the connection's keeping
        ins.setSql(QStringLiteral("INSERT INTO TV (K, N, S, D, M) VALUES (:k, :n, :s, :d, :m)"));
        ins.setParams({{QStringLiteral("k"), ++k}, {QStringLiteral("n"), c.n}, {QStringLiteral("s"), c.s}, {QStringLiteral("d"), c.d},
                       {QStringLiteral("m"), c.m}});
        ins.ExecSQL();
    }
    Query q(*db);
    q.setSql(QStringLiteral("SELECT N, S, D, M FROM TV ORDER BY K"));
    q.Open();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("N").AsString(), QString::fromLatin1(c.numero));
        EXPECT_EQ(q.FieldByName("S").value().isNull(), c.s.isNull());
        EXPECT_EQ(q.FieldByName("S").AsString(), c.s.toString());
        EXPECT_EQ(q.FieldByName("D").AsDate(), c.d.typeId() == QMetaType::QString ? QDate(2024, 5, 4) : c.d.toDate());
        EXPECT_EQ(q.FieldByName("M").AsString(), c.m.toString());
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // A text longer than its column is refused, whatever the texts sent before.
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO TV (K, S) VALUES (:k, :s)"));
    ins.setParams({{QStringLiteral("k"), 99}, {QStringLiteral("s"), QString(301, QLatin1Char('x'))}});
    EXPECT_THROW(ins.ExecSQL(), DbError);
}

// A window cached for the whole run may keep its query after the module that owned the
// connection is gone (the program closing): the query goes quietly, touching nothing of it.
TEST_F(FirebirdTest, AQueryOutlivingItsConnectionGoesWithoutTouchingIt)
{
    db->executeImmediate(QStringLiteral("INSERT INTO T (I) VALUES (1)"));
    const QString caminho = db->params().database;
    db.reset();
    // The connection in memory of the test's own, so that what is left of it can be scribbled on
    // as a later allocation would.
    alignas(Database) unsigned char memoria[sizeof(Database)];
    auto* conexao = new (memoria) Database();
    conexao->connect(parametrosConexao(caminho));
    auto consulta = std::make_unique<Query>(*conexao);
    consulta->setSql(QStringLiteral("SELECT I FROM T"));
    consulta->Open();
    ASSERT_EQ(consulta->FieldByName("I").AsInteger(), 1);
    conexao->~Database();
    for (std::size_t i = 0; i < sizeof memoria; ++i) memoria[i] = static_cast<unsigned char>(i * 37 + 11);
    consulta.reset();
    SUCCEED();
}

TEST_F(FirebirdTest, StructureChangesFollowStatementsLetGo)
{
    db->executeImmediate(QStringLiteral("CREATE TABLE TEMP_X (A INTEGER)"));
    {
        Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO TEMP_X (A) VALUES (:a)"));
        q.setParam(QStringLiteral("a"), 1);
        q.ExecSQL();
        Query s(*db);
        s.setSql(QStringLiteral("SELECT A FROM TEMP_X"));
        s.Open();
    }
    // The working transaction ended (it keeps the tables it read in use), no idle statement
    // of the connection keeps the table in use either.
    (void)db->transaction().commit();
    db->executeImmediate(QStringLiteral("DROP TABLE TEMP_X"));

    db->executeImmediate(QStringLiteral("CREATE TABLE TEMP_Y (A INTEGER)"));
    {
        Query s(*db);
        s.setSql(QStringLiteral("SELECT A FROM TEMP_Y"));
        s.Open();
    }
    (void)db->transaction().commit();
    Query ddl(*db); // structure work run as a statement
    ddl.setSql(QStringLiteral("DROP TABLE TEMP_Y"));
    ddl.ExecSQL();
    (void)db->transaction().commit();
    Query s(*db);
    s.setSql(QStringLiteral("SELECT A FROM TEMP_Y"));
    EXPECT_THROW(s.Open(), DbError);
}

TEST_F(FirebirdTest, BlobWritesThatFailLeaveTheConnectionUsable)
{
    // Memo texts of several segments, each write failing after its blobs were made.
    const QString memo = QString(100000, QLatin1Char('m'));
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO T (I, M, B) VALUES (:i, :m, :b)"));
    for (int vez = 0; vez < 50; ++vez) {
        ins.setParam(QStringLiteral("i"), QStringLiteral("não é número"));
        ins.setParam(QStringLiteral("m"), memo);
        ins.setParam(QStringLiteral("b"), QByteArray(70000, 'b'));
        EXPECT_THROW(ins.ExecSQL(), DbError);
    }
    // A text the database's character set cannot hold.
    ins.setParam(QStringLiteral("i"), 1);
    ins.setParam(QStringLiteral("m"), QStringLiteral("日本"));
    ins.setParam(QStringLiteral("b"), QVariant());
    EXPECT_THROW(ins.ExecSQL(), DbError);

    ins.setParam(QStringLiteral("i"), 2);
    ins.setParam(QStringLiteral("m"), memo);
    ins.ExecSQL();
    (void)db->transaction().commitRetaining();
    Query q(*db);
    q.setSql(QStringLiteral("SELECT I, M FROM T"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("I").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("M").AsString(), memo);
    q.Close();
    db->disconnect();
    db->connect();
    Query c(*db);
    c.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    c.Open();
    EXPECT_EQ(c.Fields(0).AsInteger(), 1);
}

} // namespace

namespace {

// The statement hook sees each statement that changes data, with its database and bound values,
// and never a SELECT; replayed on another copy, the recorded statements do the same work.
TEST_F(FirebirdTest, TheStatementHookRecordsTheChangesWithTheirValues)
{
    struct Comando {
        QString banco, sql;
        QVariantMap valores;
    };
    std::vector<Comando> vistos;
    vk::db::setStatementHook([&](const QString& banco, const QString& sql, const QVariantMap& v) { vistos.push_back({banco, sql, v}); });
    Query ins(*db, QStringLiteral("INSERT INTO T (I, S) VALUES (:i, :s)"), {{QStringLiteral("i"), 7}, {QStringLiteral("s"), QStringLiteral("sete")}});
    ins.ExecSQL();
    Query(*db, QStringLiteral("SELECT COUNT(*) FROM T"), {}).ExecSQL();
    Query(*db, QStringLiteral("UPDATE T SET S = 'oito' WHERE I = :i"), {{QStringLiteral("i"), 7}}).ExecSQL();
    vk::db::setStatementHook({});
    Query(*db, QStringLiteral("DELETE FROM T"), {}).ExecSQL();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0].banco, db->params().database);
    EXPECT_EQ(vistos[0].sql, QStringLiteral("INSERT INTO T (I, S) VALUES (:i, :s)"));
    EXPECT_EQ(vistos[0].valores.value(QStringLiteral("I")).toInt(), 7);
    EXPECT_EQ(vistos[0].valores.value(QStringLiteral("S")).toString(), QStringLiteral("sete"));

    for (const Comando& c : vistos) Query(*db, c.sql, c.valores).ExecSQL();
    Query q(*db, QStringLiteral("SELECT I, S FROM T"), {});
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsString(), QStringLiteral("oito"));
}

// The read hook sees each query when it is closed (or its query destroyed), with the rows the
// caller fetched from it, and no statement that changes data.
TEST_F(FirebirdTest, TheReadHookRecordsTheQueriesWithTheRowsFetched)
{
    for (int i = 1; i <= 3; ++i)
        Query(*db, QStringLiteral("INSERT INTO T (I, S) VALUES (:i, 'x')"), {{QStringLiteral("i"), i}}).ExecSQL();
    std::vector<std::pair<QString, int>> vistos;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap& v, int linhas) {
        vistos.push_back({sql + QLatin1Char('|') + v.value(QStringLiteral("I")).toString(), linhas});
    });
    {
        Query todas(*db, QStringLiteral("SELECT I FROM T WHERE I >= :i ORDER BY I"), {{QStringLiteral("i"), 1}});
        for (todas.Open(); !todas.Eof(); todas.Next()) {
        }
        Query primeira(*db, QStringLiteral("SELECT I FROM T WHERE I >= :i ORDER BY I"), {{QStringLiteral("i"), 2}});
        primeira.Open();
        primeira.Close();
        Query(*db, QStringLiteral("UPDATE T SET S = 'y' WHERE I = :i"), {{QStringLiteral("i"), 1}}).ExecSQL();
        primeira.Open(); // reopened: reported again when it is left
        primeira.Next();
    }
    vk::db::setReadHook({});
    Query(*db, QStringLiteral("SELECT COUNT(*) FROM T"), {}).ExecSQL();
    const std::vector<std::pair<QString, int>> esperados{{QStringLiteral("SELECT I FROM T WHERE I >= :i ORDER BY I|2"), 1},
                                                         {QStringLiteral("SELECT I FROM T WHERE I >= :i ORDER BY I|2"), 2},
                                                         {QStringLiteral("SELECT I FROM T WHERE I >= :i ORDER BY I|1"), 3}};
    // Destroyed in reverse order: "primeira" (its second opening) before "todas".
    EXPECT_EQ(vistos, esperados);
}

// A one-way query hands out every row in order, keeping only the current one: it counts the rows
// read, reaches the last, is reported with every row fetched, and refuses to go back.
TEST_F(FirebirdTest, AOneWayQueryWalksEveryRowAndRefusesToGoBack)
{
    for (int i = 1; i <= 5; ++i)
        Query(*db, QStringLiteral("INSERT INTO T (I, S, M) VALUES (:i, :s, :m)"),
              {{QStringLiteral("i"), i}, {QStringLiteral("s"), QStringLiteral("linha %1").arg(i)}, {QStringLiteral("m"), QString(i * 100, QLatin1Char('a' + i))}})
            .ExecSQL();
    int lidas = -1;
    vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int linhas) { lidas = linhas; });
    Query q(*db, QStringLiteral("SELECT I, S, M FROM T ORDER BY I"), {});
    q.setOneWay(true);
    q.Open();
    EXPECT_TRUE(q.Bof());
    q.First(); // still on the first row: nothing to go back to
    QStringList vistos;
    for (; !q.Eof(); q.Next()) {
        EXPECT_EQ(q.RecNo(), q.FieldByName(QStringLiteral("I")).AsInteger());
        EXPECT_EQ(q.FieldByName(QStringLiteral("M")).AsString().size(), q.RecNo() * 100);
        vistos << q.FieldByName(QStringLiteral("S")).AsString();
    }
    EXPECT_EQ(vistos, QStringList({QStringLiteral("linha 1"), QStringLiteral("linha 2"), QStringLiteral("linha 3"), QStringLiteral("linha 4"),
                                   QStringLiteral("linha 5")}));
    EXPECT_FALSE(q.Bof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("I")).AsInteger(), 5); // past the end the last row stays readable
    EXPECT_THROW(q.First(), DbError);
    EXPECT_THROW(q.RecordCount(), DbError);
    q.Close();
    EXPECT_EQ(lidas, 5);

    q.Open(); // opened again: from the first row, and Last reads on to the last
    q.Next();
    q.Last();
    EXPECT_EQ(q.FieldByName(QStringLiteral("I")).AsInteger(), 5);
    EXPECT_THROW(q.Prior(), DbError);
    vk::db::setReadHook({});
}

} // namespace

namespace {

using vk::test::DiscoPequeno;

const QString kDiscoCheio = QStringLiteral("Não há espaço livre no disco onde");
const QString kSemPermissao = QStringLiteral("O programa não tem permissão para gravar no banco de dados");

} // namespace

// The engine's disk and permission faults read by their cause, whatever else the status says.
TEST(EngineErrorText, DiskAndPermissionFaultsAreToldByTheirCause)
{
    const struct {
        std::vector<long> codes, sistema;
        const QString& texto;
    } casos[] = {
        {{isc_io_error, isc_io_write_err}, {ENOSPC}, kDiscoCheio},
        {{isc_io_error, isc_io_write_err}, {EDQUOT}, kDiscoCheio},
        {{isc_io_error, isc_io_open_err}, {EACCES}, kSemPermissao},
        {{isc_io_error, isc_io_open_err}, {EROFS}, kSemPermissao},
        {{isc_no_priv}, {}, kSemPermissao},
        {{isc_read_only_database}, {}, kSemPermissao},
    };
    for (const auto& c : casos) EXPECT_TRUE(vk::db::userTextFor(c.codes, c.sistema).startsWith(c.texto)) << c.codes.front();
    // A lost connection is still told as one.
    EXPECT_TRUE(vk::db::userTextFor({isc_io_error, isc_io_read_err}, {EIO}).startsWith(QStringLiteral("O banco de dados não pôde ser aberto")));
}

// A disk that fills during a save: the save is refused with the cause, what was committed before
// stays, and once there is room the same save goes through. A database on a read-only folder is
// told as such, not by the engine's number.
TEST_F(FirebirdTest, AFullDiskAndAReadOnlyFolderAreToldByTheirCauseAndNothingIsLost)
{
    DiscoPequeno disco(QDir(folder()).filePath(QStringLiteral("pequeno")), "6m");
    if (!disco.montado) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
    vk::db::ConnectParams p;
    p.database = QDir(disco.pasta).filePath(QStringLiteral("cheio.fdb"));
    Database::create(p);
    {
        Database d;
        d.connect(p);
        d.executeImmediate(QStringLiteral("CREATE TABLE V (ID INTEGER, X VARCHAR(4000))"));
        Query q(d, QStringLiteral("INSERT INTO V VALUES (1, 'primeira venda')"), {});
        q.ExecSQL();
        ASSERT_TRUE(d.transaction().commit());
        // The rest of the disk taken by another file.
        QFile lastro(QDir(disco.pasta).filePath(QStringLiteral("lastro")));
        ASSERT_TRUE(lastro.open(QIODevice::WriteOnly));
        while (lastro.write(QByteArray(64 * 1024, 'x')) > 0) {
        }
        lastro.close();
        QString erro;
        try {
            Query ins(d, QStringLiteral("INSERT INTO V VALUES (2, :x)"), {{QStringLiteral("x"), QString(4000, QLatin1Char('v'))}});
            for (int i = 0; i < 2000; ++i) ins.ExecSQL();
            (void)d.transaction().commit();
        } catch (const DbError& e) {
            erro = e.message();
        }
        EXPECT_TRUE(erro.startsWith(kDiscoCheio)) << erro.toStdString();
        // The folder the engine wrote to is named, with what to do.
        EXPECT_TRUE(erro.contains(QStringLiteral("O disco da pasta %1 está cheio").arg(QDir::toNativeSeparators(disco.pasta))))
            << erro.toStdString();
        try {
            d.transaction().rollback();
        } catch (const DbError&) {
        }
        d.disconnect();
        QFile::remove(lastro.fileName());
    }
    {
        Database d;
        d.connect(p);
        Query um(d, QStringLiteral("SELECT COUNT(*) FROM V WHERE ID = 1"), {});
        um.Open();
        EXPECT_EQ(um.value(0).toInt(), 1);
        um.Close();
        Query ins(d, QStringLiteral("INSERT INTO V VALUES (2, 'de novo')"), {});
        ins.ExecSQL();
        EXPECT_TRUE(d.transaction().commit());
        d.disconnect();
    }
    ASSERT_TRUE(disco.somenteLeitura());
    QString erro;
    try {
        Database d;
        d.connect(p);
        Query ins(d, QStringLiteral("INSERT INTO V VALUES (3, 'x')"), {});
        ins.ExecSQL();
        (void)d.transaction().commit();
    } catch (const DbError& e) {
        erro = e.message();
    }
    EXPECT_TRUE(erro.startsWith(kSemPermissao)) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("335544"))) << erro.toStdString();
}

// The damaged files a repair sets aside are bounded: the newest three stay, for support.
TEST(RepairByCopy, OnlyTheNewestDamagedFilesAreKept)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString banco = pasta.filePath(QStringLiteral("LOJA.VKQ"));
    const QStringList datas = {QStringLiteral("20260101-080000"), QStringLiteral("20260315-120000"), QStringLiteral("20251231-235959"),
                               QStringLiteral("20260701-090000"), QStringLiteral("20260702-090000")};
    for (const QString& d : datas) {
        QFile f(banco + QStringLiteral(".danificado-") + d);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile outro(pasta.filePath(QStringLiteral("OUTRO.VKQ.danificado-20200101-000000")));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    vk::db::pruneDamaged(banco);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("LOJA.VKQ.danificado-20260315-120000"), QStringLiteral("LOJA.VKQ.danificado-20260701-090000"),
                           QStringLiteral("LOJA.VKQ.danificado-20260702-090000"), QStringLiteral("OUTRO.VKQ.danificado-20200101-000000")}));
}
