#include "TwoPhase.h"
#include "DamagedFiles.h"

#include "FbApi.h"
#include "Query.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <signal.h>
#include <memory>
#include <mutex>
#include <set>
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

bool& withoutDescription()
{
    static bool off = false;
    return off;
}

// The record of a global transaction, written before its first prepare: the engine writes a
// prepared transaction's description (its row of RDB$TRANSACTIONS) in its own time, so a stop
// right after a prepare can leave it in limbo with no description in any database. The record
// names every participant as the description does; the resolver reads it where it looks for
// them (beside a database file, or the temporary folder for a server's). Removed once the work
// is decided and every participant ended.
const QString kJournalPrefix = QStringLiteral("vorlen2pc-");

QString journalFolder(const QString& database)
{
    if (Database::isRemote(database)) return QDir::temp().filePath(QStringLiteral("vorlen2pc"));
    return QFileInfo(database).absolutePath();
}

QStringList journalFolders(const QString& database)
{
    QStringList folders{journalFolder(database)};
    const QString temp = QDir::temp().filePath(QStringLiteral("vorlen2pc"));
    if (!folders.contains(temp)) folders << temp;
    return folders;
}

QStringList databasesOf(const std::vector<Transaction*>& transactions)
{
    QStringList names;
    for (Transaction* t : transactions) names << t->database().params().database;
    return names;
}

std::function<void(RecordStep)>& recordHook()
{
    static std::function<void(RecordStep)> h;
    return h;
}

void recordStep(RecordStep s)
{
    if (recordHook()) recordHook()(s);
}

// A record is written whole or not at all: aside under another name, to the disk, then renamed
// to its own (and the rename to the disk too). A stop meanwhile leaves only the aside file, which
// no reader takes for a record and the next start removes.
const QString kAside = QStringLiteral(".parcial");

bool writeWhole(const QString& file, const QByteArray& text)
{
    const QByteArray aside = QFile::encodeName(file + kAside);
    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    recordStep(RecordStep::Opened);
    bool ok = true;
    for (qsizetype done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    recordStep(RecordStep::Written);
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    recordStep(RecordStep::Synced);
    ok = ok && ::rename(aside.constData(), QFile::encodeName(file).constData()) == 0;
    if (!ok) {
        ::unlink(aside.constData());
        return false;
    }
    recordStep(RecordStep::Renamed);
    const int dir = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

class Journal {
public:
    Journal() = default;
    Journal(const QStringList& databases, const QByteArray& description)
    {
        // One record beside each database file taking part (the resolver of any of them finds it).
        static std::atomic<quint64> counter{0};
        const QString name = kJournalPrefix + QStringLiteral("%1-%2-%3.txt")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(QDateTime::currentMSecsSinceEpoch())
                                                  .arg(++counter);
        for (const QString& database : databases) {
            const QString folder = journalFolder(database);
            const QString file = QDir(folder).filePath(name);
            if (m_files.contains(file)) continue;
            QDir().mkpath(folder);
            if (writeWhole(file, description)) m_files << file;
            else qWarning("Registro da gravação em duas fases não gravado: %s", qUtf8Printable(file));
        }
    }
    void remove()
    {
        for (const QString& f : m_files) QFile::remove(f);
        m_files.clear();
    }

private:
    QStringList m_files;
};

} // namespace

void setTwoPhaseWithoutDescription(bool on)
{
    withoutDescription() = on;
}

void setTwoPhaseHook(std::function<void(TwoPhaseStep step, std::size_t participant)> h)
{
    hook() = std::move(h);
}

void setRecordHook(std::function<void(RecordStep step)> h)
{
    recordHook() = std::move(h);
}

namespace {
Journal& runRecord()
{
    static Journal j;
    return j;
}
QStringList& runDatabases()
{
    static QStringList d;
    return d;
}
void dropCheckedPartialRecords(const QStringList& databases);
} // namespace

void beginRun(const QStringList& databases)
{
    QStringList local;
    QString text = kMarca;
    for (const QString& d : databases) {
        if (d.isEmpty() || Database::isRemote(d) || local.contains(d)) continue; // a server keeps its own pages
        local << d;
        text += QLatin1Char('\n') + d + QStringLiteral("\t0");
    }
    runRecord().remove();
    runDatabases() = local;
    if (!local.isEmpty()) runRecord() = Journal(local, text.toUtf8());
}

void endRun()
{
    runRecord().remove();
    // A stopped run's record that could not be read named its folder's databases: the ones this
    // run used were checked when they connected.
    dropCheckedPartialRecords(runDatabases());
    runDatabases().clear();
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
    const QByteArray prepared = withoutDescription() ? QByteArray() : description;
    Journal journal(databasesOf(transactions), description);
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
                t.handle()->prepare(&st, unsigned(prepared.size()),
                                    reinterpret_cast<const unsigned char*>(prepared.isEmpty() ? nullptr : prepared.constData()));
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
        journal.remove();
        throw;
    }
    // Every participant is prepared: the work is decided. A commit that fails twice leaves its
    // transaction prepared; resolveLimbo commits it, as the others committed.
    bool inLimbo = false;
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
        if (!committed) {
            transactions[i]->leaveInLimbo();
            inLimbo = true;
        }
        step(TwoPhaseStep::Committed, i);
    }
    // One left in limbo is ended by the resolver, which may need the record.
    if (!inLimbo) journal.remove();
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

