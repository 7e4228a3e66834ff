#pragma once

#include <functional>
#include <utility>

#include "Engine/Desktop/NotificationController.h"

namespace nuvra::testing {

// Answers for the notification controller what the desktop would: whether the application is in front.
struct NotificationControllerTestPeer {
    static void setApplicationActiveProbe(NotificationController& c, std::function<bool()> probe) {
        c.m_applicationActive = std::move(probe);
    }
};

}  // namespace nuvra::testing
