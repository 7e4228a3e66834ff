/*
 * Hashes an entry's blocks in order on one worker thread while the caller goes on. The caller runs
 * start(), then add() for each block, then finish(). The queue, the busy flag and the failure are
 * shared under one mutex, with one condition variable for both sides.
 */
#include "FileService/Planning/BackgroundChecksums.h"

#include <pthread.h>

#include "FileService/Deflate/DeflateCodec.h"

namespace nuvra {

BackgroundChecksums::BackgroundChecksums(size_t maximumQueued) : m_maximumQueued(std::max<size_t>(maximumQueued, 1)) {}

BackgroundChecksums::~BackgroundChecksums() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void BackgroundChecksums::start() {
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    // The worker may still be hashing a block of an abandoned entry, so the sums are reset only
    // once it has put that block down.
    m_changed.wait(lock, [&] { return !m_busy; });
    m_failure = nullptr;
    m_hasher.finalize();  // resets the hasher
    m_crc = 0;
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
}

void BackgroundChecksums::add(const QByteArray& block, qsizetype from) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.size() < m_maximumQueued || m_failure; });
    // The failure stays until the next start(), so further calls for this entry rethrow it too.
    if (m_failure) std::rethrow_exception(m_failure);
    m_queue.emplace_back(block, from);
    m_changed.notify_all();
}

BackgroundChecksums::Sums BackgroundChecksums::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return (m_queue.empty() && !m_busy) || m_failure; });
    if (m_failure) std::rethrow_exception(m_failure);
    return Sums{m_crc, m_hasher.finalizeHex()};
}

void BackgroundChecksums::run() {
    pthread_setname_np(pthread_self(), "checksums");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) return;
        const auto [bytes, from] = std::move(m_queue.front());
        m_queue.pop_front();
        // Set before the lock is released: the queue may now be empty with this block still
        // unhashed, and finish() must not take the sums yet.
        m_busy = true;
        m_changed.notify_all();  // room in the queue
        lock.unlock();
        std::exception_ptr failure;
        try {
            const QByteArrayView block = QByteArrayView(bytes).sliced(from);
            m_crc = deflatecodec::crc32(m_crc, block);
            m_hasher.update(block);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !m_failure) m_failure = failure;
        m_busy = false;
        m_changed.notify_all();
    }
}

}  // namespace nuvra
