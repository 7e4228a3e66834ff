// Opening vaults written by the packaging worker: the catalog road, the decryption road, the hidden
// volume, key files, and the failures of wrong secrets, with the temporary root checked every time.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/JsonCodec.h"
#include "FileService/FileService.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "Vault/Container/VolumeSidecarReader.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/VaultInspector.h"
#include "Vault/VaultReadingSupport.h"
#include "support/ArchiveTestTree.h"
#include "support/NestedJson.h"
#include "support/ZipTestSupport.h"

namespace nuvra {
namespace {

using testing::archiveErrorName;
using testing::outcomeOf;
using testing::secret;

// Keeps the manifest's order, so a comparison with a list pins the order as well as the names.
QStringList pathsOf(const ArchiveManifest& manifest) {
    QStringList paths;
    for (const ArchiveEntryManifest& entry : manifest.entries) paths << entry.path;
    return paths;
}

// Packs real vaults from a small tree in the scratch folder and opens them with the same worker.
// root() lists the temporary root, where decrypted copies are put; comparing it with an empty list
// shows that an opening, or a failed one, left nothing there. An opening that returns a decrypted
// copy leaves it to the test to remove.
class VaultOpenerTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        // Comes first because everything below writes into the scratch folder.
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(scratch() + "/Belgeler/alt"));
        ASSERT_TRUE(QDir().mkpath(scratch() + "/Gizli"));
        writeFile(scratch() + "/Belgeler/not.txt", QByteArray("merhaba dünya\n").repeated(300));
        // The text file is 15 bytes times 300, or 4,500, since ü takes two. With its folder, the
        // subfolder and the other file, Belgeler makes the four manifest entries that many tests
        // count.
        writeFile(scratch() + "/Belgeler/alt/veri.bin", QByteArray(70'000, '\x33'));
        writeFile(scratch() + "/Gizli/sır.txt", "gizli içerik");
        writeFile(keyfile(), "anahtar dosyası içeriği");
    }

    QString keyfile() const { return scratch() + "/anahtar.key"; }
    QString vault(const QString& name = "Kasa.nv") const { return scratch() + "/" + name; }

    // The plain case: one password, no key file and no hidden volume. Tests add those to the
    // returned copy, so each states only what it changes. The fast derivation parameters keep the
    // many openings short.
    SingleVaultPackagingRequest request(const QString& name = "Kasa.nv") const {
        SingleVaultPackagingRequest r;
        r.roots = {scratch() + "/Belgeler"};
        r.destinationURL = vault(name);
        r.password = testing::secret("ana şifre");
        r.hint = "ipucu";
        r.notes = "güvenli not";
        r.compression = CompressionLevel::max;
        r.argon2idParameters = testing::kFastParameters;
        return r;
    }
    QString pack(const SingleVaultPackagingRequest& r) { return m_worker.packageSingleVault(r); }
    QStringList root() const { return testing::entriesOf(rootPath()); }

    ArchiveBackgroundWorker m_worker;
};

TEST_F(VaultOpenerTest, CatalogRoadListsTheVaultWithoutWritingAnything) {
    const QString path = pack(request());
    const BackgroundPreviewResult opened = m_worker.openVault(path, secret("ana şifre"), std::nullopt);
    // No copy means that the list came from the catalog; the empty root further down confirms that
    // none was forgotten.
    EXPECT_FALSE(opened.decryptedArchiveURL.has_value());
    EXPECT_FALSE(opened.isHiddenVolume);
    ASSERT_TRUE(opened.metadata.has_value());
    EXPECT_EQ(opened.metadata->archiveName, "Kasa.nv");
    EXPECT_EQ(opened.hint, std::optional<QString>("ipucu"));
    EXPECT_EQ(opened.secureNotes, "güvenli not");
    EXPECT_EQ(opened.formatVersion, 11);
    EXPECT_EQ(opened.compression, CompressionLevel::max);
    EXPECT_EQ(pathsOf(opened.manifest),
              QStringList({"Belgeler", "Belgeler/alt", "Belgeler/alt/veri.bin", "Belgeler/not.txt"}));
    EXPECT_EQ(root(), QStringList());
    // The header gives the hint before any password is known.
    EXPECT_EQ(m_worker.readHeaderInfo(path), (HeaderSummary{true, QString("ipucu")}));
}

TEST_F(VaultOpenerTest, WrongSecretsFailWithTheirErrorsAndLeaveNothing) {
    SingleVaultPackagingRequest r = request();
    // Packed with a key file, so a row can go wrong in either secret on its own.
    r.keyfileURL = keyfile();
    const QString path = pack(r);
    writeFile(scratch() + "/başka.key", "başka anahtar");
    struct Case {
        const char* name;
        // Raw bytes rather than a QString, because some rows hold sequences that a QString could
        // not carry unchanged.
        QByteArray password;
        std::optional<QString> keyfile;
        std::string expected;
    };
    // Bytes that are not UTF-8 are refused with that reason, as the writer refuses them.
    const std::string notUtf8 = "KeyDerivation.Password 1";
    // A wrong password, an omitted key file and a different one share one error, so the caller
    // cannot tell which secret was wrong. An unreadable key file and a complete lack of secrets
    // can be told before any decryption and have errors of their own. In the encoding rows, C0 AE
    // spells U+002E in two bytes where one is due, and ED A0 80 works out to U+D800, a surrogate;
    // UTF-8 forbids both.
    const Case cases[] = {
        {"wrong password", "yanlış", keyfile(), archiveErrorName(ArchiveError::invalidArchiveState)},
        {"key file left out", "ana şifre", std::nullopt, archiveErrorName(ArchiveError::invalidArchiveState)},
        {"another key file", "ana şifre", scratch() + "/başka.key", archiveErrorName(ArchiveError::invalidArchiveState)},
        {"key file gone", "ana şifre", scratch() + "/yok.key", archiveErrorName(ArchiveError::keyfileInvalid)},
        {"nothing at all", "", std::nullopt, archiveErrorName(ArchiveError::passwordRequired)},
        {"not UTF-8", "ana \xff\xfe", keyfile(), notUtf8},
        {"overlong UTF-8", "\xc0\xae", keyfile(), notUtf8},
        {"UTF-8 surrogate", "\xed\xa0\x80", keyfile(), notUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf([&] { m_worker.openVault(path, SecureBytes::copyOf(c.password), c.keyfile); }),
                  c.expected);
        // Checked within the loop, so a leftover is blamed on the row that made it.
        EXPECT_EQ(root(), QStringList());
    }
    // The same vault opens with the right secrets, so the failures above came from the secrets and
    // not from a bad file.
    EXPECT_NO_THROW(m_worker.openVault(path, secret("ana şifre"), keyfile()));
    try {
        m_worker.openVault(path, secret("ana şifre"), scratch() + "/yok.key");
        ADD_FAILURE() << "opened without its key file";
    } catch (const ArchiveError& e) {
        // The error names the key file that is missing, so a caller can show which path to look
        // for.
        EXPECT_EQ(failedItemPath(e), std::optional<QString>(scratch() + "/yok.key"));
    }
}

TEST_F(VaultOpenerTest, KeyFileWithAnEmptyPasswordOpens) {
    SingleVaultPackagingRequest r = request();
    r.password = SecureBytes();
    r.keyfileURL = keyfile();
    const QString path = pack(r);

    const BackgroundPreviewResult opened = m_worker.openVault(path, SecureBytes(), keyfile());
    EXPECT_EQ(pathsOf(opened.manifest).size(), 4);
    EXPECT_FALSE(opened.decryptedArchiveURL.has_value());
    // An empty password is refused only when no key file comes with it.
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(path, SecureBytes(), std::nullopt); }),
              archiveErrorName(ArchiveError::passwordRequired));
    // A named but missing key file is reported as such, not as a missing password.
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(path, SecureBytes(), scratch() + "/yok.key"); }),
              archiveErrorName(ArchiveError::keyfileInvalid));
    // The key file is right here; a password where none was set still makes different keys.
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(path, secret("x"), keyfile()); }),
              archiveErrorName(ArchiveError::invalidArchiveState));

    // The volume decrypts with the key file alone as well.
    const QString zip = scratch() + "/main.zip";
    m_worker.decryptMainVolume(path, SecureBytes(), keyfile(), zip);
    // The four entries come from the decrypted ZIP's own manifest this time, not from the catalog.
    EXPECT_EQ(m_worker.decodeSidecars(zip).manifest.entries.size(), 4u);
    EXPECT_EQ(root(), QStringList());
}

