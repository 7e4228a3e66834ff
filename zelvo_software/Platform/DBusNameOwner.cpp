#include "Platform/DBusNameOwner.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>

namespace nuvra {

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
constexpr int kRetryDelayMs = 250;
const QString kNameHasNoOwner = QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");

}  // namespace

DBusNameOwner::DBusNameOwner(QDBusConnection connection, QString serviceName, QObject* parent, int queryTimeoutMs)
    : QObject(parent),
      m_connection(std::move(connection)),
      m_serviceName(std::move(serviceName)),
      m_queryTimeoutMs(queryTimeoutMs) {
    if (!m_connection.isConnected()) return;
    // The match rule narrows delivery to this name; the slot checks that the bus itself sent it.
    m_connection.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), {m_serviceName},
                         QString(), this, SLOT(onNameOwnerChanged(QString, QString, QString, QDBusMessage)));
    queryOwner();
}

void DBusNameOwner::queryOwner() {
    QDBusMessage query =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
    query << m_serviceName;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(query, m_queryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (m_changeSeen) return;
        const QDBusPendingReply<QString> reply = *call;
        // No owner is an error reply (NameHasNoOwner): the name is simply unowned for now. Any other error
        // (a busy bus that did not answer in time) says nothing about the owner: ask again rather than
        // distrust the real owner's signals for the rest of the run.
        if (reply.isError() && reply.error().name() != kNameHasNoOwner && m_connection.isConnected()) {
            QTimer::singleShot(kRetryDelayMs, this, [this] {
                if (!m_changeSeen) queryOwner();
            });
            return;
        }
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
