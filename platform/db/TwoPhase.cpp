#include "TwoPhase.h"

#include "FbApi.h"
#include "Query.h"

#include <ibase.h>

#include <QFileInfo>
#include <memory>
#include <utility>

using namespace Firebird;

namespace vk::db {

namespace {

const QString kMarca = QStringLiteral("VORLEN2PC");

std::function<void(TwoPhaseStep, std::size_t)>& hook()
{
    static std::function<void(TwoPhaseStep, std::size_t)> h;
    return h;
}

void step(TwoPhaseStep s, std::size_t participant)
{
    if (hook()) hook()(s, participant);
}

} // namespace

void setTwoPhaseHook(std::function<void(TwoPhaseStep step, std::size_t participant)> h)
{
    hook() = std::move(h);
}

QString limboDescription(const std::vector<Transaction*>& transactions)
{
    QString text = kMarca;
    for (Transaction* t : transactions)
        text += QLatin1Char('\n') + t->database().params().database + QLatin1Char('\t') + QString::number(t->id());
    return text;
}

void commitTogether(const std::vector<Transaction*>& transactions)
{
    if (transactions.empty()) return;
    if (transactions.size() == 1) {
        // A participant whose transaction no longer runs lost its work (ended meanwhile): the
        // operation is not stored.
        Transaction& t = *transactions.front();
        if (!t.commitRetaining())
            throw DbError(QStringLiteral("Transaction of %1 no longer running").arg(t.database().params().database));
        return;
    }
    const QByteArray description = limboDescription(transactions).toUtf8();
    // The engine takes the retaining commit of a transaction that wrote nothing as nothing to
    // do, and that one would stay prepared: an event (nobody listens for it) is work its
    // commit always does.
    static const QByteArray mark = QByteArrayLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'VORLEN2PC'; END");
    try {
        for (std::size_t i = 0; i < transactions.size(); ++i) {
            step(TwoPhaseStep::Prepare, i);
            Transaction& t = *transactions[i];
            try {
                fb::Status st;
                t.database().handle()->execute(&st, t.handle(), unsigned(mark.size()), mark.constData(), 3, nullptr,
                                               nullptr, nullptr, nullptr);
                t.handle()->prepare(&st, unsigned(description.size()),
                                    reinterpret_cast<const unsigned char*>(description.constData()));
            } catch (const FbException& e) {
                fb::rethrow(e, QStringLiteral("prepare"));
            }
        }
    } catch (const std::exception&) {
        // In the order of preparing: the prepared ones end before the one that failed, so a
        // process stopped meanwhile leaves in limbo only work that a participant says to undo.
        for (Transaction* t : transactions) {
            try {
                t->rollbackRetaining();
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    // Every participant is prepared: the work is decided. A commit that fails twice leaves its
    // transaction prepared; resolveLimbo commits it, as the others committed.
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        bool committed = false;
        for (int attempt = 0; attempt < 2 && !committed; ++attempt) {
            try {
                step(TwoPhaseStep::Commit, i);
                committed = transactions[i]->commitRetaining();
            } catch (const std::exception& e) {
                qWarning("Commit em %s: %s", qUtf8Printable(transactions[i]->database().params().database), e.what());
            }
        }
        if (!committed) transactions[i]->leaveInLimbo();
        step(TwoPhaseStep::Committed, i);
    }
}

// ---- Limbo resolution ----

namespace {

struct Participant {
    QString database;
    qint64 id = 0;
};

struct Pending {
    qint64 id = 0;
    std::vector<Participant> participants;
};

// The participants our description names; false for a description that is not ours.
bool participantsOf(const QByteArray& description, std::vector<Participant>& out)
{
    const QStringList lines = QString::fromUtf8(description).split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines.front() != kMarca) return false;
    for (int i = 1; i < lines.size(); ++i) {
        const int tab = int(lines[i].lastIndexOf(QLatin1Char('\t')));
        bool ok = false;
        const qint64 id = tab > 0 ? lines[i].mid(tab + 1).toLongLong(&ok) : 0;
        if (!ok) return false;
        out.push_back({lines[i].left(tab), id});
    }
    return true;
}

bool sameDatabase(const QString& a, const QString& b)
{
    if (a == b) return true;
    if (Database::isRemote(a) || Database::isRemote(b)) return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The resolver's own connections, one per database, made on first need (nullptr when the
// database cannot be reached). They never resolve limbo themselves.
class Connections {
public:
    explicit Connections(ConnectParams base) : m_base(std::move(base))
    {
        m_base.forcedWrites = -1; // the file's own setting stays
    }
    Database* of(const QString& name)
    {
        for (auto& [n, db] : m_dbs)
            if (n == name) return db.get();
        auto db = std::make_unique<Database>();
        ConnectParams p = m_base;
        p.database = name;
        try {
            db->attach(p);
        } catch (const std::exception&) {
            db.reset();
        }
        m_dbs.emplace_back(name, std::move(db));
        return m_dbs.back().second.get();
    }

private:
    ConnectParams m_base;
    std::vector<std::pair<QString, std::unique_ptr<Database>>> m_dbs;
};

// The first column of the first row of a query in a short transaction of its own (null when
// none).
QVariant firstValue(Database& db, const QString& sql, qint64 id)
{
    Transaction tx(db);
    QVariant v;
    {
        Query q(db, &tx);
        q.setSql(sql);
        q.setParam(QStringLiteral("id"), QVariant::fromValue<qlonglong>(id));
        q.Open();
        if (!q.Eof()) v = q.value(0);
        q.Close();
    }
    return tx.commit() ? v : QVariant();
}

// A transaction its program still holds is among the database's running transactions: the
// engine would let another connection take it over while it is being committed.
bool stillRunning(Database& db, qint64 id)
{
    return !firstValue(db, QStringLiteral("SELECT 1 FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :id"), id).isNull();
}

// A prepared transaction that its program rolled back reads "committed" to the engine (its work
// was undone through its undo log); its row of RDB$TRANSACTIONS says rolled back (3).
bool rolledBackAfterPrepare(Database& db, qint64 id)
{
    return firstValue(db, QStringLiteral("SELECT RDB$TRANSACTION_STATE FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_ID = :id"), id)
               .toInt()
           == 3;
}

// The state the engine names when a transaction is not in limbo ("committed", "active",
// "rolled back"...); empty for any other failure.
QString stateNamed(const FbException& e)
{
    const ISC_STATUS* p = e.getStatus()->getErrors();
    bool afterState = false;
    QString state;
    while (*p != isc_arg_end) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_cstring) {
            const ISC_STATUS length = *p++;
            const char* text = reinterpret_cast<const char*>(*p++);
            if (afterState) state = QString::fromUtf8(text, int(length));
            continue;
        }
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds) {
            if (afterState) break;
            afterState = value == isc_tra_state;
        } else if (afterState && (kind == isc_arg_string || kind == isc_arg_interpreted)) {
            state = QString::fromUtf8(reinterpret_cast<const char*>(value));
        }
    }
    return state;
}

enum class State { Limbo, Committed, NotCommitted, Unknown };

// Looks at a participant; in limbo, its transaction is taken over into `held`.
State stateOf(Database& db, qint64 id, ITransaction*& held)
{
    held = nullptr;
    try {
        if (stillRunning(db, id)) return State::Unknown;
        unsigned char number[8];
        const unsigned length = quint64(id) > 0xFFFFFFFFu ? 8 : 4;
        for (unsigned i = 0; i < length; ++i) number[i] = static_cast<unsigned char>(quint64(id) >> (8 * i));
        try {
            fb::Status st;
            held = db.handle()->reconnectTransaction(&st, length, number);
            return State::Limbo;
        } catch (const FbException& e) {
            const QString state = stateNamed(e);
            if (state.isEmpty()) return State::Unknown;
            if (state.compare(QLatin1String("committed"), Qt::CaseInsensitive) == 0)
                return rolledBackAfterPrepare(db, id) ? State::NotCommitted : State::Committed;
            return State::NotCommitted;
        }
    } catch (const std::exception&) {
        return State::Unknown;
    }
}

int resolveOne(Database& db, Connections& connections, const Pending& pending)
{
    Database* self = connections.of(db.params().database);
    if (!self) return 0;
    ITransaction* own = nullptr;
    if (stateOf(*self, pending.id, own) != State::Limbo) return 0; // ended meanwhile, or its program still runs
    std::vector<ITransaction*> held{own};
    bool committed = false, notCommitted = false, unknown = false;
    for (const Participant& other : pending.participants) {
        if (other.id == pending.id && sameDatabase(other.database, db.params().database)) continue;
        Database* odb = connections.of(other.database);
        ITransaction* t = nullptr;
        const State s = odb ? stateOf(*odb, other.id, t) : State::Unknown;
        if (t) held.push_back(t);
        committed = committed || s == State::Committed;
        notCommitted = notCommitted || s == State::NotCommitted;
        unknown = unknown || s == State::Unknown;
    }
    // One participant committed: phase two had begun. One did not: it never did. All in
    // limbo: every prepare held, and the work was decided.
    const bool decided = committed || notCommitted || !unknown;
    const bool commit = committed || !notCommitted;
    int ended = 0;
    for (ITransaction* t : held) {
        try {
            fb::Status st;
            if (!decided) {
                t->disconnect(&st); // stays in limbo for the next start
            } else {
                if (commit) t->commit(&st);
                else t->rollback(&st);
                ++ended;
            }
        } catch (const FbException&) {
            try {
                fb::Status st;
                t->disconnect(&st);
            } catch (const FbException&) {
            }
        }
    }
    if (!decided)
        qWarning("Transação %lld em limbo em %s: participante inacessível, fica para o próximo início",
                 pending.id, qUtf8Printable(db.params().database));
    return ended;
}

} // namespace

int resolveLimbo(Database& db)
{
    std::vector<Pending> pending;
    {
        Transaction tx(db);
        {
            Query q(db, &tx);
            q.setSql(QStringLiteral("SELECT RDB$TRANSACTION_ID, RDB$TRANSACTION_DESCRIPTION FROM RDB$TRANSACTIONS "
                                    "WHERE RDB$TRANSACTION_STATE = 1"));
            for (q.Open(); !q.Eof(); q.Next()) {
                Pending p;
                p.id = q.value(0).toLongLong();
                if (participantsOf(q.value(1).toByteArray(), p.participants)) pending.push_back(std::move(p));
            }
            q.Close();
        }
        if (!tx.commit()) pending.clear(); // nothing was read
    }
    if (pending.empty()) return 0;
    Connections connections(db.params());
    int ended = 0;
    for (const Pending& p : pending) ended += resolveOne(db, connections, p);
    return ended;
}

} // namespace vk::db
