// Toolbox stock jobs: the two stocks exchanged, the stock log rebuilt from the stocks and the
// stocks from the log (behind the maintenance password), stock per company, purchase lots and
// the generator reset; every job rolls back and says so when the database fails halfway.
#include "ToolboxFixture.h"

#include <schema/toolbox/ManutencaoEstoque.h>
#include <schema/toolbox/SenhaManutencao.h>

#include <functional>

using namespace vk::toolbox;

namespace {

class EstoqueJobs : public vk::test::ToolboxFixture {
protected:
    double estoque(int cod) { return valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", cod}}).toDouble(); }
    double estoque2(int cod) { return valor(QStringLiteral("SELECT QTD_EST_2 FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", cod}}).toDouble(); }
    void dois(int cod, double e1, double e2)
    {
        produto(cod, e1);
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST_2 = :e WHERE COD_RED = :c"), {{"c", cod}, {"e", e2}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void log(int cod, const QString& oper, double qtd)
    {
        sql(QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, QTD_EST_LOG, HIS_LOG) "
                           "VALUES (:c, CURRENT_DATE, 0, :o, :q, 'teste')"),
            {{"c", cod}, {"o", oper}, {"q", qtd}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The log rows of a product as "oper qty".
    QStringList logs(int cod)
    {
        QStringList out;
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT OPER, QTD_EST_LOG, HIS_LOG FROM LOGESTOQUE WHERE COD_MER = :c ORDER BY OPER"));
        q.setParam(QStringLiteral("c"), cod);
        for (q.Open(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString() + QLatin1Char(' ') + QString::number(q.Fields(1).AsFloat()) + QLatin1Char(' ')
                       + q.Fields(2).AsString().trimmed();
        out.sort();
        return out;
    }
    void sim(const QString& pergunta) { dialogs.expect(pergunta).click(QStringLiteral("Sim")); }
    void senha(const QString& texto)
    {
        dialogs.expect(QStringLiteral("Senha:")).fill(QStringLiteral("edtSenha"), texto).accept();
    }
};

TEST_F(EstoqueJobs, CrossingExchangesStocksThatDifferAndLogsTheDifference)
{
    dois(1, 10, 15);
    dois(2, 8, 3);
    dois(3, 10, 10.004); // less than 0.005 apart: untouched
    sim(QStringLiteral("Fazer o Cruzamento do Estoque X Estoque 2 ?"));
    dialogs.expect(QStringLiteral("Processo Concluido")).click(QStringLiteral("OK"));
    ASSERT_TRUE(CruzamentoEstoque());
    EXPECT_DOUBLE_EQ(estoque(1), 15);
    EXPECT_DOUBLE_EQ(estoque2(1), 10);
    EXPECT_DOUBLE_EQ(estoque(2), 3);
    EXPECT_EQ(logs(1), QStringList{QStringLiteral("+ 5 Inversao de Estoque")});
    EXPECT_EQ(logs(2), QStringList{QStringLiteral("- 5 Inversao de Estoque")});
    EXPECT_DOUBLE_EQ(estoque(3), 10);
    EXPECT_TRUE(logs(3).isEmpty());
}

TEST_F(EstoqueJobs, InitialLogReplacesTheLogWithOneRowPerStock)
{
    produto(1, -4);
    produto(2, 0);
    produto(3, 7.5);
    log(2, QStringLiteral("+"), 99);
    sim(QStringLiteral("Ajustar LOG com estoque inicial ?"));
    dialogs.expect(QStringLiteral("ATENÇÃO ! ...")).expect(QStringLiteral("Processo Concluído...")).click(QStringLiteral("OK"));
    ASSERT_TRUE(AjustaLogEstoqueInicial());
    EXPECT_EQ(logs(1), QStringList{QStringLiteral("- 4 Ajuste Incial do Estoque")});
    EXPECT_TRUE(logs(2).isEmpty());
    EXPECT_EQ(logs(3), QStringList{QStringLiteral("+ 7.5 Ajuste Incial do Estoque")});
}

TEST_F(EstoqueJobs, LogBalanceCountsEqualPartialSumsTwice)
{
    // A "+" row of -5 (as the log adjustment writes) and a "-" row of 5: both take 5 away.
    log(1, QStringLiteral("+"), -5);
    log(1, QStringLiteral("-"), 5);
    log(2, QStringLiteral("+"), 15);
    log(2, QStringLiteral("-"), 5);
    EXPECT_EQ(saldoLogEstoque(1), vk::Decimal(-10));
    EXPECT_EQ(saldoLogEstoque(2), vk::Decimal(10));
    EXPECT_EQ(saldoLogEstoque(3), vk::Decimal(0));
}

TEST_F(EstoqueJobs, OneProductTakesItsLogBalance)
{
    produto(7, 1);
    log(7, QStringLiteral("+"), 15);
    log(7, QStringLiteral("-"), 5);
    sim(QStringLiteral("Ajustar estoque do produto 7"));
    dialogs.expect(QStringLiteral("Ok produto 7")).click(QStringLiteral("OK"));
    ASSERT_TRUE(AjustaEstoqueProdutoPeloLog(QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(estoque(7), 10);
}

TEST_F(EstoqueJobs, AllStocksTakeTheLogBalanceBehindTheMaintenancePassword)
{
    produto(1, 3);
    produto(2, 4);
    log(1, QStringLiteral("+"), 12.5);
    log(2, QStringLiteral("+"), 4);
    // A wrong password ends the job silently.
    sim(QStringLiteral("Deseja ajustar todos os produtos com o estoque igual ao LOG ?"));
    senha(QStringLiteral("gerencia"));
    EXPECT_FALSE(AjustaEstoquesPeloLog());
    EXPECT_DOUBLE_EQ(estoque(1), 3);
    // The password is compared in upper case.
    sim(QStringLiteral("Deseja ajustar todos os produtos com o estoque igual ao LOG ?"));
    senha(QStringLiteral("dorsal kettles"));
    sim(QStringLiteral("Tem certeza ?"));
    dialogs.expect(QStringLiteral("Processo Concluido")).click(QStringLiteral("OK"));
    ASSERT_TRUE(AjustaEstoquesPeloLog());
    EXPECT_DOUBLE_EQ(estoque(1), 12.5);
    EXPECT_DOUBLE_EQ(estoque(2), 4);
}

TEST_F(EstoqueJobs, LogTakesTheStocksSoItsBalanceEqualsThem)
{
    produto(1, 10);
    produto(2, 6);
    log(1, QStringLiteral("+"), 15);
    log(2, QStringLiteral("+"), 6);
    sim(QStringLiteral("Deseja ajustar todos os produtos?"));
    senha(QStringLiteral("DORSAL KETTLES"));
    sim(QStringLiteral("Tem certeza ?"));
    dialogs.expect(QStringLiteral("Processo Concluido")).click(QStringLiteral("OK"));
    ASSERT_TRUE(AjustaLogPelosEstoques());
    EXPECT_EQ(logs(1), (QStringList{QStringLiteral("+ -5 Ajuste de Estoque Log"), QStringLiteral("+ 15 teste")}));
    EXPECT_EQ(saldoLogEstoque(1), vk::Decimal(10));
    EXPECT_EQ(logs(2).size(), 1);
}

TEST_F(EstoqueJobs, MaintenancePasswordIsASettingHeldAsAHash)
{
    EXPECT_TRUE(senhaManutencaoConfere(QStringLiteral("Dorsal Kettles")));
    EXPECT_FALSE(senhaManutencaoConfere(QStringLiteral("DORSAL KETTLE")));
    EXPECT_FALSE(senhaManutencaoConfere(QString()));
    // Without the setting no answer passes.
    QFile::remove(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")));
    EXPECT_FALSE(senhaManutencaoConfere(QStringLiteral("DORSAL KETTLES")));
    // Cancelling the prompt refuses.
    dialogs.expect(QStringLiteral("Senha de acesso = gerencia")).reject();
    EXPECT_FALSE(pedeSenhaManutencao());
}

TEST_F(EstoqueJobs, CompanyStockStartedFromEveryProductWithStock)
{
    produto(1, 3);
    produto(2, 0);
    produto(3, -2);
    sim(QStringLiteral("Deseja iniciar o estoque multi empresa para empresa 2"));
    dialogs.expect(QStringLiteral("Processo Concluido")).click(QStringLiteral("OK"));
    ASSERT_TRUE(IniciaEstoqueMultiEmpresa(QStringLiteral("2")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE_EMPRESA WHERE COD_EMP = 2")), 2);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = 3 AND COD_EMP = 2")).toDouble(), -2);
}

TEST_F(EstoqueJobs, PurchaseLotsCoverTheStockNoLotCovers)
{
    produto(1, 10);
    produto(2, 5);
    produto(3, 0);
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, QTD_LOTE, QTD_DISP, TIPO_OPE, NRO_LOTE) VALUES (1, 4, 4, 'C', 'L1')"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, QTD_LOTE, QTD_DISP, TIPO_OPE, NRO_LOTE) VALUES (2, 5, 5, 'C', 'L2')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sim(QStringLiteral("Lancar Lotes de compra"));
    dialogs.expect(QStringLiteral("Ok Lotes")).click(QStringLiteral("OK"));
    ASSERT_TRUE(LancaLotesCompra());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOTES_COMPRA WHERE NRO_LOTE = 'Estoque antigo'")), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_DISP FROM LOTES_COMPRA WHERE NRO_LOTE = 'Estoque antigo' AND COD_MER = 1 "
                                          "AND INTEGRADORC = 1 AND DATA_VAL = CURRENT_DATE + 180")).toDouble(), 6);
}

TEST_F(EstoqueJobs, GeneratorResetHandsOutTwoNext)
{
    sql(QStringLiteral("SELECT GEN_ID(GERA_CODIGO_MERCADORIA, 50) FROM RDB$DATABASE"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sim(QStringLiteral("Este processo só deve ser feito se as bases estiverem zeradas"));
    sim(QStringLiteral("Tem certeza?"));
    dialogs.expect(QStringLiteral("Processo concluído.")).click(QStringLiteral("OK"));
    ASSERT_TRUE(ZeraGeradores());
    EXPECT_EQ(valor(QStringLiteral("SELECT GEN_ID(GERA_CODIGO_MERCADORIA, 1) FROM RDB$DATABASE")).toInt(), 2);
    EXPECT_EQ(valorReceber(QStringLiteral("SELECT GEN_ID(GERA_CODIGO_CLIENTE, 1) FROM RDB$DATABASE")).toInt(), 2);
}

// A failure halfway: another workstation holds a row the job must write, so the job meets a
// lock conflict after it has written other rows. Nothing stays, and the job says so.
TEST_F(EstoqueJobs, FailureHalfwayRollsBackAndSaysSo)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* trava; // the statement the other workstation keeps uncommitted
        std::function<void()> perguntas;
        std::function<bool()> tarefa;
        std::function<void()> confere;
    };
    const Caso casos[] = {
        {"cruzamento", [this] { dois(1, 10, 15); dois(2, 8, 3); },
         "UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2",
         [this] { sim(QStringLiteral("Cruzamento")); },
         [] { return CruzamentoEstoque(); },
         [this] { EXPECT_DOUBLE_EQ(estoque(1), 10); EXPECT_TRUE(logs(1).isEmpty()); }},
        {"log inicial", [this] { produto(1, 5); produto(2, 1); log(2, QStringLiteral("+"), 3); },
         "UPDATE LOGESTOQUE SET HIS_LOG = 'X' WHERE COD_MER = 2",
         [this] { sim(QStringLiteral("Ajustar LOG")); },
         [] { return AjustaLogEstoqueInicial(); },
         [this] { EXPECT_EQ(logs(2).size(), 1); EXPECT_TRUE(logs(1).isEmpty()); }},
        {"produto pelo log", [this] { produto(2, 1); log(2, QStringLiteral("+"), 9); },
         "UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2",
         [this] { sim(QStringLiteral("Ajustar estoque do produto 2")); },
         [] { return AjustaEstoqueProdutoPeloLog(QStringLiteral("2")); },
         [this] { EXPECT_DOUBLE_EQ(estoque(2), 1); }},
        {"estoques pelo log",
         [this] { produto(1, 1); produto(2, 1); log(1, QStringLiteral("+"), 9); log(2, QStringLiteral("+"), 9); },
         "UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2",
         [this] {
             sim(QStringLiteral("estoque igual ao LOG"));
             senha(QStringLiteral("DORSAL KETTLES"));
             sim(QStringLiteral("Tem certeza ?"));
         },
         [] { return AjustaEstoquesPeloLog(); },
         [this] { EXPECT_DOUBLE_EQ(estoque(1), 1); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM MERCADORIAS"));
        sql(QStringLiteral("DELETE FROM LOGESTOQUE"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        c.prepara();
        trava(aplicativoPath, QString::fromLatin1(c.trava));
        c.perguntas();
        dialogs.expect(QStringLiteral("Processo não Concluído...")).click(QStringLiteral("OK"));
        EXPECT_FALSE(c.tarefa());
        m_outra.reset();
        c.confere();
    }
}

TEST_F(EstoqueJobs, LotsJobFailsOnAMissingColumnAndDeclinedQuestionWritesNothing)
{
    produto(1, 3);
    dialogs.expect(QStringLiteral("Lancar Lotes de compra")).click(QStringLiteral("Não"));
    EXPECT_FALSE(LancaLotesCompra());
    aplicativo->mainDb.executeImmediate(QStringLiteral("ALTER TABLE LOTES_COMPRA DROP NRO_ITEM"));
    sim(QStringLiteral("Lancar Lotes de compra"));
    // The engine's text goes to the log for support, never to the window.
    dialogs.expect(QStringLiteral("Processo não Concluído...")).expect(QStringLiteral("registrados para o suporte")).click(QStringLiteral("OK"));
    EXPECT_FALSE(LancaLotesCompra());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOTES_COMPRA")), 0);
}

} // namespace
