#pragma once
// The receivables windows' panels: a frame with the name the system gives it, docked to a side
// of its parent as the forms' aligned panels are.
#include <platform/ui/Align.h>

#include <QFrame>

inline QFrame* painelAlinhado(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}
