/*
 * Turns an update status into the title, symbol, tint and optional lines of the updates page. The
 * functions depend only on their argument and keep no state, so the page can call them in any
 * order on one snapshot.
 */
#include "Views/Settings/UpdatesPageState.h"

#include "Core/Localization.h"

namespace nuvra::UpdatesPage {

QString statusTitle(const SettingsUpdateStatus& status) {
    if (status.hasStatusError) return localized("Kontrol edilemedi");
    switch (status.latestUpdateKind) {
        case SettingsUpdateKind::normal:
            return localized("Normal Güncelleme");
        case SettingsUpdateKind::critical:
            return localized("Kritik Güncelleme");
        case SettingsUpdateKind::mandatory:
            return localized("Zorunlu Güncelleme");
        case SettingsUpdateKind::none:
            break;
    }
    return localized("Güncel");
}

QString statusSymbol(const SettingsUpdateStatus& status) {
    // Tests in the same order as statusTitle(), so the symbol and the title describe the same
    // case.
    if (status.hasStatusError) return QString::fromLatin1(kWarningSymbol);
    switch (status.latestUpdateKind) {
        case SettingsUpdateKind::normal:
            return QStringLiteral("arrow.down.circle.fill");
        case SettingsUpdateKind::critical:
            return QString::fromLatin1(kWarningSymbol);
        case SettingsUpdateKind::mandatory:
            return QStringLiteral("exclamationmark.octagon.fill");
        case SettingsUpdateKind::none:
            break;
    }
    return QString::fromLatin1(kDoneSymbol);
}

StateTint statusTint(const SettingsUpdateStatus& status) {
    // Red is tested first, so a critical update with requiresMandatoryUpdate set is red, not
    // orange. The mandatory kind alone does not give red; the flag decides.
    if (status.hasStatusError || status.requiresMandatoryUpdate) return StateTint::red;
    if (status.latestUpdateKind == SettingsUpdateKind::critical) return StateTint::orange;
    return StateTint::secondary;
}

bool showsStatusDetail(const SettingsUpdateStatus& status) {
    return status.statusDetail && !status.statusDetail->isEmpty();
}

std::optional<QString> lastCheckLine(const SettingsUpdateStatus& status) {
    // No value tells the page to hide the line.
    if (!status.lastCheckText) return std::nullopt;
    return localizedFormat("Son denetim: %@", *status.lastCheckText);
}

}  // namespace nuvra::UpdatesPage
