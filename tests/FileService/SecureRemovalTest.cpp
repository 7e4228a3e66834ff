/*
 * Checks, on real files in a scratch folder, that removing an item first zeroes the bytes of its
 * regular files and then drops the names, without harming anything reachable by another name. Most
 * tests build a file or tree, remove it by path and compare the whole result: removed, failed and
 * a byte count. Where the bytes themselves matter, a descriptor is opened before the removal,
 * since it still reaches them once the name is gone. The lower-level tests take a status with
 * linkStatus first and pass it to the overwrite or unlink, which must refuse if the path no longer
 * matches it. The random keystream is tested separately at the end.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QSet>
#include <functional>
#include <vector>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/RandomKeystream.h"
#include "FileService/Temporary/SecureRemover.h"
#include "Models/ArchiveError.h"
#include "TemporaryBaseFixture.h"

using namespace nuvra;

namespace {

class SecureRemovalTest : public TemporaryBaseFixture {
protected:
    QString path(const QString& relative) const { return scratch() + u'/' + relative; }
    // The bytes cycle through 23 consecutive values from the seed, so 'a' gives 97 to 119. With
    // either seed used here none of them is zero, so untouched contents can never pass for
    // overwritten ones. The loop sets every byte, which is why the array may start uninitialized.
    QByteArray pattern(qint64 size, char seed = 'x') const {
        QByteArray data(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i) data[i] = char(seed + i % 23);
        return data;
    }
};

// Passes only when the step throws an ArchiveError with this code. An exception of another type is
// not caught here and fails the calling test.
void expectInvalidState(const std::function<void()>& step) {
    try {
        step();
        ADD_FAILURE() << "the step went ahead";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidArchiveState);
    }
}

// Removing many small files one by one (an audit's trial copies) costs each about its own size in memory,
// not a fresh block of a mebibyte that has to be faulted in and zeroed every time.
TEST_F(SecureRemovalTest, RemovingASmallFileTouchesLittleFreshMemory) {
    constexpr int kFiles = 32;
    for (int i = 0; i < kFiles; ++i) writeFile(path(QStringLiteral("trial-%1.png").arg(i)), pattern(700));
    // Taken after the files are written, so creating them is not counted. RUSAGE_THREAD leaves out
    // page faults of other threads.
    rusage before{};
    ASSERT_EQ(::getrusage(RUSAGE_THREAD, &before), 0);
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(SecureRemover::removeItem(path(QStringLiteral("trial-%1.png").arg(i))),
                  (SecureRemovalResult{true, false, 700}));
    // The limit below is 32 files times 32 faults, 1024 in all. Faulting in a fresh mebibyte for
    // each file would cost about 32 times 256, or 8192.
    rusage after{};
    ASSERT_EQ(::getrusage(RUSAGE_THREAD, &after), 0);
    // A mebibyte is 256 pages; a small file's removal needs a few.
    EXPECT_LT(after.ru_minflt - before.ru_minflt, kFiles * 32);
}

TEST_F(SecureRemovalTest, RegularFileIsOverwrittenWithZerosInPlaceThenUnlinked) {
    // 2.5 MiB: two whole blocks and a half one in each pass; the length never changes.
    const qint64 size = 5 * SecureRemover::kBlockSize / 2;
    const QString file = path("secret.bin");
    writeFile(file, pattern(size));
    // The kernel keeps an unlinked file's data while a descriptor is open, so this one can read
    // what the removal left behind.
    const UniqueFd reader(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(reader);

    const SecureRemovalResult result = FileService::securelyRemoveItem(file);

    EXPECT_EQ(result, (SecureRemovalResult{true, false, size}));
    EXPECT_FALSE(exists(file));
    struct stat status {};
    ASSERT_EQ(::fstat(reader.get(), &status), 0);
    // An unchanged length shows that the file was not truncated, which could release its old
    // blocks without overwriting them.
    EXPECT_EQ(status.st_size, size);
    // Starts as 0xff bytes, so anything the read failed to fill could not pass for a zero.
    QByteArray after(size, '\xff');
    ASSERT_EQ(::pread(reader.get(), after.data(), size_t(size), 0), size);
    EXPECT_EQ(after, QByteArray(size, '\0'));
}

TEST_F(SecureRemovalTest, EveryFileOfAFolderTreeIsOverwrittenBeforeItGoes) {
    // Enough small files for more than one synced batch, an empty one, and one file too big to batch.
    ASSERT_TRUE(QDir(scratch()).mkpath("tree/sub"));
    qint64 total = 0;
    std::vector<UniqueFd> readers;
    std::vector<qint64> sizes;
    // Keeps the readers and sizes in step, so one index finds both in the final loop, and adds up
    // the total the result must report.
    const auto add = [&](const QString& relative, qint64 size) {
        writeFile(path(relative), pattern(size));
        readers.emplace_back(::open(QFile::encodeName(path(relative)).constData(), O_RDONLY | O_CLOEXEC));
        sizes.push_back(size);
        total += size;
    };
    // Sizes run from 1 to 2094 bytes and add up to 314250. With the two files below, 302
    // descriptors are open at once, so raising the count has to respect the process's descriptor
    // limit.
    for (int i = 0; i < 300; ++i) add(QStringLiteral("tree/small-%1").arg(i), 1 + i * 7);
    add("tree/empty", 0);
    add("tree/sub/large", 3 * SecureRemover::kBlockSize / 2);

    EXPECT_EQ(FileService::securelyRemoveItem(path("tree")), (SecureRemovalResult{true, false, total}));
    EXPECT_FALSE(exists(path("tree")));
    for (size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray after(sizes[i], '\xff');
        // For the empty file this reads 0 bytes and compares two empty arrays, so it needs no
        // special case.
        ASSERT_EQ(::pread(readers[i].get(), after.data(), size_t(sizes[i]), 0), sizes[i]);
        EXPECT_EQ(after, QByteArray(sizes[i], '\0'));
    }
}

TEST_F(SecureRemovalTest, EmptyFileIsUnlinkedWithNothingWritten) {
    const QString file = path("empty");
    writeFile(file, {});
    EXPECT_EQ(FileService::securelyRemoveItem(file), (SecureRemovalResult{true, false, 0}));
    EXPECT_FALSE(exists(file));
}

TEST_F(SecureRemovalTest, FileWithAnotherHardLinkKeepsItsContentsUnderTheOtherName) {
    // Removed by itself, and as part of a folder (where small files take the batched path).
    ASSERT_TRUE(QDir(scratch()).mkdir("elsewhere") && QDir(scratch()).mkdir("folder"));
    const QByteArray contents = pattern(3000);
    writeFile(path("shared.txt"), contents);
    writeFile(path("folder/shared.txt"), contents);
    const auto hardLink = [this](const QString& from, const QString& to) {
        return ::link(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData());
    };
    // Hard links share one set of bytes, so zeroing the file under the name being removed would
    // also destroy what the other name shows.
    ASSERT_EQ(hardLink("shared.txt", "elsewhere/first"), 0);
    ASSERT_EQ(hardLink("folder/shared.txt", "elsewhere/second"), 0);

    // The 3000 bytes are reported although the contents survive under the other name. The count is
    // therefore no proof that the bytes were overwritten.
    EXPECT_EQ(FileService::securelyRemoveItem(path("shared.txt")), (SecureRemovalResult{true, false, 3000}));
    EXPECT_EQ(FileService::securelyRemoveItem(path("folder")), (SecureRemovalResult{true, false, 3000}));
    EXPECT_FALSE(exists(path("shared.txt")));
    EXPECT_FALSE(exists(path("folder")));
    EXPECT_EQ(readFile(path("elsewhere/first")), contents);
    EXPECT_EQ(readFile(path("elsewhere/second")), contents);
}

TEST_F(SecureRemovalTest, LinksInsideATreeAreUnlinkedAndTheirTargetsUntouched) {
    QDir dir(scratch());
    ASSERT_TRUE(dir.mkpath("outside/folder") && dir.mkpath("tree/inner"));
    const QByteArray targetContents = pattern(500);
    writeFile(path("outside/target.txt"), targetContents);
    writeFile(path("outside/folder/kept.txt"), targetContents);
    writeFile(path("tree/inner/own.txt"), pattern(40));
    ASSERT_TRUE(QFile::link(path("outside/target.txt"), path("tree/file-link")));
    ASSERT_TRUE(QFile::link(path("outside/folder"), path("tree/inner/folder-link")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("tree/dangling")));

    // Only own.txt counts, with its 40 bytes. Following a link would add the 500 bytes of a
    // target, and the dangling link must not turn the removal into a failure.
    EXPECT_EQ(FileService::securelyRemoveItem(path("tree")), (SecureRemovalResult{true, false, 40}));
    EXPECT_FALSE(exists(path("tree")));
    EXPECT_EQ(readFile(path("outside/target.txt")), targetContents);
    EXPECT_EQ(readFile(path("outside/folder/kept.txt")), targetContents);
}

TEST_F(SecureRemovalTest, LinkGivenDirectlyIsRemovedAsALink) {
    const QByteArray contents = pattern(64);
    writeFile(path("target"), contents);
    ASSERT_TRUE(QFile::link(path("target"), path("link")));
    // A trailing separator would make the kernel resolve the link; the path is standardized first.
    EXPECT_EQ(FileService::securelyRemoveItem(path("link") + u'/'), (SecureRemovalResult{true, false, 0}));
    EXPECT_FALSE(exists(path("link")));
    EXPECT_EQ(readFile(path("target")), contents);
}

TEST_F(SecureRemovalTest, NamedPipeIsUnlinkedWithoutBeingOpened) {
    // Nothing has the other end open, so an ordinary blocking open of this pipe would hang the
    // test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    EXPECT_EQ(FileService::securelyRemoveItem(path("pipe")), (SecureRemovalResult{true, false, 0}));
    EXPECT_FALSE(exists(path("pipe")));
}

TEST_F(SecureRemovalTest, MissingItemsCountAsRemovedAndUnusablePathsAsFailed) {
    // An item that is already gone meets the goal and counts as removed, even if a parent is
    // missing or is not a folder. The empty path and the root are refused as failures. None of the
    // rows has bytes to count.
    const struct {
        const char* what;
        QString path;
        SecureRemovalResult expected;
    } cases[] = {
        {"missing file", path("missing"), {true, false, 0}},
        {"missing ancestor", path("no/such/folder/file"), {true, false, 0}},
        {"file used as a folder", path("plain/child"), {true, false, 0}},
        {"empty path", QString(), {false, true, 0}},
        {"file-system root", QStringLiteral("/"), {false, true, 0}},
    };
    // Must exist before the loop: without it, "plain/child" would be just another missing path and
    // not one that runs through a regular file.
    writeFile(path("plain"), "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileService::securelyRemoveItem(c.path), c.expected);
    }
    EXPECT_TRUE(exists(path("plain")));
}

TEST_F(SecureRemovalTest, FolderWithAChildThatCannotGoStaysAndReportsTheOtherBytes) {
    QDir dir(scratch());
    ASSERT_TRUE(dir.mkpath("top/sub"));
    writeFile(path("top/gone.txt"), pattern(100));
    const QByteArray lockedContents = pattern(77, 'a');
    writeFile(path("top/sub/locked.txt"), lockedContents);
    // Returns the action that lifts the protection again, or an empty function if the file could
    // not be protected.
    const std::function<void()> undo = makeUnremovable(path("top/sub/locked.txt"));
    if (!undo) GTEST_SKIP() << "no way to make a file unremovable here";

    const SecureRemovalResult result = FileService::securelyRemoveItem(path("top"));
    // Runs before the checks, so the file can be cleaned up whatever they find.
    undo();

    // One stuck file fails the whole removal, yet its sibling still goes: 100 is the size of
    // gone.txt, and the 77 locked bytes are left out.
    EXPECT_EQ(result, (SecureRemovalResult{false, true, 100}));
    EXPECT_FALSE(exists(path("top/gone.txt")));
    EXPECT_TRUE(exists(path("top/sub/locked.txt")));
    // For any other user the contents are not checked; only the file's survival is.
    if (::geteuid() == 0) {  // the immutable flag also kept the contents from being overwritten
        EXPECT_EQ(readFile(path("top/sub/locked.txt")), lockedContents);
    }
}

TEST_F(SecureRemovalTest, TreeDeeperThanTheLimitIsReportedFailedAndKept) {
    UniqueFd folder(::open(QFile::encodeName(scratch()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The bound is inclusive, so this makes kMaxDepth + 1 nested folders. Working relative to a
    // descriptor keeps each name one letter long, so the path length limit does not matter at any
    // depth.
    for (int level = 0; level <= SecureRemover::kMaxDepth; ++level) {
        ASSERT_EQ(::mkdirat(folder.get(), "d", 0700), 0);
        // The argument is evaluated before reset runs, so the child is opened through the parent's
        // descriptor before the child's takes its place.
        folder.reset(::openat(folder.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder);
    }
    const UniqueFd deepest(::openat(folder.get(), "bottom.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_TRUE(deepest);
    ASSERT_EQ(::write(deepest.get(), "abc", 3), 3);

    const SecureRemovalResult result = FileService::securelyRemoveItem(path("d"));

    EXPECT_FALSE(result.removed);
    EXPECT_TRUE(result.failed);
    struct stat status {};
    // Looks the file up through the deepest folder's descriptor. Success means the name is still
    // there; the descriptor used for writing would stay valid even after an unlink.
    EXPECT_EQ(::fstatat(folder.get(), "bottom.txt", &status, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(SecureRemovalTest, AFileSwappedInUnderTheNameIsNeitherOverwrittenNorUnlinked) {
    // What a removal sees when another file takes the path between its lstat and its open or unlink.
    writeFile(path("first"), "first");
    const FileStatus seen = FileService::linkStatus(path("first"));
    // Renamed, not deleted: while the original exists, its inode number cannot be given to the
    // replacement, so the two files are sure to differ in identity.
    ASSERT_EQ(::rename(QFile::encodeName(path("first")).constData(), QFile::encodeName(path("moved")).constData()), 0);
    const QByteArray replacement = pattern(300);
    writeFile(path("first"), replacement);

    expectInvalidState([&] { FileService::overwriteFileContents(path("first"), seen); });
    expectInvalidState([&] { FileService::unlinkIfUnchanged(path("first"), seen); });
    EXPECT_EQ(readFile(path("first")), replacement);
    EXPECT_EQ(readFile(path("moved")), QByteArray("first"));
}

TEST_F(SecureRemovalTest, OverwriteRefusesAFileThatGainedASecondLink) {
    writeFile(path("one"), "contents");
    const FileStatus seen = FileService::linkStatus(path("one"));
    // The path still leads to the same file, so comparing identity alone would let the overwrite
    // through. What changed is the link count, from 1 to 2.
    ASSERT_EQ(::link(QFile::encodeName(path("one")).constData(), QFile::encodeName(path("two")).constData()), 0);
    expectInvalidState([&] { FileService::overwriteFileContents(path("one"), seen); });
    EXPECT_EQ(readFile(path("two")), QByteArray("contents"));
}

TEST_F(SecureRemovalTest, OverwriteKeepsTheLengthAndReturnsTheOpenedStatus) {
    writeFile(path("f"), pattern(1234));
    const FileStatus seen = FileService::linkStatus(path("f"));
    const FileStatus opened = FileService::overwriteFileContents(path("f"), seen);
    EXPECT_TRUE(opened.isSameFile(seen));
    EXPECT_EQ(opened.size, 1234);
    EXPECT_EQ(readFile(path("f")), QByteArray(1234, '\0'));
    // The status returned by the overwrite is the one to pass on, so the unlink is tied to the
    // file that was actually zeroed.
    FileService::unlinkIfUnchanged(path("f"), opened);
    EXPECT_FALSE(exists(path("f")));
    // A name that is gone gives a SystemError, unlike the ArchiveError for a file that was
    // swapped. securelyRemoveItem, by contrast, counts a missing item as removed.
    EXPECT_THROW(FileService::unlinkIfUnchanged(path("f"), opened), SystemError);
}

TEST_F(SecureRemovalTest, LinkStatusDescribesTheLinkItselfAndFailsWithErrno) {
    writeFile(path("target"), "12345");
    ASSERT_TRUE(QFile::link(path("target"), path("link")));
    EXPECT_EQ(FileService::linkStatus(path("link")).type, FileStatus::Type::symbolicLink);
    const FileStatus target = FileService::linkStatus(path("target"));
    EXPECT_EQ(target.type, FileStatus::Type::regularFile);
    EXPECT_EQ(target.size, 5);
    // A symbolic link is a file of its own and does not raise its target's link count, so the
    // target still shows 1.
    EXPECT_EQ(target.linkCount, 1u);
    try {
        FileService::linkStatus(path("missing"));
        ADD_FAILURE() << "no error for a missing path";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
}

TEST_F(SecureRemovalTest, RemoveLinkOrEmptyFolderNeverTouchesARegularFile) {
    QDir(scratch()).mkpath("empty");
    QDir(scratch()).mkpath("full");
    writeFile(path("full/x"), "x");
    writeFile(path("file"), "data");
    ASSERT_TRUE(QFile::link(path("full"), path("link")));

    EXPECT_TRUE(FileService::removeLinkOrEmptyFolder(path("empty")));
    // The link leads to a folder with a file in it. Only the link may go, which the last check
    // confirms by finding full/x in place.
    EXPECT_TRUE(FileService::removeLinkOrEmptyFolder(path("link")));
    EXPECT_TRUE(FileService::removeLinkOrEmptyFolder(path("missing")));
    // A folder with contents and a regular file are both refused by returning false, not by
    // throwing, so the caller has to look at the result.
    EXPECT_FALSE(FileService::removeLinkOrEmptyFolder(path("full")));
    EXPECT_FALSE(FileService::removeLinkOrEmptyFolder(path("file")));
    EXPECT_EQ(readFile(path("file")), QByteArray("data"));
    EXPECT_TRUE(exists(path("full/x")));
}

TEST_F(SecureRemovalTest, RestrictPermissionsGivesOwnerOnlyModesAndNeverFollowsALink) {
    QDir(scratch()).mkpath("folder");
    writeFile(path("file"), "x");
    writeFile(path("target"), "t");
    // The starting modes are set with chmod because the umask affects the mode a new file gets but
    // not an explicit chmod.
    ASSERT_EQ(::chmod(QFile::encodeName(path("folder")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("file")).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("target")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(path("target"), path("link")));

    FileService::restrictPermissions(path("folder"));
    FileService::restrictPermissions(path("file"));
    // A chmod through the link would turn the target's 0644 into 0600, which the check on the
    // target would catch.
    FileService::restrictPermissions(path("link"));
    // A missing path must pass without an exception, and nothing may be created there.
    FileService::restrictPermissions(path("missing"));

    // Folders keep the execute bit, without which their owner could not enter them; files get
    // 0600.
    EXPECT_EQ(modeOf(path("folder")), 0700u);
    EXPECT_EQ(modeOf(path("file")), 0600u);
    EXPECT_EQ(modeOf(path("target")), 0644u);
    EXPECT_FALSE(exists(path("missing")));
}

TEST(RandomKeystreamTest, FillsWithFreshBytesThatDifferBetweenCallsAndInstances) {
    // In 65536 uniform bytes each of the 256 values is expected about 256 times, so the chance
    // that one is absent, failing the last check, is negligible.
    constexpr qsizetype size = 64 * 1024;
    const QByteArray zeros(size, '\0');
    QByteArray first(size, '\0'), second(size, '\0'), other(size, '\0');
    RandomKeystream stream;
    // All three calls get the same zero input, so a difference between the outputs can only come
    // from the stream.
    stream.fill(first.data(), zeros.constData(), size);
    stream.fill(second.data(), zeros.constData(), size);
    RandomKeystream().fill(other.data(), zeros.constData(), size);
    EXPECT_NE(first, second);
    EXPECT_NE(first, other);
    EXPECT_NE(first, zeros);
    // A rough sanity check: every byte value shows up in 64 KiB of uniform output.
    EXPECT_EQ(QSet<char>(first.begin(), first.end()).size(), 256);
}

}  // namespace
