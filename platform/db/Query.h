#pragma once
// A statement on a connection: SQL text as lines, named parameters (":name"), and for a
// SELECT the rows with fields by name. Rows are fetched as the caller moves on and kept, so
// First() after Next() and RecordCount() work as on a buffered dataset.
#include "DataSetLifetime.h"
#include "Database.h"
#include "Field.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace vk::db {

// Benchmark and test hook, off by default: called after each statement run by ExecSQL (the
// statements that change data; reading goes through Open), with the database's location, the
// SQL text and the values bound by name.
using StatementHook = std::function<void(const QString& database, const QString& sql, const QVariantMap& params)>;
void setStatementHook(StatementHook hook);
// Benchmark hook, off by default: called when a SELECT opened by Open is closed (or its query
// destroyed), with the rows the caller had fetched from it by then.
using ReadHook = std::function<void(const QString& database, const QString& sql, const QVariantMap& params, int rows)>;
void setReadHook(ReadHook hook);

class Query {
public:
    explicit Query(Database& db, Transaction* tr = nullptr);
    // A statement with its parameters in one call: Query q(db, "... where COD = :c", {{"c", 7}});
    Query(Database& db, const QString& sql, const QVariantMap& params, Transaction* tr = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQL text. Changing it closes and unprepares the statement.
    void setSql(const QString& sql);
    void clearSql();
    void addLine(const QString& line);
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList& lines() const { return m_lines; }

    // When true (the default) ":name" outside literals is a parameter. Statements with a
    // PSQL body (EXECUTE BLOCK, CREATE TRIGGER/PROCEDURE) are never scanned for parameters.
    void setParamCheck(bool on) { m_paramCheck = on; }

    // For SQL read back from tables: when on, a statement the engine does not prepare as a
    // plain SELECT, or that does not begin with SELECT or WITH, is refused (DbError) before
    // it runs.
    void setSelectOnly(bool on) { Unprepare(); m_selectOnly = on; }

    // One way (set before Open): only the current row is kept, its room reused by the next, for
    // a walk from the first row to the last over more rows than memory should hold at once.
    // Going back (First or Prior past the first row, RecordCount) is refused with a DbError.
    void setOneWay(bool on) { m_oneWay = on; }

    // Parameter values, bound by name (case-insensitive). A null QVariant binds NULL.
    void setParam(const QString& name, const QVariant& value);
    // Every value of the map bound under its key; parameters the map does not name keep theirs.
    void setParams(const QVariantMap& params);
    QVariant param(const QString& name) const;
    QStringList paramNames(); // prepares when needed

    void Prepare();
    bool prepared() const { return m_stmt != nullptr; }
    void Unprepare();

    void ExecSQL();           // runs a statement; a SELECT given here is opened and closed
    void Open();              // runs a SELECT (or a statement with RETURNING) and reads its first row
    void Close();
    bool Active() const { return m_active; }

    bool Eof() const { return m_eof; }
    bool Bof() const { return m_oneWay ? m_read <= 1 : m_pos == 0; }
    void Next();
    void Prior();
    void First();
    void Last();
    int RecordCount();        // fetches every row
    bool IsEmpty() const { return m_active && m_rows.empty(); }
    int RecNo() const { return m_oneWay ? m_read : m_pos + 1; }

    int FieldCount() const { return static_cast<int>(m_defs.size()); }
    const FieldDef& fieldDef(int i) const { return m_defs[i]; }
    int fieldIndex(const QString& name) const; // -1 when missing
    Field FieldByName(const QString& name);    // throws DbError when missing
    Field FindField(const QString& name);      // invalid Field when missing
    Field Fields(int i);
    QVariant value(int i) const;

    // The rows the last ExecSQL changed; asked of the engine only when wanted (most callers
    // never ask, and the question is a call into the engine per statement run).
    qint64 RowsAffected() const;

    Database& database() const { return m_db; }
    Transaction& transaction() const { return *m_tx; }
    // Announces the query's destruction to the grids that show it.
    DataSetLifetime& lifetime() const { return m_lifetime; }

private:
    friend class Database;
    struct Impl;
    bool fetchOne();
    void release(); // drops engine handles (connection going away)

    void reportRead();
    void settleRowsAffected() const;

    Database& m_db;
    bool m_databaseGone = false; // its Database was destroyed first: m_db must not be touched
    Transaction* m_tx;
    QStringList m_lines;
    bool m_paramCheck = true;
    bool m_selectOnly = false;
    std::unique_ptr<Impl> m_impl;
    void* m_stmt = nullptr;                 // Firebird::IStatement*
    QList<QPair<QString, QVariant>> m_params; // name (upper) -> value
    std::vector<FieldDef> m_defs;
    std::vector<std::vector<QVariant>> m_rows;
    int m_pos = 0;
    int m_read = 0; // rows fetched since Open
    bool m_oneWay = false;
    bool m_active = false;
    bool m_eof = true;
    bool m_allFetched = true;
    mutable qint64 m_rowsAffected = 0;
    mutable bool m_rowsAffectedPending = false; // run, not yet asked of the statement
    QVariant m_nullValue;
    mutable DataSetLifetime m_lifetime; // last: destroyed first
};

// Standard SQL quoting of a text value: enclosed in single quotes, inner quotes doubled.
QString quoted(const QString& value);

} // namespace vk::db