TEST_F(VaultOpenerTest, TheOpeningsKeysDecryptTheMainVolumeWithoutAnotherDerivation) {
    SingleVaultPackagingRequest r = request();
    r.keyfileURL = keyfile();
    r.hiddenRoots = {scratch() + "/Gizli"};
    r.hiddenPassword = testing::secret("gizli şifre");
    const QString path = pack(r);

    std::optional<OpenedMainKeys> keys;
    // The last argument receives the derived keys, which the caller may then use for a decryption
    // of the same file.
    m_worker.openVault(path, secret("ana şifre"), keyfile(), nullptr, &keys);
    ASSERT_TRUE(keys.has_value());
    VaultReadStatistics statistics;
    const QString reused = scratch() + "/reused.zip", derived = scratch() + "/derived.zip";
    m_worker.decryptMainVolume(path, *keys, reused, &statistics);
    // Exactly zero, not merely small: with the keys handed in, no derivation may run at all.
    EXPECT_EQ(statistics.keyDerivationSeconds, 0.0);
    m_worker.decryptMainVolume(path, secret("ana şifre"), keyfile(), derived);
    // The second file goes the long way, from password and key file, and serves as the reference
    // for the first.
    EXPECT_EQ(readFile(reused), readFile(derived));

    // The hidden road hands over no main keys.
    std::optional<OpenedMainKeys> hiddenKeys;
    const BackgroundPreviewResult hidden =
        m_worker.openVault(path, secret("gizli şifre"), std::nullopt, nullptr, &hiddenKeys);
    EXPECT_TRUE(hidden.isHiddenVolume);
    EXPECT_FALSE(hiddenKeys.has_value());
    // The hidden road writes a decrypted copy, and its receiver has to remove it.
    FileService::securelyRemoveItem(*hidden.decryptedArchiveURL);
}

