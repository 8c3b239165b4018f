#pragma once
// Internal: access to the Firebird OO API and the translation of its errors.
#include "DbError.h"

#include <firebird/Interface.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vk::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status wrapper that throws Firebird::FbException on error.
class Status {
public:
    Status();
    ~Status();
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Turns an engine exception into a DbError with the engine's message.
[[noreturn]] void rethrow(const Firebird::FbException& e, const QString& context = QString());

} // namespace vk::db::fb

namespace vk::db {
class Database;
}

namespace vk::db::fb {

// What a prepared statement's messages look like, read from the engine once and kept with the
// statement: its type, its input and output descriptions, and the input messages built for the
// kinds of values bound to it lately. Asking the engine again for each execution costs more
// than a short statement's execution itself.
struct StatementShape {
    // An input parameter as the statement asks for it.
    struct Param {
        unsigned type = 0;    // without the nullable bit
        unsigned charset = 0; // a blob's: the text character set for text blobs, else octets
        unsigned length = 0;
    };
    // An output column: where its value and null flag stand in the row's buffer, asked once
    // (reading a row asked the engine these for every value of it).
    struct Column {
        unsigned type = 0; // without the nullable bit
        int scale = 0;
        unsigned length = 0, offset = 0, nullOffset = 0;
    };
    // An input message built for one set of value kinds (`key`), with where each value goes.
    struct Layout {
        std::vector<unsigned> key;
        Firebird::IMessageMetadata* meta = nullptr;
        unsigned length = 0;
        std::vector<unsigned> offsets, nullOffsets, types;
    };
    StatementShape() = default;
    StatementShape(const StatementShape&) = delete;
    StatementShape& operator=(const StatementShape&) = delete;
    ~StatementShape();

    Firebird::IMessageMetadata* inMeta = nullptr;
    Firebird::IMessageMetadata* outMeta = nullptr;
    unsigned type = 0;
    std::vector<Param> params;
    unsigned outCount = 0, outLength = 0;
    std::vector<Column> columns; // outCount of them
    std::vector<Layout> layouts; // the latest last
};

// Each connection's cache of prepared statements its queries let go of, by SQL text: the next
// query that prepares the same text takes it instead of preparing again (a module's queries go
// back and forth among a few statements, and a query made per call prepares nothing again).
// A statement belongs to one query at a time, so nested and repeated queries keep their own
// rows. The cache is emptied before structure changes (a prepared statement keeps its tables
// in use) and when the connection closes.
struct CachedStatement {
    QString sql;            // as the query holds it, before its parameters are taken out
    bool paramCheck = true; // whether ":name" parameters were taken out
    QStringList paramOrder; // the parameters' names, one per "?"
    Firebird::IStatement* stmt = nullptr;
    std::shared_ptr<StatementShape> shape;
};
// Moves the cached statement of that text into `out`; false when there is none.
bool takeStatement(const Database& db, const QString& sql, bool paramCheck, CachedStatement& out);
void keepStatement(const Database& db, CachedStatement&& statement);
void clearStatements(const Database& db);
void freeStatement(Firebird::IStatement* stmt);

// The column descriptions connections keep were dropped (a structure change, a connection
// closed): a count that moves then, so what was taken from them is known to be stale.
void columnsChanged();
quint64 columnsGeneration();

} // namespace vk::db::fb
