/*
 * Gives each failure case its Turkish description and recovery suggestion, and tests whether a
 * stored exception is a given case. The case number from position() picks a row of one constant
 * table. The row's keys go through localized() when text for the user is wanted, while what()
 * hands out the bare description key. The rows carry no case names, so they must stay in the order
 * of the Code enumerators.
 */
#include "Models/ArchiveError.h"

#include <array>

#include "Core/Localization.h"

namespace nuvra {

namespace {

// Cases 2, 4 and 9 (failedDeserialization, invalidArchiveState, invalidHeader) share this text and
// the next one, so the message does not tell them apart.
constexpr const char* kReopenFailed = NUVRA_TEXT("Kasa açılamadı.");
constexpr const char* kCheckPassword = NUVRA_TEXT("Şifreyi ve varsa anahtar dosyasını kontrol edip yeniden deneyin.");
// Shared by cases 1 and 20, failedSerialization and zipWriterInvariantFailed.
constexpr const char* kCheckLocation =
    NUVRA_TEXT("Kaydetme konumunu ve seçilen dosyaları kontrol edip yeniden deneyin.");
// Shared by cases 5, 17 and 18, which reject a path, an entry or a kind of content.
constexpr const char* kRecreateFromTrusted =
    NUVRA_TEXT("Bu kasayı güvenilir bir kaynaktan yeniden oluşturup tekrar deneyin.");
// Shared by cases 10, 11 and 21.
constexpr const char* kGeneralSuggestion = NUVRA_TEXT("Dosyaları ve izinleri kontrol edip yeniden deneyin.");

// One row of kTexts. A new Code needs a row at the same index and a higher caseCount; a list that
// is too short still compiles and leaves null pointers in its last rows.
struct Texts {
    const char* description;
    // Null means that there is nothing to suggest, as in the last row.
    const char* suggestion;
};

// Indexed by position.
constexpr std::array<Texts, ArchiveError::caseCount> kTexts{{
    {NUVRA_TEXT("Bu dosya Nuvra kasası olarak okunamadı."), NUVRA_TEXT("Doğru .nv dosyasını seçtiğinizden emin olun.")},
    {NUVRA_TEXT("Kasa oluşturulamadı."), kCheckLocation},
    {kReopenFailed, kCheckPassword},
    {NUVRA_TEXT("Devam etmek için şifre girin veya anahtar dosyası seçin."),
     NUVRA_TEXT("Şifrenizi girin veya anahtar dosyanızı seçin.")},
    {kReopenFailed, kCheckPassword},
    {NUVRA_TEXT("Bu dosya güvenli şekilde açılamıyor."), kRecreateFromTrusted},
    {NUVRA_TEXT("Bu dosya veya klasöre erişim izni yok."),
     NUVRA_TEXT("Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")},
    {NUVRA_TEXT("Anahtar dosyası okunamadı veya bu kasa ile eşleşmiyor."),
     NUVRA_TEXT("Bu kasa için kullanılan doğru anahtar dosyasını seçin.")},
    {NUVRA_TEXT("Bu kasadaki sıkıştırma türü desteklenmiyor."),
     NUVRA_TEXT("Kasayı güncel Nuvra sürümüyle yeniden oluşturup tekrar deneyin.")},
    {kReopenFailed, kCheckPassword},
    {NUVRA_TEXT("Bu içerikte aynı konuma yazılacak birden fazla öğe var."), kGeneralSuggestion},
    {NUVRA_TEXT("Bu kasanın süresi dolmuş."), kGeneralSuggestion},
    {NUVRA_TEXT("Bu işlem için yeterli boş disk alanı yok."),
     NUVRA_TEXT("Biraz boş alan açın veya farklı bir disk seçin.")},
    {NUVRA_TEXT("Seçilen içerik Nuvra sınırını aşıyor."),
     NUVRA_TEXT("Tek dosya en fazla 4 GB, toplam içerik en fazla 32 GB, klasörlerle birlikte öğe sayısı en fazla 25.000 "
                "olabilir.")},
    {NUVRA_TEXT("Ana şifre ile gizli şifre aynı olamaz."),
     NUVRA_TEXT("Ana şifre ile gizli şifrenin farklı olduğundan emin olun.")},
    {NUVRA_TEXT("Bu içerik güvenlik sınırlarını aşıyor."),
     NUVRA_TEXT("Daha küçük veya güvenilir kaynaktan alınmış bir kasa seçin.")},
    {NUVRA_TEXT("Bu dosya burada önizlemek için çok büyük."), NUVRA_TEXT("Dosyayı dışa aktarıp açın.")},
    {NUVRA_TEXT("Kasadaki öğelerden biri güvenli şekilde açılamıyor."), kRecreateFromTrusted},
    {NUVRA_TEXT("Bu içerik Nuvra tarafından desteklenmiyor."), kRecreateFromTrusted},
    {NUVRA_TEXT("Bu kasa Nuvra'in desteklemediği bir sürümle oluşturulmuş. Bu sürüm yalnızca v11 kasaları açar."),
     NUVRA_TEXT("Eski kasayı önceki Nuvra sürümünde dışa aktarın veya yeni Nuvra ile yeniden oluşturun.")},
    {NUVRA_TEXT("Kasa oluşturulurken dosya listesi tamamlanamadı."), kCheckLocation},
    {NUVRA_TEXT("İşlem yarıda kaldı."), kGeneralSuggestion},
    {NUVRA_TEXT("Seçilen dosyalardan biri artık bulunamıyor."),
     NUVRA_TEXT("Eksik dosyayı yeniden seçin veya listeden kaldırın.")},
    {NUVRA_TEXT("Üst veri koruması uygulanamadı."),
     NUVRA_TEXT("Üst veri korumasını Ayarlar'da dengeli moda alıp yeniden deneyin; maksimum modda temizlenemeyen "
                "dosyalar güvenlik için arşivlenmez.")},
    {NUVRA_TEXT("Kasa kaydedilemedi."),
     NUVRA_TEXT("Hedef dosyayı kapatın, farklı bir ad seçin veya başka bir klasöre kaydedin.")},
    {NUVRA_TEXT("İşlem iptal edildi."), nullptr},
}};

}  // namespace

bool ArchiveError::holds(const std::exception_ptr& error, Code code) noexcept {
    if (!error) return false;
    try {
        // The content of an exception_ptr is reached by rethrowing it and letting the handlers
        // sort it. Since this function is noexcept, the catch-all is needed: a foreign exception
        // that got past it would terminate the program.
        std::rethrow_exception(error);
    } catch (const ArchiveError& e) {
        // Also reached for classes derived from ArchiveError. A stored cancelled asked about as
        // accessDenied gives false here.
        return e.code() == code;
    } catch (...) {
    }
    return false;
}

// The index is not range-checked, so the code must be one of the enumerators, 0 to 25.
const char* ArchiveError::descriptionKey() const noexcept { return kTexts[position()].description; }
const char* ArchiveError::suggestionKey() const noexcept { return kTexts[position()].suggestion; }

QString ArchiveError::errorDescription() const { return localized(descriptionKey()); }

std::optional<QString> ArchiveError::recoverySuggestion() const {
    // The null key is filtered out before localized() is called; for cancelled, row 25, the result
    // is nullopt.
    if (const char* key = suggestionKey()) return localized(key);
    return std::nullopt;
}

}  // namespace nuvra