// Opened for a decryption that follows, the catalog road skips its MAC walk; the decryption's own pass
// still refuses a damaged record region, and a wrong password or a damaged catalog box fails the opening
// as the walk would have.
TEST_F(VaultOpenerTest, AnOpeningLeftToTheDecryptionsMACStillRefusesDamage) {
    const auto integrity = VaultOpener::Integrity::byDecryption;
    const QString path = pack(request());
    // Each round damages a fresh copy of these bytes, so the two damages never add up.
    const QByteArray intact = readFile(path);
    std::optional<OpenedMainKeys> keys;
    const BackgroundPreviewResult opened =
        m_worker.openVault(path, secret("ana şifre"), std::nullopt, nullptr, &keys, integrity);
    EXPECT_EQ(opened.manifest.entries.size(), 4u);
    EXPECT_EQ(opened.secureNotes, "güvenli not");
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(path, secret("yanlış"), std::nullopt, nullptr, nullptr, integrity); }),
              archiveErrorName(ArchiveError::invalidArchiveState));

    const LocatedHeader& located = keys->located;
    // Positions in the file: the records follow the header, and the catalog box follows the
    // records. With a container at 0, a header of 200 bytes and 5,000 bytes of records, the
    // records would start at 200 and the box at 5,200.
    const qsizetype records = qsizetype(located.offset) + located.parsed.headerLength;
    const qsizetype catalog = records + qsizetype(located.parsed.mainDataLength);
    // One spot inside the records and one inside the catalog box; the two must be caught at
    // different stages.
    for (const qsizetype at : {records + 40, catalog + 20}) {
        SCOPED_TRACE(at);
        QByteArray damaged = intact;
        // Flipping one bit changes the byte whatever its value, which writing a fixed value would
        // not ensure.
        damaged[at] = char(damaged[at] ^ 0x01);
        writeFile(path, damaged);
        std::optional<OpenedMainKeys> damagedKeys;
        const std::string opening = outcomeOf(
            [&] { m_worker.openVault(path, secret("ana şifre"), std::nullopt, nullptr, &damagedKeys, integrity); });
        // Damage in the box fails the opening itself, because the box has to be decrypted to list
        // the vault. No decryption follows, so the round ends here.
        if (at >= catalog) {
            EXPECT_EQ(opening, archiveErrorName(ArchiveError::invalidArchiveState));
            continue;
        }
        // Damage in the records goes unnoticed by this opening, which still hands over keys; the
        // decryption below has to find it.
        ASSERT_TRUE(damagedKeys.has_value()) << opening;
        const QString archive = scratch() + "/decrypted.zip";
        EXPECT_EQ(outcomeOf([&] { m_worker.decryptMainVolume(path, *damagedKeys, archive); }),
                  archiveErrorName(ArchiveError::invalidArchiveState));
        FileService::securelyRemoveItem(archive);
    }
}

