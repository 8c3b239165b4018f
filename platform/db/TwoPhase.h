#pragma once
// Work spread over several databases made permanent as one: a two-phase commit of the
// connections' working transactions, and the ending of one left in limbo by a process that
// died between the two phases.
#include "Database.h"

#include <QString>
#include <vector>

namespace vk::db {

// Commits the transactions together. One transaction: a retaining commit. Several: each is
// prepared with a description naming every participant (its database and transaction number),
// then each is committed retaining, so the connections keep working as before. When a prepare
// fails, every transaction is rolled back retaining and the error is thrown: nothing of the
// work stays in any database.
void commitTogether(const std::vector<Transaction*>& transactions);

// The description a prepared transaction carries: "VORLEN2PC", then one line per participant
// with its database name and transaction number, separated by a tab.
QString limboDescription(const std::vector<Transaction*>& transactions);

// Ends the transactions of this database left in limbo by an interrupted commitTogether, as
// the other participants say: committed when one of them committed or all were prepared,
// rolled back otherwise. A participant that cannot be reached leaves the transaction in limbo
// for the next start. Answers how many were ended.
int resolveLimbo(Database& db);

} // namespace vk::db
