/*
 * Builds real files, links and pipes in a temporary tree, has FileService plan an archive from
 * them, and compares the result with exact lists, counts and sizes. A request goes through the
 * fixture's plan helper to prepareArchivePlan, which returns the sources in packing order, the
 * totals, the metadata and any temporary copies. Metadata removal is driven by a scripted
 * sanitizer set on the service before planning. The remaining tests cover naming, limits, hidden
 * volumes, cancellation and what is cleaned up after a failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Files/ItemStatus.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/ArchiveTestTree.h"

namespace nuvra {
namespace {

using archivetest::ArchiveTestTree;

// Keeps the order of the plan, so comparing the list checks the order of the walk as well as the
// names.
QStringList archivePaths(const PreparedArchivePlan& plan) {
    QStringList paths;
    for (const PlannedArchiveSource& source : plan.sources) paths.append(source.archivePath);
    return paths;
}

ArchivePlanRequest requestFor(const QStringList& roots) {
    ArchivePlanRequest request;
    request.roots = roots;
    return request;
}

using testsupport::archiveErrorOf;

// GoogleTest makes a new fixture object for each test, so a sanitizer set on the service or files
// put in the tree do not carry over to the next one.
class ArchivePlanningTest : public ::testing::Test {
protected:
    // The fixed archive name comes back in the metadata, where MetadataOfBothVolumes expects it.
    PreparedArchivePlan plan(const ArchivePlanRequest& request,
                             FileService::Volume volume = FileService::Volume::main) {
        return m_service.prepareArchivePlan(request, volume, QStringLiteral("Trip.nv"));
    }

    ArchiveTestTree m_tree;
    FileService m_service;
};

TEST_F(ArchivePlanningTest, WalksDepthFirstWithSiblingsSortedIgnoringCase) {
    m_tree.file("Trip/b.jpg", "b");
    m_tree.file("Trip/A.jpg", "aa");
    m_tree.file("Trip/c/x.txt", "xyz");
    const PreparedArchivePlan result = plan(requestFor({m_tree.path("Trip")}));

    // A folder comes before its own contents, and "A.jpg" before "b.jpg" whatever the case.
    EXPECT_EQ(archivePaths(result), (QStringList{"Trip", "Trip/A.jpg", "Trip/b.jpg", "Trip/c", "Trip/c/x.txt"}));
    // Folders are listed but not counted: five sources, three files, and 1 + 2 + 3 bytes.
    EXPECT_EQ(result.fileCount, 3);
    EXPECT_EQ(result.totalSize, 6);
    EXPECT_TRUE(result.sources[0].isDirectory);
    EXPECT_EQ(result.sources[4].sourceURL, m_tree.path("Trip/c/x.txt"));
    EXPECT_EQ(result.sources[4].size, 3);
    EXPECT_TRUE(result.temporaryArtifacts.isEmpty());
}

TEST_F(ArchivePlanningTest, SiblingsSortIgnoringLetterCase) {
    for (const char* name : {"beta.txt", "Gamma.txt", "alpha2.txt", "Alpha.txt", "_under.txt", "Zeta"}) {
        m_tree.file(QStringLiteral("Sorted/") + name, "x");
    }
    // The underscore (0x5F) lies between the upper-case and lower-case letters in character order.
    // Its place before "Alpha.txt" therefore fits a comparison in lower case; in upper case it
    // would come after "Zeta". "Alpha.txt" precedes "alpha2.txt" because the dot sorts before the
    // digit.
    EXPECT_EQ(archivePaths(plan(requestFor({m_tree.path("Sorted")}))),
              (QStringList{"Sorted", "Sorted/_under.txt", "Sorted/Alpha.txt", "Sorted/alpha2.txt", "Sorted/beta.txt",
                           "Sorted/Gamma.txt", "Sorted/Zeta"}));
}

TEST_F(ArchivePlanningTest, UniqueItemNames) {
    struct Case {
        QStringList used;  // names handed out earlier in the same folder
        QString name;
        QString expected;
    };
    // The number goes before the last extension only, and a leading dot does not start an
    // extension, hence ".profile (2)". Clashes ignore case and Unicode composition, but the new
    // name keeps its own spelling: "report.PDF" becomes "report (2).PDF". Separators and colons
    // turn into underscores, and a name that is blank after trimming gets a default.
    const Case cases[] = {
        {{}, "Report.pdf", "Report.pdf"},
        {{"Report.pdf"}, "Report.pdf", "Report (2).pdf"},
        {{"Report.pdf"}, "report.PDF", "report (2).PDF"},
        {{"a.txt", "a (2).txt"}, "a.txt", "a (3).txt"},
        {{"Notes"}, "Notes", "Notes (2)"},
        {{}, "a:b", "a_b"},
        {{}, "a/b", "a_b"},
        {{}, "a\\b", "a_b"},
        {{}, "  padded \n", "padded"},
        {{}, "   ", "Öğe"},
        {{"Öğe"}, "", "Öğe (2)"},
        {{QString::fromUtf8("e\xcc\x81.txt")},
         QString::fromUtf8("\xc3\xa9.txt"),
         QString::fromUtf8("\xc3\xa9 (2).txt")},
        {{"Istanbul"}, "ISTANBUL", "ISTANBUL (2)"},
        {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar (2).gz"},
        {{".profile"}, ".profile", ".profile (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QSet<QString> used;
        // Earlier names go through the function itself, so the set holds them in whatever form the
        // function records, not as the test spells them.
        for (const QString& name : c.used) FileService::uniqueItemName(name, used);
        EXPECT_EQ(FileService::uniqueItemName(c.name, used), c.expected);
    }
}

TEST_F(ArchivePlanningTest, UniqueItemNameFallsBackToAUuidPrefixWhenEveryNumberIsTaken) {
    QSet<QString> used{"a"};
    // Takes "a" and the numbers 2 to 10000, which leaves no numbered name to try. The names are
    // inserted directly, already in lower case.
    for (int n = 2; n <= 10000; ++n) used.insert(QStringLiteral("a (%1)").arg(n));
    const qsizetype before = used.size();
    const QString name = FileService::uniqueItemName("a", used);
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}_a$").match(name).hasMatch())
        << name.toStdString();
    // The fallback name is not added to the set; its random UUID is what keeps it apart from other
    // names.
    EXPECT_EQ(used.size(), before);
}

TEST_F(ArchivePlanningTest, RootsNeverTakeTheSidecarNamesOrNamesThatReadersDrop) {
    ArchivePlanRequest request = requestFor({
        m_tree.file("one/.nvmeta.json", "{}"),
        m_tree.file("two/.NVMANIFEST.json", "[]"),
        m_tree.file("three/.nv_secure_notes.txt", "mine"),  // no notes in this volume: still renamed
        m_tree.file("four/.DS_Store", "finder"),
        m_tree.folder("five/__MACOSX"),
    });
    m_tree.file("five/__MACOSX/inside.txt", "x");
    const PreparedArchivePlan result = plan(request);
    // Reserved names are matched without regard to case, as ".NVMANIFEST.json" shows. Roots stay
    // in the order of the request and are not sorted like siblings, and the new name of a folder
    // root also appears in the paths of its children.
    EXPECT_EQ(archivePaths(result), (QStringList{".nvmeta (2).json", ".NVMANIFEST (2).json", ".nv_secure_notes (2).txt",
                                                 ".DS_Store (2)", "__MACOSX (2)", "__MACOSX (2)/inside.txt"}));
}

TEST_F(ArchivePlanningTest, NestedFoldersNamedLikeDroppedItemsAreRenamed) {
    m_tree.file("Docs/__MACOSX/a.txt", "a");
    const PreparedArchivePlan result = plan(requestFor({m_tree.path("Docs")}));
    // The rename applies at every depth, and the files below follow the renamed folder.
    EXPECT_EQ(archivePaths(result), (QStringList{"Docs", "Docs/__MACOSX (2)", "Docs/__MACOSX (2)/a.txt"}));
}

// On Linux a dot-name is the user's data (.git, .env, .config): packed, counted and measured like any item.
TEST_F(ArchivePlanningTest, HiddenItemsArePackedLikeAnyOther) {
    m_tree.file("Folder/.hidden", "h");
    m_tree.file("Folder/.git/config", "c");
    m_tree.file("Folder/shown.txt", "s");
    const QString hiddenRoot = m_tree.file(".bashrc", "b");
    const PreparedArchivePlan result = plan(requestFor({m_tree.path("Folder"), hiddenRoot}));
    // ".bashrc" comes last because it is the second root; sorting applies only inside a folder.
    EXPECT_EQ(archivePaths(result), (QStringList{"Folder", "Folder/.git", "Folder/.git/config", "Folder/.hidden",
                                                 "Folder/shown.txt", ".bashrc"}));
    // Four files of one byte each; the folders "Folder" and ".git" add nothing to either total.
    EXPECT_EQ(result.fileCount, 4);
    EXPECT_EQ(result.totalSize, 4);
}

TEST_F(ArchivePlanningTest, ALinkOrSpecialFileAnywhereFailsThePlan) {
    const QString target = m_tree.file("target.txt", "t");
    m_tree.file("WithLink/ok.txt", "ok");
    m_tree.symlink("WithLink/link", target);
    m_tree.file("WithFifo/ok.txt", "ok");
    m_tree.fifo("WithFifo/pipe");
    const QString rootLink = m_tree.symlink("rootLink", target);

    // A link or pipe is refused both as a root and inside a folder, and the ordinary file beside
    // it does not save the plan.
    for (const QString& root : {m_tree.path("WithLink"), m_tree.path("WithFifo"), rootLink}) {
        SCOPED_TRACE(root.toStdString());
        EXPECT_EQ(archiveErrorOf([&] { plan(requestFor({root})); }), ArchiveError::invalidArchiveState);
    }
    // A missing item is a system failure, not an ArchiveError, so callers have to handle both
    // types.
    EXPECT_THROW(FileService::validateSourceItem(m_tree.path("missing")), SystemError);
    EXPECT_NO_THROW(FileService::validateSourceItem(target));
    // validateSourceItem looks at the item itself and not below it: this folder passes here,
    // although planning it fails because of the link inside.
    EXPECT_NO_THROW(FileService::validateSourceItem(m_tree.path("WithLink")));
}

// A refusal names the item at fault, so that the message a person reads can say which one it was.
TEST_F(ArchivePlanningTest, ARefusedSourceIsNamedInTheFailure) {
    m_tree.file("WithFifo/ok.txt", "ok");
    const QString pipe = m_tree.fifo("WithFifo/pipe");
    const QString missing = m_tree.path("missing");
    const struct {
        QString root;
        QString named;
    } rows[] = {{missing, missing}, {m_tree.path("WithFifo"), pipe}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.root.toStdString());
        // Each fault is met twice, once during planning and once by direct validation. For the
        // pipe, planning is given only the folder, yet the failure must name the pipe within it.
        // The handler takes std::exception because the two rows fail with different types.
        for (const bool planning : {true, false}) {
            try {
                if (planning)
                    plan(requestFor({row.root}));
                else
                    FileService::validateSourceItem(row.named);
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& error) {
                EXPECT_EQ(failedItemPath(error), row.named);
            }
        }
    }
}

TEST_F(ArchivePlanningTest, FileSizeAndTotalLimits) {
    const qint64 fourGiB = 4294967296;
    // A sparse file has the full size without its data being written, so the limits can be tested
    // at their true values.
    const QString exact = m_tree.sparseFile("exact/file.bin", fourGiB);
    EXPECT_EQ(plan(requestFor({exact})).totalSize, fourGiB);

    // The limit is inclusive: exactly 4 GiB passes and one byte more is refused.
    const QString over = m_tree.sparseFile("over/file.bin", fourGiB + 1);
    EXPECT_EQ(archiveErrorOf([&] { plan(requestFor({over})); }), ArchiveError::archiveCreationLimitExceeded);

    QStringList eight;
    // Eight files at the size limit add up to 32 GiB, the largest total allowed. The ninth holds a
    // single byte, so only the total can be at fault.
    for (int i = 0; i < 8; ++i) eight.append(m_tree.sparseFile(QStringLiteral("total/%1.bin").arg(i), fourGiB));
    EXPECT_EQ(plan(requestFor(eight)).totalSize, 8 * fourGiB);
    eight.append(m_tree.file("total-extra.bin", "1"));
    EXPECT_EQ(archiveErrorOf([&] { plan(requestFor(eight)); }), ArchiveError::archiveCreationLimitExceeded);
}

TEST_F(ArchivePlanningTest, TwentyFiveThousandFilesPassAndOneMoreFails) {
    const QString root = m_tree.folder("Many");
    for (int i = 0; i < 25000; ++i) m_tree.file(QStringLiteral("Many/%1").arg(i));
    ArchivePlanRequest request = requestFor({root});
    // With notes present at exactly 25,000 files, the plan would fail if they were counted.
    request.notes = QStringLiteral("notes do not count");
    const PreparedArchivePlan full = plan(request);
    EXPECT_EQ(full.fileCount, 25000);
    EXPECT_EQ(full.sources.size(), 25002);  // the folder and the notes besides

    // File 25,001 is the first one over the limit; the same request is used again, since the tree
    // is read anew by each plan.
    m_tree.file("Many/one-more");
    EXPECT_EQ(archiveErrorOf([&] { plan(request); }), ArchiveError::archiveCreationLimitExceeded);
}

TEST_F(ArchivePlanningTest, PathRulesApplyToPlannedPaths) {
    // "Deep" and twenty levels of "d" already make 21 components, one more than a path may have,
    // before the file is added.
    QString deep = QStringLiteral("Deep");
    for (int level = 1; level < 21; ++level) deep += QStringLiteral("/d");
    m_tree.file(deep + "/f.txt", "x");  // 22 components
    EXPECT_EQ(archiveErrorOf([&] { plan(requestFor({m_tree.path("Deep")})); }), ArchiveError::invalidArchiveEntry);

    const QString longName = m_tree.file("Long/" + QString(236, u'n'), "x");  // "Long/" + 236 = 241 characters
    EXPECT_EQ(archiveErrorOf([&] { plan(requestFor({m_tree.path("Long")})); }), ArchiveError::invalidArchiveEntry);
    Q_UNUSED(longName);
}

TEST_F(ArchivePlanningTest, ABackslashInAFileNameKeepsItOneFile) {
    m_tree.file("X/a/b", "folder content");
    m_tree.file("X/a\\b", "one file");
    const PreparedArchivePlan result = plan(requestFor({m_tree.path("X")}));
    // Linux allows a backslash in a file name, but archive paths treat it as a separator. Left
    // alone, the second file would become "X/a/b" and clash with the real one, so the backslash
    // turns into an underscore.
    EXPECT_EQ(archivePaths(result), (QStringList{"X", "X/a", "X/a/b", "X/a_b"}));
}

TEST_F(ArchivePlanningTest, SidecarFilesAreLeftOutOnlyInAggressiveModeAndOnlyBesideTheirMedia) {
    m_tree.file("Photos/IMG_1.heic", "picture");
    m_tree.file("Photos/IMG_1.xmp", "sidecar");
    m_tree.file("Photos/IMG_2.txt", "text");
    m_tree.file("Photos/IMG_2.xmp", "lonely sidecar");
    m_tree.file("Photos/img_3.jpg", "picture");
    m_tree.file("Photos/IMG_3.AAE", "other case");
    ArchivePlanRequest request = requestFor({m_tree.path("Photos")});

    request.aggressiveMetadataProtection = true;
    const PreparedArchivePlan aggressive = plan(request);
    // Only "IMG_1.xmp" is dropped, because "IMG_1.heic" lies beside it. "IMG_2.xmp" stays since a
    // text file is not media, and "IMG_3.AAE" stays since its base name differs in case from
    // "img_3.jpg".
    EXPECT_EQ(archivePaths(aggressive), (QStringList{"Photos", "Photos/IMG_1.heic", "Photos/IMG_2.txt",
                                                     "Photos/IMG_2.xmp", "Photos/IMG_3.AAE", "Photos/img_3.jpg"}));
    EXPECT_EQ(aggressive.fileCount, 5);

    request.aggressiveMetadataProtection = false;
    EXPECT_EQ(plan(request).fileCount, 6);

    SidecarLookupCache cache;
    EXPECT_TRUE(FileService::metadataSidecarFiles(m_tree.path("Photos/IMG_1.xmp"), cache));
    EXPECT_FALSE(FileService::metadataSidecarFiles(m_tree.path("Photos/IMG_1.heic"), cache));
    // The lookups leave the media names of the folder in the cache, under its cleaned path, so
    // code that reads the cache must clean the path in the same way.
    EXPECT_TRUE(cache.mediaBaseNames.contains(QDir::cleanPath(m_tree.path("Photos"))));
}

// A sanitizer that records its calls and behaves as each test asks.
class ScriptedSanitizer final : public MetadataSanitizing {
public:
    // The first two steps differ by outcome: nothingFound ends at the audit, while the other three
    // report a finding and decide the result in sanitizeMetadata.
    enum class Outcome { nothingFound, cleaned, noScrubber, fails };
    explicit ScriptedSanitizer(Outcome outcome) : m_outcome(outcome) {}

    std::optional<MetadataAuditEntry> auditEntry(const QString& file, const QString& archivePath,
                                                 MetadataProtectionMode mode) const override {
        // Recorded before the outcome is looked at, so the mode is known even when nothing is
        // found.
        m_modes.append(mode);
        if (m_outcome == Outcome::nothingFound) return std::nullopt;
        return MetadataAuditEntry{archivePath, "Fotoğraf", {"GPS"}, "Temizlenecek"};
        Q_UNUSED(file);
    }
    bool sanitizeMetadata(const QString& source, const QString& destination, MetadataProtectionMode) const override {
        // Recorded before a copy is written or an error thrown, so a test can look for leftovers
        // at that path after a failure.
        m_destinations.append(destination);
        switch (m_outcome) {
            case Outcome::cleaned: {
                // The file is closed, and its five bytes flushed, when this object goes out of
                // scope on return, before the caller can measure the copy.
                QFile out(destination);
                out.open(QIODevice::WriteOnly);
                out.write("clean");
                return true;
            }
            case Outcome::fails: {
                QFile half(destination);  // a half-written copy, which planning must remove
                half.open(QIODevice::WriteOnly);
                half.write("par");
                throw ArchiveError(ArchiveError::metadataSanitizationFailed);
            }
            // Returning false without writing anything says that no scrubber handled the file,
            // which is not an error.
            default:
                Q_UNUSED(source);
                return false;
        }
    }

    // Mutable because the interface methods are const, yet the calls have to be recorded; the
    // tests read both lists directly.
    mutable QList<MetadataProtectionMode> m_modes;
    mutable QStringList m_destinations;

private:
    Outcome m_outcome;
};

TEST_F(ArchivePlanningTest, AScrubbedCopyIsPackedWithItsOwnSizeAndTheOriginalsDates) {
    auto sanitizer = std::make_shared<ScriptedSanitizer>(ScriptedSanitizer::Outcome::cleaned);
    m_service.setMetadataSanitizer(sanitizer);
    const QString photo = m_tree.file("photo.jpg", "a picture with metadata");
    ArchivePlanRequest request = requestFor({photo});
    request.stripMetadata = true;

    const PreparedArchivePlan result = plan(request);
    ASSERT_EQ(result.sources.size(), 1);
    const PlannedArchiveSource& source = result.sources[0];
    // The plan lists the scrubbed copy as a temporary artifact. A successful plan leaves the copy
    // on disk, since packing still has to read it, so whoever holds the plan must remove it, as
    // the last line of this test does.
    EXPECT_EQ(result.temporaryArtifacts, QStringList{source.sourceURL});
    EXPECT_NE(source.sourceURL, photo);
    EXPECT_TRUE(QFileInfo(source.sourceURL).fileName().startsWith("metadata-clean-"));
    EXPECT_TRUE(source.sourceURL.endsWith(".jpg"));
    // The size is that of the copy, the five bytes of "clean", and not the 23 bytes of the
    // original; the totals and the packed data have to agree.
    EXPECT_EQ(source.size, 5);
    // Qt keeps permissions as hexadecimal digits, so 0x0077 covers group and others: nobody but
    // the owner may open the copy.
    EXPECT_EQ(QFileInfo(source.sourceURL).permissions() & 0x0077, 0);
    const ItemStatus original = ItemStatus::of(photo);
    // The copy was made just now, so its own date would be wrong in the archive; the date is taken
    // from the original.
    EXPECT_EQ(source.modifiedAt, original.modificationDate());
    EXPECT_EQ(sanitizer->m_modes, QList<MetadataProtectionMode>{MetadataProtectionMode::standard});
    EXPECT_EQ(archivetest::readAll(photo), QByteArray("a picture with metadata"));
    for (const QString& artifact : result.temporaryArtifacts) FileService::securelyRemoveItem(artifact);
}

TEST_F(ArchivePlanningTest, AFailingScrubberIsIgnoredInStandardModeAndFailsTheAggressivePlan) {
    auto sanitizer = std::make_shared<ScriptedSanitizer>(ScriptedSanitizer::Outcome::fails);
    m_service.setMetadataSanitizer(sanitizer);
    const QString photo = m_tree.file("photo.jpg", "picture");
    ArchivePlanRequest request = requestFor({photo});
    request.stripMetadata = true;

    // In standard mode a failed scrub falls back to the user's own file, and the half-written copy
    // is removed.
    const PreparedArchivePlan standard = plan(request);
    EXPECT_EQ(standard.sources[0].sourceURL, photo);
    EXPECT_TRUE(standard.temporaryArtifacts.isEmpty());
    ASSERT_EQ(sanitizer->m_destinations.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(sanitizer->m_destinations[0]));

    // In aggressive mode the same failure ends the plan, because falling back would pack the
    // metadata the user asked to keep out. The partial copy has to go in this case too.
    request.aggressiveMetadataProtection = true;
    EXPECT_EQ(archiveErrorOf([&] { plan(request); }), ArchiveError::metadataSanitizationFailed);
    EXPECT_EQ(sanitizer->m_modes.last(), MetadataProtectionMode::aggressive);
    EXPECT_FALSE(QFileInfo::exists(sanitizer->m_destinations.last()));
}

TEST_F(ArchivePlanningTest, NothingFoundOrNoScrubberKeepsTheUsersFile) {
    // One outcome stops at the audit, the other gets as far as the scrubber and is turned down;
    // both must end with the original file and no artifact.
    for (auto outcome : {ScriptedSanitizer::Outcome::nothingFound, ScriptedSanitizer::Outcome::noScrubber}) {
        m_service.setMetadataSanitizer(std::make_shared<ScriptedSanitizer>(outcome));
        const QString photo = m_tree.file("photo.png", "picture");
        ArchivePlanRequest request = requestFor({photo});
        request.stripMetadata = true;
        const PreparedArchivePlan result = plan(request);
        EXPECT_EQ(result.sources[0].sourceURL, photo);
        EXPECT_TRUE(result.temporaryArtifacts.isEmpty());
    }
}

TEST_F(ArchivePlanningTest, AFailedPlanLeavesNoScrubbedCopiesBehind) {
    auto sanitizer = std::make_shared<ScriptedSanitizer>(ScriptedSanitizer::Outcome::cleaned);
    m_service.setMetadataSanitizer(sanitizer);
    m_tree.file("Album/a.jpg", "one");
    m_tree.file("Album/b.jpg", "two");
    m_tree.symlink("Album/c-link", m_tree.path("Album/a.jpg"));  // sorted last: fails after two copies
    ArchivePlanRequest request = requestFor({m_tree.path("Album")});
    request.stripMetadata = true;

    EXPECT_EQ(archiveErrorOf([&] { plan(request); }), ArchiveError::invalidArchiveState);
    // Without this count the loop below would also pass if the plan had failed before any copy was
    // made.
    ASSERT_EQ(sanitizer->m_destinations.size(), 2);
    for (const QString& copy : sanitizer->m_destinations) EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
}

TEST_F(ArchivePlanningTest, NotesComeLastInMemoryAndUncounted) {
    ArchivePlanRequest request = requestFor({m_tree.file("a.txt", "a")});
    // Text outside ASCII makes the UTF-8 length differ from the number of characters, so the size
    // check below proves that bytes are counted.
    request.notes = QStringLiteral("Şifre ipucu: kedi 🐈");

    const PreparedArchivePlan result = plan(request);
    ASSERT_EQ(result.sources.size(), 2);
    const PlannedArchiveSource& notes = result.sources.last();
    EXPECT_EQ(notes.archivePath, ".nv_secure_notes.txt");
    // Notes have no source file: the empty path goes with the content held in memory, and code
    // that packs the plan must look at the content first.
    EXPECT_TRUE(notes.sourceURL.isEmpty());
    ASSERT_TRUE(notes.content.has_value());
    EXPECT_EQ(*notes.content, request.notes.toUtf8());
    EXPECT_EQ(notes.size, request.notes.toUtf8().size());
    EXPECT_EQ(result.fileCount, 1);
    EXPECT_EQ(result.totalSize, 1);
    EXPECT_TRUE(result.temporaryArtifacts.isEmpty());
    const QStringList written = QDir(FileService::temporaryRoot()).entryList({"materialized-data*"}, QDir::Files);
    EXPECT_TRUE(written.isEmpty()) << "the notes reached the disk";

    // With a hidden password the main volume carries no notes; the hidden one does.
    request.hasHiddenVolume = true;
    request.hiddenRoots = {m_tree.file("h.txt", "h")};
    EXPECT_EQ(archivePaths(plan(request)), QStringList{"a.txt"});
    // One request describes both volumes; the volume argument picks the roots and decides where
    // the notes go.
    EXPECT_EQ(archivePaths(plan(request, FileService::Volume::hidden)), (QStringList{"h.txt", ".nv_secure_notes.txt"}));
}

TEST_F(ArchivePlanningTest, MetadataOfBothVolumes) {
    ArchivePlanRequest request = requestFor({m_tree.file("a.txt", "abc")});
    request.hint = QStringLiteral("ipucu");
    request.compression = CompressionLevel::max;
    request.requiresBiometricUnlock = true;
    request.expirationDate = Date::fromReferenceSeconds(1e9);

    const ArchiveMetadata main = plan(request).metadata;
    EXPECT_EQ(main.version, 11);
    EXPECT_EQ(main.fileCount, 1);
    EXPECT_EQ(main.originalTotalSize, 3);
    EXPECT_EQ(main.archiveName, "Trip.nv");
    EXPECT_EQ(main.comment, std::optional<QString>("ipucu"));
    EXPECT_EQ(main.compression, CompressionLevel::max);
    // False here means that the archive has no hidden volume. Further down the main volume reports
    // true once one is requested, so the flag does not tell which of the two volumes the metadata
    // belongs to.
    EXPECT_EQ(main.isHiddenVolume, std::optional<bool>(false));
    EXPECT_EQ(main.requiresBiometricUnlock, std::optional<bool>(true));
    EXPECT_EQ(main.expirationDate, request.expirationDate);
    EXPECT_LE(std::abs(main.createdAt.secondsSince(Date::now())), 60.0);

    request.hasHiddenVolume = true;
    request.hiddenRoots = {m_tree.file("h.txt", "h")};
    EXPECT_EQ(plan(request).metadata.isHiddenVolume, std::optional<bool>(true));
    const ArchiveMetadata hidden = plan(request, FileService::Volume::hidden).metadata;
    EXPECT_EQ(hidden.archiveName, "Trip.nv.hidden");
    // The hint belongs to the main volume only and is not repeated in the hidden one.
    EXPECT_FALSE(hidden.comment.has_value());
    EXPECT_EQ(hidden.isHiddenVolume, std::optional<bool>(true));

    request.hint.clear();
    // An empty hint is stored as no comment at all, not as an empty one.
    EXPECT_FALSE(plan(request).metadata.comment.has_value());
}

TEST_F(ArchivePlanningTest, MissingSources) {
    EXPECT_EQ(archiveErrorOf([&] { FileService::validatePackagingRequest({}); }), ArchiveError::missingSourceFile);
    EXPECT_EQ(archiveErrorOf([&] { plan({}); }), ArchiveError::missingSourceFile);

    // An empty main volume is allowed only beside a hidden one.
    ArchivePlanRequest request;
    request.hiddenRoots = {m_tree.file("h.txt", "h")};
    // Hidden roots alone are not enough: the hasHiddenVolume flag is what permits an empty main
    // volume.
    EXPECT_EQ(archiveErrorOf([&] { plan(request); }), ArchiveError::missingSourceFile);
    request.hasHiddenVolume = true;
    EXPECT_TRUE(plan(request).sources.isEmpty());

    request.hiddenRoots = {};
    request.roots = {m_tree.file("m.txt", "m")};
    // The exception does not work the other way round: a hidden volume without roots fails even
    // when the main one has files.
    EXPECT_EQ(archiveErrorOf([&] { plan(request, FileService::Volume::hidden); }), ArchiveError::missingSourceFile);
}

TEST_F(ArchivePlanningTest, CancellationStopsTheWalk) {
    m_tree.file("Folder/a.txt", "a");
    CancellationToken token;
    // The plan call takes no token; the scope makes this one current for the code run inside it.
    // Cancelling before the call keeps the test independent of timing.
    CancellationScope scope(token);
    token.cancel();
    EXPECT_THROW(plan(requestFor({m_tree.path("Folder")})), TaskCancelled);
}

}  // namespace
}  // namespace nuvra
