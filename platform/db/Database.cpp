#include "Database.h"

#include "FbApi.h"
#include "Query.h"
#include "WriteHook.h"
#include "TwoPhase.h"

#include <ibase.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Firebird;

namespace vk::db {

namespace {

QByteArray dpbFor(const ConnectParams& p, bool create, const QString& dbCharset, int pageSize)
{
    fb::Status st;
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty()) dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty()) dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    if (!p.charset.isEmpty()) dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    if (p.forcedWrites >= 0) dpb->insertInt(&st, isc_dpb_force_write, p.forcedWrites);
    if (create) {
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, dbCharset.toUtf8().constData());
    }
    QByteArray out(reinterpret_cast<const char*>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    dpb->dispose();
    return out;
}

// The databases this process holds a connection to, by attachment (the check after a stopped
// commit needs a database alone).
struct Held {
    std::mutex mutex;
    std::unordered_map<const IAttachment*, QString> files;
};

Held& held()
{
    static Held h;
    return h;
}

QString heldKey(const QString& name)
{
    if (Database::isRemote(name)) return name;
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(name).absoluteFilePath() : canonical;
}

void noteHeld(const IAttachment* att, const QString& name)
{
    Held& h = held();
    const std::lock_guard<std::mutex> lock(h.mutex);
    if (name.isEmpty()) h.files.erase(att);
    else h.files[att] = heldKey(name);
}

} // namespace

bool heldByThisProcess(const QString& database)
{
    const QString key = heldKey(database);
    Held& h = held();
    const std::lock_guard<std::mutex> lock(h.mutex);
    for (const auto& [att, file] : h.files)
        if (file == key) return true;
    return false;
}

// ---- Transaction ----

Transaction::Transaction(Database& db, TxMode mode) : m_db(db), m_mode(mode)
{
    m_db.registerTransaction(this);
}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
    }
    m_db.unregisterTransaction(this);
}

void Transaction::start()
{
    if (m_handle) return;
    if (!m_db.connected()) throw DbError(QStringLiteral("Banco de dados não conectado."));
    try {
        fb::Status st;
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, isc_tpb_write);
        if (m_mode == TxMode::ReadCommitted) {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        } else {
            tpb->insertTag(&st, isc_tpb_concurrency);
        }
        const int timeout = m_db.params().lockTimeout;
        if (timeout > 0) {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, timeout);
        } else {
            tpb->insertTag(&st, isc_tpb_nowait);
        }
        m_handle = m_db.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
}

ITransaction* Transaction::handle()
{
    start();
    return m_handle;
}

