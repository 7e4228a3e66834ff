/*
 * Posts desktop notifications over D-Bus and turns the server's signals back into responses.
 * readStatus() fills m_capabilities, which deliver() uses to shape the Notify call; the id in the
 * reply becomes the key of an entry in m_delivered. The signal slots look that entry up: a token
 * is stored in it, an action is emitted as responded() with its data, and a close removes it.
 * setCategories() has to run before deliver() for a category's buttons to appear, since the action
 * list is built at posting time.
 */
#include "Platform/DesktopNotifications.h"

#include <qcoro/qcorodbuspendingcall.h>

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QUuid>
#include <QVariantMap>

#include "Core/Localization.h"
#include "Platform/DBusNameOwner.h"
#include "Platform/DesktopEntry.h"

namespace nuvra {

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that stays silent this long yields an error reply, handled like a missing server.
constexpr int kNotificationCallTimeoutMs = 5000;
// A server that never reports a notification closed must not make the table grow without end.
constexpr qsizetype kRememberedLimit = 256;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kNotificationService, kNotificationPath, kInterface, method);
}

}  // namespace

// Escaping depends on the server: one that reads markup gets "a &lt; b" for "a < b", while one
// without body-markup would show those entities as typed, so it gets the text unchanged.
QString notificationBodyText(const QString& body, const QStringList& capabilities) {
    return capabilities.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
}

NotificationRequest testNotificationRequest() {
    return {localized("Nuvra Test Bildirimi"),
            localized("Bildirim sistemi çalışıyor. Uygulama ön plandayken açılır bildirim görünmeyebilir; "
                      "masaüstünün bildirim listesine de bakın."),
            QString(),
            {}};
}

QString DesktopNotifications::serviceName() { return kNotificationService; }

DesktopNotifications::DesktopNotifications(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)), m_owner(new DBusNameOwner(m_bus, kNotificationService, this)) {
    // Subscribed without a sender: every slot checks the sender against the owner itself.
    m_bus.connect(QString(), kNotificationPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_bus.connect(QString(), kNotificationPath, kInterface, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString, QDBusMessage)));
    m_bus.connect(QString(), kNotificationPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::setCategories(const QList<NotificationCategory>& categories) { m_categories = categories; }

QCoro::Task<NotificationServerStatus> DesktopNotifications::readStatus() {
    // The object may be destroyed while the coroutine is suspended, so the pointer is tested after
    // each await before a member is touched.
    QPointer self(this);
    // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
    const QDBusMessage request = call(QStringLiteral("GetCapabilities"));
    QDBusPendingCall pending = m_bus.asyncCall(request, kNotificationCallTimeoutMs);
    const QDBusPendingReply<QStringList> reply = co_await pending;
    if (!self) co_return NotificationServerStatus{};
    if (reply.isError()) {
        // An empty list is stored rather than nothing: it counts as a status that was read, so
        // deliver() does not ask again by itself, and posts without actions or sound until the
        // next readStatus() succeeds.
        m_capabilities = QStringList();
        co_return NotificationServerStatus{};
    }
    m_capabilities = reply.value();
    NotificationServerStatus status{true, reply.value(), {}, {}};
    // Who answers is for the person to read; a server that does not say still delivers.
    const QDBusMessage identify = call(QStringLiteral("GetServerInformation"));
    QDBusPendingCall identifying = m_bus.asyncCall(identify, kNotificationCallTimeoutMs);
    const QDBusPendingReply<QString, QString, QString, QString> information = co_await identifying;
    if (!self) co_return NotificationServerStatus{};
    if (!information.isError()) {
        // The reply holds name, vendor, version and specification version in that order, hence the
        // indexes 0 and 2.
        status.name = information.argumentAt<0>().trimmed();
        status.version = information.argumentAt<2>().trimmed();
    }
    co_return status;
}

// The request is taken by value so that it lives in the coroutine frame across the awaits; a
// reference could dangle once the caller moves on.
QCoro::Task<std::optional<uint>> DesktopNotifications::deliver(NotificationRequest request) {
    QPointer self(this);
    if (!m_capabilities) {
        QCoro::Task<NotificationServerStatus> reading = readStatus();
        co_await reading;
        if (!self) co_return std::nullopt;
    }
    // readStatus() sets m_capabilities on success and on error alike, so with this object still
    // alive there is a value to dereference.
    const QStringList capabilities = *m_capabilities;

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), desktopEntryName());
    if (capabilities.contains(QStringLiteral("sound")))
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QDBusMessage notify = call(QStringLiteral("Notify"));
    // The order and types must match the signature of Notify. The uint 0 replaces no earlier
    // notification, and the int -1 leaves the display time to the server; the casts keep the D-Bus
    // types exact.
    notify << QStringLiteral("Nuvra") << uint(0) << desktopEntryName() << request.title
           << notificationBodyText(request.body, capabilities) << actionList(request.categoryIdentifier, capabilities)
           << hints << int(-1);
    QDBusPendingCall pending = m_bus.asyncCall(notify, kNotificationCallTimeoutMs);
    const QDBusPendingReply<uint> reply = co_await pending;
    if (!self || reply.isError()) co_return std::nullopt;

    const uint id = reply.value();
    // The values follow the field order of Delivered. The reply's sender is the server's unique
    // name, which the slots compare later; the token starts empty, and remember() overwrites the 0
    // with the real order.
    remember(id, {reply.reply().service(), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                  request.categoryIdentifier, request.userInfo, QString(), 0});
    co_return id;
}

