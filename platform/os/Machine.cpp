#include "platform/os/Machine.h"

#include "platform/os/Drives.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <malloc.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace vk::os {

namespace {
QString hashSerial(const QString& text)
{
    const QByteArray digest =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.left(4).toHex()).toUpper();
}

QString machineSerial()
{
    const QString env = qEnvironmentVariable("VORLEN_VOLUME_SERIAL").trimmed().toUpper();
    if (!env.isEmpty()) {
        bool ok = false;
        const uint value = env.toUInt(&ok, 16);
        if (ok && env.size() <= 8)
            return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
        return env;
    }
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString id = QString::fromLatin1(f.readLine()).trimmed();
        bool ok = false;
        id.left(8).toUInt(&ok, 16);
        if (ok && id.size() >= 8)
            return id.left(8).toUpper();
    }
    return hashSerial(QSysInfo::machineHostName());
}

QString readExe(const QString& pid)
{
    const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit();
    char buf[4096];
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return QString();
    QString exe = QString::fromLocal8Bit(buf, n);
    const QLatin1String deleted(" (deleted)");
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return exe;
}

bool sameExecutable(const QString& candidate, const QString& wanted)
{
    if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
        return true;
    // Windows names carry ".exe"; the same program here has no extension.
    const QLatin1String exe(".exe");
    return wanted.endsWith(exe, Qt::CaseInsensitive)
        && candidate.compare(wanted.chopped(exe.size()), Qt::CaseInsensitive) == 0;
}
} // namespace

QString volumeSerial(const QString& root)
{
    const QString r = root.trimmed();
    if (!hasDriveLetter(r))
        return QStringLiteral(" ");
    const QChar letter = r.at(0).toUpper();
    if (letter == QLatin1Char('C'))
        return machineSerial();
    if (!driveExists(letter))
        return QStringLiteral(" ");
    return hashSerial(QDir::cleanPath(localPath(QString(letter) + QStringLiteral(":\\"))));
}

QString computerName()
{
    return QSysInfo::machineHostName().left(15);
}

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd* pw = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
    return name.left(255);
}

bool terminateProcesses(const QString& executable)
{
    const bool byPath =
        executable.contains(QLatin1Char('/')) || executable.contains(QLatin1Char('\\'));
    const QString wanted = byPath ? QDir::cleanPath(localPath(executable)) : executable;
    if (wanted.isEmpty())
        return false;
    const QString self = QString::number(::getpid());
    bool any = false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : entries) {
        bool numeric = false;
        const int id = pid.toInt(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString exe = readExe(pid);
        if (exe.isEmpty())
            continue; // cannot be opened: skipped
        const QString candidate = byPath ? exe : QFileInfo(exe).fileName();
        if (!sameExecutable(candidate, wanted))
            continue;
        if (::kill(id, SIGTERM) == 0)
            any = true;
    }
    return any;
}

void trimMemory()
{
    ::malloc_trim(0);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace vk::os
