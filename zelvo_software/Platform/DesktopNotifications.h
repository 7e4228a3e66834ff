#pragma once

#include <qcoro/qcorotask.h>

#include <QDBusConnection>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <optional>

#include "Platform/NotificationCatalog.h"
#include "Platform/NotificationServerStatus.h"

class QDBusMessage;

namespace nuvra {

class DBusNameOwner;

// What a notification carries: its texts as they are shown (already looked up in the string table),
// the category whose actions it offers, and the user info that its response hands back.
struct NotificationRequest {
    QString title;
    QString body;
    QString categoryIdentifier;  // empty: no category, no actions
    QMap<QString, QString> userInfo;
};

// The user chose an action of a notification we posted (or clicked the notification itself:
// NotificationActionID::defaultAction).
struct NotificationResponse {
    QString actionIdentifier;
    QString categoryIdentifier;
    QMap<QString, QString> userInfo;
    QString requestIdentifier;  // the UUID given to the notification when it was posted
    QString activationToken;    // lets the window come to the front on Wayland; empty when not sent
};

// Local notifications through org.freedesktop.Notifications. The categories are an in-process table, and
// the user info of each posted notification is kept here by the server's id until the server closes it,
// so a response carries everything it needs. Signals are taken only from the current owner of the
// service name; another client on the bus cannot fake a click.
//
// The coroutines resume on this object's thread and must not outlive it.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // Replaces the set of categories (and so the actions a category's notifications offer).
    void setCategories(const QList<NotificationCategory>& categories);
    const QList<NotificationCategory>& categories() const noexcept { return m_categories; }

    // Asks the server for its capabilities and who it is; no answer means no server.
    QCoro::Task<NotificationServerStatus> readStatus();

    // Posts at once; the server's id, or nothing when no server took it. Uses the capabilities of the
    // last status read (reading it first when there was none) to decide on markup, actions and sound.
    QCoro::Task<std::optional<uint>> deliver(NotificationRequest request);

    // How many posted notifications are still remembered.
    qsizetype pendingCount() const noexcept { return m_delivered.size(); }

    static QString serviceName();

signals:
    void responded(const nuvra::NotificationResponse& response);

private slots:
    void onActionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void onActivationToken(uint id, const QString& token, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    struct Delivered {
        // The unique bus name of the server run that answered with the id: ids count per run, so a
        // click is taken only from that same run.
        QString server;
        QString requestIdentifier;
        QString categoryIdentifier;
        QMap<QString, QString> userInfo;
        QString activationToken;
        quint64 order = 0;
    };

    QStringList actionList(const QString& categoryIdentifier, const QStringList& capabilities) const;
    void remember(uint id, Delivered delivered);

    QDBusConnection m_bus;
    DBusNameOwner* m_owner;
    QList<NotificationCategory> m_categories;
    std::optional<QStringList> m_capabilities;
    QHash<uint, Delivered> m_delivered;
    quint64 m_nextOrder = 0;
};

// The settings window's test notification: its texts looked up now, no category, no user info.
NotificationRequest testNotificationRequest();

// Text for a server that reads the body as markup: &, < and > (and quotes) escaped.
QString notificationBodyText(const QString& body, const QStringList& capabilities);

}  // namespace nuvra

Q_DECLARE_METATYPE(nuvra::NotificationResponse)
