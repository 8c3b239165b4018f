// The stand-ins for the Windows services: drive letters on folders, the program folder,
// volume serials, the user's registry values and ending processes by executable.
#include "platform/os/Drives.h"
#include "platform/os/Machine.h"
#include "platform/os/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary data folder through VORLEN_DATA and starts with no preset
// volume serial. The environment and the program folder override belong to the whole process, so
// whatever a test changes here must be put back in TearDown or it would reach the tests that run
// after it.
class OsDrives : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test writes outside
        // a valid temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        // Both old values are read before the lines below overwrite them.
        m_oldData = qgetenv("VORLEN_DATA");
        m_oldSerial = qgetenv("VORLEN_VOLUME_SERIAL");
        qputenv("VORLEN_DATA", m_dir.path().toUtf8());
        qunsetenv("VORLEN_VOLUME_SERIAL");
    }
    void TearDown() override
    {
        restore("VORLEN_DATA", m_oldData);
        restore("VORLEN_VOLUME_SERIAL", m_oldSerial);
        // An empty name drops the override, so programFolder() goes back to its default for the
        // next test.
        vk::os::setProgramFolder(QString());
    }
    static void restore(const char* name, const QByteArray& value)
    {
        // qgetenv returns an empty array for a missing variable and for an empty one, so both come
        // back as unset.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Cleaned so that joining "/drives/D" and the like gives the same spelling that localPath
    // returns, with no doubled separator.
    QString data() const { return QDir::cleanPath(m_dir.path()); }

    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldSerial;
};

