#pragma once
// Test hook, off by default: called after each step that leaves something in the database files
// (a statement run by Query::ExecSQL, a structure statement, a commit: its text is "COMMIT"),
// with the database's location. Kill tests throw from it to stop the program at that point (an
// exception of their own, which no handler of the program takes).
#include <QString>

#include <functional>

namespace vk::db {

class Database;

using WriteHook = std::function<void(const QString& database, const QString& sql)>;
void setWriteHook(WriteHook hook);
void callWriteHook(const Database& db, const QString& sql); // no-op while unset

} // namespace vk::db
