#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace nuvra {

// Pages of the maker's web site that the settings window opens.
namespace SettingsLinks {

inline constexpr const char* kPrivacyPolicyPage = "privacy-policy.php";
inline constexpr const char* kSupportPage = "support.php";
inline constexpr const char* kTermsOfUsePage = "terms-of-use.php";

// "tr" or "en": the stored choice when it is Turkish or English; otherwise the language the
// application runs in (its first preferred localisation), English only when that starts with "en".
QString websiteLanguageCode(const QString& storedLanguagePreference, const QStringList& preferredLocalizations);
// https://<site>/nuvra/<page>?lang=<code>
QUrl websiteURL(const QString& page, const QString& languageCode);

}  // namespace SettingsLinks

// The support page's one rule: clearing the figures needs figures.
inline bool clearPerformanceEnabled(bool hasPerformanceMetrics) { return hasPerformanceMetrics; }

}  // namespace nuvra