// What the program tells the user about limbo it could not end, once per transaction and run.
struct Notices {
    std::mutex mutex;
    QStringList texts;
    std::set<QString> told;
    std::vector<QString> databases; // every database the program reached in this run
};

Notices& notices()
{
    static Notices n;
    return n;
}

void tell(const QString& key, const QString& text)
{
    Notices& n = notices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    if (!n.told.insert(key).second) return;
    n.texts << text;
    qWarning("%s", qUtf8Printable(text));
}

QString fileName(const QString& database)
{
    return Database::isRemote(database) ? database : QDir::toNativeSeparators(QFileInfo(database).absoluteFilePath());
}

QString cannotDecide(const QString& database, qint64 id, const QString& why)
{
    return QStringLiteral("Uma gravação interrompida ficou pendente no banco de dados %1 (transação %2) e não pôde "
                          "ser concluída nem desfeita: %3.\n"
                          "Feche o programa em todas as estações, confira se os bancos de dados da loja estão no "
                          "lugar e acessíveis, e abra o programa de novo. Se este aviso voltar, não use o programa "
                          "nesta loja: chame o suporte técnico com esta mensagem (a gravação pendente é decidida "
                          "com o gfix).")
        .arg(fileName(database))
        .arg(id)
        .arg(why);
}

// Every row of RDB$TRANSACTIONS whose description is ours, whatever its state. Read without
// the table's index (a stop during a prepare can leave it damaged).
std::vector<Pending> ourRows(Database& db, const QString& where = QString(), qint64 id = 0)
{
    std::vector<Pending> rows;
    Transaction tx(db);
    {
        Query q(db, &tx);
        q.setSql(QStringLiteral("SELECT RDB$TRANSACTION_ID, RDB$TRANSACTION_DESCRIPTION FROM RDB$TRANSACTIONS") + where);
        if (where.contains(QLatin1String(":id"))) q.setParam(QStringLiteral("id"), QVariant::fromValue<qlonglong>(id));
        for (q.Open(); !q.Eof(); q.Next()) {
            Pending p;
            p.id = q.value(0).toLongLong();
            if (participantsOf(q.value(1).toByteArray(), p.participants)) rows.push_back(std::move(p));
        }
        q.Close();
    }
    (void)tx.commit();
    return rows;
}

// True when the transaction has a row of RDB$TRANSACTIONS (ours or another program's).
bool hasRow(Database& db, qint64 id)
{
    return !firstValue(db, QStringLiteral("SELECT 1 FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_ID + 0 = :id"), id).isNull();
}

// A transaction in limbo with no description (its row of RDB$TRANSACTIONS did not reach the
// disk before the stop): the participants are those another participant's description names
// together with it. Looked for in the databases this one's other two-phase commits named, the
// databases the program reached in this run and the files beside it with its extension.
bool participantsFromOthers(Database& db, qint64 id, Connections& connections, std::vector<Participant>& out)
{
    const QString self = db.params().database;
    QStringList candidates;
    const auto add = [&](const QString& name) {
        if (name.isEmpty() || sameDatabase(name, self)) return;
        for (const QString& c : candidates)
            if (sameDatabase(c, name)) return;
        candidates << name;
    };
    for (const Pending& row : ourRows(db))
        for (const Participant& p : row.participants) add(p.database);
    {
        Notices& n = notices();
        const std::lock_guard<std::mutex> lock(n.mutex);
        for (const QString& name : n.databases) add(name);
    }
    if (!Database::isRemote(self)) {
        const QFileInfo info(self);
        const QStringList beside = info.absoluteDir().entryList({QStringLiteral("*.") + info.suffix()}, QDir::Files, QDir::Name);
        for (int i = 0; i < beside.size() && i < 32; ++i) add(info.absoluteDir().filePath(beside[i]));
    }
    for (const QString& name : candidates) {
        Database* other = connections.of(name);
        if (!other) continue;
        try {
            for (const Pending& row : ourRows(*other))
                for (const Participant& p : row.participants)
                    if (p.id == id && sameDatabase(p.database, self)) {
                        out = row.participants;
                        return true;
                    }
        } catch (const std::exception&) {
        }
    }
    return false;
}

