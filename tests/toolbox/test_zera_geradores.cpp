// "Zerar gerador de códigos dos cadastros" on installations that are not empty, and run as the
// program runs it (no receivables, cash-book or fiscal module open): registers holding rows keep
// their generators and are named, a job that fails changes no generator, and the job opens the
// databases it needs by their locations.
#include "ToolboxFixture.h"

#include <schema/toolbox/ManutencaoEstoque.h>
#include <data/Contexto.h>
#include <schema/toolbox/frmUpGrade.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

using namespace vk::toolbox;

namespace {

class ZeraGeradoresJob : public vk::test::ToolboxFixture {
protected:
    void sim(const QString& pergunta) { dialogs.expect(pergunta).click(QStringLiteral("Sim")); }
    void perguntas()
    {
        sim(QStringLiteral("Este processo só deve ser feito se as bases estiverem zeradas"));
        sim(QStringLiteral("Tem certeza?"));
    }
    // The generator's current value, read on a connection of its own (the job may have closed
    // the module it opened).
    int gerador(const QString& caminho, const char* nome)
    {
        auto db = connect(caminho);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nome)));
        q.Open();
        return q.Fields(0).AsInteger();
    }
    void avanca(const QString& caminho, const char* nome, int valor)
    {
        auto db = connect(caminho);
        db->executeImmediate(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(nome)).arg(valor));
    }
    // The program opens the receivables, cash-book and fiscal modules only where a feature
    // needs them: none is a global when the toolbox runs.
    void comoNoPrograma()
    {
        nfe.reset();
        caixaVKQ.reset();
        receber.reset();
        ASSERT_EQ(dtmReceber, nullptr);
        ASSERT_EQ(dtmNFE, nullptr);
    }
    void clienteNoReceber(int codigo)
    {
        auto db = connect(receberPath);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (:c, 'Cliente')"));
        q.setParam(QStringLiteral("c"), codigo);
        q.ExecSQL();
        ASSERT_TRUE(db->transaction().commit());
    }
};

// The reported case: one product, the generators further on. Products keep their generator
// (the next code is not one a product holds) and are named; empty registers are set back.
TEST_F(ZeraGeradoresJob, RegisterWithRowsKeepsItsGeneratorAndIsNamed)
{
    produto(4, 10.5);
    avanca(aplicativoPath, "GERA_CODIGO_MERCADORIA", 4);
    avanca(aplicativoPath, "GERA_COD_FORNECEDOR", 30);
    avanca(receberPath, "GERA_CODIGO_CLIENTE", 40);
    avanca(receberPath, "GERA_CODIGO_CHEQUE", 9);
    clienteNoReceber(40);
    comoNoPrograma();
    perguntas();
    dialogs.expect(QStringLiteral("Processo concluído.")).click(QStringLiteral("OK"));
    ASSERT_TRUE(ZeraGeradores());
    const QString mensagem = dialogs.shown().last();
    EXPECT_EQ(gerador(aplicativoPath, "GERA_CODIGO_MERCADORIA"), 4);
    EXPECT_EQ(gerador(receberPath, "GERA_CODIGO_CLIENTE"), 40);
    EXPECT_EQ(gerador(aplicativoPath, "GERA_COD_FORNECEDOR"), 1);
    EXPECT_EQ(gerador(receberPath, "GERA_CODIGO_CHEQUE"), 1);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Produtos"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Clientes"))) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QStringLiteral("Fornecedores"))) << mensagem.toStdString();
    // The module the job opened is closed with it.
    EXPECT_EQ(dtmReceber, nullptr);
}

// The receivables database cannot be reached: the job says which database and where to look,
// names no internal module, and no generator of the main database has changed.
TEST_F(ZeraGeradoresJob, JobThatCannotReachReceivablesChangesNothing)
{
    avanca(aplicativoPath, "GERA_COD_FORNECEDOR", 30);
    const QFileInfo arquivo(receberPath);
    const QString faltando = QDir(arquivo.absolutePath()).filePath(QStringLiteral("faltando/")) + arquivo.fileName();
    vk::db::Query q(gerencia->mainDb);
    q.setSql(QStringLiteral("UPDATE PATHIB SET PATH_IB = :p WHERE ALIAS_IB = 'IBVORLEN_R'"));
    q.setParam(QStringLiteral("p"), faltando);
    q.ExecSQL();
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    comoNoPrograma();
    perguntas();
    dialogs.expect(QStringLiteral("Processo não Concluído..."))
        .expect(QStringLiteral("O banco de dados do contas a receber não está aberto."))
        .expect(QStringLiteral("Localização dos bancos de dados"))
        .click(QStringLiteral("OK"));
    EXPECT_FALSE(ZeraGeradores());
    const QString mensagem = dialogs.shown().last();
    EXPECT_FALSE(mensagem.contains(QStringLiteral("dtm"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(faltando)) << mensagem.toStdString();
    EXPECT_EQ(gerador(aplicativoPath, "GERA_COD_FORNECEDOR"), 30);
}

// From the toolbox window, with only the main module open as in the program: the job finds the
// receivables database and ends as done.
TEST_F(ZeraGeradoresJob, RunFromTheWindowAsTheProgramFindsItsModules)
{
    avanca(receberPath, "GERA_CODIGO_CLIENTE", 12);
    comoNoPrograma();
    TfrmUpGrade f(Contexto::doPrograma());
    f.PageControl1->setCurrentIndex(2);
    perguntas();
    dialogs.expect(QStringLiteral("Processo concluído.")).click(QStringLiteral("OK"));
    f.btnZeraGeradores->click();
    EXPECT_EQ(gerador(receberPath, "GERA_CODIGO_CLIENTE"), 1);
    EXPECT_EQ(gerador(aplicativoPath, "GERA_CODIGO_MERCADORIA"), 1);
}

} // namespace
