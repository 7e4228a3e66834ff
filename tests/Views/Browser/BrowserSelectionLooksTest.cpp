// What a selection shows in the browser over an opened vault: the selection bar's band only while an item
// is selected (and not under the second click of a double click), the preview eye on the selected row,
// and the root crumb in reach however deep the folder.

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeView>

#include "Browser/BrowserVaultFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/BrowserItemDelegates.h"
#include "Views/Browser/VaultItemAccess.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/support/ShownText.h"

namespace nuvra {
namespace {

class BrowserSelectionLooksTest : public testing::BrowserVaultFixture {
protected:
    // A second picture beside the first, so the gallery steps between two.
    QList<std::pair<QString, QByteArray>> vaultFiles() const override {
        QList<std::pair<QString, QByteArray>> files = browserFiles();
        files.append({QStringLiteral("Belgeler/Resim 2.png"), QByteArray("\x89PNG not really either", 23)});
        files.append({QStringLiteral("Belgeler/Yıllık Raporlar Arşivi/rapor.txt"), QByteArray("rapor")});
        return files;
    }
    QTreeView* table() { return browser().findChild<QTreeView*>("browser.table"); }
    // The band around the selection bar: its scroll area.
    QWidget* band() {
        auto* bar = browser().findChild<QWidget*>("browser.selectionBar");
        return bar ? qobject_cast<QScrollArea*>(bar->parentWidget()->parentWidget()) : nullptr;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    int rowOf(const QString& name) {
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            if (table()->model()->index(row, 0).data().toString() == name) return row;
        return -1;
    }
};

TEST_F(BrowserSelectionLooksTest, TheBandShowsOnlyWithASelectionAndNeverUnderADoubleClick) {
    browser();
    settle();
    ASSERT_NE(band(), nullptr);
    EXPECT_FALSE(band()->isVisible()) << "an empty band of " << band()->height() << " px";

    browser().select(listed(QStringLiteral("büyük.txt")).id);
    settle();
    EXPECT_TRUE(band()->isVisible());
    browser().select(std::nullopt);
    settle();
    EXPECT_FALSE(band()->isVisible());

    // A click chooses a row; the rows stay where they are while a second click may come.
    const int row = rowOf(QStringLiteral("arşiv.zip"));
    ASSERT_GE(row, 0);
    const QModelIndex index = table()->model()->index(row, 0);
    const QPoint before = table()->viewport()->mapTo(&browser(), table()->visualRect(index).center());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
    settle();
    ASSERT_TRUE(browser().selectedItem().has_value());
    if (clock.elapsed() < QApplication::doubleClickInterval()) {
        EXPECT_EQ(table()->viewport()->mapTo(&browser(), table()->visualRect(index).center()), before);
        EXPECT_FALSE(band()->isVisible());
    }
    // Then the band opens for the selected item.
    EXPECT_TRUE(QTest::qWaitFor([&] { return band()->isVisible(); }, 60'000));
}

// The selected row's fill is the accent: the preview eye (on the selected row only) and a folder's blue
// symbol must still stand out there.
TEST_F(BrowserSelectionLooksTest, TheEyeAndTheFolderSymbolStandOutOnTheSelectedRow) {
    const struct {
        const char* what;
        const char* name;
        QRect (*place)(const QRect&);
    } cases[] = {{"the eye", "büyük.txt", &BrowserNameDelegate::eyeRect},
                 {"the folder symbol", "Belgeler", &BrowserNameDelegate::symbolRect}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ArchiveItem item = listed(QString::fromUtf8(c.name));
        browser().select(item.id);
        table()->setFocus();
        settle();
        const int row = rowOf(item.name);
        ASSERT_GE(row, 0);
        const QRect cell = table()->visualRect(table()->model()->index(row, 0));
        const QRect symbol = c.place(cell);
        QImage shot = table()->viewport()->grab().toImage();
        shot.setDevicePixelRatio(1.0);
        // The row's own fill, between the symbol and the name.
        const QColor fill = shot.pixelColor(cell.left() + 20, cell.top() + 2);
        int standingOut = 0;
        for (int y = symbol.top(); y <= symbol.bottom(); ++y)
            for (int x = symbol.left(); x <= symbol.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                const int difference =
                    std::max({std::abs(pixel.red() - fill.red()), std::abs(pixel.green() - fill.green()),
                              std::abs(pixel.blue() - fill.blue())});
                if (difference >= 80) ++standingOut;
            }
        EXPECT_GE(standingOut, 12) << "on " << fill.name().toStdString();
    }
}

// Deep in a folder and in a short row, "Kök" stays in view and takes a click.
TEST_F(BrowserSelectionLooksTest, TheRootCrumbStaysInReachDeepInAFolderInAShortRow) {
    browser().resize(460, 420);
    showFolder(QStringLiteral("Belgeler/alt"));
    settle();
    QList<QToolButton*> crumbs = browser().header()->crumbButtons();
    ASSERT_EQ(crumbs.size(), 3);
    QToolButton* root = crumbs.first();
    ASSERT_TRUE(root->isVisible());
    EXPECT_EQ(root->visibleRegion().boundingRect(), root->rect()) << "Kök cut or scrolled out of view";
    QToolButton* current = crumbs.last();
    EXPECT_FALSE(current->visibleRegion().isEmpty()) << "the current folder's crumb out of view";
    root->click();
    settle();
    EXPECT_EQ(engine().openVault().currentFolderPath(), std::nullopt);
}

// The crumbs take the room the row has: every folder whole where it fits; where it does not, the folders
// next to the root give way to one "…" and the current folder stays, cut last.
TEST_F(BrowserSelectionLooksTest, TheCrumbsShowEveryFolderWhereThereIsRoomAndAnEllipsisWhereNot) {
    showFolder(QStringLiteral("Belgeler/Yıllık Raporlar Arşivi"));
    const struct {
        int width;
        bool everyFolderShown;
    } cases[] = {{900, true}, {700, true}, {440, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        browser().resize(c.width, 420);
        browser().show();
        settle();
        BrowserHeader& header = *browser().header();
        const QList<QToolButton*> crumbs = header.crumbButtons();
        ASSERT_EQ(crumbs.size(), 3);
        auto* trail = header.findChild<QWidget*>(QStringLiteral("browser.crumbs"));
        auto* ellipsis = header.findChild<QToolButton*>(QStringLiteral("browser.crumb.ellipsis"));
        auto* search = header.findChild<QLineEdit*>(QStringLiteral("browser.search"));
        ASSERT_TRUE(trail && ellipsis && search);
        EXPECT_EQ(crumbs[1]->isVisible(), c.everyFolderShown)
            << "Belgeler, in a trail " << trail->width() << " wide that needs " << trail->sizeHint().width();
        EXPECT_EQ(ellipsis->isVisible(), !c.everyFolderShown) << "the ellipsis";
        for (QToolButton* crumb : {crumbs.first(), crumbs.last()}) {
            EXPECT_TRUE(crumb->isVisible()) << crumb->text().toStdString();
            EXPECT_EQ(crumb->visibleRegion().boundingRect(), crumb->rect()) << crumb->text().toStdString() << " cut";
        }
        if (c.everyFolderShown) {
            EXPECT_EQ(crumbs.last()->text(), QStringLiteral("Yıllık Raporlar Arşivi"));
            EXPECT_EQ(crumbs[1]->text(), QStringLiteral("Belgeler"));
        } else {
            EXPECT_EQ(testing::asQtShowsToolTip(ellipsis->toolTip()).shown, QStringLiteral("Belgeler"));
        }
        EXPECT_LT(trail->mapTo(&header, QPoint(trail->width() - 1, 0)).x(), search->mapTo(&header, QPoint(0, 0)).x());
    }
    // The "…" leads to the deepest folder that gave way.
    ASSERT_FALSE(browser().header()->crumbButtons()[1]->isVisible());
    browser().header()->findChild<QToolButton*>(QStringLiteral("browser.crumb.ellipsis"))->click();
    settle();
    EXPECT_EQ(engine().openVault().currentFolderPath(), std::optional<QString>(QStringLiteral("Belgeler")));
}

// The gallery's position ("1 / 2") keeps its distance from "Kapat" beside it.
TEST_F(BrowserSelectionLooksTest, TheGallerysPositionKeepsClearOfItsCloseButton) {
    showFolder(QStringLiteral("Belgeler"));
    const ArchiveItem first = listed(QStringLiteral("Resim.png"));
    VaultItemAccess::prepareGalleryItems(engine().openVault(), first);
    ASSERT_GE(engine().openVault().galleryItems().size(), 2);
    InRAMGalleryView gallery(engine().openVault(), engine().session(), first);
    gallery.resize(gallery.minimumSize());
    gallery.show();
    settle();
    auto* position = gallery.findChild<QLabel*>(QStringLiteral("gallery.position"));
    auto* close = gallery.findChild<QPushButton*>(QStringLiteral("gallery.close"));
    ASSERT_TRUE(position && close);
    ASSERT_TRUE(QTest::qWaitFor([&] { return position->isVisible() && !position->text().isEmpty(); }, 60'000));
    settle();
    EXPECT_GE(position->width(), position->fontMetrics().horizontalAdvance(position->text()));
    const int gap = close->geometry().left() - position->geometry().right() - 1;
    EXPECT_GE(gap, 6) << position->text().toStdString() << " against the button";
}

}  // namespace
}  // namespace nuvra
