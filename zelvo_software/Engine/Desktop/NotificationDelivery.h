#pragma once

#include "Models/SettingsEnums.h"

namespace nuvra {

// Whether notifications reach the user in this permission state: the rule of posting, of the test
// notification and of the settings window's badge alike.
constexpr bool permitsNotificationDelivery(NotificationPermissionState state) {
    return state == NotificationPermissionState::authorized || state == NotificationPermissionState::provisional;
}

}  // namespace nuvra
