/*
 * Turns the stored language choice into the "AppleLanguages" list and reads that list back to
 * decide the interface language. At launch the preference is applied first, so a later
 * interfaceUsesEnglish on the same store sees its result. Tags are reduced to their primary subtag
 * before comparison.
 */
#include "Models/AppLanguagePreference.h"

#include "Core/SettingsStore.h"

namespace nuvra {

namespace {

enum class Language { none, turkish, english };

// "en", "en-GB", "en_US" and the like; language subtags compare without regard to case.
Language languageOf(const QString& tag) {
    // Cuts at the first hyphen, then at the first underscore: "en_US" passes the first cut whole
    // and the second leaves "en". A tag such as "eng" stays whole and matches neither language.
    const QString primary = tag.section(u'-', 0, 0).section(u'_', 0, 0);
    if (primary.compare(u"en", Qt::CaseInsensitive) == 0) return Language::english;
    if (primary.compare(u"tr", Qt::CaseInsensitive) == 0) return Language::turkish;
    return Language::none;
}

Language firstKnownLanguage(const QStringList& tags) {
    for (const QString& tag : tags)
        if (const Language language = languageOf(tag); language != Language::none) return language;
    return Language::none;
}

}  // namespace

void apply(AppLanguagePreference preference, SettingsStore& store) {
    const QString key = QString::fromLatin1(kAppleLanguagesKey);
    switch (preference) {
        case AppLanguagePreference::turkish:
            store.setValue(key, QStringList{QStringLiteral("tr")});
            break;
        case AppLanguagePreference::english:
            store.setValue(key, QStringList{QStringLiteral("en")});
            break;
        case AppLanguagePreference::system:
            store.remove(key);
            break;
    }
    store.save();
}

void applyStoredPreferenceAtLaunch(SettingsStore& store) {
    const auto stored = store.textValue(QString::fromLatin1(kAppLanguagePreferenceKey));
    const auto preference = stored ? enumFromRawValue<AppLanguagePreference>(*stored) : std::nullopt;
    // A missing or unrecognized preference takes the `system` path, which also removes a list left
    // by an earlier choice.
    apply(preference.value_or(AppLanguagePreference::system), store);
    store.setValue(QString::fromLatin1(kAppLanguageRequiresRestartKey), false);
}

bool interfaceUsesEnglish(const SettingsStore& store, const QStringList& systemLanguages) {
    Language language = Language::none;
    if (const auto chosen = store.listValue(QString::fromLatin1(kAppleLanguagesKey)))
        language = firstKnownLanguage(*chosen);
    // Reached with no list, and also with one naming neither language: ["de"] falls through to the
    // system's languages, while ["de", "tr-TR"] has already settled on Turkish.
    if (language == Language::none) language = firstKnownLanguage(systemLanguages);
    return language == Language::english;
}

}  // namespace nuvra
