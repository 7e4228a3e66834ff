// Refusals raised by the real readers, writers and planner, as a person reads them: each names the item
// it is about and says its own reason in the words of the operation it happened in.

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "Core/FailedItem.h"
#include "Engine/Operations/FailureMessages.h"
#include "FileService/FileService.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Vault/Container/CatalogBounds.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/VaultTestSupport.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/Secrets.h"

namespace nuvra {
namespace {

template <typename Action>
std::exception_ptr refusalOf(Action&& action) {
    try {
        action();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

QString refusalText(const std::exception_ptr& error, const char* context) {
    return FailureMessages::userMessage(error, QString::fromUtf8(context));
}

// The item on a line of its own after the reason.
QString namedItemLine(const QString& item) { return QStringLiteral("\nÖğe: ") + item + QStringLiteral("\n"); }

constexpr const char* kWhileOpening = "kasa açılırken";
constexpr const char* kWhileCreating = "kasa oluşturulurken";

class RefusalReasonsTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Belgeler"));
        writeFile(scratch() + "/src/Belgeler/not.txt", "metin");
        writeFile(scratch() + "/anahtar.key", "anahtar dosyası");
    }

    SingleVaultPackagingRequest request(const QString& name) const {
        SingleVaultPackagingRequest r;
        r.roots = {scratch() + "/src/Belgeler"};
        r.destinationURL = scratch() + "/" + name;
        r.password = test::secret("ana şifre");
        r.argon2idParameters = nuvra::testing::kFastParameters;
        return r;
    }

    ArchiveBackgroundWorker m_worker;
};

TEST_F(RefusalReasonsTest, SecretsThatCannotOpenAVaultSayWhy) {
    SingleVaultPackagingRequest r = request("Kasa.nv");
    r.keyfileURL = scratch() + "/anahtar.key";
    const QString vault = m_worker.packageSingleVault(r);

    // Bytes that are not UTF-8 are refused for that reason, not taken for a missing password.
    const QString notUtf8 = refusalText(
        refusalOf([&] { m_worker.openVault(vault, test::secretBytes("ana \xff\xfe"), scratch() + "/anahtar.key"); }),
        kWhileOpening);
    EXPECT_TRUE(notUtf8.startsWith(KeyDerivation::invalidPasswordEncoding().text())) << notUtf8.toStdString();
    EXPECT_FALSE(notUtf8.contains("Devam etmek için")) << notUtf8.toStdString();

    // A key file that is gone is named.
    const QString gone = scratch() + "/yok.key";
    const std::exception_ptr missing = refusalOf([&] { m_worker.openVault(vault, test::secret("ana şifre"), gone); });
    EXPECT_TRUE(refusalText(missing, kWhileOpening).contains(namedItemLine(gone))) << refusalText(missing, kWhileOpening).toStdString();
}

TEST_F(RefusalReasonsTest, AnEmptyKeyFileIsRefusedAsEmpty) {
    writeFile(scratch() + "/boş.key", "");
    SingleVaultPackagingRequest r = request("Kasa.nv");
    r.keyfileURL = scratch() + "/boş.key";
    const QString message = refusalText(refusalOf([&] { m_worker.packageSingleVault(r); }), kWhileCreating);
    EXPECT_TRUE(message.startsWith("Anahtar dosyası boş")) << message.toStdString();
    EXPECT_TRUE(message.contains(namedItemLine(scratch() + "/boş.key"))) << message.toStdString();
    EXPECT_FALSE(message.contains("eşleşmiyor")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(r.destinationURL));
}

// Folders count towards the 25,000 items of a vault's list, and the advice says so.
TEST_F(RefusalReasonsTest, TheItemLimitSaysFoldersCount) {
    ArchivePreviewCatalog catalog;
    for (int i = 0; i <= 25'000; ++i)
        catalog.manifest.entries.push_back(ArchiveEntryManifest{QStringLiteral("k%1").arg(i), true, 0, {}, {}, {}});
    const QString message = refusalText(refusalOf([&] { CatalogBounds::readableJSON(catalog); }), kWhileCreating);
    EXPECT_TRUE(message.startsWith("Seçilen içerik Nuvra sınırını aşıyor.")) << message.toStdString();
    EXPECT_TRUE(message.contains("klasör")) << message.toStdString();
}

TEST_F(RefusalReasonsTest, AnAuditOfAMissingItemNamesIt) {
    const QString gone = scratch() + "/yok.jpg";
    const std::exception_ptr error = refusalOf([&] {
        m_worker.auditMetadata({scratch() + "/src/Belgeler", gone}, MetadataProtectionMode::standard);
    });
    const QString message = refusalText(error, "üst veri denetlenirken");
    EXPECT_TRUE(message.startsWith("Seçilen dosya artık bulunduğu konumda yok.")) << message.toStdString();
    EXPECT_TRUE(message.contains(namedItemLine(gone))) << message.toStdString();
}

// A folder deeper than a vault path may go is named, and the refusal reads as one of making a vault.
TEST_F(RefusalReasonsTest, AFolderNestedTooDeepIsNamed) {
    QString deep = scratch() + "/src/Belgeler";
    QString tooDeep;
    for (int level = 1; level <= 21; ++level) {
        deep += QStringLiteral("/d%1").arg(level);
        if (level == 20) tooDeep = deep;  // "Belgeler" and 19 below it still fit
    }
    ASSERT_TRUE(QDir().mkpath(deep));
    writeFile(deep + "/derin.txt", "derin");
    const SingleVaultPackagingRequest r = request("Derin.nv");
    const std::exception_ptr error = refusalOf([&] { m_worker.packageSingleVault(r); });
    const QString message = refusalText(error, kWhileCreating);
    EXPECT_TRUE(message.startsWith("Bu öğenin kasadaki yolu çok derin veya çok uzun.")) << message.toStdString();
    EXPECT_TRUE(message.contains(namedItemLine(tooDeep))) << message.toStdString();
    EXPECT_FALSE(message.contains("açılamıyor")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(r.destinationURL));
}

// A vault named after an existing folder is refused naming it: never a file called "Klasör 2", with no
// extension, beside it.
TEST_F(RefusalReasonsTest, AVaultNamedAfterAFolderIsRefusedNamingIt) {
    const QString folder = scratch() + "/Klasör";
    ASSERT_TRUE(QDir().mkpath(folder));
    const SingleVaultPackagingRequest r = request("Klasör");
    const QString message = refusalText(refusalOf([&] { m_worker.packageSingleVault(r); }), kWhileCreating);
    EXPECT_TRUE(message.startsWith("Seçilen ad bir klasöre ait; bu ada dosya yazılamaz.")) << message.toStdString();
    EXPECT_TRUE(message.contains(namedItemLine(folder))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + " 2"));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

qint64 freeBytesUnder(const QString& path) {
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0) return -1;
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

// The temporary folder on a small file system (a tmpfs), the destination on a large one: the refusal says it
// is the temporary folder that is short of space, and names it. The sources are sparse files, never read.
TEST_F(RefusalReasonsTest, ATemporaryFolderShortOfSpaceIsNamedAsSuch) {
    QTemporaryDir small(QStringLiteral("/dev/shm/nuvra-kucuk-XXXXXX"));
    if (!small.isValid()) GTEST_SKIP() << "no /dev/shm";
    const qint64 smallFree = freeBytesUnder(small.path());
    const qint64 largeFree = freeBytesUnder(scratch());
    // As many bytes as the small file system has free: the packaging asks for a fifth more.
    constexpr qint64 kPiece = 3'500'000'000;
    const qint64 total = smallFree;
    if (smallFree <= 0 || total > 30 * (qint64(1) << 30) || total + total / 5 + (qint64(1) << 30) > largeFree)
        GTEST_SKIP() << "no small and large file system pair here (" << smallFree << " / " << largeFree << ")";
    const QString sparse = scratch() + "/src/Seyrek";
    ASSERT_TRUE(QDir().mkpath(sparse));
    for (qint64 done = 0, n = 0; done < total; done += kPiece, ++n) {
        QFile piece(sparse + QStringLiteral("/parca%1.bin").arg(n));
        ASSERT_TRUE(piece.open(QIODevice::WriteOnly));
        ASSERT_TRUE(piece.resize(std::min(kPiece, total - done)));
    }
    const QString base = small.path() + "/base";
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(base));
    SingleVaultPackagingRequest r = request("Seyrek.nv");
    r.roots = {sparse};
    const std::exception_ptr error = refusalOf([&] { m_worker.packageSingleVault(r); });
    const QString message = refusalText(error, kWhileCreating);
    EXPECT_TRUE(message.startsWith("Geçici klasörün bulunduğu diskte yeterli boş alan yok.")) << message.toStdString();
    EXPECT_TRUE(message.contains(namedItemLine(base + "/Nuvra"))) << message.toStdString();
    EXPECT_FALSE(message.contains("farklı bir disk seçin")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(r.destinationURL));
}

}  // namespace
}  // namespace nuvra
