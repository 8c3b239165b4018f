#include "platform/os/Drives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vk::os {

namespace {
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString dataFolder()
{
    const QString env = qEnvironmentVariable("VORLEN_DATA");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/Vorlen"));
}

bool hasDriveLetter(const QString& path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 128;
}

static QString driveFolder(QChar letter)
{
    const QChar l = letter.toUpper();
    if (l == QLatin1Char('C'))
        return dataFolder();
    return dataFolder() + QStringLiteral("/drives/") + l;
}

QString localPath(const QString& windowsPath)
{
    QString rest = windowsPath;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!hasDriveLetter(windowsPath))
        return rest;
    const QString root = driveFolder(windowsPath.at(0));
    rest = rest.mid(2);
    if (rest.isEmpty())
        return root;
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return root + rest;
}

bool driveExists(QChar letter)
{
    if (!letter.isLetter() || letter.unicode() >= 128)
        return false;
    if (letter.toUpper() == QLatin1Char('C'))
        return true;
    return QFileInfo(driveFolder(letter)).isDir();
}

QString programFolder()
{
    const QString& over = programFolderOverride();
    if (!over.isEmpty()) {
        if (hasDriveLetter(over) || over.contains(QLatin1Char('\\')))
            return over.endsWith(QLatin1Char('\\')) ? over : over + QLatin1Char('\\');
        return withTrailingSlash(over);
    }
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return withTrailingSlash(dir);
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride() = folder;
}

} // namespace vk::os
