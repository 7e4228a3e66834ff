/*
 * Supplies the texts shown for the settings enumerations. Short names come from the enumerator's
 * raw text, passed through localization; the longer explanations are Turkish source texts chosen
 * by a switch and localized the same way. Overloading on the enumeration type picks the right
 * function.
 */
#include "Models/SettingsEnums.h"

#include "Core/Localization.h"

namespace nuvra {

namespace {
// The raw text doubles as the text to look up, so changing a raw value also changes which
// translation is found. The UTF-8 buffer is a temporary that lives until the call has returned, so
// its pointer must not be kept in a variable.
template <typename E>
QString localizedRaw(E value) {
    return localized(rawValue(value).toUtf8().constData());
}
}  // namespace

QString displayName(CompressionLevel value) { return localizedRaw(value); }
QString displayName(PreviewSearchScope value) {
    // Goes through localizedAs with kSearchScope instead of localizedRaw, so it needs its own
    // body.
    return localizedAs(rawValue(value).toUtf8().constData(), kSearchScope);
}
QString displayName(PackagingMode value) { return localizedRaw(value); }
QString displayName(PackagingVerificationMode value) { return localizedRaw(value); }
QString displayName(MetadataProtectionMode value) { return localizedRaw(value); }
QString title(NotificationPermissionState value) { return localizedRaw(value); }

// Has no default branch, which lets compilers that check switches over enumerations point out a
// mode without a text.
QString detailText(PackagingVerificationMode value) {
    switch (value) {
        case PackagingVerificationMode::inlineVerification:
            return localized("Kasa hazır sayılmadan önce doğrulama tamamlanır; en güvenli ama en yavaş moddur.");
        case PackagingVerificationMode::background:
            return localized("Kasa oluşturma hemen tamamlanır; bütünlük kontrolü arka planda devam eder.");
        case PackagingVerificationMode::smart:
            return localized("Küçük kasalar işlem içinde, büyük kasalar arka planda doğrulanır.");
    }
    // Reached only by a value outside the enumerators, which then shows as an empty text.
    return {};
}

// The wording should stay in step with PackagingSettings::applyMetadataProtection, where
// aggressive also turns on the standard stripping.
QString detailText(MetadataProtectionMode value) {
    switch (value) {
        case MetadataProtectionMode::disabled:
            return localized("Üst veri temizliği kapalı.");
        case MetadataProtectionMode::standard:
            return localized(
                "Görsel, PDF, video ve OpenXML belgelerde temel üst veri temizliği uyumluluk odaklı uygulanır.");
        case MetadataProtectionMode::aggressive:
            return localized(
                "Temel temizliğe ek olarak görseller yeniden işlenir; ICC profili ve üst veri yan dosyaları hariç "
                "tutulur.");
    }
    return {};
}

// Separates unknown, a state not read yet, from notDetermined, where the user has not been asked.
QString detailText(NotificationPermissionState value) {
    switch (value) {
        case NotificationPermissionState::unknown:
            return localized("Bildirim durumu henüz okunamadı.");
        case NotificationPermissionState::notDetermined:
            return localized("İzin henüz sorulmadı. Özelliği açınca sistem izin ister.");
        case NotificationPermissionState::authorized:
            return localized("Arka plandaki tamamlanan işler için açılır bildirim ve ses kullanılabilir.");
        case NotificationPermissionState::provisional:
            return localized(
                "Bildirimler sessiz teslim edilebilir; açılır bildirim davranışı masaüstünün ayarlarına bağlıdır.");
        case NotificationPermissionState::denied:
            return localized(
                "Bu uygulamanın bildirimleri kapalı. Masaüstünüzün bildirim ayarlarından yeniden açmanız "
                "gerekir.");
    }
    return {};
}

}  // namespace nuvra
