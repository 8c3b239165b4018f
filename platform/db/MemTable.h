#pragma once
// An in-memory table, the program's stand-in for client datasets: lists built by a window
// (companies, printers per computer, tax tables, selections), edited row by row through a
// cursor as Delphi code does (Append, FieldByName(..).setValue, Post), filtered by a Delphi
// filter expression, ordered by an index field list and searched with Locate and FindKey.
//
// The rows are kept in the order they were added; a view (the rows that pass the filter, in
// the index order) is what the cursor walks and what a grid model reads through rowCount() /
// valueAt(). A Field taken from FieldByName() follows the cursor: it reads the current
// record and may be written while the table is in edit or insert state.
#include "DataSetLifetime.h"
#include "Field.h"
#include "FilterExpr.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vk::db {

class MemTable : public FieldOwner {
public:
    enum class DataSetState { Inactive, Browse, Edit, Insert };
    enum LocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
    enum FilterOption : unsigned { foCaseInsensitive = 1 };
    // What a grid should redo: everything (Reset, row -1), one row's values (RowChanged),
    // or only the current row marker (CurrentChanged).
    enum class Change { Reset, RowChanged, CurrentChanged };
    using ChangeListener = std::function<void(Change change, int row)>;
    using FilterFunction = std::function<bool(const MemTable& table)>;
    using Bookmark = qint64; // 0 = no record

    MemTable() = default;
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;
    virtual ~MemTable() = default;

    // Structure: defined while the table is closed.
    void addField(const QString& name, FieldType type, int size = 0, int scale = 0);
    void clearFields();
    const std::vector<FieldDef>& FieldDefs() const { return m_defs; }
    int FieldCount() const { return int(m_defs.size()); }
    const FieldDef& fieldDef(int i) const { return m_defs[size_t(i)]; }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when missing
    int fieldIndex(QLatin1StringView name) const; // the same, without making a QString of it

