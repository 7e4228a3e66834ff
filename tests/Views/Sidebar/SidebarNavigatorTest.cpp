/*
 * Drives the sidebar's navigator from both sides: engine changes must reach the tree, and clicks
 * in the tree must reach the engine. The first test opens a packed vault, chooses a folder, a file
 * and the root, then locks the vault and expects an empty tree. The second puts in a large tree
 * and counts model resets, to show that it is applied once and that progress updates leave it
 * alone. The sidebar refreshes in a coalesced step, so settleSidebar has to run between an engine
 * change and a check of the title or tree.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Sidebar/SidebarFixture.h"
#include "Views/Sidebar/ArchiveTreeModel.h"
#include "Views/Sidebar/SidebarNavigatorSection.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

class SidebarNavigatorTest : public testing::SidebarFixtureOn<testing::OpenedVaultFixture> {
protected:
    // Looks only at the direct children of parent; an invalid parent means the top level. Without
    // a match the result is an invalid index, so callers test isValid first.
    QModelIndex rowNamed(const QString& name, const QModelIndex& parent = {}) {
        ArchiveTreeModel& model = m_sidebar->navigator().model();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (index.data().toString() == name) return index;
        }
        return {};
    }
    void clickRow(const QModelIndex& index) {
        QTreeView& tree = m_sidebar->navigator().treeView();
        // visualRect gives viewport coordinates, so the row is first scrolled into view and the
        // click is sent to the viewport, not to the tree widget.
        tree.scrollTo(index);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
    }
};

TEST_F(SidebarNavigatorTest, FollowsTheOpenVaultAndMovesTheBrowserToAChosenFolder) {
    const QString vault = pack();
    ArchiveEngine& engine = makeEngine();
    SidebarView& sidebar = showSidebar(engine);
    auto* root = find<QPushButton>("sidebar.navigator.root");
    EXPECT_EQ(root->text(), "Hazırlık Listesi");
    EXPECT_FALSE(sidebar.navigator().treeView().isVisible());

    QCoro::Task<> opening = engine.openVault().open({vault, SecureBytes::copyOf(QByteArray(kPassword)), std::nullopt});
    // The test body is no coroutine and cannot await the task, so it polls while qWaitFor keeps
    // the event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    settleSidebar();
    EXPECT_EQ(root->text(), "Kasa İçeriği");
    ASSERT_TRUE(sidebar.navigator().treeView().isVisible());

    // The vault holds Belgeler/{alt/veri.bin, not.txt}: a folder with only a file inside has a disclosure.
    const QModelIndex documents = rowNamed("Belgeler");
    ASSERT_TRUE(documents.isValid());
    // A row inside a closed folder has no place on screen, so the folder is opened before one of
    // its children is clicked.
    sidebar.navigator().treeView().expand(documents);
    const QModelIndex sub = rowNamed("alt", documents);
    const QModelIndex note = rowNamed("not.txt", documents);
    ASSERT_TRUE(sub.isValid() && note.isValid());
    EXPECT_TRUE(sidebar.navigator().model().hasChildren(sub));
    EXPECT_FALSE(sidebar.navigator().model().hasChildren(note));

    QSignalSpy chosen(&sidebar, &SidebarView::folderChosen);
    clickRow(sub);
    // The row's text is only "alt"; the engine works with the full path, which PathRole carries.
    EXPECT_EQ(engine.openVault().currentFolderPath(), sub.data(ArchiveTreeModel::PathRole).toString());
    ASSERT_EQ(chosen.count(), 1);
    // The filtered items may arrive later than the folder path, so they are waited for. The size
    // is tested before the first item is read, as the list can still be empty or hold other items.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return engine.openVault().filteredPreviewItems().size() == 1 &&
               engine.openVault().filteredPreviewItems()[0].name == "veri.bin";
    }));

    clickRow(note);  // a file changes nothing
    EXPECT_EQ(engine.openVault().currentFolderPath(), sub.data(ArchiveTreeModel::PathRole).toString());
    EXPECT_EQ(chosen.count(), 1);

    // Choosing the root leaves the current folder without a value, yet it counts as a choice: the
    // signal count goes from 1 to 2.
    QTest::mouseClick(root, Qt::LeftButton);
    EXPECT_FALSE(engine.openVault().currentFolderPath());
    EXPECT_EQ(chosen.count(), 2);

    engine.closing().lockVault();
    settleSidebar();
    EXPECT_EQ(root->text(), "Hazırlık Listesi");
    EXPECT_FALSE(sidebar.navigator().treeView().isVisible());
    EXPECT_EQ(sidebar.navigator().model().rowCount(), 0);
}

TEST_F(SidebarNavigatorTest, ALargeTreeIsAppliedAtOnceAndProgressNeverRebuildsIt) {
    // 25,000 nodes: 50 folders of 499 files each.
    QList<ArchiveItem> items;
    for (int folderIndex = 0; folderIndex < 50; ++folderIndex) {
        const QString folderPath = QStringLiteral("klasör %1").arg(folderIndex, 2, 10, QLatin1Char('0'));
        ArchiveItem folderItem;
        folderItem.id = folderItem.path = folderPath;
        folderItem.name = folderPath;
        folderItem.isDirectory = true;
        items << folderItem;
        for (int file = 0; file < 499; ++file) {
            ArchiveItem item;
            item.name = QStringLiteral("dosya %1.txt").arg(file);
            item.id = item.path = folderPath + "/" + item.name;
            // Only files get a parentPath. The folders keep the default and become the top level,
            // which is why 50 rows are expected there.
            item.parentPath = folderPath;
            items << item;
        }
    }
    const QList<ArchiveTreeNode> tree = OpenVaultController::buildArchiveTree(items);
    ArchiveEngine& engine = makeEngine();
    SidebarView& sidebar = showSidebar(engine);
    ArchiveTreeModel& model = sidebar.navigator().model();
    // The spy starts after the sidebar is shown, so resets from the first display are not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // Both changes are made before the event loop runs again, so one refresh covers them and a
    // single reset is expected.
    OpenVaultControllerTestPeer::setArchiveTree(engine.openVault(), tree);
    OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true);
    settleSidebar();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 50);
    // The view reached the visible top-level rows, not the whole tree.
    EXPECT_LE(model.reachedNodeCount(), 50);

    engine.operations().beginProcessing("Sağlık kontrolü", std::nullopt, 0.0);
    for (int step = 1; step <= 100; ++step)
        engine.operations().updateProgress(std::nullopt, std::nullopt, step / 100.0);
    engine.operations().finishProcessing("Bekleniyor...");
    settleSidebar();
    // The spy's count is cumulative: still 1 means that none of the 100 progress steps, nor the
    // start and finish, reset the model.
    EXPECT_EQ(resets.count(), 1);
}

}  // namespace
}  // namespace nuvra
