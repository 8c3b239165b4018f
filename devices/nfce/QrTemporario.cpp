#include "QrTemporario.h"

#include <platform/os/Drives.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <signal.h>

namespace vk::nfce {

QString arquivoQrTemporario(int numero)
{
    return QStringLiteral("C:\\DriveVKQ\\qrCodevkq%1-%2.bmp").arg(numero).arg(QCoreApplication::applicationPid());
}

int limpaQrParados()
{
    const QDir dir(vk::os::localPath(QStringLiteral("C:\\DriveVKQ")));
    static const QRegularExpression nome(QStringLiteral("^qrCodevkq[0-9]+(-([0-9]+))?\\.bmp$"), QRegularExpression::CaseInsensitiveOption);
    int removidos = 0;
    for (const QString& n : dir.entryList({QStringLiteral("qrCodevkq*")}, QDir::Files)) {
        const auto m = nome.match(n);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(2).toLongLong();
        const bool roda = pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!roda && QFile::remove(dir.filePath(n))) ++removidos;
    }
    return removidos;
}

} // namespace vk::nfce
