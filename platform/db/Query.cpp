#include "Query.h"
#include "WriteHook.h"
#include "VariantPeek.h"

#include "Decimal.h"
#include "FbApi.h"
#include "ValueCheck.h"

#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace vk::db {

namespace {

constexpr unsigned kUtf8 = 4;   // Firebird's id of the UTF8 character set
constexpr unsigned kOctets = 1; // binary strings (row keys, hashes)

// Splits ":name" parameters out of a statement; literals, quoted names and comments are kept.
QString scanParams(const QString& sql, QStringList& names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$'))) ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

bool hasPsqlBody(const QString& sql)
{
    const QString s = sql.simplified().toUpper();
    if (s.startsWith(QLatin1String("EXECUTE BLOCK"))) return true;
    for (const char* head : {"CREATE ", "ALTER ", "RECREATE ", "CREATE OR ALTER "}) {
        if (!s.startsWith(QLatin1String(head))) continue;
        const QString rest = s.mid(int(strlen(head)));
        for (const char* kind : {"TRIGGER", "PROCEDURE", "FUNCTION", "PACKAGE"})
            if (rest.startsWith(QLatin1String(kind))) return true;
    }
    return false;
}

// ISC_DATE counts days from 17 November 1858.
constexpr qint64 kIscDateBase = 2400001;

QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kIscDateBase); }
ISC_DATE encodeDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kIscDateBase); }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME encodeTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

} // namespace

struct Query::Impl {
    explicit Impl(Database& d) : db(d) {}
    Database& db;
    IStatement* stmt = nullptr;
    std::shared_ptr<fb::StatementShape> shape; // kept with the statement
    QString text;           // as set, with paramCheck: the key of the connection's statement cache
    bool paramCheck = true;
    bool cacheable = false; // structure statements are never kept
    IMessageMetadata* inMeta = nullptr;  // the shape's
    IMessageMetadata* outMeta = nullptr; // the shape's
    IResultSet* cursor = nullptr;
    QStringList paramOrder; // upper-cased names, one per "?"
    std::vector<unsigned char> outBuf;
    bool isSelect = false;
    bool defsReady = false; // the field definitions of the prepared statement are built
    std::unique_ptr<fb::Status> fetchStatus; // one for every row fetched: a status is made by the engine

    fb::Status& fetching()
    {
        if (!fetchStatus) fetchStatus = std::make_unique<fb::Status>();
        return *fetchStatus;
    }

    ~Impl() { drop(); }
    void closeCursor()
    {
        if (!cursor) return;
        try {
            fb::Status st;
            cursor->close(&st);
        } catch (const FbException&) {
            cursor->release();
        }
        cursor = nullptr;
    }
    void drop()
    {
        closeCursor();
        inMeta = outMeta = nullptr;
        if (stmt && cacheable) fb::keepStatement(db, {std::move(text), paramCheck, std::move(paramOrder), stmt, std::move(shape)});
        else if (stmt) fb::freeStatement(stmt);
        stmt = nullptr;
        shape.reset();
        cacheable = false;
        defsReady = false;
    }
};

QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

Query::Query(Database& db, Transaction* tr) : m_db(db), m_tx(tr ? tr : &db.transaction()), m_impl(std::make_unique<Impl>(db))
{
    m_db.registerQuery(this);
}

Query::Query(Database& db, const QString& sql, const QVariantMap& params, Transaction* tr) : Query(db, tr)
{
    setSql(sql);
    setParams(params);
}

Query::~Query()
{
    if (m_active && !m_databaseGone) reportRead();
    m_impl.reset();
    if (!m_databaseGone) m_db.unregisterQuery(this);
}

namespace {

// True when the text is the lines joined by line breaks (compared in place, nothing copied).
bool sameText(const QStringList& lines, const QString& sql)
{
    if (lines.isEmpty()) return false;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (i > 0) {
            if (pos >= sql.size() || sql[pos] != QLatin1Char('\n')) return false;
            ++pos;
        }
        if (sql.size() - pos < l.size() || QStringView(sql).mid(pos, l.size()) != l) return false;
        pos += l.size();
    }
    return pos == sql.size();
}

} // namespace

