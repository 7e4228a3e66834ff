// Refusals raised by the real readers, writers and planner, as a person reads them: each names the item
// it is about and says its own reason in the words of the operation it happened in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

}  // namespace
}  // namespace nuvra
