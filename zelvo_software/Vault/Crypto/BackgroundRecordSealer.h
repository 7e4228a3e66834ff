#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/CancellationToken.h"
#include "Vault/Crypto/RecordSealer.h"

namespace nuvra {

// A RecordSealer on a thread of its own: the ZIP stream goes on compressing while earlier pieces are
// sealed and written. Every piece still becomes exactly one record (or more, split as RecordSealer
// splits), in the order handed over. The key is asked for only when the first batch is sealed, so its
// derivation may still be running while the first pieces arrive.
//
// Threading: the producer calls seal() and finish(); the sink runs on the sealing thread only. Pieces
// are copied into batches of about 1 MiB and at most kQueuedBatches wait (kQueuedBatchesBeforeKey while
// the key is still being derived, so that compression runs on through the derivation), which bounds the memory and
// holds the producer back to the speed of sealing and writing.
class BackgroundRecordSealer {
public:
    using KeySource = std::function<QByteArrayView()>;
    static constexpr std::size_t kQueuedBatches = 16;
    static constexpr std::size_t kQueuedBatchesBeforeKey = 64;

    // `key` runs once on the sealing thread and may block (or throw, which fails the stream); the view
    // must stay valid until finish() returns. Cancellation follows the calling thread's current token.
    BackgroundRecordSealer(KeySource key, RecordSealer::Sink sink);
    // Without finish(): stops the sealing thread, dropping what it has not written.
    ~BackgroundRecordSealer();
    BackgroundRecordSealer(const BackgroundRecordSealer&) = delete;
    BackgroundRecordSealer& operator=(const BackgroundRecordSealer&) = delete;

    // Tests cancellation, then queues `piece` to become one record. Throws the sealing thread's failure.
    void seal(QByteArrayView piece);
    // Seals and writes everything queued, then returns the record region's length (sum of 4 + L).
    // Throws the sealing thread's failure.
    quint64 finish();

private:
    struct Batch {
        QByteArray bytes;
        std::vector<qsizetype> lengths;
    };
    void queueCurrent();
    // Waits on m_changed until `ready`; throws TaskCancelled once the calling thread's job is cancelled.
    void waitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
    void run(const KeySource& key, const RecordSealer::Sink& sink, const CancellationToken& token);
    void rethrowFailure();

    Batch m_current;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    std::vector<QByteArray> m_spare;  // sealed batches' buffers, reused so that no batch faults in new pages
    bool m_closed = false;            // no more batches will come
    bool m_keyReady = false;          // the sealing thread holds the key
    bool m_stopping = false;          // drop what is left
    bool m_finished = false;          // the sealing thread is done
    std::exception_ptr m_failure;
    quint64 m_sealedLength = 0;
    std::thread m_thread;
};

}  // namespace nuvra
