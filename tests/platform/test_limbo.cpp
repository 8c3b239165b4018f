// Ending the transactions a stopped two-phase commit left in limbo, on real databases: the
// decision from the other participant's state, a transaction its program still holds, another
// program's limbo, a participant out of reach until the next start, and a transaction in limbo
// whose description never reached the disk.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/FbApi.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

using vk::db::Database;
using vk::db::Query;
using vk::db::Transaction;

namespace {

class LimboTest : public vk::test::DbFixture {
protected:
    // Two databases, each with T holding I = 1 committed, and a connection on each whose
    // transaction changed it to 2 and is prepared as commitTogether prepares it.
    // Without a description a's transaction is prepared as a stop during its prepare leaves it:
    // in limbo, with no row of RDB$TRANSACTIONS.
    void preparaDois(const QString& nome, bool descricaoEmA = true)
    {
        a = database(vk::schema::DbKind::Receber, nome + QStringLiteral("_a"));
        b = database(vk::schema::DbKind::Receber, nome + QStringLiteral("_b"));
        for (const QString& caminho : {a, b}) {
            auto db = connect(caminho);
            db->executeImmediate(QStringLiteral("CREATE TABLE T (I INTEGER)"));
            db->executeImmediate(QStringLiteral("INSERT INTO T (I) VALUES (1)"));
            Query q(*db);
            q.setSql(QStringLiteral("UPDATE T SET I = 2"));
            q.ExecSQL();
            q.Close();
            (caminho == a ? dbA : dbB) = std::move(db);
        }
        const QByteArray descricao = vk::db::limboDescription({&dbA->transaction(), &dbB->transaction()}).toUtf8();
        prepara(dbA->transaction(), descricaoEmA ? descricao : QByteArray());
        prepara(dbB->transaction(), descricao);
    }
    // The engine's own list of a database's transactions in limbo.
    static std::size_t limbo(const QString& caminho)
    {
        Database db;
        db.attach(parametrosConexao(caminho));
        return vk::db::limboTransactions(db).size();
    }
    static void prepara(Transaction& t, const QByteArray& descricao)
    {
        vk::db::fb::Status st;
        t.handle()->prepare(&st, unsigned(descricao.size()),
                            descricao.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(descricao.constData()));
    }
    // The program that prepared them is gone: its connections close without ending them.
    void somePrograma()
    {
        for (auto* db : {&dbA, &dbB}) {
            (*db)->transaction().leaveInLimbo();
            db->reset();
        }
    }
    // resolveLimbo of a's database, on a connection that does nothing else.
    int resolveEmA()
    {
        Database db;
        db.attach(parametrosConexao(a));
        return vk::db::resolveLimbo(db);
    }
    // "I/limbo" of a database, read without resolving anything.
    static QString estado(const QString& caminho)
    {
        Database db;
        db.attach(parametrosConexao(caminho));
        Query q(db);
        q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_STATE = 1) FROM RDB$DATABASE"));
        q.Open();
        const QString limbo = q.value(0).toString();
        QString valor;
        try {
            q.setSql(QStringLiteral("SELECT I FROM T"));
            q.Open();
            valor = q.value(0).toString();
        } catch (const vk::db::DbError&) {
            valor = QStringLiteral("preso");
        }
        return valor + QLatin1Char('/') + limbo;
    }

    QString a, b;
    std::unique_ptr<Database> dbA, dbB;
};

