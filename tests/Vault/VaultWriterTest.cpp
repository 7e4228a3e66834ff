// The vault writer end to end: real files in, a vault file out, read back with the test inspector and
// Python's zipfile; the temporary root is checked after every outcome.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <thread>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Planning/MetadataSanitizing.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Models/ArchiveError.h"
#include "Vault/VaultInspector.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/Secrets.h"
#include "support/TemporaryRootLeftovers.h"
#include "support/TestFiles.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using test::inspectVault;

using testsupport::randomBytes;

// Every test starts from the same small source tree and the same request(), changes what it needs,
// runs a worker and then judges the outcome from the file system: the vault is opened with
// inspectVault, destinationEntries() shows what reached the output folder, and
// temporaryRootEntries() shows what was left in the temporary root.
class VaultWriterTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(sources()));
        ASSERT_TRUE(QDir().mkpath(destination()));
        ASSERT_TRUE(QDir().mkpath(sources() + "/Belgeler/alt"));
        // Repeated text deflates well and the random file below hardly at all, so the default tree
        // exercises both kinds of content. One line is 15 UTF-8 bytes, as "ü" takes two, which
        // makes 7,500 bytes in total.
        writeFile(sources() + "/Belgeler/not.txt", QByteArray("merhaba dünya\n").repeated(500));
        writeFile(sources() + "/Belgeler/alt/veri.bin", randomBytes(300'000, 7));
        writeFile(sources() + "/tek.txt", "tek dosya");
        // This folder is outside the default roots. Tests of the hidden volume stage it through
        // hiddenRoots, so stagedBytes() must not count it.
        ASSERT_TRUE(QDir().mkpath(sources() + "/Gizli"));
        writeFile(sources() + "/Gizli/sır.txt", "gizli içerik");
    }

    QString sources() const { return scratch() + "/sources"; }
    // Adds up the sizes on disk of the three files behind the default roots: 7,500 + 300,000 + 9 =
    // 307,509 bytes. Folders add nothing. A file added under Belgeler in SetUp() has to be added
    // here too, or the size checks fail.
    qint64 stagedBytes() const {
        return QFileInfo(sources() + "/Belgeler/not.txt").size() +
               QFileInfo(sources() + "/Belgeler/alt/veri.bin").size() + QFileInfo(sources() + "/tek.txt").size();
    }
    QString destination() const { return scratch() + "/out"; }

    // Builds a new request on each call, so a test can alter its copy freely. Callers that need
    // only the password call it again, which works because the password is a constant.
    SingleVaultPackagingRequest request() const {
        SingleVaultPackagingRequest r;
        r.roots = {sources() + "/Belgeler", sources() + "/tek.txt"};
        r.destinationURL = destination() + "/Kasa.nv";
        r.password = test::secret("doğru at pil zımba");
        r.compression = CompressionLevel::normal;
        r.argon2idParameters = Argon2idParameters::cheapest();  // keeps tests quick
        return r;
    }

    // The vault's carrier picture is read by a child, whose work folder stays while it waits for the next file.
    QStringList temporaryRootEntries() const { return testsupport::leftInTemporaryRoot(rootPath()); }
    // Hidden and system entries are listed too, so a partial file with a leading dot would not go
    // unnoticed.
    QStringList destinationEntries() const {
        return QDir(destination()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Extracts a volume's ZIP and compares every staged file byte for byte.
    void expectContent(const QByteArray& zip, const QMap<QString, QString>& expected) {
        QTemporaryDir folder;
        // An empty string means that the extraction worked; otherwise the text shows up in the
        // failure message. The assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(test::extractZip(zip, folder.path()), QString());
        // Keys are paths inside the ZIP, values are the source files they came from. Entries
        // outside the map, such as the sidecars, are not looked at.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(readFile(folder.filePath(it.key())), readFile(it.value()));
        }
    }

    // Runs the callable and hands back the code of the ArchiveError it throws, so that the caller
    // can compare it. An exception of another type is not caught here and fails the test through
    // GoogleTest.
    template <typename Fn>
    ArchiveError::Code expectArchiveError(Fn&& fn) {
        try {
            fn();
        } catch (const ArchiveError& error) {
            return error.code();
        }
        // Reached only when nothing was thrown. The failure is recorded first because the value
        // returned next is mere filler: a caller expecting `cancelled` would otherwise pass.
        ADD_FAILURE() << "expected an ArchiveError";
        return ArchiveError::cancelled;
    }

    // GoogleTest builds a new fixture for each test, so this worker is shared only by the runs
    // within one test.
    ArchiveBackgroundWorker m_worker;
};

TEST_F(VaultWriterTest, WritesAVaultThatReadsBackWholeAndLeavesNothingBehind) {
    VaultWriteStatistics statistics;
    const QString vault = m_worker.writeVault(request(), &statistics);

    EXPECT_EQ(vault, destination() + "/Kasa.nv");
    EXPECT_EQ(modeOf(vault), 0600u);
    EXPECT_EQ(destinationEntries(), QStringList{"Kasa.nv"});
    EXPECT_EQ(temporaryRootEntries(), QStringList());

    // The last argument is a hidden password tried on a vault that has no hidden volume; the
    // inspector must then report no hidden location.
    const auto inspected =
        inspectVault(vault, test::text(request().password), std::nullopt, QStringLiteral("başka şifre"));
    const auto& outer = inspected.outer;
    EXPECT_EQ(outer.offset, 0u);
    EXPECT_TRUE(outer.trailerMatches);
    EXPECT_EQ(outer.length, quint64(inspected.file.size()));  // the file ends with the outer trailer
    EXPECT_FALSE(outer.header.hint.has_value());
    EXPECT_EQ(outer.header.compression, CompressionLevel::normal);
    EXPECT_EQ(outer.header.argon2idParameters, Argon2idParameters::cheapest());
    EXPECT_FALSE(inspected.hiddenLocation.has_value());

    const ArchiveMetadata& metadata = outer.catalog.metadata;
    EXPECT_EQ(metadata.version, 11);
    // Only files are counted here. The manifest also lists the folders Belgeler and Belgeler/alt,
    // which is why it has five entries for the same tree.
    EXPECT_EQ(metadata.fileCount, 3);
    EXPECT_EQ(metadata.originalTotalSize, stagedBytes());
    EXPECT_EQ(metadata.archiveName, "Kasa.nv");
    EXPECT_FALSE(metadata.comment.has_value());
    EXPECT_EQ(metadata.isHiddenVolume, std::optional<bool>(false));
    EXPECT_EQ(metadata.requiresBiometricUnlock, std::optional<bool>(false));
    EXPECT_FALSE(metadata.expirationDate.has_value());
    EXPECT_EQ(outer.catalog.secureNotes, QString());
    EXPECT_EQ(outer.catalog.manifest.entries.size(), 5u);  // two folders, three files

    expectContent(outer.zip, {{"Belgeler/not.txt", sources() + "/Belgeler/not.txt"},
                              {"Belgeler/alt/veri.bin", sources() + "/Belgeler/alt/veri.bin"},
                              {"tek.txt", sources() + "/tek.txt"}});

    // Input bytes and file bytes agree here only because there are no notes; the next test shows
    // them drifting apart.
    EXPECT_EQ(statistics.inputBytes, metadata.originalTotalSize);
    EXPECT_EQ(statistics.fileBytes, stagedBytes());  // no notes: the same bytes
    EXPECT_EQ(statistics.fileCount, 3);
    EXPECT_EQ(statistics.outputBytes, inspected.file.size());
    EXPECT_GT(statistics.keyDerivationSeconds, 0.0);
    // The derivation overlaps the packing (which waits for its key), so only the serial phases add up.
    EXPECT_GE(statistics.totalSeconds, statistics.keyDerivationSeconds);
    EXPECT_GE(statistics.totalSeconds, statistics.planningSeconds + statistics.packingSeconds + statistics.macSeconds +
                                           statistics.finishingSeconds);
    // Syncing is timed as a part of finishing, so it must not be added to the sum above a second
    // time.
    EXPECT_GE(statistics.finishingSeconds, statistics.syncSeconds);
}

TEST_F(VaultWriterTest, CarrierHintNotesKeyFileAndExpiryEndUpWhereTheyBelong) {
    // The random tail makes the carrier longer than its picture, so the later prefix check proves
    // that the whole file was carried over, not just the image data.
    const QByteArray carrier = testsupport::tinyJpeg() + randomBytes(4096, 3);
    writeFile(scratch() + "/kapak.jpg", carrier);
    writeFile(scratch() + "/anahtar.key", randomBytes(1000, 9));
    SingleVaultPackagingRequest r = request();
    r.carrierImageURL = scratch() + "/kapak.jpg";
    r.keyfileURL = scratch() + "/anahtar.key";
    r.hint = "ilk evcil hayvan";
    r.notes = "güvenli not\nikinci satır";
    r.expirationDate = Date::fromReferenceSeconds(820'000'000);
    r.requiresBiometricUnlock = true;
    // Differs from the default in request(), so the checks on header and metadata can't pass on a
    // value that was never passed along.
    r.compression = CompressionLevel::fast;

    VaultWriteStatistics statistics;
    const QString vault = m_worker.writeVault(r, &statistics);
    EXPECT_EQ(modeOf(vault), 0600u);
    EXPECT_EQ(temporaryRootEntries(), QStringList());
    // What every record of the vault counts: its files, not the notes.
    EXPECT_EQ(statistics.fileBytes, stagedBytes());
    // Notes are measured in UTF-8 bytes, not characters. These have 24 characters but 26 bytes,
    // because "ü" and "ı" take two each, so the sum is 307,509 + 26 = 307,535.
    EXPECT_EQ(statistics.inputBytes, stagedBytes() + r.notes.toUtf8().size());

    const auto inspected = inspectVault(vault, test::text(r.password), r.keyfileURL);
    EXPECT_TRUE(inspected.file.startsWith(carrier));
    // The container starts directly after the carrier's last byte, with no padding between them.
    EXPECT_EQ(inspected.outer.offset, quint64(carrier.size()));
    EXPECT_TRUE(inspected.outer.trailerMatches);
    EXPECT_EQ(inspected.outer.header.hint, std::optional<QString>("ilk evcil hayvan"));
    EXPECT_EQ(inspected.outer.header.compression, CompressionLevel::fast);
    const ArchiveMetadata& metadata = inspected.outer.catalog.metadata;
    // The hint is stored twice: in the header, and again as the comment of the encrypted metadata.
    EXPECT_EQ(metadata.comment, std::optional<QString>("ilk evcil hayvan"));
    EXPECT_EQ(metadata.compression, CompressionLevel::fast);
    EXPECT_EQ(metadata.expirationDate, r.expirationDate);
    EXPECT_EQ(metadata.requiresBiometricUnlock, std::optional<bool>(true));
    // The notes count as one file of their byte count.
    EXPECT_EQ(metadata.fileCount, 4);
    EXPECT_EQ(metadata.originalTotalSize, stagedBytes() + r.notes.toUtf8().size());
    EXPECT_EQ(inspected.outer.catalog.secureNotes, r.notes);

    // Notes live both in the catalog and as an entry of the ZIP, so the two copies are checked
    // separately.
    QTemporaryDir folder;
    ASSERT_EQ(test::extractZip(inspected.outer.zip, folder.path()), QString());
    EXPECT_EQ(readFile(folder.filePath(".nv_secure_notes.txt")), r.notes.toUtf8());

    // Without the key file the same password derives other keys.
    EXPECT_ANY_THROW(inspectVault(vault, test::text(r.password)));
}

TEST_F(VaultWriterTest, HiddenVolumeFollowsTheOuterTrailerAndTakesTheNotes) {
    // A PNG picture in front: a carrier is a picture.
    const QByteArray carrier = testsupport::tinyPng() + randomBytes(10'000, 5).replace("NVAR", "nvar");
    writeFile(scratch() + "/kapak.png", carrier);
    SingleVaultPackagingRequest r = request();
    r.carrierImageURL = scratch() + "/kapak.png";
    r.hiddenRoots = {sources() + "/Gizli"};
    r.hiddenPassword = test::secret("gizli şifre");
    r.notes = "yalnızca gizli hacimde";
    r.hint = "ipucu";

    const QString vault = m_worker.writeVault(r);
    EXPECT_EQ(modeOf(vault), 0600u);
    EXPECT_EQ(temporaryRootEntries(), QStringList());

    const auto inspected = inspectVault(vault, test::text(r.password), std::nullopt, test::text(r.hiddenPassword));
    const auto& outer = inspected.outer;
    // Both optionals are dereferenced further down, so the test has to stop here if either is
    // empty.
    ASSERT_TRUE(inspected.hiddenLocation.has_value());
    ASSERT_TRUE(inspected.hidden.has_value());
    // Adds the parts in file order: carrier, outer header, outer records, outer catalog and the 64
    // bytes of the outer trailer. The hidden container must begin at exactly this position.
    const quint64 expectedOffset = quint64(carrier.size()) + quint64(outer.header.headerLength) +
                                   outer.header.mainDataLength + outer.header.previewCatalogLength + 64;
    EXPECT_EQ(inspected.hiddenLocation->offset, expectedOffset);
    // The hidden container reaches to the end of the file; a single byte after it would break this
    // equality.
    EXPECT_EQ(quint64(inspected.file.size()), expectedOffset + inspected.hiddenLocation->length);
    EXPECT_EQ(inspected.hidden->length, inspected.hiddenLocation->length);
    EXPECT_TRUE(outer.trailerMatches);
    EXPECT_TRUE(inspected.hidden->trailerMatches);

    // The hidden container: its own salt, no hint, the outer cost and compression.
    const auto& hidden = *inspected.hidden;
    EXPECT_FALSE(hidden.header.hint.has_value());
    EXPECT_NE(hidden.header.salt, outer.header.salt);
    EXPECT_EQ(hidden.header.argon2idParameters, outer.header.argon2idParameters);
    EXPECT_EQ(hidden.header.compression, outer.header.compression);

    EXPECT_EQ(outer.catalog.secureNotes, QString());
    // The flag is set in the outer metadata as well as in the hidden one, so it tells that the
    // request had hidden content, not which of the two volumes is being read.
    EXPECT_EQ(outer.catalog.metadata.isHiddenVolume, std::optional<bool>(true));
    EXPECT_EQ(outer.catalog.metadata.fileCount, 3);
    // With a hidden volume the notes go there alone. The outer catalog, its file count of 3 and
    // its ZIP must show no trace of them.
    EXPECT_EQ(hidden.catalog.secureNotes, r.notes);
    EXPECT_EQ(hidden.catalog.metadata.archiveName, "Kasa.nv.hidden");
    EXPECT_EQ(hidden.catalog.metadata.isHiddenVolume, std::optional<bool>(true));
    // The hint belongs to the outer volume and must not reappear as the hidden volume's comment.
    EXPECT_FALSE(hidden.catalog.metadata.comment.has_value());
    EXPECT_EQ(hidden.catalog.metadata.fileCount, 2);  // the file and the notes
    expectContent(hidden.zip, {{"Gizli/sır.txt", sources() + "/Gizli/sır.txt"}});

    QTemporaryDir mainFolder;
    ASSERT_EQ(test::extractZip(outer.zip, mainFolder.path()), QString());
    EXPECT_FALSE(QFileInfo::exists(mainFolder.filePath(".nv_secure_notes.txt")));
}

TEST_F(VaultWriterTest, HiddenVolumeWithoutMainContentHoldsOnlyTheSidecars) {
    SingleVaultPackagingRequest r = request();
    // Hidden content alone is enough for a vault: with no main roots the outer volume is still
    // written, with an empty manifest.
    r.roots.clear();
    r.hiddenRoots = {sources() + "/Gizli"};
    r.hiddenPassword = test::secret("gizli şifre");
    const auto inspected =
        inspectVault(m_worker.writeVault(r), test::text(r.password), std::nullopt, test::text(r.hiddenPassword));
    EXPECT_TRUE(inspected.outer.catalog.manifest.entries.empty());
    EXPECT_EQ(inspected.outer.catalog.metadata.isHiddenVolume, std::optional<bool>(true));
    ASSERT_TRUE(inspected.hidden.has_value());
    // The folder Gizli and the one file in it.
    EXPECT_EQ(inspected.hidden->catalog.manifest.entries.size(), 2u);
}

TEST_F(VaultWriterTest, NotesAloneMakeAVaultOfOneFile) {
    SingleVaultPackagingRequest r = request();
    // Notes count as content too, so a request without roots is accepted as long as it has them.
    r.roots.clear();
    r.notes = "  yalnızca not  ";  // white space is kept as written
    const auto inspected = inspectVault(m_worker.writeVault(r), test::text(r.password));
    const ArchiveMetadata& metadata = inspected.outer.catalog.metadata;
    EXPECT_EQ(metadata.fileCount, 1);
    EXPECT_EQ(metadata.originalTotalSize, r.notes.toUtf8().size());
    EXPECT_EQ(metadata.isHiddenVolume, std::optional<bool>(false));
    // The file count is 1 while the manifest stays empty, because the notes are counted as a file
    // but get no manifest entry.
    EXPECT_TRUE(inspected.outer.catalog.manifest.entries.empty());
    EXPECT_EQ(inspected.outer.catalog.secureNotes, r.notes);
    QTemporaryDir folder;
    ASSERT_EQ(test::extractZip(inspected.outer.zip, folder.path()), QString());
    EXPECT_EQ(readFile(folder.filePath(".nv_secure_notes.txt")), r.notes.toUtf8());
    EXPECT_EQ(temporaryRootEntries(), QStringList());
}

TEST_F(VaultWriterTest, RootsNamedLikeSidecarsAreStoredUnderOtherNames) {
    // Differs from the sidecar name .nvmeta.json only in case, so the clash has to be found
    // without regard to case.
    writeFile(sources() + "/.NVMETA.json", "kullanıcının dosyası");
    // A folder can take a sidecar's name as well. Its children must then move along under the new
    // folder name.
    ASSERT_TRUE(QDir().mkpath(sources() + "/.nvmanifest.json"));
    writeFile(sources() + "/.nvmanifest.json/iç.txt", "iç");
    SingleVaultPackagingRequest r = request();
    r.roots = {sources() + "/.NVMETA.json", sources() + "/.nvmanifest.json"};
    const auto inspected = inspectVault(m_worker.writeVault(r), test::text(r.password));
    QStringList paths;
    for (const ArchiveEntryManifest& entry : inspected.outer.catalog.manifest.entries) paths << entry.path;
    // The number goes in front of the extension, even for a folder, and the user's own spelling is
    // kept: .NVMETA.json becomes ".NVMETA (2).json". The list also fixes the order of the
    // manifest's entries.
    EXPECT_EQ(paths, (QStringList{".NVMETA (2).json", ".nvmanifest (2).json", ".nvmanifest (2).json/iç.txt"}));
    expectContent(inspected.outer.zip, {{".NVMETA (2).json", sources() + "/.NVMETA.json"},
                                        {".nvmanifest (2).json/iç.txt", sources() + "/.nvmanifest.json/iç.txt"}});
}

TEST_F(VaultWriterTest, ATakenDestinationGetsTheNextSiblingName) {
    writeFile(destination() + "/Kasa.nv", "older vault");
    const QString vault = m_worker.writeVault(request());
    // An existing file is not overwritten; " 2" is put in front of the extension instead.
    EXPECT_EQ(vault, destination() + "/Kasa 2.nv");
    EXPECT_EQ(readFile(destination() + "/Kasa.nv"), "older vault");
    // The catalog records the name the vault really got, not the one requested, so the free name
    // has to be settled before the catalog is encrypted.
    EXPECT_EQ(inspectVault(vault, test::text(request().password)).outer.catalog.metadata.archiveName, "Kasa 2.nv");
    EXPECT_EQ(temporaryRootEntries(), QStringList());
}

TEST_F(VaultWriterTest, RefusedRequestsWriteNothing) {
    writeFile(scratch() + "/kapak.jpg", randomBytes(2048, 1));
    // One refusal: a label for the failure trace, the edit that spoils an otherwise valid request,
    // and the code that the worker must throw.
    struct Case {
        const char* name;
        std::function<void(SingleVaultPackagingRequest&)> change;
        ArchiveError::Code expected;
    };
    const Case cases[] = {
        {"nothing staged", [](auto& r) { r.roots.clear(); }, ArchiveError::missingSourceFile},
        {"hidden password without hidden content", [](auto& r) { r.hiddenPassword = test::secret("gizli"); },
         ArchiveError::missingSourceFile},
        {"same password for both volumes",
         [&](auto& r) {
             // Hidden content is staged as well, so this case gets past the missing-content
             // refusal and only the equal passwords are left to object to.
             r.hiddenRoots = {sources() + "/Gizli"};
             r.hiddenPassword = SecureBytes::copyOf(r.password.view());
         },
         ArchiveError::invalidPasswordConfiguration},
        {"no password and no key file", [](auto& r) { r.password.wipe(); }, ArchiveError::passwordRequired},
        {"unreadable key file", [&](auto& r) { r.keyfileURL = scratch() + "/yok.key"; }, ArchiveError::keyfileInvalid},
        {"hint over 2,048 bytes after the carrier",
         [&](auto& r) {
             // The hint is 2,049 one-byte letters, one byte too many.
             // HintOfExactly2048BytesIsWritten covers the other side of the limit.
             r.carrierImageURL = scratch() + "/kapak.jpg";
             r.hint = QString(2'049, QLatin1Char('h'));
         },
         ArchiveError::invalidHeader},
        {"a symbolic link among the sources",
         [&](auto& r) {
             // The link points to an ordinary file that is staged anyway, so the refusal is about
             // the link itself. It lies beside the default roots, not inside them, and has to be
             // added to the roots to be seen.
             QFile::link(sources() + "/tek.txt", sources() + "/bağ");
             r.roots << sources() + "/bağ";
         },
         ArchiveError::invalidArchiveState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new request for each case keeps one edit from leaking into the next.
        SingleVaultPackagingRequest r = request();
        c.change(r);
        EXPECT_EQ(expectArchiveError([&] { m_worker.writeVault(r); }), c.expected);
        // Both folders are checked within the loop, so the trace names the case that left
        // something behind.
        EXPECT_EQ(destinationEntries(), QStringList());
        EXPECT_EQ(temporaryRootEntries(), QStringList());
    }
}

TEST_F(VaultWriterTest, HintOfExactly2048BytesIsWritten) {
    SingleVaultPackagingRequest r = request();
    // The limit counts UTF-8 bytes: 1,024 characters of two bytes each make 2,048, which is just
    // allowed.
    r.hint = QString(1'024, QChar(0x00E7));  // "ç" is two UTF-8 bytes
    const auto inspected = inspectVault(m_worker.writeVault(r), test::text(r.password));
    // The header's length includes the hint: 149 bytes without it, 2,197 with this one.
    EXPECT_EQ(inspected.outer.header.headerLength, 149 + 2'048);
    EXPECT_EQ(inspected.outer.header.hint, std::optional<QString>(r.hint));
}

// A catalog that the readers would refuse is refused before anything is written.
TEST_F(VaultWriterTest, CatalogAboveTheReadersBoundIsRefused) {
    SingleVaultPackagingRequest r = request();
    // The notes alone use up the whole JSON allowance, at one byte per letter, so the keys and
    // quotes around them push the document over the bound.
    r.notes = QString(CryptoService::maximumCatalogJSONLength, QLatin1Char('n'));
    EXPECT_EQ(expectArchiveError([&] { m_worker.writeVault(r); }), ArchiveError::extractionLimitExceeded);
    EXPECT_EQ(destinationEntries(), QStringList());
    EXPECT_EQ(temporaryRootEntries(), QStringList());

    // Comfortably inside the bound the same kind of vault is written, and its box is within the readers' limit.
    r.notes = QString(CryptoService::maximumCatalogJSONLength - 20'000, QLatin1Char('n'));
    const auto inspected = inspectVault(m_worker.writeVault(r), test::text(r.password));
    // The box is the catalog in encrypted form and has a limit of its own, so both bounds have to
    // be met.
    EXPECT_LE(inspected.outer.header.previewCatalogLength, CryptoService::maximumCatalogBoxLength);
    EXPECT_EQ(inspected.outer.catalog.secureNotes, r.notes);
}

TEST_F(VaultWriterTest, ManifestWithMoreEntriesThanTheReadersTakeIsRefused) {
    // 25,000 files pass the file-count limit, but with their folder the manifest lists 25,001 entries.
    const QString folder = scratch() + "/çok";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening for writing is enough to create an empty file. Each QFile closes at the end of its
    // round, so the loop holds one descriptor at a time.
    for (int i = 0; i < 25'000; ++i) {
        QFile file(folder + QStringLiteral("/f%1").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SingleVaultPackagingRequest r = request();
    r.roots = {folder};
    // The writer's own code for too many entries; validateManifestLimits reports the same count as
    // extractionLimitExceeded when reading.
    EXPECT_EQ(expectArchiveError([&] { m_worker.writeVault(r); }), ArchiveError::archiveCreationLimitExceeded);
    EXPECT_EQ(destinationEntries(), QStringList());
    EXPECT_EQ(temporaryRootEntries(), QStringList());
}

// Scrubbed working copies: a sanitiser that "cleans" by copying, so that planning makes real copies.
class CopyingSanitizer : public MetadataSanitizing {
public:
    // Returns an entry for whichever file is asked about, with nothing but the archive path filled
    // in.
    std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                 MetadataProtectionMode) const override {
        MetadataAuditEntry entry;
        entry.path = archivePath;
        Q_UNUSED(filePath);
        return entry;
    }
    // QFile::copy does not overwrite and returns false on failure, and that result goes to the
    // caller unchanged.
    bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                          MetadataProtectionMode) const override {
        return QFile::copy(sourcePath, destinationPath);
    }
};

TEST_F(VaultWriterTest, WorkingCopiesGoAfterSuccessAndAfterAPlanningFailure) {
    // The sanitiser is part of the worker's configuration, fixed when it is built.
    ArchiveBackgroundWorker worker({.name = "scrubbing", .metadataSanitizer = std::make_shared<CopyingSanitizer>()});
    SingleVaultPackagingRequest r = request();
    // Asks for the scrubbing, which brings the copying sanitiser into play.
    r.stripMetadata = true;
    const QString vault = worker.writeVault(r);
    EXPECT_TRUE(inspectVault(vault, test::text(r.password)).outer.trailerMatches);
    EXPECT_EQ(temporaryRootEntries(), QStringList());

    // The main plan made its copies; the hidden plan then fails on a link.
    ASSERT_TRUE(QFile::link(sources() + "/tek.txt", sources() + "/Gizli/bağ"));
    r.hiddenRoots = {sources() + "/Gizli"};
    r.hiddenPassword = test::secret("gizli");
    // The request still strips metadata, so copies of the main files exist when the second plan
    // throws. The output folder isn't checked, since it still holds the vault of the first run.
    EXPECT_EQ(expectArchiveError([&] { worker.writeVault(r); }), ArchiveError::invalidArchiveState);
    EXPECT_EQ(temporaryRootEntries(), QStringList());
}

TEST_F(VaultWriterTest, CancellationWhileStreamingLeavesNoTemporaryFileAndNoVault) {
    // 96 MiB of random data barely compresses, so the output surely grows past the 8 MiB mark
    // below with plenty left to write when the cancellation arrives.
    writeFile(sources() + "/büyük.bin", randomBytes(96 * 1024 * 1024, 11));
    SingleVaultPackagingRequest r = request();
    r.roots = {sources() + "/büyük.bin"};
    r.hiddenRoots = {sources() + "/Gizli"};
    r.hiddenPassword = test::secret("gizli");

    CancellationToken token;
    // Runs as a future, so that this thread can watch the temporary root while the worker writes.
    auto future = m_worker.run(token, [&] { return m_worker.packageSingleVault(r); });
    // Cancel once the outer container has records in it: the hidden container is finished by then.
    const QString root = rootPath();
    QMap<QString, mode_t> modes;  // every temporary file seen while the vault is written
    // The second way out of the loop: if the job ends early, the test fails on the checks below
    // instead of spinning forever.
    while (!future.isFinished()) {
        const auto entries = QDir(root).entryInfoList(QDir::Files | QDir::Hidden);
        // Modes are filed under the first two parts of the name, so "worker-output-abc" is kept as
        // "worker-output" whatever its ending.
        for (const QFileInfo& entry : entries)
            modes.insert(entry.fileName().section('-', 0, 1), modeOf(entry.filePath()));
        // Listed anew in each round, because a QFileInfo caches the size it has read.
        const auto outputs = QDir(root).entryInfoList({"worker-output-*"}, QDir::Files);
        if (!outputs.isEmpty() && outputs.first().size() > 8 * 1024 * 1024) break;
        std::this_thread::yield();
    }
    token.cancel();
    // A file that was never seen yields 0 here, so this also proves that both temporary files
    // existed.
    EXPECT_EQ(modes.value("worker-output"), 0600u);
    EXPECT_EQ(modes.value("hidden-container"), 0600u);
    // Waiting rethrows the job's exception and also makes sure the worker has finished cleaning
    // up, so it must come before the folders are checked.
    EXPECT_THROW(future.waitForFinished(), TaskCancelled);
    EXPECT_EQ(destinationEntries(), QStringList());
    EXPECT_EQ(temporaryRootEntries(), QStringList());
}

TEST_F(VaultWriterTest, PackagingGrantsCoverEveryChosenLocationInOrder) {
    SingleVaultPackagingRequest r = request();
    r.hiddenRoots = {sources() + "/Gizli"};
    // The order is main roots, hidden roots, then the folder that will hold the vault, not the
    // vault file itself.
    EXPECT_EQ(ArchiveBackgroundWorker::packagingGrantLocations(r),
              (QStringList{sources() + "/Belgeler", sources() + "/tek.txt", sources() + "/Gizli", destination()}));
    r.carrierImageURL = "/resimler/kapak.jpg";
    r.keyfileURL = "/anahtarlar/a.key";
    // Carrier and key file come last, in that order; mid(4) skips the four locations compared
    // above. Neither path is created by this test.
    EXPECT_EQ(ArchiveBackgroundWorker::packagingGrantLocations(r).mid(4),
              (QStringList{"/resimler/kapak.jpg", "/anahtarlar/a.key"}));
}

}  // namespace
}  // namespace nuvra
