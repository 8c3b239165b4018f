#pragma once
// What the customer and supplier report windows share on their tool bars.
#include <QString>

class QFrame;
class QToolButton;

namespace vk::relatorios::cadastros {

// A layout editor's button ("Configurar relatório", "Configurar etiquetas"), dressed by kind
// "config" at the window's first activation.
QToolButton* botaoConfig(QFrame* barra, const char* nome, const QString& texto, const QString& dica);

} // namespace vk::relatorios::cadastros
