#pragma once
// The one table model every grid of the program shows its records through. It reads an
// in-memory table (MemTable, live: it follows the table's change notifications), a whole
// table (Table, through its rows) or a query (Query: the rows fetched are copied when the
// query is set and on refresh(), since a query announces nothing). The grid's columns are a
// list of the dataset's fields with captions, read-only flags and colours; without a list,
// every field of the dataset is a column. The row key of a record is in RowKeyRole.
// The model follows its dataset's lifetime: a dataset destroyed before the model leaves it
// empty (a reset), so a form may destroy its datasets before its grids.
//
// Editing in place (item grids) is off unless asked. With it on, the cells of a MemTable or a
// Table are written through the dataset: the row goes into edit on its first changed cell and
// is posted when post() is called (the grid calls it when the user leaves the row); a Table
// writes the row to the database. appendRow() adds an empty row, shown last until posted or
// cancelled. Typed texts are read with the number format ("17,50"), dates as dd/mm/yyyy, and
// texts cut at their column's size.
#include <platform/db/Field.h>
#include <platform/ui/NumberFormat.h>

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <optional>
#include <vector>

namespace vk::db {
class DataSetLifetime;
class MemTable;
class Query;
class Table;
} // namespace vk::db

namespace vk::ui {

struct GridColumn {
    QString caption;
    QString fieldName;
    bool readOnly = false;
    QColor color; // invalid: the grid's colour
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RowKeyRole = Qt::UserRole + 1, FieldNameRole, RawValueRole };

    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(vk::db::MemTable* table);
    void setDataSet(vk::db::Table* table); // edits go through the Table
    void setDataSet(vk::db::Query* query);
    void clearDataSet();
    // Re-reads the dataset (a query after it was reopened or moved).
    void refresh();

    vk::db::MemTable* memTable() const { return m_mem; }
    vk::db::Table* table() const { return m_table; }
    vk::db::Query* query() const { return m_query; }

    // Columns. With none set (or after clearColumns) the dataset's fields are the columns.
    QList<GridColumn> columns() const;
    void setColumns(const QList<GridColumn>& columns);
    void clearColumns(); // back to the dataset's fields
    bool hasOwnColumns() const { return m_ownColumns; }
    const GridColumn& column(int i) const { return m_columns[i]; }
    void setColumn(int i, const GridColumn& column);
    void removeColumnAt(int i);

    // Numbers with decimals shown as the user reads them: the format's separators and the
    // column's scale, or the decimals given for a field (upper-case name). Unset, grids show
    // the program's own form ("17.5").
    void setNumberFormat(const NumberFormat& format, const QHash<QString, int>& decimals = {});
    // The format numbers are shown and typed with (a comma and a point unless set).
    const NumberFormat& numberFormat() const;
    // An integer code shown with this many digits, leading zeros included (0 shown empty).
    void setZeroFilled(const QString& field, int digits);

    // ---- Editing in place ----
    // A cell is editable with editing on, over a MemTable or a Table, in a column that is not
    // read-only, whose field is a text, a number or a date.
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    // What a typed text stands for in a cell's field: the value, or the message refusing it
    // ("Quantidade: '2,,5' não é um valor numérico válido"). An empty text is no value (null).
    struct Typed {
        QVariant value;
        QString error; // empty: accepted
    };
    Typed fromText(const QModelIndex& index, const QString& text) const;
    // The text an editor of the cell starts with (as shown, "1.234,50").
    QString editText(const QModelIndex& index) const;
    // Characters the cell's text field takes (0: no limit or not a text).
    int maxLength(const QModelIndex& index) const;
    // Writes a cell (EditRole): a text is read as fromText() reads it, any other value is taken
    // as it is. False with lastError() when refused or when the dataset refuses it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    const QString& lastError() const { return m_lastError; }
    // The row in edit or appended (-1 when the dataset browses); whether a cell of it changed.
    int editingRow() const;
    bool rowModified() const;
    bool hasAppendedRow() const { return appendedLive(); }
    // Ends the row's edit into the dataset (a Table writes it); throws DbError and keeps the
    // edit when the dataset refuses it. Nothing to do when no row is in edit.
    void post();
    // Drops the row's changes, or the appended row.
    void cancel();
    // Appends an empty row (the row in edit is posted first; throws DbError when it cannot be).
    void appendRow();
    // Deletes a row (a Table deletes it in the database); the appended row is only dropped.
    void deleteRow(int row);

    // The dataset's fields.
    int fieldCount() const { return int(m_defs.size()); }
    const vk::db::FieldDef* fieldDef(const QString& name) const; // nullptr when missing
    QVariant value(int row, const QString& field) const;

    // The dataset's current record as a row (-1 when none) and the way to move it.
    int currentRow() const;
    void setCurrentRow(int row);
    // The first row whose field's text starts with the text, ignoring case; -1 when none.
    int findPrefix(const QString& field, const QString& text) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int storedRowCount() const; // the dataset's rows, without the appended one

signals:
    // The dataset's cursor moved (to this row).
    void currentRowChanged(int row);

private:
    void detach();
    void watch(vk::db::DataSetLifetime& lifetime);
    void dataSetDestroyed();
    void readStructure();
    void defaultColumns();
    int fieldPos(const QString& name) const;
    QVariant rawValue(int row, int fieldPos) const;
    QString shownText(int row, int fieldPos) const; // as the grid shows it
    bool editing() const; // the dataset in edit or insert state
    bool appendedLive() const; // the appended row still being inserted by the dataset
    bool bufferRow(int row) const; // the row whose values are the dataset's edit buffer
    void leaveEdit();     // posts a changed row, cancels an untouched one
    void dropAppended();  // the appended row is no longer in the dataset
    QString caption(int column) const;

    vk::db::MemTable* m_mem = nullptr;
    vk::db::Table* m_table = nullptr; // the Table whose rows m_mem are
    vk::db::Query* m_query = nullptr;
    int m_listener = 0;
    vk::db::DataSetLifetime* m_lifetime = nullptr; // of the dataset shown
    int m_watch = 0;
    std::vector<vk::db::FieldDef> m_defs;
    std::vector<std::vector<QVariant>> m_rows; // a query's copied rows
    int m_queryRow = -1;
    QList<GridColumn> m_columns;
    std::vector<int> m_columnFields; // field position of each column, -1 when missing
    bool m_ownColumns = false;
    std::optional<NumberFormat> m_numberFormat;
    QHash<QString, int> m_decimals;
    QHash<QString, int> m_zeroFilled;
    bool m_editable = false;
    bool m_appended = false; // a row of appendRow() shown last while the dataset inserts it
    bool m_dropping = false;
    QString m_lastError;
};

} // namespace vk::ui
