// Extraction straight from a vault's records: the one MAC walk proves and indexes them, then each entry
// is decrypted where it lies. Damage found by the walk, a record changed after it, wrong keys and
// cancellation all leave nothing at the destination and nothing in the temporary root.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <chrono>
#include <thread>

#include "Core/CancellationToken.h"
#include "FileService/Planning/ArchiveInput.h"
#include "Vault/Reading/DecryptedVolumeInput.h"
#include "Vault/VaultReadingSupport.h"
#include "Vault/Container/VolumeRecordIndex.h"
#include "Vault/Reading/VolumeStreamExtraction.h"

namespace nuvra {
namespace {

using testing::archiveErrorName;
using testing::outcomeOf;
using testing::secret;

QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Relative path -> content of every file below `folder`.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

class VolumeStreamExtractionTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(source() + "/alt"));
        // Large files span many records; small ones share them.
        for (int i = 0; i < 4; ++i) writeFile(source() + QStringLiteral("/büyük-%1.bin").arg(i), noise(3 << 20, i));
        writeFile(source() + "/metin.txt", QByteArray("merhaba dünya\n").repeated(200'000));
        for (int i = 0; i < 60; ++i)
            writeFile(source() + QStringLiteral("/alt/küçük-%1.txt").arg(i), QByteArray::number(i).repeated(i * 37));
        writeFile(source() + "/alt/boş.txt", QByteArray());
    }

    QString source() const { return scratch() + "/Kaynak"; }
    QString vault() const { return scratch() + "/Kasa.nv"; }
    QString destination() const { return scratch() + "/Çıktı"; }
    QStringList root() const { return testing::entriesOf(rootPath()); }

    QString pack() {
        SingleVaultPackagingRequest r;
        r.roots = {source()};
        r.destinationURL = vault();
        r.password = secret("ana şifre");
        r.notes = "güvenli not";
        r.compression = CompressionLevel::fast;
        r.argon2idParameters = testing::kFastParameters;
        return m_worker.packageSingleVault(r);
    }

    // Opens the vault as the extraction does: catalog read, the MAC walk left to what follows.
    BackgroundPreviewResult open(std::optional<OpenedMainKeys>& keys) {
        return m_worker.openVault(vault(), secret("ana şifre"), std::nullopt, nullptr, &keys,
                                  VaultOpener::Integrity::byDecryption);
    }

    std::optional<VerifiedArchiveFigures> extract(const OpenedMainKeys& keys, const ArchiveManifest& manifest,
                                                  const ManifestCheckedExtractor::ProgressCallback& progress = {},
                                                  VaultReadStatistics* statistics = nullptr) {
        return VolumeStreamExtraction::extract(vault(), keys, manifest, destination(), progress, nullptr, statistics);
    }

    void flipByte(qint64 at) {
        QByteArray bytes = readFile(vault());
        bytes[at] = char(bytes[at] ^ 0x20);
        writeFile(vault(), bytes);
    }

    ArchiveBackgroundWorker m_worker;
};

TEST_F(VolumeStreamExtractionTest, ExtractsTheVolumeInPlaceWithoutADecryptedCopy) {
    pack();
    std::optional<OpenedMainKeys> keys;
    const BackgroundPreviewResult opened = open(keys);
    ASSERT_TRUE(keys.has_value());
    VaultReadStatistics statistics;
    const std::optional<VerifiedArchiveFigures> figures = extract(*keys, opened.manifest, {}, &statistics);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->fileCount, 66);
    EXPECT_EQ(filesBelow(destination() + "/Kaynak"), filesBelow(source()));
    // Only the user's items: the documents and the notes stay inside the vault.
    EXPECT_EQ(testing::entriesOf(destination()), QStringList{"Kaynak"});
    EXPECT_EQ(statistics.writingSeconds, 0.0);  // nothing decrypted was written but the files
    EXPECT_GT(statistics.macSeconds, 0.0);
    EXPECT_EQ(root(), QStringList());
}

// Any range of the volume reads as the sequential decryption writes it.
TEST_F(VolumeStreamExtractionTest, ReadsInPlaceEqualTheSequentialDecryption) {
    pack();
    std::optional<OpenedMainKeys> keys;
    open(keys);
    const QString copy = scratch() + "/kopya.zip";
    m_worker.decryptMainVolume(vault(), *keys, copy);
    const QByteArray expected = readFile(copy);

    const auto index = VolumeRecordIndex::build(vault(), keys->located, keys->keys.macKey.view());
    ASSERT_TRUE(index);
    ASSERT_EQ(index->plaintextSize(), quint64(expected.size()));
    DecryptedVolumeInput input(vault(), index, keys->keys.encryptionKey.view());
    EXPECT_EQ(input.size(), quint64(expected.size()));
    QRandomGenerator generator(7);
    for (int i = 0; i < 200; ++i) {
        const qint64 at = generator.bounded(qint64(expected.size()));
        const qsizetype length = qsizetype(generator.bounded(3 << 20));
        input.seek(quint64(at));
        EXPECT_EQ(input.read(length), expected.mid(at, length)) << at << " " << length;
    }
    input.seek(quint64(expected.size()));
    EXPECT_TRUE(input.read(10).isEmpty());
    FileService::securelyRemoveItem(copy);
}

