#pragma once
// The one table model every grid of the program shows its records through. It reads an
// in-memory table (MemTable, live: it follows the table's change notifications), a whole
// table (Table, through its rows) or a query (Query: the rows fetched are copied when the
// query is set and on refresh(), since a query announces nothing). The grid's columns are a
// list of the dataset's fields with captions, read-only flags and colours; without a list,
// every field of the dataset is a column. The row key of a record is in RowKeyRole.
// The model follows its dataset's lifetime: a dataset destroyed before the model leaves it
// empty (a reset), so a form may destroy its datasets before its grids.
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
    void setDataSet(vk::db::Table* table);
    void setDataSet(vk::db::Query* query);
    void clearDataSet();
    // Re-reads the dataset (a query after it was reopened or moved).
    void refresh();

    vk::db::MemTable* memTable() const { return m_mem; }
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
    // An integer code shown with this many digits, leading zeros included (0 shown empty).
    void setZeroFilled(const QString& field, int digits);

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

    vk::db::MemTable* m_mem = nullptr;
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
};

} // namespace vk::ui
