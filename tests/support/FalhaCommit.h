#pragma once
// A database whose commits fail on purpose: a trigger ON TRANSACTION COMMIT raises while a
// marker row left by an earlier transaction exists (in a two-phase commit it fires at the
// prepare). recusaCommits arms it (the marker's own commit still passes), aceitaCommits takes
// the marker away again.
#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <gtest/gtest.h>

namespace vk::test {

inline void executaNoModulo(RecordApi& m, const QString& sql)
{
    vk::db::Query q(m.mainDb, &m.mainTx);
    q.setSql(sql);
    q.ExecSQL();
}

inline void preparaFalhaCommit(RecordApi& m)
{
    executaNoModulo(m, QStringLiteral("CREATE TABLE FALHA_COMMIT (TX BIGINT)"));
    executaNoModulo(m, QStringLiteral("CREATE EXCEPTION E_FALHA_COMMIT 'commit recusado'"));
    ASSERT_TRUE(m.mainTx.commitRetaining());
    executaNoModulo(m, QStringLiteral("CREATE TRIGGER FALHA_COMMIT_TRG ON TRANSACTION COMMIT AS BEGIN "
                                      "IF (EXISTS(SELECT 1 FROM FALHA_COMMIT WHERE TX <> CURRENT_TRANSACTION)) "
                                      "THEN EXCEPTION E_FALHA_COMMIT; END"));
    ASSERT_TRUE(m.mainTx.commitRetaining());
}

// Both commit as a module's commit does: the locks an edit holds are taken again.
inline void recusaCommits(RecordApi& m)
{
    executaNoModulo(m, QStringLiteral("INSERT INTO FALHA_COMMIT (TX) VALUES (CURRENT_TRANSACTION)"));
    ASSERT_TRUE(m.mainTx.commitRetaining());
    m.retomaBloqueios();
}

inline void aceitaCommits(RecordApi& m)
{
    executaNoModulo(m, QStringLiteral("DELETE FROM FALHA_COMMIT"));
    ASSERT_TRUE(m.mainTx.commitRetaining());
    m.retomaBloqueios();
}

} // namespace vk::test