TEST_F(LimboTest, DecidesAsTheOtherParticipantSays)
{
    struct Caso {
        const char* nome;
        std::function<void(Transaction&)> outro; // what became of b's prepared transaction
        int encerradas;
        const char* fica; // I in both databases afterwards, and the count in limbo
    };
    const Caso casos[] = {
        {"both prepared", [](Transaction& t) { t.leaveInLimbo(); }, 2, "2/0"},
        {"the other committed", [](Transaction& t) { (void)t.commitRetaining(); }, 1, "2/0"},
        // Its program rolled it back: the engine reads such a transaction as committed.
        {"the other rolled back after its prepare", [](Transaction& t) { t.rollbackRetaining(); }, 1, "1/0"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        preparaDois(QStringLiteral("caso%1").arg(++n));
        c.outro(dbB->transaction());
        dbB.reset();
        dbA->transaction().leaveInLimbo();
        dbA.reset();
        EXPECT_EQ(estado(a), "preso/1");
        EXPECT_EQ(resolveEmA(), c.encerradas);
        EXPECT_EQ(estado(a), c.fica);
        EXPECT_EQ(estado(b), c.fica);
    }
}

TEST_F(LimboTest, ConnectingEndsItBeforeAnyRead)
{
    preparaDois(QStringLiteral("conecta"));
    somePrograma();
    auto db = connect(b);
    Query q(*db);
    q.setSql(QStringLiteral("SELECT I FROM T"));
    q.Open();
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(estado(a), "2/0");
}

// The engine would let another connection take over a prepared transaction while its program is
// still committing it; the resolver leaves it to that program.
TEST_F(LimboTest, ATransactionItsProgramStillHoldsIsLeftAlone)
{
    preparaDois(QStringLiteral("vivo"));
    EXPECT_EQ(resolveEmA(), 0);
    auto outra = connect(b);
    outra.reset();
    (void)dbA->transaction().commitRetaining();
    (void)dbB->transaction().commitRetaining();
    dbA.reset();
    dbB.reset();
    EXPECT_EQ(estado(a), "2/0");
    EXPECT_EQ(estado(b), "2/0");
}

TEST_F(LimboTest, AnotherProgramsLimboIsLeftAlone)
{
    a = database(vk::schema::DbKind::Receber, QStringLiteral("outro"));
    {
        auto db = connect(a);
        db->executeImmediate(QStringLiteral("CREATE TABLE T (I INTEGER)"));
        db->executeImmediate(QStringLiteral("INSERT INTO T (I) VALUES (1)"));
        Query q(*db);
        q.setSql(QStringLiteral("UPDATE T SET I = 2"));
        q.ExecSQL();
        q.Close();
        prepara(db->transaction(), QByteArrayLiteral("OUTRO PROGRAMA\nbanco\t5"));
        db->transaction().leaveInLimbo();
    }
    EXPECT_EQ(resolveEmA(), 0);
    auto db = connect(a);
    db.reset();
    EXPECT_EQ(estado(a), "preso/1");
}

// A stop during a prepare can leave a transaction in limbo without its row of RDB$TRANSACTIONS:
// the engine still lists it, and the other participant's description names it.
TEST_F(LimboTest, ALimboWithoutItsDescriptionIsEndedAsTheOtherParticipantSays)
{
    struct Caso {
        const char* nome;
        std::function<void(Transaction&)> outro;
        int encerradas;
        const char* fica;
    };
    const Caso casos[] = {
        {"both prepared", [](Transaction& t) { t.leaveInLimbo(); }, 2, "2/0"},
        {"the other rolled back after its prepare", [](Transaction& t) { t.rollbackRetaining(); }, 1, "1/0"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        preparaDois(QStringLiteral("semlinha%1").arg(++n), false);
        c.outro(dbB->transaction());
        dbB.reset();
        dbA->transaction().leaveInLimbo();
        dbA.reset();
        EXPECT_EQ(estado(a), "preso/0"); // stuck, and no row says so
        EXPECT_EQ(limbo(a), 1u);
        EXPECT_EQ(resolveEmA(), c.encerradas);
        EXPECT_EQ(estado(a), c.fica);
        EXPECT_EQ(estado(b), c.fica);
        EXPECT_EQ(limbo(a), 0u);
        EXPECT_EQ(limbo(b), 0u);
    }
    EXPECT_TRUE(vk::db::takeLimboNotices().isEmpty());
}

// Nothing anywhere says how to decide it: it stays, the database still opens, and the user is
// told once what to do.
TEST_F(LimboTest, ALimboNothingDecidesIsToldOnceAndLeft)
{
    (void)vk::db::takeLimboNotices();
    preparaDois(QStringLiteral("sozinho"), false);
    dbB->transaction().rollback();
    dbB.reset();
    ASSERT_TRUE(QFile::remove(b));
    dbA->transaction().leaveInLimbo();
    dbA.reset();
    EXPECT_EQ(resolveEmA(), 0);
    auto db = connect(a); // opens; the stuck table says so only when read
    db.reset();
    EXPECT_EQ(limbo(a), 1u);
    const QStringList avisos = vk::db::takeLimboNotices();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("não pôde ser concluída nem desfeita"))) << avisos.front().toStdString();
    EXPECT_TRUE(avisos.front().contains(QFileInfo(a).fileName())) << avisos.front().toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("chame o suporte técnico"))) << avisos.front().toStdString();
    EXPECT_FALSE(avisos.front().contains(QStringLiteral("SQL")));
}

// The check after ending limbo: the engine's online validation of a sound database finds nothing.
TEST_F(LimboTest, TheCheckAfterwardsPassesASoundDatabase)
{
    preparaDois(QStringLiteral("confere"));
    somePrograma();
    EXPECT_EQ(resolveEmA(), 2);
    for (const QString& caminho : {a, b}) {
        QString relatorio;
        EXPECT_TRUE(vk::db::validateDatabase(parametrosConexao(caminho), &relatorio)) << relatorio.toStdString();
        EXPECT_FALSE(relatorio.isEmpty());
    }
    EXPECT_TRUE(vk::db::takeLimboNotices().isEmpty());
}

TEST_F(LimboTest, AnUnreachableParticipantWaitsForTheNextStart)
{
    preparaDois(QStringLiteral("longe"));
    somePrograma();
    const QString guardado = b + QStringLiteral(".fora");
    ASSERT_TRUE(QFile::rename(b, guardado));
    EXPECT_EQ(resolveEmA(), 0);
    EXPECT_EQ(estado(a), "preso/1");
    ASSERT_TRUE(QFile::rename(guardado, b));
    EXPECT_EQ(resolveEmA(), 2);
    EXPECT_EQ(estado(a), "2/0");
    EXPECT_EQ(estado(b), "2/0");
}

} // namespace

namespace {

// The look for limbo gives up after its wait; a give-up that comes when the engine has already
// answered must not cancel the connection's next statement.
TEST_F(LimboTest, AGiveUpAfterTheAnswerCancelsNothingLater)
{
    const QString caminho = database(vk::schema::DbKind::Receber, QStringLiteral("espera"));
    auto db = connect(caminho);
    int canceladas = 0;
    for (int vez = 0; vez < 200; ++vez) {
        try {
            (void)vk::db::limboTransactions(*db, 0);
        } catch (const vk::db::DbError&) {
            // cancelled while it asked: the caller falls back on the stored rows
        }
        try {
            Query q(*db);
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE"));
            q.Open();
            EXPECT_EQ(q.Fields(0).AsInteger(), 1);
            q.Close();
        } catch (const vk::db::DbError& e) {
            ++canceladas;
            ADD_FAILURE() << "time " << vez << ": " << e.what();
            if (canceladas > 3) break;
        }
    }
    EXPECT_EQ(canceladas, 0);
}

} // namespace
