#include "platform/ui/ItemGrid.h"

#include "platform/ui/ModalDoor.h"
#include "platform/ui/TextGuard.h"

#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

namespace vk::ui {

using vk::db::FieldType;

// The cell editor: a line edit that takes what the cell's field can hold. Its keys and its
// leaving go to the grid, which decides when a value is written.
class ItemDelegate : public CellDelegate {
public:
    explicit ItemDelegate(ItemGrid& grid) : CellDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const DataSetModel& model = m_grid.dataSetModel();
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setAlignment(Qt::Alignment(model.data(index, Qt::TextAlignmentRole).toInt()));
        const QString field = m_grid.fieldOf(index);
        const vk::db::FieldDef* def = model.fieldDef(field);
        if (const int size = model.maxLength(index); size > 0)
            e->setMaxLength(size);
        // A refused key names the column (TextGuard).
        setFieldName(e, model.column(index.column()).caption);
        if (def) {
            switch (def->type) {
            case FieldType::Integer:
            case FieldType::Int64:
            case FieldType::Float:
            case FieldType::Numeric:
                e->setValidator(new NumberValidator(e, model.numberFormat(), def->type, true));
                break;
            case FieldType::Date:
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), e));
                break;
            default:
                break;
            }
        }
        QString text = m_grid.startText(index);
        int pos = int(text.size());
        if (e->validator() && e->validator()->validate(text, pos) == QValidator::Invalid)
            text.clear(); // a letter typed into a number cell opens it empty
        e->setText(text);
        m_grid.editorCreated(e, index);
        return e;
    }
    // The editor got its text when it was made; the row's later repaints never overwrite typing.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // The grid writes the value itself (ItemGrid::commitCell).
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        m_grid.editorDestroyed(editor);
        CellDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return m_grid.editorKey(static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride:
            // Escape belongs to the cell, not to the window's cancel button.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::FocusOut:
            m_grid.editorFocusOut(static_cast<QFocusEvent*>(event));
            return false;
        default:
            return false;
        }
    }

private:
    ItemGrid& m_grid;
};

// Every move of the current cell passes here first: the cell being typed is confirmed and the
// row being edited is posted (or an untouched new row dropped) before the cursor leaves them.
class RowGate : public QItemSelectionModel {
public:
    RowGate(ItemGrid& grid, QAbstractItemModel* model) : QItemSelectionModel(model, &grid), m_grid(grid) {}
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        const int row = index.row();
        const int column = index.column();
        if (!m_grid.mayMoveTo(index))
            return;
        // Posting or dropping a row may have redone the rows: the target is taken by its place.
        QModelIndex target;
        if (index.isValid() && model()->rowCount() > 0)
            target = model()->index(qMin(row, model()->rowCount() - 1), column);
        QItemSelectionModel::setCurrentIndex(target, command);
    }

private:
    ItemGrid& m_grid;
};

ItemGrid::ItemGrid(QWidget* parent) : DataGrid(parent)
{
    dataSetModel().setEditable(true);
    dataSetModel().setNumberFormat(NumberFormat());
    QAbstractItemDelegate* plain = itemDelegate();
    setItemDelegate(new ItemDelegate(*this));
    delete plain;
    QItemSelectionModel* standard = selectionModel();
    setSelectionModel(new RowGate(*this, &dataSetModel()));
    delete standard;
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
}

void ItemGrid::setCellValidator(const QString& field, CellValidator validator)
{
    m_validators.insert(field.trimmed().toUpper(), std::move(validator));
}

void ItemGrid::setNumberFormat(const NumberFormat& format, const QHash<QString, int>& decimals)
{
    dataSetModel().setNumberFormat(format, decimals);
}

QString ItemGrid::fieldOf(const QModelIndex& index) const
{
    return index.isValid() && index.column() < dataSetModel().columnCount() ? dataSetModel().column(index.column()).fieldName
                                                                             : QString();
}

bool ItemGrid::cellEditable(int row, int column) const
{
    return dataSetModel().flags(dataSetModel().index(row, column)).testFlag(Qt::ItemIsEditable);
}

int ItemGrid::firstEditable(int row) const
{
    for (int c = 0; c < dataSetModel().columnCount(); ++c)
        if (cellEditable(row, c))
            return c;
    return -1;
}

void ItemGrid::showMessage(const QString& text)
{
    {
        // The message box takes the focus while it is up; the editor does not leave for it.
        QScopedValueRollback<bool> guard(m_inMessage, true);
        ShowMessage(text);
    }
    if (m_editor) {
        m_editor->setFocus();
        m_editor->selectAll();
    }
}

// ---- the cell editor ----

QString ItemGrid::startText(const QModelIndex& index) const
{
    return m_typing ? m_typed : dataSetModel().editText(index);
}

void ItemGrid::editorCreated(QLineEdit* editor, const QModelIndex& index)
{
    m_editor = editor;
    m_editIndex = index;
    m_typing = false;
    m_typed.clear();
}

