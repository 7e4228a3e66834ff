#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "Core/SecureBytes.h"

namespace nuvra {

// Small secrets (byte strings) kept in the user's keyring through the Secret Service, one item per
// account name under one service name. Items live in the default (login) collection, which persists
// on this device and is readable only while it is unlocked. Nothing here ever asks the keyring to
// unlock or create a collection: the calls are synchronous, and a prompt would hold up whoever waits
// for them (the engine calls them on KeyringExecutor's thread). Without a reachable, unlocked Secret Service, saving answers false and loading
// answers nothing; the secret is never written anywhere else.
class KeychainSecretStore {
public:
    // The attribute pairs that name one item: {"service": service, "account": account}. Every item
    // also carries the store's schema name, which plays the part of the item class.
    using Query = QList<std::pair<QByteArray, QByteArray>>;

    // One item of the store's service as the keyring describes it, without its secret.
    struct StoredItem {
        QString account;
        QDateTime created;   // UTC, whole seconds as the keyring keeps them
        QDateTime modified;  // UTC; equals `created` until the item is saved again
    };

    explicit KeychainSecretStore(QString service);

    const QString& service() const noexcept { return m_service; }

    // True when the item of `account` now holds exactly `secret` (a second save replaces the first).
    bool save(QByteArrayView secret, const QString& account) const;

    // The stored bytes (possibly empty), or nothing when there is no readable item.
    std::optional<SecureBytes> load(const QString& account) const;

    // Removes the item of `account`; a missing item, a locked keyring or no service is no failure.
    void deleteItem(const QString& account) const;

    // Every item of this service, locked ones included, in no particular order; empty when the
    // keyring cannot be searched. Reads no secret and never asks to unlock anything.
    std::vector<StoredItem> items() const;

    Query baseQuery(const QString& account) const;

    // The schema name under which every item of every store is kept.
    static const char* schemaName() noexcept;

private:
    QString m_service;
};

}  // namespace nuvra
