/*
 * Connects the settings window to the engine by passing each request on to the controller
 * responsible for it. Nothing is cached here, so answers come from the engine at the time of the
 * call. The telemetry object is the one collaborator that may be absent.
 */
#include "Views/Settings/EngineSettingsOperations.h"

#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Views/Settings/SettingsEngineParts.h"

namespace nuvra {

// The values fill the members of the result by position, so their order must follow the
// declaration of SettingsEngineParts.
SettingsEngineParts settingsEngineParts(ArchiveEngine& engine) {
    return {engine,
            engine.operations(),
            engine.openVault(),
            engine.creation(),
            engine.notifications(),
            engine.desktopFolder(),
            engine.temporaryStorage()};
}

void EngineSettingsOperations::forgetRecentVaults() { m_engine.history().clearRecentVaults(); }
bool EngineSettingsOperations::storedShowDesktopFiles() const {
    // Asks the engine's preferences, not the desktop folder controller that the calls below go to.
    return m_engine.preferences().showDesktopFiles();
}
bool EngineSettingsOperations::resolveDesktopBookmark() { return m_engine.desktopFolder().resolveDesktopBookmark(); }
void EngineSettingsOperations::refreshDesktopFiles() { m_engine.desktopFolder().refreshDesktopFiles(); }
void EngineSettingsOperations::startDesktopMonitor() { m_engine.desktopFolder().startDesktopMonitor(); }
void EngineSettingsOperations::requestDesktopAccess() { m_engine.desktopFolder().requestDesktopAccess(); }
void EngineSettingsOperations::refreshDesktopAccessIfEnabled() { m_engine.desktopFolder().refreshDesktopAccessIfEnabled(); }
void EngineSettingsOperations::setCompletionNotificationsEnabled() {
    m_engine.notifications().setCompletionNotificationsEnabled();
}
void EngineSettingsOperations::refreshNotificationPermissionState() {
    m_engine.notifications().refreshNotificationPermissionState();
}
void EngineSettingsOperations::remeasureTemporaryStorage() { m_engine.temporaryStorage().remeasureTemporaryStorage(); }

void EngineSettingsOperations::setTelemetrySharingEnabled(bool enabled) {
    // Without a telemetry object the switch has no effect here, and the caller is not told.
    if (m_telemetry) m_telemetry->setSharingEnabled(enabled);
}

void EngineSettingsOperations::configureTelemetry() {
    // Also does nothing without a telemetry object, so callers need no check of their own.
    if (m_telemetry) m_telemetry->configure();
}

}  // namespace nuvra
