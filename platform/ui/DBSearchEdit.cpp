/*
 * Moves the grid to the record that findPrefix gives for the field and the text at each text
 * change; without a grid, field, text or match, the current record stays.
 */
#include "platform/ui/DBSearchEdit.h"

#include "platform/ui/DataGrid.h"

namespace vk::ui {

DBSearchEdit::DBSearchEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
}

bool DBSearchEdit::search(const QString& text)
{
    if (!m_grid || m_field.isEmpty() || text.isEmpty())
        return false;
    const int row = m_grid->dataSetModel().findPrefix(m_field, text);
    if (row < 0)
        return false;
    m_grid->setCurrentRecordRow(row);
    return true;
}

} // namespace vk::ui
