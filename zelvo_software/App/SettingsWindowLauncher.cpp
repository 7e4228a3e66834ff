#include "App/SettingsWindowLauncher.h"

#include "App/SettingsWindowSources.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/DesktopWindows.h"
#include "Views/Kit/WindowSheets.h"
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

void SettingsWindowLauncher::standOver(WindowSheets* sheets) { m_sheets = sheets; }

void SettingsWindowLauncher::show() {
    if (m_engine.session().isLockedByInactivity()) return;
    if (!m_window) {
        m_window = std::make_unique<SettingsWindow>(settingsEngineParts(m_engine), m_settings, m_updater.get(),
                                                    m_telemetry.get());
        connect(m_window.get(), &SettingsWindow::quitRequested, this, &SettingsWindowLauncher::quitRequested);
    }
    // Again at each showing: a lock lets go of all it closed.
    if (m_sheets) m_sheets->adopt(m_window.get());
    // Over the main window, where the person looks, and whole inside the screen's work area; once open, it
    // stays where they put it.
    if (m_sheets && !m_window->isVisible()) placeOver(m_window.get(), m_sheets->window());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

}  // namespace nuvra
