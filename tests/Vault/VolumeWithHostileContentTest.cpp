// Vaults made with the right password whose content is built to hurt: the MAC is valid, the catalog or
// the ZIP stream is not what any writer makes. Each is read within bounds or refused, and a refusal
// leaves nothing at the destination.

#include <gtest/gtest.h>

#include <QDir>
#include <ctime>

#include "FileService/ArchiveLimits.h"
#include "FileService/FileService.h"
#include "Vault/Container/PayloadIntegrityChecker.h"
#include "Vault/HostileVaults.h"
#include "Vault/Reading/VolumeStreamExtraction.h"

namespace nuvra {
namespace {

using testing::secret;
using ziptest::readerRefusalOf;

constexpr const char* kPassword = "ana şifre";

class VolumeWithHostileContentTest : public TemporaryBaseFixture {
protected:
    QString vault() const { return scratch() + "/Kasa.nv"; }
    QString destination() const { return scratch() + "/Çıktı"; }

    ArchiveBackgroundWorker m_worker;
};

TEST_F(VolumeWithHostileContentTest, EntriesSharingOneBodyAreRefusedByEveryExtraction) {
    // Forty directory entries over one deflated body: each extraction would write it forty times.
    const testing::HostileVolume volume = testing::sharedBodyVolume(40, 1 << 20);
    testing::writeHostileVault(vault(), volume, QString::fromUtf8(kPassword));
    const std::string refused = "ZIPArchiveReaderError.overlappingEntries Bomba/kopya-00.bin";

    std::optional<OpenedMainKeys> keys;
    const BackgroundPreviewResult opened = m_worker.openVault(vault(), secret(kPassword), std::nullopt, nullptr, &keys,
                                                              VaultOpener::Integrity::byDecryption);
    ASSERT_TRUE(keys);
    EXPECT_EQ(readerRefusalOf([&] { VolumeStreamExtraction::extract(vault(), *keys, opened.manifest, destination()); }),
              refused);
    EXPECT_FALSE(QFileInfo::exists(destination() + "/Bomba"));

    const QString decrypted = FileService::temporaryFileURL("preview-materialized", "zip");
    m_worker.decryptMainVolume(vault(), secret(kPassword), std::nullopt, decrypted);
    EXPECT_EQ(readerRefusalOf([&] { m_worker.extractAll(decrypted, std::nullopt, destination(), opened.manifest); }),
              refused);
    EXPECT_FALSE(QFileInfo::exists(destination() + "/Bomba"));
    EXPECT_EQ(readerRefusalOf([&] {
                  FileService::verifyArchive(decrypted, opened.manifest, ArchiveBackgroundWorker::metadataFileName,
                                             ArchiveBackgroundWorker::manifestFileName,
                                             QString::fromLatin1(ArchiveBackgroundWorker::notesFileName));
              }),
              refused);
    FileService::securelyRemoveItem(decrypted);
}

TEST_F(VolumeWithHostileContentTest, ACatalogObjectOfManyKeysOpensInLinearTime) {
    // 300,000 extra keys in the catalog's metadata: 4 MB, well inside the catalog's bound.
    const QByteArray content("içerik");
    const ArchivePreviewCatalog catalog =
        testing::catalogOf({testing::listedFile("not.txt", content, Date::now())}, Date::now());
    std::vector<ziptest::RawEntry> entries{ziptest::RawEntry::stored("not.txt", content)};
    testing::appendSidecars(entries, catalog);
    QByteArray document = json::encodeDocument(catalog);
    QByteArray keys;
    for (int i = 0; i < 300'000; ++i) keys += "\"x" + QByteArray::number(i) + "\":0,";
    const QByteArray metadataStart(R"("metadata":{)");
    ASSERT_TRUE(document.contains(metadataStart));
    document.insert(document.indexOf(metadataStart) + metadataStart.size(), keys);
    testing::writeVaultWithCatalog(vault(), ziptest::RawArchive(entries).build(), QString::fromUtf8(kPassword),
                                   document);

    const std::clock_t started = std::clock();  // processor time, so a loaded machine does not count
    const BackgroundPreviewResult opened = m_worker.openVault(vault(), secret(kPassword), std::nullopt);
    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 20.0);
    if (opened.decryptedArchiveURL) FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
    ASSERT_TRUE(opened.metadata);
    EXPECT_TRUE(*opened.metadata == catalog.metadata);
    ASSERT_EQ(opened.manifest.entries.size(), size_t(1));
    EXPECT_EQ(opened.manifest.entries[0].path, QStringLiteral("not.txt"));
}

TEST_F(VolumeWithHostileContentTest, ACatalogOrManifestOfMoreValuesThanItsEntriesCanHoldIsRefused) {
    // Empty objects in a member nobody reads: three bytes each, which parsed would cost tens. Past the
    // documents' bound the opening fails before it builds more, whether it reads the sealed catalog or,
    // without one, the manifest inside the volume; within it, the vault opens.
    const QByteArray content("içerik");
    const ArchivePreviewCatalog catalog =
        testing::catalogOf({testing::listedFile("not.txt", content, Date::now())}, Date::now());
    const auto bound = qsizetype(ArchiveLimits::maximumDocumentValues);
    const auto padded = [](QByteArray document, qsizetype objects) {
        document.insert(1, "\"padding\":[" + QByteArray("{},").repeated(objects) + "{}],");
        return document;
    };
    for (const bool inCatalog : {true, false}) {
        for (const qsizetype objects : {bound, bound / 4}) {
            SCOPED_TRACE(std::string(inCatalog ? "catalog " : "manifest ") + std::to_string(objects));
            std::vector<ziptest::RawEntry> entries{ziptest::RawEntry::stored("not.txt", content)};
            if (inCatalog) {
                testing::appendSidecars(entries, catalog);
            } else {
                entries.push_back(ziptest::RawEntry::stored(ArchiveBackgroundWorker::manifestFileName,
                                                            padded(json::encodeDocument(catalog.manifest), objects)));
                entries.push_back(ziptest::RawEntry::stored(ArchiveBackgroundWorker::metadataFileName,
                                                            json::encodeDocument(catalog.metadata)));
            }
            const QByteArray zip = ziptest::RawArchive(entries).build();
            if (inCatalog)
                testing::writeVaultWithCatalog(vault(), zip, QString::fromUtf8(kPassword),
                                               padded(json::encodeDocument(catalog), objects));
            else
                testing::writeVaultWithoutCatalog(vault(), zip, QString::fromUtf8(kPassword));
            if (objects == bound) {
                const std::string outcome =
                    testing::outcomeOf([&] { m_worker.openVault(vault(), secret(kPassword), std::nullopt); });
                EXPECT_NE(outcome, "ok");
                if (inCatalog) EXPECT_NE(outcome.find("holds more than"), std::string::npos) << outcome;
                EXPECT_EQ(testing::entriesOf(rootPath()), QStringList());
            } else {
                const BackgroundPreviewResult opened = m_worker.openVault(vault(), secret(kPassword), std::nullopt);
                ASSERT_EQ(opened.manifest.entries.size(), size_t(1));
                if (opened.decryptedArchiveURL) FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
            }
        }
    }
}

}  // namespace
}  // namespace nuvra