// Builds the flat list that Notify expects, identifier and label in turn. The default action comes
// first with an empty label, so a category with two actions gives six strings; an empty or unknown
// category gives just the first two.
QStringList DesktopNotifications::actionList(const QString& categoryIdentifier, const QStringList& capabilities) const {
    // Without the capability a server shows no buttons and sends no clicks.
    if (!capabilities.contains(QStringLiteral("actions"))) return {};
    QStringList actions{QString::fromLatin1(NotificationActionID::defaultAction), QString()};
    for (const NotificationCategory& category : m_categories) {
        if (category.identifier != categoryIdentifier || categoryIdentifier.isEmpty()) continue;
        // The action's title is a key of the string table and is looked up at posting time, so a
        // later language change does not reach buttons already shown.
        for (const NotificationAction& action : category.actions)
            actions << action.identifier << localized(action.title.toUtf8().constData());
        break;
    }
    return actions;
}

void DesktopNotifications::remember(uint id, Delivered delivered) {
    // An id already in the table is overwritten in place and needs no eviction.
    if (m_delivered.size() >= kRememberedLimit && !m_delivered.contains(id)) {
        auto oldest = m_delivered.begin();
        // QHash has no insertion order, so the oldest entry is found by its smallest order. With
        // 256 entries numbered 0 to 255, a new id removes number 0 and is stored as 256, leaving
        // the size at 256.
        for (auto it = m_delivered.begin(); it != m_delivered.end(); ++it)
            if (it->order < oldest->order) oldest = it;
        m_delivered.erase(oldest);
    }
    delivered.order = m_nextOrder++;
    m_delivered.insert(id, std::move(delivered));
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action, const QDBusMessage& message) {
    if (!m_owner->isFromOwner(message)) return;
    const auto found = m_delivered.constFind(id);
    // Ids can repeat after the server restarts, so an entry from an earlier run must not answer
    // for a new notification with the same number.
    if (found == m_delivered.constEnd() || found->server != message.service()) return;
    // The entry stays in the table, since only a close or an eviction removes it. The response
    // carries the token stored so far, so a token has to arrive before its action to be included.
    emit responded(
        {action, found->categoryIdentifier, found->userInfo, found->requestIdentifier, found->activationToken});
}

void DesktopNotifications::onActivationToken(uint id, const QString& token, const QDBusMessage& message) {
    if (!m_owner->isFromOwner(message)) return;
    if (auto found = m_delivered.find(id); found != m_delivered.end() && found->server == message.service())
        found->activationToken = token;
}

// The reason is ignored: however the notification ended, its entry goes, and a later action with
// this id finds nothing.
void DesktopNotifications::onNotificationClosed(uint id, uint, const QDBusMessage& message) {
    if (!m_owner->isFromOwner(message)) return;
    if (auto found = m_delivered.find(id); found != m_delivered.end() && found->server == message.service())
        m_delivered.erase(found);
}

}  // namespace nuvra