void Query::setSql(const QString& sql)
{
    // The same text again keeps the prepared statement and the parameters: repeated inserts
    // and look-ups run prepared once.
    if (m_stmt && sameText(m_lines, sql)) {
        Close();
        return;
    }
    Unprepare();
    m_lines = sql.split(QLatin1Char('\n'));
    m_params.clear(); // a new statement has new parameters
}

void Query::clearSql()
{
    Unprepare();
    m_lines.clear();
    m_params.clear();
}

void Query::addLine(const QString& line)
{
    Unprepare();
    m_lines << line;
}

namespace {

// A kept (upper-case) parameter name against a name as given, ignoring case. Names are ASCII
// almost always: compared from the end (":v12" and ":v13" differ there), a letter at a time;
// any other character goes to the full case folding.
bool mesmoNome(const QString& guardado, const QString& nome)
{
    // Names that differ in length never match (case folding keeps the length).
    const qsizetype n = guardado.size();
    if (n != nome.size()) return false;
    const QChar* a = guardado.constData();
    const QChar* b = nome.constData();
    for (qsizetype i = n - 1; i >= 0; --i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) return guardado.compare(nome, Qt::CaseInsensitive) == 0;
        if (x >= u'a' && x <= u'z') x -= 32;
        if (y >= u'a' && y <= u'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

} // namespace

void Query::setParam(const QString& name, const QVariant& value)
{
    for (auto& p : m_params)
        if (mesmoNome(p.first, name)) {
            p.second = value;
            return;
        }
    m_params.append({name.toUpper(), value});
}

void Query::setParams(const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) setParam(it.key(), it.value());
}

QVariant Query::param(const QString& name) const
{
    for (const auto& p : m_params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
    return {};
}

QStringList Query::paramNames()
{
    Prepare();
    return m_impl->paramOrder;
}

namespace {

bool beginsAsSelect(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isLetter()) ++n;
    const QString first = t.left(n);
    return first.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
           || first.compare(QLatin1String("with"), Qt::CaseInsensitive) == 0;
}

// The statement's type and messages as the engine describes them, asked once.
std::shared_ptr<fb::StatementShape> describe(IStatement* stmt)
{
    fb::Status st;
    auto shape = std::make_shared<fb::StatementShape>();
    shape->inMeta = stmt->getInputMetadata(&st);
    shape->outMeta = stmt->getOutputMetadata(&st);
    shape->type = stmt->getType(&st);
    const unsigned n = shape->inMeta->getCount(&st);
    shape->params.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        fb::StatementShape::Param& p = shape->params[i];
        p.type = shape->inMeta->getType(&st, i) & ~1u;
        p.charset = p.type == SQL_BLOB ? (shape->inMeta->getSubType(&st, i) == 1 ? kUtf8 : kOctets) : shape->inMeta->getCharSet(&st, i);
        p.length = shape->inMeta->getLength(&st, i);
    }
    shape->outCount = shape->outMeta->getCount(&st);
    shape->outLength = shape->outCount ? shape->outMeta->getMessageLength(&st) : 0;
    shape->columns.resize(shape->outCount);
    for (unsigned i = 0; i < shape->outCount; ++i) {
        fb::StatementShape::Column& c = shape->columns[i];
        c.type = shape->outMeta->getType(&st, i) & ~1u;
        c.scale = shape->outMeta->getScale(&st, i);
        c.length = shape->outMeta->getLength(&st, i);
        c.offset = shape->outMeta->getOffset(&st, i);
        c.nullOffset = shape->outMeta->getNullOffset(&st, i);
    }
    return shape;
}

} // namespace

