#pragma once
// The outside programs' stand-ins wait for a file in their exchange folders: asleep until a file
// is written, moved in or removed there (inotify), or until the time given. A stand-in that
// looked every few milliseconds cost its test a tenth of its processor time; the time given
// still bounds the wait, so nothing the watch misses waits longer than that.
#include <QByteArray>
#include <QString>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vk::test {

class EsperaPastas {
public:
    EsperaPastas() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~EsperaPastas()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    EsperaPastas(const EsperaPastas&) = delete;
    EsperaPastas& operator=(const EsperaPastas&) = delete;

    // Watches a folder (it must exist) for files written whole, moved or removed (not a file
    // just created: it may still be empty).
    void observa(const QString& pasta)
    {
        if (m_fd < 0) return;
        ::inotify_add_watch(m_fd, QByteArray(pasta.toLocal8Bit()).constData(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
    }

    // Sleeps until something changed in a watched folder or `ms` passed; without a watch, `ms`.
    void espera(int ms)
    {
        if (ms <= 0) return;
        if (m_fd < 0) {
            ::usleep(static_cast<useconds_t>(ms) * 1000);
            return;
        }
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char lidos[4096];
            while (::read(m_fd, lidos, sizeof lidos) > 0) {
            }
        }
    }

private:
    int m_fd;
};

} // namespace vk::test
