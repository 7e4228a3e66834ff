/*
 * Pins the Turkish titles and messages that a failure turns into. The input is an error plus a
 * phrase for the operation under way, such as "kasa açılırken" (while opening a vault), and the
 * same error can read differently under another phrase. The early tests compare whole messages,
 * many of them built by joined(); the large table further down checks the opening reason, the line
 * naming the item and phrases that must be absent, with about() attaching items to errors. The
 * last test covers how a message and a suggestion are put together.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/PlaceFailureMessages.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Planning/MetadataSanitizing.h"
#include "FileService/Temporary/TemporaryRoot.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/KeyDerivation.h"

namespace nuvra {
namespace {

// Writes the layout out by hand instead of calling joinMessage(), so a change of the heading or
// the blank line there fails these tests. joined("A", "B") is A, an empty line, the heading "Ne
// yapabilirsiniz:" and B on the next line.
QString joined(const char* message, const char* suggestion) {
    return QString::fromUtf8(message) + QStringLiteral("\n\nNe yapabilirsiniz:\n") + QString::fromUtf8(suggestion);
}

TEST(FailureMessagesTest, TitlesFollowTheFirstMatchingRow) {
    struct Case {
        const char* title;
        const char* context;
        const char* expected;
    };
    // Where expected equals title, the row shows that the input is kept. "Rapor" stays although
    // its context holds the word "hata", whereas "Beklenmeyen Hata" is replaced by the general
    // title, so "hata" in a context alone does not make a title general.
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
        // Saving a report after a check or a comparison that succeeded is no failed check.
        {"Doğrulama Sertifikası", "doğrulama sertifikası kaydedilirken", "Doğrulama sertifikası kaydedilemedi"},
        {"Karşılaştırma Raporu", "karşılaştırma raporu kaydedilirken", "Karşılaştırma raporu kaydedilemedi"},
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
              joined("Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.",
                     "Şifreyi ve varsa anahtar dosyasını kontrol edip tekrar deneyin."));
    // Making a vault never reads as failing to open one: a link among the sources, a hint too long.
    for (const char* context : {"kasa oluşturulurken", "toplu paketleme sırasında"}) {
        EXPECT_EQ(
            FailureMessages::userMessage(state, context),
            joined("Kasa oluşturulamadı.", "Kaydetme konumunu ve seçilen dosyaları kontrol edip yeniden deneyin."))
            << context;
        // Under creation the header code has a single piece of advice, shortening the hint to at
        // most 2,048 bytes, since there is no existing vault that a password could fail to match.
        EXPECT_EQ(FailureMessages::userMessage(header, context),
                  joined("Kasa oluşturulamadı.", "Şifre ipucunu kısaltıp (en fazla 2.048 bayt) yeniden deneyin."))
            << context;
    }
    // Cancelling has two forms, this code and TaskCancelled; both give one plain sentence without
    // advice.
    EXPECT_EQ(FailureMessages::userMessage(ArchiveError(ArchiveError::cancelled), "kasa açılırken"),
              "İşlem iptal edildi.");
    EXPECT_EQ(FailureMessages::userMessage(TaskCancelled{}, "kasa oluşturulurken"), "İşlem iptal edildi.");
    EXPECT_EQ(FailureMessages::userMessage(ArchiveError(ArchiveError::expiredArchive), ""),
              "Bu kasanın süresi dolmuş. İçerik artık açılamıyor.");
    // Has no special wording: the expectation is read from the error's own description and
    // suggestion, so rewording those does not break this check.
    const ArchiveError same(ArchiveError::invalidPasswordConfiguration);
    EXPECT_EQ(FailureMessages::userMessage(same, "kasa oluşturulurken"),
              FailureMessages::joinMessage(same.errorDescription(), same.recoverySuggestion()));
}

TEST(FailureMessagesTest, SystemErrorsByDomainAndCode) {
    // The detail text is always "x", so an exact comparison also shows that it does not leak into
    // the message. Calls that leave out the context run as an opening.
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
    // The connection domain outranks the context: a health check that meets it still blames the
    // network and not the vault.
    EXPECT_EQ(message("NSURLErrorDomain", -1009, "kasa sağlık kontrolü yapılırken"),
              joined("İnternet bağlantısı kurulamadı.", "Bağlantınızı kontrol edip tekrar deneyin."));
    // An unknown domain leaves just the context to go by, so a health check gets its own fallback
    // in place of the general one.
    EXPECT_EQ(message("Başka", 1, "kasa sağlık kontrolü yapılırken"),
              joined("Sağlık kontrolü tamamlanamadı.",
                     "Kasayı kilitleyip yeniden açın, ardından sağlık kontrolünü tekrar çalıştırın."));
    EXPECT_EQ(message("ArchiveEngine.Biometrics", 3001),
              joined("Kimlik doğrulaması tamamlanamadı.", "Hesap parolanızla tekrar deneyin."));
}

// A missing reading program is the installation's fault: the refusal says what is missing and what to do.
TEST(FailureMessagesTest, AMissingReaderIsNamedAsTheCause) {
    // The domain marks this failure, and the detail text carries the program's path, which the
    // message shows in brackets. The ordinary system errors above are different: their detail
    // stays hidden.
    const SystemError missing(QString::fromLatin1(MetadataSanitizing::unstartedReaderDomain), 0,
                              QStringLiteral("/usr/libexec/nuvra/nuvra-scrub-worker"));
    const QString expected = joined(
        "Dosyaları okuyan program başlatılamadı (/usr/libexec/nuvra/nuvra-scrub-worker); resim, PDF ve "
        "filmlerin üst verisi denetlenemedi.",
        "Nuvra'yı yeniden kurun ya da bu dosyaları üst verileriyle eklemek için dengeli korumayla yeniden "
        "deneyin.");
    EXPECT_EQ(FailureMessages::userMessage(missing, QStringLiteral("kasa oluşturulurken")), expected);
    EXPECT_EQ(FailureMessages::userMessage(missing, QStringLiteral("toplu kasa oluşturulurken")), expected);
}

// The failure `error` about `item`, as a thrower that names its item raises it.
template <typename Error>
std::exception_ptr about(Error error, const QString& item) {
    // Throwing and catching keeps whatever type throwAboutItem() raises, and the exception_ptr
    // lets rows with different error types share one table. throwAboutItem() has to throw, because
    // nothing is returned after the handler.
    try {
        throwAboutItem(error, item);
    } catch (...) {
        return std::current_exception();
    }
}

// Guards against blaming the wrong thing: a refused source must not send the user to the password,
// nor a read-only disk to its free space. The paths under /home are just text handed to the
// errors; the test creates none of them.
TEST(FailureMessagesTest, ARefusalNamesItsItemAndItsOwnReasonInTheOperationsContext) {
    const QString pipe = QStringLiteral("/home/deniz/Belgeler/boru");
    struct Row {
        const char* name;
        // Built bare or by about(), which changes the outcome. ENOSPC without an item reads as a
        // full disk in general; with TemporaryRoot::rootPath() as its item it reads as the
        // temporary folder's disk, and "farklı bir disk seçin" (choose another disk) must then be
        // absent, since another destination would not free any space there.
        std::exception_ptr error;
        // invalidArchiveState shows the weight of this phrase: without an item it is a mismatched
        // password or damaged file under "kasa açılırken", but an entry that cannot be opened
        // under "arka plan doğrulaması yapılırken"; with a FIFO as its item under "kasa
        // oluşturulurken" it is unsupported content.
        const char* context;
        // Compared as a prefix, so the advice after it may be reworded, apart from the phrases in
        // wrong. The rows for an overlong or non-UTF-8 password take it from KeyDerivation, whose
        // text has to reach the user unchanged.
        QString reason;
        // The item as the user should read it, which can differ from what was given: the name made
        // of a, NUL and b is expected with U+FFFD in the middle. For a destination it is the
        // wanted folder /home/deniz/bag/cikti, while the reason names the link /home/deniz/bag
        // that blocks it.
        QString item;  // empty: none to name
        // Phrases from neighbouring messages; finding one means the error took the wrong branch. A
        // source deleted during packing, for example, must not be said to have changed
        // ("değişti").
        QStringList wrong;
    };
    const QStringList password{QStringLiteral("Şifreyi")};
    const QStringList disk{QStringLiteral("boş disk alanını")};
    // For checks that run on written vaults: these are neither failures to create one nor password
    // problems.
    const QStringList creation{QStringLiteral("Kasa oluşturulamadı."), QStringLiteral("Şifreyi")};
    // For refused sources: an opening's words or the general fallback would hide that one item
    // cannot be packed.
    const QStringList opening{QStringLiteral("Kasa açılamadı."), QStringLiteral("Şifreyi"),
                              QStringLiteral("boş disk alanını")};
    // Rows with similar errors are here to be told apart: the three DestinationFolder codes
    // separate a dangling link, a loop of links and a file in the path, and each message names the
    // blocking part. A file in the way of the system's temporary folder gets its own text, which
    // must not mention NUVRA_TEMP_BASE or the settings.
    const Row rows[] = {
        {"an audited folder holding a FIFO", about(ArchiveError(ArchiveError::invalidArchiveState), pipe),
         "üst veri denetlenirken", "Bu içerik Nuvra tarafından desteklenmiyor.", pipe, opening},
        {"a FIFO among the sources of a vault", about(ArchiveError(ArchiveError::invalidArchiveState), pipe),
         "kasa oluşturulurken", "Bu içerik Nuvra tarafından desteklenmiyor.", pipe, opening},
        {"a source name that is not UTF-8",
         about(ArchiveError(ArchiveError::unsupportedArchiveContent), pipe),
         "kasa oluşturulurken",
         "Bu öğenin adı geçerli UTF-8 değil; böyle adlar kasada korunamaz.",
         pipe,
         {QStringLiteral("güvenilir bir kaynaktan"), QStringLiteral("Kaydetme konumunu")}},
        {"an audited source name that is not UTF-8",
         about(ArchiveError(ArchiveError::unsupportedArchiveContent), pipe),
         "üst veri denetlenirken",
         "Bu öğenin adı geçerli UTF-8 değil; böyle adlar kasada korunamaz.",
         pipe,
         {QStringLiteral("güvenilir bir kaynaktan"), QStringLiteral("Kaydetme konumunu")}},
        {"a background check of a written vault",
         std::make_exception_ptr(ArchiveError(ArchiveError::invalidArchiveState)),
         "arka plan doğrulaması yapılırken",
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.",
         {},
         creation},
        {"a batch's background check of written vaults",
         std::make_exception_ptr(ArchiveError(ArchiveError::invalidArchiveState)),
         "toplu arka plan doğrulaması yapılırken",
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.",
         {},
         creation},
        {"an entry that disagrees with the manifest, exported",
         about(ArchiveError(ArchiveError::invalidArchiveState), "a/b.txt"), "kasa dışa aktarılırken",
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.", "a/b.txt", password},
        {"an entry with a NUL in its name, checked",
         about(ArchiveError(ArchiveError::pathTraversalDetected), QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
         "kasa sağlık kontrolü yapılırken", "Bu dosya güvenli şekilde açılamıyor.", QStringLiteral("a\uFFFDb"),
         password},
        {"a read-only file system",
         std::make_exception_ptr(SystemError::fromErrno(EROFS, "open")),
         "kasa oluşturulurken",
         "Bu konum salt okunur bir diskte; buraya yazılamıyor.",
         {},
         disk},
        {"a name too long",
         std::make_exception_ptr(SystemError::fromErrno(ENAMETOOLONG, "open")),
         "kasa oluşturulurken",
         "Bir dosya adı veya yolu bu disk için çok uzun.",
         {},
         disk},
        {"a password that is not UTF-8",
         std::make_exception_ptr(KeyDerivation::invalidPasswordEncoding()),
         "kasa oluşturulurken",
         KeyDerivation::invalidPasswordEncoding().text(),
         {},
         disk},
        {"a password too long",
         std::make_exception_ptr(KeyDerivation::overlongPassword()),
         "kasa açılırken",
         KeyDerivation::overlongPassword().text(),
         {},
         disk},
        {"a temporary base that is not private",
         about(SystemError(TemporaryRoot::notPrivateDomain, 1, "not private"), "/home/deniz/.cache/nuvra-1000"),
         "kasa oluşturulurken",
         "Geçici klasör yalnızca size ait değil; başka hesaplar içini görebilir.",
         "/home/deniz/.cache/nuvra-1000",
         {QStringLiteral("erişim izni yok"), QStringLiteral("boş disk alanını")}},
        {"a source that grew while it was packed",
         about(ArchiveError(ArchiveError::zipWriterInvariantFailed), "/home/deniz/indirilen.iso"),
         "kasa oluşturulurken",
         "Bu dosya kasaya yazılırken değişti.",
         "/home/deniz/indirilen.iso",
         {QStringLiteral("dosya listesi")}},
        {"a destination below a link to nothing",
         about(SystemError(DestinationFolder::errorDomain, DestinationFolder::danglingLink, "/home/deniz/bag"),
               "/home/deniz/bag/cikti"),
         "kasa dışa aktarılırken",
         "Hedef klasör oluşturulamıyor: yolundaki /home/deniz/bag var olmayan bir konumu gösteren bir bağlantı.",
         "/home/deniz/bag/cikti",
         {QStringLiteral("Seçilen dosya artık"), QStringLiteral("Dosyayı yeniden seçin")}},
        {"a destination below a loop of links",
         about(SystemError(DestinationFolder::errorDomain, DestinationFolder::linkLoop, "/home/deniz/dongu"),
               "/home/deniz/dongu/cikti"),
         "kasa dışa aktarılırken",
         "Hedef klasör oluşturulamıyor: yolundaki /home/deniz/dongu bir bağlantı döngüsü; hiçbir konuma varmıyor.",
         "/home/deniz/dongu/cikti",
         {QStringLiteral("var olmayan bir konumu")}},
        {"a system temporary folder that is a file",
         about(SystemError(PlaceFailureMessages::systemTemporaryDomain, ENOTDIR, "Not a directory"), "/home/deniz/tmp"),
         "kasa açılırken",
         "Geçici klasörün yerinde veya yolunda bir dosya var.",
         "/home/deniz/tmp",
         {QStringLiteral("NUVRA_TEMP_BASE"), QStringLiteral("ayarlar")}},
        {"a destination below a file",
         about(SystemError(DestinationFolder::errorDomain, DestinationFolder::notAFolder, "/home/deniz/dosya"),
               "/home/deniz/dosya/alt"),
         "kasa açılırken",
         "Hedef klasör oluşturulamıyor: yolundaki /home/deniz/dosya bir dosya, klasör değil.",
         "/home/deniz/dosya/alt",
         {QStringLiteral("İşlem şu anda tamamlanamadı.")}},
        {"a temporary folder short of space before packing",
         about(ArchiveError(ArchiveError::insufficientDiskSpace), TemporaryRoot::rootPath()),
         "kasa oluşturulurken",
         "Geçici klasörün bulunduğu diskte yeterli boş alan yok.",
         TemporaryRoot::rootPath(),
         {QStringLiteral("farklı bir disk seçin")}},
        {"a temporary folder that filled up while an item was exported",
         about(SystemError::fromErrno(ENOSPC, "write"), TemporaryRoot::rootPath()),
         "öğe dışa aktarılırken",
         "Geçici klasörün bulunduğu diskte yeterli boş alan yok.",
         TemporaryRoot::rootPath(),
         {QStringLiteral("farklı bir disk seçin")}},
        {"a destination that filled up",
         std::make_exception_ptr(SystemError::fromErrno(ENOSPC, "write")),
         "öğe dışa aktarılırken",
         "Diskte yeterli boş alan yok.",
         {},
         {QStringLiteral("Geçici")}},
        {"a vault named after a folder",
         about(SystemError::fromErrno(EISDIR, "open"), "/home/deniz/odir"),
         "kasa oluşturulurken",
         "Seçilen ad bir klasöre ait; bu ada dosya yazılamaz.",
         "/home/deniz/odir",
         {QStringLiteral("İşlem şu anda tamamlanamadı.")}},
        {"a source deleted while it was packed",
         about(ArchiveError(ArchiveError::missingSourceFile), "/home/deniz/indirilen.iso"),
         "kasa oluşturulurken",
         "Bu dosya kasaya yazılmadan önce veya yazılırken kaldırıldı.",
         "/home/deniz/indirilen.iso",
         {QStringLiteral("değişti"), QStringLiteral("Seçilen dosyalardan biri")}},
        // The alert's title already says "Kasa açılamadı": the message gives the reason.
        {"a wrong password",
         std::make_exception_ptr(ArchiveError(ArchiveError::invalidArchiveState)),
         "kasa açılırken",
         "Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.",
         {},
         {QStringLiteral("Kasa açılamadı")}},
        {"an entry that disagrees with the manifest, checked",
         about(ArchiveError(ArchiveError::invalidArchiveState), "a/b.txt"), "kasa sağlık kontrolü yapılırken",
         "Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı.", "a/b.txt", password},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString message = FailureMessages::userMessage(row.error, QString::fromUtf8(row.context));
        EXPECT_TRUE(message.startsWith(row.reason)) << message.toStdString();
        if (!row.item.isEmpty()) {
            // On a line of its own after the reason, before the advice.
            EXPECT_TRUE(
                message.contains(QStringLiteral("\nÖğe: ") + row.item + QStringLiteral("\n\nNe yapabilirsiniz:")))
                << message.toStdString();
        }
        // The whole message is searched, case-sensitively and with the item's line included, so a
        // phrase that also occurs in the row's path would fail it.
        for (const QString& wrong : row.wrong) EXPECT_FALSE(message.contains(wrong)) << message.toStdString();
    }
}

TEST(FailureMessagesTest, BlankSuggestionsLeaveTheMessageAlone) {
    // Spaces, a newline and a tab count as no suggestion, so no heading is left standing over
    // nothing.
    EXPECT_EQ(FailureMessages::joinMessage("Mesaj", QStringLiteral(" \n\t ")), "Mesaj");
    EXPECT_EQ(FailureMessages::joinMessage("Mesaj", std::nullopt), "Mesaj");
    // Blankness decides whether the suggestion is used, not how it is written: both spaces around
    // the word stay.
    EXPECT_EQ(FailureMessages::joinMessage("Mesaj", QStringLiteral(" öneri ")), "Mesaj\n\nNe yapabilirsiniz:\n öneri ");
}

}  // namespace
}  // namespace nuvra
