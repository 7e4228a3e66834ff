#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

class SettingsStore;

// The main window's hook, run each time it is shown: while "hasCompletedOnboarding" is not true,
// `present` runs once 0.3 s later on `context`'s thread (not at all when `context` is gone by then).
// Returns whether it was scheduled. A change of the setting meanwhile does not cancel it.
bool scheduleOnboardingIfNeeded(const SettingsStore& settings, QObject* context, std::function<void()> present);

}  // namespace nuvra
