#pragma once
// Drive letters of the Windows installation mapped onto this machine's folders.
// The data folder stands for drive C:; any other drive letter L is the folder
// <data folder>/drives/L, which exists only when someone created it.
#include <QString>

namespace vk::os {

// $VORLEN_DATA when set, else $HOME/Vorlen; read again on every call so tests can move it.
QString dataFolder();

// "X:\a\b" (any case of letter, either slash) becomes the native path of that drive's folder;
// a path without a drive letter keeps its text with backslashes turned into '/'.
QString localPath(const QString& windowsPath);

// Drive C: always exists; another letter exists when its folder does.
bool driveExists(QChar letter);

// The running program's folder, ending with a separator ("/" for a native folder, "\" for a
// Windows-style folder given to setProgramFolder).
QString programFolder();
// Overrides the program folder (tests put the program "on drive D" with "D:\Vorlen\");
// an empty text goes back to the executable's folder.
void setProgramFolder(const QString& folder);

// True when the text starts with a drive letter and a colon.
bool hasDriveLetter(const QString& path);

} // namespace vk::os
