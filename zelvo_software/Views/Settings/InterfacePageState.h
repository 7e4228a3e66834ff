#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Models/SettingsEnums.h"
#include "Platform/NotificationServerStatus.h"
#include "Views/Settings/SettingsNotice.h"

namespace nuvra {

class SettingsStore;

// The decisions of the interface page: the language row and its setter, the permission badge and the
// test button.
namespace InterfacePage {

// Tags of the language picker, in order, and their labels.
QStringList languageOptions();
QString languageOptionLabel(const QString& tag);
QString languageDescription(const QString& stored);

// The picker's setter: nothing for the stored value or an unknown tag; otherwise stores the tag,
// applies it to "AppleLanguages", and marks that a restart is needed. True when it changed anything.
bool applyLanguageSelection(SettingsStore& store, const QString& tag);

struct PermissionBadge {
    QString title;
    StateTint tint = StateTint::secondary;

    friend bool operator==(const PermissionBadge&, const PermissionBadge&) = default;
};
// Green exactly where a (test) notification is delivered, so the badge and the test agree.
PermissionBadge permissionBadge(NotificationPermissionState state);

// The desktop asks no permission: once a server was asked, the row says whether one answered and
// which; before that it shows the engine's state.
struct NotificationServerRow {
    PermissionBadge badge;
    QString detail;
};
NotificationServerRow notificationServerRow(NotificationPermissionState state,
                                            const std::optional<NotificationServerStatus>& server);

bool testNotificationEnabled(bool showCompletionNotifications);

}  // namespace InterfacePage

}  // namespace nuvra
