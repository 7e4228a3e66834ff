/*
 * Builds small ZIPs in a scratch tree, extracts them through FileService and checks what lands on
 * disk, what is refused and what a failure leaves behind. A test takes the entry list from the
 * archive's index and hands list and archive to extractEntries separately, so it can forge a path,
 * size or checksum in memory without crafting a malformed ZIP. A second fixture builds on the
 * first and compares an already extracted folder with a manifest; its folder and manifest entries
 * form one state that has to be rebuilt together for each case. The remaining tests cover the
 * folder check, the hashing and the choice of entries by requested path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Zip/DataZipEntryProvider.h"
#include "FileService/FileService.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/ArchiveTestTree.h"
#include "support/ZipTestSupport.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using namespace archivetest;

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type but keeps the setuid, setgid and sticky bits, so a comparison with 0700 also fails on a
// stray one of those. If lstat fails, the failure is recorded and the zeroed struct yields 0.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

using testsupport::archiveErrorOf;

class ArchiveExtractionTest : public ::testing::Test {
protected:
    using Item = ziptest::ZipItem;

    // Returns the list by value, so a test may alter its entries without changing the index held
    // by the shared store.
    static QList<ZIPArchiveEntry> entriesOf(const QString& zip) {
        return ZIPArchiveIndexCacheStore::shared().index(zip).entries;
    }

    ArchiveTestTree m_tree;
    // Numbers the destinations within one test, so that a check that nothing was created cannot be
    // upset by an earlier case.
    int m_counter = 0;
};

TEST_F(ArchiveExtractionTest, WritesFilesAndFoldersWithOwnerOnlyModes) {
    // Deep/er has no entry of its own: the folders have to be made from the file's path, and they
    // must get the same owner-only mode as the listed Docs.
    const QString zip = m_tree.zip(
        {{"Docs", {}, true}, {"Docs/a.txt", "alpha"}, {"Deep/er/b.bin", QByteArray(600000, 'b')}, {"empty.txt", ""}});
    const QString destination = m_tree.path("out/nested");
    QList<std::pair<quint64, quint64>> reports;
    FileService::extractEntries(entriesOf(zip), zip, destination, [&](quint64 done, quint64 total) {
        reports.append({done, total});
    });

    EXPECT_EQ(readAll(destination + "/Docs/a.txt"), QByteArray("alpha"));
    EXPECT_EQ(readAll(destination + "/Deep/er/b.bin"), QByteArray(600000, 'b'));
    EXPECT_TRUE(QFileInfo(destination + "/empty.txt").isFile());
    for (const QString& folder :
         {destination, destination + "/Docs", destination + "/Deep", destination + "/Deep/er"}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }
    for (const QString& file : {destination + "/Docs/a.txt", destination + "/empty.txt"}) {
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
    // Stops the test here if reports are lacking, since first() and last() below must not be
    // called on an empty list.
    ASSERT_GE(reports.size(), 2);
    // The total counts file bytes alone: 5 for "alpha", 600000 for b.bin and 0 for empty.txt make
    // 600005; the folder entry adds nothing.
    EXPECT_EQ(reports.first(), (std::pair<quint64, quint64>{0, 600005}));
    EXPECT_EQ(reports.last(), (std::pair<quint64, quint64>{600005, 600005}));
}

TEST_F(ArchiveExtractionTest, AnEmptyListCreatesTheDestinationAndReportsTwice) {
    const QString zip = m_tree.zip({});
    QList<std::pair<quint64, quint64>> reports;
    FileService::extractEntries({}, zip, m_tree.path("dest"), [&](quint64 done, quint64 total) {
        reports.append({done, total});
    });
    EXPECT_TRUE(QFileInfo(m_tree.path("dest")).isDir());
    // The opening and the closing report both come even with nothing to do, and the total is then
    // 0, so a progress callback must not divide by it unchecked.
    EXPECT_EQ(reports, (QList<std::pair<quint64, quint64>>{{0, 0}, {0, 0}}));
}

// A destination that cannot be made because of what stands on its way: the failure names the destination,
// and says which item is wrong and how, instead of "no such file".
TEST_F(ArchiveExtractionTest, ADestinationBlockedOnItsWayNamesTheItemInTheWay) {
    const QString zip = m_tree.zip({});
    const QString dangling = m_tree.path("bag");
    // The target "yok" is never created, which is what makes the link dangle.
    ASSERT_EQ(::symlink(QFile::encodeName(m_tree.path("yok")).constData(), QFile::encodeName(dangling).constData()), 0);
    const QString file = m_tree.file("dosya", "içerik");
    // The obstacle is the item that blocks the way, not the first missing part: for dosya/alt/ic
    // it is dosya, although alt is missing too.
    const struct {
        const char* name;
        QString destination;
        QString obstacle;
        DestinationFolder::Problem problem;
    } cases[] = {
        {"below a link to nothing", dangling + "/cikti", dangling, DestinationFolder::danglingLink},
        {"the link itself", dangling, dangling, DestinationFolder::danglingLink},
        {"below a file", file + "/alt", file, DestinationFolder::notAFolder},
        {"below a file, deeper", file + "/alt/ic", file, DestinationFolder::notAFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because several fields of the error are compared. ADD_FAILURE does not
        // end the test, so the remaining cases still run.
        try {
            FileService::extractEntries({}, zip, c.destination);
            ADD_FAILURE() << "extracted";
        } catch (const SystemError& error) {
            EXPECT_EQ(error.domain(), QLatin1String(DestinationFolder::errorDomain));
            EXPECT_EQ(error.code(), c.problem);
            EXPECT_EQ(error.text(), c.obstacle);
            EXPECT_EQ(failedItemPath(error), std::optional<QString>(c.destination));
        }
        // Making folders through the link could have created its target, so the target must still
        // be missing after each case.
        EXPECT_FALSE(QFileInfo::exists(m_tree.path("yok"))) << "the link's target was made";
    }
}

// A file standing at the destination itself is the file system's "exists", as it always was.
TEST_F(ArchiveExtractionTest, AFileAtTheDestinationItselfFailsAsExisting) {
    const QString file = m_tree.file("dosya", "içerik");
    try {
        FileService::extractEntries({}, m_tree.zip({}), file);
        ADD_FAILURE() << "extracted";
    } catch (const SystemError& error) {
        // Unlike the blocked cases above, the error carries the system's own domain and code, so a
        // caller can tell the two situations apart by domain.
        EXPECT_EQ(error.domain(), QLatin1String("POSIX"));
        EXPECT_EQ(error.code(), EEXIST);
        EXPECT_EQ(failedItemPath(error), std::optional<QString>(file));
    }
}

TEST_F(ArchiveExtractionTest, HostileEntriesAreRefusedBeforeAnythingIsWritten) {
    const QString zip = m_tree.zip({{"ok.txt", "fine"}});
    const ZIPArchiveEntry ok = entriesOf(zip).first();
    // Copies a real entry and changes just the path, the folder flag and the size; the other
    // fields still describe ok.txt. The default size of 4 is the true length of "fine", so a case
    // that does not set a size is not refused for it.
    const auto entry = [&](const QString& path, bool isDirectory = false, quint64 size = 4) {
        ZIPArchiveEntry e = ok;
        e.path = path;
        e.isDirectory = isDirectory;
        e.uncompressedSize = size;
        return e;
    };
    struct Case {
        const char* what;
        QList<ZIPArchiveEntry> entries;
        ArchiveError::Code expected;
    };
    // Many cases put the valid entry first: an extraction that checked entries one at a time would
    // already have written ok.txt before meeting the bad one. In "inner parent" the path goes down
    // one folder and up two, ending one level above the destination. The clashes between file and
    // folder must be found in either order and regardless of letter case, as with X/y and x. The
    // size 4294967297 is 4 GiB plus one byte.
    const Case cases[] = {
        {"parent", {ok, entry("../escape.txt")}, ArchiveError::pathTraversalDetected},
        {"inner parent", {ok, entry("a/../../escape.txt")}, ArchiveError::pathTraversalDetected},
        {"absolute", {ok, entry("/etc/escape.txt")}, ArchiveError::pathTraversalDetected},
        {"home", {ok, entry("~/escape.txt")}, ArchiveError::pathTraversalDetected},
        {"backslash", {ok, entry("a\\b.txt")}, ArchiveError::pathTraversalDetected},
        {"duplicate", {ok, entry("ok.txt")}, ArchiveError::duplicateEntryFailure},
        {"duplicate folder and file", {entry("x", true), entry("x")}, ArchiveError::duplicateEntryFailure},
        {"file where a folder is needed", {entry("x/y.txt"), entry("x")}, ArchiveError::duplicateEntryFailure},
        {"file before what needs it as a folder",
         {entry("x"), entry("x/y/z.txt")},
         ArchiveError::duplicateEntryFailure},
        {"file in other case where a folder is needed",
         {entry("X/y", true), entry("x")},
         ArchiveError::duplicateEntryFailure},
        {"file over 4 GiB", {ok, entry("big.bin", false, 4294967297)}, ArchiveError::extractionLimitExceeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString destination = m_tree.path(QStringLiteral("dest-%1").arg(m_counter++));
        EXPECT_EQ(archiveErrorOf([&] { FileService::extractEntries(c.entries, zip, destination); }), c.expected);
        // Even the destination folder must be missing, which shows that the whole list is checked
        // before anything is created.
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
    // The destinations lie directly in the scratch tree, so ../escape.txt would have landed at
    // this path.
    EXPECT_FALSE(QFileInfo::exists(m_tree.path("escape.txt")));
}

TEST_F(ArchiveExtractionTest, CountAndTotalLimitsKeepTheSidecarsApart) {
    const QString zip = m_tree.zip({{"ok.txt", "fine"}});
    ZIPArchiveEntry file = entriesOf(zip).first();
    QList<ZIPArchiveEntry> many;
    // The paths differ, so the duplicate check cannot be what refuses the list, and 25001 entries
    // of 4 bytes come to just 100004 bytes, which leaves the count as the reason.
    for (int i = 0; i < 25001; ++i) {
        file.path = QStringLiteral("f%1").arg(i);
        many.append(file);
    }
    EXPECT_EQ(archiveErrorOf([&] { FileService::extractEntries(many, zip, m_tree.path("d1")); }),
              ArchiveError::extractionLimitExceeded);
    EXPECT_FALSE(QFileInfo::exists(m_tree.path("d1")));

    QList<ZIPArchiveEntry> large;
    // Eight entries of 4 GiB and one of a single byte add up to 34359738369 bytes, 32 GiB plus
    // one. No entry is over 4 GiB by itself, so the sum is what is tested.
    for (int i = 0; i < 9; ++i) {
        file.path = QStringLiteral("l%1").arg(i);
        file.uncompressedSize = i < 8 ? 4294967296 : 1;
        large.append(file);
    }
    EXPECT_EQ(archiveErrorOf([&] { FileService::extractEntries(large, zip, m_tree.path("d2")); }),
              ArchiveError::extractionLimitExceeded);

    // A sidecar over 16 MiB is refused even though the user's limits would allow it.
    file.path = manifestName();
    file.uncompressedSize = VaultSidecarNames::maximumSidecarSize + 1;
    EXPECT_EQ(archiveErrorOf(
                  [&] { FileService::extractEntries({file}, zip, m_tree.path("d3"), {}, VaultSidecarNames::all()); }),
              ArchiveError::extractionLimitExceeded);
}

TEST_F(ArchiveExtractionTest, NeverWritesThroughALink) {
    const QString outside = m_tree.folder("outside");
    const QString destination = m_tree.folder("dest");
    // The link stands inside the destination under the name of the folder the entry needs, so
    // following it would put x.txt into "outside".
    m_tree.symlink("dest/sub", outside);
    const QString zip = m_tree.zip({{"sub/x.txt", "payload"}});
    EXPECT_EQ(archiveErrorOf([&] { FileService::extractEntries(entriesOf(zip), zip, destination); }),
              ArchiveError::pathTraversalDetected);
    EXPECT_FALSE(QFileInfo::exists(outside + "/x.txt"));

    // A link standing where a file goes is replaced by the file; its target is not touched.
    const QString victim = m_tree.file("victim.txt", "keep me");
    m_tree.symlink("dest/file.txt", victim);
    const QString second = m_tree.zip({{"file.txt", "new"}});
    FileService::extractEntries(entriesOf(second), second, destination);
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(destination + "/file.txt").isSymLink());
    EXPECT_EQ(readAll(destination + "/file.txt"), QByteArray("new"));
}

TEST_F(ArchiveExtractionTest, ReplacesWhatStandsAtATarget) {
    const QString destination = m_tree.folder("dest");
    m_tree.file("dest/a.txt", "old");
    // A folder with content stands where the archive has a file named b; it has to give way whole,
    // including inner.txt.
    m_tree.file("dest/b/inner.txt", "old folder content");
    const QString zip = m_tree.zip({{"a.txt", "new a"}, {"b", "now a file"}});
    FileService::extractEntries(entriesOf(zip), zip, destination);
    EXPECT_EQ(readAll(destination + "/a.txt"), QByteArray("new a"));
    EXPECT_EQ(readAll(destination + "/b"), QByteArray("now a file"));
}

TEST_F(ArchiveExtractionTest, ACorruptEntryLeavesNoHalfWrittenFile) {
    const QString zip = m_tree.zip({{"good.txt", "good"}, {"bad.txt", QByteArray(100000, 'q')}});
    QList<ZIPArchiveEntry> entries = entriesOf(zip);
    // Changes the expected checksum in the list, not the archive's bytes. The data therefore
    // unpacks normally and the mismatch can show only after all of it has been read, when there is
    // output to withdraw.
    entries[1].crc32 ^= 1;
    const QString destination = m_tree.path("dest");
    EXPECT_EQ(archiveErrorOf([&] { FileService::extractEntries(entries, zip, destination); }),
              ArchiveError::invalidArchiveState);
    // A failure does not undo the entries finished before it: good.txt comes first in the list and
    // stays.
    EXPECT_TRUE(QFileInfo::exists(destination + "/good.txt"));
    EXPECT_FALSE(QFileInfo::exists(destination + "/bad.txt"));
}

TEST_F(ArchiveExtractionTest, CancellationStopsWithinOneBlockAndLeavesNoPartialFile) {
    QByteArray large(40 * 1024 * 1024, Qt::Uninitialized);
    // Fills the uninitialized buffer completely, as 40 MiB divides evenly into 4-byte words; the
    // fixed seed makes each run use the same data.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
    const QString zip = m_tree.zip({{"large.bin", large}});
    const QString destination = m_tree.path("dest");

    CancellationToken token;
    // extractEntries is given no token, so this scope is what lets it see the cancel. It has to be
    // in place before the call.
    CancellationScope scope(token);
    QList<quint64> reports;
    EXPECT_THROW(FileService::extractEntries(entriesOf(zip), zip, destination,
                                             [&](quint64 done, quint64) {
                                                 reports.append(done);
                                                 // Skips the opening report of 0 bytes, so that the
                                                 // cancel comes while the file is being written and
                                                 // not before.
                                                 if (done > 0) token.cancel();
                                             }),
                 TaskCancelled);
    // (0, total), then the 16 MiB report that cancelled; the next block was never written.
    ASSERT_EQ(reports.size(), 2);
    // Allows the report to overshoot 16 MiB by up to 256 KiB. At 40 MiB the entry is long enough
    // that work would clearly remain after this point.
    EXPECT_LE(reports[1], quint64(16 * 1024 * 1024 + 256 * 1024));
    EXPECT_FALSE(QFileInfo::exists(destination + "/large.bin"));
}

TEST_F(ArchiveExtractionTest, TreeCheck) {
    m_tree.file("tree/.hidden", "h");
    m_tree.file("tree/a/b.txt", "b");
    EXPECT_NO_THROW(FileService::directoryStatistics(m_tree.path("tree")));

    // The link is refused although it points at a file inside the same tree: being a link is
    // enough.
    m_tree.symlink("tree/a/link", m_tree.path("tree/a/b.txt"));
    EXPECT_EQ(archiveErrorOf([&] { FileService::directoryStatistics(m_tree.path("tree")); }),
              ArchiveError::invalidArchiveEntry);
    m_tree.folder("fifo-tree");
    // Opening a pipe for reading can block until a writer appears, so it has to be recognised by
    // its type and not by trying to read it.
    m_tree.fifo("fifo-tree/pipe");
    EXPECT_EQ(archiveErrorOf([&] { FileService::directoryStatistics(m_tree.path("fifo-tree")); }),
              ArchiveError::invalidArchiveEntry);
    // A missing root gives a different code from a forbidden item inside an existing one.
    EXPECT_EQ(archiveErrorOf([&] { FileService::directoryStatistics(m_tree.path("missing")); }),
              ArchiveError::invalidArchiveState);

    // Sparse files claim their size without filling the disk. This one is a single byte over 4
    // GiB.
    m_tree.sparseFile("big/file.bin", 4294967297);
    EXPECT_EQ(archiveErrorOf([&] { FileService::directoryStatistics(m_tree.path("big")); }),
              ArchiveError::extractionLimitExceeded);
    m_tree.sparseFile("sidecar/.nvmanifest.json", VaultSidecarNames::maximumSidecarSize + 1);
    EXPECT_EQ(
        archiveErrorOf([&] { FileService::directoryStatistics(m_tree.path("sidecar"), VaultSidecarNames::all()); }),
        ArchiveError::extractionLimitExceeded);
}

// Holds an extracted folder and the manifest entries it is compared with. Each test starts from a
// matching pair, so any failure comes from the change the test makes.
class ExtractionComparisonTest : public ArchiveExtractionTest {
protected:
    void SetUp() override { m_folder = build("extracted"); }

    // A folder as a vault extracts: Docs/a.txt, the empty Docs/Empty and the two documents.
    QString build(const QString& name) {
        const QString folder = m_tree.folder(name);
        m_tree.file(name + "/Docs/a.txt", "alpha");
        m_tree.folder(name + "/Docs/Empty");
        m_tree.file(name + "/" + metadataName(), "{}");
        m_tree.file(name + "/" + manifestName(), "{}");
        // Replaces the list, which undoes what an earlier case changed in it. The failure cases
        // address entries by position, 1 for Docs/a.txt and 2 for Docs/Empty, so the order
        // matters. The metadata and manifest documents are on disk but not listed.
        m_entries = {ArchiveEntryManifest{"Docs", true, 0, {}, {}, ""},
                     ArchiveEntryManifest{"Docs/a.txt", false, 5, {}, {}, testsupport::sha256Hex("alpha")},
                     ArchiveEntryManifest{"Docs/Empty", true, 0, {}, {}, ""}};
        return folder;
    }
    // Throws when folder and entries disagree. The three names are passed separately because those
    // documents are not among the listed entries.
    void compare() const {
        FileService::verifyExtraction(m_folder, m_entries, metadataName(), manifestName(), notesName());
    }

    // The folder compare() reads. build() refills m_entries but leaves this to its caller, so the
    // returned path must be assigned here or the two fall out of step.
    QString m_folder;
    std::vector<ArchiveEntryManifest> m_entries;
};

TEST_F(ExtractionComparisonTest, PassesWithExactlyTheListedItemsWithOrWithoutNotes) {
    EXPECT_NO_THROW(compare());
    m_tree.file("extracted/" + notesName(), "notes");
    EXPECT_NO_THROW(compare());
    // Finder's leftovers are ignored: .DS_Store at the top or in a subfolder, and a __MACOSX
    // folder at the top. A __MACOSX folder further down counts as extra content, as a failure case
    // below shows.
    m_tree.file("extracted/.DS_Store", "finder");
    m_tree.file("extracted/Docs/.DS_Store", "finder");
    m_tree.file("extracted/__MACOSX/Docs/._a.txt", "resource fork");
    EXPECT_NO_THROW(compare());
}

TEST_F(ExtractionComparisonTest, Failures) {
    // Each case changes a fresh copy under `name`, or the manifest entries.
    using Change = std::function<void(ArchiveTestTree&, const QString& name, std::vector<ArchiveEntryManifest>&)>;
    // "One byte differs" keeps the length at 5, so only the hash can reveal it, while "alpha!" has
    // 6 bytes against the listed 5. The link points at a valid listed file and still fails.
    const std::pair<const char*, Change> cases[] = {
        {"missing metadata", [](auto& t, auto& n, auto&) { QFile::remove(t.path(n + "/.nvmeta.json")); }},
        {"extra file", [](auto& t, auto& n, auto&) { t.file(n + "/Docs/extra.txt", "x"); }},
        {"one byte differs", [](auto& t, auto& n, auto&) { t.file(n + "/Docs/a.txt", "alphA"); }},
        {"size differs", [](auto& t, auto& n, auto&) { t.file(n + "/Docs/a.txt", "alpha!"); }},
        {"listed item missing",
         [](auto&, auto&, auto& e) {
             e.push_back(ArchiveEntryManifest{"Docs/gone.txt", false, 0, {}, {}, testsupport::sha256Hex("")});
         }},
        {"folder met as file", [](auto&, auto&, auto& e) { e[1].isDirectory = true; }},
        {"file met as folder",
         [](auto&, auto&, auto& e) {
             // The size is already 0 and the hash is set to that of empty content, so the entry is
             // a consistent empty file and its type is the one thing wrong.
             e[2].isDirectory = false;
             e[2].hash = testsupport::sha256Hex("");
         }},
        {"letter case", [](auto&, auto&, auto& e) { e[1].path = "Docs/A.txt"; }},
        {"nested __MACOSX content", [](auto& t, auto& n, auto&) { t.file(n + "/Docs/__MACOSX/x", "x"); }},
        {"link", [](auto& t, auto& n, auto&) { t.symlink(n + "/Docs/link", t.path(n + "/Docs/a.txt")); }},
    };
    int index = 0;
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        const QString name = QStringLiteral("case-%1").arg(index++);
        // Must come before the change: build() resets m_entries and would wipe out a change made
        // to them earlier.
        m_folder = build(name);
        change(m_tree, name, m_entries);
        EXPECT_EQ(archiveErrorOf([&] { compare(); }), ArchiveError::invalidArchiveState);
    }
}

TEST_F(ExtractionComparisonTest, Sha256Hex) {
    EXPECT_EQ(FileService::sha256Hex(m_tree.file("empty")),
              std::optional<QString>("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(FileService::sha256Hex(m_tree.path("extracted/Docs/a.txt")), std::optional<QString>(testsupport::sha256Hex("alpha")));
    // A missing file gives no value instead of an exception, so a caller has to test the result
    // before using it.
    EXPECT_EQ(FileService::sha256Hex(m_tree.path("missing")), std::nullopt);
}

TEST_F(ArchiveExtractionTest, SelectingEntries) {
    const QString zip = m_tree.zip(
        {{"Docs", {}, true}, {"Docs/a.txt", "a"}, {"Docs/sub/b.txt", "b"}, {"Loose/c.txt", "c"}, {"top.txt", "t"}});
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(zip);
    // Keeps the order in which selectEntries returns the entries, so the comparisons below check
    // order as well as content.
    const auto paths = [&](const std::optional<QStringList>& request) {
        QStringList result;
        for (const ZIPArchiveEntry& entry : FileService::selectEntries(index, request)) result.append(entry.path);
        return result;
    };
    const QStringList all{"Docs", "Docs/a.txt", "Docs/sub/b.txt", "Loose/c.txt", "top.txt"};
    // No request and an empty request both select everything, in archive order.
    EXPECT_EQ(paths(std::nullopt), all);
    EXPECT_EQ(paths(QStringList{}), all);
    EXPECT_EQ(paths(QStringList{"Docs"}), (QStringList{"Docs", "Docs/a.txt", "Docs/sub/b.txt"}));
    // Loose has no folder entry in the archive, so it can match only as the leading part of
    // Loose/c.txt.
    EXPECT_EQ(paths(QStringList{"Loose"}), QStringList{"Loose/c.txt"});
    // The result follows the order of the request, not of the archive, and a path asked for twice
    // comes once.
    EXPECT_EQ(paths(QStringList{"top.txt", "Docs/a.txt", "top.txt"}), (QStringList{"top.txt", "Docs/a.txt"}));
    EXPECT_EQ(paths(QStringList{"docs"}), QStringList{"Docs"});  // the folder entry only: prefixes keep case
    // A request that matches nothing is an error and not an empty selection.
    EXPECT_THROW(paths(QStringList{"nothing"}), ZIPArchiveReaderError);

    const QString destination = m_tree.path("items");
    // The item keeps its full archive path below the destination, so b.txt lands in items/Docs/sub
    // and not directly in items.
    FileService::extractItem({"Docs/sub"}, zip, destination);
    EXPECT_EQ(readAll(destination + "/Docs/sub/b.txt"), QByteArray("b"));
    EXPECT_FALSE(QFileInfo::exists(destination + "/Docs/a.txt"));
    // Here an empty list means nothing to do, the opposite of selectEntries: the missing archive
    // raises no error and no destination is made.
    EXPECT_NO_THROW(FileService::extractItem({}, m_tree.path("missing.zip"), m_tree.path("none")));
    EXPECT_FALSE(QFileInfo::exists(m_tree.path("none")));
}

}  // namespace
}  // namespace nuvra
