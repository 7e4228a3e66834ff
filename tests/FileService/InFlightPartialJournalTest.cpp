/*
 * Crashed copies and extractions are played out on disk, and a sweep of the temporary storage is
 * then run to see which leftovers it takes. A process that dies leaves a journal record under
 * `rootPath()` and a partial in `folder()`; the test process then calls `cleanTemporaryStorage`
 * and compares the folder's entries, the records left and the counts returned. Other tests keep an
 * `Entry` alive in this process, and there the sweep must leave both the partial and its record.
 * The last test checks only which file names pass as partials.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QUuid>
#include <chrono>
#include <ctime>

#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/FileService.h"
#include "FileService/TemporaryBaseFixture.h"
#include "support/OtherFileSystem.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

// In seconds, 43200 in all. The partials made here are moments old, so a sweep going by age alone
// would leave them; their removal under this limit shows that the record decided it.
constexpr double kLaunchSweepAge = 12 * 60 * 60;

// Gives each test a destination folder that already holds one finished file, Kasa.nv. A sweep that
// took more than the recorded partial would show in that file or in the folder's entries.
class InFlightPartialJournalTest : public TemporaryBaseFixture {
protected:
    // The base's set-up comes first, since `folder()` is built on its `scratch()`.
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeFile(folder() + "/Kasa.nv", "an older vault");
    }
    QString folder() const { return scratch() + "/Belgeler"; }

    // A process that records a partial in `folder()`, writes it and dies without a word, as kill -9 would
    // leave it. Gives the partial's path.
    QString crashWhileCopying(const QByteArray& bytes) {
        // The name is chosen in the test process, before the other one starts, because nothing set
        // inside the dying process would come back to the caller.
        const QString name = InFlightPartialJournal::partialName("Kasa.nv");
        const QString path = folder() + u'/' + name;
        inAProcessThatDies([&] {
            // Held to the end: the process dies before its entry could remove the record.
            new InFlightPartialJournal::Entry(InFlightPartialJournal::record(folder(), name));
            // The record is made before the partial is opened, so a death between the two steps
            // could leave a record without a file but not a file that no record names.
            QFile partial(path);
            return partial.open(QIODevice::WriteOnly) && partial.write(bytes) == bytes.size();
        });
        return path;
    }

    // Bare file names, without their folder: a caller that opens or removes one puts `rootPath()`
    // in front. Hidden entries and folders are listed too, so a record left in another form would
    // still be counted.
    QStringList records() const {
        return QDir(rootPath()).entryList(QStringList{"partial-journal.*"}, QDir::AllEntries | QDir::Hidden);
    }
};

TEST_F(InFlightPartialJournalTest, TheNextSweepRemovesWhatACrashLeftWhateverItsAge) {
    const QString partial = crashWhileCopying(QByteArray(4096, 'v'));
    ASSERT_TRUE(exists(partial));
    ASSERT_EQ(records().size(), 1);

    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(kLaunchSweepAge);

    EXPECT_FALSE(exists(partial));
    EXPECT_EQ(testsupport::entriesOf(folder()), QStringList{"Kasa.nv"});
    EXPECT_EQ(readFile(folder() + "/Kasa.nv"), "an older vault");
    EXPECT_EQ(records(), QStringList());
    // One removal and 4096 bytes are the partial alone: the record file goes too, but is not part
    // of either figure.
    EXPECT_EQ(result.removedCount, 1);
    EXPECT_EQ(result.bytesFreed, 4096);
    EXPECT_EQ(result.failedCount, 0);
}

// With no age limit given, age cannot be what spares the partial. The live `Entry` must be, and
// the record goes when the inner block ends and destroys it.
TEST_F(InFlightPartialJournalTest, LeavesWhatThisProcessIsStillCopying) {
    const QString name = InFlightPartialJournal::partialName("Kasa.nv");
    {
        const InFlightPartialJournal::Entry entry = InFlightPartialJournal::record(folder(), name);
        writeFile(folder() + u'/' + name, "in flight");
        ASSERT_EQ(records().size(), 1);

        FileService::cleanTemporaryStorage(std::nullopt);

        EXPECT_EQ(readFile(folder() + u'/' + name), "in flight");
        EXPECT_EQ(records().size(), 1);
    }
    EXPECT_EQ(records(), QStringList());
}

// Each case lets a process die with a recorded partial, changes what stands at the partial's path,
// then sweeps. Whatever is there now must stay. The record is dropped where the folder is still
// the recorded one but the partial is not, and kept where the path leads to another file system,
// as the real folder may come back.
TEST_F(InFlightPartialJournalTest, TouchesNothingThatIsNoLongerTheRecordedPartial) {
    struct Case {
        const char* name;
        std::function<void(const QString& partial)> change;
        bool recordKept;
    };
    // Made once, outside the loop, and captured by reference in the last case. Where no second
    // file system is to be had it is not valid, and that case alone is skipped.
    OtherFileSystemFolder elsewhere(scratch());
    const Case cases[] = {
        {"placed under its final name", [](const QString& partial) { QFile::rename(partial, partial + ".done"); },
         false},
        {"now a folder",
         [](const QString& partial) {
             QFile::remove(partial);
             QDir().mkpath(partial + "/inside");
         },
         false},
        {"now a link",
         [this](const QString& partial) {
             QFile::remove(partial);
             writeFile(scratch() + "/target", "keep me");
             QFile::link(scratch() + "/target", partial);
         },
         false},
        {"folder now on another file system",
         [&](const QString& partial) {
             // The folder's path now leads to another file system holding an item of that very name.
             const QString name = QFileInfo(partial).fileName();
             QDir(folder()).removeRecursively();
             writeFile(elsewhere.filePath(name), "keep me");
             QFile::link(elsewhere.path(), folder());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last case's name begins with "folder", so the prefix picks out the one that
        // needs `elsewhere`. Renaming a case can change what is skipped.
        if (std::string(c.name).starts_with("folder") && !elsewhere.isValid()) continue;
        QDir(folder()).removeRecursively();
        // Unlinks the path if it is a symbolic link, which removing a directory does not do. The
        // result goes unchecked, as there is normally nothing left to remove.
        QFile::remove(folder());
        ASSERT_TRUE(QDir().mkpath(folder()));
        const QString partial = crashWhileCopying("partial bytes");
        c.change(partial);
        // Taken after the change and before the sweep, so the comparison below shows the sweep's
        // doing alone. For the first case it holds the renamed file, which ends in ".done".
        const QStringList before = testsupport::entriesOf(folder());

        const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(std::nullopt);

        EXPECT_EQ(testsupport::entriesOf(folder()), before);
        // The target is made by the link case and stays in `scratch()` from then on. Following the
        // link instead of leaving it would destroy these bytes.
        if (exists(scratch() + "/target")) {
            EXPECT_EQ(readFile(scratch() + "/target"), "keep me");
        }
        EXPECT_EQ(result.removedCount, 0);
        EXPECT_EQ(result.failedCount, 0);
        EXPECT_EQ(records().size(), c.recordKept ? 1 : 0);
        // A record that a case keeps would be counted in the next one's `records()`, so the root
        // is cleared of them here.
        for (const QString& record : records()) QFile::remove(rootPath() + u'/' + record);
    }
}

// A folder that does not open at its recorded path now (a removable disk away, a folder renamed, another one
// made in its place) may come back: its partial goes when it is seen there again, never before.
TEST_F(InFlightPartialJournalTest, ARecordStaysUntilItsFolderIsSeenAgain) {
    const QString away = scratch() + "/away";
    const std::pair<const char*, bool> cases[] = {{"folder renamed away", false},
                                                  {"folder renamed away, another made at its path", true}};
    for (const auto& [name, another] : cases) {
        SCOPED_TRACE(name);
        const QString partial = crashWhileCopying("partial bytes");
        ASSERT_TRUE(QDir().rename(folder(), away));
        // An empty folder now answers at the recorded path. It must not be taken for the recorded
        // one, or the record would be dropped while the partial lives on in `away`.
        if (another) ASSERT_TRUE(QDir().mkpath(folder()));

        TemporaryCleanupResult result = FileService::cleanTemporaryStorage(kLaunchSweepAge);
        EXPECT_EQ(result, TemporaryCleanupResult{});
        EXPECT_EQ(readFile(away + u'/' + QFileInfo(partial).fileName()), "partial bytes");
        EXPECT_EQ(records().size(), 1);

        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(QDir().rename(away, folder()));
        // The same record now leads to its partial again. Afterwards the folder holds just
        // Kasa.nv, which is the state the next case starts from.
        result = FileService::cleanTemporaryStorage(kLaunchSweepAge);
        EXPECT_EQ(result.removedCount, 1);
        EXPECT_FALSE(exists(partial));
        EXPECT_EQ(testsupport::entriesOf(folder()), QStringList{"Kasa.nv"});
        EXPECT_EQ(records(), QStringList());
    }
}

// What waits for its folder is bounded: past the age, or past the number kept (the oldest first), a record goes.
TEST_F(InFlightPartialJournalTest, RecordsWaitingForTheirFolderAreBoundedInNumberAndAge) {
    crashWhileCopying("partial bytes");
    ASSERT_EQ(records().size(), 1);
    const QString original = rootPath() + u'/' + records().constFirst();
    const QByteArray bytes = readFile(original);
    // With the folder gone, each record made from these bytes is waiting for it, so only the
    // limits on age and number can remove one.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    const auto setAge = [](const QString& record, std::chrono::seconds age) {
        const timespec now{::time(nullptr) - time_t(age.count()), 0};
        // Access time and modification time are both set, in that order, to the moment `age` ago.
        const timespec times[2] = {now, now};
        return ::utimensat(AT_FDCWD, QFile::encodeName(record).constData(), times, 0) == 0;
    };
    constexpr std::size_t kept = InFlightPartialJournal::kRecordsWaitingAtMost;
    // One hour past the limit, so this record goes for its age and takes no place among those
    // kept.
    ASSERT_TRUE(setAge(original, InFlightPartialJournal::kWaitingForAtMost + std::chrono::hours(1)));
    // As many more as are kept, each an hour younger than the one before: the oldest is one too many.
    QStringList youngest;
    for (std::size_t i = 0; i <= kept; ++i) {
        const QString copy = rootPath() + "/partial-journal." + QUuid::createUuid().toString(QUuid::WithoutBraces);
        writeFile(copy, bytes);
        // Ages run from `kept + 2` hours at `i` = 0 down to 2 hours at `i` = `kept`. That makes
        // `kept + 1` copies, and the first, being the oldest, is the one too many; `i` never
        // exceeds `kept`, so the unsigned subtraction cannot wrap.
        ASSERT_TRUE(setAge(copy, std::chrono::hours(2 + kept - i)));
        if (i > 0) youngest.append(QFileInfo(copy).fileName());
    }

    // Records given up for age or number are not counted as removals: the result equals an empty
    // one although two records went.
    EXPECT_EQ(FileService::cleanTemporaryStorage(kLaunchSweepAge), TemporaryCleanupResult{});

    youngest.sort();
    QStringList left = records();
    left.sort();
    EXPECT_EQ(left, youngest);
}

TEST_F(InFlightPartialJournalTest, AKilledExtractionsPartialsGoAndNothingElse) {
    // A process that records an extraction into `folder()`, leaves partials at two depths and dies.
    const QByteArray run = InFlightPartialJournal::newExtractionRun();
    const QByteArray otherRun = InFlightPartialJournal::newExtractionRun();
    const auto partial = [&](const QString& subfolder, const QByteArray& ofRun, quint64 index) {
        return folder() + subfolder + u'/' +
               QFile::decodeName(InFlightPartialJournal::extractionPartialName(ofRun, index));
    };
    ASSERT_TRUE(QDir().mkpath(folder() + "/alt/derin"));
    const pid_t pid = ::fork();
    // The child leaves through `_exit` on every path: it must not return into the test runner, and
    // `entry` must not be destroyed, as that would remove the record. Status 2 means a partial
    // could not be opened, 3 that something was thrown.
    if (pid == 0) {
        try {
            const InFlightPartialJournal::Entry entry = InFlightPartialJournal::recordExtraction(folder(), run);
            QFile first(partial("", run, 0)), deep(partial("/alt/derin", run, 7));
            if (!first.open(QIODevice::WriteOnly) || !deep.open(QIODevice::WriteOnly)) ::_exit(2);
            first.write("yarım düz metin");
            deep.write("derinde yarım");
            first.close();
            deep.close();
            ::_exit(0);  // the run never gets to remove its record
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that failed early might leave no partials, and the checks that they are gone would
    // then pass for nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    writeFile(folder() + "/alt/tamam.txt", "a finished file");
    writeFile(partial("/alt", otherRun, 1), "another run's, still recorded by nobody here");
    // This name holds the recorded run's own id, so a sweep matching on the id alone would take
    // it.
    writeFile(folder() + "/alt/.nuvra-" + QString::fromLatin1(run) + "-x.partial", "not a partial's name");
    ASSERT_EQ(records().size(), 1);

    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(kLaunchSweepAge);

    EXPECT_EQ(result.removedCount, 2);
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_FALSE(exists(partial("", run, 0)));
    EXPECT_FALSE(exists(partial("/alt/derin", run, 7)));
    EXPECT_EQ(readFile(folder() + "/alt/tamam.txt"), "a finished file");
    EXPECT_TRUE(exists(partial("/alt", otherRun, 1)));
    EXPECT_TRUE(exists(folder() + "/alt/.nuvra-" + QString::fromLatin1(run) + "-x.partial"));
    EXPECT_EQ(readFile(folder() + "/Kasa.nv"), "an older vault");
    EXPECT_EQ(records(), QStringList());
}

// A run recorded inside another run's partial folder (a folder item export writes its contents so), nested a few
// deep: the sweep takes them all, and no record is left waiting for a folder that the sweep itself took.
TEST_F(InFlightPartialJournalTest, RunsInsideAnotherRunsPartialFolderGoWithIt) {
    QString inside = folder();
    inAProcessThatDies([&] {
        for (int depth = 0; depth < 6; ++depth) {
            const QByteArray run = InFlightPartialJournal::newExtractionRun();
            new InFlightPartialJournal::Entry(InFlightPartialJournal::recordExtraction(inside, run));
            // Each run's partial is a folder, and the next run is recorded inside it. The first
            // run's partial therefore contains the folders of the five later records, and removing
            // it makes all of those vanish during the same sweep.
            inside += u'/' + QString::fromLatin1(InFlightPartialJournal::extractionPartialName(run, 0));
            if (!QDir().mkpath(inside)) return false;
        }
        QFile deepest(inside + "/yaprak.txt");
        return deepest.open(QIODevice::WriteOnly) && deepest.write("düz metin") > 0;
    });
    ASSERT_EQ(records().size(), 6);

    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(kLaunchSweepAge);

    EXPECT_EQ(result.failedCount, 0);
    EXPECT_EQ(testsupport::entriesOf(folder()), QStringList{"Kasa.nv"});
    EXPECT_EQ(records(), QStringList());
}

// The extraction counterpart of the live copy above: the record names a run and not one file, and
// the sweep must spare the partials of a run whose `Entry` still exists.
TEST_F(InFlightPartialJournalTest, LeavesTheExtractionThisProcessIsRunning) {
    const QByteArray run = InFlightPartialJournal::newExtractionRun();
    const QString partial = folder() + u'/' + QFile::decodeName(InFlightPartialJournal::extractionPartialName(run, 0));
    {
        const InFlightPartialJournal::Entry entry = InFlightPartialJournal::recordExtraction(folder(), run);
        writeFile(partial, "in flight");
        FileService::cleanTemporaryStorage(kLaunchSweepAge);
        EXPECT_EQ(readFile(partial), "in flight");
        EXPECT_EQ(records().size(), 1);
    }
    EXPECT_EQ(records(), QStringList());
}

// An accepted name is a dot, a name that is not empty, a dot, a UUID and ".partial". The refused
// ones each break one part: no leading dot, nothing between the dots, no suffix, no UUID, a hyphen
// before the UUID, and the suffix alone.
TEST(InFlightPartialJournalNames, OnlyHiddenPartialsWithAUuidCount) {
    const QByteArray uuid = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    EXPECT_TRUE(InFlightPartialJournal::isPartialName(QFile::encodeName(InFlightPartialJournal::partialName("K.nv"))));
    EXPECT_TRUE(InFlightPartialJournal::isPartialName(".Kasa 2.nv." + uuid + ".partial"));
    EXPECT_TRUE(InFlightPartialJournal::isPartialName(".x." + uuid + ".partial"));
    for (const QByteArray& name : {QByteArray("Kasa.nv." + uuid + ".partial"), QByteArray(".." + uuid + ".partial"),
                                   QByteArray(".Kasa.nv." + uuid), QByteArray(".Kasa.nv.not-a-uuid.partial"),
                                   QByteArray(".Kasa.nv-" + uuid + ".partial"), QByteArray(".partial")})
        EXPECT_FALSE(InFlightPartialJournal::isPartialName(name)) << name.constData();
}

}  // namespace
}  // namespace nuvra
