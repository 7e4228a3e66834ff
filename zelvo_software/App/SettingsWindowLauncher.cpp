#include "App/SettingsWindowLauncher.h"

#include "App/SettingsWindowSources.h"
#include "Views/Settings/SettingsWindow.h"

namespace nuvra {

SettingsWindowLauncher::SettingsWindowLauncher(ArchiveEngine& engine, SettingsStore& settings,
                                               AppUpdateController& updater, UsageTelemetryController& telemetry,
                                               QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_settings(settings),
      m_updater(std::make_unique<AppSettingsUpdateSource>(updater)),
      m_telemetry(std::make_unique<AppSettingsTelemetrySource>(telemetry, engine)) {}

SettingsWindowLauncher::~SettingsWindowLauncher() { m_window.reset(); }

void SettingsWindowLauncher::show() {
    if (!m_window) {
        m_window = std::make_unique<SettingsWindow>(settingsEngineParts(m_engine), m_settings, m_updater.get(),
                                                    m_telemetry.get());
        connect(m_window.get(), &SettingsWindow::quitRequested, this, &SettingsWindowLauncher::quitRequested);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

}  // namespace nuvra
