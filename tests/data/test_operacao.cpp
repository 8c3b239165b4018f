// The business operation scope on real databases: what leaving it undoes, nesting, notices,
// failed commits (a commit trigger that refuses), held locks, and a commit that fails once every
// participant is prepared.
#include <tests/support/DiscoPequeno.h>
#include "OperacaoFixture.h"

#include <platform/db/DbError.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

using vk::db::DbError;
using vk::db::TwoPhaseStep;

namespace {

const QString kMensagemFalha = QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente.");

class OperacaoTest : public vk::test::OperacaoFixture {
protected:
    // True when another workstation cannot change the row DOC = 0 of the main database.
    bool travada()
    {
        auto outra = connect(aplicativoPath);
        vk::db::Query q(*outra);
        q.setSql(QStringLiteral("UPDATE OPERACAO_TESTE SET BANCO = 'outra' WHERE DOC = 0"));
        try {
            q.ExecSQL();
        } catch (const DbError& e) {
            return e.isLockConflict();
        }
        outra->transaction().rollback();
        return false;
    }
    // A trigger that refuses every commit of the database while FALHA_TESTE has a row.
    static void recusaCommitCom(RecordApi& modulo)
    {
        modulo.mainDb.executeImmediate(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'commit recusado'"));
        modulo.mainDb.executeImmediate(QStringLiteral("CREATE TABLE FALHA_TESTE (I INTEGER)"));
        modulo.mainDb.executeImmediate(QStringLiteral(
            "CREATE TRIGGER FALHA_TESTE_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN "
            "IF (EXISTS (SELECT 1 FROM FALHA_TESTE)) THEN EXCEPTION E_FALHA_TESTE; END"));
    }
};

TEST_F(OperacaoTest, LeavingTheScopeUndoesOnlyItsOwnWork)
{
    sql(QStringLiteral("INSERT INTO OPERACAO_TESTE (DOC) VALUES (0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The workstation's own work before the operation: an edit lock and a row not yet committed.
    sql(QStringLiteral("UPDATE OPERACAO_TESTE SET BANCO = 'trava' WHERE DOC = 0"));
    sql(QStringLiteral("INSERT INTO OPERACAO_TESTE (DOC) VALUES (1)"));
    {
        Operacao op(ctx());
        for (RecordApi* m : modulos()) escreve(op, *m, 2);
        EXPECT_EQ(naTransacao(*caixaVKQ, 2), 1);
    }
    for (RecordApi* m : modulos()) EXPECT_EQ(naTransacao(*m, 2), 0);
    EXPECT_EQ(naTransacao(*aplicativo, 1), 1);
    EXPECT_TRUE(travada());
}

// A transaction committed underneath an operation ends that module's savepoint; leaving the
// scope still undoes the other modules' work.
TEST_F(OperacaoTest, LeavingUndoesEveryModuleEvenWhenOneCannotBeUndone)
{
    {
        Operacao op(ctx());
        escreve(op, *aplicativo, 3);
        escreve(op, *receber, 3);
        ASSERT_TRUE(receber->mainTx.commitRetaining());
    }
    EXPECT_EQ(naTransacao(*aplicativo, 3), 0);
    EXPECT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(gravadas(aplicativoPath, 3), 0);
}

// A module's own commit while an operation (or one around it) holds the module would end the
// operation's savepoints: it is refused loudly, and the operation still keeps or undoes the whole
// of its work.
TEST_F(OperacaoTest, AModuleCommitInsideAnOpenOperationIsRefused)
{
    for (const bool confirma : {true, false}) {
        const int doc = confirma ? 4 : 5;
        {
            Operacao op(ctx());
            escreve(op, *aplicativo, doc);
            escreve(op, *receber, doc);
            {
                Operacao interna(ctx());
                escreve(interna, *caixaVKQ, doc);
                EXPECT_TRUE(interna.commit());
            }
            EXPECT_THROW((void)aplicativo->dtmCommit(), DbError);
            EXPECT_THROW((void)caixaVKQ->dtmGestaoCommit(), DbError);
            try {
                (void)receber->dtmReceberCommit();
                ADD_FAILURE() << "commit não recusado";
            } catch (const DbError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("banco de dados de contas a receber")))
                    << e.what();
            }
            if (confirma) EXPECT_TRUE(op.commit());
        }
        for (const QString& c : caminhos()) EXPECT_EQ(gravadas(c, doc), confirma ? 1 : 0) << c.toStdString();
    }
    EXPECT_TRUE(aplicativo->dtmCommit()); // no operation open: the module commits on its own
}

TEST_F(OperacaoTest, AnInnerOperationDefersToTheOuterOne)
{
    QStringList avisos;
    {
        Operacao externa(ctx());
        escreve(externa, *aplicativo, 1);
        externa.aoConfirmar([&] { avisos << QStringLiteral("externa"); });
        {
            Operacao interna(ctx());
            EXPECT_TRUE(interna.aninhada());
            escreve(interna, *receber, 1); // a database the outer one has not used yet
            interna.aoConfirmar([&] { avisos << QStringLiteral("interna"); });
            EXPECT_TRUE(interna.commit());
        }
        EXPECT_TRUE(avisos.isEmpty());
        EXPECT_EQ(gravadas(receberPath, 1), 0); // nothing permanent before the outer one decides
        EXPECT_TRUE(externa.commit());
    }
    EXPECT_EQ(avisos, QStringList({QStringLiteral("externa"), QStringLiteral("interna")}));
    EXPECT_EQ(gravadas(aplicativoPath, 1), 1);
    EXPECT_EQ(gravadas(receberPath, 1), 1);

    // The outer one leaving without a commit undoes what the inner one committed.
    {
        Operacao externa(ctx());
        escreve(externa, *caixaVKQ, 2);
        Operacao interna(ctx());
        escreve(interna, *aplicativo, 2);
        escreve(interna, *receber, 2);
        interna.aoConfirmar([&] { avisos << QStringLiteral("nunca"); });
        EXPECT_TRUE(interna.commit());
    }
    for (RecordApi* m : modulos()) EXPECT_EQ(naTransacao(*m, 2), 0);
    for (RecordApi* m : modulos()) EXPECT_TRUE(confirma(*m));
    for (const QString& c : caminhos()) EXPECT_EQ(gravadas(c, 2), 0);
    EXPECT_EQ(avisos.size(), 2);
}

// An operation already decided whose scope goes on takes no part in the next one: a window that
// committed and then stores again keeps the second store too.
TEST_F(OperacaoTest, AnOperationOpenedAfterADecidedOneIsItsOwn)
{
    for (const bool confirmada : {true, false}) {
        const int doc = confirmada ? 3 : 4;
        Operacao primeira(ctx());
        escreve(primeira, *aplicativo, doc);
        if (confirmada) EXPECT_TRUE(primeira.commit());
        else primeira.desfaz();
        EXPECT_EQ(Operacao::aberta(), nullptr);
        {
            Operacao segunda(ctx());
            EXPECT_FALSE(segunda.aninhada());
            escreve(segunda, *receber, doc);
            EXPECT_TRUE(segunda.commit());
        }
        EXPECT_EQ(gravadas(aplicativoPath, doc), confirmada ? 1 : 0);
        EXPECT_EQ(gravadas(receberPath, doc), 1);
    }
}

// The trigger runs at the commit of one database, and at the prepare of a two-phase commit, so
// the failing database is the last one prepared: the others are prepared and rolled back.
TEST_F(OperacaoTest, AFailedCommitAnswersFalseAndLeavesNothing)
{
    struct Caso {
        const char* nome;
        std::vector<RecordApi*> bancos;
        RecordApi* recusa;
    };
    recusaCommitCom(*aplicativo);
    recusaCommitCom(*caixaVKQ);
    const Caso casos[] = {{"one database", {aplicativo.get()}, aplicativo.get()},
                          {"three databases, the last prepare refused", modulos(), caixaVKQ.get()}};
    int doc = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++doc;
        bool avisado = false;
        {
            Operacao op(ctx());
            for (RecordApi* m : c.bancos) escreve(op, *m, doc);
            op.usa(*c.recusa).INSERTFILE(QStringLiteral("FALHA_TESTE"), {QStringLiteral("I"), QStringLiteral("1")});
            op.aoConfirmar([&] { avisado = true; });
            EXPECT_FALSE(op.commit());
            EXPECT_EQ(op.erro(), kMensagemFalha);
        }
        EXPECT_FALSE(avisado);
        for (RecordApi* m : modulos()) EXPECT_EQ(naTransacao(*m, doc), 0);
        for (const QString& caminho : caminhos()) {
            EXPECT_EQ(gravadas(caminho, doc), 0);
            EXPECT_EQ(emLimbo(caminho), 0);
        }
        // Nothing of it stays behind: the next operation commits.
        Operacao depois(ctx());
        for (RecordApi* m : c.bancos) escreve(depois, *m, doc + 100);
        EXPECT_TRUE(depois.commit());
        EXPECT_EQ(gravadas(aplicativoPath, doc + 100), 1);
    }
}

TEST_F(OperacaoTest, AFailingLastStatementLeavesNothingInAnyDatabase)
{
    try {
        Operacao op(ctx());
        escreve(op, *aplicativo, 5);
        escreve(op, *receber, 5);
        escreve(op, *caixaVKQ, 5);
        op.caixa().INSERTFILE(QStringLiteral("OPERACAO_TESTE"), {QStringLiteral("COLUNA_QUE_NAO_HA"), QStringLiteral("1")});
        (void)op.commit();
        ADD_FAILURE() << "the statement should have failed";
    } catch (const DbError&) {
    }
    // The modules' own commits afterwards keep nothing of it.
    for (RecordApi* m : modulos()) {
        EXPECT_EQ(naTransacao(*m, 5), 0);
        EXPECT_TRUE(confirma(*m));
    }
    for (const QString& c : caminhos()) EXPECT_EQ(gravadas(c, 5), 0);
}

TEST_F(OperacaoTest, HeldLocksAreTakenAgainAfterTheCommit)
{
    sql(QStringLiteral("INSERT INTO OPERACAO_TESTE (DOC) VALUES (0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto trava = [this] {
        sql(QStringLiteral("UPDATE OPERACAO_TESTE SET BANCO = 'trava' WHERE DOC = 0"));
        return true;
    };
    trava();
    aplicativo->mantemBloqueio(QStringLiteral("OPERACAO_TESTE"), trava);
    {
        Operacao op(ctx());
        escreve(op, *aplicativo, 1);
        escreve(op, *receber, 1);
        ASSERT_TRUE(op.commit());
    }
    EXPECT_EQ(gravadas(aplicativoPath, 1), 1);
    EXPECT_TRUE(travada());

    aplicativo->liberaBloqueio(QStringLiteral("OPERACAO_TESTE"));
    {
        Operacao op(ctx());
        escreve(op, *aplicativo, 2);
        ASSERT_TRUE(op.commit());
    }
    EXPECT_FALSE(travada());
}

// A database the operation joined but did not write still ends its prepared transaction: the
// next operation prepares it again.
TEST_F(OperacaoTest, ADatabaseJoinedButNotWrittenIsNotLeftPrepared)
{
    for (int doc : {31, 32}) {
        SCOPED_TRACE(doc);
        Operacao op(ctx());
        op.caixa();
        escreve(op, *aplicativo, doc);
        escreve(op, *receber, doc);
        ASSERT_TRUE(op.commit());
        for (const QString& c : caminhos()) EXPECT_EQ(emLimbo(c), 0) << c.toStdString();
        EXPECT_EQ(gravadas(receberPath, doc), 1);
    }
}

// Once every participant is prepared the work is decided: a commit that fails is tried again,
// and one that fails twice stays in limbo until the next connection commits it.
TEST_F(OperacaoTest, ACommitFailingAfterEveryPrepareIsNoFailureOfTheOperation)
{
    struct Caso {
        const char* nome;
        int falhas;
        int emLimboDepois;
    };
    const Caso casos[] = {{"fails once", 1, 0}, {"fails twice", 2, 1}};
    int doc = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++doc;
        int falhas = c.falhas;
        vk::db::setTwoPhaseHook([&falhas](TwoPhaseStep passo, std::size_t participante) {
            if (passo == TwoPhaseStep::Commit && participante == 1 && falhas-- > 0) throw DbError(QStringLiteral("falha simulada"));
        });
        bool avisado = false;
        {
            Operacao op(ctx());
            for (RecordApi* m : modulos()) escreve(op, *m, doc);
            op.aoConfirmar([&] { avisado = true; });
            EXPECT_TRUE(op.commit());
            EXPECT_TRUE(op.erro().isEmpty());
        }
        vk::db::setTwoPhaseHook(nullptr);
        EXPECT_TRUE(avisado);
        EXPECT_EQ(emLimbo(receberPath), c.emLimboDepois);
        for (const QString& caminho : caminhos()) {
            EXPECT_EQ(gravadas(caminho, doc), 1);
            EXPECT_EQ(emLimbo(caminho), 0);
        }
        // The module whose commit failed goes on working.
        Operacao depois(ctx());
        escreve(depois, *receber, doc + 100);
        escreve(depois, *aplicativo, doc + 100);
        EXPECT_TRUE(depois.commit());
        EXPECT_EQ(gravadas(receberPath, doc + 100), 1);
    }
}

// The receivables database on a disk that fills (a small file system mounted here, the rest
// taken by another file): the operation's failure names the full disk and its folder, with what
// to do, never "try again", which cannot help while the disk stays full. With room again the
// same work goes through.
TEST_F(OperacaoTest, AFullDiskIsToldByItsCauseNotAsATransactionToTryAgain)
{
    fechaModulos();
    const QString disco = QDir(folder()).filePath(QStringLiteral("pequeno"));
    const vk::test::DiscoPequeno pequeno(disco, "48m");
    if (!pequeno.montado) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
    const QString novo = QDir(disco).filePath(QStringLiteral("RECEBER.VKQ"));
    ASSERT_TRUE(QFile::copy(receberPath, novo));
    {
        auto db = connect(gerenciaPath);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("UPDATE PATHIB SET PATH_IB = :p WHERE ALIAS_IB = 'IBVORLEN_R'"));
        q.setParam(QStringLiteral("p"), novo);
        q.ExecSQL();
        ASSERT_TRUE(db->transaction().commit());
    }
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    ASSERT_EQ(receber->mainDb.params().database, novo);
    receber->mainDb.executeImmediate(QStringLiteral("CREATE TABLE LASTRO_TESTE (X VARCHAR(4000))"));
    ASSERT_TRUE(receber->mainTx.commitRetaining());
    QFile lastro(QDir(disco).filePath(QStringLiteral("lastro")));
    ASSERT_TRUE(lastro.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (lastro.write(QByteArray(64 * 1024, 'x')) > 0) {
    }
    lastro.close();

    QString lido;
    try {
        Operacao op(ctx());
        escreve(op, *aplicativo, 1);
        for (int i = 0; i < 3000; ++i) op.receber().INSERTFILE(QStringLiteral("LASTRO_TESTE"), {QStringLiteral("X"), QString(4000, u'v')});
        const vk::Gravacao g = op.commit();
        lido = g ? QStringLiteral("<gravou>") : g.motivo();
    } catch (const DbError& e) {
        lido = e.message();
    }
    EXPECT_TRUE(lido.contains(QStringLiteral("O disco da pasta %1 está cheio").arg(QDir::toNativeSeparators(disco)))) << lido.toStdString();
    EXPECT_FALSE(lido.contains(kMensagemFalha)) << lido.toStdString();
    EXPECT_EQ(gravadas(aplicativoPath, 1), 0);

    ASSERT_TRUE(QFile::remove(lastro.fileName()));
    Operacao op(ctx());
    escreve(op, *aplicativo, 2);
    escreve(op, *receber, 2);
    EXPECT_TRUE(op.commit());
    EXPECT_EQ(gravadas(novo, 2), 1);
}

} // namespace
