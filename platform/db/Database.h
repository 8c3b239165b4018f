#pragma once
// A connection to one Firebird database and its long-lived transaction(s).
// A database name without a host part ("/data/Aplicativo.vkq") opens the file in-process
// through the embedded engine; "host:path" or "host/port:path" reaches a Firebird server.
#include "DbError.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace vk::db {

class Query;
class Database;

struct ConnectParams {
    QString database;          // file path, or host[/port]:path
    QString user = QStringLiteral("SYSDBA");
    QString password;          // not needed for embedded access
    QString charset = QStringLiteral("UTF8"); // connection character set
    QString role;
    // Synchronous writes of the database file: -1 leaves the file's own setting, 0 turns them
    // off (work files, tests), 1 on (the default of a new database).
    int forcedWrites = -1;
    // Seconds a transaction of the connection waits for a row another transaction holds
    // before it fails with a lock time-out; 0 fails at once (no wait). A transaction never
    // waits without a limit: two workstations waiting on each other's rows would hang.
    int lockTimeout = 0;
};

enum class TxMode {
    ReadCommitted, // read_committed, rec_version: the program's working transaction
    Concurrency,   // concurrency (snapshot): one stable view for a report
};

// One transaction on a connection; the program keeps it open and ends each business
// operation with commitRetaining() or rollbackRetaining(). It waits for locks as the
// connection's `lockTimeout` says, read when it starts.
class Transaction {
public:
    explicit Transaction(Database& db, TxMode mode = TxMode::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();            // no-op when active
    bool active() const { return m_handle != nullptr; }
    // Commits answer whether a transaction was running to be made permanent (false: none, nothing
    // was done); a failure throws DbError, as every engine call does.
    [[nodiscard]] bool commit(); // ends the transaction
    void rollback();         // ends the transaction; no-op when inactive
    [[nodiscard]] bool commitRetaining(); // makes work permanent, keeps context and open cursors
    void rollbackRetaining();
    // Savepoints of the running transaction (a business operation's own undo mark). Names are
    // the program's own identifiers.
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    // The engine's number of the running transaction (starts it when needed).
    qint64 id();
    // Lets go of a prepared transaction without ending it: it stays in limbo, decided by
    // resolveLimbo (a two-phase commit whose commit failed here). Never released, since
    // releasing rolls back. The connection starts a new transaction on its next use.
    void leaveInLimbo();
    Database& database() const { return m_db; }
    TxMode mode() const { return m_mode; }
    Firebird::ITransaction* handle(); // starts the transaction when needed

private:
    friend class Database;
    void dropHandle();
    Database& m_db;
    TxMode m_mode;
    Firebird::ITransaction* m_handle = nullptr;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates a new database (dialect 3) with the given default character set.
    static void create(const ConnectParams& params, const QString& defaultCharset = QStringLiteral("WIN1252"),
                       int pageSize = 8192);
    // True when the name reaches a server rather than a local file.
    static bool isRemote(const QString& databaseName);

    // Connects, then ends the transactions of this database that an interrupted two-phase
    // commit left in limbo (resolveLimbo), so no read meets a record stuck in limbo. Every
    // connection of the program to its own databases comes through here.
    void connect(const ConnectParams& params);
    void connect() { connect(m_params); }
    // Connects only: the resolver's own connections to the databases it checks.
    void attach(const ConnectParams& params);
    void disconnect(); // closes every query of the connection, rolls back its transactions
    bool connected() const { return m_att != nullptr; }
    void setParams(const ConnectParams& params) { m_params = params; }
    const ConnectParams& params() const { return m_params; }

    // The connection's default, long-lived transaction.
    Transaction& transaction() { return *m_defaultTx; }

    // Runs one statement without parameters in its own short transaction, committed at once
    // (schema work: CREATE, ALTER, DROP...).
    void executeImmediate(const QString& sql);

    Firebird::IAttachment* handle() const;

    // The columns of a table by upper-case name (type, sub-type, character length, scale and
    // character set as the engine's catalogue gives them), read once and kept until the next
    // structure change or disconnect. Empty for a table that does not exist.
    struct ColumnInfo {
        int type = 0, subType = 0, length = 0, scale = 0, charset = 0;
    };
    const std::map<QString, ColumnInfo>& columnInfo(const QString& table);

private:
    friend class Query;
    friend class Transaction;
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);

    ConnectParams m_params;
    Firebird::IAttachment* m_att = nullptr;
    std::vector<Query*> m_queries;
    std::vector<Transaction*> m_transactions; // before m_defaultTx, which registers in it
    std::unique_ptr<Transaction> m_defaultTx;
    std::map<QString, std::map<QString, ColumnInfo>> m_columns;
};

} // namespace vk::db
