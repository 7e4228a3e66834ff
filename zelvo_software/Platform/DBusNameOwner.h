#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

namespace nuvra {

// Follows which connection currently owns a well-known bus name, so that a signal is trusted only when
// its sender is that connection. Any client on a bus may emit a signal that looks like a service's; the
// sender's unique name, stamped by the bus daemon, is the one thing it cannot forge.
class DBusNameOwner : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultQueryTimeoutMs = 5000;

    DBusNameOwner(QDBusConnection connection, QString serviceName, QObject* parent = nullptr,
                  int queryTimeoutMs = defaultQueryTimeoutMs);

    const QString& serviceName() const noexcept { return m_serviceName; }
    // The owner's unique name (":1.42"), empty while the name has no owner or is not known yet.
    const QString& owner() const noexcept { return m_owner; }
    bool hasOwner() const noexcept { return !m_owner.isEmpty(); }
    // True once the bus has answered the first query or reported a change.
    bool isResolved() const noexcept { return m_resolved; }

    // True when `message` was sent by the current owner.
    bool isFromOwner(const QDBusMessage& message) const;

signals:
    // Emitted on every change, also the first resolution; an empty name means the service went away.
    void ownerChanged(const QString& owner);

private slots:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner,
                            const QDBusMessage& message);

private:
    void queryOwner();
    void setOwner(const QString& owner);

    QDBusConnection m_connection;
    QString m_serviceName;
    int m_queryTimeoutMs;
    QString m_owner;
    // Set once the bus reported a change itself, which then outranks a late answer to the first query.
    bool m_changeSeen = false;
    bool m_resolved = false;
};

}  // namespace nuvra
