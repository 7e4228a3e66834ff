/*
 * Runs errors of several kinds through OperationController::userMessage() and compares the
 * complete text, then checks what a failed operation leaves behind in an engine. The first test
 * fills one list of rows, from loops over ArchiveError codes and from a hand-written table, and
 * sends them through one comparison; the constants above it hold texts that several rows share.
 * The second test ends an operation with an error full of private details and reads both outlets:
 * the log, which must stay silent about them, and the alert.
 */
#include <gtest/gtest.h>

#include <QMutex>
#include <QStringList>
#include <cerrno>
#include <stdexcept>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "support/CategoryLog.h"

namespace nuvra {
namespace {

using testing::EngineFixture;

const QString kOpening = QStringLiteral("kasa açılırken");
const QString kHealth = QStringLiteral("kasa sağlık kontrolü yapılırken");

// Spells out the heading and the blank line by hand, so the expectations do not depend on
// joinMessage(), which is itself under test here.
QString pair(const char* message, const char* suggestion) {
    return QString::fromUtf8(message) + "\n\nNe yapabilirsiniz:\n" + QString::fromUtf8(suggestion);
}

// Expected for three ArchiveError codes and two cipher errors alike: a box that fails
// authentication does not reveal whether the key or the data is wrong, so the text names both.
const QString kOpeningFailed = pair("Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.",
                                    "Şifreyi ve varsa anahtar dosyasını kontrol edip tekrar deneyin.");
const QString kHealthIntegrity =
    pair("Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı.",
         "Kasayı kilitleyip yeniden açın. Sorun sürerse kasa dosyası değişmiş veya bozulmuş olabilir.");
const QString kGeneral =
    pair("İşlem şu anda tamamlanamadı.", "Dosyaları, izinleri ve boş disk alanını kontrol edip tekrar deneyin.");
const QString kHealthGeneral = pair("Sağlık kontrolü tamamlanamadı.",
                                    "Kasayı kilitleyip yeniden açın, ardından sağlık kontrolünü tekrar çalıştırın.");
// For EPERM and EACCES. The Cocoa codes 257 and 513 speak of a location ("Bu konuma") and not of a
// file or folder, so their rows spell out their own text.
const QString kNoPermission = pair("Bu dosya veya klasöre erişim izni yok.",
                                   "Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.");
const QString kMissing = pair("Seçilen dosya artık bulunduğu konumda yok.", "Dosyayı yeniden seçin.");
const QString kNoSpace = pair("Diskte yeterli boş alan yok.", "Biraz boş alan açın veya farklı bir disk seçin.");
// The domain decides here, not the code: -1009 and 7 both lead to it, the latter inside a health
// check.
const QString kConnection = pair("İnternet bağlantısı kurulamadı.", "Bağlantınızı kontrol edip tekrar deneyin.");

// The text a case without a text of its own reads: its description and suggestion.
QString ownTexts(ArchiveError::Code code) {
    // Reads the texts from the error itself, so these rows prove that they pass through unaltered,
    // whatever their wording.
    const ArchiveError error(code);
    return FailureMessages::joinMessage(error.errorDescription(), error.recoverySuggestion());
}

// Holds for the opening context. A code that gains special wording needs a case here; until then
// the default expects its own description and suggestion, and the loop over the codes reports the
// difference.
QString archiveCaseText(ArchiveError::Code code) {
    switch (code) {
        case ArchiveError::failedDeserialization:
        case ArchiveError::invalidArchiveState:
        case ArchiveError::invalidHeader:
            return kOpeningFailed;
        case ArchiveError::expiredArchive:
            return "Bu kasanın süresi dolmuş. İçerik artık açılamıyor.";
        case ArchiveError::extractionLimitExceeded:
            return pair("Bu içerik güvenlik sınırlarını aşıyor.",
                        "Güvendiğiniz bir kaynaktan alınmış daha küçük bir kasa seçin.");
        case ArchiveError::previewTooLarge:
            return pair("Bu dosya burada önizlenemiyor.", "Dosyayı dışa aktarıp açın.");
        case ArchiveError::cancelled:
            return "İşlem iptal edildi.";
        default:
            return ownTexts(code);
    }
}

TEST(FailureReportingTest, MessagesTitlesAndTheJoin) {
    struct Row {
        std::string name;
        std::exception_ptr error;
        QString context;
        QString expected;
    };
    std::vector<Row> rows;
    // Covers the codes from 0 to caseCount - 1, so they have to be numbered without gaps; a newly
    // added code joins by itself as long as caseCount grows with it.
    for (int c = 0; c < ArchiveError::caseCount; ++c) {
        const auto code = ArchiveError::Code(c);
        rows.push_back({"case " + std::to_string(c), std::make_exception_ptr(ArchiveError(code)), kOpening,
                        archiveCaseText(code)});
    }
    for (auto code :
         {ArchiveError::failedDeserialization, ArchiveError::invalidArchiveState, ArchiveError::invalidHeader})
        rows.push_back(
            {"health " + std::to_string(code), std::make_exception_ptr(ArchiveError(code)), kHealth, kHealthIntegrity});
    // The detail "ayrıntı" must not surface: the comparison is for the whole text, so any trace of
    // it fails the row.
    const auto system = [](const char* domain, int code) {
        return std::make_exception_ptr(SystemError(QString::fromUtf8(domain), code, "ayrıntı"));
    };
    const auto cipher = [](AesGcmCipher::ErrorCode code) { return std::make_exception_ptr(AesGcmCipher::error(code)); };
    // Several rows differ from a neighbour in one thing. EIO gives kGeneral in an opening and
    // kHealthGeneral in a health check; a box that does not open or is too short counts as a
    // password problem, but a key of a wrong size falls to kGeneral. The English phrase "health
    // check" is recognised like the Turkish one.
    const Row more[] = {
        // A wrong password on any road is a password problem, also inside a health check.
        {"box does not open", cipher(AesGcmCipher::authenticationFailure), kOpening, kOpeningFailed},
        {"box too short", cipher(AesGcmCipher::incorrectParameterSize), kOpening, kOpeningFailed},
        {"box does not open, health", cipher(AesGcmCipher::authenticationFailure), kHealth, kHealthIntegrity},
        {"box too short, health", cipher(AesGcmCipher::incorrectParameterSize), kHealth, kHealthIntegrity},
        {"key of a wrong size", cipher(AesGcmCipher::incorrectKeySize), kOpening, kGeneral},
        {"POSIX 1", system("POSIX", EPERM), kOpening, kNoPermission},
        {"POSIX 13", system("POSIX", EACCES), kOpening, kNoPermission},
        {"POSIX 2", system("POSIX", ENOENT), kOpening, kMissing},
        {"POSIX 17", system("POSIX", EEXIST), kOpening,
         pair("Aynı isimde bir dosya zaten var.", "Farklı bir ad veya konum seçin.")},
        {"POSIX 28", system("POSIX", ENOSPC), kOpening, kNoSpace},
        {"POSIX 5", system("POSIX", EIO), kOpening, kGeneral},
        {"POSIX 5, health", system("POSIX", EIO), kHealth, kHealthGeneral},
        {"Cocoa 4", system("NSCocoaErrorDomain", 4), kOpening, kMissing},
        {"Cocoa 257", system("NSCocoaErrorDomain", 257), kOpening,
         pair("Bu konuma erişim izni yok.", "Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")},
        {"Cocoa 513", system("NSCocoaErrorDomain", 513), kOpening,
         pair("Bu konuma erişim izni yok.", "Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.")},
        {"Cocoa 640", system("NSCocoaErrorDomain", 640), kOpening, kNoSpace},
        {"Cocoa 3", system("NSCocoaErrorDomain", 3), kOpening, kGeneral},
        {"URL loading", system("NSURLErrorDomain", -1009), kOpening, kConnection},
        {"URL loading, health", system("NSURLErrorDomain", 7), kHealth, kConnection},
        {"own system-style domain", system("FileService.Archive", 2002), kOpening, kGeneral},
        {"biometrics", system("ArchiveEngine.Biometrics", 3001), kOpening,
         pair("Kimlik doğrulaması tamamlanamadı.", "Hesap parolanızla tekrar deneyin.")},
        {"task cancelled", std::make_exception_ptr(TaskCancelled{}), kOpening, "İşlem iptal edildi."},
        {"no known kind", std::make_exception_ptr(std::runtime_error("x")), kOpening, kGeneral},
        {"no known kind, health", std::make_exception_ptr(std::runtime_error("x")), kHealth, kHealthGeneral},
        {"no known kind, health in English", std::make_exception_ptr(std::runtime_error("x")), "health check",
         kHealthGeneral},
    };
    rows.insert(rows.end(), std::begin(more), std::end(more));
    for (const Row& row : rows) EXPECT_EQ(OperationController::userMessage(row.error, row.context), row.expected) << row.name;

    struct Title {
        const char* title;
        const char* context;
        const char* expected;
    };
    // Small differences matter: under "rapor yazılırken" the title "Rapor Başarısız" gives way to
    // the general one, while a plain "Rapor" survives its own row. "yeni kasa denetlenirken"
    // counts as a check although it speaks of a new vault, and "paketlenirken" (while being
    // packed) counts as creating one.
    const Title titles[] = {
        {"İşlem Hatası", "kasa açılırken", "Kasa açılamadı"},
        {"İşlem Hatası", "kasa oluşturulurken", "Kasa oluşturulamadı"},
        {"Şifre Yapılandırması", "parola ayarları doğrulanırken", "Şifreleri kontrol edin"},
        {"Toplu Paketleme", "paketlenirken", "Kasa oluşturulamadı"},
        {"Arşiv", "arşiv açılırken", "Kasa açılamadı"},
        {"Dışa Aktarma", "öğe dışa aktarılırken", "Dışa aktarılamadı"},
        {"Öğe", "öğe çıkartılırken", "Dışa aktarılamadı"},
        {"Doğrulama", "yeni kasa denetlenirken", "Kontrol tamamlanamadı"},
        {"Kasa", "kasa sağlık kontrolü yapılırken", "Kontrol tamamlanamadı"},
        {"Karşılaştırma", "kasalar karşılaştırılırken", "Karşılaştırma tamamlanamadı"},
        {"Masaüstü Erişimi", "masaüstü izni kaydedilirken", "Erişim izni gerekiyor"},
        {"Klasör", "klasör için izin istenirken", "Erişim izni gerekiyor"},
        {"Öğe Açılamadı", "öğe geçici alana çıkarılırken", "Öğe Açılamadı"},
        {"Üst Veri Denetimi", "üst veri denetimi hazırlanırken", "Üst Veri Denetimi"},
        {"Beklenmeyen Hata", "rapor yazılırken", "İşlem tamamlanamadı"},
        {"Rapor Başarısız", "rapor yazılırken", "İşlem tamamlanamadı"},
        {"Rapor", "hata ayıklanırken", "Rapor"},
    };
    for (const Title& t : titles)
        EXPECT_EQ(FailureMessages::failureTitle(QString::fromUtf8(t.title), QString::fromUtf8(t.context)),
                  QString::fromUtf8(t.expected))
            << t.title << " / " << t.context;

    EXPECT_EQ(FailureMessages::joinMessage("İleti", QString(" \n\t ")), "İleti");
    EXPECT_EQ(FailureMessages::joinMessage("İleti", std::nullopt), "İleti");
    // The newline at the end stays: a suggestion is tested for blankness but not trimmed.
    EXPECT_EQ(FailureMessages::joinMessage("İleti", QString(" öneri\n")), "İleti\n\nNe yapabilirsiniz:\n öneri\n");
}

class FailureLogTest : public EngineFixture {};

TEST_F(FailureLogTest, AFailingOperationLogsItsContextButNoPathErrorTextOrPassword) {
    ArchiveEngine& engine = makeEngine();
    const QString path = "/home/ayşe/Belgeler/maaş-bordrosu.nv";
    const QString password = "çok-gizli-parola-42";
    // The engine itself is given the path and the password, so a leak from its state would be
    // caught as well as one from the error.
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{path, std::nullopt, VaultAccessContext::utf8Password(password)});