void Query::Prepare()
{
    if (m_impl->stmt) return;
    m_impl->text = sql();
    m_impl->paramCheck = m_paramCheck;
    try {
        fb::Status st;
        fb::CachedStatement cached;
        if (fb::takeStatement(m_db, m_impl->text, m_paramCheck, cached)) {
            m_impl->stmt = cached.stmt;
            m_impl->paramOrder = std::move(cached.paramOrder);
            m_impl->shape = std::move(cached.shape);
        } else {
            QString text = m_impl->text;
            m_impl->paramOrder.clear();
            if (m_paramCheck && !hasPsqlBody(text)) text = scanParams(text, m_impl->paramOrder);
            const QByteArray utf8 = text.toUtf8();
            m_impl->stmt = m_db.handle()->prepare(&st, m_tx->handle(), unsigned(utf8.size()), utf8.constData(), 3,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
        }
        if (!m_impl->shape) m_impl->shape = describe(m_impl->stmt);
        m_impl->inMeta = m_impl->shape->inMeta;
        m_impl->outMeta = m_impl->shape->outMeta;
        const unsigned type = m_impl->shape->type;
        m_impl->isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_impl->cacheable = type != isc_info_sql_stmt_ddl;
        // The engine also calls a selectable EXECUTE BLOCK a SELECT: a reading query must
        // begin as one too.
        if (m_selectOnly && (type != isc_info_sql_stmt_select || !beginsAsSelect(m_impl->text))) {
            m_impl->drop();
            throw DbError(QStringLiteral("Só uma consulta (SELECT) pode ser aberta aqui."));
        }
        if (!m_impl->cacheable) fb::clearStatements(m_db);
    } catch (const FbException& e) {
        m_impl->drop();
        fb::rethrow(e, sql().left(400));
    }
    m_stmt = m_impl->stmt;
}

void Query::Unprepare()
{
    Close();
    settleRowsAffected();
    m_impl->drop();
    m_stmt = nullptr;
}

void Query::release()
{
    Close();
    settleRowsAffected();
    m_impl->cacheable = false; // the connection is going away
    m_impl->drop();
    m_stmt = nullptr;
}

namespace {

// Owns an open blob: one still open when an exception leaves the scope is cancelled, so
// neither the handle nor a half-written blob outlives the failure.
class OwnedBlob {
public:
    explicit OwnedBlob(IBlob* blob) : m_blob(blob) {}
    ~OwnedBlob()
    {
        if (!m_blob) return;
        try {
            fb::Status st;
            m_blob->cancel(&st); // releases the interface when it succeeds
        } catch (const FbException&) {
            m_blob->release();
        }
    }
    OwnedBlob(const OwnedBlob&) = delete;
    OwnedBlob& operator=(const OwnedBlob&) = delete;
    IBlob* operator->() const { return m_blob; }
    void close()
    {
        fb::Status st;
        m_blob->close(&st); // releases the interface when it succeeds
        m_blob = nullptr;
    }

private:
    IBlob* m_blob;
};

// Releases the metadata builder however the input building ends.
struct BuilderGuard {
    IMetadataBuilder* b;
    ~BuilderGuard()
    {
        if (b) b->release();
    }
};

// An input message: its description is the statement shape's (not owned here).
struct InputMessage {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
};

// The kind of a bound value, as its input message describes it.
enum class Kind : unsigned { Column, Decimal, Integer, Double, Date, Time, Timestamp, Boolean, Text, Bytes };

// Room for a text of `bytes` bytes: a few sizes, so texts of about the same length share one
// message description; the actual length goes with the value.
unsigned textRoom(qsizetype bytes)
{
    if (bytes > 32765) return unsigned(bytes); // beyond any text parameter: refused by the engine
    unsigned room = 32;
    while (room < unsigned(bytes)) room *= 2;
    return std::min(room, 32765u);
}

// The message description for these kinds of values, built once and kept with the statement.
const fb::StatementShape::Layout& layoutFor(fb::StatementShape& shape, const std::vector<unsigned>& key)
{
    for (auto it = shape.layouts.rbegin(); it != shape.layouts.rend(); ++it)
        if (it->key == key) return *it;
    fb::Status st;
    BuilderGuard guard{shape.inMeta->getBuilder(&st)};
    IMetadataBuilder* b = guard.b;
    const unsigned count = unsigned(shape.params.size());
    // A value of fixed size: its type and length.
    const auto fixo = [&](unsigned i, unsigned type, unsigned length) {
        b->setType(&st, i, type);
        b->setLength(&st, i, length);
    };
    for (unsigned i = 0; i < count; ++i) {
        const unsigned extra = key[2 * i + 1];
        switch (Kind(key[2 * i])) {
        case Kind::Column: break; // the column's own type
        case Kind::Decimal: // exact: its units with its scale, converted by the engine
        case Kind::Integer: // scale 0
            fixo(i, SQL_INT64, sizeof(ISC_INT64));
            b->setScale(&st, i, -int(extra));
            break;
        case Kind::Double:
            fixo(i, SQL_DOUBLE, sizeof(double));
            b->setScale(&st, i, 0);
            break;
        case Kind::Date: fixo(i, SQL_TYPE_DATE, sizeof(ISC_DATE)); break;
        case Kind::Time: fixo(i, SQL_TYPE_TIME, sizeof(ISC_TIME)); break;
        case Kind::Timestamp: fixo(i, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)); break;
        case Kind::Boolean: fixo(i, SQL_BOOLEAN, 1); break;
        case Kind::Text:
        case Kind::Bytes:
            b->setType(&st, i, SQL_VARYING);
            b->setCharSet(&st, i, Kind(key[2 * i]) == Kind::Bytes ? kOctets : kUtf8);
            b->setLength(&st, i, extra);
            b->setScale(&st, i, 0);
            break;
        }
    }
    fb::StatementShape::Layout layout;
    layout.key = key;
    layout.meta = b->getMetadata(&st);
    layout.length = layout.meta->getMessageLength(&st);
    for (unsigned i = 0; i < count; ++i) {
        layout.offsets.push_back(layout.meta->getOffset(&st, i));
        layout.nullOffsets.push_back(layout.meta->getNullOffset(&st, i));
        layout.types.push_back(layout.meta->getType(&st, i) & ~1u);
    }
    // A statement sees few kinds of values: the latest few descriptions are kept.
    constexpr std::size_t kLayouts = 4;
    if (shape.layouts.size() >= kLayouts) {
        shape.layouts.front().meta->release();
        shape.layouts.erase(shape.layouts.begin());
    }
    shape.layouts.push_back(std::move(layout));
    return shape.layouts.back();
}

// Builds the input message: each value is sent in its own natural type and the engine
// converts it to the column's type, so no value is ever turned into SQL text.
void buildInput(Database& db, const QString& sql, bool writes, IAttachment* att, ITransaction* tra, fb::StatementShape& shape,
                const QStringList& order, const QList<QPair<QString, QVariant>>& params, InputMessage& msg)
{
    const unsigned count = unsigned(shape.params.size());
    if (count == 0) return;
    // The values are read where the caller keeps them: a statement run for every row of a
    // month sends tens of thousands of them.
    std::vector<const QVariant*> values(count);
    std::vector<QByteArray> texts(count); // the bytes of text values, made once
    std::vector<unsigned> key(2 * std::size_t(count));
    static const QString noName;
    for (unsigned i = 0; i < count; ++i) {
        const QString& name = i < unsigned(order.size()) ? order[int(i)] : noName;
        const QVariant* found = nullptr;
        // Values are mostly bound in the order the statement names them: that one first.
        if (i < unsigned(params.size()) && params[int(i)].first == name) found = &params[int(i)].second;
        for (qsizetype k = 0; !found && k < params.size(); ++k)
            if (params[k].first == name) found = &params[k].second;
        if (!found) {
            throw DbError(QStringLiteral("Parâmetro '%1' sem valor.").arg(name));
        }
        values[i] = found;
        const QVariant& v = *found;
        const fb::StatementShape::Param& param = shape.params[i];
        const unsigned orig = param.type;
        const bool null = peek::isNull(v);
        const QString* text = null ? nullptr : peek::held<QString>(v);
        if (text) {
            // A text its column cannot hold is refused naming the field, before the engine
            // answers with its own words and the statement.
            const unsigned cs = param.charset;
            if ((orig == SQL_VARYING || orig == SQL_TEXT || orig == SQL_BLOB) && cs != kOctets && cs != 0) {
                const unsigned len = orig == SQL_BLOB ? 0 : param.length;
                checkTextParam(db, sql, name.isEmpty() ? QStringLiteral("texto") : name, *text,
                               int(cs == kUtf8 ? len / 4 : len), writes);
            }
        }
        Kind kind = Kind::Column;
        unsigned extra = 0;
        if (null || orig == SQL_BLOB) {
            kind = Kind::Column; // keep the column's own type
        } else if (const Decimal* d = peek::held<Decimal>(v)) {
            kind = Kind::Decimal;
            extra = unsigned(d->scale());
        } else {
            switch (peek::typeId(v)) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short: kind = Kind::Integer; break;
            case QMetaType::Double:
            case QMetaType::Float: kind = Kind::Double; break;
            case QMetaType::QDate: kind = Kind::Date; break;
            case QMetaType::QTime: kind = Kind::Time; break;
            case QMetaType::QDateTime: kind = Kind::Timestamp; break;
            case QMetaType::Bool: kind = Kind::Boolean; break;
            default: {
                const bool binary = peek::typeId(v) == QMetaType::QByteArray;
                texts[i] = binary ? v.toByteArray() : text ? text->toUtf8() : v.toString().toUtf8();
                kind = binary ? Kind::Bytes : Kind::Text;
                extra = textRoom(texts[i].size());
            }
            }
        }
        key[2 * i] = unsigned(kind);
        key[2 * i + 1] = extra;
    }
    const fb::StatementShape::Layout& layout = layoutFor(shape, key);
    msg.meta = layout.meta;
    msg.buf.assign(layout.length, 0);
    unsigned char* buf = msg.buf.data();
    fb::Status st;
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = *values[i];
        short* nullInd = reinterpret_cast<short*>(buf + layout.nullOffsets[i]);
        unsigned char* p = buf + layout.offsets[i];
        if (peek::isNull(v)) {
            *nullInd = -1;
            continue;
        }
        *nullInd = 0;
        switch (layout.types[i]) {
        case SQL_INT64: {
            const Decimal* d = peek::held<Decimal>(v);
            const ISC_INT64 x = d ? d->units() : v.toLongLong();
            memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE x = encodeDate(v.toDate());
            memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME x = encodeTime(v.toTime());
            memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
            memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        case SQL_BLOB: {
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            ISC_QUAD id{};
            OwnedBlob blob(att->createBlob(&st, tra, &id, 0, nullptr));
            for (qsizetype off = 0; off < bytes.size(); off += 32000) {
                const qsizetype len = std::min<qsizetype>(32000, bytes.size() - off);
                blob->putSegment(&st, unsigned(len), bytes.constData() + off);
            }
            blob.close();
            memcpy(p, &id, sizeof id);
            break;
        }
        default: { // SQL_VARYING
            const QByteArray& bytes = texts[i];
            const unsigned short len = static_cast<unsigned short>(bytes.size());
            memcpy(p, &len, sizeof len);
            memcpy(p + sizeof len, bytes.constData(), len);
        }
        }
    }
}