void ItemGrid::editorDestroyed(QWidget* editor)
{
    if (m_editor == editor) {
        m_editor = nullptr;
        m_editIndex = QPersistentModelIndex();
    }
}

void ItemGrid::startTyping(const QString& text)
{
    m_typing = true;
    m_typed = text;
    edit(currentIndex());
    m_typing = false;
    m_typed.clear();
    if (m_editor)
        m_editor->deselect();
}

bool ItemGrid::commitCell()
{
    if (!m_editor || !m_editIndex.isValid())
        return true;
    DataSetModel& model = dataSetModel();
    const QModelIndex index = m_editIndex;
    const QString text = m_editor->text();
    // Left as shown: the stored value stays (shown rounded, it would lose the rest).
    if (text == model.editText(index))
        return true;
    const DataSetModel::Typed typed = model.fromText(index, text);
    QString message = typed.error;
    const QString field = fieldOf(index);
    if (message.isEmpty())
        if (const CellValidator validator = m_validators.value(field.trimmed().toUpper()))
            message = validator(index.row(), typed.value);
    if (message.isEmpty() && !model.setData(index, typed.value, Qt::EditRole))
        message = model.lastError().isEmpty() ? QStringLiteral("%1: valor não aceito").arg(field) : model.lastError();
    if (!message.isEmpty()) {
        showMessage(message);
        return false;
    }
    emit cellChanged(index.row(), field);
    viewport()->update(); // what the document recomputed in the row shows too
    return true;
}

void ItemGrid::closeCell()
{
    if (QWidget* e = m_editor)
        closeEditor(e, QAbstractItemDelegate::NoHint);
    if (!hasFocus() && isVisible() && (!QApplication::focusWidget() || isAncestorOf(QApplication::focusWidget())))
        setFocus();
}

bool ItemGrid::confirmCell()
{
    if (!m_editor)
        return true;
    if (!commitCell())
        return false;
    closeCell();
    return true;
}

void ItemGrid::commitData(QWidget* editor)
{
    // Only the grid's own paths close an editor; any other commit still passes the checks.
    if (editor == m_editor)
        commitCell();
}

bool ItemGrid::editorKey(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (mods & ~Qt::ShiftModifier)
            return false;
        if (e->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier)) {
            if (confirmCell())
                movePrevious();
            return true;
        }
        if (confirmCell())
            moveNext();
        return true;
    case Qt::Key_Backtab:
        if (confirmCell())
            movePrevious();
        return true;
    case Qt::Key_Escape: {
        const bool emptyNewRow = dataSetModel().hasAppendedRow() && !dataSetModel().rowModified();
        closeCell();
        if (emptyNewRow)
            dataSetModel().cancel();
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier)
            return false;
        if (confirmCell())
            keyPressEvent(e);
        return true;
    case Qt::Key_Delete:
        if (mods != Qt::ControlModifier)
            return false;
        deleteRow();
        return true;
    default:
        return false;
    }
}