TEST_F(VaultOpenerTest, MainAndHiddenPasswordsOpenDifferentVolumes) {
    SingleVaultPackagingRequest r = request();
    // The key file belongs to the main password only; the hidden volume is opened without it
    // further down.
    r.keyfileURL = keyfile();
    r.hiddenRoots = {scratch() + "/Gizli"};
    r.hiddenPassword = testing::secret("gizli şifre");
    const QString path = pack(r);

    const BackgroundPreviewResult main = m_worker.openVault(path, secret("ana şifre"), keyfile());
    EXPECT_FALSE(main.isHiddenVolume);
    EXPECT_EQ(pathsOf(main.manifest).size(), 4);
    EXPECT_EQ(root(), QStringList());

    // The hidden password never needs the key file, whatever is passed.
    const BackgroundPreviewResult hidden = m_worker.openVault(path, secret("gizli şifre"), scratch() + "/yok.key");
    EXPECT_TRUE(hidden.isHiddenVolume);
    // Nothing of the main tree appears in the hidden manifest, not even a folder.
    EXPECT_EQ(pathsOf(hidden.manifest), QStringList({"Gizli", "Gizli/sır.txt"}));
    // Hint, version, compression and notes read the same as in the main volume; only the files
    // differ.
    EXPECT_EQ(hidden.hint, std::optional<QString>("ipucu"));
    EXPECT_EQ(hidden.formatVersion, 11);
    EXPECT_EQ(hidden.compression, CompressionLevel::max);
    EXPECT_EQ(hidden.secureNotes, "güvenli not");
    ASSERT_TRUE(hidden.decryptedArchiveURL.has_value());
    // The copy lies directly in the temporary root, readable by its owner only, under a random
    // name: 32 hex digits and 4 hyphens make the 36 characters.
    EXPECT_EQ(QFileInfo(*hidden.decryptedArchiveURL).path(), rootPath());
    EXPECT_TRUE(QRegularExpression("^preview-hidden-[0-9a-fA-F-]{36}\\.zip$")
                    .match(QFileInfo(*hidden.decryptedArchiveURL).fileName())
                    .hasMatch());
    EXPECT_EQ(modeOf(*hidden.decryptedArchiveURL), 0600u);
    // The manifest has two entries, but the folder does not count as a file.
    EXPECT_EQ(m_worker.validateDecryptedArchive(*hidden.decryptedArchiveURL).fileCount, 1);
    FileService::securelyRemoveItem(*hidden.decryptedArchiveURL);

    // The main password opens no hidden volume; nothing is created for it.
    const QString output = scratch() + "/hidden.zip";
    // Without a hidden volume for this password there is nothing to decrypt, and the refusal must
    // come before the output file is created.
    EXPECT_EQ(outcomeOf([&] { m_worker.decryptHiddenVolume(path, secret("ana şifre"), output); }),
              archiveErrorName(ArchiveError::invalidPasswordConfiguration));
    EXPECT_FALSE(exists(output));
    // The same path with the right password works, so the refusal above was due to the password
    // alone.
    m_worker.decryptHiddenVolume(path, secret("gizli şifre"), output);
    EXPECT_EQ(pathsOf(m_worker.decodeSidecars(output).manifest), QStringList({"Gizli", "Gizli/sır.txt"}));
}

