// The rules under the opening: manifest limits, the sidecar documents of a decrypted ZIP, the record
// reader's bounds and the MAC walk's catalog bound, on small hand-made inputs.

#include <gtest/gtest.h>

#include <QProcess>

#include "Core/JsonCodec.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/Container/PayloadIntegrityChecker.h"
#include "Vault/VaultReadingSupport.h"
#include "Vault/Reading/VolumeDecryptor.h"
#include "Vault/Container/VolumeSidecarReader.h"

namespace nuvra {
namespace {

using testing::archiveErrorName;
using testing::outcomeOf;

// The largest size a single file may have, 2^32 bytes. It is one more than an unsigned 32-bit
// number can hold, hence the 64-bit type.
constexpr qint64 kGiB4 = 4'294'967'296;

// Makes a file entry whose last field is 64 zeros; folderEntry() leaves that field empty.
ArchiveEntryManifest fileEntry(const QString& path, qint64 size) {
    return {path, false, size, {}, {}, QString(64, '0')};
}
// The size can be set so that the limits can be tried with sizes no folder should have.
ArchiveEntryManifest folderEntry(const QString& path, qint64 size = 0) { return {path, true, size, {}, {}, {}}; }

TEST(ManifestLimitsTest, BoundsAreInclusive) {
    // Distinct names of one byte each, so only the number of entries can reach a limit.
    auto many = [](int count) {
        ArchiveManifest manifest;
        for (int i = 0; i < count; ++i) manifest.entries.push_back(fileEntry(QStringLiteral("f%1").arg(i), 1));
        return manifest;
    };
    auto sized = [](std::initializer_list<ArchiveEntryManifest> entries) { return ArchiveManifest{entries}; };
    // Each case pairs a manifest with its outcome as text, "ok" or an error name. Eight files of 4
    // GiB make exactly 32 GiB and pass; a ninth of one byte fails on the total although no single
    // file is too large. A folder's size must not be negative but counts towards neither limit, so
    // even the largest qint64 passes. Paths are compared without regard to case.
    const std::pair<const char*, std::pair<ArchiveManifest, std::string>> cases[] = {
        {"25,000 entries", {many(25'000), "ok"}},
        {"25,001 entries", {many(25'001), archiveErrorName(ArchiveError::extractionLimitExceeded)}},
        {"a 4 GiB file", {sized({fileEntry("a", kGiB4)}), "ok"}},
        {"one byte more",
         {sized({fileEntry("a", kGiB4 + 1)}), archiveErrorName(ArchiveError::extractionLimitExceeded)}},
        {"exactly 32 GiB",
         {sized({fileEntry("1", kGiB4), fileEntry("2", kGiB4), fileEntry("3", kGiB4), fileEntry("4", kGiB4),
                 fileEntry("5", kGiB4), fileEntry("6", kGiB4), fileEntry("7", kGiB4), fileEntry("8", kGiB4)}),
          "ok"}},
        {"32 GiB and a byte",
         {sized({fileEntry("1", kGiB4), fileEntry("2", kGiB4), fileEntry("3", kGiB4), fileEntry("4", kGiB4),
                 fileEntry("5", kGiB4), fileEntry("6", kGiB4), fileEntry("7", kGiB4), fileEntry("8", kGiB4),
                 fileEntry("9", 1)}),
          archiveErrorName(ArchiveError::extractionLimitExceeded)}},
        {"negative folder", {sized({folderEntry("d", -1)}), archiveErrorName(ArchiveError::invalidArchiveState)}},
        {"negative file", {sized({fileEntry("f", -5)}), archiveErrorName(ArchiveError::invalidArchiveState)}},
        {"huge folder", {sized({folderEntry("d", std::numeric_limits<qint64>::max())}), "ok"}},
        {"same path in another case",
         {sized({fileEntry("Belge/A.txt", 1), fileEntry("belge/a.TXT", 1)}),
          archiveErrorName(ArchiveError::duplicateEntryFailure)}},
        {"leaves the root", {sized({fileEntry("../x", 1)}), archiveErrorName(ArchiveError::pathTraversalDetected)}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.first);
        EXPECT_EQ(outcomeOf([&entry] { VolumeSidecarReader::validateManifestLimits(entry.second.first); }),
                  entry.second.second);
    }
}

// Feeds the sidecar decoder plain ZIPs, so no encryption is involved. Each test picks the entries
// and their bytes, and zipOf() packs them.
class SidecarReaderTest : public TemporaryBaseFixture {
protected:
    // A ZIP of the given (name, bytes) entries, written by Python's zipfile.
    QString zipOf(const QList<std::pair<QString, QByteArray>>& entries) {
        // ZIPs and content files draw on one counter, so their names stay unique within a test.
        const QString zip = scratch() + QStringLiteral("/z%1.zip").arg(m_count++);
        // With -c, Python's sys.argv[0] is "-c" itself, so the ZIP's path is at index 1 and the
        // pairs of name and content file start at index 2.
        QStringList arguments{"-c",
                              "import sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                              "for i in range(2, len(sys.argv), 2):\n"
                              "    z.write(sys.argv[i + 1], sys.argv[i])\n"
                              "z.close()\n",
                              zip};
        // The bytes travel through files, not arguments, because some are invalid UTF-8 and others
        // run to 16 MiB.
        for (const auto& [name, bytes] : entries) {
            const QString content = scratch() + QStringLiteral("/c%1").arg(m_count++);
            writeFile(content, bytes);
            arguments << name << content;
        }
        QProcess python;
        python.start("python3", arguments);
        EXPECT_TRUE(python.waitForFinished(60'000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return zip;
    }
    static QByteArray manifestJSON() {
        // One folder and one file; the tests recognise a manifest that was read by its two
        // entries.
        return json::encodeDocument(ArchiveManifest{{folderEntry("Belgeler"), fileEntry("Belgeler/a.txt", 3)}});
    }
    int m_count = 0;
};

TEST_F(SidecarReaderTest, MissingOrUnreadableMetadataAndNotesAreLeftOut) {
    // Only the manifest is there: metadata comes back as an empty optional and the notes as an
    // empty string, without an error.
    const VolumeSidecars bare = VolumeSidecarReader::decodeSidecars(zipOf({{".nvmanifest.json", manifestJSON()}}));
    EXPECT_EQ(bare.manifest.entries.size(), 2u);
    EXPECT_FALSE(bare.metadata.has_value());
    EXPECT_EQ(bare.secureNotes, QString());

    // Both optional documents are present but unusable: the version is text, and the notes end in
    // bytes that are not UTF-8. They are dropped whole, with no half-decoded notes, and the
    // manifest is still returned.
    const VolumeSidecars broken =
        VolumeSidecarReader::decodeSidecars(zipOf({{".nvmanifest.json", manifestJSON()},
                                                   {".nvmeta.json", "{\"version\": \"x\"}"},
                                                   {".nv_secure_notes.txt", "not \xff\xfe"}}));
    EXPECT_FALSE(broken.metadata.has_value());
    EXPECT_EQ(broken.secureNotes, QString());

    // The valid counterpart, which shows that the notes above were dropped for their bytes and not
    // for their name.
    const VolumeSidecars notes = VolumeSidecarReader::decodeSidecars(
        zipOf({{".nvmanifest.json", manifestJSON()}, {".nv_secure_notes.txt", "güvenli not"}}));
    EXPECT_EQ(notes.secureNotes, "güvenli not");
}

TEST_F(SidecarReaderTest, TheManifestIsRequiredAndBoundedByTheCatalogsBound) {
    // Unlike the other two documents, a missing manifest is an error, and it comes through as the
    // ZIP reader's own missingEntry.
    EXPECT_EQ(outcomeOf([&] {
                  VolumeSidecarReader::decodeSidecars(zipOf({{".nvmeta.json", "{}"}}));
              }),
              "other: " + std::string(ZIPArchiveReaderError(ZIPArchiveReaderError::missingEntry).what()));
    // 16 MiB of manifest is read; one byte more is the reader's size error.
    QByteArray padded = manifestJSON();
    // White space after a JSON document is allowed, so padding reaches the exact bound without
    // changing the manifest. The spaces deflate to very little, so it is the unpacked length that
    // counts.
    padded.append(QByteArray(VolumeSidecarReader::maximumManifestLength - padded.size(), ' '));
    EXPECT_EQ(VolumeSidecarReader::decodeSidecars(zipOf({{".nvmanifest.json", padded}})).manifest.entries.size(), 2u);
    EXPECT_EQ(outcomeOf([&] {
                  VolumeSidecarReader::decodeSidecars(zipOf({{".nvmanifest.json", padded + " "}}));
              }),
              "FileService.Archive 2002");
    // Cut-off JSON fails in the parser. Only the first six characters are compared, so the test
    // doesn't depend on the parser's wording.
    EXPECT_EQ(outcomeOf([&] {
                  VolumeSidecarReader::decodeSidecars(zipOf({{".nvmanifest.json", "[1, 2"}}));
              }).substr(0, 6),
              "other:");
}

// Writes containers with fixed keys, so no password is derived, and decrypts their records
// straight into a ZIP file.
class RecordReaderTest : public TemporaryBaseFixture {
protected:
    QString vault() const { return scratch() + "/v.nv"; }
    QString output() const { return scratch() + "/out.zip"; }
    // Locates the header, then decrypts from the first byte after it. The default seed gives the
    // same keys as fixedKeys() without an argument; any other seed stands for a wrong key.
    void decrypt(char keySeed = 'k') {
        const LocatedHeader located = HeaderLocator::locate(vault());
        const ContainerKeys keys = testing::fixedKeys(keySeed);
        FileHandle input = FileHandle::forReading(vault());
        VolumeDecryptor::decryptPayload(
            input, located.headerData, quint64(located.offset + located.parsed.headerLength),
            located.parsed.mainDataLength, located.parsed, keys.encryptionKey.view(), keys.macKey.view(), output());
    }
};

TEST_F(RecordReaderTest, LargestRecordAndZeroRecordsAreRead) {
    // Sealing adds a fixed overhead to each record, so this plaintext gives a box of exactly the
    // largest permitted size.
    const QByteArray largest(ContainerFormat::maximumRecordBoxLength - SealedBox::overhead, 'L');
    // The seven bytes of "carrier" come first, so the payload start is right only if the header's
    // offset is added to its length.
    testing::writeContainer(vault(), testing::fixedKeys(), {"a", largest}, "{}", "carrier");
    writeFile(output(), QByteArray(100'000, 'o'));  // replaced, not appended to
    decrypt();
    EXPECT_EQ(readFile(output()), QByteArray("a") + largest);
    EXPECT_EQ(modeOf(output()), 0600u);

    // A container without records is valid. The output of the run above must be emptied, not left
    // standing.
    testing::writeContainer(vault(), testing::fixedKeys(), {}, "{}");
    decrypt();
    EXPECT_EQ(readFile(output()), QByteArray());
}

TEST_F(RecordReaderTest, AWrongKeyIsTheCiphersErrorHereAndDamageOnTheVolumeRoads) {
    testing::writeContainer(vault(), testing::fixedKeys(), {"birinci", "ikinci"}, "{}");
    // Caught by hand because the error object itself is needed for both classifiers, where
    // outcomeOf() would give only text.
    try {
        decrypt('w');
        FAIL() << "opened with the wrong key";
    } catch (const SystemError& error) {
        EXPECT_TRUE(AesGcmCipher::isError(error, AesGcmCipher::authenticationFailure));
        // The cipher's raw error is passed up unchanged here; this test function is how callers
        // recognise it as a wrong key or damage.
        EXPECT_TRUE(VolumeDecryptor::isWrongKeyOrDamage(error));
    }
    EXPECT_TRUE(exists(output()));  // the caller removes it

    // A flipped trailer bit lets every record open and then fails.
    QByteArray damaged = readFile(vault());
    // Flips the lowest bit of the last byte and keeps the length, so the layout still reads as
    // valid and only the trailer comparison can fail.
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 1);
    writeFile(vault(), damaged);
    EXPECT_EQ(outcomeOf([&] { decrypt(); }), archiveErrorName(ArchiveError::invalidArchiveState));
    // What was written before the failure is at most a prefix of the plaintext; the rest never left memory.
    EXPECT_TRUE(QByteArray("birinciikinci").startsWith(readFile(output())));
}

TEST_F(RecordReaderTest, CatalogBoundOfTheTwoReaders) {
    ArchivePreviewCatalog written;
    // A recognisable note, so that the last check can tell that the catalog read back is this one.
    written.secureNotes = "katalog notu";
    testing::writeContainer(vault(), testing::fixedKeys(), {"x"}, json::encodeDocument(written));
    LocatedHeader located = HeaderLocator::locate(vault());
    const ContainerKeys keys = testing::fixedKeys();
    // A copy to tamper with; located.parsed keeps the true lengths for the final check.
    CryptoService::ParsedHeader header = located.parsed;
    // No such file exists, so an attempt to open it would give a different outcome. That proves
    // both length checks come before any reading.
    const QString nowhere = scratch() + "/yok.nv";
    // A length of zero means there is no catalog, which is an empty result and not an error.
    header.previewCatalogLength = 0;
    EXPECT_FALSE(PayloadIntegrityChecker::verifyPayloadMAC(nowhere, located, header, keys.encryptionKey.view(),
                                                           keys.macKey.view())
                     .has_value());  // nothing is read
    // One byte above the bound. The MAC walk calls this extractionLimitExceeded, while
    // decryptPayload reports the same header as invalidArchiveState, so callers must expect both
    // codes.
    header.previewCatalogLength = CryptoService::maximumCatalogBoxLength + 1;
    EXPECT_EQ(outcomeOf([&] {
                  PayloadIntegrityChecker::verifyPayloadMAC(nowhere, located, header, keys.encryptionKey.view(),
                                                            keys.macKey.view());
              }),
              archiveErrorName(ArchiveError::extractionLimitExceeded));
    FileHandle input = FileHandle::forReading(vault());
    // The payload starts at the header's length alone, because this container has no carrier in
    // front.
    EXPECT_EQ(outcomeOf([&] {
                  VolumeDecryptor::decryptPayload(input, located.headerData, quint64(located.parsed.headerLength),
                                                  header.mainDataLength, header, keys.encryptionKey.view(),
                                                  keys.macKey.view(), output());
              }),
              archiveErrorName(ArchiveError::invalidArchiveState));
    // The real catalog opens once the trailer matched.
    const auto catalog = PayloadIntegrityChecker::verifyPayloadMAC(vault(), located, located.parsed,
                                                                   keys.encryptionKey.view(), keys.macKey.view());
    ASSERT_TRUE(catalog.has_value());
    EXPECT_EQ(catalog->secureNotes, "katalog notu");
}

}  // namespace
}  // namespace nuvra
