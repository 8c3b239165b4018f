#pragma once
// Ports for the printer tests: a pseudo-terminal pair standing for a serial printer (its master
// read by a thread while the program writes, so no write ever waits on a full terminal), and
// the [portas] section of a vorlen.conf beside a program folder of the test's own.
#include <platform/os/Drives.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace vk::test {

class TerminalImpressora {
public:
    TerminalImpressora()
    {
        m_mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_mestre < 0 || ::grantpt(m_mestre) != 0 || ::unlockpt(m_mestre) != 0) return;
        escravo = QString::fromLocal8Bit(::ptsname(m_mestre));
        m_leitor = std::thread([this] {
            char buf[4096];
            while (!m_fim) {
                pollfd p{m_mestre, POLLIN, 0};
                const int r = ::poll(&p, 1, 20);
                // While no program holds the port the master answers at once (POLLHUP): wait the
                // same 20 ms, or the reader spins a core.
                if (r > 0 && !(p.revents & POLLIN)) ::usleep(20000);
                if (r <= 0 || !(p.revents & POLLIN)) continue;
                const ssize_t n = ::read(m_mestre, buf, sizeof buf);
                if (n > 0) {
                    std::lock_guard<std::mutex> g(m_mutex);
                    m_lido.append(buf, n);
                }
            }
        });
    }
    ~TerminalImpressora()
    {
        m_fim = true;
        if (m_leitor.joinable()) m_leitor.join();
        if (m_mestre >= 0) ::close(m_mestre);
    }
    bool ok() const { return !escravo.isEmpty(); }
    // What reached the printer so far (waits for the reader to drain the terminal).
    QByteArray lido()
    {
        for (int i = 0; i < 50; ++i) {
            pollfd p{m_mestre, POLLIN, 0};
            if (::poll(&p, 1, 0) == 0) break;
            ::usleep(20000);
        }
        ::usleep(50000);
        std::lock_guard<std::mutex> g(m_mutex);
        return m_lido;
    }
    QString escravo;

private:
    int m_mestre = -1;
    std::thread m_leitor;
    std::atomic<bool> m_fim{false};
    std::mutex m_mutex;
    QByteArray m_lido;
};

// Points port names at devices or files through a vorlen.conf in `pasta`, which becomes the
// program folder (vk::os::setProgramFolder({}) puts it back).
inline bool mapeiaPortas(const QString& pasta, const QMap<QString, QString>& portas)
{
    QDir().mkpath(pasta);
    QFile conf(QDir(pasta).filePath(QStringLiteral("vorlen.conf")));
    if (!conf.open(QIODevice::WriteOnly)) return false;
    conf.write("[portas]\n");
    for (auto it = portas.cbegin(); it != portas.cend(); ++it) conf.write((it.key() + '=' + it.value() + '\n').toLocal8Bit());
    conf.close();
    vk::os::setProgramFolder(pasta);
    return true;
}

} // namespace vk::test
