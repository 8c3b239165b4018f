#pragma once
// Work spread over several databases made permanent as one: a two-phase commit of the
// connections' working transactions, and the ending of one left in limbo by a process that
// died between the two phases.
#include "Database.h"

#include <QString>
#include <QStringList>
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

// Ends the transactions of this database left in limbo by an interrupted commitTogether. The
// list is the engine's own (limboTransactions, what gfix -list finds), so one whose row of
// RDB$TRANSACTIONS never reached the disk before the stop is ended too. A transaction whose
// description is another program's is left alone. The participants are those its description
// names; without a description, those another participant's description names together with it
// (looked for in the databases this one's other two-phase commits named, those the program
// reached in this run and the files beside it with its extension). Each participant is looked
// at through a connection of its own (this connection's parameters, the participant's
// database name): in limbo, committed, or not committed (never prepared, rolled back). The
// work is committed when a participant committed, or when all are in limbo; rolled back when
// one did not commit; every participant in limbo that was reached is ended the same way. A
// participant whose program still runs (it is listed among the database's running
// transactions) is left to it. One that cannot be decided (a participant out of reach, no
// description anywhere) stays for the next start and is told to the user (takeLimboNotices).
// Every database where a transaction was ended is checked afterwards (validateDatabase); damage
// found is told the same way. Answers how many transactions were ended, in all the databases.
// Database::connect runs it.
int resolveLimbo(Database& db);

// The engine's list of this database's transactions in limbo. The engine waits for a prepared
// transaction that its program still holds; after `waitMs` the call is cancelled and throws
// DbError.
std::vector<qint64> limboTransactions(Database& db, int waitMs = 2000);

// The texts for the user about limbo that a start could not end, or a database found damaged
// after ending it, each once per run; taken from the list. The start shows them.
QStringList takeLimboNotices();

// A database the program reached (resolveLimbo notes each one it runs on): a candidate holding
// the description of another participant's transaction left without its own.
void noteDatabase(const QString& database);

// The engine's online validation of a database (the checks of gfix -v, while it is in use),
// through the services API; false when it found errors. Its report goes to `report`. Throws
// DbError when the check cannot run.
bool validateDatabase(const ConnectParams& params, QString* report = nullptr);

// A process stopped during a two-phase commit (killed, a power cut) may have stopped while its
// engine wrote a prepare's pages: the row of RDB$TRANSACTIONS written without its index entry
// (gfix -v -full: "Index 1 is corrupt {missing entries for record N}"), which no reader ever
// removes. The record a two-phase commit writes before its first prepare, left behind by a
// process that no longer runs, says so: the records naming this database that no check of it
// covered yet, and the local databases they name (every one is checked: the limbo resolution may
// remove the record before the others connect).
struct StoppedCommits {
    QStringList records;
    QStringList databases;
};
StoppedCommits stoppedCommits(const QString& database);
// Run by Database::connect when stoppedCommits found some, before its connection opens: every
// named database that no connection of this process holds has its limbo ended, is swept (the
// stopped transactions' rows removed) and gets the engine's whole validation (gfix -v -full's
// checks, which need the database alone; one this process holds is checked at a later start).
// Damage found is told (takeLimboNotices), naming the database and the repair.
void checkAfterStoppedCommit(const ConnectParams& params, const StoppedCommits& stopped);
// The record of this process's run over its local databases (a record as a two-phase commit
// writes, naming no transaction, written whole or not at all), taken back by endRun at the
// program's close. A record a stopped run left that names nothing readable still counts as a
// stopped run: the databases beside it are checked as they connect. A program stopped
// without its close leaves it, and the next start checks those databases as after a stopped
// commit: a kill while the engine wrote any commit's pages can leave a killed transaction's rows
// that only the validation before the sweep keeps from reading as committed (the engine's own
// sweep, later, would take them as such).
void beginRun(const QStringList& databases);
void endRun();
// True while a connection of this process (Database::attach) holds the database.
bool heldByThisProcess(const QString& database);
// The engine's whole validation of a database as gfix -v -full runs it (orphan pages are
// released, as gfix releases them): the number of errors found. Throws DbError when it cannot
// have the database alone.
int validateWhole(const ConnectParams& params);
// Replaces a damaged local database by a gbak copy of it restored beside it (which writes every
// index anew), when the copy is whole and validates clean; the damaged file is kept as
// `<file>.danificado-<date>` (its name in `kept`). Needs the database alone; false when it was
// left as it was.
bool repairByCopy(const ConnectParams& params, QString* kept = nullptr);
// A sweep of the database through the services API. Throws DbError.
void sweepDatabase(const ConnectParams& params);

// Test hook, off by default: called before each prepare and each commit attempt of a
// two-phase commitTogether and after each commit, with the participant's place in the list.
// Tests stop the process there (raise(SIGKILL)) to see what the next start makes of it, or
// throw to make that step fail.
enum class TwoPhaseStep { Prepare, Commit, Committed };
void setTwoPhaseHook(std::function<void(TwoPhaseStep step, std::size_t participant)> hook);
// Test hook, off by default: called at each step of writing a record (a run's or a two-phase
// commit's): the file aside opened, written, on the disk, renamed to its own name.
enum class RecordStep { Opened, Written, Synced, Renamed };
void setRecordHook(std::function<void(RecordStep step)> hook);
// Test hook, off by default: the prepares carry no description, as a stop before the engine
// wrote a prepared transaction's row of RDB$TRANSACTIONS leaves them; only the record written
// before the first prepare names the participants then.
void setTwoPhaseWithoutDescription(bool on);

} // namespace vk::db
