/*
 * Binds the abstract settings operations to one engine and an optional telemetry source. The
 * change handlers hold a SettingsOperations reference, so they reach the engine through these
 * overrides without knowing its type.
 */
#pragma once

#include <QPointer>

#include "Views/Settings/SettingsOperations.h"
#include "Views/Settings/SettingsUpdateSource.h"

namespace nuvra {

class ArchiveEngine;

// The settings window's operations on the real engine and telemetry controller (none in a window built
// without one).
class EngineSettingsOperations : public SettingsOperations {
public:
    EngineSettingsOperations(ArchiveEngine& engine, SettingsTelemetrySource* telemetry)
        : m_engine(engine), m_telemetry(telemetry) {}

    void forgetRecentVaults() override;
    bool storedShowDesktopFiles() const override;
    bool resolveDesktopBookmark() override;
    void refreshDesktopFiles() override;
    void startDesktopMonitor() override;
    void requestDesktopAccess() override;
    void refreshDesktopAccessIfEnabled() override;
    void setCompletionNotificationsEnabled() override;
    void refreshNotificationPermissionState() override;
    void remeasureTemporaryStorage() override;
    void setTelemetrySharingEnabled(bool enabled) override;
    void configureTelemetry() override;

private:
    // Held by reference and not owned, so the engine must outlive this object.
    ArchiveEngine& m_engine;
    // Reads as null once the source is destroyed, as well as when none was passed, so test it
    // before each use.
    QPointer<SettingsTelemetrySource> m_telemetry;
};

}  // namespace nuvra
