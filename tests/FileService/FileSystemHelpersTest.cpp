/*
 * Checks FileService's questions about paths (kind, size, dates, nearest existing ancestor, free
 * space) against items made in the fixture's scratch folder. Much of it concerns links and missing
 * items: links are not followed, and a missing item gives a fallback value instead of an error.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <cmath>
#include <limits>

#include "FileService/FileService.h"
#include "TemporaryBaseFixture.h"

using namespace nuvra;

namespace {

class FileSystemHelpersTest : public TemporaryBaseFixture {
protected:
    QString path(const QString& relative) const { return scratch() + u'/' + relative; }
};

TEST_F(FileSystemHelpersTest, ItemQuestionsAnswerWithoutFollowingLinksAndFallBackWhenMissing) {
    ASSERT_TRUE(QDir(scratch()).mkdir("folder"));
    writeFile(path("file"), QByteArray(321, 'f'));
    ASSERT_TRUE(QFile::link(path("folder"), path("folder-link")));
    ASSERT_TRUE(QFile::link(path("file"), path("file-link")));

    EXPECT_TRUE(FileService::isDirectory(path("folder")));
    EXPECT_FALSE(FileService::isDirectory(path("folder-link")));
    EXPECT_FALSE(FileService::isDirectory(path("file")));
    EXPECT_FALSE(FileService::isDirectory(path("missing")));

    EXPECT_EQ(FileService::fileSize(path("file")), 321);
    // The link leads to the 321-byte file, so 0 shows that the link itself was asked, and that
    // only a regular file has a size here.
    EXPECT_EQ(FileService::fileSize(path("file-link")), 0);
    EXPECT_EQ(FileService::fileSize(path("folder")), 0);
    EXPECT_EQ(FileService::fileSize(path("missing")), 0);
}

TEST_F(FileSystemHelpersTest, DatesComeFromTheItemOrFallBackToNow) {
    writeFile(path("file"), "x");
    // The two entries are the access and the modification time. A quarter of a second is exact in
    // a double, so the comparison below loses nothing to rounding.
    const timespec times[2] = {{1'000'000'000, 250'000'000}, {1'000'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("file")).constData(), times, 0), 0);
    EXPECT_DOUBLE_EQ(FileService::modificationDate(path("file")).unixSeconds(), 1'000'000'000.25);

    const double now = Date::now().unixSeconds();
    // The birth time is the file's own when the file system keeps one, else now; either way not in the past.
    EXPECT_GE(FileService::creationDate(path("file")).unixSeconds(), now - 60);
    EXPECT_NEAR(FileService::creationDate(path("missing")).unixSeconds(), now, 5);
    EXPECT_NEAR(FileService::modificationDate(path("missing")).unixSeconds(), now, 5);
}

TEST_F(FileSystemHelpersTest, RecursiveSizeSumsRegularFilesHiddenOnesIncluded) {
    ASSERT_TRUE(QDir(scratch()).mkpath("tree/sub") && QDir(scratch()).mkpath("tree/.hidden-folder"));
    writeFile(path("tree/visible"), QByteArray(100, 'v'));
    writeFile(path("tree/.hidden"), QByteArray(50, 'h'));
    writeFile(path("tree/sub/small"), QByteArray(10, 's'));
    writeFile(path("tree/.hidden-folder/inside"), QByteArray(1000, 'i'));
    writeFile(path("outside"), QByteArray(4000, 'o'));
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/link")));
    // This link leads back to the folder that holds the tree, so a walk that followed it would
    // come round to the tree again.
    ASSERT_TRUE(QFile::link(scratch(), path("tree/sub/loop")));

    // 100 + 50 + 10 + 1000: hidden files and hidden folders count, while the 4000 bytes behind the
    // link do not.
    EXPECT_EQ(FileService::recursiveSize(path("tree")), 1160);
    EXPECT_EQ(FileService::recursiveSize(path("outside")), 4000);
    EXPECT_EQ(FileService::recursiveSize(path("missing")), 0);
}

TEST_F(FileSystemHelpersTest, NearestExistingPathWalksUpToAnExistingAncestor) {
    EXPECT_EQ(FileService::nearestExistingPath(path("not/yet/made/vault.nv")), scratch());
    // Neither "a" nor "b" exists. The answer must still be the plain scratch path, with no "a/.."
    // left in it.
    EXPECT_EQ(FileService::nearestExistingPath(path("a/../b/./c")), scratch());
    EXPECT_EQ(FileService::nearestExistingPath(scratch()), scratch());
    EXPECT_EQ(FileService::nearestExistingPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(FileService::nearestExistingPath(QString()), QDir::homePath());
}

TEST_F(FileSystemHelpersTest, FreeSpaceMustExceedTheAskedBytes) {
    // /proc reports no free space at all: asking for exactly that answers false, one byte less true.
    EXPECT_FALSE(FileService::ensureFreeSpace(0, QStringLiteral("/proc")));
    EXPECT_TRUE(FileService::ensureFreeSpace(-1, QStringLiteral("/proc")));

    // A destination that does not exist yet is measured on its nearest existing ancestor.
    const QString destination = path("new/folder/vault.nv");
    EXPECT_TRUE(FileService::ensureFreeSpace(1, destination));
    // No disk has this many bytes free, so the answer is false whatever machine the test runs on.
    EXPECT_FALSE(FileService::ensureFreeSpace(std::numeric_limits<qint64>::max(), destination));
    // Measuring a destination must not create the folders that lead to it.
    EXPECT_FALSE(exists(path("new")));

    EXPECT_TRUE(FileService::ensureFreeSpace(1));
    EXPECT_FALSE(FileService::ensureFreeSpace(std::numeric_limits<qint64>::max()));
}

}  // namespace
