/*
 * Hands out the process's single keyring executor and queues keyring work on its one thread.
 * shared() finds the executor registered by the living Owner, or makes a fallback Owner when there
 * is none. Saves, deletions and sweeps go through run, which remembers the newest job's future;
 * waitForIdle waits on that future, and both destructors use it to drain the queue.
 */
#include "Platform/KeyringExecutor.h"

#include <QCoreApplication>
#include <stdexcept>

namespace nuvra {

namespace {

std::mutex g_ownedExecutorMutex;
KeyringExecutor* g_ownedExecutor = nullptr;
std::mutex g_fallbackKeyringMutex;  // held while a fallback owner is made
KeyringExecutor::Owner* g_fallbackKeyringOwner = nullptr;

KeyringExecutor* ownedKeyringExecutor() {
    const std::lock_guard lock(g_ownedExecutorMutex);
    return g_ownedExecutor;
}

void endFallbackKeyringOwner() {
    delete g_fallbackKeyringOwner;
    g_fallbackKeyringOwner = nullptr;
}

}  // namespace

KeyringExecutor& KeyringExecutor::shared() {
    if (KeyringExecutor* executor = ownedKeyringExecutor()) return *executor;
    // Two threads may both have found no owner; the second waits here and then looks again, since
    // making another Owner would throw.
    const std::lock_guard making(g_fallbackKeyringMutex);
    if (KeyringExecutor* executor = ownedKeyringExecutor()) return *executor;
    g_fallbackKeyringOwner = new Owner;
    qAddPostRoutine(endFallbackKeyringOwner);
    return *ownedKeyringExecutor();
}

KeyringExecutor::Owner::Owner() : m_executor(std::make_unique<KeyringExecutor>()) {
    const std::lock_guard lock(g_ownedExecutorMutex);
    if (g_ownedExecutor) throw std::logic_error("a keyring executor already has an owner");
    g_ownedExecutor = m_executor.get();
}

// Sweeps are told to stop first, so the wait does not run through all their remaining items. The
// executor stays registered until it is idle, and the lock is taken only afterwards, so shared()
// still answers during the wait.
KeyringExecutor::Owner::~Owner() {
    m_executor->stopSweeps();
    m_executor->waitForIdle();
    const std::lock_guard lock(g_ownedExecutorMutex);
    g_ownedExecutor = nullptr;
}

KeyringExecutor::~KeyringExecutor() { waitForIdle(); }

void KeyringExecutor::save(KeychainSecretStore store, SecureBytes secret, QString account) {
    run([store = std::move(store), secret = std::move(secret), account = std::move(account)] {
        store.save(secret.view(), account);
    });
}

void KeyringExecutor::deleteItems(KeychainSecretStore store, QStringList accounts) {
    if (accounts.isEmpty()) return;
    run([store = std::move(store), accounts = std::move(accounts)] {
        for (const QString& account : accounts) store.deleteItem(account);
    });
}

QFuture<QStringList> KeyringExecutor::deleteWhere(KeychainSecretStore store,
                                                  std::function<bool(const KeychainSecretStore::StoredItem&)> doomed) {
    return run([this, store = std::move(store), doomed = std::move(doomed)] {
        QStringList deleted;
        for (const auto& item : store.items()) {
            // Asked before each item: stopped after 3 of 300 doomed ones, the sweep returns those
            // 3 accounts.
            if (m_sweepsStopped.load()) break;
            if (!doomed(item)) continue;
            store.deleteItem(item.account);
            deleted.append(item.account);
        }
        return deleted;
    });
}

void KeyringExecutor::remember(QFuture<void> last) {
    const std::lock_guard lock(m_lastMutex);
    m_last = std::move(last);
}

void KeyringExecutor::waitForIdle() {
    QFuture<void> last;
    {
        // Only the copy is made under the lock, so remember() is not held up while this thread
        // waits.
        const std::lock_guard lock(m_lastMutex);
        last = m_last;
    }
    // The queue is first in, first out: the last job done means every earlier one is done too.
    try {
        last.waitForFinished();
    } catch (...) {
        // A job's own failure is its caller's business; it has finished either way.
    }
}

}  // namespace nuvra
