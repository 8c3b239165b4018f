/*
 * Builds a flat tool button that its bar owns, named for lookup, leaving icon and click handling
 * to the caller.
 */
#include "PecasCadastros.h"

#include <QFrame>
#include <QToolButton>

namespace vk::relatorios::cadastros {

QToolButton* botaoConfig(QFrame* barra, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

} // namespace vk::relatorios::cadastros