// The walk runs before anything is decrypted or created: damage anywhere in the container, or keys that
// are not the vault's, fail it and the destination never appears.
TEST_F(VolumeStreamExtractionTest, DamageOrWrongKeysFailTheWalkBeforeAnythingIsWritten) {
    pack();
    const QByteArray intact = readFile(vault());
    std::optional<OpenedMainKeys> keys;
    const BackgroundPreviewResult opened = open(keys);
    const LocatedHeader& located = keys->located;
    const qint64 records = located.offset + located.parsed.headerLength;
    const qint64 catalog = records + qint64(located.parsed.mainDataLength);
    for (const qint64 at : {records + 2, records + 40, records + qint64(located.parsed.mainDataLength) / 2,
                            catalog + 20, qint64(intact.size()) - 1}) {
        SCOPED_TRACE(at);
        writeFile(vault(), intact);
        flipByte(at);
        EXPECT_EQ(outcomeOf([&] { extract(*keys, opened.manifest); }),
                  archiveErrorName(ArchiveError::invalidArchiveState));
        EXPECT_FALSE(QFileInfo::exists(destination()));
    }

    writeFile(vault(), intact);
    OpenedMainKeys wrong{located, ContainerKeys{SecureBytes::copyOf(keys->keys.encryptionKey.view()),
                                                SecureBytes::copyOf(QByteArray(ContainerKeys::macKeyLength, 'k'))}};
    EXPECT_EQ(outcomeOf([&] { extract(wrong, opened.manifest); }), archiveErrorName(ArchiveError::invalidArchiveState));
    EXPECT_FALSE(QFileInfo::exists(destination()));
    EXPECT_EQ(root(), QStringList());
}

// A record changed between the walk and its decryption (its ciphertext, or its tag) is refused, and
// the files already written go: what reaches the destination is only what the walk proved.
TEST_F(VolumeStreamExtractionTest, ARecordChangedAfterTheWalkIsRefusedAndLeavesNothing) {
    pack();
    const QByteArray intact = readFile(vault());
    std::optional<OpenedMainKeys> keys;
    const BackgroundPreviewResult opened = open(keys);
    const auto index = VolumeRecordIndex::build(vault(), keys->located, keys->keys.macKey.view());
    ASSERT_TRUE(index);
    // A record in the middle of the stream: inside one of the large files.
    const VolumeRecordIndex::Record* record = index->find(index->plaintextSize() / 2);
    ASSERT_NE(record, nullptr);
    const qint64 ciphertext = qint64(record->boxOffset) + SealedBox::nonceLength + 5;
    const qint64 tag = qint64(record->boxOffset + record->boxLength) - SealedBox::tagLength;
    for (const qint64 at : {ciphertext, tag}) {
        SCOPED_TRACE(at);
        writeFile(vault(), intact);
        bool damaged = false;
        // The progress starts once the walk and the directory are done, before the first file.
        EXPECT_EQ(outcomeOf([&] {
                      extract(*keys, opened.manifest, [&](quint64, quint64) {
                          if (!std::exchange(damaged, true)) flipByte(at);
                      });
                  }),
                  archiveErrorName(ArchiveError::invalidArchiveState));
        EXPECT_TRUE(damaged);
        EXPECT_FALSE(QFileInfo::exists(destination()));

        DecryptedVolumeInput input(vault(), index, keys->keys.encryptionKey.view());
        input.seek(record->plaintextOffset);
        EXPECT_EQ(outcomeOf([&] { input.read(16); }), archiveErrorName(ArchiveError::invalidArchiveState));
    }
    EXPECT_EQ(root(), QStringList());
}

TEST_F(VolumeStreamExtractionTest, CancellationLeavesNothing) {
    pack();
    std::optional<OpenedMainKeys> keys;
    const BackgroundPreviewResult opened = open(keys);

    CancellationToken before;
    before.cancel();
    {
        const CancellationScope scope(before);
        EXPECT_THROW(extract(*keys, opened.manifest), TaskCancelled);
    }
    EXPECT_FALSE(QFileInfo::exists(destination()));

    // Cancelled while files are being written: a watcher cancels once the first file appears.
    CancellationToken during;
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        while (!finished.load() && filesBelow(destination()).isEmpty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        during.cancel();
    });
    std::string outcome;
    {
        const CancellationScope scope(during);
        try {
            extract(*keys, opened.manifest);
            outcome = "ok";
        } catch (const TaskCancelled&) {
            outcome = "cancelled";
        }
    }
    finished.store(true);
    watcher.join();
    // A machine fast enough may finish first; cancelled, nothing remains.
    if (outcome == "cancelled") EXPECT_FALSE(QFileInfo::exists(destination()));
    EXPECT_EQ(root(), QStringList());
}

// A volume of more records than the index holds is still walked (damage still fails) but not indexed.
TEST_F(VolumeStreamExtractionTest, AVolumeOfTooManyRecordsIsProvedButNotIndexed) {
    pack();
    std::optional<OpenedMainKeys> keys;
    open(keys);
    EXPECT_EQ(VolumeRecordIndex::build(vault(), keys->located, keys->keys.macKey.view(), nullptr, 3), nullptr);
    flipByte(qint64(keys->located.offset) + keys->located.parsed.headerLength + 40);
    EXPECT_EQ(
        outcomeOf([&] { VolumeRecordIndex::build(vault(), keys->located, keys->keys.macKey.view(), nullptr, 3); }),
        archiveErrorName(ArchiveError::invalidArchiveState));
}

}  // namespace
}  // namespace nuvra
