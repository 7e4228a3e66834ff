#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace nuvra {

// The actions a notification offers and the categories that group them. The notification servers of
// the desktop know no categories, so the set lives in this process: a posted notification takes the
// actions of its category.
namespace NotificationActionID {
inline constexpr const char* openArchive = "nuvra.openArchive";
inline constexpr const char* showInFinder = "nuvra.showInFinder";
inline constexpr const char* openReport = "nuvra.openReport";
inline constexpr const char* retryRecovery = "nuvra.retryRecovery";
// The notification itself was clicked (the freedesktop key of the default action).
inline constexpr const char* defaultAction = "default";
}  // namespace NotificationActionID

namespace NotificationCategoryID {
inline constexpr const char* created = "nuvra.created";
inline constexpr const char* report = "nuvra.report";
inline constexpr const char* path = "nuvra.path";
inline constexpr const char* failed = "nuvra.failed";
}  // namespace NotificationCategoryID

struct NotificationAction {
    QString identifier;
    QString title;  // a string-table key, looked up when a notification is posted

    bool operator==(const NotificationAction&) const = default;
};

struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;  // in the order shown

    bool operator==(const NotificationCategory&) const = default;
};


// The four categories: created vault, report, completion with a file, failure.
QList<NotificationCategory> standardNotificationCategories();

}  // namespace nuvra