TEST_F(OsDrives, DriveLettersMapOntoTheDataFolder)
{
    EXPECT_EQ(vk::os::dataFolder(), data());
    struct Case { QString windows, native; };
    // C: is the data folder itself, while other letters get drives/<LETTER> below it, in upper
    // case whatever was typed: "d:\a\b.txt" ends in drives/D/a/b.txt. A trailing separator is
    // kept, so "C:" and "C:\" differ by one slash. "Z:x" is taken from the root of the drive.
    // Paths without a letter only have their backslashes turned.
    const Case cases[] = {
        {QStringLiteral("C:\\DriveVKQ\\VKQAplic.ini"), data() + "/DriveVKQ/VKQAplic.ini"},
        {QStringLiteral("c:\\DriveVKQ\\"), data() + "/DriveVKQ/"},
        {QStringLiteral("C:"), data()},
        {QStringLiteral("C:\\"), data() + "/"},
        {QStringLiteral("d:\\a\\b.txt"), data() + "/drives/D/a/b.txt"},
        {QStringLiteral("E:/a/b"), data() + "/drives/E/a/b"},
        {QStringLiteral("Z:x"), data() + "/drives/Z/x"},
        {QStringLiteral("/opt/vorlen/x.ini"), QStringLiteral("/opt/vorlen/x.ini")},
        {QStringLiteral("rel\\x.txt"), QStringLiteral("rel/x.txt")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vk::os::localPath(c.windows), c.native) << c.windows.toStdString();

    EXPECT_TRUE(vk::os::driveExists(u'C'));
    // A drive other than C exists once its folder does. The letter may be in either case, and a
    // digit is no drive.
    EXPECT_FALSE(vk::os::driveExists(u'D'));
    ASSERT_TRUE(QDir().mkpath(data() + "/drives/D"));
    EXPECT_TRUE(vk::os::driveExists(u'd'));
    EXPECT_FALSE(vk::os::driveExists(u'1'));

    // The data folder follows the environment on every call.
    QTemporaryDir other;
    qputenv("VORLEN_DATA", other.path().toUtf8());
    EXPECT_EQ(vk::os::localPath(QStringLiteral("C:\\x")), QDir::cleanPath(other.path()) + "/x");
    // Without the variable the data folder falls back to the home folder. Only the path is
    // compared, so nothing is created there.
    qunsetenv("VORLEN_DATA");
    EXPECT_EQ(vk::os::dataFolder(), QDir::homePath() + QStringLiteral("/Vorlen"));
}

TEST_F(OsDrives, ProgramFolderAndItsOverride)
{
    // Read before any override, to be compared with the value after the override is dropped.
    const QString exeFolder = vk::os::programFolder();
    EXPECT_TRUE(exeFolder.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(exeFolder).isDir());
    vk::os::setProgramFolder(QStringLiteral("D:\\Vorlen"));
    // The closing separator follows the style of the given path: a backslash after "D:\Vorlen", a
    // slash after "/opt/vorlen". The drive letter stays as it is and is not mapped to the data
    // folder.
    EXPECT_EQ(vk::os::programFolder(), QStringLiteral("D:\\Vorlen\\"));
    vk::os::setProgramFolder(QStringLiteral("/opt/vorlen"));
    EXPECT_EQ(vk::os::programFolder(), QStringLiteral("/opt/vorlen/"));
    vk::os::setProgramFolder(QString());
    EXPECT_EQ(vk::os::programFolder(), exeFolder);
}

TEST_F(OsDrives, VolumeSerialForms)
{
    const QRegularExpression eightHex(QStringLiteral("^[0-9A-F]{8}$"));
    const QString c = vk::os::volumeSerial(QStringLiteral("C:\\"));
    EXPECT_TRUE(eightHex.match(c).hasMatch()) << c.toStdString();
    EXPECT_EQ(vk::os::volumeSerial(QStringLiteral("c:\\")), c);

    // Each simulated workstation names its own serial.
    qputenv("VORLEN_VOLUME_SERIAL", "abc");
    // A short value is padded with zeros to eight digits and put in upper case, so "abc" gives the
    // same form as a derived serial.
    EXPECT_EQ(vk::os::volumeSerial(QStringLiteral("C:\\")), QStringLiteral("00000ABC"));
    qputenv("VORLEN_VOLUME_SERIAL", "DEADBEEF");
    EXPECT_EQ(vk::os::volumeSerial(QStringLiteral("C:\\")), QStringLiteral("DEADBEEF"));

    // Another drive: stable while its folder exists, a blank when there is no "media".
    EXPECT_EQ(vk::os::volumeSerial(QStringLiteral("E:\\")), QStringLiteral(" "));
    ASSERT_TRUE(QDir().mkpath(data() + "/drives/E"));
    ASSERT_TRUE(QDir().mkpath(data() + "/drives/F"));
    // VORLEN_VOLUME_SERIAL still holds DEADBEEF here, so the different serials of E: and F: show
    // that it does not apply to every drive.
    const QString e = vk::os::volumeSerial(QStringLiteral("E:\\"));
    EXPECT_TRUE(eightHex.match(e).hasMatch()) << e.toStdString();
    EXPECT_EQ(vk::os::volumeSerial(QStringLiteral("e:\\")), e);
    EXPECT_NE(vk::os::volumeSerial(QStringLiteral("F:\\")), e);
    // Without a drive letter the answer is one blank, not an empty string.
    EXPECT_EQ(vk::os::volumeSerial(QString()), QStringLiteral(" "));
    EXPECT_EQ(vk::os::volumeSerial(QStringLiteral("/")), QStringLiteral(" "));
}

TEST_F(OsDrives, NamesOfTheWorkstation)
{
    EXPECT_FALSE(vk::os::computerName().isEmpty());
    // 15 characters is the limit of a NetBIOS computer name.
    EXPECT_LE(vk::os::computerName().size(), 15);
    EXPECT_FALSE(vk::os::userName().isEmpty());
}

TEST_F(OsDrives, RegistryValuesLiveInTheDataFolder)
{
    const QString key = QStringLiteral("Control Panel\\International");
    // The temporary folder starts without a registry file, so the default comes back.
    EXPECT_EQ(vk::os::registryReadString(key, QStringLiteral("sDate"), QStringLiteral("?")),
              QStringLiteral("?"));
    EXPECT_TRUE(vk::os::registryWriteString(key, QStringLiteral("sDate"), QStringLiteral("/")));
    EXPECT_EQ(vk::os::registryReadString(key, QStringLiteral("sDate")), QStringLiteral("/"));
    EXPECT_EQ(vk::os::registryFile(), data() + QStringLiteral("/registry.ini"));
    EXPECT_TRUE(QFileInfo::exists(vk::os::registryFile()));
    // Folders cannot be created under /proc, even by root, so the write has to fail and report it.
    qputenv("VORLEN_DATA", "/proc/vorlen-no-such-folder");
    EXPECT_FALSE(vk::os::registryWriteString(key, QStringLiteral("sDate"), QStringLiteral("/")));
}

// Copies of one small program started from two folders.
class OsProcesses : public OsDrives {
protected:
    // Starts a copy of the system's sleep program under a name of its own, so that ending by name
    // cannot hit an unrelated sleep. Returns false when there is no such program or the copy
    // cannot be made or started.
    bool startCopy(const QString& folder, QProcess& process)
    {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        if (sleep.isEmpty() || !QDir().mkpath(folder))
            return false;
        const QString exe = folder + QStringLiteral("/vkqSleeper");
        // QFile::copy does not overwrite, so a second start from the same folder must reuse the
        // copy already there.
        if (!QFileInfo::exists(exe) && !QFile::copy(sleep, exe))
            return false;
        // Thirty seconds outlast the five-second wait in ends(), so a process that finishes in
        // time was ended and did not just run out.
        process.start(exe, {QStringLiteral("30")});
        return process.waitForStarted(5000);
    }
    // waitForFinished also returns false for a process already seen as finished, so call this once
    // per start.
    static bool ends(QProcess& p) { return p.waitForFinished(5000); }
};

TEST_F(OsProcesses, EndsCopiesByFullPathOrByName)
{
    // The QProcess destructor kills a process still running, so a skipped or failed test leaves no
    // copy behind.
    QProcess a, b;
    if (!startCopy(data() + "/a", a) || !startCopy(data() + "/b", b))
        GTEST_SKIP() << "no sleep program to copy";

    // A full path, in other letters and with ".exe": only the copy started from that folder.
    EXPECT_TRUE(vk::os::terminateProcesses(data() + "/a/VKQSLEEPER.exe"));
    EXPECT_TRUE(ends(a));
    EXPECT_EQ(b.state(), QProcess::Running);

    // A bare name: every copy, whatever its folder.
    QProcess c;
    ASSERT_TRUE(startCopy(data() + "/a", c));
    EXPECT_TRUE(vk::os::terminateProcesses(QStringLiteral("vkqsleeper")));
    EXPECT_TRUE(ends(b));
    EXPECT_TRUE(ends(c));
    // Both copies were waited for above, so no process with this name is left to find.
    EXPECT_FALSE(vk::os::terminateProcesses(QStringLiteral("vkqsleeper")));
    EXPECT_FALSE(vk::os::terminateProcesses(QString()));
}

TEST_F(OsDrives, TrimMemoryRunsWithAnApplication)
{
    // What was queued before the call has run when it returns.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    bool correu = false;
    // A queued call is only posted to the event queue, even on the same thread, so the flag stays
    // false until trimMemory processes events.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&correu] { correu = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(correu);
    vk::os::trimMemory();
    EXPECT_TRUE(correu);
}

} // namespace