TEST_F(VaultOpenerTest, AMissingHiddenVolumeLooksLikeAWrongPassword) {
    SingleVaultPackagingRequest withHidden = request("A.nv");
    withHidden.hiddenRoots = {scratch() + "/Gizli"};
    withHidden.hiddenPassword = testing::secret("gizli şifre");
    // A holds a hidden volume and B does not; everything else in the two requests is the same but
    // the name.
    const QString a = pack(withHidden);
    const QString b = pack(request("B.nv"));

    const std::string wrongOnA = outcomeOf([&] { m_worker.openVault(a, secret("yanlış"), std::nullopt); });
    const std::string hiddenOnB = outcomeOf([&] { m_worker.openVault(b, secret("gizli şifre"), std::nullopt); });
    EXPECT_EQ(wrongOnA, archiveErrorName(ArchiveError::invalidArchiveState));
    // Compared with the other outcome and not only with a constant: an error that differed would
    // tell whether a vault has a hidden volume.
    EXPECT_EQ(hiddenOnB, wrongOnA);
    const QString output = scratch() + "/h.zip";
    // The direct decryption of the hidden volume must keep the same silence, whichever error it
    // uses.
    EXPECT_EQ(outcomeOf([&] { m_worker.decryptHiddenVolume(a, secret("yanlış"), output); }),
              outcomeOf([&] { m_worker.decryptHiddenVolume(b, secret("gizli şifre"), output); }));
    EXPECT_FALSE(exists(output));
    EXPECT_EQ(root(), QStringList());
}

TEST_F(VaultOpenerTest, DecryptionRoadWithoutCatalog) {
    const QString packed = pack(request());
    const QString zip = scratch() + "/main.zip";
    // Longer than nothing on purpose: if the output were opened for appending, these bytes would
    // precede the ZIP and the comparison below would fail.
    writeFile(zip, "previous content that must be replaced, not appended to");
    const CryptoService::ParsedHeader header =
        m_worker.decryptMainVolume(packed, secret("ana şifre"), std::nullopt, zip);
    // The vault does have a catalog; this decryption reads the records all the same.
    EXPECT_GT(header.previewCatalogLength, 0u);
    EXPECT_EQ(modeOf(zip), 0600u);
    const QByteArray stream = readFile(zip);
    // The tests' own reader decrypts the file a second way, so a fault shared by the worker's
    // writer and reader would show.
    EXPECT_EQ(stream, test::inspectVault(packed, "ana şifre").outer.zip);

    const QString bare = vault("Katalogsuz.nv");
    // The same stream without a catalog leaves the opening no list to read, so it has to decrypt
    // the volume and take the manifest from inside.
    testing::writeVaultWithoutCatalog(bare, stream, "ana şifre");
    const BackgroundPreviewResult opened = m_worker.openVault(bare, secret("ana şifre"), std::nullopt);
    ASSERT_TRUE(opened.decryptedArchiveURL.has_value());
    EXPECT_TRUE(QRegularExpression("^preview-main-[0-9a-fA-F-]{36}\\.zip$")
                    .match(QFileInfo(*opened.decryptedArchiveURL).fileName())
                    .hasMatch());
    // The copy must be the complete stream, since later previews can read from it instead of the
    // vault.
    EXPECT_EQ(readFile(*opened.decryptedArchiveURL), stream);
    EXPECT_FALSE(opened.isHiddenVolume);
    ASSERT_TRUE(opened.metadata.has_value());
    EXPECT_EQ(opened.secureNotes, "güvenli not");
    EXPECT_EQ(pathsOf(opened.manifest).size(), 4);
    // Has to go before the wrong password is tried, or the root could not be empty at the end.
    FileService::securelyRemoveItem(*opened.decryptedArchiveURL);

    // A wrong password reads as the vault's damage here too, and takes its partial output away.
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(bare, secret("yanlış"), std::nullopt); }),
              archiveErrorName(ArchiveError::invalidArchiveState));
    EXPECT_EQ(root(), QStringList());
}

