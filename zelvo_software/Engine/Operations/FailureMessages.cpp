#include "Engine/Operations/FailureMessages.h"

#include <QLocale>
#include <array>
#include <cerrno>
#include <initializer_list>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/JsonCodec.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Engine/Operations/PlaceFailureMessages.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Planning/MetadataSanitizing.h"
#include "FileService/Temporary/TemporaryRoot.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"
#include "Models/MetadataAuditReport.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/Packaging/CarrierPicture.h"
#include "Vault/Reading/VolumeDecryptor.h"

namespace nuvra {

namespace {

// Locale-aware, case-insensitive containment (Turkish case rules: "İ" lowers to "i", "I" to "ı").
bool containsAny(const QString& text, std::initializer_list<const char*> keywords) {
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString folded = turkish.toLower(text);
    for (const char* keyword : keywords) {
        if (folded.contains(turkish.toLower(QString::fromUtf8(keyword)))) return true;
    }
    return false;
}

// Keywords shared by the title table and the context tests.
constexpr std::initializer_list<const char*> kPasswordWords{"şifre", "parola"};
constexpr std::initializer_list<const char*> kOpeningWords{"kasa aç", "arşiv aç"};
constexpr std::initializer_list<const char*> kCreationWords{"oluştur", "toplu"};
constexpr std::initializer_list<const char*> kExportWords{"dışa aktar", "çıkart"};
// Saving a report after its check or comparison succeeded: not a failure of the check.
constexpr std::initializer_list<const char*> kCertificateSaveWords{"sertifikası kaydedil"};
constexpr std::initializer_list<const char*> kComparisonReportSaveWords{"karşılaştırma raporu kaydedil"};
constexpr std::initializer_list<const char*> kCheckWords{"sağlık", "doğrulama"};
constexpr std::initializer_list<const char*> kComparisonWords{"karşılaştır"};
constexpr std::initializer_list<const char*> kAccessWords{"erişim", "izin"};
constexpr std::initializer_list<const char*> kFailureWords{"hata", "başarısız"};  // the title alone
constexpr std::initializer_list<const char*> kHealthWords{"sağlık", "health"};
// A check of a vault already written: its password was right when it was written.
constexpr std::initializer_list<const char*> kVerificationWords{"doğrulama"};
// Work on the chosen sources before a vault is made.
constexpr std::initializer_list<const char*> kSourceWords{"oluştur", "toplu", "üst veri"};

struct Pair {
    const char* message;
    const char* suggestion;  // nullptr: the message alone
};

constexpr Pair kHealthIntegrity{
    NUVRA_TEXT("Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı."),
    NUVRA_TEXT("Kasayı kilitleyip yeniden açın. Sorun sürerse kasa dosyası değişmiş veya bozulmuş olabilir.")};
// The reason, not the title again ("Kasa açılamadı"): a wrong password and a damaged file look alike here.
constexpr Pair kOpeningFailed{
    NUVRA_TEXT("Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş."),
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
                           NUVRA_TEXT("Hesap parolanızla tekrar deneyin.")};
constexpr Pair kHealthGeneral{
    NUVRA_TEXT("Sağlık kontrolü tamamlanamadı."),
    NUVRA_TEXT("Kasayı kilitleyip yeniden açın, ardından sağlık kontrolünü tekrar çalıştırın.")};
constexpr Pair kGeneral{NUVRA_TEXT("İşlem şu anda tamamlanamadı."),
                        NUVRA_TEXT("Dosyaları, izinleri ve boş disk alanını kontrol edip tekrar deneyin.")};

constexpr Pair kNoPermission{NUVRA_TEXT("Bu dosya veya klasöre erişim izni yok."),
                             NUVRA_TEXT("Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")};
constexpr Pair kMissingFile{NUVRA_TEXT("Seçilen dosya artık bulunduğu konumda yok."),
                            NUVRA_TEXT("Dosyayı yeniden seçin.")};
constexpr Pair kMissingDestination{NUVRA_TEXT("Seçilen hedef klasör yok."), NUVRA_TEXT("Var olan bir klasör seçin.")};
constexpr Pair kFileExists{NUVRA_TEXT("Aynı isimde bir dosya zaten var."),
                           NUVRA_TEXT("Farklı bir ad veya konum seçin.")};
constexpr Pair kNoSpace{NUVRA_TEXT("Diskte yeterli boş alan yok."),
                        NUVRA_TEXT("Biraz boş alan açın veya farklı bir disk seçin.")};
// The disk of the temporary folder, which may not be the destination's, is the one that is full.
constexpr Pair kTemporaryNoSpace{NUVRA_TEXT("Geçici klasörün bulunduğu diskte yeterli boş alan yok."),
                                 NUVRA_TEXT("Bu diskte yer açıp yeniden deneyin; hedef seçilen disk değil.")};
constexpr Pair kNameIsFolder{NUVRA_TEXT("Seçilen ad bir klasöre ait; bu ada dosya yazılamaz."),
                             NUVRA_TEXT("Klasörün içinde, uzantısıyla birlikte bir dosya adı seçin.")};
constexpr Pair kReadOnlyLocation{NUVRA_TEXT("Bu konum salt okunur bir diskte; buraya yazılamıyor."),
                                 NUVRA_TEXT("Farklı bir ad veya konum seçin.")};
constexpr Pair kNameTooLong{NUVRA_TEXT("Bir dosya adı veya yolu bu disk için çok uzun."),
                            NUVRA_TEXT("Farklı bir ad veya konum seçin.")};
constexpr Pair kNoLocationPermission{
    NUVRA_TEXT("Bu konuma erişim izni yok."),
    NUVRA_TEXT("Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")};
// A source that grew or shrank between planning and packing: a download or a program still writing it.
constexpr Pair kSourceChanged{NUVRA_TEXT("Bu dosya kasaya yazılırken değişti."),
                              NUVRA_TEXT("Dosyayı değiştiren işlem (indirme, kayıt) bittikten sonra yeniden deneyin.")};
// A planned source that was deleted or moved away before or while it was packed.
constexpr Pair kSourceRemoved{NUVRA_TEXT("Bu dosya kasaya yazılmadan önce veya yazılırken kaldırıldı."),
                              NUVRA_TEXT("Dosyayı yerine koyup yeniden deneyin veya listeden çıkarın.")};
constexpr Pair kTemporaryNotPrivate{
    NUVRA_TEXT("Geçici klasör yalnızca size ait değil; başka hesaplar içini görebilir."),
    NUVRA_TEXT("Klasörün izinlerini yalnızca sahibine açık olacak biçimde (700) değiştirip yeniden deneyin.")};
// A key file chosen for a new vault that is missing, a folder or no regular file: no vault exists yet to
// match it against.
constexpr Pair kKeyfileUnreadable{NUVRA_TEXT("Anahtar dosyası okunamıyor."),
                                  NUVRA_TEXT("Okunabilen, içinde veri olan bir dosyayı anahtar dosyası olarak seçin.")};
constexpr const char* kEmptyKeyfileSuggestion = NUVRA_TEXT("İçinde veri olan bir anahtar dosyası seçin.");
constexpr const char* kCarrierSuggestion = NUVRA_TEXT("Kasa içermeyen bir JPEG veya PNG görseli seçin.");
// The program that reads pictures, documents and movies is missing or broken: a fault of the installation.
constexpr const char* kUnstartedReaderSuggestion = NUVRA_TEXT(
    "Nuvra'yı yeniden kurun ya da bu dosyaları üst verileriyle eklemek için dengeli korumayla yeniden deneyin.");
constexpr Pair kNoConnection{NUVRA_TEXT("İnternet bağlantısı kurulamadı."),
                             NUVRA_TEXT("Bağlantınızı kontrol edip tekrar deneyin.")};

QString joined(const Pair& pair) {
    return FailureMessages::joinMessage(
        localized(pair.message), pair.suggestion ? std::optional<QString>(localized(pair.suggestion)) : std::nullopt);
}

bool isPosixDomain(const QString& domain) {
    return domain == QLatin1String("POSIX") || domain == QLatin1String("NSPOSIXErrorDomain");
}

// The texts of an existing case, joined.
QString caseMessage(ArchiveError::Code code) {
    const ArchiveError error(code);
    return FailureMessages::joinMessage(error.errorDescription(), error.recoverySuggestion());
}

bool isVerificationContext(const QString& context) {
    return !FailureMessages::isHealthContext(context) && containsAny(context, kVerificationWords);
}

// Content that decrypted (so the password was right) but does not hold together: a ZIP that disagrees
// with its manifest, a lying size or hash, a broken central directory or catalog.
QString damagedContentMessage(const QString& context) {
    if (FailureMessages::isHealthContext(context)) return joined(kHealthIntegrity);
    return caseMessage(ArchiveError::invalidArchiveEntry);
}

// A failure about the temporary folder (its root or an item in it).
bool isTemporaryItem(const std::optional<QString>& item) {
    if (!item) return false;
    const QString root = TemporaryRoot::rootPath();
    return *item == root || item->startsWith(root + u'/');
}

// Sources on disk are named by their absolute paths, entries of a vault by their paths inside it.
bool isSourcePath(const QString& item) { return item.startsWith(u'/'); }

// A source that cannot go into a vault, refused without saying what it is: rebuilding a vault is no advice
// for it.
QString unsupportedSourceMessage() {
    return FailureMessages::joinMessage(ArchiveError(ArchiveError::unsupportedArchiveContent).errorDescription(),
                                        localized(kCreationFailed.suggestion));
}

// A source whose path inside the vault would be deeper or longer than a vault path may be.
QString pathTooDeepMessage() {
    const auto depth = qint64(ArchivePaths::maximumComponents);
    const auto length = qint64(ArchivePaths::maximumCharacters);
    return FailureMessages::joinMessage(
        localized("Bu öğenin kasadaki yolu çok derin veya çok uzun."),
        localizedFormat("Klasörleri en fazla %@ ve %@ bir yol olacak biçimde düzenleyip yeniden deneyin.",
                        localizedCount("%d düzey", depth, depth), localizedCount("%d karakterlik", length, length)));
}

// `item`: the entry or source item the failure is about, when the thrower named one.
QString archiveErrorMessage(const ArchiveError& error, const QString& context, const std::optional<QString>& item) {
    switch (error.code()) {
        case ArchiveError::failedDeserialization:
        case ArchiveError::invalidArchiveState:
        case ArchiveError::invalidHeader:
            if (FailureMessages::isHealthContext(context)) return joined(kHealthIntegrity);
            if (isVerificationContext(context)) return damagedContentMessage(context);
            if (item && isSourcePath(*item)) return unsupportedSourceMessage();
            // An entry of a vault that decrypted but disagrees with its manifest.
            if (item && !FailureMessages::isCreationContext(context)) return damagedContentMessage(context);
            if (FailureMessages::isCreationContext(context))
                return joined(error.code() == ArchiveError::invalidHeader ? kCreationHeaderFailed : kCreationFailed);
            return joined(kOpeningFailed);
        case ArchiveError::unsupportedArchiveContent:
            // A source refused for this case is one whose name is not UTF-8 (DirectoryListing).
            if (item && isSourcePath(*item)) return PlaceFailureMessages::undecodableName();
            return caseMessage(error.code());
        case ArchiveError::zipWriterInvariantFailed:
            if (item && isSourcePath(*item)) return joined(kSourceChanged);
            return caseMessage(error.code());
        case ArchiveError::insufficientDiskSpace:
            if (isTemporaryItem(item)) return joined(kTemporaryNoSpace);
            return caseMessage(error.code());
        case ArchiveError::missingSourceFile:
            if (item && isSourcePath(*item)) return joined(kSourceRemoved);
            return caseMessage(error.code());
        case ArchiveError::invalidArchiveEntry:
            if (item && isSourcePath(*item)) return pathTooDeepMessage();
            return caseMessage(error.code());
        case ArchiveError::keyfileInvalid:
            if (FailureMessages::isCreationContext(context)) return joined(kKeyfileUnreadable);
            return caseMessage(error.code());
        case ArchiveError::expiredArchive:
            return joined(kExpired);
        case ArchiveError::extractionLimitExceeded:
            return joined(kBeyondLimits);
        case ArchiveError::previewTooLarge:
            return joined(kPreviewTooLarge);
        case ArchiveError::cancelled:
            return joined(kCancelled);
        default:
            return caseMessage(error.code());
    }
}

// The message with the item it is about on a line of its own, before the advice.
QString namingItem(const QString& message, const std::optional<QString>& item) {
    if (!item || item->isEmpty()) return message;
    const QString separator = QStringLiteral("\n\n");
    const qsizetype advice = message.indexOf(separator);
    const QString head = advice < 0 ? message : message.left(advice);
    const QString named = localizedFormat("%@\nÖğe: %@", head, PlaceFailureMessages::readablePath(*item));
    return advice < 0 ? named : named + message.mid(advice);
}

QString messageOf(const std::exception& error, const QString& context) {
    const std::optional<QString> item = failedItemPath(error);
    if (const auto* unsupported = dynamic_cast<const UnsupportedSourceItem*>(&error))
        return PlaceFailureMessages::unsupportedItem(unsupported->kind());
    if (const auto* archive = dynamic_cast<const ArchiveError*>(&error))
        return archiveErrorMessage(*archive, context, item);
    if (dynamic_cast<const TaskCancelled*>(&error)) return joined(kCancelled);
    // Structure that fails to read after it decrypted: the central directory, the catalog's document.
    if (dynamic_cast<const ZIPArchiveReaderError*>(&error) || dynamic_cast<const json::DecodeError*>(&error)) {
        if (!containsAny(context, kSourceWords)) return damagedContentMessage(context);
    }
    if (const auto* system = dynamic_cast<const SystemError*>(&error)) {
        // A box that does not open, or is too short to be one, is what a wrong password looks like on
        // every road: it reads as the opening's password failure, not as a failure of no known kind.
        if (VolumeDecryptor::isWrongKeyOrDamage(*system))
            return archiveErrorMessage(ArchiveError(ArchiveError::invalidArchiveState), context, std::nullopt);
        if (system->domain() == QLatin1String("ArchiveEngine.Biometrics")) return joined(kBiometrics);
        // A refused password or key file says why in its own text.
        if (system->domain() == QLatin1String(KeyDerivation::passwordErrorDomain))
            return FailureMessages::joinMessage(
                system->text(),
                localized(system->code() == KeyDerivation::emptyKeyfileCode ? kEmptyKeyfileSuggestion
                                                                            : kOpeningFailed.suggestion));
        if (system->domain() == QLatin1String(TemporaryRoot::notPrivateDomain)) return joined(kTemporaryNotPrivate);
        if (system->domain() == QLatin1String(TemporaryRoot::unusableDomain))
            return PlaceFailureMessages::unusableTemporaryFolder(system->code());
        if (system->domain() == QLatin1String(PlaceFailureMessages::systemTemporaryDomain))
            return PlaceFailureMessages::unusableTemporaryFolder(system->code(),
                                                                 PlaceFailureMessages::TemporaryFolder::system);
        if (system->domain() == QLatin1String(DestinationFolder::missingDomain)) return joined(kMissingDestination);
        if (system->domain() == QLatin1String(DestinationFolder::errorDomain))
            return PlaceFailureMessages::unusableDestination(*system);
        if (system->domain() == QLatin1String(MetadataSanitizing::unstartedReaderDomain))
            return FailureMessages::joinMessage(unstartedReaderNotice(system->text()),
                                                localized(kUnstartedReaderSuggestion));
        if (isPosixDomain(system->domain()) && system->code() == ENOSPC && isTemporaryItem(item))
            return joined(kTemporaryNoSpace);
        // A refused carrier picture says why in its own text.
        if (system->domain() == QLatin1String(CarrierPicture::errorDomain))
            return FailureMessages::joinMessage(system->text(), localized(kCarrierSuggestion));
        if (std::optional<QString> text = FailureMessages::systemErrorMessage(*system)) return *text;
    }
    return joined(FailureMessages::isHealthContext(context) ? kHealthGeneral : kGeneral);
}

}  // namespace

bool FailureMessages::isHealthContext(const QString& context) { return containsAny(context, kHealthWords); }
bool FailureMessages::isCreationContext(const QString& context) {
    // "toplu arka plan doğrulaması" checks vaults already made.
    return containsAny(context, kCreationWords) && !isVerificationContext(context);
}

QString FailureMessages::joinMessage(const QString& message, const std::optional<QString>& suggestion) {
    if (!suggestion || suggestion->trimmed().isEmpty()) return message;
    return localizedFormat("%@\n\nNe yapabilirsiniz:\n%@", message, *suggestion);
}

std::optional<QString> FailureMessages::systemErrorMessage(const SystemError& error) {
    const QString& domain = error.domain();
    const int code = error.code();
    if (isPosixDomain(domain)) {
        if (code == 1 || code == 13) return joined(kNoPermission);
        if (code == 2) return joined(kMissingFile);
        if (code == 17) return joined(kFileExists);
        if (code == 21) return joined(kNameIsFolder);
        if (code == 28) return joined(kNoSpace);
        if (code == 30) return joined(kReadOnlyLocation);
        if (code == 36) return joined(kNameTooLong);
        return std::nullopt;
    }
    if (domain == QLatin1String("NSCocoaErrorDomain")) {
        if (code == 4) return joined(kMissingFile);
        if (code == 257 || code == 513) return joined(kNoLocationPermission);
        if (code == 640) return joined(kNoSpace);
        return std::nullopt;
    }
    if (domain == QLatin1String("NSURLErrorDomain")) return joined(kNoConnection);
    return std::nullopt;
}

QString FailureMessages::userMessage(const std::exception& error, const QString& context) {
    return namingItem(messageOf(error, context), failedItemPath(error));
}

QString FailureMessages::commandLineMessage(const std::exception& error, const QString& context,
                                            const QString& balancedModeOption) {
    QString message = userMessage(error, context);
    const auto* archive = dynamic_cast<const ArchiveError*>(&error);
    if (!archive || archive->code() != ArchiveError::metadataSanitizationFailed) return message;
    // The same message with the advice that sends a person to the settings replaced.
    if (const std::optional<QString> settingsAdvice = archive->recoverySuggestion())
        message.replace(*settingsAdvice,
                        localizedFormat("%@ seçeneğiyle dengeli moda geçip yeniden deneyin; maksimum modda "
                                        "temizlenemeyen dosyalar güvenlik için arşivlenmez.",
                                        balancedModeOption));
    return message;
}

QString FailureMessages::userMessage(const std::exception_ptr& error, const QString& context) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userMessage(e, context);
    } catch (...) {
    }
    return joined(isHealthContext(context) ? kHealthGeneral : kGeneral);
}

