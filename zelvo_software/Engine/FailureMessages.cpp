/*
 * Turns exceptions and failure titles into localized texts for the user. An exception is sorted by
 * its type, then by its code or domain, and the context text decides between wordings where one
 * code can mean several things. A message and its suggestion are joined into one string, and
 * whatever is not recognised ends in a general text. Titles take a separate road: a keyword table
 * searched in order over title and context. Contexts are matched by Turkish words inside them, so
 * rewording a context at a call site can change the message shown.
 */
#include "Engine/FailureMessages.h"

#include <QLocale>
#include <array>
#include <initializer_list>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Models/ArchiveError.h"
#include "Vault/VolumeDecryptor.h"

namespace nuvra {

namespace {

// Locale-aware, case-insensitive containment (Turkish case rules: "İ" lowers to "i", "I" to "ı").
bool containsAny(const QString& text, std::initializer_list<const char*> keywords) {
    // Text and keyword are lowered by the same rules, whatever the user's own locale is. "İZİN"
    // becomes "izin" and matches, while "IZIN" with plain capitals becomes "ızın" and does not.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString folded = turkish.toLower(text);
    for (const char* keyword : keywords) {
        // A keyword may stand inside a longer word, which lets stems match inflected forms:
        // "oluştur" is found in "oluşturma", and "kasa aç" in "kasa açma".
        if (folded.contains(turkish.toLower(QString::fromUtf8(keyword)))) return true;
    }
    return false;
}

// Keywords shared by the title table and the context tests.
constexpr std::initializer_list<const char*> kPasswordWords{"şifre", "parola"};
constexpr std::initializer_list<const char*> kOpeningWords{"kasa aç", "arşiv aç"};
// These words choose the title row and also make isCreationContext() true, so a word added here
// changes the error messages as well as the title.
constexpr std::initializer_list<const char*> kCreationWords{"oluştur", "toplu"};
constexpr std::initializer_list<const char*> kExportWords{"dışa aktar", "çıkart"};
// "doğrulama" counts for the title only. It is not among kHealthWords, so a verification context
// gets the check title but not the health wording of the messages.
constexpr std::initializer_list<const char*> kCheckWords{"sağlık", "doğrulama"};
constexpr std::initializer_list<const char*> kComparisonWords{"karşılaştır"};
constexpr std::initializer_list<const char*> kAccessWords{"erişim", "izin"};
constexpr std::initializer_list<const char*> kFailureWords{"hata", "başarısız"};  // the title alone
constexpr std::initializer_list<const char*> kHealthWords{"sağlık", "health"};

// Holds the source texts; joined() passes them through localized() at each use, which lets the
// constants below be constexpr.
struct Pair {
    const char* message;
    const char* suggestion;  // nullptr: the message alone
};

constexpr Pair kHealthIntegrity{
    NUVRA_TEXT("Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı."),
    NUVRA_TEXT("Kasayı kilitleyip yeniden açın. Sorun sürerse kasa dosyası değişmiş veya bozulmuş olabilir.")};
constexpr Pair kOpeningFailed{NUVRA_TEXT("Kasa açılamadı."),
                              NUVRA_TEXT("Şifreyi ve varsa anahtar dosyasını kontrol edip tekrar deneyin.")};
// While a vault is made, the same cases mean an item or a field that cannot go into it.
constexpr Pair kCreationFailed{NUVRA_TEXT("Kasa oluşturulamadı."),
                               NUVRA_TEXT("Kaydetme konumunu ve seçilen dosyaları kontrol edip yeniden deneyin.")};
constexpr Pair kCreationHeaderFailed{NUVRA_TEXT("Kasa oluşturulamadı."),
                                     NUVRA_TEXT("Şifre ipucunu kısaltıp (en fazla 2.048 bayt) yeniden deneyin.")};
constexpr Pair kExpired{NUVRA_TEXT("Bu kasanın süresi dolmuş. İçerik artık açılamıyor."), nullptr};
constexpr Pair kBeyondLimits{NUVRA_TEXT("Bu içerik güvenlik sınırlarını aşıyor."),
                             NUVRA_TEXT("Güvendiğiniz bir kaynaktan alınmış daha küçük bir kasa seçin.")};
constexpr Pair kPreviewTooLarge{NUVRA_TEXT("Bu dosya burada önizlenemiyor."), NUVRA_TEXT("Dosyayı dışa aktarıp açın.")};
constexpr Pair kCancelled{NUVRA_TEXT("İşlem iptal edildi."), nullptr};
constexpr Pair kBiometrics{NUVRA_TEXT("Kimlik doğrulaması tamamlanamadı."),
                           NUVRA_TEXT("Hesap parolanız veya parmak izinizle tekrar deneyin.")};
constexpr Pair kHealthGeneral{
    NUVRA_TEXT("Sağlık kontrolü tamamlanamadı."),
    NUVRA_TEXT("Kasayı kilitleyip yeniden açın, ardından sağlık kontrolünü tekrar çalıştırın.")};
constexpr Pair kGeneral{NUVRA_TEXT("İşlem şu anda tamamlanamadı."),
                        NUVRA_TEXT("Dosyaları, izinleri ve boş disk alanını kontrol edip tekrar deneyin.")};

constexpr Pair kNoPermission{NUVRA_TEXT("Bu dosya veya klasöre erişim izni yok."),
                             NUVRA_TEXT("Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")};
constexpr Pair kMissingFile{NUVRA_TEXT("Seçilen dosya artık bulunduğu konumda yok."),
                            NUVRA_TEXT("Dosyayı yeniden seçin.")};
constexpr Pair kFileExists{NUVRA_TEXT("Aynı isimde bir dosya zaten var."),
                           NUVRA_TEXT("Farklı bir ad veya konum seçin.")};
constexpr Pair kNoSpace{NUVRA_TEXT("Diskte yeterli boş alan yok."),
                        NUVRA_TEXT("Biraz boş alan açın veya farklı bir disk seçin.")};
constexpr Pair kNoLocationPermission{
    NUVRA_TEXT("Bu konuma erişim izni yok."),
    NUVRA_TEXT("Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")};
constexpr Pair kNoConnection{NUVRA_TEXT("İnternet bağlantısı kurulamadı."),
                             NUVRA_TEXT("Bağlantınızı kontrol edip tekrar deneyin.")};

QString joined(const Pair& pair) {
    return FailureMessages::joinMessage(
        localized(pair.message), pair.suggestion ? std::optional<QString>(localized(pair.suggestion)) : std::nullopt);
}

// Both spellings lead to the same table of errno values in systemErrorMessage().
bool isPosixDomain(const QString& domain) {
    return domain == QLatin1String("POSIX") || domain == QLatin1String("NSPOSIXErrorDomain");
}

QString archiveErrorMessage(const ArchiveError& error, const QString& context) {
    switch (error.code()) {
        case ArchiveError::failedDeserialization:
        case ArchiveError::invalidArchiveState:
        case ArchiveError::invalidHeader:
            // Health is asked before creation, so a context holding words of both, such as "toplu
            // sağlık", gets the health text.
            if (FailureMessages::isHealthContext(context)) return joined(kHealthIntegrity);
            // While a vault is made, a header failure points to the password hint and the other
            // two codes point to the location and the chosen files. Outside creation and health
            // the three share the opening text.
            if (FailureMessages::isCreationContext(context))
                return joined(error.code() == ArchiveError::invalidHeader ? kCreationHeaderFailed : kCreationFailed);
            return joined(kOpeningFailed);
        case ArchiveError::expiredArchive:
            return joined(kExpired);
        case ArchiveError::extractionLimitExceeded:
            return joined(kBeyondLimits);
        case ArchiveError::previewTooLarge:
            return joined(kPreviewTooLarge);
        case ArchiveError::cancelled:
            return joined(kCancelled);
        // Codes without a text of their own here use the description and suggestion the error
        // itself carries.
        default:
            return FailureMessages::joinMessage(error.errorDescription(), error.recoverySuggestion());
    }
}

}  // namespace

bool FailureMessages::isHealthContext(const QString& context) { return containsAny(context, kHealthWords); }
bool FailureMessages::isCreationContext(const QString& context) { return containsAny(context, kCreationWords); }

QString FailureMessages::joinMessage(const QString& message, const std::optional<QString>& suggestion) {
    // Without this a blank suggestion would leave the heading "Ne yapabilirsiniz:" with nothing
    // under it.
    if (!suggestion || suggestion->trimmed().isEmpty()) return message;
    return localizedFormat("%@\n\nNe yapabilirsiniz:\n%@", message, *suggestion);
}

std::optional<QString> FailureMessages::systemErrorMessage(const SystemError& error) {
    const QString& domain = error.domain();
    const int code = error.code();
    if (isPosixDomain(domain)) {
        // The codes are errno values: 1 is EPERM and 13 is EACCES, two refusals that read the same
        // to the user. Below, 2 is ENOENT, 17 is EEXIST and 28 is ENOSPC.
        if (code == 1 || code == 13) return joined(kNoPermission);
        if (code == 2) return joined(kMissingFile);
        if (code == 17) return joined(kFileExists);
        if (code == 28) return joined(kNoSpace);
        // No text for this code: userMessage() then falls through to its general one.
        return std::nullopt;
    }
    if (domain == QLatin1String("NSCocoaErrorDomain")) {
        if (code == 4) return joined(kMissingFile);
        // In the Cocoa domain 257 is a refused read and 513 a refused write.
        if (code == 257 || code == 513) return joined(kNoLocationPermission);
        if (code == 640) return joined(kNoSpace);
        return std::nullopt;
    }
    // The code is not looked at, so every error of this domain is reported as a missing
    // connection.
    if (domain == QLatin1String("NSURLErrorDomain")) return joined(kNoConnection);
    return std::nullopt;
}

QString FailureMessages::userMessage(const std::exception& error, const QString& context) {
    // The most specific knowledge comes first: an ArchiveError is settled here by its code, and
    // only a SystemError without a match goes on to the general text at the end.
    if (const auto* archive = dynamic_cast<const ArchiveError*>(&error)) return archiveErrorMessage(*archive, context);
    if (dynamic_cast<const TaskCancelled*>(&error)) return joined(kCancelled);
    if (const auto* system = dynamic_cast<const SystemError*>(&error)) {
        // A box that does not open, or is too short to be one, is what a wrong password looks like on
        // every road: it reads as the opening's password failure, not as a failure of no known kind.
        if (VolumeDecryptor::isWrongKeyOrDamage(*system))
            return archiveErrorMessage(ArchiveError(ArchiveError::invalidArchiveState), context);
        if (system->domain() == QLatin1String("ArchiveEngine.Biometrics")) return joined(kBiometrics);
        if (std::optional<QString> text = systemErrorMessage(*system)) return *text;
    }
    return joined(isHealthContext(context) ? kHealthGeneral : kGeneral);
}

QString FailureMessages::userMessage(const std::exception_ptr& error, const QString& context) {
    // An exception_ptr can only be examined by throwing it again. A null pointer throws nothing,
    // and an object not derived from std::exception is swallowed by the second handler; both
    // arrive at the general text below.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userMessage(e, context);
    } catch (...) {
    }
    return joined(isHealthContext(context) ? kHealthGeneral : kGeneral);
}

