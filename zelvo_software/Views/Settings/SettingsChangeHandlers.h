#pragma once

#include <QObject>
#include <QString>

#include "Views/Settings/BoundSettings.h"

namespace nuvra {

class SettingsOperations;
class SettingsStore;

// The reactions of the settings window: four settings whose change reaches the engine or the telemetry
// controller, once per real change of the bound value and never for the value the window starts with,
// and the steps that run each time the window comes on screen.
class SettingsChangeHandlers : public QObject {
    Q_OBJECT
public:
    SettingsChangeHandlers(SettingsStore& store, SettingsOperations& operations, QObject* parent = nullptr);

    // The appear steps, in order: desktop access, notification state, temporary storage, telemetry,
    // then the notification request while completion notifications are on. Also takes the current
    // values as the starting point of the handlers.
    void windowAppeared();
    // While the window is not shown, changes only move the starting point.
    void windowDisappeared() { m_shown = false; }

private:
    void onStoreChanged(const QString& key);
    void react(BoundSetting setting, bool value);
    void rememberStartingValues();

    SettingsStore& m_store;
    SettingsOperations& m_operations;
    bool m_shown = false;
    // The last value each handled setting was seen with.
    bool m_rememberRecentVaults = false;
    bool m_showDesktopFiles = false;
    bool m_showCompletionNotifications = false;
    bool m_shareUsageStatistics = false;
};

}  // namespace nuvra
