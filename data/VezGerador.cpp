/*
 * Runs a locking select inside the caller's transaction, so the row lock outlives the query that
 * took it.
 */
#include "VezGerador.h"

#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QThread>

void aguardaVezGerador(vk::db::Database& db, vk::db::Transaction& tr, int tentativas)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            vk::db::Query trava(db, &tr);
            trava.setSql(QStringLiteral("SELECT CODIGO FROM GERADOR WITH LOCK"));
            trava.Open();
            trava.Close();
            return;
        } catch (const vk::db::DbError& e) {
            // With tentativas at 1, the first conflict is thrown without any pause.
            if (!e.isLockConflict() || tentativa >= tentativas) throw;
            QThread::msleep(100);
        }
    }
}
