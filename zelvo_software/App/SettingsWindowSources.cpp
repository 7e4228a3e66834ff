/*
 * Adapts the update and telemetry controllers to the source interfaces that the settings window is
 * built on. Nothing is cached here: each getter asks its controller at the time of the call, and
 * commands go straight through. Changes travel the other way, as controller signals passed on as
 * the sources' own `changed`. The controllers are held by reference and must outlive these
 * objects, while the engine is held by a guarded pointer.
 */
#include "App/SettingsWindowSources.h"

#include "App/AppUpdateController.h"
#include "App/AppVersion.h"
#include "App/UsageTelemetryController.h"
#include "Engine/ArchiveEngine.h"

namespace nuvra {

namespace {

SettingsUpdateKind settingsKind(AppUpdateKind kind) {
    // Without a default case, a compiler that checks switches can point out a newly added kind;
    // until it is mapped, it reads as none.
    switch (kind) {
        case AppUpdateKind::normal:
            return SettingsUpdateKind::normal;
        case AppUpdateKind::critical:
            return SettingsUpdateKind::critical;
        case AppUpdateKind::mandatory:
            return SettingsUpdateKind::mandatory;
        case AppUpdateKind::none:
            break;
    }
    return SettingsUpdateKind::none;
}

}  // namespace

AppSettingsUpdateSource::AppSettingsUpdateSource(AppUpdateController& updater, QObject* parent)
    : SettingsUpdateSource(parent), m_updater(updater) {
    connect(&m_updater, &AppUpdateController::changed, this, &SettingsUpdateSource::changed);
}

SettingsUpdateStatus AppSettingsUpdateSource::status() const {
    // Filled by position, so the order must follow the fields of SettingsUpdateStatus; two swapped
    // values of one type would still compile.
    return {m_updater.canCheckForUpdates(),     m_updater.automaticallyChecksForUpdates(),
            m_updater.statusMessage(),          m_updater.statusDetail(),
            m_updater.hasStatusError(),         m_updater.lastCheckText(),
            settingsKind(m_updater.latestUpdateKind()), m_updater.latestUpdateVersionText(),
            m_updater.requiresMandatoryUpdate()};
}

QString AppSettingsUpdateSource::installedVersionText() const { return AppVersion::installedFullVersionString(); }

void AppSettingsUpdateSource::checkForUpdates() { m_updater.checkForUpdates(); }

void AppSettingsUpdateSource::setAutomaticallyChecksForUpdates(bool enabled) {
    m_updater.setAutomaticallyChecksForUpdates(enabled);
}

AppSettingsTelemetrySource::AppSettingsTelemetrySource(UsageTelemetryController& telemetry, ArchiveEngine& engine,
                                                       QObject* parent)
    : SettingsTelemetrySource(parent), m_telemetry(telemetry), m_engine(&engine) {
    // This is the one telemetry signal passed on, so a change in lastSendFailed is announced only
    // together with the status text.
    connect(&m_telemetry, &UsageTelemetryController::lastStatusTextChanged, this, &SettingsTelemetrySource::changed);
}

std::optional<QString> AppSettingsTelemetrySource::lastStatusText() const { return m_telemetry.lastStatusText(); }
bool AppSettingsTelemetrySource::lastSendFailed() const { return m_telemetry.lastSendFailed(); }
// Passes null once the engine is destroyed.
void AppSettingsTelemetrySource::configure() { m_telemetry.configure(m_engine.data()); }
void AppSettingsTelemetrySource::setSharingEnabled(bool enabled) {
    m_telemetry.setSharingEnabled(enabled, m_engine.data());
}

}  // namespace nuvra
