#pragma once

// Applying the language choice. The choice itself (AppLanguagePreference) is one of the settings
// enumerations; it acts only through the settings store's "AppleLanguages" list.

#include <QStringList>

#include "Models/SettingsEnums.h"

namespace nuvra {

class SettingsStore;

inline constexpr const char* kAppLanguagePreferenceKey = "appLanguagePreference";
inline constexpr const char* kAppLanguageRequiresRestartKey = "appLanguageRequiresRestart";
inline constexpr const char* kAppleLanguagesKey = "AppleLanguages";

// Sets "AppleLanguages" to ["tr"] or ["en"], or removes it for `system`, then hands the change to the store's writer.
void apply(AppLanguagePreference preference, SettingsStore& store);

// Applies the stored "appLanguagePreference" (anything but an exact raw value counts as `system`) and
// clears "appLanguageRequiresRestart". Called once at start-up, before any window is built.
void applyStoredPreferenceAtLaunch(SettingsStore& store);

// Whether the interface runs in English: the first English or Turkish entry of "AppleLanguages" decides,
// else the first of `systemLanguages` (the user's languages in order of preference, as
// QLocale::uiLanguages gives them). Turkish, the source language, when neither names one.
bool interfaceUsesEnglish(const SettingsStore& store, const QStringList& systemLanguages);

}  // namespace nuvra
