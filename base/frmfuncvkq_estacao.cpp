// The configuration file, the regional settings and the workstation's identity.
#include "base/frmfuncvkq.h"

#include "platform/os/Drives.h"
#include "platform/os/Machine.h"
#include "platform/os/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

using vk::core::formatSettings;


// ======================================================================================
// INI files
// ======================================================================================

namespace {
// Turns the file into clean lines for both INI routines, whatever its encoding or line endings. A
// missing file gives an empty list, so IniLeValor falls back to padrao and IniGravaValor builds
// the file from nothing.
QStringList readIniLines(const QString& path, bool* exists = nullptr)
{
    QFile f(path);
    if (exists)
        *exists = f.exists();
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    // Files written on Windows are in Windows-1252; ours too unless a text needed more.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // UTF-8 is tried first because accented Windows-1252 text is rarely valid UTF-8, while plain
    // ASCII reads the same in both. Decoding happens on the conversion to QString, so hasError()
    // means something only after this line.
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? QString(cp1252.decode(data)) : QString::fromLatin1(data);
    }
    // A byte order mark left in front of "[" would keep the first section from being recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pairs must go first: replacing a lone "\r" earlier would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a=1\n" splits into "a=1" and an empty text. Dropping that last piece keeps the file from
    // growing by a blank line on each save, since IniGravaValor adds the final break itself.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null text for another line.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype end = t.indexOf(QLatin1Char(']'));
    // For "[IBGERENCIA]" the bracket is at 11, so 10 characters are taken from position 1. Without
    // a closing bracket the rest of the line is the name.
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

// Kept apart from sectionOf because a "[]" line has an empty name and still ends the section
// before it.
bool isSectionLine(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

// The key of a "key=value" line; empty for comments and other lines.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return QString();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : t.left(eq).trimmed();
}
} // namespace

