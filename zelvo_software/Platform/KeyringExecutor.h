#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "Core/SecureBytes.h"
#include "Core/SerialExecutor.h"
#include "Platform/KeychainSecretStore.h"

namespace nuvra {

// The keyring's calls off the GUI thread: a Secret Service round trip can take long (a busy or starting
// daemon), so saves, deletions, sweeps and reads run on one thread of their own (one per process), one
// after the other in the order they were asked for. The caller keeps its own copy in memory and applies what a
// sweep removed when its future finishes. The process's executor waits for what is queued as it ends, so no
// save or deletion asked for by name is lost at exit; a sweep stops between two items then (each item costs
// the keyring a write, and a loaded machine took minutes over a few hundred), and the next start sweeps what
// it left. That wait needs Qt whole (a future that is not finished asks the global thread pool), so the
// process's executor never outlives the application object: main() holds an Owner after it.
class KeyringExecutor {
public:
    // The executor of the living Owner. Where main() holds none (test programs, benchmarks), the first call
    // makes one that the application object ends first thing in its destructor.
    static KeyringExecutor& shared();

    // Makes the process's executor and ends it, after what is queued has reached the keyring. One at a time;
    // declare it after the application object so that it ends before it.
    class Owner {
    public:
        Owner();
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

    private:
        std::unique_ptr<KeyringExecutor> m_executor;
    };

    KeyringExecutor() = default;
    ~KeyringExecutor();
    KeyringExecutor(const KeyringExecutor&) = delete;
    KeyringExecutor& operator=(const KeyringExecutor&) = delete;

    void save(KeychainSecretStore store, SecureBytes secret, QString account);
    void deleteItems(KeychainSecretStore store, QStringList accounts);
    // Deletes every item of `store` for which `doomed` answers true; the future carries their accounts.
    QFuture<QStringList> deleteWhere(KeychainSecretStore store,
                                     std::function<bool(const KeychainSecretStore::StoredItem&)> doomed);

    // Any job on the keyring's thread, queued behind the others (tests hold the thread with one).
    template <typename Fn>
    auto run(Fn&& fn) {
        auto future = m_executor.run(CancellationToken(), std::forward<Fn>(fn));
        remember(QFuture<void>(future));
        return future;
    }

    // Returns once every call queued so far has reached the keyring.
    void waitForIdle();
    // Stops the sweeps under way or queued, between two items; everything else still runs.
    void stopSweeps() { m_sweepsStopped.store(true); }

private:
    void remember(QFuture<void> last);

    std::atomic<bool> m_sweepsStopped{false};
    std::mutex m_lastMutex;  // m_last is read by waitForIdle on any thread that owns the executor
    QFuture<void> m_last;
    SerialExecutor m_executor{QStringLiteral("nuvra-keyring")};
};

}  // namespace nuvra
