// The file browser over a real opened vault: both layouts in the engine's order, folders, the crumbs, the
// selection bar, the keys, the item menu, the read-only refusals and the lock.

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "Browser/BrowserVaultFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Browser/BrowserCardDelegate.h"
#include "Views/Browser/BrowserColumns.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/BrowserItemViews.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Info/FileInfoView.h"
#include "Views/support/GoldenImage.h"
#include "support/SessionControllerTestPeer.h"
#include "support/TabFocus.h"

namespace nuvra {
namespace {

// Runs the whole browser over a real packed vault and checks that the widgets, the engine and the
// settings store agree. Input goes in through clicks, keys, item calls or stored settings; the
// engine changes its folder, search or alert, and the model and widgets follow. Much of that
// happens in posted events, so most steps are followed by processEvents(). The fixture creates the
// browser on the first call to browser() and reuses it within a test. The last test stands apart
// and checks the table widget alone.
class FileListViewTest : public testing::BrowserVaultFixture {
protected:
    // Found by object name, so renaming the widget in the view makes this return null. The call
    // also creates the browser if none exists yet.
    QTreeView* table() { return browser().findChild<QTreeView*>("browser.table"); }
    QAbstractItemView* grid() { return browser().findChild<QAbstractItemView*>("browser.grid"); }
    QWidget* bar() { return browser().findChild<QWidget*>("browser.selectionBar"); }
    // Reads column 0 of the browser's own model, which both layouts share, so the result does not
    // depend on the layout in use.
    QStringList modelNames() {
        QStringList names;
        for (int row = 0; row < browser().model()->rowCount(); ++row)
            names << browser().model()->index(row, 0).data().toString();
        return names;
    }
    QStringList barButtons() {
        // The bar is rebuilt on the next turn; its new buttons are shown on the turn after.
        QApplication::processEvents();
        QApplication::processEvents();
        QStringList names;
        // Hidden buttons are skipped, so the list holds what the user is offered.
        for (QPushButton* button : bar()->findChildren<QPushButton*>())
            if (!button->isHidden()) names << button->objectName();
        // Sorted by object name, so expected lists are written alphabetically and say nothing
        // about the order on screen.
        names.sort();
        return names;
    }
    // Switches the mode through the stored setting, the way the browser learns of it, and not by a
    // call on the browser.
    void setReadOnly(bool on) {
        store().setValue("readOnlyPreviewMode", on);
        QApplication::processEvents();
    }
};

TEST_F(FileListViewTest, ListAndGridShowTheEnginesOrder) {
    // The expected order is taken from the engine, so the test checks that the view keeps it
    // without repeating the sorting rules. Six files are packed, three of them under "Belgeler",
    // which leaves one folder and three files at the top.
    const QStringList expected = browserNames(engine().openVault().filteredPreviewItems());
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(expected.first(), QStringLiteral("Belgeler"));  // folders first
    EXPECT_EQ(modelNames(), expected);
    EXPECT_TRUE(table()->isVisible());
    EXPECT_EQ(table()->model()->rowCount(), 4);
    // Row 0 is the folder, which shows dashes in place of a size.
    EXPECT_EQ(table()->model()->index(0, BrowserItemModel::sizeColumn).data().toString(), QStringLiteral("--"));

    browser().findChild<QToolButton*>("browser.mode.grid")->click();
    QApplication::processEvents();
    EXPECT_EQ(browser().displayMode(), BrowserDisplayMode::grid);
    // A click on the mode button also stores the choice, as the word that the display mode table
    // defines.
    EXPECT_EQ(store().textValue("defaultBrowserDisplayMode"), QStringLiteral("Izgara"));
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_EQ(grid()->model(), table()->model());  // one model for both
    // The settings window writing the default switches an open browser.
    store().setValue("defaultBrowserDisplayMode", QStringLiteral("Liste"));
    // Checked with no event processing between, so the browser has to react to the store's change
    // directly.
    EXPECT_EQ(browser().displayMode(), BrowserDisplayMode::list);
    store().setValue("defaultBrowserDisplayMode", QStringLiteral("bilinmeyen"));
    EXPECT_EQ(browser().displayMode(), BrowserDisplayMode::list);
    // Falling back to the list must not overwrite the unknown word in the store.
    EXPECT_EQ(store().textValue("defaultBrowserDisplayMode"), QStringLiteral("bilinmeyen"));
}

TEST_F(FileListViewTest, GridCardsShareTheRowAndTheDateColumnShowsWholeDates) {
    browser().resize(760, 520);
    QApplication::processEvents();
    const int dateWidth = table()->header()->sectionSize(BrowserItemModel::dateColumn);
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        const QString date = table()->model()->index(row, BrowserItemModel::dateColumn).data().toString();
        // Strictly wider than the text, as a cell also needs room around it; a narrower column
        // would cut the date short.
        EXPECT_GT(dateWidth, table()->fontMetrics().horizontalAdvance(date)) << date.toStdString();
    }
    browser().findChild<QToolButton*>("browser.mode.grid")->click();
    QApplication::processEvents();
    auto* cards = qobject_cast<BrowserCardDelegate*>(grid()->itemDelegate());
    ASSERT_NE(cards, nullptr);
    // The same browser is resized between the passes, so the second one also proves that the cards
    // are laid out again.
    for (int width : {760, 430}) {
        SCOPED_TRACE(width);
        browser().resize(width, 520);
        QApplication::processEvents();
        auto* cells = qobject_cast<BrowserGridView*>(grid());
        ASSERT_NE(cells, nullptr);
        // The expected columns are computed from the width the view itself lays out in, not from
        // the browser's width, which includes space the cards cannot use.
        const GridColumns columns = adaptiveGridColumns(cells->layoutWidth());
        EXPECT_EQ(cards->cardWidth(), columns.cardWidth);
        // A grid cell is the card plus the spacing, while the visual rectangle checked next is the
        // card alone.
        EXPECT_EQ(static_cast<QListView*>(grid())->gridSize().width(), columns.cardWidth + kGridSpacing);
        EXPECT_EQ(grid()->visualRect(grid()->model()->index(0, 0)).width(), columns.cardWidth);
        // As many cards in the first row as the columns say (the fixture has four items).
        const int firstRowTop = grid()->visualRect(grid()->model()->index(0, 0)).top();
        // Cards of one row share the same top edge, so counting equal tops gives the number of
        // cards in the first row.
        int inFirstRow = 0;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            if (grid()->visualRect(grid()->model()->index(row, 0)).top() == firstRowTop) ++inFirstRow;
        // The four items may not fill the row: with 5 columns 4 are expected, with 3 columns 3.
        EXPECT_EQ(inFirstRow, std::min(columns.count, grid()->model()->rowCount()));
    }
}

TEST_F(FileListViewTest, EntersFoldersAndGoesUpWithTheCrumbs) {
    // Opening a folder moves the engine into it; the list then follows from the engine.
    browser().openItem(listed("Belgeler"));
    QApplication::processEvents();
    EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler"));
    EXPECT_EQ(modelNames(), browserNames(engine().openVault().filteredPreviewItems()));
    EXPECT_TRUE(modelNames().contains("not.txt"));
    browser().openItem(listed("alt"));
    QApplication::processEvents();
    EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler/alt"));
    EXPECT_EQ(modelNames(), QStringList{"derin.md"});

    QList<QToolButton*> crumbs = browser().header()->crumbButtons();
    // One crumb for the root and one for each piece of "Belgeler/alt". The size is asserted
    // because the crumbs are indexed below.
    ASSERT_EQ(crumbs.size(), 3);
    EXPECT_EQ(crumbs[0]->text(), QStringLiteral("Kök"));
    EXPECT_EQ(crumbs[1]->text(), QStringLiteral("Belgeler"));
    // Crumb 0 is the root, so crumb 1 leads to the first piece of the path.
    crumbs[1]->click();
    QApplication::processEvents();
    EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler"));
    browser().findChild<QToolButton*>("browser.up")->click();
    QApplication::processEvents();
    // The root is no value, not an empty string.
    EXPECT_EQ(engine().openVault().currentFolderPath(), std::nullopt);
    EXPECT_FALSE(browser().findChild<QToolButton*>("browser.up")->isEnabled());

    // A messy stored path reads Kök, a, b; its crumb b stores the clean path.
    showFolder(QStringLiteral("a//b/"));
    // Read again, since the list taken earlier belongs to the previous path.
    crumbs = browser().header()->crumbButtons();
    ASSERT_EQ(crumbs.size(), 3);
    EXPECT_EQ(crumbs[1]->text(), QStringLiteral("a"));
    EXPECT_EQ(crumbs[2]->text(), QStringLiteral("b"));
    crumbs[2]->click();
    QApplication::processEvents();
    EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("a/b"));
    // The vault has no folder "a/b", and the engine still accepts the path; the browser then shows
    // its empty state.
    EXPECT_TRUE(browser().findChild<QWidget*>("browser.empty")->isVisible());
}

