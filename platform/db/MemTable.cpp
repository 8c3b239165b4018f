/*
 * Keeps typed rows in memory and walks them through a cursor. Rows sit in m_rows; m_view lists the
 * row numbers that pass the filter, in index order; m_pos is a place in m_view. Fields read
 * through m_current, which points at the stored values of the current row, or at m_buffer during
 * an edit, an insert or when there is no record. Post moves the buffer into m_rows and finds its
 * place in m_view, while filter and index changes rebuild or reuse that list. Fields are defined
 * while the table is closed, and opening it starts with no rows. Listeners hear of changes through
 * notify, which holds them back while controls are disabled.
 */
#include "MemTable.h"

#include "DbError.h"
#include "ValueConvert.h"
#include "VariantPeek.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vk::db {

namespace {

using peek::held;
using peek::isNull;

// Texts of ASCII letters and digits only, as codes and references mostly are, are ordered as
// the collation orders them (digits before letters, each in its order, letter case aside)
// without asking it; 2 when another character, or letter case alone, leaves it to the collation.
int asciiOrder(const QString& a, const QString& b)
{
    // Folding gives digits codes below the letters and joins the two letter cases; -1 marks a
    // character this shortcut cannot order.
    const auto folded = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c;
        if (c >= u'a' && c <= u'z') return c;
        if (c >= u'A' && c <= u'Z') return c - u'A' + u'a';
        return -1;
    };
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    int first = 0;
    // The loop goes on after the first difference because a later character outside the set must
    // still hand the pair to the collation. "AB1" against "ab2" first differs at '1' and '2' and
    // gives -1; "AB-1" against "ab2" gives 2.
    for (qsizetype i = 0; i < n; ++i) {
        const int cx = folded(x[i]), cy = folded(y[i]);
        if (cx < 0 || cy < 0) return 2;
        if (first == 0 && cx != cy) first = cx < cy ? -1 : 1;
    }
    // The tail of the longer text is checked too, since an accent or a sign there also rules out
    // the shortcut.
    for (qsizetype i = n; i < a.size(); ++i)
        if (folded(x[i]) < 0) return 2;
    for (qsizetype i = n; i < b.size(); ++i)
        if (folded(y[i]) < 0) return 2;
    if (first != 0) return first;
    // One text is a prefix of the other apart from case, so the shorter comes first: "ab" before
    // "ABC".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Same letters and length: identical texts are equal, and "abc" against "ABC" goes to the
    // collator, which ignores case.
    return a == b ? 0 : 2;
}

// Index order of texts: case-insensitive Portuguese collation.
int collate(const QString& a, const QString& b)
{
    if (const int r = asciiOrder(a, b); r != 2) return r;
    // Each thread builds its own collator at its first use and keeps it, so a sort does not set
    // one up for every comparison.
    static thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Needs only operator< of the type, and gives the same -1, 0, 1 scale as collate.
template <typename T>
int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

[[noreturn]] void notEditing()
{
    throw DbError(QStringLiteral("A tabela não está em modo de edição ou inclusão"));
}

} // namespace

// ---- structure ----

void MemTable::requireActive() const
{
    if (m_state == DataSetState::Inactive)
        throw DbError(QStringLiteral("Operação não permitida: a tabela está fechada"));
}

void MemTable::requireClosed() const
{
    if (m_state != DataSetState::Inactive)
        throw DbError(QStringLiteral("Os campos não podem ser alterados com a tabela aberta"));
}

// Names are unique after trimming and upper-casing, so "Nome" and " NOME " clash. The column
// number is the count of fields before this one.
void MemTable::addField(const QString& name, FieldType type, int size, int scale)
{
    requireClosed();
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty()) throw DbError(QStringLiteral("Nome de campo vazio"));
    if (m_names.contains(key)) throw DbError(QStringLiteral("Campo '%1' já existe").arg(name));
    m_names.insert(key, int(m_defs.size()));
    m_defs.push_back(FieldDef{name.trimmed(), type, size, scale});
    // The buffer keeps one null per field. Assigning may move its storage, so m_current has to be
    // pointed at it again.
    m_buffer.assign(m_defs.size(), QVariant());
    m_current = m_buffer.data();
}