// A transaction in limbo with no description anywhere: the record its program wrote before the
// first prepare names the participants. Answers the record's file too (removed once the work is
// ended); records of a month ago are dropped as they are met.
bool participantsFromJournal(Database& db, qint64 id, std::vector<Participant>& out, QString& file)
{
    const QString self = db.params().database;
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    for (const QString& folder : journalFolders(self)) {
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList({kJournalPrefix + QStringLiteral("*.txt")}, QDir::Files, QDir::Time)) {
            QFile f(info.absoluteFilePath());
            if (!f.open(QIODevice::ReadOnly)) continue;
            std::vector<Participant> named;
            const bool ours = participantsOf(f.read(1 << 16), named);
            f.close();
            bool match = false;
            for (const Participant& p : named) match = match || (p.id == id && sameDatabase(p.database, self));
            if (ours && match) {
                out = std::move(named);
                file = info.absoluteFilePath();
                return true;
            }
            if (info.lastModified() < old) {
                QFile::remove(info.absoluteFilePath());
                QFile::remove(info.absoluteFilePath() + QStringLiteral(".conferidos"));
            }
        }
    }
    return false;
}

// Ends one transaction in limbo of `db` and its participants in limbo, as they decide; the
// databases where a transaction was ended go to `touched`.
int resolveOne(Database& db, Connections& connections, qint64 id, const std::vector<Participant>& participants,
               std::vector<QString>& touched)
{
    Database* self = connections.of(db.params().database);
    if (!self) return 0;
    ITransaction* own = nullptr;
    if (stateOf(*self, id, own) != State::Limbo) return 0; // ended meanwhile, or its program still runs
    std::vector<std::pair<ITransaction*, QString>> held{{own, db.params().database}};
    bool committed = false, notCommitted = false, unknown = false;
    QString outOfReach;
    for (const Participant& other : participants) {
        if (other.id == id && sameDatabase(other.database, db.params().database)) continue;
        Database* odb = connections.of(other.database);
        ITransaction* t = nullptr;
        const State s = odb ? stateOf(*odb, other.id, t) : State::Unknown;
        if (t) held.emplace_back(t, other.database);
        committed = committed || s == State::Committed;
        notCommitted = notCommitted || s == State::NotCommitted;
        unknown = unknown || s == State::Unknown;
        if (!odb && outOfReach.isEmpty()) outOfReach = other.database;
    }
    // One participant committed: phase two had begun. One did not: it never did. All in
    // limbo: every prepare held, and the work was decided.
    const bool decided = committed || notCommitted || !unknown;
    const bool commit = committed || !notCommitted;
    int ended = 0;
    for (auto& [t, name] : held) {
        try {
            fb::Status st;
            if (!decided) {
                t->disconnect(&st); // stays in limbo for the next start
            } else {
                if (commit) t->commit(&st);
                else t->rollback(&st);
                ++ended;
                touched.push_back(name);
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
        tell(db.params().database + QLatin1Char('\t') + QString::number(id),
             cannotDecide(db.params().database, id,
                          outOfReach.isEmpty()
                              ? QStringLiteral("outro banco de dados da mesma gravação está em uso ou não responde")
                              : QStringLiteral("o banco de dados %1, que faz parte da mesma gravação, não pôde ser aberto")
                                    .arg(fileName(outOfReach))));
    return ended;
}

// "host[/port]:path" split into the server's part and the path on it.
std::pair<QString, QString> serverAndPath(const QString& database)
{
    static const QRegularExpression remote(QStringLiteral("^([^:/\\\\]{2,}(/[0-9A-Za-z_]+)?):(.*)$"));
    const auto m = remote.match(database);
    if (!m.hasMatch()) return {QString(), database};
    return {m.captured(1), m.captured(3)};
}

} // namespace

void noteDatabase(const QString& database)
{
    Notices& n = notices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    for (const QString& d : n.databases)
        if (d == database) return;
    if (n.databases.size() < 64) n.databases.push_back(database);
}

QStringList takeLimboNotices()
{
    Notices& n = notices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    return std::exchange(n.texts, QStringList());
}

std::vector<qint64> limboTransactions(Database& db, int waitMs)
{
    const unsigned char items[] = {isc_info_limbo, isc_info_end};
    std::vector<unsigned char> buffer(1024);
    for (;;) {
        // The engine waits for a prepared transaction its program still holds (it is being
        // committed): a wait longer than a commit takes is cancelled.
        std::mutex m;
        std::condition_variable cv;
        bool done = false, cancelled = false;
        IAttachment* att = db.handle();
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(m);
            if (cv.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return done; })) return;
            cancelled = true;
            try {
                fb::Status st;
                att->cancelOperation(&st, fb_cancel_raise);
            } catch (const FbException&) {
            }
        });
        const auto stop = [&] {
            {
                const std::lock_guard<std::mutex> lock(m);
                done = true;
            }
            cv.notify_one();
            watchdog.join();
            // A cancel that came after the engine had answered stays pending on the connection
            // and would cancel its next statement (another operation's): it is taken back.
            if (cancelled) {
                try {
                    fb::Status st;
                    att->cancelOperation(&st, fb_cancel_disable);
                    att->cancelOperation(&st, fb_cancel_enable);
                } catch (const FbException&) {
                }
            }
        };
        try {
            fb::Status st;
            att->getInfo(&st, sizeof items, items, unsigned(buffer.size()), buffer.data());
        } catch (const FbException& e) {
            stop();
            fb::rethrow(e, QStringLiteral("limbo"));
        }
        stop();
        std::vector<qint64> ids;
        bool truncated = false;
        for (std::size_t p = 0; p < buffer.size();) {
            const unsigned char item = buffer[p++];
            if (item == isc_info_end) break;
            if (item == isc_info_truncated || p + 2 > buffer.size()) {
                truncated = true;
                break;
            }
            const std::size_t length = std::size_t(buffer[p]) | (std::size_t(buffer[p + 1]) << 8);
            p += 2;
            if (p + length > buffer.size()) {
                truncated = true;
                break;
            }
            if (item == isc_info_limbo) {
                quint64 v = 0;
                for (std::size_t i = 0; i < length && i < 8; ++i) v |= quint64(buffer[p + i]) << (8 * i);
                ids.push_back(qint64(v));
            }
            p += length;
        }
        if (!truncated || buffer.size() >= (std::size_t(1) << 22)) return ids;
        buffer.resize(buffer.size() * 8);
    }
}

