/*
 * Deletes registered paths on cleanup or on the registry's destruction, and checks that
 * unregistered ones survive. The files are real, made in the fixture's own temporary folder, and
 * the fixture's FileService is lent to each registry. A registry is a local of the test body, so
 * it is destroyed before that service and folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileService/FileService.h"
#include "Vault/Packaging/TemporaryArtifactRegistry.h"

namespace nuvra {
namespace {

class TemporaryArtifactRegistryTest : public ::testing::Test {
protected:
    QString makeFile(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plaintext working copy");
        return path;
    }
    QTemporaryDir m_dir;
    FileService m_fileService;
};

TEST_F(TemporaryArtifactRegistryTest, CleanupRemovesEverythingRegisteredOnce) {
    const QString a = makeFile("a");
    const QString folder = m_dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    makeFile("folder/inner");
    TemporaryArtifactRegistry registry(m_fileService);
    // The last path is never created, so cleanup has to get past an item that no longer exists.
    registry.registerItems({a, folder, m_dir.filePath("already-gone")});
    registry.registerItem(a);
    // Three from the list plus one repeat of a: duplicates are kept as entries of their own.
    EXPECT_EQ(registry.urls().size(), 4);

    registry.cleanup();

    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(registry.urls().isEmpty());
    const QString b = makeFile("b");
    registry.cleanup();  // a second cleanup has nothing left to touch
    EXPECT_TRUE(QFileInfo::exists(b));
}

TEST_F(TemporaryArtifactRegistryTest, UnregisterDropsEveryEntryOfThatItem) {
    const QString kept = makeFile("vault");
    const QString removed = makeFile("partial");
    TemporaryArtifactRegistry registry(m_fileService);
    // kept stands on both sides of removed, so one unregister call must drop two entries and leave
    // the one between.
    registry.registerItems({kept, removed, kept});
    registry.unregister(kept);
    registry.unregister(m_dir.filePath("never-registered"));
    EXPECT_EQ(registry.urls(), QStringList{removed});
    registry.cleanup();
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(removed));
}

TEST_F(TemporaryArtifactRegistryTest, GoingAwayRemovesWhatIsStillRegistered) {
    const QString path = makeFile("hidden.partial");
    try {
        TemporaryArtifactRegistry registry(m_fileService);
        registry.registerItem(path);
        // Unwinding destroys the registry before the handler runs, so the removal comes from its
        // destructor; cleanup is not called here.
        throw std::runtime_error("writing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace nuvra
