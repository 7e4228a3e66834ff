#pragma once

// The three ways the lock comes over a window with a vault open, as the tests of what the lock closes bring
// each: the window minimised (auto lock on hide), the auto-lock timer run down, the screen saver's signal
// (which closes the vault itself; the engine's closing must be subscribed to `screenSaver`).

#include <gtest/gtest.h>

#include <functional>

#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/MainWindow.h"

namespace nuvra::testing {

enum class LockWay { minimised, autoLockTimer, screenSaver };

inline constexpr struct {
    const char* name;
    LockWay way;
} kLockWays[] = {
    {"the window minimised", LockWay::minimised},
    {"the auto-lock timer", LockWay::autoLockTimer},
    {"the screen saver's signal", LockWay::screenSaver},
};

// Brings the lock `way`, lets `settle` run what follows, and checks that it came.
inline void lockBy(LockWay way, MainWindow& window, ArchiveEngine& engine, SleepSource& screenSaver,
                   const std::function<void()>& settle) {
    switch (way) {
        case LockWay::minimised:
            window.showMinimized();
            window.showNormal();
            break;
        case LockWay::autoLockTimer:
            for (int tick = 0; tick <= 60 && !engine.session().isLockedByInactivity(); ++tick)
                window.handleAutoLockTick();
            break;
        case LockWay::screenSaver:
            emit screenSaver.sleeping();
            break;
    }
    settle();
    if (way == LockWay::screenSaver)
        ASSERT_FALSE(engine.openVault().isPreviewMode());
    else
        ASSERT_TRUE(engine.session().isLockedByInactivity());
}

}  // namespace nuvra::testing
