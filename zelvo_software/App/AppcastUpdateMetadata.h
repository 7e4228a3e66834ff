#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// How urgent an update is, as the feed marks it.
enum class AppUpdateKind { none, normal, critical, mandatory };

QString rawValue(AppUpdateKind kind);
// "Güncel", "Normal Güncelleme", ... in the interface language.
QString displayName(AppUpdateKind kind);
// The status symbol that goes with a kind.
QString statusSymbol(AppUpdateKind kind);

// One item of the update feed.
struct AppcastUpdateMetadata {
    std::optional<QString> shortVersion;
    std::optional<QString> buildNumber;
    std::optional<QString> title;
    std::optional<QString> detail;
    AppUpdateKind kind = AppUpdateKind::normal;

    // The short version when not empty, else the build number when not empty.
    std::optional<QString> versionText() const;
    friend bool operator==(const AppcastUpdateMetadata&, const AppcastUpdateMetadata&) = default;
};

}  // namespace nuvra
