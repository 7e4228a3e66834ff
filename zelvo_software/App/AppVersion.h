#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace nuvra {

// The installed version and the ordering of version texts.
namespace AppVersion {

inline constexpr const char* kShortVersionKey = "CFBundleShortVersionString";
inline constexpr const char* kBuildNumberKey = "CFBundleVersion";
inline constexpr const char* kFallbackShortVersion = "2.2";
inline constexpr const char* kFallbackBuildNumber = "4";

// The value the build recorded under an information key; absent or not a text gives the fallback.
QString installedValue(const QVariant& recorded, const char* fallback);

QString shortVersion();
QString buildNumber();

// "v2.2 (4)": the short version (blank reads the fallback) and, unless blank, the build in parentheses.
QString fullVersionString(const QString& shortVersion, const std::optional<QString>& build);
// The installed version's full text.
QString installedFullVersionString();
// "Sürüm 2.2 (Derleme 4)" in the interface language.
QString displayString();

// One integer per run of number characters; a run with any non-ASCII digit, or past 2^63 - 1, reads 0.
QList<qint64> numericComponents(const QString& version);

// -1: left is older, 0: same, 1: left is newer. Missing components count as 0; a numeric tie between
// different texts is settled by a natural, locale-aware text order.
int compare(const QString& left, const QString& right);

}  // namespace AppVersion

}  // namespace nuvra
