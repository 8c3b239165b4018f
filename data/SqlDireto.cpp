/*
 * Each call runs its statement through a query of its own on the module's main transaction and
 * commits nothing; only executaSql passes the write check first.
 */
#include "SqlDireto.h"

#include "RecordApi.h"
#include "TransacaoCurta.h"
#include "platform/db/Query.h"

namespace vk::dados {

void preparaSql(vk::db::Query& q, const QString& sql, const QVariantMap& params)
{
    q.setSql(sql);
    q.setParams(params);
}

void executaSql(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    // Up to three words name the write in a refusal: "update CLIENTES set X = 1" shows as "UPDATE
    // CLIENTES SET" once confereEscrita upper-cases it.
    vk::dados::confereEscrita(api, "EXECUTE", sql.simplified().section(QLatin1Char(' '), 0, 2));
    vk::db::Query q(api.mainDb, &api.mainTx);
    preparaSql(q, sql, params);
    q.ExecSQL();
}

QVariant valorSql(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    preparaSql(q, sql, params);
    q.Open();
    const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).value();
    q.Close();
    return v;
}

int inteiroSql(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    return valorSql(api, sql, params).toInt();
}

} // namespace vk::dados
