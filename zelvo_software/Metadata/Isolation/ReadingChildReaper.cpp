/*
 * Runs one thread that sleeps in poll on an eventfd and the idle children's sockets. Callers put
 * work in lists under the mutex and then write to the eventfd; the thread takes the lists over and
 * does the slow destroying and joining with the mutex released. The destructor raises the stop
 * flag, waits for the thread and finishes what is left.
 */
#include "Metadata/Isolation/ReadingChildReaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstdint>

#include "Core/SystemError.h"

namespace nuvra {

ReadingChildReaper::ReadingChildReaper(TakeIdle takeIdle)
    : m_takeIdle(std::move(takeIdle)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_wake) throw SystemError::fromErrno(errno, QStringLiteral("eventfd"));
    // Started last, since run uses the eventfd and the lists at once.
    m_thread = std::thread([this] { run(); });
}

ReadingChildReaper::~ReadingChildReaper() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    m_thread.join();
    // What came after its last turn.
    m_ending.clear();
    // No lock is needed here: the thread that shared these lists has been joined.
    for (std::thread& thread : m_finished) thread.join();
}

void ReadingChildReaper::end(std::unique_ptr<ReadingChildProcess> process) {
    if (!process) return;
    {
        std::lock_guard lock(m_mutex);
        m_ending.push_back(std::move(process));
    }
    wake();
}

void ReadingChildReaper::join(std::thread thread) {
    {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(thread));
    }
    wake();
}

void ReadingChildReaper::watch(std::vector<std::pair<pid_t, int>> idle) {
    {
        std::lock_guard lock(m_mutex);
        m_idle = std::move(idle);
    }
    wake();
}

void ReadingChildReaper::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake.get(), &one, sizeof one);
}

void ReadingChildReaper::run() {
    for (;;) {
        std::vector<std::unique_ptr<ReadingChildProcess>> ending;
        std::vector<std::thread> finished;
        std::vector<std::pair<pid_t, int>> idle;
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            ending.swap(m_ending);
            finished.swap(m_finished);
            idle = m_idle;
            stopping = m_stopping;
        }
        ending.clear();
        for (std::thread& thread : finished) thread.join();
        // Tested after this turn's work, so what was taken together with the flag is still
        // finished.
        if (stopping) return;
        // An idle child's socket says something only when the child has ended (or broke the protocol).
        std::vector<pollfd> watched{{m_wake.get(), POLLIN, 0}};
        for (const auto& [pid, socket] : idle) watched.push_back({socket, POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0) continue;
        std::uint64_t woken = 0;
        // Resets the counter, so several wakes cost one turn. It comes before the lists are taken
        // again: work added later makes the eventfd readable anew.
        [[maybe_unused]] const ssize_t got = ::read(m_wake.get(), &woken, sizeof woken);
        for (std::size_t i = 1; i < watched.size(); ++i)
            if (watched[i].revents != 0) ending.push_back(m_takeIdle(idle[i - 1].first));
    }
}

}  // namespace nuvra
