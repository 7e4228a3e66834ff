/*
 * Turns changes of four stored settings into calls on the settings operations. A store signal is
 * first matched by key, then compared with the last seen value, and reaches react() only if the
 * value differs and the window is shown. The remembered values are taken at construction and again
 * whenever the window appears, so a reaction stands for a change made while it is open.
 */
#include "Views/Settings/SettingsChangeHandlers.h"

#include "Core/SettingsStore.h"
#include "Views/Settings/SettingsOperations.h"

namespace nuvra {

SettingsChangeHandlers::SettingsChangeHandlers(SettingsStore& store, SettingsOperations& operations, QObject* parent)
    : QObject(parent), m_store(store), m_operations(operations) {
    // Taken before the connection is made, so the first signal already has real values to compare
    // with.
    rememberStartingValues();
    connect(&m_store, &SettingsStore::changed, this, &SettingsChangeHandlers::onStoreChanged);
}

void SettingsChangeHandlers::rememberStartingValues() {
    m_rememberRecentVaults = boolSetting(m_store, BoundSetting::rememberRecentVaults);
    m_showDesktopFiles = boolSetting(m_store, BoundSetting::showDesktopFiles);
    m_showCompletionNotifications = boolSetting(m_store, BoundSetting::showCompletionNotifications);
    m_shareUsageStatistics = boolSetting(m_store, BoundSetting::shareUsageStatistics);
}

void SettingsChangeHandlers::windowAppeared() {
    rememberStartingValues();
    // Set before the calls below, so a setting that changes during them is already handled as a
    // change in an open window.
    m_shown = true;
    m_operations.refreshDesktopAccessIfEnabled();
    m_operations.refreshNotificationPermissionState();
    m_operations.remeasureTemporaryStorage();
    m_operations.configureTelemetry();
    // Read from the store again at this point, so a change made during the earlier steps counts.
    if (boolSetting(m_store, BoundSetting::showCompletionNotifications)) m_operations.setCompletionNotificationsEnabled();
}

void SettingsChangeHandlers::onStoreChanged(const QString& key) {
    // The store signals a new key or type as well; only a change of the bound value counts.
    const auto follow = [&](BoundSetting setting, bool& last) {
        if (key != storeKey(setting)) return;
        const bool value = boolSetting(m_store, setting);
        if (value == last) return;
        // Updated before reacting, so a repeated signal for the same value during the reaction
        // stops at the comparison above. It is also updated while the window is hidden, which
        // keeps old changes from being replayed later.
        last = value;
        if (m_shown) react(setting, value);
    };
    follow(BoundSetting::rememberRecentVaults, m_rememberRecentVaults);
    follow(BoundSetting::showDesktopFiles, m_showDesktopFiles);
    follow(BoundSetting::showCompletionNotifications, m_showCompletionNotifications);
    follow(BoundSetting::shareUsageStatistics, m_shareUsageStatistics);
}

// Three of the settings treat on and off differently; telemetry sharing passes both values on.
void SettingsChangeHandlers::react(BoundSetting setting, bool value) {
    switch (setting) {
        case BoundSetting::rememberRecentVaults:
            // Switched on, the engine records the next opened vault by itself.
            if (!value) m_operations.forgetRecentVaults();
            break;
        case BoundSetting::showDesktopFiles:
            if (!value) {
                m_operations.refreshDesktopAccessIfEnabled();
            } else if (m_operations.storedShowDesktopFiles()) {
                // Listing the files and starting the monitor need a bookmark that resolves;
                // without one the user is asked for access instead.
                if (m_operations.resolveDesktopBookmark()) {
                    m_operations.refreshDesktopFiles();
                    m_operations.startDesktopMonitor();
                } else {
                    m_operations.requestDesktopAccess();
                }
            }
            break;
        case BoundSetting::showCompletionNotifications:
            // Switching off needs no call from here.
            if (value) m_operations.setCompletionNotificationsEnabled();
            break;
        case BoundSetting::shareUsageStatistics:
            m_operations.setTelemetrySharingEnabled(value);
            break;
        default:
            break;
    }
}

}  // namespace nuvra