void MemTable::clearFields()
{
    requireClosed();
    m_defs.clear();
    m_names.clear();
    // The cached spellings map to column numbers of the old fields; left in place, they would send
    // a later lookup to the wrong column.
    m_spellings.clear();
    m_latinSpellings.clear();
    m_spots = {};
    m_buffer.clear();
    m_current = nullptr;
    // The index goes as well: setIndexFieldNames reuses m_indexCols when the names are unchanged,
    // and those columns no longer exist.
    m_indexNames.clear();
    m_indexCols.clear();
}

int MemTable::fieldIndex(const QString& name) const
{
    // Callers name a field the same way row after row: each spelling is folded once.
    const auto dita = m_spellings.constFind(name);
    if (dita != m_spellings.cend()) return *dita;
    const int i = m_names.value(name.trimmed().toUpper(), -1);
    // Only hits are remembered. A name not found now may be added later by addField, which does
    // not clear these caches.
    if (i >= 0) m_spellings.insert(name, i);
    return i;
}

// Looks in three places, quickest first: a slot chosen by the address of the name, the map of
// spellings already seen, then the general lookup. It fills the caches even though it is const.
int MemTable::fieldIndex(QLatin1StringView name) const
{
    const std::string_view bytes(name.data(), size_t(name.size()));
    Spot& spot = m_spots[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % m_spots.size()];
    // The address alone is not enough, since the same memory may hold another name later; the
    // bytes are compared as well.
    if (spot.at == name.data() && spot.bytes == bytes) return spot.column;
    int i;
    if (const auto dita = m_latinSpellings.find(bytes); dita != m_latinSpellings.end()) {
        i = dita->second;
    } else {
        i = fieldIndex(QString(name));
        if (i < 0) return i;
        m_latinSpellings.emplace(std::string(bytes), i);
    }
    spot.at = name.data();
    spot.bytes.assign(bytes);
    spot.column = i;
    return i;
}

int MemTable::requireField(QLatin1StringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Campo '%1' não encontrado").arg(QString(name).trimmed()));
    return i;
}

int MemTable::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Campo '%1' não encontrado").arg(name.trimmed()));
    return i;
}

// Splits on ';' and skips blank parts, so "A; ;B" gives two columns. An unknown name throws, and
// an empty text gives an empty list.
std::vector<int> MemTable::fieldList(const QString& names) const
{
    std::vector<int> cols;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) cols.push_back(requireField(n));
    return cols;
}

// ---- open, close ----

void MemTable::CreateDataSet()
{
    Close();
    Open();
}

void MemTable::Open()
{
    if (Active()) return;
    if (m_defs.empty()) throw DbError(QStringLiteral("A tabela não tem campos definidos"));
    // The filter is checked before the state changes, so an unknown field leaves the table closed.
    if (m_filtered) checkFilterFields(m_filter);
    m_rows.clear();
    m_view.clear();
    m_state = DataSetState::Browse;
    m_modified = false;
    setPos(-1, false);
    m_eof = m_bof = true;
    notify(Change::Reset, -1);
}

void MemTable::Close()
{
    if (!Active()) return;
    m_state = DataSetState::Inactive;
    m_modified = false;
    m_rows.clear();
    m_view.clear();
    setPos(-1, false);
    m_eof = m_bof = true;
    notify(Change::Reset, -1);
}

// Drops the rows and any edit in progress but keeps fields, filter and index. Row ids do not start
// again, so a bookmark of a dropped row does not match a new one.
void MemTable::EmptyDataSet()
{
    requireActive();
    m_state = DataSetState::Browse;
    m_modified = false;
    m_rows.clear();
    m_view.clear();
    setPos(-1, false);
    m_eof = m_bof = true;
    notify(Change::Reset, -1);
}

// ---- cursor ----

