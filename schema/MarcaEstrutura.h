#pragma once
// The structure marker: what the structure work of this program leaves in each database it
// finished on (main, receivables, cash book, fiscal documents). The start compares each
// database's marker with the program's and skips the structure work where they are equal; a
// database restored from an older copy, an upgrade that failed half way or a newer program
// shows a different (or no) marker, and its work runs again.
//
// The program's marker is made by the build from the sources of the structure work (the
// steps, the description, the installation defaults and their lists, the fiscal database's
// chain): no one has to remember to change it. It is kept as the database's description
// (COMMENT ON DATABASE), which every kind of database has without a table of its own and
// which a backup keeps.
#include <QString>

namespace vk::db {
class Database;
}

namespace vk::schema {

// This program's marker: the structure version and the hash of the structure work's sources.
QString marcaDoPrograma();

// The marker a connected database holds; empty when it holds none.
QString marcaGravada(vk::db::Database& db);

// Writes this program's marker on a connected database. Only once its structure work ended
// without an error.
void gravaMarca(vk::db::Database& db);

} // namespace vk::schema
