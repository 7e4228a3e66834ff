/*
 * Turns the text and loosely typed values of the settings store into the engine's enumerations,
 * Booleans and verification plan. The store is the only state: the start-up load repairs the
 * enumerated settings and returns a copy of three of them, while the other readers go back to the
 * store at each call. The verification plan combines a switch passed in by the caller, the stored
 * mode and, for the smart mode, the sizes of input and output.
 */
#include "Engine/EnginePreferences.h"

#include "Core/EnumTraits.h"
#include "Core/SettingsStore.h"

namespace nuvra {

namespace {

// The case a text names exactly, or nothing; the caller writes the default back when nothing.
template <typename E, typename Parse>
std::optional<E> storedCase(const SettingsStore& store, const char* key, Parse parse) {
    const std::optional<QString> text = store.textValue(QString::fromLatin1(key));
    // A missing key and a text that the parser refuses both end as an empty optional, so load()
    // repairs the two cases alike.
    if (!text) return std::nullopt;
    return parse(*text);
}

// At most one sign is skipped, then the leading zeros. "-007" stops at the 7 and is true; "0" and
// "+" run out of characters and are false; "0.5" stops at the point and is false as well.
bool textReadsTrue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0')) ++i;
    if (i >= text.size()) return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
           (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

}  // namespace

EnginePreferences::Mirrored EnginePreferences::load() {
    // The struct starts with the same defaults that are written back below, so the returned copy
    // and the store agree even when a setting was missing. A default changed in one place must be
    // changed in the other.
    Mirrored mirrored;
    const auto writeBack = [this](const char* key, const QString& raw) {
        m_store.setValue(QString::fromLatin1(key), raw);
    };

    if (auto c = storedCase<CompressionLevel>(m_store, defaultCompressionKey,
                                              [](const QString& t) { return enumFromRawValue<CompressionLevel>(t); }))
        mirrored.compressionLevel = *c;
    else
        writeBack(defaultCompressionKey, rawValue(CompressionLevel::normal));

    if (auto m = storedCase<Argon2idSecurityMode>(m_store, argon2idSecurityModeKey, argon2idSecurityModeFromRawValue))
        mirrored.argon2idSecurityMode = *m;
    else
        writeBack(argon2idSecurityModeKey, rawValue(Argon2idSecurityMode::standard));

    if (auto s = storedCase<PreviewSearchScope>(
            m_store, previewSearchScopeKey, [](const QString& t) { return enumFromRawValue<PreviewSearchScope>(t); }))
        mirrored.previewSearchScope = *s;
    else
        writeBack(previewSearchScopeKey, rawValue(PreviewSearchScope::names));

    // This value is checked and repaired but not returned, because verificationPlan() reads the
    // key itself.
    if (!storedCase<PackagingVerificationMode>(m_store, packagingVerificationModeKey, [](const QString& t) {
            return enumFromRawValue<PackagingVerificationMode>(t);
        }))
        writeBack(packagingVerificationModeKey, rawValue(PackagingVerificationMode::background));
    return mirrored;
}

// Writes the store alone. The struct that load() returned is a copy and does not follow, so
// whoever keeps it must update it too.
void EnginePreferences::storeArgon2idSecurityMode(Argon2idSecurityMode mode) {
    m_store.setValue(QString::fromLatin1(argon2idSecurityModeKey), rawValue(mode));
}

void EnginePreferences::storePreviewSearchScope(PreviewSearchScope scope) {
    m_store.setValue(QString::fromLatin1(previewSearchScopeKey), rawValue(scope));
}

bool EnginePreferences::autoVerifyAfterPackaging() const {
    return m_store.boolValue(QString::fromLatin1(autoVerifyAfterPackagingKey)).value_or(true);
}

bool EnginePreferences::lockWhenBackgrounded() const { return storedBoolean(lockWhenBackgroundedKey).value_or(true); }
bool EnginePreferences::rememberRecentVaults() const { return storedBoolean(rememberRecentVaultsKey).value_or(false); }
bool EnginePreferences::showCompletionNotifications() const {
    return storedBoolean(showCompletionNotificationsKey).value_or(false);
}
bool EnginePreferences::showDesktopFiles() const { return storedBoolean(showDesktopFilesKey).value_or(false); }
bool EnginePreferences::readOnlyPreviewMode() const { return storedBoolean(readOnlyPreviewModeKey).value_or(false); }

// Only an absent key gives an empty optional and so lets the getter's own default count. A stored
// value of a type not tested here is false, which turns lockWhenBackgrounded() off although its
// default is on.
std::optional<bool> EnginePreferences::storedBoolean(const char* key) const {
    const std::optional<SettingsStore::Value> value = m_store.value(QString::fromLatin1(key));
    if (!value) return std::nullopt;
    if (const bool* b = std::get_if<bool>(&*value)) return *b;
    if (const qint64* n = std::get_if<qint64>(&*value)) return *n != 0;
    if (const double* d = std::get_if<double>(&*value)) return *d != 0;
    if (const QString* t = std::get_if<QString>(&*value)) return textReadsTrue(*t);
    return false;
}

PackagingVerificationPlan EnginePreferences::verificationPlan(bool autoVerify, std::optional<qint64> inputBytes,
                                                              std::optional<qint64> outputBytes) const {
    // The caller passes the switch in; the stored autoVerifyAfterPackaging is not consulted here.
    if (!autoVerify) return PackagingVerificationPlan::none;
    const std::optional<QString> text = m_store.textValue(QString::fromLatin1(packagingVerificationModeKey));
    if (!text) return PackagingVerificationPlan::background;
    // The text may have changed since load() repaired it, so a missing or unknown mode is still
    // taken as background here.
    switch (enumFromRawValue<PackagingVerificationMode>(*text).value_or(PackagingVerificationMode::background)) {
        case PackagingVerificationMode::inlineVerification:
            return PackagingVerificationPlan::inlineVerification;
        case PackagingVerificationMode::background:
            return PackagingVerificationPlan::background;
        case PackagingVerificationMode::smart:
            return smartPlan(inputBytes, outputBytes);
    }
    // Each case above returns; this covers an enumeration value outside the named ones.
    return PackagingVerificationPlan::background;
}

PackagingVerificationPlan EnginePreferences::smartPlan(std::optional<qint64> inputBytes,
                                                       std::optional<qint64> outputBytes) {
    const qint64 input = inputBytes.value_or(0);
    qint64 deciding = input;
    if (outputBytes) {
        // The larger size decides, so a small output does not hide a large input: 300,000,000
        // bytes in and 1,000 out go to the background. An unknown input counts as 0 and leaves the
        // decision to the output.
        deciding = std::max(input, *outputBytes);
    } else if (input < 1) {
        return PackagingVerificationPlan::inlineVerification;
    }
    // The limit itself still counts as small: 268,435,455 bytes are verified inline, 268,435,456
    // in the background.
    return deciding > smartInlineLimit ? PackagingVerificationPlan::background
                                       : PackagingVerificationPlan::inlineVerification;
}

}  // namespace nuvra
