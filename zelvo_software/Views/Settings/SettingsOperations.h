#pragma once

namespace nuvra {

// What the settings window asks of the engine and the telemetry controller when a setting changes or
// the window comes on screen. The real one goes to the engine (EngineSettingsOperations); tests count
// the calls.
class SettingsOperations {
public:
    virtual ~SettingsOperations() = default;

    // Empties the recent-vault list and removes its stored key.
    virtual void forgetRecentVaults() = 0;
    // "showDesktopFiles" as the engine's own store holds it now.
    virtual bool storedShowDesktopFiles() const = 0;
    virtual bool resolveDesktopBookmark() = 0;
    virtual void refreshDesktopFiles() = 0;
    virtual void startDesktopMonitor() = 0;
    virtual void requestDesktopAccess() = 0;
    virtual void refreshDesktopAccessIfEnabled() = 0;
    virtual void setCompletionNotificationsEnabled() = 0;
    virtual void refreshNotificationPermissionState() = 0;
    virtual void remeasureTemporaryStorage() = 0;
    virtual void setTelemetrySharingEnabled(bool enabled) = 0;
    virtual void configureTelemetry() = 0;
};

}  // namespace nuvra