TEST_F(FileListViewTest, SelectionBarOffersWhatTheItemAndModeAllow) {
    browser().select(listed("büyük.txt").id);
    // Barely previewable or not is decided by kind: the text file gets all three buttons, the zip
    // below loses the preview and the folder keeps export.
    EXPECT_EQ(barButtons(), (QStringList{"browser.bar.export", "browser.bar.extractAndOpen", "browser.bar.preview"}));
    EXPECT_TRUE(bar()->isVisible());
    browser().select(listed("arşiv.zip").id);
    EXPECT_EQ(barButtons(), (QStringList{"browser.bar.export", "browser.bar.extractAndOpen"}));
    browser().select(listed("Belgeler").id);
    EXPECT_EQ(barButtons(), QStringList{"browser.bar.export"});
    setReadOnly(true);
    // Read-only mode takes away the folder's one button, but the bar stays to carry the read-only
    // badge.
    EXPECT_TRUE(barButtons().isEmpty());
    EXPECT_NE(bar()->findChild<QWidget*>("browser.badge.readOnly"), nullptr);
    browser().select(listed("büyük.txt").id);
    EXPECT_EQ(barButtons(), QStringList{"browser.bar.preview"});

    // A selection that leaves the list hides the bar and comes back with its item.
    engine().openVault().search().updateSearchText(QStringLiteral("zzz-yok"));
    QApplication::processEvents();
    EXPECT_FALSE(bar()->isVisible());
    // The selection itself is kept while its item is filtered out, which is what lets the bar
    // return without a new choice.
    EXPECT_TRUE(browser().selection().has_value());
    engine().openVault().search().updateSearchText(QString());
    QApplication::processEvents();
    EXPECT_TRUE(bar()->isVisible());
}