void ItemGrid::editorFocusOut(QFocusEvent* e)
{
    if (m_inMessage || e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Within the grid, the key or click that took the focus decides (through the gate).
    QWidget* to = QApplication::focusWidget();
    if (!to || to == this || isAncestorOf(to))
        return;
    if (!confirmCell() && m_editor)
        m_editor->setFocus(); // refused: the user corrects it first
}

// ---- rows ----

bool ItemGrid::mayMoveTo(const QModelIndex& target)
{
    if (m_inGate)
        return true;
    QScopedValueRollback<bool> guard(m_inGate, true);
    if (m_editor && QModelIndex(m_editIndex) != target && !confirmCell())
        return false;
    const int editing = dataSetModel().editingRow();
    if (editing < 0 || target.row() == editing)
        return true;
    return leaveRow();
}

bool ItemGrid::leaveRow()
{
    DataSetModel& model = dataSetModel();
    const int row = model.editingRow();
    if (row < 0)
        return true;
    if (!model.rowModified()) {
        model.cancel(); // an untouched new row goes
        return true;
    }
    if (m_rowCheck)
        if (const QString message = m_rowCheck(row); !message.isEmpty()) {
            showMessage(message);
            return false;
        }
    try {
        model.post();
    } catch (const vk::db::DbError& e) {
        showMessage(e.message());
        return false;
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    emit rowPosted(model.currentRow());
    return true;
}

bool ItemGrid::postRow()
{
    if (!confirmCell())
        return false;
    QScopedValueRollback<bool> guard(m_inGate, true);
    return leaveRow();
}

void ItemGrid::cancelRow()
{
    closeCell();
    dataSetModel().cancel();
}

bool ItemGrid::appendRow()
{
    DataSetModel& model = dataSetModel();
    if (!m_allowInsert || !model.memTable() || !model.memTable()->Active())
        return false;
    if (!confirmCell())
        return false;
    // One empty new row at a time: the cursor goes back to it.
    if (model.hasAppendedRow() && !model.rowModified()) {
        const int row = model.editingRow();
        setCurrentIndex(model.index(row, qMax(0, firstEditable(row))));
        return true;
    }
    {
        QScopedValueRollback<bool> guard(m_inGate, true);
        if (!leaveRow())
            return false;
        try {
            model.appendRow();
        } catch (const vk::db::DbError& e) {
            showMessage(e.message());
            return false;
        }
    }
    const int row = model.rowCount() - 1;
    setCurrentIndex(model.index(row, qMax(0, firstEditable(row))));
    scrollTo(currentIndex());
    return true;
}

bool ItemGrid::deleteRow()
{
    DataSetModel& model = dataSetModel();
    const int row = currentIndex().row();
    if (!m_allowDelete || row < 0 || row >= model.rowCount())
        return false;
    closeCell(); // the typing goes with the row
    if (!m_deleteQuestion.isEmpty()) {
        QScopedValueRollback<bool> guard(m_inMessage, true);
        if (!AskYesNo(m_deleteQuestion, QStringLiteral("Pergunta")))
            return false;
    }
    const int column = qMax(0, currentIndex().column());
    {
        QScopedValueRollback<bool> guard(m_inGate, true);
        try {
            model.deleteRow(row);
        } catch (const vk::db::DbError& e) {
            showMessage(e.message());
            return false;
        }
    }
    if (model.rowCount() > 0)
        setCurrentIndex(model.index(qMin(row, model.rowCount() - 1), column));
    emit rowDeleted(row);
    return true;
}

// ---- moving ----

void ItemGrid::moveNext()
{
    const DataSetModel& model = dataSetModel();
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        if (model.rowCount() > 0)
            setCurrentIndex(model.index(0, qMax(0, firstEditable(0))));
        else
            appendRow();
        return;
    }
    for (int c = cur.column() + 1; c < model.columnCount(); ++c)
        if (cellEditable(cur.row(), c)) {
            setCurrentIndex(model.index(cur.row(), c));
            return;
        }
    if (cur.row() + 1 < model.rowCount()) {
        const int row = cur.row() + 1;
        setCurrentIndex(model.index(row, qMax(0, firstEditable(row))));
        return;
    }
    // Past the last row: the next item, or (without inserts) the row is done.
    if (m_allowInsert)
        appendRow();
    else
        postRow();
}

void ItemGrid::movePrevious()
{
    const DataSetModel& model = dataSetModel();
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    for (int c = cur.column() - 1; c >= 0; --c)
        if (cellEditable(cur.row(), c)) {
            setCurrentIndex(model.index(cur.row(), c));
            return;
        }
    for (int row = cur.row() - 1; row >= 0; --row)
        for (int c = model.columnCount() - 1; c >= 0; --c)
            if (cellEditable(row, c)) {
                setCurrentIndex(model.index(row, c));
                return;
            }
}

void ItemGrid::keyPressEvent(QKeyEvent* e)
{
    if (m_editor) {
        // A key the open cell left comes up from it: it goes on to the window.
        if (m_forwarding) {
            e->ignore();
            return;
        }
        // A key that reached the grid while a cell is open belongs to the cell.
        QScopedValueRollback<bool> guard(m_forwarding, true);
        m_editor->setFocus();
        QCoreApplication::sendEvent(m_editor, e);
        e->accept(); // whatever the cell left has gone on to the window already
        return;
    }
    DataSetModel& model = dataSetModel();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const QModelIndex cur = currentIndex();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (mods & ~Qt::ShiftModifier)
            break;
        if (e->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier))
            movePrevious();
        else
            moveNext();
        e->accept();
        return;
    case Qt::Key_Backtab:
        movePrevious();
        e->accept();
        return;
    case Qt::Key_Escape:
        if (model.editingRow() >= 0) {
            cancelRow();
            e->accept();
            return;
        }
        break; // nothing to drop: the window's Escape
    case Qt::Key_Down:
        if (mods == Qt::NoModifier && (model.rowCount() == 0 || (cur.isValid() && cur.row() == model.rowCount() - 1))) {
            if (m_allowInsert && !(model.hasAppendedRow() && !model.rowModified()))
                appendRow();
            e->accept();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            appendRow();
            e->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::ControlModifier) {
            deleteRow();
            e->accept();
            return;
        }
        break;
    default: {
        const QString text = e->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            // Typing replaces the cell's text; a read-only cell takes nothing (no search by letter
            // that would move the row).
            if (cur.isValid() && cellEditable(cur.row(), cur.column()))
                startTyping(text);
            e->accept();
            return;
        }
        break;
    }
    }
    DataGrid::keyPressEvent(e);
}

void ItemGrid::setSelection(const QRect&, QItemSelectionModel::SelectionFlags)
{
    // One cell is selected, the current one: a click the gate refused selects nothing else.
    if (selectionModel() && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

} // namespace vk::ui