namespace {

// Runs one action of the services API on the database (its server's service manager, or the
// embedded one) and answers the lines it printed. Throws DbError when it cannot run.
QString runService(const ConnectParams& params, const std::function<void(IXpbBuilder*, fb::Status&, const QByteArray&)>& action,
                   const char* what)
{
    const auto [server, path] = serverAndPath(params.database);
    const QByteArray service = server.isEmpty() ? QByteArrayLiteral("service_mgr") : (server + QStringLiteral(":service_mgr")).toUtf8();
    QString text;
    IService* svc = nullptr;
    try {
        fb::Status st;
        IXpbBuilder* spb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(&st, isc_spb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty()) spb->insertString(&st, isc_spb_password, params.password.toUtf8().constData());
        const QByteArray attach(reinterpret_cast<const char*>(spb->getBuffer(&st)), int(spb->getBufferLength(&st)));
        spb->dispose();
        svc = fb::provider()->attachServiceManager(&st, service.constData(), unsigned(attach.size()),
                                                   reinterpret_cast<const unsigned char*>(attach.constData()));
        IXpbBuilder* start = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        action(start, st, path.toUtf8());
        const QByteArray bytes(reinterpret_cast<const char*>(start->getBuffer(&st)), int(start->getBufferLength(&st)));
        start->dispose();
        svc->start(&st, unsigned(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()));
        const unsigned char receive[] = {isc_info_svc_line};
        std::vector<unsigned char> out(16384);
        for (;;) {
            svc->query(&st, 0, nullptr, sizeof receive, receive, unsigned(out.size()), out.data());
            if (out[0] != isc_info_svc_line) break;
            const unsigned length = unsigned(out[1]) | (unsigned(out[2]) << 8);
            if (length + 3 > out.size()) break;
            if (length == 0) {
                // No line now: the service may still be at work (a line comes only when it has
                // one); it has ended when it says it no longer runs.
                const unsigned char running[] = {isc_info_svc_running};
                unsigned char answer[16] = {};
                svc->query(&st, 0, nullptr, sizeof running, running, sizeof answer, answer);
                if (answer[0] != isc_info_svc_running || answer[3] == 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            text += QString::fromUtf8(reinterpret_cast<const char*>(out.data() + 3), int(length)) + QLatin1Char('\n');
        }
        svc->detach(&st);
        svc = nullptr;
    } catch (const FbException& e) {
        if (svc) svc->release();
        fb::rethrow(e, QLatin1String(what));
    }
    return text;
}

} // namespace

bool validateDatabase(const ConnectParams& params, QString* report)
{
    QString text;
    try {
        text = runService(
            params,
            [](IXpbBuilder* start, fb::Status& st, const QByteArray& path) {
                start->insertTag(&st, isc_action_svc_validate);
                start->insertString(&st, isc_spb_dbname, path.constData());
            },
            "validate");
    } catch (const DbError&) {
        if (report) *report = text;
        throw;
    }
    if (report) *report = text;
    // The engine counts what it found per table and index: "... N ERRORS found".
    static const QRegularExpression errors(QStringLiteral("\\b[1-9][0-9]* (ERRORS|errors) found|\\berror\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return !errors.match(text).hasMatch();
}

int validateWhole(const ConnectParams& params)
{
    // Attached with the engine's validation as gfix -v -full asks it: it needs the database alone,
    // releases the pages a stopped process left allocated and unused (gfix's warnings), and
    // counts the errors it found in the database's information items.
    IAttachment* att = nullptr;
    try {
        fb::Status st;
        IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty()) dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_verify, isc_dpb_pages | isc_dpb_records);
        const QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
        dpb->dispose();
        att = fb::provider()->attachDatabase(&st, params.database.toUtf8().constData(), unsigned(bytes.size()),
                                             reinterpret_cast<const unsigned char*>(bytes.constData()));
        const unsigned char items[] = {isc_info_page_errors,  isc_info_record_errors, isc_info_bpage_errors, isc_info_dpage_errors,
                                       isc_info_ipage_errors, isc_info_ppage_errors,  isc_info_tpage_errors, isc_info_end};
        unsigned char buffer[256] = {};
        att->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
        att->detach(&st);
        att = nullptr;
        int errors = 0;
        for (std::size_t p = 0; p + 3 <= sizeof buffer && buffer[p] != isc_info_end;) {
            const std::size_t length = std::size_t(buffer[p + 1]) | (std::size_t(buffer[p + 2]) << 8);
            if (buffer[p] == isc_info_truncated || p + 3 + length > sizeof buffer) break;
            qint64 v = 0;
            for (std::size_t i = 0; i < length && i < 8; ++i) v |= qint64(buffer[p + 3 + i]) << (8 * i);
            errors += int(v);
            p += 3 + length;
        }
        return errors;
    } catch (const FbException& e) {
        if (att) att->release();
        fb::rethrow(e, QStringLiteral("validate"));
    }
    return 0;
}

void sweepDatabase(const ConnectParams& params)
{
    runService(
        params,
        [](IXpbBuilder* start, fb::Status& st, const QByteArray& path) {
            start->insertTag(&st, isc_action_svc_repair);
            start->insertString(&st, isc_spb_dbname, path.constData());
            start->insertInt(&st, isc_spb_options, isc_spb_rpr_sweep_db);
        },
        "sweep");
}

void pruneDamaged(const QString& file)
{
    const QFileInfo info(file);
    QFileInfoList kept = QDir(info.absolutePath())
                             .entryInfoList({info.fileName() + QStringLiteral(".danificado-*")}, QDir::Files, QDir::Name | QDir::Reversed);
    // The names end with their date and time: the newest first.
    for (int i = kDamagedKept; i < kept.size(); ++i) QFile::remove(kept.at(i).absoluteFilePath());
}

namespace {

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A repair's files are named by the database and the process making them: another program's
// repair going on is left alone, what a stopped one left is removed.
QString repairFile(const QString& file, const char* kind)
{
    return file + QStringLiteral(".reparo-%1.%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(kind));
}

void dropStoppedRepairs(const QString& file)
{
    const QFileInfo info(file);
    static const QRegularExpression name(QStringLiteral("\\.reparo-([0-9]+)\\.(fbk|novo)$"));
    for (const QFileInfo& f : info.absoluteDir().entryInfoList({info.fileName() + QStringLiteral(".reparo*")}, QDir::Files)) {
        const auto m = name.match(f.fileName());
        if (m.hasMatch() && processRuns(m.captured(1).toLongLong())) continue;
        QFile::remove(f.absoluteFilePath());
    }
}

} // namespace

bool repairByCopy(const ConnectParams& params, QString* kept)
{
    // A gbak copy restored beside it (the restore writes every row and index anew, and leaves
    // out the rows of RDB$TRANSACTIONS) takes its place only when the copy is whole; the damaged
    // file is kept beside it, never removed.
    if (Database::isRemote(params.database)) return false;
    const QString file = QFileInfo(params.database).absoluteFilePath();
    dropStoppedRepairs(file);
    const QString copy = repairFile(file, "fbk");
    const QString restored = repairFile(file, "novo");
    QFile::remove(copy);
    QFile::remove(restored);
    ConnectParams novo = params;
    novo.database = restored;
    bool ok = false;
    try {
        // gbak's last lines say it went through to the end.
        static const QLatin1String backedUp("closing file, committing, and finishing");
        static const QLatin1String restoredAll("finishing, closing, and going home");
        const QString backup = runService(
            params,
            [&](IXpbBuilder* start, fb::Status& st, const QByteArray& path) {
                start->insertTag(&st, isc_action_svc_backup);
                start->insertString(&st, isc_spb_dbname, path.constData());
                start->insertString(&st, isc_spb_bkp_file, copy.toUtf8().constData());
                start->insertTag(&st, isc_spb_verbose);
            },
            "backup");
        if (backup.contains(backedUp) && QFileInfo(copy).size() > 0) {
            const QString restore = runService(
                novo,
                [&](IXpbBuilder* start, fb::Status& st, const QByteArray& path) {
                    start->insertTag(&st, isc_action_svc_restore);
                    start->insertString(&st, isc_spb_bkp_file, copy.toUtf8().constData());
                    start->insertString(&st, isc_spb_dbname, path.constData());
                    start->insertInt(&st, isc_spb_options, isc_spb_res_create);
                    start->insertTag(&st, isc_spb_verbose);
                },
                "restore");
            // A restore that failed leaves its file shut down or missing: it must open as any
            // database does, and pass the same check.
            {
                Database check;
                check.attach(novo);
            }
            ok = restore.contains(restoredAll) && validateWhole(novo) == 0;
        }
    } catch (const std::exception& e) {
        qWarning("Reparo de %s: %s", qUtf8Printable(file), e.what());
        ok = false;
    }
    QFile::remove(copy);
    if (!ok) {
        QFile::remove(restored);
        return false;
    }
    const QString aside = file + QStringLiteral(".danificado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::setPermissions(restored, QFile(file).permissions());
    // The damaged file gets its second name first, then the restored one takes the database's
    // name in one step: a stop in between never leaves the database without its file.
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) != 0) {
        QFile::remove(restored);
        return false;
    }
    if (::rename(QFile::encodeName(restored).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(aside);
        QFile::remove(restored);
        return false;
    }
    pruneDamaged(file);
    if (kept) *kept = aside;
    return true;
}

// ---- After a two-phase commit stopped by the end of its process ----

namespace {

// The databases a record's check has covered, one a line, beside it.
QString checkedList(const QString& record)
{
    return record + QStringLiteral(".conferidos");
}

bool checkedFor(const QString& record, const QString& database)
{
    QFile f(checkedList(record));
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (sameDatabase(line, database)) return true;
    return false;
}

} // namespace

namespace {

const QRegularExpression& recordName()
{
    static const QRegularExpression name(QStringLiteral("^vorlen2pc-([0-9]+)-[0-9]+-[0-9]+\\.txt$"));
    return name;
}

// The process that wrote a record: no longer running (and not this one); 0 otherwise.
qint64 stoppedWriter(const QString& fileName)
{
    const auto m = recordName().match(fileName);
    if (!m.hasMatch()) return 0;
    const qint64 pid = m.captured(1).toLongLong();
    return pid == QCoreApplication::applicationPid() || processRuns(pid) ? 0 : pid;
}

// A record a stopped process left that names nothing readable (empty, cut short, or garbled).
bool partialRecord(const QString& file)
{
    QFile f(file);
    std::vector<Participant> named;
    return f.open(QIODevice::ReadOnly) && !participantsOf(f.read(1 << 16), named);
}

void dropCheckedPartialRecords(const QStringList& databases)
{
    QStringList folders;
    for (const QString& d : databases)
        if (!folders.contains(journalFolder(d))) folders << journalFolder(d);
    for (const QString& folder : folders)
        for (const QFileInfo& info : QDir(folder).entryInfoList({kJournalPrefix + QStringLiteral("*.txt")}, QDir::Files)) {
            if (!stoppedWriter(info.fileName()) || !partialRecord(info.absoluteFilePath())) continue;
            const bool checked = std::any_of(databases.begin(), databases.end(),
                                             [&](const QString& d) { return checkedFor(info.absoluteFilePath(), d); });
            if (!checked) continue;
            QFile::remove(info.absoluteFilePath());
            QFile::remove(checkedList(info.absoluteFilePath()));
        }
}

} // namespace

StoppedCommits stoppedCommits(const QString& database)
{
    // A server keeps its own pages: only an engine inside a stopped program leaves them half written.
    if (Database::isRemote(database)) return {};
    StoppedCommits out;
    const QDir dir(journalFolder(database));
    // What a stopped process was writing aside is no record: it never took its name.
    for (const QFileInfo& info : dir.entryInfoList({kJournalPrefix + QStringLiteral("*.txt") + kAside}, QDir::Files))
        if (stoppedWriter(info.completeBaseName())) QFile::remove(info.absoluteFilePath());
    for (const QFileInfo& info : dir.entryInfoList({kJournalPrefix + QStringLiteral("*.txt")}, QDir::Files)) {
        if (!stoppedWriter(info.fileName())) continue;
        QFile f(info.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        std::vector<Participant> named;
        // A record that names nothing readable (an empty one an older version left when stopped
        // while writing it, or one a disk fault cut): its run stopped all the same, so the
        // databases beside it are checked as they connect, each once.
        if (!participantsOf(f.read(1 << 16), named)) named = {{database, 0}};
        f.close();
        bool names = false;
        for (const Participant& p : named) names = names || sameDatabase(p.database, database);
        if (!names || checkedFor(info.absoluteFilePath(), database)) continue;
        out.records << info.absoluteFilePath();
        for (const Participant& p : named)
            if (!Database::isRemote(p.database) && !out.databases.contains(p.database)) out.databases << p.database;
    }
    return out;
}

void checkAfterStoppedCommit(const ConnectParams& params, const StoppedCommits& stopped)
{
    // Once a run for these records and each database: a check that could not have it alone
    // waits for the next start.
    QStringList names;
    for (const QString& name : stopped.databases) {
        if (heldByThisProcess(name)) continue;
        Notices& n = notices();
        const std::lock_guard<std::mutex> lock(n.mutex);
        if (n.told.insert(QStringLiteral("parada\t") + fileName(name) + QLatin1Char('\t') + stopped.records.join(QLatin1Char('\t'))).second)
            names << name;
    }
    // A repair stopped with its program left its copies beside the database.
    for (const QString& name : names)
        if (!Database::isRemote(name)) dropStoppedRepairs(QFileInfo(name).absoluteFilePath());
    // Every participant's limbo ends first (a sweep stops at a record in limbo, and another
    // participant may be needed to decide), each through a connection closed at once.
    // What each one still has in limbo afterwards (a database not read: unknown).
    std::vector<std::pair<QString, std::vector<qint64>>> leftInLimbo;
    for (const QString& name : names) {
        ConnectParams p = params;
        p.database = name;
        try {
            Database db;
            db.attach(p);
            resolveLimbo(db);
            leftInLimbo.emplace_back(name, limboTransactions(db));
        } catch (const std::exception& e) {
            qWarning("Transações em limbo de %s: %s", qUtf8Printable(name), e.what());
        }
    }
    QStringList checked;
    for (const QString& name : names) {
        ConnectParams p = params;
        p.database = name;
        // Validated first: a stop while the engine wrote its pages can leave a pointer page
        // saying a data page holds nothing to clean ("swept") while the page holds the stopped
        // transaction's rows. The sweep skips such a page, then counts the transaction as ended,
        // and its rows read as committed (an invoice's customer kept without the invoice). The
        // validation, as gfix -v -full does, sets the pointer page right.
        // A database another program holds cannot be validated: it is neither swept nor
        // checked now, and waits for a start that has it alone.
        try {
            (void)validateWhole(p);
        } catch (const std::exception& e) {
            qWarning("Conferência de %s antes da limpeza (em uso por outro programa?): %s", qUtf8Printable(name), e.what());
            continue;
        }
        // The sweep removes what the stopped transactions left, the row a prepare wrote to
        // RDB$TRANSACTIONS among them even where its index entry never reached the disk.
        try {
            sweepDatabase(p);
        } catch (const std::exception& e) {
            qWarning("Limpeza de %s: %s", qUtf8Printable(name), e.what());
        }
        int errors = -1;
        try {
            errors = validateWhole(p);
        } catch (const std::exception& e) {
            qWarning("Conferência de %s (em uso por outro programa?): %s", qUtf8Printable(name), e.what());
        }
        if (errors < 0) continue;
        checked << name;
        QString kept;
        if (errors > 0 && repairByCopy(p, &kept))
            tell(QStringLiteral("reparo\t") + name,
                 QStringLiteral("O banco de dados %1 estava danificado: o programa parou no meio de uma gravação e a "
                                "conferência do banco (a do gfix -v -full) achou %2 erro(s). Ele foi refeito agora a "
                                "partir de uma cópia com o gbak, que refaz os índices, e a cópia refeita foi conferida "
                                "sem erros. O arquivo danificado ficou guardado como %3.")
                     .arg(fileName(name))
                     .arg(errors)
                     .arg(QDir::toNativeSeparators(kept)));
        else if (errors > 0)
            tell(QStringLiteral("danos\t") + name,
                 QStringLiteral("O banco de dados %1 está danificado: o programa parou no meio de uma gravação e a "
                                "conferência do banco (a do gfix -v -full) achou %2 erro(s).\n"
                                "Não trabalhe nele antes do reparo: feche o programa em todas as estações e faça o "
                                "reparo com as ferramentas do Firebird, uma cópia com o gbak (gbak -b -g) restaurada "
                                "em seu lugar (gbak -c), que refaz os índices; ou chame o suporte técnico com esta "
                                "mensagem.")
                     .arg(fileName(name))
                     .arg(errors));
    }
    for (const QString& record : stopped.records) {
        // Nothing checked, or the record used and removed by the limbo resolution.
        if (checked.isEmpty() || !QFile::exists(record)) continue;
        {
            QFile f(checkedList(record));
            if (!f.open(QIODevice::Append)) continue;
            for (const QString& name : checked) f.write(name.toUtf8() + '\n');
        }
        // Its work ended in every database it names and each one checked: the record serves no
        // more, and goes with its list.
        QFile f(record);
        std::vector<Participant> named;
        if (!f.open(QIODevice::ReadOnly) || !participantsOf(f.read(1 << 16), named)) continue;
        f.close();
        bool done = !named.empty();
        for (const Participant& p : named) {
            const auto left = std::find_if(leftInLimbo.begin(), leftInLimbo.end(),
                                           [&](const auto& l) { return sameDatabase(l.first, p.database); });
            done = done && left != leftInLimbo.end() && checkedFor(record, p.database)
                   && std::find(left->second.begin(), left->second.end(), p.id) == left->second.end();
        }
        if (!done) continue;
        QFile::remove(record);
        QFile::remove(checkedList(record));
    }
}

int resolveLimbo(Database& db)
{
    noteDatabase(db.params().database);
    // The engine's own list (what gfix -list finds): a transaction in limbo whose row of
    // RDB$TRANSACTIONS never reached the disk is there too. While another program holds a
    // prepared transaction the engine cannot give it: the rows in limbo serve then.
    std::vector<qint64> limbo;
    try {
        limbo = limboTransactions(db);
    } catch (const DbError&) {
        for (const Pending& row : ourRows(db, QStringLiteral(" WHERE RDB$TRANSACTION_STATE = 1"))) limbo.push_back(row.id);
    }
    if (limbo.empty()) return 0;
    Connections connections(db.params());
    std::vector<QString> touched;
    int ended = 0;
    for (const qint64 id : limbo) {
        std::vector<Participant> participants;
        QString journal;
        const std::vector<Pending> row = ourRows(db, QStringLiteral(" WHERE RDB$TRANSACTION_ID + 0 = :id"), id);
        if (!row.empty()) {
            participants = row.front().participants;
        } else if (hasRow(db, id)) {
            continue; // another program's
        } else if (!participantsFromOthers(db, id, connections, participants) &&
                   !participantsFromJournal(db, id, participants, journal)) {
            Database* self = connections.of(db.params().database);
            ITransaction* t = nullptr;
            if (self && stateOf(*self, id, t) == State::Limbo) {
                fb::Status st;
                try {
                    t->disconnect(&st);
                } catch (const FbException&) {
                }
                tell(db.params().database + QLatin1Char('\t') + QString::number(id),
                     cannotDecide(db.params().database, id,
                                  QStringLiteral("nenhum outro banco de dados guarda registro dela")));
            }
            continue;
        }
        const int now = resolveOne(db, connections, id, participants, touched);
        ended += now;
        // The record of the work, if its program left one, is no longer needed.
        if (now > 0 && (!journal.isEmpty() || participantsFromJournal(db, id, participants, journal))) {
            QFile::remove(journal);
            QFile::remove(journal + QStringLiteral(".conferidos"));
        }
    }
    // Each database where a transaction was ended is checked as gfix -v checks it.
    std::vector<QString> checked;
    for (const QString& name : touched) {
        bool seen = false;
        for (const QString& c : checked) seen = seen || sameDatabase(c, name);
        if (seen) continue;
        checked.push_back(name);
        ConnectParams p = db.params();
        p.database = name;
        QString report;
        bool ok = true;
        try {
            ok = validateDatabase(p, &report);
        } catch (const std::exception& e) {
            qWarning("Conferência de %s: %s", qUtf8Printable(name), e.what());
            continue;
        }
        if (!ok)
            tell(QStringLiteral("conferencia\t") + name,
                 QStringLiteral("O banco de dados %1 mostrou danos na conferência feita depois de concluir uma gravação "
                                "interrompida.\nFaça uma cópia de segurança dele agora e chame o suporte técnico "
                                "antes de continuar a usar o programa: o banco precisa ser reparado (gfix e uma "
                                "cópia restaurada).")
                     .arg(fileName(name)));
    }
    return ended;
}

} // namespace vk::db
