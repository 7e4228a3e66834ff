#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace nuvra {

class AppSettingsTelemetrySource;
class AppSettingsUpdateSource;
class AppUpdateController;
class ArchiveEngine;
class SettingsStore;
class SettingsWindow;
class UsageTelemetryController;
class WindowSheets;

// Opens the settings window, made on first use with the engine and both controllers, and brings it
// back to the front when it is open already. It acts on the vault's settings, so it stands with the main
// window's sheets: refused while the lock covers the vault, and closed by every lock. It opens over the main
// window, inside the screen's work area.
class SettingsWindowLauncher : public QObject {
    Q_OBJECT
public:
    SettingsWindowLauncher(ArchiveEngine& engine, SettingsStore& settings, AppUpdateController& updater,
                           UsageTelemetryController& telemetry, QObject* parent = nullptr);
    ~SettingsWindowLauncher() override;

    // The registry of the main window the settings window stands over.
    void standOver(WindowSheets* sheets);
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
    QPointer<WindowSheets> m_sheets;
};

}  // namespace nuvra