FieldDef defFor(IMessageMetadata* meta, unsigned i)
{
    fb::Status st;
    FieldDef d;
    d.name = QString::fromUtf8(meta->getAlias(&st, i));
    if (d.name.isEmpty()) d.name = QString::fromUtf8(meta->getField(&st, i));
    const unsigned type = meta->getType(&st, i) & ~1u;
    const int scale = meta->getScale(&st, i);
    const unsigned len = meta->getLength(&st, i);
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
        d.type = meta->getCharSet(&st, i) == kOctets ? FieldType::Blob : FieldType::String;
        d.size = meta->getCharSet(&st, i) == kUtf8 ? int(len / 4) : int(len);
        break;
    case SQL_SHORT:
    case SQL_LONG:
        d.type = scale < 0 ? FieldType::Numeric : FieldType::Integer;
        d.scale = -scale;
        break;
    case SQL_INT64:
        d.type = scale < 0 ? FieldType::Numeric : FieldType::Int64;
        d.scale = -scale;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        d.type = FieldType::Float;
        break;
    case SQL_TYPE_DATE: d.type = FieldType::Date; break;
    case SQL_TYPE_TIME: d.type = FieldType::Time; break;
    case SQL_TIMESTAMP: d.type = FieldType::DateTime; break;
    case SQL_BOOLEAN: d.type = FieldType::Boolean; break;
    case SQL_BLOB: d.type = meta->getSubType(&st, i) == 1 ? FieldType::Memo : FieldType::Blob; break;
    default: d.type = FieldType::String;
    }
    return d;
}

