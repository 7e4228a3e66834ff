/*
 * Checks when the desktop list is shown, which folder is accepted as the Desktop and how the
 * stored bookmark is kept, dropped or renewed. The fixture moves the home folder into the test's
 * own directory and replaces the folder dialog with a canned answer. A test sets the setting, the
 * bookmark or the answer, triggers a refresh or a request, then reads the controller's state. The
 * last test builds a controller without an engine and then looks at the engine's own one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/EngineFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Platform/SecurityScopedBookmark.h"
#include "support/EngineStateTestPeer.h"
#include "support/ReadyTask.h"

namespace nuvra {
namespace {

// A home folder of the test's own with a Desktop in it.
class DesktopFolderTest : public testing::EngineFixture {
protected:
    // The variables are changed before the engine is made, so whatever it looks up finds the
    // test's home. The config folder moves too, since on Linux desktops a file there can name a
    // different Desktop.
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
        // The answer is ready at once, so a test can check the result right after the request. An
        // empty m_picked stands for a cancelled dialog.
        m_engine->desktopFolder().setDesktopFolderPicker([this](const QString& start, const QString&, const QString&) {
            m_pickerStart = start;
            return testing::readyTask(std::optional<QString>(m_picked));
        });
    }

    // The environment belongs to the whole process, so later tests would see these values. An
    // unset variable reads back as empty, so an empty saved config folder is unset again.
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

    // This changes the setting and nothing else; the tests follow it with a refresh or a request.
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
    // A valid bookmark is in place, so the empty list below is due to the setting alone, and the
    // bookmark must survive being off.
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_desktop));
    m_engine->desktopFolder().refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(m_engine->desktopFolder().desktopFiles().isEmpty());
    EXPECT_FALSE(m_engine->desktopFolder().desktopAccessRequiresPermission());
    EXPECT_FALSE(m_engine->desktopFolder().desktopAccessMessage());
    EXPECT_FALSE(m_engine->desktopFolder().isWatchingDesktop());
    EXPECT_TRUE(hasBookmark());

    store().remove("desktopDirectoryBookmark");
    showDesktop(true);
    m_engine->desktopFolder().refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(m_engine->desktopFolder().desktopAccessRequiresPermission());
    EXPECT_EQ(m_engine->desktopFolder().desktopAccessMessage(),
              "Masaüstü dosyalarını göstermek için bir kez erişim vermeniz gerekiyor.");
    EXPECT_FALSE(m_engine->desktopFolder().isWatchingDesktop());
}

TEST_F(DesktopFolderTest, GrantingListsSortedEntriesWithoutHiddenOnes) {
    // Of these, .gizli is hidden and must be missing. The four other files and the folder make
    // five entries; "alt" lies one level down and is not listed.
    for (const char* name : {"C.txt", "b.txt", "a.txt", "B.txt", ".gizli"}) touch(m_desktop + "/" + name);
    QDir().mkpath(m_desktop + "/Klasör/alt");
    showDesktop(true);

    m_picked = m_home;  // not the Desktop
    m_engine->desktopFolder().requestDesktopAccess();
    EXPECT_EQ(m_pickerStart, m_desktop);
    EXPECT_EQ(m_engine->operations().appAlert()->title, "Yanlış Klasör");
    EXPECT_EQ(m_engine->desktopFolder().desktopAccessMessage(),
              "Masaüstü dosyalarını listelemek için gerçek Masaüstü klasörü seçilmeli.");
    // A wrong choice must not be stored, or later refreshes would start from it.
    EXPECT_FALSE(hasBookmark());

    m_picked.reset();  // cancelled
    m_engine->desktopFolder().requestDesktopAccess();
    EXPECT_EQ(m_engine->desktopFolder().desktopAccessMessage(), "Masaüstü dosyalarını listelemek için erişim vermeniz gerekiyor.");

    // A link that leads to the real Desktop is the Desktop.
    ASSERT_TRUE(QFile::link(m_desktop, m_home + "/masaustu"));
    m_picked = m_home + "/masaustu";
    m_engine->desktopFolder().requestDesktopAccess();
    ASSERT_TRUE(hasBookmark());
    EXPECT_FALSE(m_engine->desktopFolder().desktopAccessRequiresPermission());
    EXPECT_FALSE(m_engine->desktopFolder().desktopAccessMessage());
    QStringList names;
    for (const QString& path : m_engine->desktopFolder().desktopFiles()) names.append(QFileInfo(path).fileName());
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[0], "a.txt");
    // Sorting ignores case, since otherwise both capitals would come before "a.txt". The two names
    // that differ only in case may come in either order, so they are compared in lower case.
    EXPECT_EQ(QStringList(names.mid(1, 2)).join(',').toLower(), "b.txt,b.txt");
    EXPECT_EQ(names[3], "C.txt");
    EXPECT_EQ(names[4], "Klasör");
    EXPECT_TRUE(m_engine->desktopFolder().isWatchingDesktop());

    // Off keeps the bookmark, and on again lists without asking.
    showDesktop(false);
    m_engine->desktopFolder().refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(m_engine->desktopFolder().desktopFiles().isEmpty());
    EXPECT_FALSE(m_engine->desktopFolder().isWatchingDesktop());
    showDesktop(true);
    // Were the dialog opened again, it would now answer as cancelled, so the five entries must
    // come from the kept bookmark.
    m_picked.reset();
    m_engine->desktopFolder().refreshDesktopAccessIfEnabled();
    EXPECT_EQ(m_engine->desktopFolder().desktopFiles().size(), 5);
}

TEST_F(DesktopFolderTest, ABookmarkOfAnotherFolderIsRemovedAndAStaleOneRenewed) {
    showDesktop(true);
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_home));
    m_engine->desktopFolder().refreshDesktopFiles();
    EXPECT_FALSE(hasBookmark());
    EXPECT_EQ(m_engine->desktopFolder().desktopAccessMessage(),
              "Eski masaüstü izni bulundu. Lütfen gerçek Masaüstü klasörünü yeniden seçin.");

    // The Desktop made anew at the same place.
    const QByteArray old = *SecurityScopedBookmark::create(m_desktop);
    // (The old one kept aside, so that the new folder cannot reuse its inode.)
    ASSERT_TRUE(QDir().rename(m_desktop, m_home + "/Desktop.eski"));
    ASSERT_TRUE(QDir().mkpath(m_desktop));
    touch(m_desktop + "/yeni.txt");
    store().setValue("desktopDirectoryBookmark", old);
    m_engine->desktopFolder().refreshDesktopFiles();
    EXPECT_EQ(m_engine->desktopFolder().desktopFiles(), QStringList{m_desktop + "/yeni.txt"});
    // The path is the same but the folder is new, so a fresh bookmark has different bytes. The two
    // checks together show that the stored one was replaced and not just accepted.
    EXPECT_EQ(store().bytesValue("desktopDirectoryBookmark"), SecurityScopedBookmark::create(m_desktop));
    EXPECT_NE(store().bytesValue("desktopDirectoryBookmark"), old);

    store().setValue("desktopDirectoryBookmark", QByteArray("bozuk"));
    // Access from the previous step is still open; ending it makes the next refresh go back to the
    // stored bytes.
    m_engine->desktopFolder().stopDesktopAccess(false);
    m_engine->desktopFolder().refreshDesktopFiles();
    EXPECT_FALSE(hasBookmark());
    EXPECT_EQ(m_engine->desktopFolder().desktopAccessMessage(), "Masaüstü izni geçersiz. Erişimi yeniden verin.");
}

TEST_F(DesktopFolderTest, TenChangesInABurstListOnce) {
    showDesktop(true);
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_desktop));
    m_engine->desktopFolder().refreshDesktopAccessIfEnabled();
    ASSERT_TRUE(m_engine->desktopFolder().isWatchingDesktop());

    // Created after the first listing, so it counts only what the burst causes.
    QSignalSpy listed(&m_engine->desktopFolder(), &DesktopFolderController::desktopFilesChanged);
    for (int i = 0; i < 10; ++i) touch(m_desktop + QString("/dosya%1").arg(i));
    ASSERT_TRUE(listed.wait(60'000));
    EXPECT_EQ(m_engine->desktopFolder().desktopFiles().size(), 10);
    // The first signal already came with all ten files. The extra wait leaves room for a second
    // listing, which would raise the count to two.
    QTest::qWait(400);
    EXPECT_EQ(listed.count(), 1);
}

// The controller needs no engine: the settings, the switch and where its refusals go are all it is given.
TEST_F(DesktopFolderTest, TheControllerWorksOnItsOwnAndTheEngineShowsItsState) {
    touch(m_desktop + "/not.txt");
    bool shown = true;
    QStringList reported;
    // The switch is read through a reference, so setting shown to false takes effect at the next
    // refresh. Both reporting callbacks keep just the title.
    DesktopFolderController controller(
        store(), [&] { return shown; },
        DesktopFolderController::Reporting{
            [&](const QString& title, const QString&) { reported << title; },
            [&](const QString& title, const QString&, const std::exception_ptr&) { reported << title; }});
    std::optional<QString> picked = m_home;
    controller.setDesktopFolderPicker(
        [&](const QString&, const QString&, const QString&) { return testing::readyTask(picked); });
    controller.requestDesktopAccess();
    EXPECT_EQ(reported, QStringList{"Yanlış Klasör"});
    EXPECT_TRUE(controller.desktopAccessRequiresPermission());

    picked = m_desktop;
    QSignalSpy listed(&controller, &DesktopFolderController::desktopFilesChanged);
    controller.requestDesktopAccess();
    EXPECT_EQ(controller.desktopFiles(), QStringList{m_desktop + "/not.txt"});
    EXPECT_EQ(listed.count(), 1);
    EXPECT_TRUE(controller.isWatchingDesktop());
    shown = false;
    controller.refreshDesktopAccessIfEnabled();
    EXPECT_TRUE(controller.desktopFiles().isEmpty());
    EXPECT_FALSE(controller.isWatchingDesktop());

    // The engine's own controller: its state is read and signalled under its names, on its object.
    DesktopFolderController& owned = m_engine->desktopFolder();
    QSignalSpy relayed(&owned, &DesktopFolderController::desktopFilesChanged);
    // Writes the state by its property name, so the folder need not exist. Reading it through the
    // getter and through property(), and counting one signal, shows that the name, the value and
    // the notification belong together.
    ASSERT_TRUE(EngineStateTestPeer::write(owned, "desktopFiles", QStringList{"/bir/yer"}));
    EXPECT_EQ(owned.desktopFiles(), QStringList{"/bir/yer"});
    EXPECT_EQ(owned.property("desktopFiles").toStringList(), QStringList{"/bir/yer"});
    EXPECT_EQ(relayed.count(), 1);
}

}  // namespace
}  // namespace nuvra
