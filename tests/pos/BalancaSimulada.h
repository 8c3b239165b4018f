#pragma once
// A shop scale on the master side of a pseudo-terminal: Toledo and Urano answer each ENQ with
// their answer, Filizola sends it by itself in two pieces (to test the framing); the program
// reads the slave as its serial port.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace vk::test {

class BalancaSimulada {
public:
    BalancaSimulada(char protocolo, QByteArray resposta) : m_protocolo(protocolo), m_resposta(std::move(resposta))
    {
        m_mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_mestre < 0 || ::grantpt(m_mestre) != 0 || ::unlockpt(m_mestre) != 0) return;
        escravo = QString::fromLocal8Bit(::ptsname(m_mestre));
        m_thread = std::thread([this] {
            char buf[64];
            while (!m_fim) {
                pollfd p{m_mestre, POLLIN, 0};
                const int r = ::poll(&p, 1, 50);
                // While no program holds the port the master answers at once (POLLHUP): wait the
                // same 50 ms, or the scale spins a core.
                if (r > 0 && !(p.revents & POLLIN)) ::usleep(50000);
                const QByteArray resposta = atual();
                if (m_protocolo == 'F') {
                    // Filizola sends its weight by itself, in two pieces to test the framing.
                    const QByteArray r1 = resposta.left(3), r2 = resposta.mid(3);
                    (void)!::write(m_mestre, r1.constData(), size_t(r1.size()));
                    ::usleep(20000);
                    (void)!::write(m_mestre, r2.constData(), size_t(r2.size()));
                    continue;
                }
                if (r <= 0 || !(p.revents & POLLIN)) continue;
                const ssize_t n = ::read(m_mestre, buf, sizeof buf);
                for (ssize_t i = 0; i < n; ++i)
                    if (buf[i] == '\x05') {
                        ++pedidos;
                        (void)!::write(m_mestre, resposta.constData(), size_t(resposta.size()));
                    }
            }
        });
    }
    ~BalancaSimulada()
    {
        m_fim = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_mestre >= 0) ::close(m_mestre);
    }
    QString escravo;
    std::atomic<int> pedidos{0};
    // What the scale answers from now on (empty: nothing at all).
    void responde(const QByteArray& resposta)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_resposta = resposta;
    }

private:
    char m_protocolo;
    QByteArray atual()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_resposta;
    }
    std::mutex m_mutex;
    QByteArray m_resposta;
    int m_mestre = -1;
    std::thread m_thread;
    std::atomic<bool> m_fim{false};
};

} // namespace vk::test