QVariant decodeValue(IAttachment* att, ITransaction* tra, const fb::StatementShape::Column& col, const unsigned char* buf,
                     const FieldDef& def)
{
    if (*reinterpret_cast<const short*>(buf + col.nullOffset)) return {};
    const unsigned char* p = buf + col.offset;
    const unsigned type = col.type;
    const int scale = col.scale;
    auto scaled = [&](qint64 raw) -> QVariant {
        if (scale >= 0) return QVariant(raw * pow10(scale));
        // NUMERIC and DECIMAL columns come back exact, as their units with their scale.
        return Decimal::fromUnits(raw, -scale);
    };
    switch (type) {
    case SQL_TEXT: {
        if (def.type == FieldType::Blob) return QByteArray(reinterpret_cast<const char*>(p), int(col.length));
        // A CHAR value comes padded with blanks to its length in bytes (four per character in
        // UTF-8): they are left out before decoding, not decoded and cut.
        unsigned len = col.length;
        while (len > 0 && p[len - 1] == ' ') --len;
        return QString::fromUtf8(reinterpret_cast<const char*>(p), int(len));
    }
    case SQL_VARYING: {
        unsigned short len;
        memcpy(&len, p, sizeof len);
        if (def.type == FieldType::Blob) return QByteArray(reinterpret_cast<const char*>(p + sizeof len), len);
        return QString::fromUtf8(reinterpret_cast<const char*>(p + sizeof len), len);
    }
    case SQL_SHORT: {
        short x;
        memcpy(&x, p, sizeof x);
        return scale < 0 ? scaled(x) : QVariant(int(x));
    }
    case SQL_LONG: {
        ISC_LONG x;
        memcpy(&x, p, sizeof x);
        return scale < 0 ? scaled(x) : QVariant(int(x));
    }
    case SQL_INT64: {
        ISC_INT64 x;
        memcpy(&x, p, sizeof x);
        return scale < 0 ? scaled(x) : QVariant(qint64(x));
    }
    case SQL_FLOAT: {
        float x;
        memcpy(&x, p, sizeof x);
        return double(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        memcpy(&x, p, sizeof x);
        return x;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        memcpy(&x, p, sizeof x);
        return decodeDate(x);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        memcpy(&x, p, sizeof x);
        return decodeTime(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        memcpy(&x, p, sizeof x);
        return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
    }
    case SQL_BOOLEAN: return bool(*p);
    case SQL_BLOB: {
        ISC_QUAD id;
        memcpy(&id, p, sizeof id);
        fb::Status st;
        OwnedBlob blob(att->openBlob(&st, tra, &id, 0, nullptr));
        QByteArray bytes;
        char chunk[16384];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) bytes.append(chunk, got);
            else break;
        }
        blob.close();
        if (def.type == FieldType::Memo) return QString::fromUtf8(bytes);
        return bytes;
    }
    default: return {};
    }
}