    const CategoryLog log("com.zelvosoftware.archive.ArchiveEngine");
    const FlowStamp flow = engine.runner().begin({"Kasa açılıyor..."});
    // flow.task ties this ending to the operation started above. The path is passed twice, in the
    // summary and in the error's text, and the password goes into that text too, so logging the
    // error as it stands would fail the checks below.
    engine.runner().end(
        flow.task,
        OperationEnding::failed(
            {OperationSummary::Kind::opened, OperationHistoryEntry::Status::failed, "Kasa açılamadı", {}, path},
            {"İşlem Hatası", "kasa açılırken",
             std::make_exception_ptr(SystemError("POSIX", EACCES, "open " + path + ": İzin reddedildi " + password))}));

    const QString text = log.text();
    EXPECT_TRUE(text.contains("Eylem başarısız: kasa açılırken")) << text.toStdString();
    // The error appears as a mark that starts with #, in place of its text.
    EXPECT_TRUE(text.contains("| hata: #")) << text.toStdString();
    // The bare name is searched for besides the full path, because a line that dropped the folders
    // would still give the file away.
    for (const QString& secret : {path, QString("maaş-bordrosu"), QString("İzin reddedildi"), password})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    // The user still gets the useful part: EACCES in the POSIX domain maps to kNoPermission,
    // without the detail text.
    EXPECT_EQ(engine.operations().appAlert()->message, kNoPermission);
}

}  // namespace
}  // namespace nuvra
