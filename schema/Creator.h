#pragma once
// Creates a database of one kind from the structure description: the domains, then every
// table, column, generator, index and view added at or before the given step.
#include "Structure.h"

#include <QString>
#include <climits>

namespace vk::db {
class Database;
struct ConnectParams;
}

namespace vk::schema {

// Creates the file (which must not exist) and builds the structure up to `upToStep`.
void createDatabase(DbKind kind, const vk::db::ConnectParams& params, int upToStep = INT_MAX);

// Builds the structure in an empty, connected database.
void buildStructure(vk::db::Database& db, DbKind kind, int upToStep = INT_MAX);

// The DDL statements that build the structure, in order (for tests and tools).
QStringList structureStatements(DbKind kind, int upToStep = INT_MAX);

} // namespace vk::schema