void MemTable::loadBuffer(const std::vector<QVariant>& values)
{
    // A posted record took the buffer's values with it: the buffer is made again for the next.
    const size_t n = m_defs.size();
    // Values are copied up to the number of fields and missing ones become null. The argument must
    // not be m_buffer itself, which is cleared before the copy.
    m_buffer.clear();
    m_buffer.insert(m_buffer.end(), values.begin(), values.begin() + std::ptrdiff_t(std::min(values.size(), n)));
    m_buffer.resize(n);
    m_current = m_buffer.data();
}

// Sets m_pos and m_current together. A position past the end falls on the last record, or on -1 in
// an empty view. Whatever changes m_rows or m_view must end here, or the fields would go on
// reading the old place. The eof and bof flags are left to the caller.
void MemTable::setPos(int pos, bool announce)
{
    if (pos >= int(m_view.size())) pos = int(m_view.size()) - 1;
    m_pos = pos;
    // A stored record is read where it is kept; no record reads as nulls.
    if (pos >= 0) m_current = m_rows[size_t(m_view[size_t(pos)])].values.data();
    else loadBuffer({});
    if (announce) notify(Change::CurrentChanged, pos);
}

void MemTable::First()
{
    CheckBrowseMode();
    setPos(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void MemTable::Last()
{
    CheckBrowseMode();
    setPos(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void MemTable::Next()
{
    MoveBy(1);
}

void MemTable::Prior()
{
    MoveBy(-1);
}

// Returns how far the cursor really moved. With 3 records and the cursor on the second, MoveBy(5)
// aims at position 6, stops at 2, sets eof and returns 1.
int MemTable::MoveBy(int distance)
{
    CheckBrowseMode();
    if (m_view.empty()) {
        m_eof = m_bof = true;
        return 0;
    }
    // The flags mean a move tried to pass the end, not that the cursor is on the last record. Next
    // on the last record moves 0 and sets eof; only then do further calls stop here.
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof) || distance == 0) return 0;
    m_eof = m_bof = false;
    int target = m_pos + distance;
    if (target >= int(m_view.size())) {
        target = int(m_view.size()) - 1;
        m_eof = true;
    }
    if (target < 0) {
        target = 0;
        m_bof = true;
    }
    const int moved = target - m_pos;
    if (moved != 0) setPos(target);
    return moved;
}

int MemTable::RecNo() const
{
    // A record being inserted has no number yet. In an empty view m_pos is -1, which also gives 0.
    if (m_state == DataSetState::Inactive || m_state == DataSetState::Insert) return 0;
    return m_pos + 1;
}

void MemTable::setRecNo(int recNo)
{
    CheckBrowseMode();
    // A number outside 1 to the record count leaves the cursor where it is, though a pending edit
    // has already been posted or cancelled.
    if (recNo < 1 || recNo > int(m_view.size())) return;
    setPos(recNo - 1);
    m_eof = m_bof = false;
}

// ---- editing ----

bool MemTable::fieldWritable() const
{
    // While a filter function runs, m_current points into a stored row, so writing is refused
    // whatever the state.
    return !m_evaluating && (m_state == DataSetState::Edit || m_state == DataSetState::Insert);
}

void MemTable::fieldChanged(const FieldDef&)
{
    m_modified = true;
}

// Called before moving, searching or changing the filter or index, so no edit is left open across
// them. A changed record is posted; an untouched one is cancelled, so an Append with no field
// written leaves no empty row.
void MemTable::CheckBrowseMode()
{
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified) Post();
        else Cancel();
    }
}

void MemTable::Append()
{
    CheckBrowseMode();
    // m_pos and the view are not touched during an insert; with these two flags, Cancel can return
    // to exactly where the cursor was.
    m_savedEof = m_eof;
    m_savedBof = m_bof;
    m_state = DataSetState::Insert;
    m_insertAt = -1;
    m_modified = false;
    loadBuffer({});
    m_eof = true;
    m_bof = false;
}

void MemTable::Insert()
{
    CheckBrowseMode();
    m_savedEof = m_eof;
    m_savedBof = m_bof;
    m_state = DataSetState::Insert;
    // This is a row number in m_rows, not a place in the view. With an index set, the key decides
    // where the record appears and this row number only orders equal keys.
    m_insertAt = m_pos >= 0 ? m_view[size_t(m_pos)] : -1;
    m_modified = false;
    loadBuffer({});
    m_eof = m_bof = false;
}