TEST_F(FileListViewTest, ReadOnlyRefusalsAreEngineAlerts) {
    setReadOnly(true);
    browser().previewItem(listed("arşiv.zip"));
    // Asserted because the next line reads the alert's content.
    ASSERT_TRUE(engine().operations().appAlert().has_value());
    EXPECT_EQ(engine().operations().appAlert()->title, QStringLiteral("Salt Okunur Önizleme"));
    // The second refusal takes the place of the first alert, so the message read below is the one
    // for exporting.
    browser().promptExport(listed("büyük.txt"));
    EXPECT_EQ(engine().operations().appAlert()->message, QStringLiteral("Dışa aktarma salt okunur modda kapalıdır."));
    // The fake dialogs note each request they get, so an empty list means the refusal came before
    // a folder was asked for.
    EXPECT_TRUE(m_dialogs.asked.isEmpty());  // no panel was shown
}

TEST_F(FileListViewTest, SpaceAndROnlyActWhileTheListHasFocus) {
    browser().activateWindow();
    // A previewable file is selected first, so that a key wrongly taken by the browser would have
    // something to open.
    browser().select(listed("büyük.txt").id);
    auto* search = browser().findChild<QLineEdit*>("browser.search");
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Space);
    QTest::keyClick(search, Qt::Key_R);
    EXPECT_EQ(browser().gallery(), nullptr);
    // Both keys arrived as text: the space, then a small r because no Shift was held.
    EXPECT_EQ(engine().openVault().search().searchText(), QStringLiteral(" r"));  // the keys went into the field
    // Cleared so that the filter does not hide the file the next step previews.
    engine().openVault().search().updateSearchText(QString());
    QApplication::processEvents();

    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_R);
    ASSERT_NE(browser().gallery(), nullptr);
    EXPECT_EQ(browser().gallery()->currentItem().name, QStringLiteral("büyük.txt"));
    // Closed so that the null check below speaks of the folder and not of this gallery.
    browser().gallery()->close();
    QApplication::processEvents();

    browser().select(listed("Belgeler").id);
    QTest::keyClick(table(), Qt::Key_Space);  // a folder: nothing
    EXPECT_EQ(browser().gallery(), nullptr);
}

