#pragma once
// The current user's registry: a small INI file under the data folder (registry.ini) that keeps
// the values the program writes into HKEY_CURRENT_USER on Windows.
#include <QString>

namespace vk::os {

// The file that holds the values.
QString registryFile();

// Writes a text value under a key path such as "Control Panel\International", creating the
// key when missing. False when the store cannot be written.
bool registryWriteString(const QString& keyPath, const QString& name, const QString& value);

// Reads a text value; the fallback when the key or the value is missing.
QString registryReadString(const QString& keyPath, const QString& name,
                           const QString& fallback = QString());

} // namespace vk::os
