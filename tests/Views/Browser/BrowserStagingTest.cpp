// The browser over the staging list (no vault open): removing an entry through the item menu goes through
// the engine, which drops every copy of that path and keeps the others in order.

#include <QApplication>
#include <QFile>
#include <QMenu>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/FileListView.h"
#include "Views/Kit/ViewServices.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

class BrowserStagingTest : public testing::EngineFixture {
protected:
    QString file(const QString& name) {
        const QString path = QDir(folder()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(name.toUtf8());
        return path;
    }
    QStringList listedIds(const FileListView& browser) {
        QStringList paths;
        for (int row = 0; row < browser.model()->rowCount(); ++row)
            paths << browser.model()->index(row, 0).data(BrowserItemModel::itemIdRole).toString();
        return paths;
    }
    void choose(FileListView& browser, const ArchiveItem& item, const QString& entry) {
        std::unique_ptr<QMenu> menu(browser.itemContextMenu(item, &browser));
        for (QAction* action : menu->actions())
            if (action->text() == entry) return action->trigger();
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }
};

TEST_F(BrowserStagingTest, RemovingFromTheListDropsEveryCopyOfThePath) {
    ArchiveEngine& engine = makeEngine();
    const QString a = file("a.txt"), b = file("b & c.txt"), c = file("c.txt");
    // The same path staged twice (an older list may hold it so) goes with one removal.
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(), QStringList{a, b, a, c});
    engine.openVault().refreshFilteredItems();
    FileListView browser(BrowserControllers::of(engine), store(), ViewServices{});
    browser.show();
    QApplication::processEvents();
    ASSERT_EQ(listedIds(browser), (QStringList{a, a, b, c}));  // by name

    const ArchiveItem staged = engine.openVault().filteredPreviewItems().first();
    choose(browser, staged, localized("Listeden Çıkar"));
    QApplication::processEvents();
    EXPECT_EQ(engine.creation().stagingURLs(), (QStringList{b, c}));
    EXPECT_EQ(listedIds(browser), (QStringList{b, c}));

    // Nothing left to remove: the list stays as it is.
    EXPECT_FALSE(engine.creation().unstageLocation(a));
    EXPECT_EQ(engine.creation().stagingURLs(), (QStringList{b, c}));
    EXPECT_TRUE(engine.creation().unstageLocation(c));
    EXPECT_EQ(engine.creation().stagingURLs(), QStringList{b});
}

}  // namespace
}  // namespace nuvra
