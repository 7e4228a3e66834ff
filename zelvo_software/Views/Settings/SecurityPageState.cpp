/*
 * Converts stored security settings and temporary storage state into the values, labels and
 * notices of the security page. The functions read their arguments and change nothing, so the page
 * can call them again on any change. The key-derivation texts share one fallback: a stored word
 * that names no mode counts as standard in the selection, the mode and the description alike.
 */
#include "Views/Settings/SecurityPageState.h"

#include <algorithm>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"

namespace nuvra::SecurityPage {

int autoLockStepperValue(qint64 storedMinutes) {
    // Clamps as qint64 before narrowing to int, so a huge stored number such as 5000000000 becomes
    // 120 instead of being cut to an unrelated value; 0 and negative numbers become 1.
    return int(std::clamp<qint64>(storedMinutes, kAutoLockMinimum, kAutoLockMaximum));
}

QString autoLockText(qint64 minutes) { return localizedCount("%d dakika", minutes, minutes); }

QString argon2idModeSelection(const QString& stored) {
    // Going through the enum and back means the result is the tag of a real mode, whatever was
    // stored.
    const auto mode = argon2idSecurityModeFromRawValue(stored);
    return rawValue(mode.value_or(Argon2idSecurityMode::standard));
}

Argon2idSecurityMode argon2idModeForSelection(const QString& tag) {
    return argon2idSecurityModeFromRawValue(tag).value_or(Argon2idSecurityMode::standard);
}

QString argon2idModeLabel(Argon2idSecurityMode mode) {
    // There is no default label, so a compiler that checks enum switches can point out a mode
    // added later; standard falls to the return at the end.
    switch (mode) {
        case Argon2idSecurityMode::high:
            return localized("Yüksek Güvenlik");
        case Argon2idSecurityMode::maximum:
            return localized("Maksimum Güvenlik");
        case Argon2idSecurityMode::standard:
            break;
    }
    return localized("Normal");
}

QString argon2idModeDescription(const QString& stored) {
    // Uses the selection's own fallback, so the text describes the mode the picker shows.
    switch (argon2idModeForSelection(stored)) {
        case Argon2idSecurityMode::high:
            return localized(
                "Yeni kasalar için 128 MiB Argon2id kullanır. Daha güçlü parola saldırısı direnci sağlar.");
        case Argon2idSecurityMode::maximum:
            return localized(
                "Yeni kasalar için 256 MiB Argon2id kullanır. En güçlü seçenektir; eski veya düşük "
                "RAM'li bilgisayarlarda daha yavaş olabilir.");
        case Argon2idSecurityMode::standard:
            break;
    }
    return localized("Yeni kasalar için 64 MiB Argon2id kullanır. Günlük kullanımda dengeli seçenektir.");
}

QString temporaryStorageUsageText(qint64 totalBytes) {
    // Zero and negative totals share the second text; the formatter sees positive sizes only.
    if (totalBytes > 0)
        return localizedFormat("Şu an kullanılan alan: %@", sharedByteCountFormatter().string(totalBytes));
    return localized("Geçici dosya alanı temiz görünüyor.");
}

bool cleanButtonEnabled(const TemporaryStorageInputs& inputs) {
    // Any one of the three conditions is enough to disable the button.
    return !inputs.cleanupRunning && !inputs.storageInUse && !inputs.previewMode;
}

std::optional<SettingsNotice> temporaryStorageNotice(const TemporaryStorageInputs& inputs) {
    // A clean-up message wins over the preview note, and the outcome matters only when there is a
    // message to show.
    if (inputs.cleanupMessage) {
        // A refusal or items left behind are not a success: they show as a warning.
        const bool warning = inputs.cleanupOutcome == TemporaryStorageCleanupOutcome::refused ||
                             inputs.cleanupOutcome == TemporaryStorageCleanupOutcome::partialFailure;
        if (warning) return SettingsNotice{kWarningSymbol, StateTint::orange, *inputs.cleanupMessage};
        return SettingsNotice{kDoneSymbol, StateTint::secondary, *inputs.cleanupMessage};
    }
    if (inputs.previewMode)
        return SettingsNotice{kInformationSymbol, StateTint::secondary,
                              localized("Açık kasa kapatılınca geçici önizleme dosyaları temizlenir.")};
    return std::nullopt;
}

std::optional<QString> desktopWarning(bool showDesktopFiles, const std::optional<QString>& desktopAccessMessage) {
    // The message may still be set after the switch goes off; this hides it without clearing it.
    if (!showDesktopFiles) return std::nullopt;
    return desktopAccessMessage;
}

}  // namespace nuvra::SecurityPage