TEST_F(VaultOpenerTest, ManifestsLargerThanAMegabyteReadBack) {
    // Long names make the manifest document far larger than 1,000,000 bytes; every reader takes it.
    const QString many = scratch() + "/Çok";
    ASSERT_TRUE(QDir().mkpath(many));
    // 19 characters, 20 bytes in UTF-8 because of the ı, repeated to 160 bytes. With number and
    // ending a name reaches at most 169 bytes, below the usual limit of 255 for a file name.
    const QString longName = QString("uzun-bir-dosya-adı-").repeated(8);
    for (int i = 0; i < 3'000; ++i) writeFile(many + QStringLiteral("/%1-%2.txt").arg(longName).arg(i), "x");
    SingleVaultPackagingRequest r = request();
    r.roots = {many};
    const QString path = pack(r);

    const QString zip = scratch() + "/main.zip";
    m_worker.decryptMainVolume(path, secret("ana şifre"), std::nullopt, zip);
    // Shows that the manifest really passes the mark, so the checks that follow do test a large
    // document.
    EXPECT_GT(ArchiveEntryReader::readArchiveEntry(VaultSidecarNames::manifestFileName, zip,
                                                   VolumeSidecarReader::maximumManifestLength)
                  .size(),
              1'000'000);
    // 3,000 files and their folder; the file count in the next check leaves the folder out.
    EXPECT_EQ(m_worker.decodeSidecars(zip).manifest.entries.size(), 3'001u);
    EXPECT_EQ(m_worker.validateDecryptedArchive(zip).fileCount, 3'000);
    // Without a catalog the opening has to read the large manifest from the decrypted ZIP, a
    // different reader's path from the two above.
    testing::writeVaultWithoutCatalog(vault("Katalogsuz.nv"), readFile(zip), "ana şifre");
    const BackgroundPreviewResult opened =
        m_worker.openVault(vault("Katalogsuz.nv"), secret("ana şifre"), std::nullopt);
    EXPECT_EQ(opened.manifest.entries.size(), 3'001u);
    FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
}

TEST_F(VaultOpenerTest, ACatalogOverTheManifestLimitsIsRefusedThoughItsMACHolds) {
    ArchivePreviewCatalog catalog;
    catalog.secureNotes = "not";
    // One entry more than allowed, all with valid fields, so the count is the only reason to
    // refuse.
    for (int i = 0; i < 25'001; ++i)
        catalog.manifest.entries.push_back({QStringLiteral("f%1").arg(i), false, 1, {}, {}, QString(64, '0')});
    // The records hold just the three bytes "zip", which are no archive; that the second opening
    // succeeds shows that the list needs the catalog alone.
    testing::writeVaultWithCatalog(vault(), "zip", "ana şifre", json::encodeDocument(catalog));
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(vault(), secret("ana şifre"), std::nullopt); }),
              archiveErrorName(ArchiveError::extractionLimitExceeded));
    // Dropping one entry leaves 25,000, which is accepted, so the limit itself is still allowed.
    catalog.manifest.entries.pop_back();
    testing::writeVaultWithCatalog(vault(), "zip", "ana şifre", json::encodeDocument(catalog));
    EXPECT_EQ(m_worker.openVault(vault(), secret("ana şifre"), std::nullopt).manifest.entries.size(), 25'000u);
    EXPECT_EQ(root(), QStringList());
}

TEST_F(VaultOpenerTest, DeeplyNestedDocumentsAreRefusedOnEveryRoadAndLeaveNothing) {
    const QByteArray deep = test::nestedJson(100'000, true);
    const QString packed = pack(request());
    // A valid stream, so in the catalog rows the nested document is the only thing that can fail.
    const QByteArray stream = test::inspectVault(packed, "ana şifre").outer.zip;
    // The hidden row needs a sound outer catalog, which leaves the deep manifest in the hidden
    // volume as the only fault.
    const QByteArray catalog = json::encodeDocument(test::inspectVault(packed, "ana şifre").outer.catalog);
    // An authentic volume whose manifest sidecar nests 100,000 deep.
    const QString deepZip = scratch() + "/deep.zip";
    ziptest::writeZipItems(deepZip, {{QString::fromLatin1(VaultSidecarNames::manifestFileName), deep}});
    const QByteArray deepStream = readFile(deepZip);

    // One way to put the nested document into a correctly encrypted vault, with the password that
    // leads the opening to it. The encryption holds in each row, so the refusal must come from
    // reading the document.
    struct Row {
        const char* road;
        std::function<void(const QString&)> write;
        const char* password;
        VaultOpener::Integrity integrity = VaultOpener::Integrity::now;
    };
    const Row rows[] = {
        {"catalog road, the catalog itself",
         [&](const QString& path) { testing::writeVaultWithCatalog(path, stream, "ana şifre", deep); }, "ana şifre"},
        {"catalog road with the check left to a decryption",
         [&](const QString& path) { testing::writeVaultWithCatalog(path, stream, "ana şifre", deep); }, "ana şifre",
         VaultOpener::Integrity::byDecryption},
        {"catalog road, its manifest",
         [&](const QString& path) {
             testing::writeVaultWithCatalog(path, stream, "ana şifre",
                                            R"({"catalogVersion":1,"secureNotes":"","manifest":)" + deep + "}");
         },
         "ana şifre"},
        {"decryption road, the manifest sidecar",
         [&](const QString& path) { testing::writeVaultWithoutCatalog(path, deepStream, "ana şifre"); }, "ana şifre"},
        {"hidden road, the manifest sidecar",
         [&](const QString& path) {
             testing::writeVaultWithHiddenVolume(path, stream, "ana şifre", catalog, deepStream, "gizli şifre");
         },
         "gizli şifre"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        // One path for all rows; each write replaces the vault of the row before.
        const QString path = vault("Derin.nv");
        row.write(path);
        const std::string outcome = outcomeOf(
            [&] { m_worker.openVault(path, secret(row.password), std::nullopt, nullptr, nullptr, row.integrity); });
        // Looks for the reason and not just for a failure: an authentication error would also
        // throw, but would not show that the nesting was noticed.
        EXPECT_NE(outcome.find("nested deeper"), std::string::npos) << outcome;
        EXPECT_EQ(root(), QStringList());
    }

    // The same volume decrypted for a check or an export: its manifest is refused there too.
    const QString zip = scratch() + "/main.zip";
    testing::writeVaultWithoutCatalog(vault("Derin.nv"), deepStream, "ana şifre");
    // Succeeds, because the decryption does not interpret the documents in the ZIP; the validation
    // after it is what refuses them.
    m_worker.decryptMainVolume(vault("Derin.nv"), secret("ana şifre"), std::nullopt, zip);
    const std::string checked = outcomeOf([&] { m_worker.validateDecryptedArchive(zip); });
    EXPECT_NE(checked.find("nested deeper"), std::string::npos) << checked;
    // A deep metadata sidecar is only unreadable: the volume opens without it.
    ziptest::writeZipItems(deepZip, {{QString::fromLatin1(VaultSidecarNames::manifestFileName), R"({"entries":[]})"},
                                     {QString::fromLatin1(VaultSidecarNames::metadataFileName), deep}});
    testing::writeVaultWithoutCatalog(vault("Derin.nv"), readFile(deepZip), "ana şifre");
    const BackgroundPreviewResult opened = m_worker.openVault(vault("Derin.nv"), secret("ana şifre"), std::nullopt);
    // The metadata is optional to an opening, unlike the manifest, so a bad one is left empty
    // instead of failing the whole vault.
    EXPECT_FALSE(opened.metadata.has_value());
    FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
    EXPECT_EQ(root(), QStringList());
}

TEST_F(VaultOpenerTest, UnencryptedHeaderIsRefusedByEveryReader) {
    // The length is given because the bytes contain a zero: taken as a C string, the header would
    // end after five bytes.
    QByteArray file("NVAR\x0b\x00\x02", 7);
    file.append(QByteArray(64, 'x'));
    writeFile(vault(), file);
    // This reader answers with an empty summary where the ones below throw.
    EXPECT_EQ(m_worker.readHeaderInfo(vault()), HeaderSummary{});
    EXPECT_EQ(m_worker.locateHeader(vault()).offset, 0);
    // The two decryptions and the opening refuse the same file with different errors: only the
    // main decryption asks for a password, the others call the header invalid.
    EXPECT_EQ(outcomeOf([&] { m_worker.openVault(vault(), secret("x"), std::nullopt); }),
              archiveErrorName(ArchiveError::invalidHeader));
    EXPECT_EQ(outcomeOf([&] { m_worker.decryptMainVolume(vault(), secret("x"), std::nullopt, scratch() + "/o"); }),
              archiveErrorName(ArchiveError::passwordRequired));
    EXPECT_EQ(outcomeOf([&] { m_worker.decryptHiddenVolume(vault(), secret("x"), scratch() + "/o"); }),
              archiveErrorName(ArchiveError::invalidHeader));
    // Both decryptions were given this path, and both must refuse before creating it.
    EXPECT_FALSE(exists(scratch() + "/o"));
}

TEST_F(VaultOpenerTest, CancellationStopsTheDecryptionBeforeTheNextRecord) {
    const QString path = pack(request());
    CancellationToken token;
    // The worker runs the job under the token, so the decryption inside sees the cancellation
    // without being passed the token.
    auto future = m_worker.run(token, [&] {
        token.cancel();  // cancelled once the job runs: the decryption itself must notice
        // Turns the exception into text within the job, so the future carries a plain result to
        // compare.
        return outcomeOf(
            [&] { m_worker.decryptMainVolume(path, secret("ana şifre"), std::nullopt, scratch() + "/o"); });
    });
    EXPECT_EQ(future.result(), std::string("other: task cancelled"));
}

}  // namespace
}  // namespace nuvra

namespace nuvra {
namespace {

// Builds the item a preview or search takes from a manifest entry; the name is the last part of
// the path, so Belgeler/alt/veri.bin gives veri.bin. A path that is not listed marks the test as
// failed but returns an empty item, and the test goes on.
ArchiveItem itemAt(const ArchiveManifest& manifest, const QString& path) {
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        if (entry.path != path) continue;
        ArchiveItem item;
        item.path = entry.path;
        item.name = entry.path.section(u'/', -1);
        item.isDirectory = entry.isDirectory;
        item.size = entry.size;
        return item;
    }
    ADD_FAILURE() << "not in the manifest: " << path.toStdString();
    return {};
}

// A vault listed through its catalog holds no decrypted copy: preview and search decrypt the vault file
// itself, with the main password and key file, or the hidden password alone.
TEST_F(VaultOpenerTest, PreviewAndSearchOfACatalogListedVaultDecryptTheVaultFile) {
    SingleVaultPackagingRequest r = request();
    r.keyfileURL = keyfile();
    r.hiddenRoots = {scratch() + "/Gizli"};
    r.hiddenPassword = testing::secret("gizli şifre");
    const QString path = pack(r);
    const BackgroundPreviewResult opened = m_worker.openVault(path, secret("ana şifre"), keyfile());
    // If the opening had made a copy, the calls below would not show that they can work from the
    // vault file.
    ASSERT_FALSE(opened.decryptedArchiveURL.has_value());

    const VaultAccessContext main{path, keyfile(), secret("ana şifre")};
    // Both optional arguments stay empty, so the access context is all the preview has to work
    // from.
    const BackgroundPreviewItemResult file =
        m_worker.previewItem(itemAt(opened.manifest, "Belgeler/not.txt"), std::nullopt, std::nullopt, &main, false);
    using archivetest::readAll;
    EXPECT_EQ(readAll(file.itemURL), QByteArray("merhaba dünya\n").repeated(300));
    ASSERT_TRUE(file.materializedArchiveURL.has_value());
    // Two files, though one was asked for: the preview decrypted the whole main volume and hands
    // that archive back for later use.
    EXPECT_EQ(m_worker.validateDecryptedArchive(*file.materializedArchiveURL).fileCount, 2);

    // The file has the word in small letters, so the match must ignore case, for Ü as well.
    const BackgroundSearchResult found = m_worker.search({itemAt(opened.manifest, "Belgeler/not.txt")}, "DÜNYA",
                                                         std::nullopt, std::nullopt, &main, false);
    EXPECT_EQ(found.matches.keys(), QStringList{"Belgeler/not.txt"});
    ASSERT_TRUE(found.materializedArchiveURL.has_value());

    const BackgroundPreviewResult hidden = m_worker.openVault(path, secret("gizli şifre"), std::nullopt);
    // The hidden password stands alone, without a key file, and the last argument of the preview
    // says that the hidden volume is meant.
    const VaultAccessContext hiddenContext{path, std::nullopt, secret("gizli şifre")};
    const BackgroundPreviewItemResult secretFile = m_worker.previewItem(
        itemAt(hidden.manifest, "Gizli/sır.txt"), std::nullopt, std::nullopt, &hiddenContext, true);
    EXPECT_EQ(readAll(secretFile.itemURL), QByteArray("gizli içerik"));

    // A wrong password on this road is the opening's password failure, with nothing left behind.
    const VaultAccessContext wrong{path, keyfile(), secret("yanlış")};
    // Earlier results still have their copies in the root, so the failed call is measured against
    // this list and not against an empty one.
    const QStringList before = root();
    EXPECT_EQ(outcomeOf([&] {
                  m_worker.previewItem(itemAt(opened.manifest, "Belgeler/alt/veri.bin"), std::nullopt, std::nullopt,
                                       &wrong, false);
              }),
              archiveErrorName(ArchiveError::invalidArchiveState));
    EXPECT_EQ(root(), before);
}

}  // namespace
}  // namespace nuvra
