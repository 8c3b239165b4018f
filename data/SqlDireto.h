#pragma once
// Plain statements on a module's main transaction, every value bound by name: for rule code
// that runs a few fixed statements and needs no dataset of its own.
#include <QString>
#include <QVariant>
#include <QVariantMap>

class RecordApi;
namespace vk::db {
class Query;
} // namespace vk::db

namespace vk::dados {

// Sets the statement and binds the values.
void preparaSql(vk::db::Query& q, const QString& sql, const QVariantMap& params = {});
// Runs a statement.
void executaSql(RecordApi& api, const QString& sql, const QVariantMap& params = {});
// The first column of the first row; a null value when there is no row.
QVariant valorSql(RecordApi& api, const QString& sql, const QVariantMap& params = {});
// The same read as a whole number; 0 when there is no row or the value is null.
int inteiroSql(RecordApi& api, const QString& sql, const QVariantMap& params = {});

} // namespace vk::dados
