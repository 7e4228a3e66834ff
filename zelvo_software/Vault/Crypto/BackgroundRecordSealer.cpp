/*
 * Moves sealing and writing off the thread that produces the data. seal() gathers pieces in
 * m_current, queueCurrent() hands batches to m_queue, and run() cuts each batch back into its
 * pieces for a RecordSealer and returns the emptied buffer through m_spare. The mutex guards
 * queue, spares and flags, while m_current belongs to the producer alone. An exception on the
 * sealing thread is stored in m_failure and rethrown to the producer at a later hand-over or in
 * finish(), which must be the last call.
 */
#include "Vault/Crypto/BackgroundRecordSealer.h"

#include <pthread.h>

#include <chrono>
#include <memory>

namespace nuvra {

namespace {

constexpr qsizetype kBatchBytes = 1 << 20;
// How often a producer held back by the sealing thread looks whether it was cancelled: that thread may wait for
// its key's derivation, which no cancel shortens.
constexpr std::chrono::milliseconds kCancelLook{10};

}  // namespace

BackgroundRecordSealer::BackgroundRecordSealer(KeySource key, RecordSealer::Sink sink) {
    m_current.bytes.reserve(kBatchBytes);
    // The token is read in the capture list, so on the constructing thread; inside the lambda it
    // would be the new thread's own.
    m_thread = std::thread([this, key = std::move(key), sink = std::move(sink), token = CancellationToken::current()] {
        run(key, sink, token);
    });
}

BackgroundRecordSealer::~BackgroundRecordSealer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_closed = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void BackgroundRecordSealer::rethrowFailure() {
    std::lock_guard lock(m_mutex);
    if (m_failure) std::rethrow_exception(m_failure);
}

void BackgroundRecordSealer::seal(QByteArrayView piece) {
    throwIfCancelled();
    // A piece that would outgrow the batch's buffer starts the next batch: growing it would copy it again.
    if (!m_current.lengths.empty() && m_current.bytes.size() + piece.size() > m_current.bytes.capacity())
        queueCurrent();
    // A piece larger than kBatchBytes still goes in undivided: it grows the buffer and is queued
    // at once by the test below.
    m_current.bytes.append(piece);
    m_current.lengths.push_back(piece.size());
    if (m_current.bytes.size() >= kBatchBytes) queueCurrent();
}

void BackgroundRecordSealer::waitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
    const CancellationToken token = CancellationToken::current();
    while (!m_changed.wait_for(lock, kCancelLook, ready)) token.throwIfCancelled();
}

void BackgroundRecordSealer::queueCurrent() {
    std::unique_lock lock(m_mutex);
    // With 40 batches waiting when the key becomes ready, the limit drops from 64 to 16 and the
    // producer is held until 15 are left. A failure ends the wait too, since nobody would empty
    // the queue any more.
    waitUntil(lock,
              [this] { return m_failure || m_queue.size() < (m_keyReady ? kQueuedBatches : kQueuedBatchesBeforeKey); });
    if (m_failure) std::rethrow_exception(m_failure);
    m_queue.push_back(std::move(m_current));
    m_current = Batch{};
    if (!m_spare.empty()) {
        m_current.bytes = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    m_changed.notify_all();
    if (m_current.bytes.capacity() < kBatchBytes) m_current.bytes.reserve(kBatchBytes);
}

quint64 BackgroundRecordSealer::finish() {
    if (!m_current.lengths.empty()) queueCurrent();
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
        waitUntil(lock, [this] { return m_finished; });
    }
    // Joined before m_sealedLength is read; the destructor then finds nothing left to join.
    m_thread.join();
    rethrowFailure();
    return m_sealedLength;
}

void BackgroundRecordSealer::run(const KeySource& key, const RecordSealer::Sink& sink, const CancellationToken& token) {
    pthread_setname_np(pthread_self(), "sealing");
    const CancellationScope scope(token);
    try {
        std::unique_ptr<RecordSealer> sealer;
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || m_closed || !m_queue.empty(); });
                // m_closed alone does not end the loop: batches still queued are sealed first,
                // whereas m_stopping drops them.
                if (m_stopping || m_queue.empty()) break;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_changed.notify_all();
            // Without a single batch this is not reached, so the key source is not called and the
            // sealed length stays 0.
            if (!sealer) {
                sealer = std::make_unique<RecordSealer>(key(), sink);
                std::lock_guard lock(m_mutex);
                m_keyReady = true;
            }
            qsizetype at = 0;
            for (const qsizetype length : batch.lengths) {
                // Nothing more is written once the job is cancelled, however long the key took.
                token.throwIfCancelled();
                // Lengths 3 and 5 give the slices 0 to 2 and 3 to 7 of the batch.
                sealer->seal(QByteArrayView(batch.bytes).sliced(at, length));
                at += length;
            }
            batch.bytes.resize(0);  // keeps the capacity
            std::lock_guard lock(m_mutex);
            if (m_spare.size() < kQueuedBatches) m_spare.push_back(std::move(batch.bytes));
        }
        std::lock_guard lock(m_mutex);
        // If flush() throws, this lock is released during unwinding, before the handler below
        // takes the same mutex.
        if (sealer && !m_stopping) {
            sealer->flush();
            m_sealedLength = sealer->sealedLength();
        }
        m_finished = true;
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_failure = std::current_exception();
        m_finished = true;
    }
    m_changed.notify_all();
}

}  // namespace nuvra
