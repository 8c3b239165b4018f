#pragma once
// The data grid of the list windows: a table view over a DataSetModel whose columns carry a
// caption, a field, a width, a read-only flag and a colour, as the grid layouts store them.
// The current cell is the selected one; the view and the dataset's cursor follow each other.
// A window may paint cells itself (zebra rows, the current row) through onDrawColumnCell,
// called after the standard drawing of each cell.
#include "platform/ui/DataSetModel.h"

#include <QAbstractButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace vk::ui {

class DataGrid;

// Draws a cell as the standard delegate does, then runs the grid's onDrawColumnCell.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    DataGrid& grid() const { return m_grid; }

private:
    DataGrid& m_grid;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        QString fieldName;
        int width = 64;
        bool readOnly = false;
        QColor color;
    };
    using DrawColumnCell = std::function<void(DataGrid& grid, QPainter& painter, const QRect& rect,
                                              const QModelIndex& index, bool selected)>;

    explicit DataGrid(QWidget* parent = nullptr);

    DataSetModel& dataSetModel() { return m_model; }
    const DataSetModel& dataSetModel() const { return m_model; }
    template <class DataSet>
    void setDataSet(DataSet* dataSet)
    {
        m_model.setDataSet(dataSet);
        syncCurrent(m_model.currentRow());
    }
    void refresh(); // re-reads a query's rows

    // Columns as the grid shows them (widths from the header).
    int columnCountShown() const { return m_model.columnCount(); }
    Column columnAt(int i) const;
    QList<Column> gridColumns() const;
    void clearColumns();
    void addColumn(const Column& column);
    void setGridColumns(const QList<Column>& columns);
    void deleteColumn(int i);
    void setColumnCaption(int i, const QString& caption);

    // The dataset's current record (0-based row, -1 when none) and its record number.
    int currentRecordRow() const { return m_model.currentRow(); }
    void setCurrentRecordRow(int row);

    void setOnDrawColumnCell(DrawColumnCell handler) { m_onDraw = std::move(handler); }
    bool hasOnDrawColumnCell() const { return bool(m_onDraw); }
    // The standard drawing of a cell's text on what is already painted.
    void DefaultDrawColumnCell(QPainter& painter, const QRect& rect, const QModelIndex& index);
    // Where the cell of a column in the current row lies (an empty rectangle when none).
    QRect currentRowCellRect(int column) const;

    // Called by the grid's delegate after the standard drawing of a cell.
    void drawColumnCell(QPainter& painter, const QRect& rect, const QModelIndex& index, bool selected);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void syncCurrent(int row);
    DataSetModel m_model;
    DrawColumnCell m_onDraw;
    bool m_syncing = false;
};

// A list's first / prior / next / last buttons move the grid's current record, kept within its
// rows (an empty grid does not move); `afterMove` runs after each move.
void connectMoveButtons(DataGrid* grid, QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                        QAbstractButton* last, std::function<void()> afterMove = {});

} // namespace vk::ui
