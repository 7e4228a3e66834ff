#pragma once

#include <QString>
#include <atomic>

typedef struct _GDBusConnection GDBusConnection;

// Direct access to the test's private keyring, past the store under test: what is really kept where,
// and locking the default collection the way a locked session would.
namespace nuvra::keychaintest {

// Items of the store's schema with these attributes, locked or not; -1 when the service cannot be searched.
int itemCount(const QString& service, const QString& account);

// Every item of the store's schema, whatever its service and account; -1 when the keyring cannot be searched.
int schemaItemCount();

// Whether the one item of these attributes lives in the persistent default collection.
bool isInDefaultCollection(const QString& service, const QString& account);

// Locks the default collection, or unlocks it with the throwaway password the test wrapper set.
bool setDefaultCollectionLocked(bool locked);

// Stands in for the keyring's prompter on the private bus and counts every request the keyring makes
// of it, answering each with an error; while one lives, no real prompter can be started.
class PromptWatch {
public:
    PromptWatch();
    ~PromptWatch();
    PromptWatch(const PromptWatch&) = delete;
    PromptWatch& operator=(const PromptWatch&) = delete;

    bool isActive() const { return m_active; }
    int requests() const { return m_requests.load(); }

private:
    GDBusConnection* m_connection = nullptr;
    unsigned m_filter = 0;
    bool m_active = false;
    std::atomic<int> m_requests{0};
};

// True inside scripts/with-private-keyring.sh; the tests never run against the user's own keyring.
bool insidePrivateKeyring();

}  // namespace nuvra::keychaintest
