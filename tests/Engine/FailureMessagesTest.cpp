#include <gtest/gtest.h>

#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "Engine/FailureMessages.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

QString joined(const char* message, const char* suggestion) {
    return QString::fromUtf8(message) + QStringLiteral("\n\nNe yapabilirsiniz:\n") + QString::fromUtf8(suggestion);
}

TEST(FailureMessagesTest, TitlesFollowTheFirstMatchingRow) {
    struct Case {
        const char* title;
        const char* context;
        const char* expected;
    };
    const Case cases[] = {
        {"İşlem Hatası", "kasa açılırken", "Kasa açılamadı"},
        {"İşlem Hatası", "kasa oluşturulurken", "Kasa oluşturulamadı"},
        {"Şifre Yapılandırması", "parola ayarları doğrulanırken", "Şifreleri kontrol edin"},
        {"Masaüstü Erişimi", "masaüstü izni kaydedilirken", "Erişim izni gerekiyor"},
        {"Öğe Açılamadı", "öğe geçici alana çıkarılırken", "Öğe Açılamadı"},
        {"Üst Veri Denetimi", "üst veri denetimi hazırlanırken", "Üst Veri Denetimi"},
        {"Beklenmeyen Hata", "rapor yazılırken", "İşlem tamamlanamadı"},
        {"Rapor", "hata ayıklanırken", "Rapor"},
        {"Kasa", "kasa sağlık kontrolü yapılırken", "Kontrol tamamlanamadı"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureMessages::failureTitle(QString::fromUtf8(c.title), QString::fromUtf8(c.context)),
                  QString::fromUtf8(c.expected))
            << c.title << " / " << c.context;
}

TEST(FailureMessagesTest, ArchiveErrorsFollowTheContext) {
    const ArchiveError header(ArchiveError::invalidHeader);
    const ArchiveError state(ArchiveError::invalidArchiveState);
    EXPECT_EQ(FailureMessages::userMessage(header, "kasa sağlık kontrolü yapılırken"),
              joined("Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı.",
                     "Kasayı kilitleyip yeniden açın. Sorun sürerse kasa dosyası değişmiş veya bozulmuş olabilir."));
    EXPECT_EQ(FailureMessages::userMessage(header, "kasa açılırken"),
              joined("Kasa açılamadı.", "Şifreyi ve varsa anahtar dosyasını kontrol edip tekrar deneyin."));
    // Making a vault never reads as failing to open one: a link among the sources, a hint too long.
    for (const char* context : {"kasa oluşturulurken", "toplu paketleme sırasında"}) {
        EXPECT_EQ(
            FailureMessages::userMessage(state, context),
            joined("Kasa oluşturulamadı.", "Kaydetme konumunu ve seçilen dosyaları kontrol edip yeniden deneyin."))
            << context;
        EXPECT_EQ(FailureMessages::userMessage(header, context),
                  joined("Kasa oluşturulamadı.", "Şifre ipucunu kısaltıp (en fazla 2.048 bayt) yeniden deneyin."))
            << context;
    }
    EXPECT_EQ(FailureMessages::userMessage(ArchiveError(ArchiveError::cancelled), "kasa açılırken"),
              "İşlem iptal edildi.");
    EXPECT_EQ(FailureMessages::userMessage(TaskCancelled{}, "kasa oluşturulurken"), "İşlem iptal edildi.");
    EXPECT_EQ(FailureMessages::userMessage(ArchiveError(ArchiveError::expiredArchive), ""),
              "Bu kasanın süresi dolmuş. İçerik artık açılamıyor.");
    const ArchiveError same(ArchiveError::invalidPasswordConfiguration);
    EXPECT_EQ(FailureMessages::userMessage(same, "kasa oluşturulurken"),
              FailureMessages::joinMessage(same.errorDescription(), same.recoverySuggestion()));
}

TEST(FailureMessagesTest, SystemErrorsByDomainAndCode) {
    const auto message = [](const char* domain, int code, const char* context = "kasa açılırken") {
        return FailureMessages::userMessage(SystemError(QString::fromUtf8(domain), code, "x"), context);
    };
    EXPECT_EQ(message("POSIX", ENOSPC), message("NSCocoaErrorDomain", 640));
    EXPECT_EQ(message("POSIX", ENOSPC),
              joined("Diskte yeterli boş alan yok.", "Biraz boş alan açın veya farklı bir disk seçin."));
    EXPECT_EQ(message("POSIX", ENOENT), joined("Seçilen dosya artık bulunduğu konumda yok.", "Dosyayı yeniden seçin."));
    const QString general =
        joined("İşlem şu anda tamamlanamadı.", "Dosyaları, izinleri ve boş disk alanını kontrol edip tekrar deneyin.");
    EXPECT_EQ(message("POSIX", EIO), general);
    EXPECT_EQ(message("FileService.Archive", 2002), general);
    EXPECT_EQ(message("NSURLErrorDomain", -1009, "kasa sağlık kontrolü yapılırken"),
              joined("İnternet bağlantısı kurulamadı.", "Bağlantınızı kontrol edip tekrar deneyin."));
    EXPECT_EQ(message("Başka", 1, "kasa sağlık kontrolü yapılırken"),
              joined("Sağlık kontrolü tamamlanamadı.",
                     "Kasayı kilitleyip yeniden açın, ardından sağlık kontrolünü tekrar çalıştırın."));
    EXPECT_EQ(message("ArchiveEngine.Biometrics", 3001),
              joined("Kimlik doğrulaması tamamlanamadı.", "Hesap parolanız veya parmak izinizle tekrar deneyin."));
}

TEST(FailureMessagesTest, BlankSuggestionsLeaveTheMessageAlone) {
    EXPECT_EQ(FailureMessages::joinMessage("Mesaj", QStringLiteral(" \n\t ")), "Mesaj");
    EXPECT_EQ(FailureMessages::joinMessage("Mesaj", std::nullopt), "Mesaj");
    EXPECT_EQ(FailureMessages::joinMessage("Mesaj", QStringLiteral(" öneri ")), "Mesaj\n\nNe yapabilirsiniz:\n öneri ");
}

}  // namespace
}  // namespace nuvra