void MemTable::Edit()
{
    requireActive();
    // A second Edit, or an Edit during an insert, keeps the buffer with the values already
    // written.
    if (m_state != DataSetState::Browse) return;
    if (m_view.empty()) {
        // With no record to edit, the call becomes an insert.
        Insert();
        return;
    }
    if (m_pos < 0) setPos(0, false);
    // The record is edited in the buffer and stored back by Post (Cancel drops it).
    loadBuffer(m_rows[size_t(m_view[size_t(m_pos)])].values);
    m_state = DataSetState::Edit;
    m_modified = false;
}

// Stores the buffer, then places the row in the view again as a fresh entry, because the new
// values may change both its key and whether the filter shows it.
void MemTable::Post()
{
    requireActive();
    if (m_state == DataSetState::Browse) notEditing();
    const int oldPos = m_pos;
    int row;
    if (m_state == DataSetState::Insert) {
        row = m_insertAt >= 0 ? m_insertAt : int(m_rows.size());
        // The record's values move into the row, not copied: the fields follow m_current, and
        // the buffer is made again by the next edit or insert.
        m_rows.insert(m_rows.begin() + row, Row{m_nextId++, std::move(m_buffer)});
        m_buffer.clear();
        // Inserting in the middle shifts the rows after it, so the view's numbers follow. With a
        // view of {2, 0} and a new row at 2, the view becomes {3, 0} before the new row is placed.
        if (row + 1 < int(m_rows.size()))
            for (int& r : m_view)
                if (r >= row) ++r;
    } else {
        // The edited row leaves the view before its new place is searched: the binary search in
        // insertIntoView needs the remaining entries in order, and the new key may break that
        // order at the old place.
        row = m_view[size_t(m_pos)];
        m_rows[size_t(row)].values.swap(m_buffer);
        m_view.erase(m_view.begin() + m_pos);
    }
    const bool wasEdit = m_state == DataSetState::Edit;
    m_state = DataSetState::Browse;
    m_modified = false;
    int pos = m_pos;
    if (rowPasses(row)) pos = insertIntoView(row);
    // A record the filter now hides leaves the cursor on its neighbour; the fields read the
    // stored record, not the buffer.
    setPos(std::max(pos, m_view.empty() ? -1 : 0), false);
    m_eof = m_bof = m_view.empty();
    // An edit that kept its place changes one line only; an insert, a move or a hidden record
    // shifts others, so listeners are told to read the whole table again.
    if (wasEdit && m_pos == oldPos && m_pos >= 0 && m_view[size_t(m_pos)] == row) notify(Change::RowChanged, m_pos);
    else notify(Change::Reset, -1);
    notify(Change::CurrentChanged, m_pos);
}

void MemTable::Cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    const bool wasInsert = m_state == DataSetState::Insert;
    m_state = DataSetState::Browse;
    m_modified = false;
    // Pointing the fields back at the stored record is what discards the buffer; the row itself
    // was never changed.
    setPos(m_pos);
    if (wasInsert) {
        m_eof = m_savedEof;
        m_bof = m_savedBof;
    }
}

// During an insert this only drops the new record. During an edit the buffer is discarded and the
// stored record is removed.
void MemTable::Delete()
{
    requireActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_view.empty()) throw DbError(QStringLiteral("Não é possível excluir: a tabela está vazia"));
    m_state = DataSetState::Browse;
    m_modified = false;
    const int row = m_view[size_t(m_pos)];
    m_rows.erase(m_rows.begin() + row);
    m_view.erase(m_view.begin() + m_pos);
    // Rows after the erased one move down by one. Deleting row 1 from a view of {3, 1, 0} leaves
    // {3, 0}, renumbered to {2, 0}.
    for (int& r : m_view)
        if (r > row) --r;
    // The same position now holds the following record; after deleting the last one, setPos falls
    // back to the new last.
    setPos(m_pos, false);
    m_eof = m_bof = m_view.empty();
    notify(Change::Reset, -1);
    notify(Change::CurrentChanged, m_pos);
}