// A row's values from the message buffer, into `row` (the room it has is reused).
void decodeRow(IAttachment* att, ITransaction* tra, const fb::StatementShape& shape, const unsigned char* buf,
               const std::vector<FieldDef>& defs, std::vector<QVariant>& row)
{
    row.resize(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) row[i] = decodeValue(att, tra, shape.columns[i], buf, defs[i]);
}

} // namespace

namespace {
StatementHook& statementHookRef()
{
    static StatementHook hook;
    return hook;
}
} // namespace

void setStatementHook(StatementHook hook)
{
    statementHookRef() = std::move(hook);
}

namespace {
WriteHook& writeHookRef()
{
    static WriteHook hook;
    return hook;
}
} // namespace

void setWriteHook(WriteHook hook)
{
    writeHookRef() = std::move(hook);
}

void callWriteHook(const Database& db, const QString& sql)
{
    if (writeHookRef()) writeHookRef()(db.params().database, sql);
}

namespace {
ReadHook& readHookRef()
{
    static ReadHook hook;
    return hook;
}

// The bound values by name, as the hooks report them.
QVariantMap byName(const QList<QPair<QString, QVariant>>& params)
{
    QVariantMap values;
    for (const auto& [name, value] : params) values.insert(name, value);
    return values;
}
} // namespace

