#pragma once

#include <QString>
#include <optional>

#include "Engine/TemporaryStorageCleanupOutcome.h"
#include "Models/Argon2idSecurityMode.h"
#include "Views/Settings/SettingsNotice.h"

namespace nuvra {

// The decisions of the security page, as functions of the stored settings and the engine's state.
namespace SecurityPage {

inline constexpr int kAutoLockMinimum = 1;
inline constexpr int kAutoLockMaximum = 120;

// The stepper's value: the stored minutes kept within 1 to 120.
int autoLockStepperValue(qint64 storedMinutes);
// "%d dakika".
QString autoLockText(qint64 minutes);

// "standard" unless "high" or "maximum" is stored.
QString argon2idModeSelection(const QString& stored);
// The mode a picked tag stands for; an unknown tag is standard.
Argon2idSecurityMode argon2idModeForSelection(const QString& tag);
QString argon2idModeLabel(Argon2idSecurityMode mode);
QString argon2idModeDescription(const QString& stored);

QString temporaryStorageUsageText(qint64 totalBytes);

struct TemporaryStorageInputs {
    bool cleanupRunning = false;
    bool storageInUse = false;  // the engine refuses a clean-up meanwhile
    bool previewMode = false;
    std::optional<QString> cleanupMessage;
    TemporaryStorageCleanupOutcome cleanupOutcome = TemporaryStorageCleanupOutcome::none;
};
// "Temizle": only while no clean-up runs and nothing owns temporary items.
bool cleanButtonEnabled(const TemporaryStorageInputs& inputs);
// The result notice (its symbol by the outcome), else the information notice while a vault is open.
std::optional<SettingsNotice> temporaryStorageNotice(const TemporaryStorageInputs& inputs);

// The engine's desktop message, only while the switch is on.
std::optional<QString> desktopWarning(bool showDesktopFiles, const std::optional<QString>& desktopAccessMessage);

}  // namespace SecurityPage

}  // namespace nuvra
