/*
 * Builds the addresses of the maker's web pages in two steps: websiteLanguageCode settles on "tr"
 * or "en", and the caller hands that code to websiteURL with a page name.
 */
#include "Views/Settings/SettingsLinks.h"

#include "Core/EnumTraits.h"
#include "Models/SettingsEnums.h"

namespace nuvra::SettingsLinks {

namespace {

constexpr const char* kSiteRoot = "https://zelvosoftware.com/nuvra/";

}  // namespace

QString websiteLanguageCode(const QString& storedLanguagePreference, const QStringList& preferredLocalizations) {
    const auto preference = enumFromRawValue<AppLanguagePreference>(storedLanguagePreference);
    if (preference == AppLanguagePreference::turkish) return QStringLiteral("tr");
    if (preference == AppLanguagePreference::english) return QStringLiteral("en");
    // isEmpty() is tested first because first() needs a non-empty list. "en-US" gives "en";
    // "de-DE" or an empty list falls through to "tr".
    if (!preferredLocalizations.isEmpty() && preferredLocalizations.first().startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    return QStringLiteral("tr");
}

QUrl websiteURL(const QString& page, const QString& languageCode) {
    return QUrl(QString::fromLatin1(kSiteRoot) + page + QStringLiteral("?lang=") + languageCode);
}

}  // namespace nuvra::SettingsLinks
