#pragma once
// The item grid of document screens (counter items, invoice items, orders, purchases): a
// DataGrid edited in place over a MemTable or a Table, the way data-entry clerks type:
//  - typing starts editing the current cell (F2 and a double click open it with its text);
//  - Enter and Tab confirm and go to the next editable cell; after the last one, to the first
//    editable cell of the next row (past the last row a new row, when inserts are allowed);
//    Shift+Tab goes back;
//  - Escape drops the cell's typing, and a new row nothing was typed in; outside a cell it drops
//    the row's changes (a new row goes);
//  - Down past the last row and Insert append an empty row, when inserts are allowed;
//  - Ctrl+Delete deletes the row, when deletes are allowed (asking first when told to).
// A typed value is read with the number format ("2,5"), dates as dd/mm/yyyy, texts cut at their
// column's size; then the column's validator sees it. A refused value is not written: its
// message is shown and the editor stays open. Leaving a changed row (or postRow()) runs the row
// check and posts it through the dataset: a Table writes it to the database.
//
//   vk::ui::ItemGrid itens;
//   itens.setDataSet(&tblItens);
//   itens.setGridColumns({{"Qtde", "QTD", 60}, {"Preço", "PRECO", 80}, {"Total", "TOTAL", 90, true}});
//   itens.setAllowInsert(true);
//   itens.setCellValidator("PRECO", [](int, const QVariant& v) {
//       return v.toDouble() > 0 ? QString() : QStringLiteral("Informe o preço");
//   });
//   connect(&itens, &vk::ui::ItemGrid::cellChanged, this, &Documento::recalculaTotais);
#include "platform/ui/DataGrid.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

class QLineEdit;

namespace vk::ui {

class ItemGrid : public DataGrid {
    Q_OBJECT
public:
    // Sees the row and the value a cell would take (null for an emptied cell): an empty answer
    // accepts it, any other is the message that refuses it.
    using CellValidator = std::function<QString(int row, const QVariant& value)>;
    // Sees a changed row before it is posted: an empty answer lets it be posted, any other is
    // the message that keeps the row in edit.
    using RowCheck = std::function<QString(int row)>;

    explicit ItemGrid(QWidget* parent = nullptr);

    void setAllowInsert(bool on) { m_allowInsert = on; }
    bool allowInsert() const { return m_allowInsert; }
    void setAllowDelete(bool on) { m_allowDelete = on; }
    bool allowDelete() const { return m_allowDelete; }
    // Ctrl+Delete asks this yes/no question first; empty (the default): it deletes at once.
    void setDeleteQuestion(const QString& question) { m_deleteQuestion = question; }
    void setCellValidator(const QString& field, CellValidator validator);
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    // The separators numbers are typed and shown with (a comma and a point unless set), and the
    // decimals of fields shown with other than their column's scale ({"QTD", 3}).
    void setNumberFormat(const NumberFormat& format, const QHash<QString, int>& decimals = {});

    // The cell editor open now (null when none).
    QLineEdit* cellEditor() const { return m_editor; }
    // Confirms the cell being typed and closes its editor; false when its value is refused
    // (message shown, editor open).
    bool confirmCell();
    // Ends the row's edit: the cell being typed, the row check, the post. False when refused or
    // when the dataset refuses it (message shown, row still in edit). A document calls it before
    // it saves.
    bool postRow();
    // Drops the cell's typing and the row's changes (an appended row goes).
    void cancelRow();
    // A new empty row at the end, the current row posted first; false when inserts are not
    // allowed or the current row cannot be posted.
    bool appendRow();
    // Deletes the current row; false when deletes are not allowed, the user says no or the
    // dataset refuses it.
    bool deleteRow();

signals:
    // A cell's value was written into its row (the document recomputes its totals).
    void cellChanged(int row, const QString& field);
    // A changed row was posted to the dataset; the row it is now.
    void rowPosted(int row);
    void rowDeleted(int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void commitData(QWidget* editor) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

private:
    friend class ItemDelegate;
    friend class RowGate;
    // The delegate's calls.
    void editorCreated(QLineEdit* editor, const QModelIndex& index);
    void editorDestroyed(QWidget* editor);
    bool editorKey(QKeyEvent* e); // true: handled
    void editorFocusOut(QFocusEvent* e);
    QString startText(const QModelIndex& index) const;
    // The selection model's gate: whether the current cell may move there (the cell being typed
    // confirmed, the row being edited posted or dropped first).
    bool mayMoveTo(const QModelIndex& target);

    bool commitCell();
    void closeCell();
    bool leaveRow();
    void moveNext();
    void movePrevious();
    int firstEditable(int row) const; // -1 when none
    bool cellEditable(int row, int column) const;
    void startTyping(const QString& text);
    void showMessage(const QString& text);
    QString fieldOf(const QModelIndex& index) const;

    bool m_allowInsert = false;
    bool m_allowDelete = false;
    QString m_deleteQuestion;
    QHash<QString, CellValidator> m_validators; // upper-case field
    RowCheck m_rowCheck;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
    bool m_typing = false; // the editor opens with the typed text, not the cell's
    QString m_typed;
    bool m_inGate = false;
    bool m_inMessage = false;
    bool m_forwarding = false;
};

} // namespace vk::ui
