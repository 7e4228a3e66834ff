/*
 * Gives an update kind its raw text, its display name in the interface language and its status
 * symbol, all from one table, and picks the text that stands for an entry's version.
 */
#include "App/AppcastUpdateMetadata.h"

#include "Core/Localization.h"

namespace nuvra {

namespace {

struct KindRow {
    AppUpdateKind kind;
    const char* raw;
    const char* name;
    const char* symbol;
};

// The rows keep the order of the AppUpdateKind enumerators, because row() uses the enumerator's
// value as the index: critical is 2 and reads the third row. Reordering one side alone gives wrong
// names.
constexpr KindRow kKinds[] = {
    {AppUpdateKind::none, "none", NUVRA_TEXT("Güncel"), "checkmark.circle.fill"},
    {AppUpdateKind::normal, "normal", NUVRA_TEXT("Normal Güncelleme"), "arrow.down.circle.fill"},
    {AppUpdateKind::critical, "critical", NUVRA_TEXT("Kritik Güncelleme"), "exclamationmark.triangle.fill"},
    {AppUpdateKind::mandatory, "mandatory", NUVRA_TEXT("Zorunlu Güncelleme"), "exclamationmark.octagon.fill"},
};

const KindRow& row(AppUpdateKind kind) { return kKinds[static_cast<int>(kind)]; }

}  // namespace

QString rawValue(AppUpdateKind kind) { return QString::fromLatin1(row(kind).raw); }

QString displayName(AppUpdateKind kind) { return localized(row(kind).name); }

QString statusSymbol(AppUpdateKind kind) { return QString::fromLatin1(row(kind).symbol); }

std::optional<QString> AppcastUpdateMetadata::versionText() const {
    if (shortVersion && !shortVersion->isEmpty()) return shortVersion;
    if (buildNumber && !buildNumber->isEmpty()) return buildNumber;
    return std::nullopt;
}

}  // namespace nuvra
