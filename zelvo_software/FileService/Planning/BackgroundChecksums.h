#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "FileService/Planning/Sha256Hasher.h"

namespace nuvra {

// The CRC-32 and SHA-256 of one entry at a time, taken in order on a thread of their own while the
// caller goes on reading and handing blocks out to be compressed. Blocks are shared, never copied
// (implicitly shared QByteArray). The thread starts with the first entry and ends with the object.
class BackgroundChecksums {
public:
    // `maximumQueued` blocks may wait; add() waits while that many do.
    explicit BackgroundChecksums(size_t maximumQueued);
    ~BackgroundChecksums();
    BackgroundChecksums(const BackgroundChecksums&) = delete;
    BackgroundChecksums& operator=(const BackgroundChecksums&) = delete;

    // Starts a new entry; what an abandoned one left queued is dropped.
    void start();
    // The block's bytes from `from` on count.
    void add(const QByteArray& block, qsizetype from = 0);

    struct Sums {
        uint32_t crc32 = 0;
        QString sha256Hex;
    };
    // Waits for the queued blocks and returns the entry's sums. Rethrows a failure of the hashing.
    Sums finish();

private:
    void run();

    const size_t m_maximumQueued;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<QByteArray, qsizetype>> m_queue;
    bool m_busy = false;  // the thread holds a block out of the queue
    bool m_stopping = false;
    std::exception_ptr m_failure;
    Sha256Hasher m_hasher;  // touched by the thread only while a block is out, else by the caller
    uint32_t m_crc = 0;
    std::thread m_thread;
};

}  // namespace nuvra
