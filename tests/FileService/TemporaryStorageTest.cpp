/*
 * Checks how the temporary root is measured and cleaned, and which of its items count as ours.
 * Items come either from FileService, which ties them to this process, or are written by hand
 * under a fresh UUID, as another process would leave them. Usage is compared as files, folders and
 * bytes, a cleanup as removed items, freed bytes and failed items. The tests with
 * TemporaryRootLock tell running instances from ended ones: the first eight digits of an item's
 * UUID are the tag of its instance, and a running instance holds the lock file of that tag in the
 * base.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "FileService/FileService.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/TemporaryRootLock.h"
#include "TemporaryBaseFixture.h"

using namespace nuvra;

namespace {

class TemporaryStorageTest : public TemporaryBaseFixture {
protected:
    // QUuid writes lower-case digits, so the upper-case form has to be asked for.
    static QString uuid(bool upper = true) {
        const QString text = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return upper ? text.toUpper() : text.toLower();
    }
    QString inRoot(const QString& name) const { return rootPath() + u'/' + name; }
    // Call this after a folder has its contents, because adding an entry sets the folder's
    // modification time to now. Hours may be fractions: 12.01 becomes 43236 seconds, 36 past a
    // cutoff of 12 hours.
    static void setModifiedHoursAgo(const QString& path, double hours) {
        timespec times[2]{};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= time_t(hours * 3600);
        times[1] = times[0];
        // Sets the time of a link itself, not of its target.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
};

TEST_F(TemporaryStorageTest, MissingRootMeasuresZeroAndIsNotCreated) {
    EXPECT_EQ(FileService::temporaryStorageUsage(), TemporaryStorageUsage{});
    // Looks at the base, not the root: the root cannot exist without it, so one check covers both.
    EXPECT_FALSE(exists(basePath()));
    EXPECT_TRUE(FileService::strayTemporaryItems().isEmpty());
}

TEST_F(TemporaryStorageTest, MeasuresOurItemsWithoutFollowingLinks) {
    const QString folder = FileService::makeTemporaryDirectory("preview-item");
    writeFile(folder + "/a", QByteArray(10, 'a'));
    writeFile(folder + "/b", QByteArray(20, 'b'));
    // Far larger than the files inside, so a measurement that followed the link would show in the
    // byte count.
    writeFile(scratch() + "/big-outside", QByteArray(5000, 'o'));
    ASSERT_TRUE(QFile::link(scratch() + "/big-outside", inRoot("preview-main-" + uuid() + ".zip")));
    // Three files are a, b and the link, which counts as a file of no bytes; the one folder is the
    // working folder; 10 + 20 bytes make 30.
    EXPECT_EQ(FileService::temporaryStorageUsage(), (TemporaryStorageUsage{3, 1, 30}));
    // The flag decides whether the measured folder itself is counted: 0 folders without it, 1 with
    // it.
    EXPECT_EQ(FileService::storageUsage(folder, false), (TemporaryStorageUsage{2, 0, 30}));
    EXPECT_EQ(FileService::storageUsage(folder, true), (TemporaryStorageUsage{2, 1, 30}));
    EXPECT_EQ(FileService::storageUsage(scratch() + "/missing", true), TemporaryStorageUsage{});
}

TEST_F(TemporaryStorageTest, NestedFoldersAndStrayItemsAreCountedOnce) {
    const QString folder = FileService::makeTemporaryDirectory("metadata-clean");
    ASSERT_TRUE(QDir().mkpath(folder + "/word/_rels"));
    writeFile(folder + "/word/_rels/x.xml", QByteArray(7, 'x'));
    // The folder has an upper-case UUID and the archive a lower-case one with an upper-case
    // extension; both must count as ours.
    ASSERT_TRUE(QDir().mkpath(inRoot(uuid()) + "/inner"));
    writeFile(inRoot(uuid(false) + ".ZIP"), QByteArray(100, 'z'));
    // The folders are the working folder, word, _rels, the stray folder and inner. The bytes are 7
    // + 100.
    EXPECT_EQ(FileService::temporaryStorageUsage(), (TemporaryStorageUsage{2, 5, 107}));
}

TEST_F(TemporaryStorageTest, StrayItemsAreBareUuidFoldersAndUuidZipFiles) {
    // Makes the root with private modes first. If mkpath made it below, its mode would follow the
    // umask, and a root that others can read is refused.
    FileService::temporaryRoot();
    const QString upperFolder = inRoot(uuid(true));
    const QString lowerFolder = inRoot(uuid(false));
    const QString zip = inRoot(uuid() + ".ZIP");
    const QString text = inRoot(uuid() + ".txt");
    const QString bare = inRoot(uuid());
    const QString link = inRoot(uuid());
    const QString linkedZip = inRoot(uuid() + ".zip");
    // Has a fitting name but lies in the base, one level above the root.
    const QString outside = basePath() + u'/' + uuid();
    ASSERT_TRUE(QDir().mkpath(upperFolder) && QDir().mkpath(lowerFolder) && QDir().mkpath(outside));
    writeFile(zip, "z");
    writeFile(text, "t");
    writeFile(bare, "b");
    // Both links point at real stray items and have fitting names, so being a link is all that
    // rules them out.
    ASSERT_TRUE(QFile::link(upperFolder, link));
    ASSERT_TRUE(QFile::link(zip, linkedZip));

    for (const QString& stray : {upperFolder, lowerFolder, zip}) {
        SCOPED_TRACE(stray.toStdString());
        EXPECT_TRUE(FileService::isStrayTemporaryItem(stray));
        EXPECT_TRUE(FileService::strayTemporaryItems().contains(stray));
    }
    // Here the extension is wrong, the bare UUID names a file instead of a folder, and the last
    // name has a prefix and was never created.
    for (const QString& other : {text, bare, link, linkedZip, outside, inRoot("missing-" + uuid())}) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_FALSE(FileService::isStrayTemporaryItem(other));
        EXPECT_FALSE(FileService::strayTemporaryItems().contains(other));
    }
    // The size shows that nothing else is listed and nothing is listed twice.
    EXPECT_EQ(FileService::strayTemporaryItems().size(), 3);
}

TEST_F(TemporaryStorageTest, CleanupWithoutAgeRemovesEveryItemOfOursAndKeepsTheRoot) {
    const QString folder = FileService::makeTemporaryDirectory("preview-session");
    writeFile(folder + "/doc.txt", QByteArray(1000, 'd'));
    const QString partial = FileService::temporaryFileURL("worker-output", "partial");
    writeFile(partial, QByteArray(234, 'p'));
    const QString stray = inRoot(uuid() + ".zip");
    writeFile(stray, QByteArray(66, 's'));
    // The target holds the base and the root themselves, so a cleanup that followed this link
    // would delete the whole scratch folder.
    ASSERT_TRUE(QFile::link(scratch(), inRoot("preview-hidden-" + uuid() + ".zip")));
    // Items that are not ours, in the root or beside it, are never touched.
    const QString foreign = inRoot("notes.txt");
    const QString foreignFolder = inRoot("Projects");
    const QString besideRoot = basePath() + u'/' + uuid();
    writeFile(foreign, "mine");
    ASSERT_TRUE(QDir().mkpath(foreignFolder) && QDir().mkpath(besideRoot));

    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(std::nullopt);

    // The four items are the folder, the partial file, the stray archive and the link. The bytes
    // are 1000 + 234 + 66, with none for the link's target.
    EXPECT_EQ(result, (TemporaryCleanupResult{4, 1300, 0}));
    EXPECT_FALSE(exists(folder));
    EXPECT_FALSE(exists(partial));
    EXPECT_FALSE(exists(stray));
    EXPECT_TRUE(exists(scratch()));
    EXPECT_EQ(readFile(foreign), QByteArray("mine"));
    EXPECT_TRUE(exists(foreignFolder));
    EXPECT_TRUE(exists(besideRoot));
    EXPECT_EQ(modeOf(rootPath()), 0700u);
    // Zero although notes.txt and Projects are still in the root: items that are not ours are not
    // measured either.
    EXPECT_EQ(FileService::temporaryStorageUsage(), TemporaryStorageUsage{});
    EXPECT_EQ(FileService::cleanTemporaryStorage(std::nullopt), TemporaryCleanupResult{});
}

TEST_F(TemporaryStorageTest, CleanupByAgeRemovesOnlyItemsModifiedBeforeTheCutoff) {
    const QString old = FileService::makeTemporaryDirectory("preview-item");
    writeFile(old + "/f", QByteArray(10, 'f'));
    const QString recent = FileService::makeTemporaryDirectory("preview-item");
    const QString oldFile = FileService::temporaryFileURL("verify-main", "zip");
    writeFile(oldFile, QByteArray(5, 'v'));
    const QString oldStray = inRoot(uuid());
    ASSERT_TRUE(QDir().mkpath(oldStray));
    setModifiedHoursAgo(old, 13);
    setModifiedHoursAgo(recent, 11);
    setModifiedHoursAgo(oldFile, 13);
    setModifiedHoursAgo(oldStray, 12.01);

    // The age is given in seconds. It applies to this process's own items too: those set back 13
    // hours go, the one set back 11 hours stays.
    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(12 * 3600.0);

    // The bytes are 10 + 5, as the stray folder is empty.
    EXPECT_EQ(result, (TemporaryCleanupResult{3, 15, 0}));
    EXPECT_FALSE(exists(old));
    EXPECT_FALSE(exists(oldFile));
    EXPECT_FALSE(exists(oldStray));
    EXPECT_TRUE(exists(recent));
}

TEST_F(TemporaryStorageTest, CleanupByAgeRemovesAnEndedInstancesItemsWhateverTheirAge) {
    const QString ours = FileService::makeTemporaryDirectory("preview-item");
    const QString oursFile = FileService::temporaryFileURL("verify-main", "zip");
    writeFile(oursFile, QByteArray(3, 'o'));
    // Named as another process names its items: this one never handed these names out.
    const QString theirsFile = inRoot("verify-main-" + uuid() + ".zip");
    writeFile(theirsFile, QByteArray(7, 't'));
    const QString theirsFolder = inRoot("preview-session-" + uuid());
    ASSERT_TRUE(QDir().mkpath(theirsFolder));
    writeFile(theirsFolder + "/belge.pdf", QByteArray(11, 'b'));
    const QString theirsStray = inRoot(uuid() + ".zip");
    writeFile(theirsStray, QByteArray(2, 's'));

    // All items are fresh, so the age of 12 hours spares none of the others by itself. No running
    // instance holds a lock for their random tags, so they are taken as left behind.
    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(12 * 3600.0);

    // The bytes are 7 + 11 + 2.
    EXPECT_EQ(result, (TemporaryCleanupResult{3, 20, 0}));
    EXPECT_FALSE(exists(theirsFile));
    EXPECT_FALSE(exists(theirsFolder));
    EXPECT_FALSE(exists(theirsStray));
    EXPECT_TRUE(exists(ours));
    EXPECT_EQ(readFile(oursFile), QByteArray(3, 'o'));
}

TEST_F(TemporaryStorageTest, CleanupRecreatesAMissingRoot) {
    FileService::temporaryRoot();
    // Only the root goes; the base stays in place.
    ASSERT_TRUE(QDir(rootPath()).removeRecursively());
    EXPECT_EQ(FileService::cleanTemporaryStorage(std::nullopt), TemporaryCleanupResult{});
    // Unlike measuring, which creates nothing, a cleanup makes the root again with its private
    // mode.
    EXPECT_EQ(modeOf(rootPath()), 0700u);
}

// Another instance, as its lock on a file of its own shows it: its items stay while it runs, whatever else the
// sweep takes, and go once it has ended.
TEST_F(TemporaryStorageTest, CleanupLeavesARunningInstancesItemsAndTakesAnEndedOnes) {
    FileService::temporaryRoot();
    // The locks work through this descriptor. It is declared before them, so it is closed after
    // they are gone.
    const UniqueFd base(::open(QFile::encodeName(basePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // sliced(8) cuts off the first eight digits and the fixed tag takes their place, so the name
    // still has the form of a UUID.
    const QString running = rootPath() + "/materialized-data-0123ABCD" +
                            QUuid::createUuid().toString(QUuid::WithoutBraces).sliced(8) + ".txt";
    const QString ended = rootPath() + "/materialized-data-4567CDEF" +
                          QUuid::createUuid().toString(QUuid::WithoutBraces).sliced(8) + ".txt";
    writeFile(running, "notes");
    writeFile(ended, "other notes");
    { const TemporaryRootLock endedInstance(base.get(), "4567CDEF"); }  // its lock file stays, unheld
    {
        // Held only to the end of this block; after it the same item counts as an ended
        // instance's.
        const TemporaryRootLock otherInstance(base.get(), "0123ABCD");
        // Takes only the 11 bytes of "other notes".
        EXPECT_EQ(FileService::cleanTemporaryStorage(std::nullopt), (TemporaryCleanupResult{1, 11, 0}));
        EXPECT_EQ(readFile(running), QByteArray("notes"));
        EXPECT_FALSE(exists(ended));
        EXPECT_FALSE(exists(basePath() + "/Nuvra.4567CDEF.lock")) << "an ended instance's lock file stays";
    }
    EXPECT_EQ(FileService::cleanTemporaryStorage(std::nullopt), (TemporaryCleanupResult{1, 5, 0}));
    EXPECT_FALSE(exists(running));
}

// A sweep holds an ended instance's lock while it takes its items: an instance starting with that tag meanwhile
// waits, and then holds a lock file of its own that the sweep did not take.
TEST_F(TemporaryStorageTest, AnInstanceStartingWithAnEndedOnesTagWaitsForTheSweep) {
    FileService::temporaryRoot();
    const UniqueFd base(::open(QFile::encodeName(basePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    { const TemporaryRootLock endedInstance(base.get(), "89ABCDEF"); }
    const QString uuid = "89ABCDEF" + QUuid::createUuid().toString(QUuid::WithoutBraces).sliced(8);
    // Kept in an optional so that reset can end the sweep at a chosen moment while the test goes
    // on.
    auto sweep = std::make_optional<TemporaryRootLock::Sweep>(*TemporaryRootLock::attach(base.get()));
    ASSERT_TRUE(sweep->hasEnded(uuid));

    // Atomic because this thread reads it while the other may be writing it.
    std::atomic<bool> attached = false;
    // Declared outside the thread so that the lock outlives it and is still held at the last
    // check.
    std::optional<TemporaryRootLock> starting;
    std::thread start([&] {
        starting.emplace(base.get(), "89ABCDEF");
        attached = true;
    });
    // Gives the thread time to reach the lock; one that did not wait would have set the flag by
    // then.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(attached);
    // Has to come before join: the thread waits for the sweep to end, so joining first would never
    // return.
    sweep.reset();
    start.join();
    EXPECT_TRUE(attached);
    EXPECT_TRUE(exists(basePath() + "/Nuvra.89ABCDEF.lock"));
    // A new sweep must see the tag as running. A lock held on a file that the first sweep had
    // removed would not be noticed here.
    EXPECT_FALSE(TemporaryRootLock::Sweep(*TemporaryRootLock::attach(base.get())).hasEnded(uuid));
}

TEST_F(TemporaryStorageTest, CleanupCountsAnItemThatCouldNotBeRemovedAsFailed) {
    const QString folder = FileService::makeTemporaryDirectory("item-export");
    const QString removable = FileService::temporaryFileURL("preview-materialized", "zip");
    writeFile(removable, QByteArray(4, 'r'));
    writeFile(folder + "/kept", QByteArray(9, 'k'));
    // As root the file itself is locked, otherwise its folder is made read-only; either way
    // neither the file nor the folder around it can be removed.
    const std::function<void()> undo = makeUnremovable(folder + "/kept");
    if (!undo) GTEST_SKIP() << "no way to make a file unremovable here";
    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(std::nullopt);
    // Undone before the checks so that the scratch folder can be removed however they turn out.
    undo();
    // The folder counts as one failed item and its 9 bytes are not reported as freed; the other
    // item is still removed, with its 4 bytes.
    EXPECT_EQ(result, (TemporaryCleanupResult{1, 4, 1}));
    EXPECT_TRUE(exists(folder + "/kept"));
}

}  // namespace