// Fault: Return on a folder did nothing and no key went up, where file managers open with Return and go up
// with Backspace, Alt+Left and Alt+Up.
TEST_F(FileListViewTest, ReturnOpensAndBackspaceOrAltArrowsGoUp) {
    // The keys are the window's shortcuts: they act in the active window.
    QApplication::setActiveWindow(&browser());
    // Without an active window the shortcuts would not fire and the failures would point at the
    // wrong cause.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser()));
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
                {"Alt+Up", Qt::Key_Up, Qt::AltModifier}};
    auto* search = browser().findChild<QLineEdit*>("browser.search");
    // Each key makes the full way: from "Belgeler/alt" up with the table focused, up to the root
    // with a bar button focused, once more at the root, and then in the search field.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        showFolder(QStringLiteral("Belgeler/alt"));
        table()->setFocus();
        QTest::keyClick(table(), k.key, k.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler"));
        // From the selection bar's buttons too: anywhere in the browser but a text field.
        browser().select(listed("not.txt").id);
        // Two rounds, as in barButtons(): one rebuilds the bar and the next shows its new buttons.
        QApplication::processEvents();
        QApplication::processEvents();
        auto* preview = bar()->findChild<QPushButton*>("browser.bar.preview");
        ASSERT_NE(preview, nullptr);
        // Sends the key from outside the table, so a handler on the table alone would not pass.
        preview->setFocus();
        QTest::keyClick(preview, k.key, k.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(engine().openVault().currentFolderPath(), std::nullopt);
        // At the root nothing is above: the list stays.
        table()->setFocus();
        QTest::keyClick(table(), k.key, k.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(engine().openVault().currentFolderPath(), std::nullopt);
        EXPECT_EQ(modelNames(), browserNames(engine().openVault().filteredPreviewItems()));
        // Guards against an empty list, with which the comparison above could pass on both sides.
        EXPECT_EQ(modelNames().size(), 4);

        // In the search field the keys stay the field's: Backspace deletes, nothing goes up.
        showFolder(QStringLiteral("Belgeler"));
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("no"));
        QTest::keyClick(search, k.key, k.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler"));
        // Backspace shortens "no" to "n", while the Alt combinations leave the text as it was.
        EXPECT_EQ(engine().openVault().search().searchText(),
                  k.key == Qt::Key_Backspace ? QStringLiteral("n") : QStringLiteral("no"));
        // Keeps this filter out of the next pass, which expects all items.
        engine().openVault().search().updateSearchText(QString());
        QApplication::processEvents();
    }

    // Both layouts have to answer the same keys, so the whole sequence runs once in each, starting
    // again from the root.
    for (BrowserDisplayMode mode : {BrowserDisplayMode::list, BrowserDisplayMode::grid}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        browser().setDisplayMode(mode);
        QAbstractItemView* view = mode == BrowserDisplayMode::list ? static_cast<QAbstractItemView*>(table()) : grid();
        showFolder(std::nullopt);
        view->setFocus();
        browser().select(listed("Belgeler").id);
        QTest::keyClick(view, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler"));
        browser().select(listed("alt").id);
        // Qt reports the keypad's Enter as a key of its own, apart from Return, so it is tried
        // separately.
        QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::processEvents();
        EXPECT_EQ(engine().openVault().currentFolderPath(), QStringLiteral("Belgeler/alt"));

        // A file is previewed, as a double click previews it.
        browser().select(listed("derin.md").id);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_NE(browser().gallery(), nullptr);
        EXPECT_EQ(browser().gallery()->currentItem().name, QStringLiteral("derin.md"));
        browser().gallery()->close();
        QApplication::processEvents();
        // processEvents() does not by itself carry out deferred deletions, so they are sent here.
        // Otherwise the old gallery could last into the next layout's pass.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FileListViewTest, ItemMenuFollowsTheItem) {
    // Returns the menu as a list of texts, with "-" for a separator, so that order and grouping
    // are compared together.
    auto entries = [this](const QString& name) {
        // The menu has the browser as parent, but the unique_ptr deletes it at the end of each
        // call, so menus do not pile up.
        std::unique_ptr<QMenu> menu(browser().itemContextMenu(listed(name), &browser()));
        QStringList texts;
        for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(entries("Belgeler"), (QStringList{"Bilgi", "-", "Dışa Aktar..."}));
    EXPECT_EQ(entries("büyük.txt"), (QStringList{"Bilgi", "-", "Önizle", "Çıkar ve Aç", "Dışa Aktar..."}));
    // The zip differs from the text file in one entry: its preview opens in the separate window,
    // not the gallery.
    EXPECT_EQ(entries("arşiv.zip"), (QStringList{"Bilgi", "-", "Önizleme Penceresinde Aç", "Çıkar ve Aç", "Dışa Aktar..."}));
    std::unique_ptr<QMenu> menu(browser().itemContextMenu(listed("a b & c.csv"), &browser()));
    // Information is the first entry in every menu the tables define, so it is triggered by
    // position.
    menu->actions().first()->trigger();
    ASSERT_NE(browser().infoView(), nullptr);
    // The row is found by its label, which shows that the information view was filled for this
    // file.
    EXPECT_NE(browser().infoView()->findChild<QWidget*>("info.value.SHA-256"), nullptr);
}

TEST_F(FileListViewTest, LockingClosesGalleryAndInformationAndNothingReopens) {
    // The gallery and the information view are opened together, so that one lock has to close
    // both.
    browser().previewItem(listed("büyük.txt"));
    std::unique_ptr<QMenu> menu(browser().itemContextMenu(listed("büyük.txt"), &browser()));
    menu->actions().first()->trigger();
    ASSERT_NE(browser().gallery(), nullptr);
    ASSERT_NE(browser().infoView(), nullptr);
    // A QPointer becomes null when its object is destroyed, so the later check proves that the
    // gallery is gone and not just hidden.
    QPointer<InRAMGalleryView> gallery = browser().gallery();
    SessionControllerTestPeer::setIsLockedByInactivity(engine(), true);
    QApplication::processEvents();
    // Needed for the check that follows, as a deferred deletion may still be waiting after
    // processEvents().
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gallery.isNull());
    EXPECT_EQ(browser().infoView(), nullptr);
    // Unlocking must not bring back what was open before; the user has to open it again.
    SessionControllerTestPeer::setIsLockedByInactivity(engine(), false);
    QApplication::processEvents();
    EXPECT_EQ(browser().gallery(), nullptr);
    EXPECT_EQ(browser().infoView(), nullptr);
}

TEST_F(FileListViewTest, Goldens) {
    browser().resize(620, 300);
    // Repeated before each picture, since the layout or folder has changed since the last one.
    testing::prepareForScreenshot(browser(), QSize(620, 300));
    EXPECT_MATCHES_GOLDEN(browser(), "Browser/list");
    browser().setDisplayMode(BrowserDisplayMode::grid);
    testing::prepareForScreenshot(browser(), QSize(620, 300));
    EXPECT_MATCHES_GOLDEN(browser(), "Browser/grid");
    // A folder that does not exist in the vault, used to reach the empty state.
    showFolder(QStringLiteral("yok"));
    testing::prepareForScreenshot(browser(), QSize(620, 300));
    EXPECT_MATCHES_GOLDEN(browser(), "Browser/empty");
}

// Tab and Shift+Tab leave the file table for the window's next and previous controls, as from any other
// control, instead of walking its cells; the chosen row stays chosen.
TEST(BrowserTableKeys, TabAndShiftTabLeaveTheTable) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The buttons are created before and after the table, because Qt's default tab order follows
    // creation.
    auto* before = new QPushButton(QStringLiteral("önce"), &window);
    auto* table = new BrowserTableView(&window);
    auto* after = new QPushButton(QStringLiteral("sonra"), &window);
    layout->addWidget(before);
    layout->addWidget(table);
    layout->addWidget(after);
    // Several rows and columns, so that a table that kept Tab for itself would have cells to move
    // to.
    QStandardItemModel model(3, 3);
    table->setModel(&model);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The middle row is made current, leaving cells on both sides of it. If Tab or Shift+Tab
    // walked the cells, the current index would move away from row 1 and the last check would
    // fail.
    testsupport::expectTabLeavesTheControl(
        table, before, after, [&] { table->setCurrentIndex(model.index(1, 0)); },
        [&] { EXPECT_EQ(table->currentIndex(), model.index(1, 0)); });
}

}  // namespace
}  // namespace nuvra