QString FailureMessages::failureTitle(const QString& title, const QString& context) {
    const QString text = title + QLatin1Char(' ') + context;
    struct Row {
        std::initializer_list<const char*> keywords;
        const char* title;
    };
    static const Row rows[] = {
        {kPasswordWords, NUVRA_TEXT("Şifreleri kontrol edin")},
        {kOpeningWords, NUVRA_TEXT("Kasa açılamadı")},
        {kCreationWords, NUVRA_TEXT("Kasa oluşturulamadı")},
        {kExportWords, NUVRA_TEXT("Dışa aktarılamadı")},
        {kCertificateSaveWords, NUVRA_TEXT("Doğrulama sertifikası kaydedilemedi")},
        {kComparisonReportSaveWords, NUVRA_TEXT("Karşılaştırma raporu kaydedilemedi")},
        {kCheckWords, NUVRA_TEXT("Kontrol tamamlanamadı")},
        {kComparisonWords, NUVRA_TEXT("Karşılaştırma tamamlanamadı")},
        {kAccessWords, NUVRA_TEXT("Erişim izni gerekiyor")},
    };
    for (const Row& row : rows) {
        if (containsAny(text, row.keywords)) return localized(row.title);
    }
    if (containsAny(title, kFailureWords)) return localized("İşlem tamamlanamadı");
    return title;
}

}  // namespace nuvra
