#pragma once
// The counter's pictures ("ImagensFrente" of the program folder) on the look-ups' buttons; a
// picture that is missing leaves the button with its caption only.
#include <platform/os/Drives.h>

#include <QFile>
#include <QIcon>
#include <QString>
#include <QToolButton>

namespace vk::produto {

inline QIcon figuraFrente(const QString& nome)
{
    const QString caminho = vk::os::programFolder() + QStringLiteral("/ImagensFrente/") + nome;
    return QFile::exists(caminho) ? QIcon(caminho) : QIcon();
}

// The look-ups' Voltar: the counter's exit picture beside its caption, with its hint.
inline QToolButton* botaoVoltarFrente(QWidget* pai, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QStringLiteral("btnVoltar"));
    b->setText(QStringLiteral("Voltar"));
    b->setToolTip(dica);
    b->setIcon(figuraFrente(QStringLiteral("sair.gif")));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace vk::produto
