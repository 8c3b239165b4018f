#pragma once
// The incremental search edit of list windows: as the user types, the grid moves to the first
// record whose search field starts with the text (ignoring case). Nothing typed here reaches
// SQL: the search runs over the rows the grid already shows.
#include <QLineEdit>

namespace vk::ui {

class DataGrid;

class DBSearchEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBSearchEdit(QWidget* parent = nullptr);

    void setGrid(DataGrid* grid) { m_grid = grid; }
    DataGrid* grid() const { return m_grid; }
    void setDataField(const QString& field) { m_field = field; }
    const QString& dataField() const { return m_field; }

    // Searches for the text now; false when no record matches (the grid stays).
    bool search(const QString& text);

private:
    DataGrid* m_grid = nullptr;
    QString m_field;
};

} // namespace vk::ui
