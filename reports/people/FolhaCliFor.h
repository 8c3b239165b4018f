#pragma once
// The customer and supplier address-label sheet (`TqrpEtiqueta_Cli_For`): A4 portrait, three
// columns of 61.9 x 27.8 mm bands within margins of 15 mm (top, bottom) and 12 mm (sides), five
// lines of Times New Roman 8 from LINHA1 to LINHA5. The shop's settings change the columns, the
// band's height, the left and top margins and the space between columns, each in screen pixels
// (96 an inch) as the stored values were tuned; an empty setting keeps the design value.
#include <reports/people/rules/LayoutsCadastro.h>

#include <data/Contexto.h>
#include <registers/labels/rules/FolhasEtiquetas.h>

#include <functional>

class QWidget;
class TdtmAplicativo;
#include <optional>

namespace vk::relatorios::cadastros {

// The setting's value by key ("edtColunasET", ...).
using LeConfiguracao = std::function<QString(const QString& chave)>;

// The sheet's layout; a setting that is no number sets `erro` to a message naming it and gives
// nothing.
std::optional<vk::etiquetas::LayoutFolha> layoutCliFor(const LeConfiguracao& config, QString* erro);

// The label run of both windows: the sheet's layout from the settings, the queue written under
// its reservation in one operation and committed, then the sheet shown through `mostra` (the
// preview when empty). The message of a refusal (a setting, the queue held elsewhere) is
// returned; nothing is written then.
QString emiteEtiquetas(const Contexto& ctx, TdtmAplicativo& api, const std::vector<Etiqueta>& fila,
                       const std::function<void(const vk::report::Document&)>& mostra, QWidget* pai);

} // namespace vk::relatorios::cadastros
