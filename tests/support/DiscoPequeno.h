#pragma once
// A small file system of the test's own (a tmpfs of `tamanho`, "256k", "48m") on `onde`, made
// when missing, unmounted at the end; `montado` false when the machine allows no mount (not
// root, or no mount in the sandbox): the test skips then.
#include <QDir>
#include <QProcess>
#include <QString>

#include <unistd.h>

namespace vk::test {

struct DiscoPequeno {
    QString pasta;
    bool montado = false;
    DiscoPequeno(const QString& onde, const char* tamanho) : pasta(onde)
    {
        QDir().mkpath(pasta);
        montado = ::geteuid() == 0
                  && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                 QStringLiteral("size=") + QLatin1String(tamanho),
                                                                 QStringLiteral("tmpfs"), pasta}) == 0;
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;
    // The same file system remounted read-only.
    bool somenteLeitura() const
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), pasta}) == 0;
    }
    ~DiscoPequeno()
    {
        if (montado) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), pasta});
    }
};

} // namespace vk::test
