#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "Engine/EngineFixture.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {
namespace {

// A home folder of the test's own with a Desktop in it.
class DesktopFolderTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_home = QDir(folder()).filePath("home");
        m_desktop = m_home + "/Desktop";
        ASSERT_TRUE(QDir().mkpath(m_desktop));
        qputenv("HOME", QFile::encodeName(m_home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + "/.config"));
        m_engine = &makeEngine();
        m_engine->setDesktopFolderPicker([this](const QString& start, const QString&, const QString&) {
            m_pickerStart = start;
            return m_picked;
        });
    }

    void TearDown() override {
        qputenv("HOME", m_savedHome);
        if (m_savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    void showDesktop(bool on) { store().setValue("showDesktopFiles", on); }
    bool hasBookmark() { return store().contains("desktopDirectoryBookmark"); }

    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    QString m_home;
    QString m_desktop;
    ArchiveEngine* m_engine = nullptr;
    std::optional<QString> m_picked;
    QString m_pickerStart;
};

TEST_F(DesktopFolderTest, OffShowsNothingAndFirstUseAsksForAccess) {
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_desktop));
    m_engine->refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(m_engine->desktopFiles().isEmpty());
    EXPECT_FALSE(m_engine->desktopAccessRequiresPermission());
    EXPECT_FALSE(m_engine->desktopAccessMessage());
    EXPECT_FALSE(m_engine->isWatchingDesktop());
    EXPECT_TRUE(hasBookmark());

    store().remove("desktopDirectoryBookmark");
    showDesktop(true);
    m_engine->refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(m_engine->desktopAccessRequiresPermission());
    EXPECT_EQ(m_engine->desktopAccessMessage(),
              "Masaüstü dosyalarını göstermek için bir kez erişim vermeniz gerekiyor.");
    EXPECT_FALSE(m_engine->isWatchingDesktop());
}

TEST_F(DesktopFolderTest, GrantingListsSortedEntriesWithoutHiddenOnes) {
    for (const char* name : {"C.txt", "b.txt", "a.txt", "B.txt", ".gizli"}) touch(m_desktop + "/" + name);
    QDir().mkpath(m_desktop + "/Klasör/alt");
    showDesktop(true);

    m_picked = m_home;  // not the Desktop
    m_engine->requestDesktopAccess();
    EXPECT_EQ(m_pickerStart, m_desktop);
    EXPECT_EQ(m_engine->appAlert()->title, "Yanlış Klasör");
    EXPECT_EQ(m_engine->desktopAccessMessage(),
              "Masaüstü dosyalarını listelemek için gerçek Masaüstü klasörü seçilmeli.");
    EXPECT_FALSE(hasBookmark());

    m_picked.reset();  // cancelled
    m_engine->requestDesktopAccess();
    EXPECT_EQ(m_engine->desktopAccessMessage(), "Masaüstü dosyalarını listelemek için erişim vermeniz gerekiyor.");

    // A link that leads to the real Desktop is the Desktop.
    ASSERT_TRUE(QFile::link(m_desktop, m_home + "/masaustu"));
    m_picked = m_home + "/masaustu";
    m_engine->requestDesktopAccess();
    ASSERT_TRUE(hasBookmark());
    EXPECT_FALSE(m_engine->desktopAccessRequiresPermission());
    EXPECT_FALSE(m_engine->desktopAccessMessage());
    QStringList names;
    for (const QString& path : m_engine->desktopFiles()) names.append(QFileInfo(path).fileName());
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[0], "a.txt");
    EXPECT_EQ(QStringList(names.mid(1, 2)).join(',').toLower(), "b.txt,b.txt");
    EXPECT_EQ(names[3], "C.txt");
    EXPECT_EQ(names[4], "Klasör");
    EXPECT_TRUE(m_engine->isWatchingDesktop());

    // Off keeps the bookmark, and on again lists without asking.
    showDesktop(false);
    m_engine->refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(m_engine->desktopFiles().isEmpty());
    EXPECT_FALSE(m_engine->isWatchingDesktop());
    showDesktop(true);
    m_picked.reset();
    m_engine->refreshDesktopAccessIfEnabled();
    EXPECT_EQ(m_engine->desktopFiles().size(), 5);
}

TEST_F(DesktopFolderTest, ABookmarkOfAnotherFolderIsRemovedAndAStaleOneRenewed) {
    showDesktop(true);
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_home));
    m_engine->refreshDesktopFiles();
    EXPECT_FALSE(hasBookmark());
    EXPECT_EQ(m_engine->desktopAccessMessage(),
              "Eski masaüstü izni bulundu. Lütfen gerçek Masaüstü klasörünü yeniden seçin.");

    // The Desktop made anew at the same place.
    const QByteArray old = *SecurityScopedBookmark::create(m_desktop);
    // (The old one kept aside, so that the new folder cannot reuse its inode.)
    ASSERT_TRUE(QDir().rename(m_desktop, m_home + "/Desktop.eski"));
    ASSERT_TRUE(QDir().mkpath(m_desktop));
    touch(m_desktop + "/yeni.txt");
    store().setValue("desktopDirectoryBookmark", old);
    m_engine->refreshDesktopFiles();
    EXPECT_EQ(m_engine->desktopFiles(), QStringList{m_desktop + "/yeni.txt"});
    EXPECT_EQ(store().bytesValue("desktopDirectoryBookmark"), SecurityScopedBookmark::create(m_desktop));
    EXPECT_NE(store().bytesValue("desktopDirectoryBookmark"), old);

    store().setValue("desktopDirectoryBookmark", QByteArray("bozuk"));
    m_engine->stopDesktopAccess(false);
    m_engine->refreshDesktopFiles();
    EXPECT_FALSE(hasBookmark());
    EXPECT_EQ(m_engine->desktopAccessMessage(), "Masaüstü izni geçersiz. Erişimi yeniden verin.");
}

TEST_F(DesktopFolderTest, TenChangesInABurstListOnce) {
    showDesktop(true);
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_desktop));
    m_engine->refreshDesktopAccessIfEnabled();
    ASSERT_TRUE(m_engine->isWatchingDesktop());

    QSignalSpy listed(m_engine, &ArchiveEngine::desktopFilesChanged);
    for (int i = 0; i < 10; ++i) touch(m_desktop + QString("/dosya%1").arg(i));
    ASSERT_TRUE(listed.wait(5'000));
    EXPECT_EQ(m_engine->desktopFiles().size(), 10);
    QTest::qWait(400);
    EXPECT_EQ(listed.count(), 1);
}

}  // namespace
}  // namespace nuvra