// Values go by column order: missing ones stay null and extra ones are ignored. They are written
// straight into the buffer without marking the record modified, so Post is called directly, not
// through CheckBrowseMode, which would cancel it.
void MemTable::AppendRecord(const QVariantList& values)
{
    Append();
    try {
        for (int i = 0; i < std::min(int(values.size()), FieldCount()); ++i)
            m_buffer[size_t(i)] = Field::coerce(m_defs[size_t(i)], values[i]);
        Post();
    } catch (...) {
        // A value that cannot be converted drops the half-filled record and puts the cursor back
        // before the error goes on.
        Cancel();
        throw;
    }
}

// ---- fields ----

Field MemTable::Fields(int i)
{
    if (i < 0 || i >= FieldCount()) throw DbError(QStringLiteral("Campo número %1 não existe").arg(i));
    // The field gets the address of m_current, not of the values, so it follows the cursor. It
    // also gets the address of its definition in m_defs, so it must not be kept across addField or
    // clearFields.
    return Field(&m_defs[size_t(i)], &m_current, i, static_cast<FieldOwner*>(this));
}

Field MemTable::Fields(int i) const
{
    if (i < 0 || i >= FieldCount()) throw DbError(QStringLiteral("Campo número %1 não existe").arg(i));
    return Field(&m_defs[size_t(i)], &m_current, i, nullptr);
}

Field MemTable::FieldByName(const QString& name)
{
    return Fields(requireField(name));
}

Field MemTable::FieldByName(const QString& name) const
{
    return Fields(requireField(name));
}

Field MemTable::FieldByName(QLatin1StringView name)
{
    return Fields(requireField(name));
}

Field MemTable::FieldByName(QLatin1StringView name) const
{
    return Fields(requireField(name));
}

Field MemTable::FindField(const QString& name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Fields(i);
}

Field MemTable::FindField(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Fields(i);
}

// ---- comparing ----

int MemTable::compareValues(int col, const QVariant& a, const QVariant& b) const
{
    // Rows hold what coerce made of each value (nothing for a null, else a value of the field's
    // type): the usual types are compared where they are held, without converting them, as an
    // index sort or search does many times over.
    switch (m_defs[size_t(col)].type) {
    case FieldType::String:
    case FieldType::Memo:
        if (const QString *x = held<QString>(a), *y = held<QString>(b); x && y) return collate(*x, *y);
        break;
    case FieldType::Integer:
    case FieldType::Int64:
        if (const int *x = held<int>(a), *y = held<int>(b); x && y) return order(*x, *y);
        // A pair holding one int and one qint64 matches neither test and is compared as 64-bit
        // further down.
        if (const qint64 *x = held<qint64>(a), *y = held<qint64>(b); x && y) return order(*x, *y);
        break;
    case FieldType::Numeric:
        if (const Decimal *x = held<Decimal>(a), *y = held<Decimal>(b); x && y) return order(*x, *y);
        break;
    case FieldType::Date:
        if (const QDate *x = held<QDate>(a), *y = held<QDate>(b); x && y) return order(*x, *y);
        break;
    default: break;
    }
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1); // nulls first
    switch (m_defs[size_t(col)].type) {
    case FieldType::String:
    case FieldType::Memo: return collate(a.toString(), b.toString());
    case FieldType::Integer:
    case FieldType::Int64: return order(a.toLongLong(), b.toLongLong());
    case FieldType::Float: return order(a.toDouble(), b.toDouble());
    case FieldType::Numeric: {
        // Exact: two amounts a double cannot tell apart still sort and match apart.
        const auto x = decimalOf(a), y = decimalOf(b);
        if (x && y) return order(*x, *y);
        // If either side has no decimal reading, both are compared as doubles.
        return order(a.toDouble(), b.toDouble());
    }
    case FieldType::Date: return order(a.toDate(), b.toDate());
    case FieldType::Time: return order(a.toTime(), b.toTime());
    case FieldType::DateTime: return order(a.toDateTime(), b.toDateTime());
    case FieldType::Boolean: return order(a.toBool(), b.toBool());
    case FieldType::Blob: return order(a.toByteArray(), b.toByteArray());
    }
    return 0;
}

