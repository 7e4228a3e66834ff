#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "Core/OwnerOnlyFolder.h"

namespace nuvra {
namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

TEST(OwnerOnlyFolderTest, TheApplicationsFoldersAreClosedToOthersNewOrOld) {
    QTemporaryDir root;
    const QString fresh = root.filePath("share/Nuvra/TextIndex");
    ASSERT_TRUE(ensureOwnerOnlyFolder(fresh));
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(root.filePath("share/Nuvra")), 0700u);

    // A folder an earlier version made with the default mode is closed too.
    const QString old = root.filePath("old");
    ASSERT_TRUE(QDir().mkdir(old));
    ::chmod(QFile::encodeName(old).constData(), 0755);
    ASSERT_TRUE(ensureOwnerOnlyFolder(old));
    EXPECT_EQ(modeOf(old), 0700u);

    // A link in its place is not followed, and its target is left as it was.
    const QString target = root.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkdir(target));
    ::chmod(QFile::encodeName(target).constData(), 0755);
    ASSERT_TRUE(QFile::link(target, root.filePath("link")));
    EXPECT_FALSE(ensureOwnerOnlyFolder(root.filePath("link")));
    EXPECT_EQ(modeOf(target), 0755u);
}

// A path that names no place (empty, as a temporary folder that could not be made names itself) or whose way
// holds a file cannot be made: refused, never walked up without end.
TEST(OwnerOnlyFolderTest, APathThatCannotBeMadeIsRefused) {
    QTemporaryDir root;
    QFile file(root.filePath("dosya"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& path : {QString(), root.filePath("dosya"), root.filePath("dosya/alt/klasör")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(makeOwnerOnlyPath(path));
        EXPECT_FALSE(ensureOwnerOnlyFolder(path));
    }
}

// Qt's file dialogs write their last folder through QSettings, which replaces the file with a new one;
// the new file keeps the old one's mode, so restricting it once keeps every later rewrite private.
TEST(OwnerOnlyFolderTest, ASettingsFileQtRewritesStaysOwnerOnly) {
    QTemporaryDir root;
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        const QString path = root.filePath(existed ? "old/QtProject.conf" : "new/QtProject.conf");
        if (existed) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[FileDialog]\nlastVisited=file:///home\n");
            file.close();
            ::chmod(QFile::encodeName(path).constData(), 0644);
        }
        restrictFileToOwner(path);
        EXPECT_EQ(modeOf(path), 0600u);
        {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///secret/folder"));
        }
        EXPECT_EQ(modeOf(path), 0600u);
        QSettings reread(path, QSettings::IniFormat);
        EXPECT_EQ(reread.value(QStringLiteral("FileDialog/lastVisited")).toString(), "file:///secret/folder");
    }
}

}  // namespace
}  // namespace nuvra
