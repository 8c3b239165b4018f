#include "platform/os/Registry.h"

#include "platform/os/Drives.h"

#include <QDir>
#include <QSettings>

namespace vk::os {

namespace {
QString settingsKey(const QString& keyPath, const QString& name)
{
    QString key = keyPath;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key + QLatin1Char('/') + name;
}
} // namespace

QString registryFile()
{
    return dataFolder() + QStringLiteral("/registry.ini");
}

bool registryWriteString(const QString& keyPath, const QString& name, const QString& value)
{
    if (!QDir().mkpath(dataFolder()))
        return false;
    QSettings store(registryFile(), QSettings::IniFormat);
    if (!store.isWritable())
        return false;
    store.setValue(settingsKey(keyPath, name), value);
    store.sync();
    return store.status() == QSettings::NoError;
}

QString registryReadString(const QString& keyPath, const QString& name, const QString& fallback)
{
    QSettings store(registryFile(), QSettings::IniFormat);
    return store.value(settingsKey(keyPath, name), fallback).toString();
}

} // namespace vk::os