bool MemTable::rowLess(int a, int b) const
{
    // The first index field that differs decides. Ending on the row number leaves no ties, so
    // std::sort gives one fixed result, and with no index the order is simply that of m_rows.
    for (int col : m_indexCols) {
        const int c = compareValues(col, m_rows[size_t(a)].values[size_t(col)], m_rows[size_t(b)].values[size_t(col)]);
        if (c != 0) return c < 0;
    }
    return a < b; // equal keys keep the order the rows were added in
}

// Compares only as many index fields as the key has values, so a shorter key equals every row that
// starts with it. The key must not be longer than the index, which coerceKey ensures.
int MemTable::keyCompare(int row, const std::vector<QVariant>& key) const
{
    for (size_t k = 0; k < key.size(); ++k) {
        const int col = m_indexCols[k];
        const int c = compareValues(col, m_rows[size_t(row)].values[size_t(col)], key[k]);
        if (c != 0) return c;
    }
    return 0;
}

// Having no index or too many values is a caller's mistake and throws; a value that does not
// convert only sets ok to false, and the key returned is then incomplete.
std::vector<QVariant> MemTable::coerceKey(const QVariantList& values, bool* ok) const
{
    if (m_indexCols.empty()) throw DbError(QStringLiteral("A tabela não tem índice para a busca"));
    if (values.size() > qsizetype(m_indexCols.size()))
        throw DbError(QStringLiteral("Mais valores que campos no índice '%1'").arg(m_indexNames));
    std::vector<QVariant> key;
    *ok = true;
    try {
        for (int i = 0; i < values.size(); ++i) key.push_back(Field::coerce(m_defs[size_t(m_indexCols[size_t(i)])], values[i]));
    } catch (const DbError&) {
        *ok = false; // a value the field cannot hold matches no row
    }
    return key;
}

// ---- view ----

bool MemTable::rowPasses(int row)
{
    if (!m_filtered) return true;
    const std::vector<QVariant>& values = m_rows[size_t(row)].values;
    if (!m_filter.isEmpty()) {
        const bool ok = m_filter.matches([&](const QString& name) {
            const int i = fieldIndex(name);
            // A field the table does not have reads as null.
            return i < 0 ? QVariant() : values[size_t(i)];
        });
        if (!ok) return false;
    }
    if (m_filterFn) {
        // The function reads the candidate through the fields, so they point at it for the
        // call; callers reposition afterwards.
        m_current = const_cast<QVariant*>(values.data());
        m_evaluating = true;
        // The flag is cleared on the way out even when the filter function throws; otherwise the
        // fields would stay read-only.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_evaluating};
        return m_filterFn(*this);
    }
    return true;
}

// The view must already be in rowLess order and must not contain the row. Returns the row's
// position in the view.
int MemTable::insertIntoView(int row)
{
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), row, [this](int a, int b) { return rowLess(a, b); });
    // The place is taken before inserting: the insert may move the whole vector.
    const int pos = int(it - m_view.begin());
    m_view.insert(it, row);
    return pos;
}

// Rows are visited in storage order, which is already the order without an index, so a sort is
// needed only with one. m_pos is not adjusted, and a filter function may leave m_current on the
// last row tested, so the caller must reposition.
void MemTable::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (rowPasses(r)) m_view.push_back(r);
    if (!m_indexCols.empty())
        std::sort(m_view.begin(), m_view.end(), [this](int a, int b) { return rowLess(a, b); });
}

void MemTable::refilter()
{
    // A closed table has no rows to test; the filter acts on each record as it is posted after
    // opening.
    if (!Active()) return;
    CheckBrowseMode();
    rebuildView();
    notify(Change::Reset, -1);
    First();
}

void MemTable::checkFilterFields(const FilterExpr& e) const
{
    // A filter may be set before the fields are defined; Open then checks the names.
    if (m_defs.empty()) return;
    for (const QString& f : e.fieldNames()) requireField(f);
}

// ---- filter ----