void setReadHook(ReadHook hook)
{
    readHookRef() = std::move(hook);
}

void Query::reportRead()
{
    if (!readHookRef() || !m_impl->isSelect) return;
    readHookRef()(m_db.params().database, sql(), byName(m_params), m_read);
}

qint64 Query::RowsAffected() const
{
    settleRowsAffected();
    return m_rowsAffected;
}

void Query::settleRowsAffected() const
{
    if (!m_rowsAffectedPending) return;
    m_rowsAffectedPending = false;
    if (!m_impl->stmt) return;
    try {
        fb::Status st;
        m_rowsAffected = qint64(m_impl->stmt->getAffectedRecords(&st));
    } catch (const FbException& e) {
        fb::rethrow(e, sql().left(400));
    }
}

void Query::ExecSQL()
{
    Close();
    Prepare();
    try {
        fb::Status st;
        InputMessage in;
        buildInput(m_db, m_impl->text, !m_impl->isSelect, m_db.handle(), m_tx->handle(), *m_impl->shape, m_impl->paramOrder, m_params, in);
        if (m_impl->isSelect) {
            Open();
            Close();
            return;
        }
        m_rowsAffectedPending = false;
        m_rowsAffected = 0;
        const unsigned outLen = m_impl->shape->outLength;
        m_impl->outBuf.assign(outLen, 0);
        m_impl->stmt->execute(&st, m_tx->handle(), in.meta ? in.meta : m_impl->inMeta, in.buf.empty() ? nullptr : in.buf.data(),
                              outLen ? m_impl->outMeta : nullptr, outLen ? m_impl->outBuf.data() : nullptr);
        m_rowsAffectedPending = true;
        if (statementHookRef()) {
            statementHookRef()(m_db.params().database, sql(), byName(m_params));
        }
        callWriteHook(m_db, sql());
        if (outLen) { // RETURNING of a single row: readable as the current row
            const unsigned n = m_impl->shape->outCount;
            if (!m_impl->defsReady) {
                m_defs.clear();
                for (unsigned i = 0; i < n; ++i) m_defs.push_back(defFor(m_impl->outMeta, i));
                m_impl->defsReady = true;
            }
            std::vector<QVariant> row;
            decodeRow(m_db.handle(), m_tx->handle(), *m_impl->shape, m_impl->outBuf.data(), m_defs, row);
            m_rows.assign(1, std::move(row));
            m_pos = 0;
            m_read = 1;
            m_eof = false;
            m_active = true;
            m_allFetched = true;
        }
    } catch (const FbException& e) {
        fb::rethrow(e, sql().left(400));
    }
}

void Query::Open()
{
    Close();
    Prepare();
    try {
        fb::Status st;
        InputMessage in;
        buildInput(m_db, m_impl->text, !m_impl->isSelect, m_db.handle(), m_tx->handle(), *m_impl->shape, m_impl->paramOrder, m_params, in);
        if (!m_impl->defsReady) { // reopening the same statement keeps its field definitions
            m_defs.clear();
            const unsigned n = m_impl->shape->outCount;
            for (unsigned i = 0; i < n; ++i) m_defs.push_back(defFor(m_impl->outMeta, i));
            m_impl->defsReady = true;
        }
        if (!m_impl->isSelect) {
            // A statement with RETURNING opened like a query gives its single row.
            ExecSQL();
            m_active = true;
            m_allFetched = true;
            m_eof = m_rows.empty();
            return;
        }
        m_impl->outBuf.assign(m_impl->shape->outLength, 0);
        m_impl->cursor = m_impl->stmt->openCursor(&st, m_tx->handle(), in.meta ? in.meta : m_impl->inMeta,
                                                  in.buf.empty() ? nullptr : in.buf.data(), m_impl->outMeta, 0);
        m_active = true;
        m_allFetched = false;
        m_rows.clear();
        m_pos = 0;
        m_read = 0;
        fetchOne();
        m_eof = m_rows.empty();
    } catch (const FbException& e) {
        m_impl->closeCursor();
        m_active = false;
        fb::rethrow(e, sql().left(400));
    }
}

