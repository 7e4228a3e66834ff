#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/FileListView.h"
#include "Views/Kit/Pill.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/Workspace/OperationSummaryCard.h"
#include "Views/Workspace/VaultHealthStatusPanel.h"
#include "support/HealthControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"
#include "support/WidgetPlace.h"
#include "support/WindowLook.h"

namespace nuvra {
namespace {

using testing::placeIn;

// How the workspace shares a short window: the list's rows, the health card's chips and figures, and the
// last operation's card.
class WorkspaceRoomTest : public testing::MainWindowAssemblyFixture,
                          public ::testing::WithParamInterface<testing::WindowLook> {
protected:
    // A vault of 30 files opened in their folder, its health card and the last operation's card shown.
    QCoro::Task<> openWithEveryCard() {
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        store().setValue(QStringLiteral("readOnlyPreviewMode"), true);
        window->show();
        QList<std::pair<QString, QByteArray>> files;
        for (int i = 0; i < 30; ++i)
            files.append({QStringLiteral("Yıllık Raporlar/rapor-%1.txt").arg(2000 + i), QByteArray("rapor")});
        const QString vault =
            pack(request(QStringLiteral("kasa.nv"), {stage(QStringLiteral("Belgeler Arşivi"), files)}));
        QCoro::Task<> opening =
            engine().openVault().open({vault, testing::secret(QStringLiteral("ana şifre")), std::nullopt});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return engine().openVault().isPreviewMode() && !engine().operations().isProcessing(); }, 60'000));
        engine().openVault().showFolder(QStringLiteral("Belgeler Arşivi/Yıllık Raporlar"));
        HealthControllerTestPeer::setShowVaultHealthPanel(engine().health(), true);
        OperationSummary summary;
        summary.id = QUuid::createUuid();
        summary.kind = OperationSummary::Kind::opened;
        summary.title = QStringLiteral("Kasa açıldı");
        summary.message = QStringLiteral("İçerik hazır.");
        summary.itemCount = 30;
        summary.totalSize = 150;
        OperationControllerTestPeer::setLastOperationSummary(engine().operations(), summary);
        settle();
        QTest::qWait(50);
        return opening;
    }
    // Settled once the column has been laid out and fitted again.
    void settleLayout() {
        for (int i = 0; i < 3; ++i) {
            settle();
            QTest::qWait(20);
        }
    }
    static bool summaryShown(MainWindowAssembly& a) {
        OperationSummaryCard* card = a.workspace()->summaryCard();
        return card && card->isVisible();
    }
    // The rows the list keeps at the default size beside a whole health card: at 11 pt the window's 640 px
    // hold one row fewer.
    int rowsKept() const { return GetParam().basePoints <= 10 ? 6 : 5; }
    static int listRows(MainWindowAssembly& a) {
        auto* table = a.workspace()->browser()->findChild<QAbstractItemView*>(QStringLiteral("browser.table"));
        const int rowHeight = table->visualRect(table->model()->index(0, 0)).height();
        return rowHeight > 0 ? table->viewport()->height() / rowHeight : 0;
    }
    // The four chips and the four figures in view, each inside the card and given the width it asks for.
    static void expectChipsAndFiguresWhole(VaultHealthStatusPanel& panel) {
        const QList<Pill*> chips = panel.findChildren<Pill*>(QStringLiteral("workspace.healthPanel.chip"));
        const QList<QWidget*> figures = panel.findChildren<QWidget*>(QStringLiteral("workspace.healthPanel.figure"));
        EXPECT_EQ(chips.size(), 4);
        EXPECT_EQ(figures.size(), 4);
        QList<QWidget*> parts(chips.begin(), chips.end());
        parts += figures;
        for (QWidget* part : parts) {
            const std::string name = part->objectName().toStdString();
            EXPECT_TRUE(part->isVisible()) << name;
            EXPECT_TRUE(panel.rect().contains(placeIn(part, &panel))) << name << " outside the card";
            EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name << " narrower than it needs";
        }
        for (Pill* chip : chips) EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
    }

private:
    testing::ScopedWindowLook m_look{GetParam()};
};

// At the default size with everything a vault shows at once (the health card, the last operation's card,
// the selection bar with both its badges): nothing of the header or the bar is drawn over another part, the
// list keeps room for more than a handful of rows and the health card shows all it has.
TEST_P(WorkspaceRoomTest, AtTheDefaultSizeWithEveryPanelShownNothingOverlapsAndTheListKeepsItsRows) {
    MainWindowAssembly& a = assemble();
    QCoro::Task<> opening = openWithEveryCard();
    ASSERT_EQ(window->size(), QSize(960, 640));

    FileListView* browser = a.workspace()->browser();
    auto* table = browser->findChild<QAbstractItemView*>(QStringLiteral("browser.table"));
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    settle();
    QTest::qWait(50);
    ASSERT_TRUE(browser->selectedItem().has_value());
    // The bar's band opens once a second click can no longer come.
    auto* shownBar = browser->findChild<QWidget*>(QStringLiteral("browser.selectionBar"));
    ASSERT_TRUE(shownBar && QTest::qWaitFor([&] { return shownBar->isVisible(); }, 60'000));
    settleLayout();
    ASSERT_TRUE(a.workspace()->healthPanel()->isVisible());
    expectChipsAndFiguresWhole(*a.workspace()->healthPanel());

    // The header: the search field beside the breadcrumbs, the current folder's crumb in view.
    BrowserHeader* header = browser->header();
    auto* crumbs = header->findChild<QWidget*>(QStringLiteral("browser.crumbs"));
    auto* search = header->findChild<QLineEdit*>(QStringLiteral("browser.search"));
    ASSERT_TRUE(crumbs && search);
    EXPECT_FALSE(placeIn(crumbs, header).intersects(placeIn(search, header)))
        << "crumbs end at " << placeIn(crumbs, header).right() << ", the search field starts at "
        << placeIn(search, header).left();
    for (QWidget* part : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!part->isVisible() || part == crumbs) continue;
        EXPECT_TRUE(header->rect().contains(placeIn(part, header))) << part->objectName().toStdString();
    }
    QToolButton* current = header->crumbButtons().last();
    EXPECT_TRUE(crumbs->rect().contains(placeIn(current, crumbs)))
        << "the current folder's crumb at " << placeIn(current, crumbs).x() << " in a trail " << crumbs->width()
        << " wide";

    // The selection bar: each badge whole, beside the buttons rather than under them.
    auto* bar = browser->findChild<QWidget*>(QStringLiteral("browser.selectionBar"));
    ASSERT_NE(bar, nullptr);
    QList<QPushButton*> buttons = bar->findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const char* name : {"browser.badge.scope", "browser.badge.kind", "browser.badge.readOnly"}) {
        auto* badge = bar->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(badge, nullptr) << name;
        auto* view = qobject_cast<QWidget*>(badge->parentWidget()->parentWidget());  // the info area's viewport
        EXPECT_TRUE(view->rect().contains(placeIn(badge, view))) << name << " clipped by its area";
        for (QPushButton* button : buttons)
            EXPECT_FALSE(placeIn(badge, bar).intersects(placeIn(button, bar)))
                << name << " under " << button->objectName().toStdString();
    }

    // The list keeps its rows, and the health card its chips and figures: the last operation's card is what
    // steps aside.
    EXPECT_GE(listRows(a), rowsKept());
    EXPECT_FALSE(summaryShown(a));
    QCoro::waitFor(std::move(opening));
}

// The last operation's card steps aside only while the window is too short for the list's rows beside a
// whole health card: it is back in a taller window, and once the health card is hidden.
TEST_P(WorkspaceRoomTest, TheLastOperationsCardStepsAsideOnlyWhileTheHealthCardNeedsItsRoom) {
    MainWindowAssembly& a = assemble();
    QCoro::Task<> opening = openWithEveryCard();
    settleLayout();
    ASSERT_EQ(window->size(), QSize(960, 640));
    EXPECT_FALSE(summaryShown(a));
    EXPECT_GE(listRows(a), rowsKept());

    window->resize(960, 900);
    settleLayout();
    EXPECT_TRUE(summaryShown(a));
    EXPECT_GE(listRows(a), rowsKept());
    expectChipsAndFiguresWhole(*a.workspace()->healthPanel());

    window->resize(960, 640);
    settleLayout();
    EXPECT_FALSE(summaryShown(a));
    EXPECT_GE(listRows(a), rowsKept());
    expectChipsAndFiguresWhole(*a.workspace()->healthPanel());

    a.workspace()->healthPanel()->findChild<QPushButton*>(QStringLiteral("workspace.healthPanel.close"))->click();
    settleLayout();
    EXPECT_FALSE(a.workspace()->healthPanel()->isVisible());
    EXPECT_TRUE(summaryShown(a));
    EXPECT_GE(listRows(a), rowsKept());
    QCoro::waitFor(std::move(opening));
}

// The base sizes a plain session, the suite and a desktop with larger text give.
constexpr testing::WindowLook kRoomLooks[] = {{9, false}, {10, false}, {11, false}, {9, true}, {11, true}};
INSTANTIATE_TEST_SUITE_P(Looks, WorkspaceRoomTest, ::testing::ValuesIn(kRoomLooks),
                         [](const ::testing::TestParamInfo<testing::WindowLook>& info) {
                             return testing::lookName(info.param);
                         });

}  // namespace
}  // namespace nuvra