void MemTable::setFilter(const QString& expression)
{
    // Parsing and checking work on a local copy, so an invalid text throws with the old filter
    // still in force.
    FilterExpr e = FilterExpr::parse(expression);
    e.setCaseInsensitive(m_filterOptions & foCaseInsensitive);
    if (m_filtered) checkFilterFields(e);
    // A pending edit is posted under the old filter; refilter then tests every row against the new
    // one.
    if (Active()) CheckBrowseMode();
    m_filter = std::move(e);
    if (m_filtered) refilter();
}

void MemTable::setFiltered(bool on)
{
    if (on == m_filtered) return;
    if (on) checkFilterFields(m_filter);
    if (Active()) CheckBrowseMode();
    m_filtered = on;
    refilter();
}

void MemTable::setFilterOptions(unsigned options)
{
    if (Active()) CheckBrowseMode();
    // The options are kept apart from the filter because setFilter builds a new expression and has
    // to apply them again.
    m_filterOptions = options;
    m_filter.setCaseInsensitive(options & foCaseInsensitive);
    if (m_filtered) refilter();
}

void MemTable::setFilterFunction(FilterFunction fn)
{
    if (Active()) CheckBrowseMode();
    m_filterFn = std::move(fn);
    if (m_filtered) refilter();
}

// ---- index and searches ----

void MemTable::setIndexFieldNames(const QString& names)
{
    // Callers set the index they already have before each search: the same names need no parse.
    std::vector<int> cols = names == m_indexNames && !m_indexNames.isEmpty() ? m_indexCols : fieldList(names);
    if (Active()) CheckBrowseMode();
    // Taken after CheckBrowseMode, since posting can move the cursor to another record.
    const Bookmark keep = bookmark();
    // Posts keep the view in index order, so the same fields need no new sort; a filter
    // function may read outside state and is asked again.
    const bool sameOrder = cols == m_indexCols && !(m_filtered && m_filterFn);
    m_indexNames = names;
    m_indexCols = std::move(cols);
    if (!Active()) return;
    const bool eof = m_eof, bof = m_bof;
    if (!sameOrder) rebuildView();
    notify(Change::Reset, -1);
    // The same order leaves every record where it was: the cursor stays without a search.
    if (keep && sameOrder) {
        notify(Change::CurrentChanged, m_pos);
        return;
    }
    // gotoBookmark clears both flags, so the saved ones are put back. It fails when the filter
    // function now hides the record, and the cursor then goes to the first.
    if (keep && gotoBookmark(keep)) {
        m_eof = eof;
        m_bof = bof;
    } else {
        First();
    }
}

// Binary search, relying on the view being in index order. With index fields A;B and rows (4,9),
// (5,1), (5,2), the key {5} lands on (5,1), the first match. When nothing matches, the cursor does
// not move.
bool MemTable::FindKey(const QVariantList& values)
{
    CheckBrowseMode();
    bool ok = false;
    const std::vector<QVariant> key = coerceKey(values, &ok);
    if (!ok) return false;
    // The 0 is a filler that the comparison ignores; the key is captured instead.
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), 0,
                                     [&](int row, int) { return keyCompare(row, key) < 0; });
    if (it == m_view.end() || keyCompare(*it, key) != 0) return false;
    setPos(int(it - m_view.begin()));
    m_eof = m_bof = false;
    return true;
}

void MemTable::FindNearest(const QVariantList& values)
{
    CheckBrowseMode();
    bool ok = false;
    const std::vector<QVariant> key = coerceKey(values, &ok);
    if (!ok || m_view.empty()) return;
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), 0,
                                     [&](int row, int) { return keyCompare(row, key) < 0; });
    // Goes to the first record not below the key, or to the last one when every record is below
    // it.
    setPos(std::min(int(it - m_view.begin()), int(m_view.size()) - 1));
    m_eof = m_bof = false;
}

