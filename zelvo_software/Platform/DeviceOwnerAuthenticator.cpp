#include "Platform/DeviceOwnerAuthenticator.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QMap>
#include <QMetaObject>
#include <QUuid>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kPolkitService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString kAuthorityPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString kAuthorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
// CheckAuthorizationFlags: let polkit ask the agent for the password.
constexpr uint kAllowUserInteraction = 0x1;

using Details = QMap<QString, QString>;

QDBusMessage authorityCall(const QString& method) {
    return QDBusMessage::createMethodCall(kPolkitService, kAuthorityPath, kAuthorityInterface, method);
}

// The subject is this process's own connection: polkit finds the process and its user from the bus,
// which nothing in the request can misstate.
QDBusArgument subjectOf(const QDBusConnection& connection) {
    QDBusArgument subject;
    subject.beginStructure();
    subject << QStringLiteral("system-bus-name")
            << QVariantMap{{QStringLiteral("name"), QVariant(connection.baseService())}};
    subject.endStructure();
    return subject;
}

// The reply's "is authorized" member; anything but a well-formed reply is no.
bool isAuthorized(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return false;
    const QVariant result = reply.arguments().constFirst();
    if (!result.canConvert<QDBusArgument>()) return false;
    const QDBusArgument argument = result.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(bba{ss})")) return false;
    bool authorized = false;
    bool challenge = false;
    Details details;
    argument.beginStructure();
    argument >> authorized >> challenge >> details;
    argument.endStructure();
    return authorized;
}

QString newConnectionName() {
    return QStringLiteral("nuvra-polkit-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

DeviceOwnerAuthenticator::DeviceOwnerAuthenticator(QObject* parent)
    : QObject(parent), m_connection(QDBusConnection::systemBus()), m_timeout(defaultTimeout) {
    qDBusRegisterMetaType<Details>();
}

DeviceOwnerAuthenticator::DeviceOwnerAuthenticator(const QString& busAddress, std::chrono::milliseconds timeout,
                                                   QObject* parent)
    : QObject(parent),
      m_connection(QDBusConnection::connectToBus(busAddress, newConnectionName())),
      m_privateConnectionName(m_connection.name()),
      m_timeout(timeout) {
    qDBusRegisterMetaType<Details>();
}

DeviceOwnerAuthenticator::~DeviceOwnerAuthenticator() {
    // A prompt nobody waits for any more is taken off the screen.
    for (const QString& cancellationId : std::as_const(m_pending)) withdraw(cancellationId);
    if (!m_privateConnectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_privateConnectionName);
}

void DeviceOwnerAuthenticator::evaluate(std::function<void(bool)> reply) {
    if (!m_connection.isConnected()) {
        QMetaObject::invokeMethod(
            this, [reply = std::move(reply)] { reply(false); }, Qt::QueuedConnection);
        return;
    }
    const QString cancellationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusMessage call = authorityCall(QStringLiteral("CheckAuthorization"));
    call << QVariant::fromValue(subjectOf(m_connection)) << QString::fromLatin1(actionId)
         << QVariant::fromValue(Details{}) << kAllowUserInteraction << cancellationId;
    m_pending.append(cancellationId);

    // The watcher reports from the event loop, also for a call that failed at once.
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, int(m_timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, cancellationId, reply = std::move(reply)] {
                watcher->deleteLater();
                m_pending.removeOne(cancellationId);
                const QDBusMessage answer = watcher->reply();
                const bool authorized = isAuthorized(answer);
                if (answer.type() == QDBusMessage::ErrorMessage) withdraw(cancellationId);
                reply(authorized);
            });
}

void DeviceOwnerAuthenticator::withdraw(const QString& cancellationId) {
    QDBusMessage cancel = authorityCall(QStringLiteral("CancelCheckAuthorization"));
    cancel << cancellationId;
    // Fire and forget: an unknown id or a missing polkit changes nothing.
    cancel.setAutoStartService(false);
    m_connection.send(cancel);
}

}  // namespace nuvra
