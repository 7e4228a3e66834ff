// Local notifications: the categories, the state the settings window shows, the posting rule, posting,
// the test notification and what a click on a notification does.

#include "Engine/Desktop/NotificationController.h"

#include <qcoro/qcorotimer.h>

#include <QCoroFuture>
#include <QPointer>
#include <chrono>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Engine/Desktop/CompletionNotification.h"
#include "Engine/Desktop/NotificationDelivery.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/EngineLog.h"
#include "Engine/EnginePreferences.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/ApplicationActivity.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/NotificationCatalog.h"

namespace nuvra {

namespace {

// How long the test notification waits before reading the state a second time.
constexpr std::chrono::milliseconds kTestPermissionWait{300};

// The desktop asks no permission: a notification server that answers delivers, and with none nothing
// can be delivered and nothing can say why, which is the unknown state ("could not be read yet").
NotificationPermissionState permissionState(const NotificationServerStatus& status) {
    // Two outcomes only: isAvailable true gives authorized, false gives unknown. A status nobody
    // has filled in goes through the same test, so a controller with no connection gets its state
    // here too.
    return status.isAvailable ? NotificationPermissionState::authorized : NotificationPermissionState::unknown;
}

bool permitsDelivery(NotificationPermissionState state) { return permitsNotificationDelivery(state); }

// Keeps only the entries stored as QString and drops the rest without converting them: a map with
// a text path and a numeric count comes out with the path alone.
QMap<QString, QString> textUserInfo(const QVariantMap& userInfo) {
    QMap<QString, QString> texts;
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        if (it->typeId() == QMetaType::QString) texts.insert(it.key(), it->toString());
    }
    return texts;
}

// Written from plain functions: a log call inside a coroutine would put Qt's per-file holder in its frame.
void logRefusedNotification() { qCInfo(lcArchiveEngine, "Bildirim izni reddedildiği için bildirim gösterilmedi."); }

// The reason goes through privateValue before it reaches the log. qPrintable's buffer lives until
// the end of the full statement, which is long enough for the log call.
void logUndeliveredNotification() {
    qCWarning(lcArchiveEngine, "Bildirim planlanamadı: %s",
              qPrintable(privateValue(QStringLiteral("the notification server took no notification"))));
}

}  // namespace

// The state is unknown from the start because the server is asked asynchronously, so the first
// real value appears when a reading finishes.
NotificationController::NotificationController(Context context, QObject* parent) : QObject(parent), m_context(context) {
    m_notificationPermissionState = NotificationPermissionState::unknown;
}

// The connection is cut before the members are destroyed, so no response can arrive while they go.
// Defined here because the owned DesktopNotifications is only forward-declared in the header and
// unique_ptr needs the full type to delete it.
NotificationController::~NotificationController() { disconnect(m_notificationResponses); }

// The centre has to be set first: registering the categories and reading the state both work
// through m_notifications and would find none otherwise.
void NotificationController::startDesktopNotifications() {
    m_ownedNotifications = std::make_unique<DesktopNotifications>();
    setNotificationCenter(m_ownedNotifications.get());
    registerNotificationCategories();
    refreshNotificationPermissionState();
}

void NotificationController::setNotificationCenter(DesktopNotifications* center) {
    // Dropped before the new centre is connected, so that one click is never handled twice or by
    // way of a centre already replaced. Disconnecting a connection that was never made is
    // harmless, and a null centre simply leaves the controller without responses.
    disconnect(m_notificationResponses);
    m_notifications = center;
    if (center)
        m_notificationResponses = connect(center, &DesktopNotifications::responded, this,
                                          &NotificationController::handleNotificationResponse);
}

bool NotificationController::isApplicationActive() const {
    // An unset hook falls through to the platform's answer. The nuvra:: qualifier is needed, since
    // the bare name would call this method again without end.
    return m_context.hooks.applicationActive ? m_context.hooks.applicationActive() : nuvra::isApplicationActive();
}

void NotificationController::registerNotificationCategories() {
    if (m_notifications) m_notifications->setCategories(standardNotificationCategories());
}

// Publishes the state and also returns it, so that a caller decides on the value it has just read
// and not on a property that another reading may have changed meanwhile.
QCoro::Task<NotificationPermissionState> NotificationController::readNotificationPermissionState() {
    QPointer self(this);
    NotificationServerStatus status;
    if (m_notifications) {
        // Awaited as named tasks throughout: g++ 12 mishandles temporaries inside a co_await expression.
        QCoro::Task<NotificationServerStatus> reading = m_notifications->readStatus();
        status = co_await reading;
        // The controller may be destroyed while the server is answering. After each co_await the
        // guard is checked before any member is touched.
        if (!self) co_return NotificationPermissionState::unknown;
        setNotificationServer(status);
    }
    // Without a centre the published server keeps its last value, while the permission state is
    // still set from the default status.
    const NotificationPermissionState state = permissionState(status);
    setNotificationPermissionState(state);
    co_return state;
}

// The returned task is dropped on purpose: the coroutine starts at once and runs on by itself, and
// its result shows in the published properties.
void NotificationController::refreshNotificationPermissionState() { readNotificationPermissionState(); }

void NotificationController::setCompletionNotificationsEnabled() {
    if (!m_context.preferences.showCompletionNotifications()) return;
    // Nothing to request on this desktop: a reading is all the request would lead to.
    readNotificationPermissionState();
}