    // CreateDataSet opens the table empty (closing it first when open). Close discards the
    // rows, as closing a client dataset does; Open on a closed table opens it empty.
    void CreateDataSet();
    void Open();
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    void EmptyDataSet();
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }

    // Cursor. Moving while editing posts a modified record (cancels an untouched one).
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns the number of records actually moved
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.empty(); }
    int RecordCount() const { return int(m_view.size()); } // rows that pass the filter
    int RecNo() const;                                      // 1-based; 0 when there is no record
    void setRecNo(int recNo);

    // Editing. Edit on an empty table inserts, as Delphi does; Post outside edit or insert
    // state throws; Delete on an empty table throws.
    void Append();
    void Insert(); // before the current record
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void AppendRecord(const QVariantList& values); // values in field order

    // Fields of the current record. FieldByName throws DbError when the field is missing.
    Field FieldByName(const QString& name);
    Field FieldByName(const QString& name) const; // read-only
    // A name given as QLatin1String("...") is looked up by its bytes, once per spelling.
    Field FieldByName(QLatin1StringView name);
    Field FieldByName(QLatin1StringView name) const;
    Field FindField(const QString& name);         // invalid Field when missing
    Field FindField(const QString& name) const;
    Field Fields(int i);
    Field Fields(int i) const;

    // Moves to the first visible row whose fields ("A;B") equal the values; the cursor stays
    // when none does. loPartialKey: a text field need only start with the value.
    bool Locate(const QString& fields, const QVariantList& values, unsigned options = 0);

    // Filter: the expression and the function both apply while Filtered is on. Changing
    // either moves to the first record. A malformed expression or an unknown field throws
    // DbError and leaves the filter as it was.
    void setFilter(const QString& expression);
    const QString& Filter() const { return m_filter.text(); }
    void setFiltered(bool on);
    bool Filtered() const { return m_filtered; }
    void setFilterOptions(unsigned options);
    unsigned FilterOptions() const { return m_filterOptions; }
    void setFilterFunction(FilterFunction fn);

    // Index: "NOME;CODIGO", ascending, stable, texts compared ignoring case (Portuguese
    // collation, so accented letters sort with their plain ones). Empty = insertion order.
    // The cursor stays on its record.
    void setIndexFieldNames(const QString& names);
    const QString& IndexFieldNames() const { return m_indexNames; }
    // Exact match of the first values.size() index fields; throws DbError without an index.
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values); // first record >= the values (else the last)

    // Bookmarks name a row for as long as it exists, whatever the filter or index.
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b); // false when the row is gone or filtered out
    bool BookmarkValid(Bookmark b) const;

    // Raw access for grid models: the visible rows in view order (stored values; the record
    // being edited shows its new values after Post).
    int rowCount() const { return int(m_view.size()); }
    int columnCount() const { return FieldCount(); }
    QVariant valueAt(int row, int col) const;
    // The stored values of a visible row, by column, without copying them; nullptr out of range.
    // Valid until the table's rows change.
    const std::vector<QVariant>* rowValues(int row) const;
    Bookmark bookmarkAt(int row) const;
    int currentRow() const { return m_state == DataSetState::Inactive ? -1 : m_pos; }
    void setCurrentRow(int row) { setRecNo(row + 1); }

    // Change notifications for grid models. DisableControls/EnableControls nest; changes made
    // in between are announced once, as a Reset, when the last EnableControls runs.
    int addChangeListener(ChangeListener listener);
    void removeChangeListener(int id);
    // Announces the table's destruction to the grids that show it.
    DataSetLifetime& lifetime() const { return m_lifetime; }
    void DisableControls() { ++m_disabled; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

private:
    struct Row {
        Bookmark id = 0;
        std::vector<QVariant> values;
    };

    bool fieldWritable() const override;
    void fieldChanged(const FieldDef& def) override;

    void requireActive() const;
    void requireClosed() const;
    int requireField(const QString& name) const;
    int requireField(QLatin1StringView name) const;
    std::vector<int> fieldList(const QString& names) const;
    void setPos(int pos, bool announce = true);
    void loadBuffer(const std::vector<QVariant>& values);
    bool rowPasses(int row);
    bool rowLess(int a, int b) const;
    int compareValues(int col, const QVariant& a, const QVariant& b) const;
    int keyCompare(int row, const std::vector<QVariant>& key) const;
    std::vector<QVariant> coerceKey(const QVariantList& values, bool* ok) const;
    int insertIntoView(int row);
    void rebuildView();
    void refilter();
    void notify(Change change, int row);
    void checkFilterFields(const FilterExpr& e) const;

    std::vector<FieldDef> m_defs;
    QHash<QString, int> m_names; // upper-case name -> column
    mutable QHash<QString, int> m_spellings; // a name as callers spelt it -> column
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, int, BytesHash, std::equal_to<>> m_latinSpellings;
    // The latest spellings by where their characters stand (callers pass literals): found
    // without hashing the name, its characters compared in case the place held another name.
    struct Spot {
        const char* at = nullptr;
        std::string bytes;
        int column = -1;
    };
    mutable std::array<Spot, 64> m_spots;
    std::vector<Row> m_rows;
    std::vector<int> m_view; // rows in cursor order
    std::vector<QVariant> m_buffer; // the record being edited or inserted
    QVariant* m_current = nullptr;  // the current record's values: its row's, or the buffer
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_savedEof = true;
    bool m_savedBof = true;
    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    int m_insertAt = -1; // row an Insert goes before; -1 = at the end
    Bookmark m_nextId = 1;

    FilterExpr m_filter;
    bool m_filtered = false;
    unsigned m_filterOptions = 0;
    FilterFunction m_filterFn;
    bool m_evaluating = false;

    QString m_indexNames;
    std::vector<int> m_indexCols;

    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_nextListener = 1;
    int m_disabled = 0;
    bool m_pending = false;
    mutable DataSetLifetime m_lifetime; // last: destroyed first, the rest still readable
};

} // namespace vk::db
