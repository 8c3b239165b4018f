#pragma once
// Business operations over the main, receivables and cash-book databases: each holds the table
// OPERACAO_TESTE (DOC, BANCO), and the checks count a document's rows as a module's own
// transaction sees them, as another connection sees them (committed), and the transactions
// left in limbo.
#include <tests/support/BusinessFixture.h>

#include <data/Contexto.h>
#include <data/Operacao.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>

#include <vector>

namespace vk::test {

class OperacaoFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        if (bancosDoPai()) return;
        for (RecordApi* m : modulos())
            m->mainDb.executeImmediate(QStringLiteral("CREATE TABLE OPERACAO_TESTE (DOC INTEGER, BANCO VARCHAR(10))"));
    }
    void TearDown() override
    {
        vk::db::setTwoPhaseHook(nullptr);
        BusinessFixture::TearDown();
    }

    std::vector<RecordApi*> modulos() { return {aplicativo.get(), receber.get(), caixaVKQ.get()}; }
    QStringList caminhos() const { return {aplicativoPath, receberPath, caixaPath}; }
    static Contexto ctx() { return Contexto::doPrograma(); }

    // The module's own commit (its retaining commit convention).
    vk::Gravacao confirma(RecordApi& modulo)
    {
        if (&modulo == aplicativo.get()) return aplicativo->dtmCommit();
        if (&modulo == receber.get()) return receber->dtmReceberCommit();
        return caixaVKQ->dtmGestaoCommit();
    }
    static void escreve(Operacao& op, RecordApi& modulo, int doc)
    {
        op.usa(modulo).INSERTFILE(QStringLiteral("OPERACAO_TESTE"), {QStringLiteral("DOC"), QString::number(doc)});
    }
    static int naTransacao(RecordApi& modulo, int doc)
    {
        vk::db::Query q(modulo.mainDb, &modulo.mainTx);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM OPERACAO_TESTE WHERE DOC = :d"));
        q.setParam(QStringLiteral("d"), doc);
        q.Open();
        return q.value(0).toInt();
    }
    // Rows another connection reads (its connect ends what was left in limbo first).
    int gravadas(const QString& caminho, int doc)
    {
        auto db = connect(caminho);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM OPERACAO_TESTE WHERE DOC = :d"));
        q.setParam(QStringLiteral("d"), doc);
        q.Open();
        return q.value(0).toInt();
    }
    // Transactions in limbo, read through a connection that resolves nothing.
    static int emLimbo(const QString& caminho)
    {
        vk::db::Database db;
        db.attach(parametrosConexao(caminho));
        vk::db::Query q(db);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_STATE = 1"));
        q.Open();
        return q.value(0).toInt();
    }
};

} // namespace vk::test
