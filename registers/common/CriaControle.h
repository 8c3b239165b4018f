#pragma once
// A control made in code with the name the system gives it (also its objectName).
#include <QString>
#include <QWidget>

template <class W>
W* criaControle(QWidget* pai, const QString& nome)
{
    auto* w = new W(pai);
    w->setObjectName(nome);
    return w;
}