bool Transaction::commit()
{
    if (!m_handle) return false;
    try {
        fb::Status st;
        m_handle->commit(&st);
        m_handle = nullptr;
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
    callWriteHook(m_db, QStringLiteral("COMMIT"));
    return true;
}

void Transaction::rollback()
{
    if (!m_handle) return;
    ITransaction* h = m_handle;
    m_handle = nullptr;
    try {
        fb::Status st;
        h->rollback(&st);
    } catch (const FbException& e) {
        h->release();
        fb::rethrow(e);
    }
}

bool Transaction::commitRetaining()
{
    if (!m_handle) return false;
    try {
        fb::Status st;
        m_handle->commitRetaining(&st);
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
    callWriteHook(m_db, QStringLiteral("COMMIT"));
    return true;
}

void Transaction::rollbackRetaining()
{
    if (!m_handle) return;
    try {
        fb::Status st;
        m_handle->rollbackRetaining(&st);
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
}

namespace {
void runInTransaction(Database& db, ITransaction* tx, const QString& sql)
{
    try {
        fb::Status st;
        const QByteArray text = sql.toUtf8();
        db.handle()->execute(&st, tx, unsigned(text.size()), text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        fb::rethrow(e, sql);
    }
}

const QString& savepointName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!plain.match(name).hasMatch()) throw DbError(QStringLiteral("Nome de savepoint inválido: ") + name);
    return name;
}
} // namespace

void Transaction::savepoint(const QString& name)
{
    runInTransaction(m_db, handle(), QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void Transaction::rollbackToSavepoint(const QString& name)
{
    runInTransaction(m_db, handle(), QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(name));
}

void Transaction::releaseSavepoint(const QString& name)
{
    runInTransaction(m_db, handle(), QStringLiteral("RELEASE SAVEPOINT ") + savepointName(name) + QStringLiteral(" ONLY"));
}

qint64 Transaction::id()
{
    try {
        fb::Status st;
        const unsigned char items[] = {isc_info_tra_id, isc_info_end};
        unsigned char buf[32] = {};
        handle()->getInfo(&st, sizeof items, items, sizeof buf, buf);
        if (buf[0] != isc_info_tra_id) throw DbError(QStringLiteral("Número da transação indisponível."));
        const int len = int(isc_portable_integer(buf + 1, 2));
        return isc_portable_integer(buf + 3, short(len));
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
}

void Transaction::leaveInLimbo()
{
    if (!m_handle) return;
    ITransaction* h = m_handle;
    m_handle = nullptr;
    try {
        fb::Status st;
        h->disconnect(&st); // the engine keeps it prepared; the handle is gone
    } catch (const FbException&) {
        // Left as it is: a release would roll back work already decided.
    }
}

void Transaction::dropHandle()
{
    if (!m_handle) return;
    try {
        fb::Status st;
        m_handle->rollback(&st);
    } catch (const FbException&) {
        m_handle->release();
    }
    m_handle = nullptr;
}

// ---- Database ----

Database::Database() : m_defaultTx(std::make_unique<Transaction>(*this, TxMode::ReadCommitted)) {}

Database::~Database()
{
    disconnect();
    // A query kept longer than its connection (a window cached for the whole run) must not reach
    // back into this object when it goes.
    for (Query* q : m_queries) q->m_databaseGone = true;
    m_queries.clear();
    m_defaultTx.reset();
}

bool Database::isRemote(const QString& name)
{
    // "host:path" or "host/port:path"; a single letter before ':' is a Windows drive.
    static const QRegularExpression remote(QStringLiteral("^[^:/\\\\]{2,}(/[0-9A-Za-z_]+)?:"));
    return remote.match(name).hasMatch();
}

void Database::create(const ConnectParams& params, const QString& defaultCharset, int pageSize)
{
    try {
        fb::Status st;
        const QByteArray dpb = dpbFor(params, true, defaultCharset, pageSize);
        IAttachment* att = fb::provider()->createDatabase(&st, params.database.toUtf8().constData(),
                                                          unsigned(dpb.size()),
                                                          reinterpret_cast<const unsigned char*>(dpb.constData()));
        att->detach(&st);
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
}

void Database::connect(const ConnectParams& params)
{
    // Before this connection opens: the check needs each database alone.
    const StoppedCommits parados = stoppedCommits(params.database);
    if (!parados.records.isEmpty()) checkAfterStoppedCommit(params, parados);
    attach(params);
    try {
        resolveLimbo(*this);
    } catch (const std::exception& e) {
        // The connection still serves; a read of a stuck record reports it by itself.
        qWarning("Transações em limbo não resolvidas em %s: %s", qUtf8Printable(params.database), e.what());
    }
}

void Database::attach(const ConnectParams& params)
{
    if (m_att) disconnect();
    m_params = params;
    try {
        fb::Status st;
        const QByteArray dpb = dpbFor(params, false, {}, 0);
        m_att = fb::provider()->attachDatabase(&st, params.database.toUtf8().constData(), unsigned(dpb.size()),
                                               reinterpret_cast<const unsigned char*>(dpb.constData()));
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
    noteHeld(m_att, params.database);
}

void Database::disconnect()
{
    if (!m_att) return;
    noteHeld(m_att, QString());
    m_columns.clear();
    fb::columnsChanged();
    for (Query* q : m_queries) q->release();
    fb::clearStatements(*this);
    for (Transaction* t : m_transactions) t->dropHandle();
    try {
        fb::Status st;
        m_att->detach(&st);
    } catch (const FbException&) {
        m_att->release();
    }
    m_att = nullptr;
}

IAttachment* Database::handle() const
{
    if (!m_att) throw DbError(QStringLiteral("Banco de dados não conectado."));
    return m_att;
}

const std::map<QString, Database::ColumnInfo>& Database::columnInfo(const QString& table)
{
    const QString name = table.trimmed().toUpper();
    const auto found = m_columns.find(name);
    if (found != m_columns.end()) return found->second;
    std::map<QString, ColumnInfo> cols;
    Query q(*this);
    q.setSql(QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
                            "COALESCE(f.RDB$CHARACTER_LENGTH, 0), COALESCE(f.RDB$FIELD_SCALE, 0), "
                            "COALESCE(f.RDB$CHARACTER_SET_ID, 0) FROM RDB$RELATION_FIELDS rf "
                            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :t"));
    q.setParam(QStringLiteral("t"), name);
    for (q.Open(); !q.Eof(); q.Next())
        cols[q.value(0).toString().toUpper()] = {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                                 q.value(5).toInt()};
    q.Close();
    return m_columns.emplace(name, std::move(cols)).first->second;
}

void Database::executeImmediate(const QString& sql)
{
    fb::clearStatements(*this); // structure work: no idle statement may hold a table in use
    m_columns.clear();
    fb::columnsChanged();
    Transaction tx(*this);
    try {
        fb::Status st;
        const QByteArray text = sql.toUtf8();
        handle()->execute(&st, tx.handle(), unsigned(text.size()), text.constData(), 3, nullptr, nullptr, nullptr,
                          nullptr);
    } catch (const FbException& e) {
        tx.rollback();
        fb::rethrow(e, sql.left(200));
    }
    if (!tx.commit()) throw DbError(QStringLiteral("No transaction ran: ") + sql.left(200)); // the write hook's "COMMIT"
}

void Database::registerQuery(Query* q) { m_queries.push_back(q); }
void Database::unregisterQuery(Query* q) { std::erase(m_queries, q); }
void Database::registerTransaction(Transaction* t) { m_transactions.push_back(t); }
void Database::unregisterTransaction(Transaction* t) { std::erase(m_transactions, t); }

} // namespace vk::db

namespace vk::db::fb {

namespace {

constexpr std::size_t kStatementCacheSize = 32;

// Per connection, oldest first. Connections of other threads (a workstation's worker, the
// tests' concurrent takers) share the map, so every use holds its lock.
std::unordered_map<const Database*, std::vector<CachedStatement>>& caches()
{
    static std::unordered_map<const Database*, std::vector<CachedStatement>> c;
    return c;
}

std::mutex& cachesLock()
{
    static std::mutex m;
    return m;
}

} // namespace

void freeStatement(IStatement* stmt)
{
    try {
        Status st;
        stmt->free(&st);
    } catch (const FbException&) {
        stmt->release();
    }
}

bool takeStatement(const Database& db, const QString& sql, bool paramCheck, CachedStatement& out)
{
    std::lock_guard<std::mutex> guard(cachesLock());
    auto c = caches().find(&db);
    if (c == caches().end()) return false;
    std::vector<CachedStatement>& v = c->second;
    for (auto it = v.end(); it != v.begin();) {
        --it;
        if (it->paramCheck == paramCheck && it->sql == sql) {
            out = std::move(*it);
            v.erase(it);
            return true;
        }
    }
    return false;
}

void keepStatement(const Database& db, CachedStatement&& statement)
{
    if (!db.connected()) {
        freeStatement(statement.stmt);
        return;
    }
    IStatement* oldest = nullptr;
    {
        std::lock_guard<std::mutex> guard(cachesLock());
        std::vector<CachedStatement>& v = caches()[&db];
        if (v.size() >= kStatementCacheSize) {
            oldest = v.front().stmt;
            v.erase(v.begin());
        }
        v.push_back(std::move(statement));
    }
    if (oldest) freeStatement(oldest);
}

void clearStatements(const Database& db)
{
    std::vector<CachedStatement> v;
    {
        std::lock_guard<std::mutex> guard(cachesLock());
        auto c = caches().find(&db);
        if (c == caches().end()) return;
        v.swap(c->second);
        caches().erase(c);
    }
    for (const CachedStatement& s : v) freeStatement(s.stmt);
}

StatementShape::~StatementShape()
{
    for (Layout& l : layouts)
        if (l.meta) l.meta->release();
    if (inMeta) inMeta->release();
    if (outMeta) outMeta->release();
}

} // namespace vk::db::fb
