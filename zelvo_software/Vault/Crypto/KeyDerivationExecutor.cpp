/*
 * Holds derivations back until their memory cost fits under one bound. The thread that submit
 * starts builds an Admission, whose constructor waits for room and whose destructor gives the cost
 * back and wakes the waiters. The running, waiting and reserved counts change only under m_mutex.
 */
#include "Vault/Crypto/KeyDerivationExecutor.h"

#include <pthread.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>

namespace nuvra {

namespace {

// MemAvailable of /proc/meminfo (what can be had without swapping); the free pages where it is missing.
quint64 availableMemoryBytes() {
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        while (!meminfo.atEnd()) {
            const QByteArray line = meminfo.readLine();
            if (!line.startsWith("MemAvailable:")) continue;
            bool ok = false;
            const quint64 kib = line.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
            if (ok) return kib * 1024;
        }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

}  // namespace

KeyDerivationExecutor::KeyDerivationExecutor(quint64 memoryBoundBytes) : m_bound(memoryBoundBytes) {}

KeyDerivationExecutor& KeyDerivationExecutor::shared() {
    // The bound is set once, at the first call, and does not follow later changes in free memory.
    static KeyDerivationExecutor executor(boundFor(availableMemoryBytes()));
    return executor;
}

quint64 KeyDerivationExecutor::boundFor(quint64 availableBytes) noexcept {
    // With 8 GiB available the cap of 1 GiB applies; with 1 GiB the bound is 512 MiB. A bound of 0
    // still lets derivations run, one at a time.
    return std::min(availableBytes / 2, maximumSharedBoundBytes);
}

int KeyDerivationExecutor::runningCount() const {
    const std::lock_guard lock(m_mutex);
    return m_running;
}

int KeyDerivationExecutor::waitingCount() const {
    const std::lock_guard lock(m_mutex);
    return m_waiting;
}

void KeyDerivationExecutor::nameThread() {
    pthread_setname_np(pthread_self(), "key-derivation");  // Argon2id's lanes inherit the name
}

KeyDerivationExecutor::Admission::Admission(KeyDerivationExecutor& executor, quint64 bytes)
    : m_executor(executor), m_bytes(bytes) {
    std::unique_lock lock(executor.m_mutex);
    ++executor.m_waiting;
    // Alone, any cost is admitted: a derivation larger than the bound must still run.
    executor.m_released.wait(lock, [&] {
        // With a bound of 1,024 MiB and 700 reserved, a cost of 300 enters and one of 400 waits.
        // There is no queue order, so a small job may pass a larger one that came first.
        return executor.m_running == 0 || executor.m_reserved + bytes <= executor.m_bound;
    });
    --executor.m_waiting;
    ++executor.m_running;
    executor.m_reserved += bytes;
}

KeyDerivationExecutor::Admission::~Admission() {
    {
        const std::lock_guard lock(m_executor.m_mutex);
        // The result is ready before this runs, so runningCount may still include a job whose
        // get() has returned.
        --m_executor.m_running;
        m_executor.m_reserved -= m_bytes;
    }
    // Waiters differ in cost: waking just one could pick a job that does not fit while another
    // would.
    m_executor.m_released.notify_all();
}

}  // namespace nuvra
