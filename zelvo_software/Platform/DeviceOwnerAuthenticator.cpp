#include "Platform/DeviceOwnerAuthenticator.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QFuture>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QVariantMap>

#include "Core/SerialExecutor.h"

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

enum class PolkitAnswer { authorized, refused, dismissed, nobodyToAsk };

// A challenge in the reply to a request that allowed interaction means no agent was there to ask; polkit
// missing from the bus means the same. Anything else that is not a well-formed grant is a refusal.
PolkitAnswer polkitAnswer(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        const bool absent = name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
                            name == QDBusError::errorString(QDBusError::Disconnected) ||
                            name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
        return absent ? PolkitAnswer::nobodyToAsk : PolkitAnswer::refused;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return PolkitAnswer::refused;
    const QVariant result = reply.arguments().constFirst();
    if (!result.canConvert<QDBusArgument>()) return PolkitAnswer::refused;
    const QDBusArgument argument = result.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(bba{ss})")) return PolkitAnswer::refused;
    bool authorized = false;
    bool challenge = false;
    Details details;
    argument.beginStructure();
    argument >> authorized >> challenge >> details;
    argument.endStructure();
    if (authorized) return PolkitAnswer::authorized;
    if (challenge) return PolkitAnswer::nobodyToAsk;
    // The agent's prompt closed by the person, as polkit reports it.
    return details.value(QStringLiteral("polkit.dismissed")) == QLatin1String("true") ? PolkitAnswer::dismissed
                                                                                      : PolkitAnswer::refused;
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
    // A check still in PAM finishes first; its answer goes nowhere.
    m_checkExecutor.reset();
    // A prompt nobody waits for any more is taken off the screen.
    for (const QString& cancellationId : std::as_const(m_pending)) withdraw(cancellationId);
    if (!m_privateConnectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_privateConnectionName);
}

void DeviceOwnerAuthenticator::evaluate(std::function<void(bool)> reply) {
    evaluate([reply = std::move(reply)](DeviceOwnerAnswer answer) { reply(answer == DeviceOwnerAnswer::confirmed); });
}

void DeviceOwnerAuthenticator::evaluate(const DeviceOwnerRequest& request,
                                        std::function<void(DeviceOwnerAnswer)> reply) {
    if (!m_connection.isConnected()) {
        QMetaObject::invokeMethod(
            this,
            [this, request, reply = std::move(reply)]() mutable { askForAccountPassword(request, std::move(reply)); },
            Qt::QueuedConnection);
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
            [this, watcher, cancellationId, request, reply = std::move(reply)]() mutable {
                watcher->deleteLater();
                m_pending.removeOne(cancellationId);
                const QDBusMessage answer = watcher->reply();
                if (answer.type() == QDBusMessage::ErrorMessage) withdraw(cancellationId);
                switch (polkitAnswer(answer)) {
                    case PolkitAnswer::authorized:
                        reply(DeviceOwnerAnswer::confirmed);
                        return;
                    case PolkitAnswer::refused:
                        reply(DeviceOwnerAnswer::refused);
                        return;
                    case PolkitAnswer::dismissed:
                        reply(DeviceOwnerAnswer::cancelled);
                        return;
                    case PolkitAnswer::nobodyToAsk:
                        askForAccountPassword(request, std::move(reply));
                        return;
                }
            });
}

void DeviceOwnerAuthenticator::askForAccountPassword(const DeviceOwnerRequest& request,
                                                     std::function<void(DeviceOwnerAnswer)> reply) {
    if (!m_prompt) {
        reply(DeviceOwnerAnswer::refused);
        return;
    }
    // The prompt answers once; a second answer (a prompt closed twice) is dropped.
    auto once = std::make_shared<std::function<void(DeviceOwnerAnswer)>>(std::move(reply));
    m_prompt(
        request,
        [this](SecureBytes password, std::function<void(AccountPasswordAnswer)> answer) {
            verifyAccountPassword(std::move(password), std::move(answer));
        },
        [once](bool confirmed) {
            if (!*once) return;
            auto reply = std::move(*once);
            *once = nullptr;
            // Our prompt ends without a password only when the person gives up.
            reply(confirmed ? DeviceOwnerAnswer::confirmed : DeviceOwnerAnswer::cancelled);
        });
}

void DeviceOwnerAuthenticator::verifyAccountPassword(SecureBytes password,
                                                     std::function<void(AccountPasswordAnswer)> answer) {
    AccountPasswordChecker checker = m_checker;
    if (!checker) {
        if (!m_accountCheck) m_accountCheck = std::make_shared<AccountPasswordCheck>();
        checker = [check = m_accountCheck](const SecureBytes& typed) { return check->attempt(typed); };
    }
    if (!m_checkExecutor) m_checkExecutor = std::make_unique<SerialExecutor>(QStringLiteral("nuvra-owner-check"));
    auto typed = std::make_shared<SecureBytes>(std::move(password));
    QFuture<AccountPasswordAnswer> checking =
        m_checkExecutor->run(CancellationToken(), [checker = std::move(checker), typed] {
            AccountPasswordAnswer result = checker(*typed);
            typed->wipe();
            return result;
        });
    [](QPointer<DeviceOwnerAuthenticator> self, QFuture<AccountPasswordAnswer> checking,
       std::function<void(AccountPasswordAnswer)> answer) -> QCoro::Task<> {
        AccountPasswordAnswer result;
        try {
            result = co_await checking;
        } catch (...) {
            co_return;  // the check's thread went with its authenticator
        }
        if (self) answer(result);
    }(QPointer<DeviceOwnerAuthenticator>(this), std::move(checking), std::move(answer));
}

void DeviceOwnerAuthenticator::withdraw(const QString& cancellationId) {
    QDBusMessage cancel = authorityCall(QStringLiteral("CancelCheckAuthorization"));
    cancel << cancellationId;
    // Fire and forget: an unknown id or a missing polkit changes nothing.
    cancel.setAutoStartService(false);
    m_connection.send(cancel);
}

}  // namespace nuvra
