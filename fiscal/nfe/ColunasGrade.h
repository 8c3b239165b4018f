#pragma once
// A read-only grid column of the fiscal windows: caption, field and width.
#include <platform/ui/DataGrid.h>

namespace vk::nfe {

inline vk::ui::DataGrid::Column coluna(const QString& titulo, const QString& campo, int largura)
{
    vk::ui::DataGrid::Column c;
    c.caption = titulo;
    c.fieldName = campo;
    c.width = largura;
    c.readOnly = true;
    return c;
}

} // namespace vk::nfe
