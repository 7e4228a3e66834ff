#include "Platform/DBusNameOwner.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace nuvra {

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
constexpr int kQueryTimeoutMs = 5000;

}  // namespace

DBusNameOwner::DBusNameOwner(QDBusConnection connection, QString serviceName, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_serviceName(std::move(serviceName)) {
    if (!m_connection.isConnected()) return;
    // The match rule narrows delivery to this name; the slot checks that the bus itself sent it.
    m_connection.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), {m_serviceName},
                         QString(), this, SLOT(onNameOwnerChanged(QString, QString, QString, QDBusMessage)));

    QDBusMessage query =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
    query << m_serviceName;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(query, kQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (m_changeSeen) return;
        const QDBusPendingReply<QString> reply = *call;
        // No owner is an error reply (NameHasNoOwner): the name is simply unowned for now.
        setOwner(reply.isError() ? QString() : reply.value());
    });
}

bool DBusNameOwner::isFromOwner(const QDBusMessage& message) const {
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void DBusNameOwner::onNameOwnerChanged(const QString& name, const QString&, const QString& newOwner,
                                       const QDBusMessage& message) {
    if (name != m_serviceName || message.service() != kBusService) return;
    m_changeSeen = true;
    setOwner(newOwner);
}

void DBusNameOwner::setOwner(const QString& owner) {
    const bool first = !m_resolved;
    m_resolved = true;
    if (owner == m_owner && !first) return;
    m_owner = owner;
    emit ownerChanged(m_owner);
}

}  // namespace nuvra
