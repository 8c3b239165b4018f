/*
 * Copies files named in semicolon lists and checks the program's decimal separator, asking or
 * warning the user on the way. OperacaoArquivos works in two passes: it first turns sources and
 * targets into pairs of paths, then goes through the pairs and copies. A plain source name that is
 * not a file therefore ends the call before the disk is changed, while a failure in the second
 * pass leaves the earlier copies in place. VerificaSeparadorDecimal stands apart from the copying.
 */
#include "core/frmfuncvkq_janelas.h"

#include "base/frmfuncvkq.h"
#include "platform/os/Drives.h"
#include "platform/ui/ModalDoor.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>

namespace {
QStringList splitList(const QString& list)
{
    QStringList r;
    for (const QString& item : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            r << item;
    return r;
}

// The source files a name stands for: wildcards match files only.
bool expandSource(const QString& source, QStringList& files)
{
    const QString path = vk::os::localPath(source);
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QDir dir = info.dir();
        // A pattern that matches nothing still counts as success and adds no file.
        for (const QString& f : dir.entryList({name}, QDir::Files, QDir::Name))
            files << dir.filePath(f);
        return true;
    }
    if (!info.isFile())
        return false;
    files << path;
    return true;
}

// "name - Cópia.ext", then "name - Cópia (2).ext" ... the first that is free.
QString freeName(const QString& target)
{
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar - Cópia.gz".
    const QFileInfo info(target);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int i = 1;; ++i) {
        const QString name = base + QString::fromUtf8(" - Cópia")
            + (i > 1 ? QStringLiteral(" (%1)").arg(i) : QString()) + ext;
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}
} // namespace

bool OperacaoArquivos(QWidget* janela, const QString& origens, const QString& destinos,
                      bool renomeiaSeExiste, bool confirma)
{
    Q_UNUSED(janela);
    const QStringList sources = splitList(origens);
    const QStringList targets = splitList(destinos);
    if (sources.isEmpty() || targets.isEmpty())
        return false;

    QList<QPair<QString, QString>> copies;
    // Pairing needs more than one target and equal counts; otherwise the first target serves all
    // the sources.
    if (targets.size() > 1 && targets.size() == sources.size()) {
        for (int i = 0; i < sources.size(); ++i) {
            QStringList files;
            // A wildcard is accepted in a pair only when it matches exactly one file.
            if (!expandSource(sources.at(i), files) || files.size() != 1)
                return false;
            copies.append({files.first(), vk::os::localPath(targets.at(i))});
        }
    } else {
        QStringList files;
        for (const QString& s : sources)
            if (!expandSource(s, files))
                return false;
        const QString target = vk::os::localPath(targets.first());
        // A wildcard means a folder even when it matches one file: "*.txt" into a missing "bk"
        // gives "bk/a.txt", whereas a plain "a.txt" is copied to a file named "bk".
        const bool intoFolder = QFileInfo(target).isDir() || target.endsWith(u'/')
            || files.size() > 1 || sources.first().contains(u'*')
            || sources.first().contains(u'?');
        for (const QString& f : files)
            copies.append(
                {f, intoFolder ? QDir(target).filePath(QFileInfo(f).fileName()) : target});
    }

    for (auto [from, to] : copies) {
        // Replacing a file with itself must stop here, because the removal below would delete the
        // source. With renaming on, the same path yields a copy beside the original.
        if (QFileInfo(to).absoluteFilePath() == QFileInfo(from).absoluteFilePath()
            && !renomeiaSeExiste)
            return false;
        if (QFileInfo::exists(to)) {
            if (renomeiaSeExiste) {
                to = freeName(to);
            } else {
                // Without confirma an existing target is replaced unasked.
                if (confirma
                    && !vk::ui::AskYesNo(
                        QString::fromUtf8("O arquivo \"%1\" já existe.\nDeseja substituí-lo?")
                            .arg(QFileInfo(to).fileName()),
                        QString::fromUtf8("Confirmação")))
                    continue; // the user kept this file; the others still go
                if (!QFile::remove(to))
                    return false;
            }
        }
        // Creates the missing folders of the target path and succeeds when they already exist.
        if (!QDir().mkpath(QFileInfo(to).absolutePath()))
            return false;
        if (!CopiaArquivo(from, to))
            return false;
    }
    // Also true when the user declined some or all of the replacements.
    return true;
}

bool VerificaSeparadorDecimal()
{
    // "1" formatted with "###0.00" under the program's settings: the second character tells
    // which decimal separator the program is using.
    const QString one = QStringLiteral("1") + vk::core::formatSettings().decimalSeparator
        + QStringLiteral("00");
    if (one.at(1) != u',')
        return true;
    vk::ui::ShowMessage(QStringLiteral("O Divisor Decimal esta Incorreto\r\nO Sistema sera "
                                       "Reconfigurado novamente\r\nRepita Sua Operacao..."));
    // The settings are put right, yet the answer stays false, so the caller drops the current
    // operation and the user repeats it, as the message asks.
    vk::core::resetFormatSettings();
    return false;
}