QString IniLeValor(const QString& arquivo, const QString& secao, const QString& chave,
                   const QString& padrao)
{
    const QStringList lines = readIniLines(vk::os::localPath(arquivo));
    bool inSection = false;
    for (const QString& line : lines) {
        if (isSectionLine(line)) {
            // Every header sets the flag again, so a section that appears twice is searched in
            // both places and the first matching key wins.
            inSection = sectionOf(line).compare(secao.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        const QString k = inSection ? keyOf(line) : QString();
        if (k.isEmpty() || k.compare(chave.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // Only the first "=" separates, so "A=x=y" gives "x=y".
        QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (value.size() >= 2
            && ((value.startsWith(u'"') && value.endsWith(u'"'))
                || (value.startsWith(u'\'') && value.endsWith(u'\''))))
            value = value.mid(1, value.size() - 2);
        // A key that is present but has no value gives an empty text, not padrao.
        return value;
    }
    return padrao;
}

bool IniGravaValor(const QString& arquivo, const QString& secao, const QString& chave,
                   const QString& valor)
{
    const QString path = vk::os::localPath(arquivo);
    const QString key = chave.trimmed();
    // keyOf never reports an empty key, so such a line could not be found again and every save
    // would add another.
    if (key.isEmpty() || secao.trimmed().isEmpty())
        return false;
    // A line break in a value would start new keys in the file.
    QString value = valor;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString newLine = key + u'=' + value;

    QStringList lines = readIniLines(path);
    qsizetype sectionStart = -1, lastInSection = -1;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        const QString& line = lines.at(i);
        if (isSectionLine(line)) {
            // Only the first section of that name is edited. IniLeValor also reads it first, so a
            // key added here wins over one in a repeated section further down.
            if (sectionStart >= 0)
                break; // past the end of our section
            // Starting at the header lets an empty section receive its first key directly below
            // it.
            if (sectionOf(line).compare(secao.trimmed(), Qt::CaseInsensitive) == 0)
                sectionStart = lastInSection = i;
            continue;
        }
        if (sectionStart < 0)
            continue;
        // Blank lines at the end of the section are not counted. With the header at 0, a key at 1,
        // a blank at 2 and the next header at 3, the new key goes in at 2 and the blank still
        // separates the sections.
        if (!line.trimmed().isEmpty())
            lastInSection = i;
        const QString k = keyOf(line);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = newLine;
            written = true;
        }
    }
    if (!written) {
        if (sectionStart >= 0) {
            lines.insert(lastInSection + 1, newLine);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << u'[' + secao.trimmed() + u']' << newLine;
        }
    }

    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringEncoder cp1252("windows-1252");
    QByteArray data;
    if (cp1252.isValid()) {
        data = cp1252.encode(text);
        // One character outside Windows-1252 switches the whole file to UTF-8, which readIniLines
        // tries first when reading it back.
        if (cp1252.hasError())
            data = text.toUtf8();
    } else {
        data = text.toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit(), which also
    // reports a failed write; the old contents then stay.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    return f.commit();
}

// ======================================================================================
// Regional settings, configuration file and workstation
// ======================================================================================

namespace {
const QString kIniName = QStringLiteral("VKQAplic.ini");
// Ends in a backslash because file and folder names are appended directly.
const QString kWorkFolder = QStringLiteral("C:\\DriveVKQ\\");

// "1" formatted with "###0.00" under the program's settings: the second character tells
// which decimal separator the program is using.
bool decimalIsComma()
{
    const QString one = QStringLiteral("1") + formatSettings().decimalSeparator
        + QStringLiteral("00");
    return one.at(1) == u',';
}

bool existsAt(const QString& windowsPath)
{
    return QFileInfo(vk::os::localPath(windowsPath)).isFile();
}
} // namespace

void ConfiguraRegional()
{
    // In the Windows pattern MM is the month, while the program's own short date format writes it
    // as mm.
    const QString key = QStringLiteral("Control Panel\\International");
    // A store that cannot be written is skipped without a message; the program's own
    // settings are forced all the same.
    if (vk::os::registryWriteString(key, QStringLiteral("sShortDate"),
                                    QStringLiteral("dd/MM/yyyy"))) {
        vk::os::registryWriteString(key, QStringLiteral("sDate"), QStringLiteral("/"));
        vk::os::registryWriteString(key, QStringLiteral("sTime"), QStringLiteral(":"));
        vk::os::registryWriteString(key, QStringLiteral("sTimeFormat"),
                                    QStringLiteral("HH:mm:ss"));
    }
    vk::core::resetFormatSettings();
}

bool ForcaSeparadorPonto()
{
    if (decimalIsComma())
        vk::core::resetFormatSettings();
    return true;
}

QString PastaDoPrograma()
{
    return vk::os::programFolder();
}

// The program folder comes first, then the drives in letter order, and the first match wins.
QString LocalizaPastaIni()
{
    const QString program = PastaDoPrograma();
    QString found;
    if (existsAt(program + kIniName)) {
        found = program;
    } else {
        // A and B are floppy drives; W is left out as well.
        for (QChar letter : QStringLiteral("CDEFGHIJKLMNOPQRSTUVXYZ")) {
            // On each drive the work folder is tried before the root, so a file in the root of C:
            // still beats one in D:\DriveVKQ.
            const QString inWork = QString(letter) + QStringLiteral(":\\DriveVKQ\\");
            const QString root = QString(letter) + QStringLiteral(":\\");
            if (existsAt(inWork + kIniName)) {
                found = inWork;
                break;
            }
            if (existsAt(root + kIniName)) {
                found = root;
                break;
            }
        }
    }
    // The work folders are made on every search; a failure shows up in later writes.
    QDir().mkpath(vk::os::localPath(kWorkFolder + QStringLiteral("TMP")));
    if (!found.isEmpty())
        return found;
    // This matters for letters the loop leaves out: a program on W: still finds W:\VKQAplic.ini.
    if (vk::os::hasDriveLetter(program)) {
        const QString root = program.left(2) + u'\\';
        if (existsAt(root + kIniName))
            return root;
    }
    // Returned even when no configuration file exists there.
    return kWorkFolder;
}

// Creates the file only when it is missing, so existing settings are kept. The result is the
// folder, not the file's path.
QString GaranteIniPadrao()
{
    const QString ini = kWorkFolder + kIniName;
    if (!existsAt(ini)) {
        QDir().mkpath(vk::os::localPath(kWorkFolder));
        // IniLeValor trims the single space, so this key reads back as empty.
        IniGravaValor(ini, QStringLiteral("IBGERENCIA"), QStringLiteral("PATH IB"),
                      QStringLiteral(" "));
    }
    return kWorkFolder;
}

QString VersaoWindows()
{
    // The program runs on the modern platform family; callers take the NT branch.
    return QStringLiteral("WINXP");
}

QString SerialDoVolume(const QString& raiz)
{
    return vk::os::volumeSerial(raiz);
}

QString NomeDoComputador()
{
    return vk::os::computerName();
}

QString NomeDoUsuarioWindows()
{
    return vk::os::userName();
}

// The name goes on as received, without the localPath conversion the file routines use.
bool EncerraProcesso(const QString& executavel)
{
    return vk::os::terminateProcesses(executavel);
}

void LiberaMemoria()
{
    vk::os::trimMemory();
}