// Scans the view from the top without using the index, wherever the cursor is, so any fields can
// be searched. Texts are compared by their characters, not by the collation, and partial matching
// applies to text fields only.
bool MemTable::Locate(const QString& fields, const QVariantList& values, unsigned options)
{
    CheckBrowseMode();
    const std::vector<int> cols = fieldList(fields);
    if (cols.empty() || qsizetype(cols.size()) != values.size())
        throw DbError(QStringLiteral("Locate: %1 valor(es) para os campos '%2'").arg(values.size()).arg(fields));
    const Qt::CaseSensitivity cs = options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & loPartialKey;
    std::vector<QVariant> wanted;
    try {
        for (size_t k = 0; k < cols.size(); ++k) {
            // The definition is copied so that lifting the size limit does not touch the real
            // column.
            FieldDef def = m_defs[size_t(cols[k])];
            def.size = 0; // a search text longer than the column simply finds nothing
            wanted.push_back(Field::coerce(def, values[qsizetype(k)]));
        }
    } catch (const DbError&) {
        return false;
    }
    for (int p = 0; p < int(m_view.size()); ++p) {
        const std::vector<QVariant>& row = m_rows[size_t(m_view[size_t(p)])].values;
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            const int col = cols[k];
            const QVariant& have = row[size_t(col)];
            const QVariant& want = wanted[k];
            if (isNull(have) || isNull(want)) {
                // A null finds only a null, also in a partial search, where it would otherwise
                // read as an empty text that starts every value.
                match = isNull(have) && isNull(want);
            } else if (m_defs[size_t(col)].type == FieldType::String || m_defs[size_t(col)].type == FieldType::Memo) {
                const QString h = have.toString(), w = want.toString();
                match = partial ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                match = compareValues(col, have, want) == 0;
            }
        }
        if (match) {
            setPos(p);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// ---- bookmarks and raw access ----

MemTable::Bookmark MemTable::bookmark() const
{
    // Returns the row's id, which stays the same when sorting or inserting moves the row; 0 means
    // no current record.
    if (m_pos < 0 || m_pos >= int(m_view.size())) return 0;
    return m_rows[size_t(m_view[size_t(m_pos)])].id;
}

bool MemTable::gotoBookmark(Bookmark b)
{
    CheckBrowseMode();
    for (int p = 0; p < int(m_view.size()); ++p) {
        if (m_rows[size_t(m_view[size_t(p)])].id == b) {
            setPos(p);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// A record hidden by the filter counts as not valid, just as gotoBookmark would not find it.
bool MemTable::BookmarkValid(Bookmark b) const
{
    return b != 0 && std::any_of(m_view.begin(), m_view.end(), [&](int r) { return m_rows[size_t(r)].id == b; });
}

QVariant MemTable::valueAt(int row, int col) const
{
    if (row < 0 || row >= int(m_view.size()) || col < 0 || col >= FieldCount()) return {};
    // The row is a view position and the value is the stored one, so a change still in the edit
    // buffer does not show here.
    return m_rows[size_t(m_view[size_t(row)])].values[size_t(col)];
}

const std::vector<QVariant>* MemTable::rowValues(int row) const
{
    if (row < 0 || row >= int(m_view.size())) return nullptr;
    // The pointer leads into m_rows and must not be kept after records are added, deleted or
    // cleared.
    return &m_rows[size_t(m_view[size_t(row)])].values;
}

MemTable::Bookmark MemTable::bookmarkAt(int row) const
{
    if (row < 0 || row >= int(m_view.size())) return 0;
    return m_rows[size_t(m_view[size_t(row)])].id;
}

// ---- notifications ----

int MemTable::addChangeListener(ChangeListener listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void MemTable::removeChangeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

// Calls nest: only the one that brings the count to zero sends anything, and extra calls are
// ignored. However many changes were held back, listeners get one Reset and one CurrentChanged.
void MemTable::EnableControls()
{
    if (m_disabled == 0 || --m_disabled > 0) return;
    if (m_pending) {
        m_pending = false;
        notify(Change::Reset, -1);
        notify(Change::CurrentChanged, currentRow());
    }
}

void MemTable::notify(Change change, int row)
{
    if (m_listeners.empty()) return;
    if (m_disabled > 0) {
        m_pending = true;
        return;
    }
    // Going through a copy also means a listener added during the round is first called at the
    // next change.
    const auto listeners = m_listeners; // a listener may remove itself
    for (const auto& l : listeners) l.second(change, row);
}

} // namespace vk::db
