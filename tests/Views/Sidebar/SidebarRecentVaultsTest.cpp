/*
 * Checks the recent vaults section from stored entry to visible row and back. The first test
 * remembers two vaults and uses each thing a row offers: opening, revealing, removing and
 * clearing, with a mock file manager on a private D-Bus answering the reveal. The second takes
 * away both the file and the bookmark of an entry and expects reveal to do nothing and opening to
 * drop the entry. Remembering has to be switched on in the store before a vault is remembered, and
 * settleSidebar must run before the rows are read again after a change.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDBusArgument>
#include <QFile>
#include <QUrl>

#include "Engine/Session/SessionController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Platform/DesktopWorkspace.h"
#include "Sidebar/SidebarFixture.h"
#include "Views/Sidebar/SidebarRowButton.h"
#include "support/DBusMockSession.h"
#include "support/HistoryControllerTestPeer.h"

namespace nuvra {
namespace {

class SidebarRecentVaultsTest : public testing::SidebarFixture {
protected:
    QString vaultFile(const QString& name) {
        const QString path = folder() + "/" + name;
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion can only return from a function that
        // returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Counts only rows on screen, in child order, which the tests take as display order. Fetch the
    // list again after each refresh, since a refresh may rebuild rows and leave old pointers
    // behind.
    QList<SidebarRowButton*> rows() const {
        QList<SidebarRowButton*> found;
        for (SidebarRowButton* row : m_sidebar->findChildren<SidebarRowButton*>("sidebar.recent.row"))
            if (row->isVisible()) found << row;
        return found;
    }
    // Finds an action by object name, so the tests can trigger it without opening a menu. Returns
    // nullptr if the row has no such action.
    static QAction* rowAction(QWidget* row, const QString& name) {
        for (QAction* action : row->actions())
            if (action->objectName() == name) return action;
        return nullptr;
    }
};

TEST_F(SidebarRecentVaultsTest, OpenRemoveRevealAndClearTheRememberedVaults) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    DBusMock fileManager(bus, service, {service, path, service});
    ASSERT_TRUE(fileManager.isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
    // The signature "ass" is an array of strings followed by one string. The mock returns nothing
    // and only records the call, which is read back below.
    ASSERT_EQ(fileManager.control(path, "AddMethod", {QString(), "ShowItems", "ass", "", ""}).type(),
              QDBusMessage::ReplyMessage);
    DesktopWorkspace workspace(bus.connect(QStringLiteral("app")), [](const QUrl&) { return true; });

    store().setValue("rememberRecentVaults", true);
    ArchiveEngine& engine = makeEngine();
    engine.workspace().use(&workspace);
    const QString first = vaultFile("Birinci.nv"), second = vaultFile("İkinci kasa.nv");
    // The order matters: the vault remembered last is listed first, so rows()[0] is the second
    // file and rows()[1] the first.
    engine.history().rememberRecentVault(first);
    engine.history().rememberRecentVault(second);
    showSidebar(engine);
    ASSERT_TRUE(sectionShown("recentVaults"));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->title(), "İkinci kasa.nv");  // newest first
    EXPECT_EQ(rows()[0]->detail(), "az önce");

    // A click hands the vault to the main window.
    QTest::mouseClick(rows()[1], Qt::LeftButton);
    EXPECT_EQ(engine.session().pendingOpenURL(), first);

    // Show in the file manager: the file manager is asked for exactly that item.
    rowAction(rows()[0], "sidebar.recent.reveal")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls(path, "ShowItems").isEmpty(); }, 60'000));
    const auto calls = fileManager.calls(path, "ShowItems");
    // ShowItems takes encoded URIs, not plain paths. The name is chosen to show the difference:
    // "İkinci kasa.nv" must arrive as "%C4%B0kinci%20kasa.nv".
    EXPECT_EQ(qdbus_cast<QStringList>(calls[0].value(0)), QStringList{QString::fromLatin1(QUrl::fromLocalFile(second).toEncoded())});

    // Forgetting one entry removes it at once and from the stored list.
    rowAction(rows()[0], "sidebar.recent.remove")->trigger();
    settleSidebar();
    ASSERT_EQ(engine.history().recentVaults().size(), 1);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->title(), "Birinci.nv");
    // The İ is left out of the search, so the check does not depend on how the stored bytes write
    // that letter.
    EXPECT_FALSE(store().bytesValue("recentVaults")->contains("kinci kasa"));
    // Loading again from the store shows that the removal was written there and was not just a
    // change in memory.
    engine.history().loadRecentVaults();
    EXPECT_EQ(engine.history().recentVaults().size(), 1);

    // "Tümünü Temizle" removes the stored key rather than storing an empty list; the section goes.
    QTest::mouseClick(find("sidebar.recent.clear"), Qt::LeftButton);
    settleSidebar();
    EXPECT_TRUE(engine.history().recentVaults().isEmpty());
    EXPECT_FALSE(store().contains("recentVaults"));
    EXPECT_FALSE(sectionShown("recentVaults"));
}

TEST_F(SidebarRecentVaultsTest, AVaultWithoutBookmarkOrFileIsNotRevealedAndDropsOutWhenOpened) {
    // Notes each reveal request and does nothing else, so an empty list proves that the file
    // manager was not asked.
    struct Recorder : WorkspaceServices {
        QList<QStringList> revealed;
        void revealInFileManager(const QStringList& paths) override { revealed << paths; }
        bool openWithDefaultApplication(const QString&) override { return false; }
        void copyPathToClipboard(const QString&) override {}
    } recorder;
    store().setValue("rememberRecentVaults", true);
    ArchiveEngine& engine = makeEngine();
    engine.workspace().use(&recorder);
    const QString gone = vaultFile("Taşındı.nv");
    engine.history().rememberRecentVault(gone);
    showSidebar(engine);
    ASSERT_EQ(rows().size(), 1);

    // Moved away, and its bookmark removed: nothing to reveal, nothing said.
    RecentVault record = engine.history().recentVaults().first();
    record.bookmarkData.reset();
    HistoryControllerTestPeer::setRecentVaults(engine.history(), {record});
    ASSERT_TRUE(QFile::rename(gone, folder() + "/başka.nv"));
    settleSidebar();
    rowAction(rows()[0], "sidebar.recent.reveal")->trigger();
    EXPECT_TRUE(recorder.revealed.isEmpty());

    // The click finds no vault, so no URL is handed on. The entry is removed instead, and as it
    // was the only one the whole section disappears.
    QTest::mouseClick(rows()[0], Qt::LeftButton);
    settleSidebar();
    EXPECT_FALSE(engine.session().pendingOpenURL());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(sectionShown("recentVaults"));
}

}  // namespace
}  // namespace nuvra
