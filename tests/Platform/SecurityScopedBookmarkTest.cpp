/*
 * Checks how bookmarks of files and folders are made, resolved and rejected. Each test writes real
 * files into a temporary folder, bookmarks them, then changes the file or the bytes. resolve
 * answers for the bookmark alone, while resolveLocation also takes a stored path: a usable
 * bookmark wins, then an existing absolute path, then nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Platform/SecurityScopedBookmark.h"

using namespace nuvra;

namespace {

class SecurityScopedBookmarkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Uses EXPECT because ASSERT needs a function returning void. The file is closed on return, so
    // its content is written before the path is used.
    QString write(const QString& name, const QByteArray& content = "veri") {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(SecurityScopedBookmarkTest, ResolvesToTheBookmarkedFileAndFolder) {
    for (const QString& path : {write(QStringLiteral("Kasa ç.nv")), m_dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const auto bookmark = SecurityScopedBookmark::create(path);
        ASSERT_TRUE(bookmark);
        const auto resolved = SecurityScopedBookmark::resolve(*bookmark);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->path, path);
        EXPECT_FALSE(resolved->isStale);
        // The path given here does not exist, so the right answer can only come from the bookmark.
        EXPECT_EQ(SecurityScopedBookmark::resolveLocation(QStringLiteral("/yok/baska"), bookmark), path);
    }
}

TEST_F(SecurityScopedBookmarkTest, TheSameItemAlwaysGivesTheSameBytes) {
    // Stored lists are compared byte for byte: a bookmark made again at the next start must not differ.
    const QString path = write(QStringLiteral("kasa.nv"));
    const auto first = SecurityScopedBookmark::create(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(SecurityScopedBookmark::create(path), first);
    const auto resolved = SecurityScopedBookmark::resolve(*first);
    ASSERT_TRUE(resolved);
    // Also holds after a round trip: bookmarking the resolved path gives the first bytes again.
    EXPECT_EQ(SecurityScopedBookmark::create(resolved->path), first);
}

TEST_F(SecurityScopedBookmarkTest, MakesNoBookmarkOfNothingOrARelativePath) {
    EXPECT_FALSE(SecurityScopedBookmark::create(m_dir.filePath(QStringLiteral("yok.nv"))));
    EXPECT_FALSE(SecurityScopedBookmark::create(QStringLiteral("göreli/kasa.nv")));
    EXPECT_FALSE(SecurityScopedBookmark::create(QString()));
}

TEST_F(SecurityScopedBookmarkTest, AReplacedFileIsStaleButStillResolves) {
    const QString path = write(QStringLiteral("kasa.nv"));
    const auto bookmark = SecurityScopedBookmark::create(path);
    ASSERT_TRUE(bookmark);
    // Written beside it and renamed over it, so the new file cannot reuse the old inode.
    const QString replacement = write(QStringLiteral("yeni.nv"), "başka");
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);

    const auto resolved = SecurityScopedBookmark::resolve(*bookmark);
    ASSERT_TRUE(resolved);
    // Stale is a note, not a failure: another file now stands at the path, and the path is still
    // returned.
    EXPECT_TRUE(resolved->isStale);
    EXPECT_EQ(SecurityScopedBookmark::resolveLocation(path, bookmark), path);
}

TEST_F(SecurityScopedBookmarkTest, FallsBackToThePathThenGivesNothing) {
    const QString gone = write(QStringLiteral("silinecek.nv"));
    const auto bookmark = SecurityScopedBookmark::create(gone);
    ASSERT_TRUE(bookmark);
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_FALSE(SecurityScopedBookmark::resolve(*bookmark));

    const QString kept = write(QStringLiteral("duran.nv"));
    // The bookmark's file is gone, so the existing path is used instead.
    EXPECT_EQ(SecurityScopedBookmark::resolveLocation(kept, bookmark), kept);
    EXPECT_EQ(SecurityScopedBookmark::resolveLocation(kept, std::nullopt), kept);
    EXPECT_FALSE(SecurityScopedBookmark::resolveLocation(gone, bookmark));
    EXPECT_FALSE(SecurityScopedBookmark::resolveLocation(gone, std::nullopt));
    EXPECT_FALSE(SecurityScopedBookmark::resolveLocation(QString(), std::nullopt));
    // A relative path would depend on the working folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // duran.nv does exist in this working folder, so it is refused for being relative, not for
    // being missing.
    EXPECT_FALSE(SecurityScopedBookmark::resolveLocation(QStringLiteral("duran.nv"), std::nullopt));
    // Restored at once, since the temporary folder is deleted after the test and the working
    // folder is shared by the whole process.
    QDir::setCurrent(previous);
}

TEST_F(SecurityScopedBookmarkTest, RejectsForeignOrDamagedBytes) {
    const QString path = write(QStringLiteral("kasa.nv"));
    const QByteArray bookmark = *SecurityScopedBookmark::create(path);

    QByteArray otherVersion = bookmark;
    // Byte 4, right after the four bytes "NVBK", holds the version.
    otherVersion[4] = 2;
    // The first 21 bytes are the header and the path follows. Keeping the header intact leaves the
    // relative path as the only thing wrong.
    QByteArray relative = bookmark.left(21) + "kasa.nv";
    QByteArray withNul = bookmark;
    // Index 21 is the path's leading slash, so the NUL goes in behind it and the path still starts
    // as an absolute one.
    withNul.insert(22, '\0');
    const QByteArray rows[] = {
        {},
        "NVBK",
        bookmark.left(21),  // header without a path
        bookmark.left(10),
        otherVersion,
        relative,
        withNul,
        QByteArray("XXXX") + bookmark.mid(4),
        bookmark.left(21) + QByteArray(5000, '/'),  // longer than any path
        QFile::encodeName(path),                    // a bare path is no bookmark
    };
    for (const QByteArray& bytes : rows) {
        // Cut to 64 hex digits, the first 32 bytes, so that the 5000-byte row does not flood the
        // output.
        SCOPED_TRACE(bytes.toHex().left(64).toStdString());
        EXPECT_FALSE(SecurityScopedBookmark::resolve(bytes));
        EXPECT_EQ(SecurityScopedBookmark::resolveLocation(path, bytes), path);  // the path still serves
    }
}

}  // namespace
