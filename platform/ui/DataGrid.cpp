#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace vk::ui {

CellDelegate::CellDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (m_grid.hasOnDrawColumnCell()) {
        painter->save();
        m_grid.drawColumnCell(*painter, option.rect, index, option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setItemDelegate(new CellDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    connect(&m_model, &DataSetModel::currentRowChanged, this, [this](int row) { syncCurrent(row); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { syncCurrent(m_model.currentRow()); });
}

void DataGrid::refresh() { m_model.refresh(); }

DataGrid::Column DataGrid::columnAt(int i) const
{
    const GridColumn& c = m_model.column(i);
    return {c.caption, c.fieldName, columnWidth(i), c.readOnly, c.color};
}

QList<DataGrid::Column> DataGrid::gridColumns() const
{
    QList<Column> list;
    for (int i = 0; i < m_model.columnCount(); ++i)
        list << columnAt(i);
    return list;
}

void DataGrid::clearColumns() { m_model.setColumns({}); }

void DataGrid::addColumn(const Column& column)
{
    QList<Column> list = gridColumns();
    list << column;
    setGridColumns(list);
}

void DataGrid::setGridColumns(const QList<Column>& columns)
{
    QList<GridColumn> model;
    for (const Column& c : columns)
        model << GridColumn{c.caption, c.fieldName, c.readOnly, c.color};
    m_model.setColumns(model);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
}

void DataGrid::deleteColumn(int i)
{
    QList<Column> list = gridColumns();
    if (i < 0 || i >= list.size())
        return;
    list.removeAt(i);
    setGridColumns(list);
}

void DataGrid::setColumnCaption(int i, const QString& caption)
{
    if (i < 0 || i >= m_model.columnCount())
        return;
    GridColumn c = m_model.column(i);
    c.caption = caption;
    m_model.setColumn(i, c);
}

void DataGrid::setCurrentRecordRow(int row) { m_model.setCurrentRow(row); }

void DataGrid::DefaultDrawColumnCell(QPainter& painter, const QRect& rect, const QModelIndex& index)
{
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());
    const int align = m_model.data(index, Qt::TextAlignmentRole).toInt();
    painter.drawText(rect.adjusted(2, 0, -2, 0), align ? align : int(Qt::AlignLeft | Qt::AlignVCenter),
                     m_model.data(index, Qt::DisplayRole).toString());
}

QRect DataGrid::currentRowCellRect(int column) const
{
    const int row = m_model.currentRow();
    if (row < 0)
        return {};
    return visualRect(m_model.index(row, column));
}

void DataGrid::drawColumnCell(QPainter& painter, const QRect& rect, const QModelIndex& index, bool selected)
{
    if (m_onDraw)
        m_onDraw(*this, painter, rect, index, selected);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_syncing && current.isValid() && current.row() != m_model.currentRow())
        m_model.setCurrentRow(current.row());
    viewport()->update();
}

void DataGrid::syncCurrent(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model.rowCount()) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        if (currentIndex().row() != row)
            setCurrentIndex(m_model.index(row, qMax(0, qMin(col, m_model.columnCount() - 1))));
    }
    m_syncing = false;
    viewport()->update();
}

void connectMoveButtons(DataGrid* grid, QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                        QAbstractButton* last, std::function<void()> afterMove)
{
    const auto moveTo = [grid, afterMove](int row) {
        const int n = grid->dataSetModel().rowCount();
        if (n == 0) return;
        grid->setCurrentRecordRow(std::clamp(row, 0, n - 1));
        if (afterMove) afterMove();
    };
    QObject::connect(first, &QAbstractButton::clicked, grid, [moveTo] { moveTo(0); });
    QObject::connect(prior, &QAbstractButton::clicked, grid, [grid, moveTo] { moveTo(grid->currentRecordRow() - 1); });
    QObject::connect(next, &QAbstractButton::clicked, grid, [grid, moveTo] { moveTo(grid->currentRecordRow() + 1); });
    QObject::connect(last, &QAbstractButton::clicked, grid, [grid, moveTo] { moveTo(grid->dataSetModel().rowCount() - 1); });
}

} // namespace vk::ui