void NotificationController::scheduleNotification(const QString& title, const QString& body, bool deliverWhenActive,
                                                  const std::optional<QString>& categoryIdentifier,
                                                  const QVariantMap& userInfo) {
    // Both conditions are judged now, not when the queued task runs. With the application in
    // front, a completion passed with deliverWhenActive false is dropped here, and one passed with
    // true goes on.
    if (!m_context.preferences.showCompletionNotifications()) return;
    if (!deliverWhenActive && isApplicationActive()) return;
    // Posted from the event loop, as a task of its own; the caller goes on at once.
    QMetaObject::invokeMethod(
        this,
        [this, title, body, userInfo, categoryIdentifier] {
            // The captures are copies because the caller's references may be gone by then. With
            // this as the context object, Qt discards the call if the controller is destroyed
            // first.
            deliverNotification(title, body, userInfo, categoryIdentifier);
        },
        Qt::QueuedConnection);
}

// The parameters are taken by value so that the coroutine's frame owns them across its
// suspensions. The state is read afresh for each notification, because the server can come or go
// between two of them.
QCoro::Task<> NotificationController::deliverNotification(QString title, QString body, QVariantMap userInfo,
                                                          std::optional<QString> categoryIdentifier) {
    QPointer self(this);
    QCoro::Task<NotificationPermissionState> reading = readNotificationPermissionState();
    const NotificationPermissionState state = co_await reading;
    if (!self) co_return;
    if (!permitsDelivery(state)) {
        if (state == NotificationPermissionState::denied) logRefusedNotification();
        co_return;
    }
    // Title and body arrive as localization keys and are translated only here. A missing category
    // becomes an empty string.
    NotificationRequest request{localized(title.toUtf8().constData()), localized(body.toUtf8().constData()),
                                categoryIdentifier.value_or(QString()), textUserInfo(userInfo)};
    QCoro::Task<std::optional<uint>> delivery = m_notifications->deliver(std::move(request));
    const std::optional<uint> id = co_await delivery;
    if (!self) co_return;
    // An empty id means the server took nothing; this is logged and not retried.
    if (!id) logUndeliveredNotification();
}

void NotificationController::sendTestNotification() {
    // Checked here although scheduleNotification checks it too, because that one drops the request
    // silently and the user who pressed the button needs an answer.
    if (!m_context.preferences.showCompletionNotifications()) {
        emit alertRequested(QStringLiteral("Bildirimler"), QStringLiteral("Önce ayarlardan bildirim özelliğini açın."));
        return;
    }
    runTestNotification();
}

QCoro::Task<> NotificationController::runTestNotification() {
    QPointer self(this);
    QCoro::Task<NotificationPermissionState> reading = readNotificationPermissionState();
    NotificationPermissionState state = co_await reading;
    if (!self) co_return;
    if (state == NotificationPermissionState::notDetermined) {
        setCompletionNotificationsEnabled();
        QCoro::Task<> wait = QCoro::sleepFor(kTestPermissionWait);
        co_await wait;
        if (!self) co_return;
        QCoro::Task<NotificationPermissionState> again = readNotificationPermissionState();
        state = co_await again;
        if (!self) co_return;
    }
    if (permitsDelivery(state)) {
        const NotificationRequest test = testNotificationRequest();
        // Passes true for deliverWhenActive, since the application is normally in front when a
        // test is asked for and the posting rule would suppress it.
        scheduleNotification(test.title, test.body, true, std::nullopt, {});
    } else {
        emit alertRequested(QStringLiteral("Bildirim İzni Gerekli"),
                            QStringLiteral("Test bildirimi göndermek için masaüstünün bildirim hizmeti gerekir.\n\n"
                                           "Masaüstünüzün bildirim ayarlarından Nuvra için bildirimleri açın."));
    }
}

// Works in two steps: a plain click is first turned into a concrete action by category, then that
// action is carried out. A click on a created notification becomes openArchive and ends in
// openRequested with the path.
void NotificationController::handleNotificationResponse(const NotificationResponse& response) {
    std::optional<QString> path;
    if (auto found = response.userInfo.constFind(QString::fromLatin1(NotificationUserInfoKey::path));
        found != response.userInfo.constEnd())
        path = *found;
    std::optional<OperationSummary::Kind> kind;
    if (auto found = response.userInfo.constFind(QString::fromLatin1(NotificationUserInfoKey::kind));
        found != response.userInfo.constEnd())
        kind = enumFromRawValue<OperationSummary::Kind>(*found);

    QString action = response.actionIdentifier;
    if (action == QLatin1String(NotificationActionID::defaultAction)) {
        // A click on the notification itself does what its category's first thought is.
        if (response.categoryIdentifier == QLatin1String(NotificationCategoryID::created))
            action = QString::fromLatin1(NotificationActionID::openArchive);
        else if (response.categoryIdentifier == QLatin1String(NotificationCategoryID::report))
            action = QString::fromLatin1(NotificationActionID::openReport);
        else
            action = QString::fromLatin1(NotificationActionID::showInFinder);
    }

    // The path is optional in the user info. Opening and revealing do nothing without one, and an
    // action that matches no branch is ignored.
    if (action == QLatin1String(NotificationActionID::openArchive)) {
        if (path) emit openRequested(*path);
    } else if (action == QLatin1String(NotificationActionID::showInFinder)) {
        if (path) m_context.workspace.services().revealInFileManager({*path});
    } else if (action == QLatin1String(NotificationActionID::openReport)) {
        if (path) m_context.workspace.services().openWithDefaultApplication(*path);
    } else if (action == QLatin1String(NotificationActionID::retryRecovery)) {
        // The job is looked up when the user answers, not when the notification was posted, as it
        // may have left the queue in between. Path and kind are passed on even when empty.
        if (const RecoveryJobQueue::JobPointer job = m_context.recoveryQueue.recoveryJob(path, kind))
            emit retryRequested(job->id());
        else
            emit alertRequested(QStringLiteral("Kurtarma İşi Bulunamadı"),
                                QStringLiteral("Bu bildirim için uygun bir kurtarma işi artık mevcut değil."));
    }
}

}  // namespace nuvra
