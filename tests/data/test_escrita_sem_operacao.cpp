// A write of the record API on a module no open operation holds is refused before its
// statement, whatever its kind; the same write inside an operation over that module, or inside a
// short transaction declared for it, goes through.
#include "OperacaoFixture.h"

#include <data/SqlDireto.h>
#include <data/TransacaoCurta.h>
#include <platform/db/DbError.h>

#include <functional>

using vk::db::DbError;
using vk::dados::EscritaSemOperacao;

namespace {

class EscritaSemOperacaoTest : public vk::test::OperacaoFixture {
protected:
    void SetUp() override
    {
        OperacaoFixture::SetUp();
        m_modo = vk::dados::escritaSemOperacao();
        vk::dados::defineEscritaSemOperacao(EscritaSemOperacao::Recusada);
    }
    void TearDown() override
    {
        vk::dados::defineEscritaSemOperacao(m_modo);
        OperacaoFixture::TearDown();
    }

    struct Escrita {
        const char* nome;
        std::function<void(RecordApi&)> faz;
        int linhasDepois; // rows with DOC = 7 once it went through (the fixture row is DOC = 7)
    };
    // Each kind of write, over a table that starts with one row DOC = 7.
    static std::vector<Escrita> escritas()
    {
        const QString t = QStringLiteral("OPERACAO_TESTE");
        return {
            {"INSERTFILE", [t](RecordApi& m) { m.INSERTFILE(t, {QStringLiteral("DOC"), QStringLiteral("7")}); }, 2},
            {"INSERTFILE_LOG", [t](RecordApi& m) { m.INSERTFILE_LOG(t, {QStringLiteral("DOC"), QStringLiteral("7")}); }, 2},
            {"UPDATEFILE", [t](RecordApi& m) { m.UPDATEFILE(t, QStringLiteral("DOC = 8"), QStringLiteral("DOC = 7")); }, 0},
            {"UPDATEFILE_Matriz",
             [t](RecordApi& m) { m.UPDATEFILE_Matriz(t, QStringLiteral("DOC = 7"), {QStringLiteral("DOC"), QStringLiteral("8")}); }, 0},
            {"DeleteRegistro", [t](RecordApi& m) { m.DeleteRegistro(t, QStringLiteral("DOC = 7")); }, 0},
            {"DeleteRegistroLinha",
             [t](RecordApi& m) {
                 const QVariant linha = m.primeiraLinha(t, QStringLiteral("DOC = 7"), {}, QStringLiteral("RDB$DB_KEY AS LINHA")).value(QStringLiteral("LINHA"));
                 m.DeleteRegistroLinha(t, linha, QStringLiteral("DOC = 7"));
             },
             0},
            {"INSERTFILE_EM_BLOCO",
             [t](RecordApi& m) {
                 m.INSERTFILE_EM_BLOCO(QStringLiteral("Abre Bloco"));
                 m.INSERTFILE_EM_BLOCO(t, {QStringLiteral("DOC"), QStringLiteral("7")});
                 m.INSERTFILE_EM_BLOCO(QStringLiteral("Fecha Bloco"));
             },
             2},
            {"UPDATEFILE_EM_BLOCO",
             [t](RecordApi& m) {
                 m.UPDATEFILE_EM_BLOCO(QStringLiteral("Abre Bloco"));
                 m.UPDATEFILE_EM_BLOCO(t, QStringLiteral("DOC = 7"), QStringLiteral("DOC = 8"));
                 m.UPDATEFILE_EM_BLOCO(QStringLiteral("Fecha Bloco"));
             },
             0},
            {"executaSql", [](RecordApi& m) { vk::dados::executaSql(m, QStringLiteral("DELETE FROM OPERACAO_TESTE WHERE DOC = 7")); }, 0},
        };
    }
    // Starts every case from one committed row DOC = 7 in each database.
    void linhaInicial()
    {
        for (RecordApi* m : modulos()) {
            m->mainDb.executeImmediate(QStringLiteral("DELETE FROM OPERACAO_TESTE"));
            m->mainDb.executeImmediate(QStringLiteral("INSERT INTO OPERACAO_TESTE (DOC) VALUES (7)"));
            ASSERT_TRUE(confirma(*m));
        }
    }

private:
    EscritaSemOperacao m_modo{};
};

TEST_F(EscritaSemOperacaoTest, AWriteNoOperationHoldsIsRefusedAndWritesNothing)
{
    for (const Escrita& e : escritas()) {
        SCOPED_TRACE(e.nome);
        linhaInicial();
        try {
            e.faz(*receber);
            ADD_FAILURE() << "escrita não recusada";
        } catch (const DbError& erro) {
            EXPECT_FALSE(erro.fromEngine());
            EXPECT_TRUE(erro.message().startsWith(QStringLiteral("Gravação recusada: escrita fora de uma operação no banco "
                                                                 "de dados de contas a receber (")))
                << erro.message().toStdString();
            EXPECT_TRUE(erro.message().contains(QStringLiteral("OPERACAO_TESTE"))) << erro.message().toStdString();
        }
        EXPECT_EQ(naTransacao(*receber, 7), 1);
        EXPECT_EQ(naTransacao(*receber, 8), 0);
    }
}

TEST_F(EscritaSemOperacaoTest, TheSameWriteGoesThroughInsideAnOperationOrADeclaredShortTransaction)
{
    for (const Escrita& e : escritas()) {
        SCOPED_TRACE(e.nome);
        linhaInicial();
        {
            Operacao op(ctx());
            e.faz(op.receber());
            ASSERT_TRUE(op.commit());
        }
        EXPECT_EQ(gravadas(receberPath, 7), e.linhasDepois);

        linhaInicial();
        {
            TransacaoCurta curta(*receber, "teste");
            e.faz(*receber);
            ASSERT_TRUE(receber->dtmReceberCommit());
        }
        EXPECT_EQ(gravadas(receberPath, 7), e.linhasDepois);
    }
}

// What holds one module does not open another: an operation over the main database, a short
// transaction declared for it, or an operation already committed whose scope goes on.
TEST_F(EscritaSemOperacaoTest, OnlyTheModuleHeldOrDeclaredMayBeWritten)
{
    linhaInicial();
    const auto escreve = [](RecordApi& m) { m.INSERTFILE(QStringLiteral("OPERACAO_TESTE"), {QStringLiteral("DOC"), QStringLiteral("9")}); };
    {
        Operacao op(ctx());
        op.aplicativo();
        EXPECT_THROW(escreve(*receber), DbError);
        EXPECT_NO_THROW(escreve(*aplicativo));
        ASSERT_TRUE(op.commit());
        EXPECT_THROW(escreve(*aplicativo), DbError); // decided: it takes no more work
    }
    {
        TransacaoCurta curta(*aplicativo, "teste");
        EXPECT_THROW(escreve(*caixaVKQ), DbError);
        {
            TransacaoCurta outra(*caixaVKQ, "teste");
            EXPECT_NO_THROW(escreve(*caixaVKQ));
        }
        EXPECT_THROW(escreve(*caixaVKQ), DbError); // the declaration ended with its scope
        EXPECT_NO_THROW(escreve(*aplicativo));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    EXPECT_EQ(gravadas(aplicativoPath, 9), 2);
    EXPECT_EQ(gravadas(caixaPath, 9), 1);
    EXPECT_EQ(gravadas(receberPath, 9), 0);
}

} // namespace
