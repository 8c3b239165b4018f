#pragma once
// Tables read back by another reader: Debian's python3-dbfread (its own interpreter, not the
// one a user's PATH may put first).
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vk::test {

// Runs a script with Debian's python3; its standard output, trimmed.
inline QString pythonDebian(const QString& script, const QStringList& args = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Every row of a dBase table, fields in table order joined by "|", rows by line breaks.
inline QString dbfread(const QString& path)
{
    return pythonDebian(QStringLiteral("import sys, dbfread\n"
                                       "for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):\n"
                                       "    print('|'.join(str(v) for v in r.values()))\n"),
                        {path});
}

} // namespace vk::test