bool Query::fetchOne()
{
    if (m_allFetched || !m_impl->cursor) return false;
    try {
        // The wrapper clears what an earlier call left in the status before each call.
        if (m_impl->cursor->fetchNext(&m_impl->fetching(), m_impl->outBuf.data()) != IStatus::RESULT_OK) {
            m_allFetched = true;
            m_impl->closeCursor();
            return false;
        }
        ++m_read;
        if (m_oneWay && !m_rows.empty()) { // the row read before gives its room
            decodeRow(m_db.handle(), m_tx->handle(), *m_impl->shape, m_impl->outBuf.data(), m_defs, m_rows.front());
            return true;
        }
        std::vector<QVariant> row;
        decodeRow(m_db.handle(), m_tx->handle(), *m_impl->shape, m_impl->outBuf.data(), m_defs, row);
        m_rows.push_back(std::move(row));
        return true;
    } catch (const FbException& e) {
        m_allFetched = true;
        m_impl->closeCursor();
        fb::rethrow(e);
    }
}

void Query::Close()
{
    if (m_active) reportRead();
    m_impl->closeCursor();
    m_active = false;
    m_rows.clear();
    m_pos = 0;
    m_read = 0;
    m_eof = true;
    m_allFetched = true;
}

namespace {
[[noreturn]] void oneWayOnly()
{
    throw DbError(QStringLiteral("Esta consulta só avança: não volta a registros já lidos."));
}
} // namespace

void Query::Next()
{
    if (!m_active || m_eof) return;
    if (m_oneWay) { // the next row takes the current one's place
        if (!fetchOne()) m_eof = true;
        return;
    }
    if (m_pos + 1 < int(m_rows.size()) || fetchOne()) ++m_pos;
    else m_eof = true;
}

void Query::Prior()
{
    if (!m_active) return;
    if (m_eof && !m_rows.empty()) {
        m_eof = false;
        return;
    }
    if (m_oneWay && m_read > 1) oneWayOnly();
    if (m_pos > 0) --m_pos;
}

void Query::First()
{
    if (!m_active) return;
    if (m_oneWay && m_read > 1) oneWayOnly();
    m_pos = 0;
    m_eof = m_rows.empty();
}

void Query::Last()
{
    if (!m_active) return;
    while (fetchOne()) {
    }
    m_pos = m_rows.empty() || m_oneWay ? 0 : int(m_rows.size()) - 1;
    m_eof = m_rows.empty();
}

int Query::RecordCount()
{
    if (!m_active) return 0;
    if (m_oneWay) oneWayOnly();
    while (fetchOne()) {
    }
    return int(m_rows.size());
}

int Query::fieldIndex(const QString& name) const
{
    // Names of another length never match: most are passed over without comparing them. Callers
    // mostly spell a name as the select does, so an exact match is looked for first (a plain
    // comparison of the characters), and letter case aside only when none is.
    for (int i = 0; i < int(m_defs.size()); ++i)
        if (m_defs[i].name.size() == name.size() && m_defs[i].name == name) return i;
    for (int i = 0; i < int(m_defs.size()); ++i)
        if (m_defs[i].name.size() == name.size() && m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Query::Fields(int i)
{
    if (i < 0 || i >= int(m_defs.size())) throw DbError(QStringLiteral("Campo %1 fora da lista.").arg(i));
    if (!m_active || m_rows.empty() || m_pos >= int(m_rows.size())) {
        m_nullValue = QVariant();
        return Field(&m_defs[i], &m_nullValue, false);
    }
    return Field(&m_defs[i], &m_rows[m_pos][i], false);
}

Field Query::FieldByName(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return Fields(i);
}

Field Query::FindField(const QString& name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Fields(i);
}

QVariant Query::value(int i) const
{
    if (!m_active || m_rows.empty() || i < 0 || i >= int(m_defs.size())) return {};
    return m_rows[m_pos][i];
}

} // namespace vk::db
