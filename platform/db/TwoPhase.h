#pragma once
// Work spread over several databases made permanent as one: a two-phase commit of the
// connections' working transactions, and the ending of one left in limbo by a process that
// died between the two phases.
#include "Database.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

namespace vk::db {

// Commits the transactions together. One transaction: a retaining commit (a failure throws).
// Several: phase one prepares each with a description naming every participant (its database
// and transaction number); a prepare that fails rolls every transaction back retaining, in the
// order of preparing, and throws: nothing of the work stays in any database. Once every
// participant is prepared the work is decided: phase two commits each retaining, so the
// connections keep working as before, and a commit that fails is tried once more and then left
// prepared (in limbo) for resolveLimbo, which commits it as the others were. That is not a
// failure of the operation: the call returns normally.
void commitTogether(const std::vector<Transaction*>& transactions);

// The description a prepared transaction carries: "VORLEN2PC", then one line per participant
// with its database name and transaction number, separated by a tab.
QString limboDescription(const std::vector<Transaction*>& transactions);

// Ends the transactions of this database left in limbo by an interrupted commitTogether (those
// whose description is ours; another program's are left alone). Each participant of one is
// looked at through a connection of its own (this connection's parameters, the participant's
// database name): in limbo, committed, or not committed (never prepared, rolled back). The
// work is committed when a participant committed, or when all are in limbo; rolled back when
// one did not commit; every participant in limbo that was reached is ended the same way. A
// participant that cannot be reached, or whose program still runs (it is listed among the
// database's running transactions), leaves the decision for the next start when the others do
// not decide it. Answers how many transactions were ended, in all the databases.
// Database::connect runs it.
int resolveLimbo(Database& db);

// Test hook, off by default: called before each prepare and each commit attempt of a
// two-phase commitTogether and after each commit, with the participant's place in the list.
// Tests stop the process there (raise(SIGKILL)) to see what the next start makes of it, or
// throw to make that step fail.
enum class TwoPhaseStep { Prepare, Commit, Committed };
void setTwoPhaseHook(std::function<void(TwoPhaseStep step, std::size_t participant)> hook);

} // namespace vk::db
