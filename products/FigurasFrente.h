#pragma once
// The counter's pictures ("ImagensFrente" of the program folder) on the look-ups' buttons; a
// picture that is missing leaves the button with its caption only.
#include <platform/os/Drives.h>

#include <QFile>
#include <QIcon>
#include <QString>

namespace vk::produto {

inline QIcon figuraFrente(const QString& nome)
{
    const QString caminho = vk::os::programFolder() + QStringLiteral("/ImagensFrente/") + nome;
    return QFile::exists(caminho) ? QIcon(caminho) : QIcon();
}

} // namespace vk::produto
