#pragma once
// Rows read by a list of integer codes in a few statements instead of one a code: codes close
// together in one read of their range, the others in fixed lists of fifty (the last padded with
// its own last code), so each statement text is prepared once whatever the number of codes.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace vk::db {
class Database;
class Query;
class Transaction;
} // namespace vk::db

namespace vk::dados {

// Runs `sql` with "%1" replaced by the condition on the codes ("BETWEEN :a AND :b" or
// "IN (:p0, ..., :p49)"), `outros` bound beside them, and hands each row to `linha`. Codes not
// above zero and repeated codes are read once or not at all; a range read may also give rows of
// codes in the range not asked for.
void lePorCodigos(vk::db::Database& db, vk::db::Transaction* tr, const QString& sql, const QVariantMap& outros, const QList<int>& codigos,
                  const std::function<void(vk::db::Query&)>& linha);

} // namespace vk::dados