QString FailureMessages::failureTitle(const QString& title, const QString& context) {
    // Joining the two lets a keyword of two words match across them: title "Kasa" with context
    // "açma" contains "kasa aç".
    const QString text = title + QLatin1Char(' ') + context;
    struct Row {
        std::initializer_list<const char*> keywords;
        const char* title;
    };
    // The order of the rows is the priority. "Şifre ile dışa aktarma" holds a password word and an
    // export word and gets the password title, because that row stands first.
    static const Row rows[] = {
        {kPasswordWords, NUVRA_TEXT("Şifreleri kontrol edin")},
        {kOpeningWords, NUVRA_TEXT("Kasa açılamadı")},
        {kCreationWords, NUVRA_TEXT("Kasa oluşturulamadı")},
        {kExportWords, NUVRA_TEXT("Dışa aktarılamadı")},
        {kCheckWords, NUVRA_TEXT("Kontrol tamamlanamadı")},
        {kComparisonWords, NUVRA_TEXT("Karşılaştırma tamamlanamadı")},
        {kAccessWords, NUVRA_TEXT("Erişim izni gerekiyor")},
    };
    for (const Row& row : rows) {
        if (containsAny(text, row.keywords)) return localized(row.title);
    }
    // Only the title is searched here, so a context that mentions "hata" does not replace a title
    // that already says something definite. A title without a match is returned as it was given.
    if (containsAny(title, kFailureWords)) return localized("İşlem tamamlanamadı");
    return title;
}

}  // namespace nuvra
