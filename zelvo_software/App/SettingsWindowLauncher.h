#pragma once

#include <QObject>
#include <memory>

namespace nuvra {

class AppSettingsTelemetrySource;
class AppSettingsUpdateSource;
class AppUpdateController;
class ArchiveEngine;
class SettingsStore;
class SettingsWindow;
class UsageTelemetryController;

// Opens the settings window, made on first use with the engine and both controllers, and brings it
// back to the front when it is open already.
class SettingsWindowLauncher : public QObject {
    Q_OBJECT
public:
    SettingsWindowLauncher(ArchiveEngine& engine, SettingsStore& settings, AppUpdateController& updater,
                           UsageTelemetryController& telemetry, QObject* parent = nullptr);
    ~SettingsWindowLauncher() override;

    void show();
    SettingsWindow* window() const { return m_window.get(); }

signals:
    void quitRequested();

private:
    ArchiveEngine& m_engine;
    SettingsStore& m_settings;
    std::unique_ptr<AppSettingsUpdateSource> m_updater;
    std::unique_ptr<AppSettingsTelemetrySource> m_telemetry;
    std::unique_ptr<SettingsWindow> m_window;
};

}  // namespace nuvra
