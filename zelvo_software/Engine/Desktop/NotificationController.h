#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "Engine/EngineState.h"
#include "Models/SettingsEnums.h"
#include "Platform/NotificationServerStatus.h"

namespace nuvra {

class DesktopNotifications;
class EnginePreferences;
class RecoveryJobQueue;
class Workspace;
struct NotificationResponse;
// Local notifications: the categories, the permission state the settings window shows, the posting
// rule, posting, the test notification and what a click on a notification does. On the GUI thread; every
// flow that announces something schedules it here.
class NotificationController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(nuvra::NotificationPermissionState, notificationPermissionState, setNotificationPermissionState);
    // The notification server as last asked; nothing until one was first asked.
    NUVRA_ENGINE_STATE(std::optional<nuvra::NotificationServerStatus>, notificationServer, setNotificationServer);

public:
    // Where a caller of the engine answers for the desktop; the default asks it.
    struct Hooks {
        // Whether the application is the active one (a completion is posted only while it is not).
        std::function<bool()> applicationActive;
    };
    struct Context {
        const EnginePreferences& preferences;
        Workspace& workspace;
        // A failure's retry looks its job up here.
        const RecoveryJobQueue& recoveryQueue;
        Hooks hooks;
    };
    explicit NotificationController(Context context, QObject* parent = nullptr);
    ~NotificationController() override;

    // Connects to the desktop's notification server, registers the categories and reads the state.
    void startDesktopNotifications();
    void registerNotificationCategories();
    // Reads whether a notification server answers, and which, and publishes notificationServer and
    // notificationPermissionState; asks no permission.
    void refreshNotificationPermissionState();
    // The settings window's hook when completion notifications are on; there is nothing to ask on this
    // desktop, so it reads the state again.
    void setCompletionNotificationsEnabled();
    void sendTestNotification();
    void handleNotificationResponse(const NotificationResponse& response);
    // The server connection notifications go through; tests set one on a private bus. Not owned.
    void setNotificationCenter(DesktopNotifications* center);

    // Applies the posting rule (the setting, and the application in front unless `deliverWhenActive`)
    // and, when it passes, posts later on this thread; returns at once.
    void scheduleNotification(const QString& title, const QString& body, bool deliverWhenActive,
                              const std::optional<QString>& categoryIdentifier, const QVariantMap& userInfo);
    // Lets go of the server's responses: the facade's destructor calls it first, so that none reaches a
    // half-destroyed part.
    void releaseServerResponses() { QObject::disconnect(m_notificationResponses); }

signals:
    // What a click on a notification asks of the rest of the engine.
    void openRequested(const QString& path);
    void retryRequested(const QString& jobID);
    // An alert for the operation framework to show (Turkish keys).
    void alertRequested(const QString& title, const QString& message);

private:
    QCoro::Task<NotificationPermissionState> readNotificationPermissionState();
    // Posts one local notification; nothing when notifications are not allowed. Never throws.
    QCoro::Task<> deliverNotification(QString title, QString body, QVariantMap userInfo,
                                      std::optional<QString> categoryIdentifier);
    QCoro::Task<> runTestNotification();
    bool isApplicationActive() const;

    Context m_context;
    DesktopNotifications* m_notifications = nullptr;
    std::unique_ptr<DesktopNotifications> m_ownedNotifications;
    QMetaObject::Connection m_notificationResponses;
};

}  // namespace nuvra
