#pragma once

#include <QPointer>

#include "Views/Settings/SettingsUpdateSource.h"

namespace nuvra {

class AppUpdateController;
class ArchiveEngine;
class UsageTelemetryController;

// The update checker as the settings window reads it.
class AppSettingsUpdateSource : public SettingsUpdateSource {
    Q_OBJECT
public:
    explicit AppSettingsUpdateSource(AppUpdateController& updater, QObject* parent = nullptr);

    SettingsUpdateStatus status() const override;
    QString installedVersionText() const override;
    void checkForUpdates() override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;

private:
    AppUpdateController& m_updater;
};

// The telemetry controller as the settings window reads and drives it, always with the engine.
class AppSettingsTelemetrySource : public SettingsTelemetrySource {
    Q_OBJECT
public:
    AppSettingsTelemetrySource(UsageTelemetryController& telemetry, ArchiveEngine& engine, QObject* parent = nullptr);

    std::optional<QString> lastStatusText() const override;
    bool lastSendFailed() const override;
    void configure() override;
    void setSharingEnabled(bool enabled) override;

private:
    UsageTelemetryController& m_telemetry;
    QPointer<ArchiveEngine> m_engine;
};

}  // namespace nuvra
