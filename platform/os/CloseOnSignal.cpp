#include "CloseOnSignal.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace vk::os {

namespace {

std::mutex& guard()
{
    static std::mutex m;
    return m;
}

std::function<void()>& onSignal()
{
    static std::function<void()> f;
    return f;
}

sigset_t& blocked()
{
    static sigset_t s;
    return s;
}

// A program started detached (a support tool, another module) gets the signals back, so a
// logout or a `kill` ends it as usual.
void unblockInChild() { ::pthread_sigmask(SIG_UNBLOCK, &blocked(), nullptr); }

void waiter(sigset_t signals)
{
    for (;;) {
        int signal = 0;
        if (::sigwait(&signals, &signal) != 0) continue;
        std::function<void()> close;
        {
            std::lock_guard<std::mutex> lock(guard());
            close = onSignal();
        }
        if (close) {
            close();
            continue;
        }
        // Given back: the signal's default end.
        std::signal(signal, SIG_DFL);
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        std::raise(signal);
    }
}

} // namespace

void closeOnSignal(std::function<void()> close)
{
    static bool installed = false;
    {
        std::lock_guard<std::mutex> lock(guard());
        onSignal() = std::move(close);
        if (installed) return;
        installed = true;
    }
    sigset_t& signals = blocked();
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked here, so in every thread started from now on; only the waiter takes them.
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::pthread_atfork(nullptr, nullptr, unblockInChild);
    std::thread(waiter, signals).detach();
}

} // namespace vk::os
