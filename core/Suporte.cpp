#include "core/Suporte.h"

#include <platform/os/Drives.h>

#include <QDir>
#include <QSettings>

namespace vk::core {

QString configSuporte(const QString& chave, const QString& padrao)
{
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")), QSettings::IniFormat);
    // A value with a comma is read by the settings as a list.
    const QVariant v = conf.value(QStringLiteral("suporte/") + chave, padrao);
    return (v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString()).trimmed();
}

QStringList contatosSuporte(const QString& chave)
{
    QStringList r;
    for (const QString& n : configSuporte(chave).split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty()) r << n.trimmed();
    return r;
}

} // namespace vk::core
