/*
 * Turns stored interface settings and notification state into the texts, tags and tints the
 * interface page shows. The functions keep no state of their own; applyLanguageSelection is the
 * one that writes to the store. Stored words pass through the enum conversion first, so an
 * unreadable language tag is labelled and described as the system choice.
 */
#include "Views/Settings/InterfacePageState.h"

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Desktop/NotificationDelivery.h"
#include "Models/AppLanguagePreference.h"
#include "Views/Settings/BoundSettings.h"

namespace nuvra::InterfacePage {

QStringList languageOptions() {
    QStringList tags;
    for (AppLanguagePreference preference : allCases<AppLanguagePreference>()) tags.append(rawValue(preference));
    return tags;
}

QString languageOptionLabel(const QString& tag) {
    // An unknown tag falls back to system, and system leaves the switch for the final return, so
    // there is a label for every input.
    switch (enumFromRawValue<AppLanguagePreference>(tag).value_or(AppLanguagePreference::system)) {
        case AppLanguagePreference::turkish:
            return localized("Türkçe");
        case AppLanguagePreference::english:
            return localized("İngilizce");
        case AppLanguagePreference::system:
            break;
    }
    return localized("Sistem");
}

QString languageDescription(const QString& stored) {
    switch (enumFromRawValue<AppLanguagePreference>(stored).value_or(AppLanguagePreference::system)) {
        case AppLanguagePreference::turkish:
            return localized("Uygulama arayüzü Türkçe açılır.");
        case AppLanguagePreference::english:
            return localized("Uygulama İngilizce arayüzle açılır.");
        case AppLanguagePreference::system:
            break;
    }
    return localized("Uygulama sistemin dil tercihlerini kullanır.");
}

bool applyLanguageSelection(SettingsStore& store, const QString& tag) {
    // Comparing with the stored tag first keeps a repeated pick from raising the restart notice.
    if (tag == textSetting(store, BoundSetting::appLanguagePreference)) return false;
    const auto preference = enumFromRawValue<AppLanguagePreference>(tag);
    // An unknown tag leaves here, before the first write, so the three steps below run together or
    // not at all.
    if (!preference) return false;
    writeSetting(store, BoundSetting::appLanguagePreference, tag);
    apply(*preference, store);
    // Set on every accepted change, including a return to an earlier language, because the check
    // above knows the stored tag and not the language the application started in.
    writeSetting(store, BoundSetting::appLanguageRequiresRestart, true);
    return true;
}

PermissionBadge permissionBadge(NotificationPermissionState state) {
    return {title(state), permitsNotificationDelivery(state) ? StateTint::green : StateTint::secondary};
}

NotificationServerRow notificationServerRow(NotificationPermissionState state,
                                            const std::optional<NotificationServerStatus>& server) {
    // With no server result the engine's permission state decides the row; past this line that
    // state is no longer used.
    if (!server) return {permissionBadge(state), detailText(state)};
    if (!server->isAvailable)
        return {{localized("Yanıt Yok"), StateTint::secondary},
                localized("Oturumda yanıt veren bir bildirim hizmeti yok; bildirim gösterilemez. Masaüstünüzün "
                          "bildirim hizmetini başlatıp \"Durumu Yenile\"ye basın.")};
    const PermissionBadge answers{localized("Yanıt Veriyor"), StateTint::green};
    if (server->name.isEmpty())
        return {answers, localized("Masaüstünün bildirim hizmeti yanıt veriyor: tamamlanan işler açılır bildirimle "
                                   "duyurulabilir.")};
    // Joins name and version with a space, so "Server" and "1.2" give "Server 1.2"; without a
    // version the name stands alone and no trailing space appears.
    const QString who = server->version.isEmpty() ? server->name : server->name + u' ' + server->version;
    return {answers,
            localizedFormat("Bildirimleri %@ gösteriyor: tamamlanan işler açılır bildirimle duyurulabilir.", who)};
}

bool testNotificationEnabled(bool showCompletionNotifications) { return showCompletionNotifications; }

}  // namespace nuvra::InterfacePage
