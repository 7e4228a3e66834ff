#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/EmptyDropZoneView.h"
#include "Views/Browser/FileListView.h"
#include "Views/Browser/SecureNotesPanel.h"
#include "Views/Centres/HistoryCenterView.h"
#include "Views/Centres/RecoveryCenterView.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/InactivityLockCover.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/Workspace/OperationSummaryCard.h"
#include "Views/Workspace/VaultHealthStatusPanel.h"
#include "Views/Workspace/WorkspaceHeroPanel.h"
#include "support/CreationControllerTestPeer.h"
#include "support/HealthControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"
#include "support/TestFiles.h"
#include "support/WidgetPlace.h"

namespace nuvra {
namespace {

using testing::placeIn;

class MainWindowAssemblyTest : public testing::MainWindowAssemblyFixture {
protected:
    static bool visibleIn(QWidget* widget, QWidget* window) { return widget->isVisibleTo(window); }
};

TEST_F(MainWindowAssemblyTest, ThePiecesTakeTheirSlotsAndTheColumnFollowsTheEngine) {
    MainWindowAssembly& a = assemble();
    MainWindow& w = *window;
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("sidebarPlaceholder")), nullptr);
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("workspacePlaceholder")), nullptr);
    EXPECT_EQ(a.sidebar()->window(), &w);
    EXPECT_EQ(a.workspace()->window(), &w);
    EXPECT_EQ(a.workspace()->toolbar()->parentWidget(), &w);
    EXPECT_EQ(w.toolBarArea(a.workspace()->toolbar()), Qt::TopToolBarArea);
    w.show();
    settle();

    ArchiverWorkspaceView& column = *a.workspace();
    auto pane = [&] { return static_cast<QStackedWidget*>(column.browser()->parentWidget())->currentWidget(); };
    // Nothing staged: the drop zone, no notes, no health card, no summary.
    EXPECT_EQ(pane(), column.dropZone());
    EXPECT_FALSE(visibleIn(column.notesPanel(), &w));
    EXPECT_FALSE(visibleIn(column.healthPanel(), &w));
    EXPECT_EQ(column.summaryCard(), nullptr);

    // Notes alone show the notes panel beside the drop zone; a staged file brings the browser.
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine().creation(), QStringLiteral("not"));
    settle();
    EXPECT_EQ(pane(), column.dropZone());
    EXPECT_TRUE(visibleIn(column.notesPanel(), &w));
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine().creation(),
                                                               QStringList{QStringLiteral("/tmp/a.txt")});
    settle();
    EXPECT_EQ(pane(), column.browser());

    // An open vault asking for the health card shows it.
    OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    HealthControllerTestPeer::setShowVaultHealthPanel(engine().health(), true);
    settle();
    EXPECT_TRUE(visibleIn(column.healthPanel(), &w));
    HealthControllerTestPeer::setShowVaultHealthPanel(engine().health(), false);
    settle();
    EXPECT_FALSE(visibleIn(column.healthPanel(), &w));

    // A finished operation's card; closing it clears the engine's summary.
    OperationSummary summary;
    summary.id = QUuid::createUuid();
    summary.kind = OperationSummary::Kind::created;
    summary.title = QStringLiteral("Kasa oluşturuldu");
    OperationControllerTestPeer::setLastOperationSummary(engine().operations(), summary);
    settle();
    ASSERT_NE(column.summaryCard(), nullptr);
    QPointer<OperationSummaryCard> card = column.summaryCard();
    emit card->dismissed();
    settle();
    EXPECT_FALSE(engine().operations().lastOperationSummary().has_value());
    EXPECT_TRUE(card.isNull());

    // The window's drop flag reaches the drop zone.
    OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), false);
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine().creation(), QStringList());
    settle();
    emit w.targetedChanged(true);
    EXPECT_TRUE(column.dropZone()->isTargeted());
}

// The lock's "Kasa kilitlendi." lasts as long as the lock: once the cover's unlock succeeds, the status
// bar says again what it said before, unless something newer came meanwhile.
TEST_F(MainWindowAssemblyTest, TheStatusBarDropsTheLocksTextOnceUnlocked) {
    const struct {
        const char* name;
        std::function<void(ArchiveEngine&)> lock;
        std::function<void(ArchiveEngine&)> whileLocked;
        QString after;
    } cases[] = {
        {"the inactivity countdown",
         [](ArchiveEngine& e) { e.session().lockByInactivity(); },
         {},
         QStringLiteral("Kasa açıldı.")},
        {"the window left",
         [](ArchiveEngine& e) { e.session().handleAppBackgrounded(); },
         {},
         QStringLiteral("Kasa açıldı.")},
        {"an operation that ends under the lock", [](ArchiveEngine& e) { e.session().lockByInactivity(); },
         [](ArchiveEngine& e) {
             e.operations().beginProcessing(QStringLiteral("Dışa aktarılıyor..."));
             e.operations().finishProcessing(QStringLiteral("Dışa aktarma tamamlandı."));
         },
         QStringLiteral("Dışa aktarma tamamlandı.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assemble();
        MainWindow& w = *window;
        w.show();
        engine().deviceOwner().setCheck([](std::function<void(bool)> reply) { reply(true); });
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
        engine().operations().beginProcessing(QStringLiteral("Kasa açılıyor..."));
        engine().operations().finishProcessing(QStringLiteral("Kasa açıldı."));
        settle();
        auto* status = w.findChild<ElidedLabel*>(QStringLiteral("main.status"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), QStringLiteral("Kasa açıldı."));

        c.lock(engine());
        if (c.whileLocked) c.whileLocked(engine());
        w.refreshNow();
        settle();
        auto* unlock = w.overlay()->lockCover()->findChild<QPushButton*>(QStringLiteral("lock.unlock"));
        ASSERT_NE(unlock, nullptr);
        QTest::mouseClick(unlock, Qt::LeftButton);
        settle();
        EXPECT_FALSE(engine().session().isLockedByInactivity());
        EXPECT_EQ(status->text(), c.after);
        window.reset();
    }
}

TEST_F(MainWindowAssemblyTest, AComparisonResultOpensItsSheetAndClosingItClearsTheResult) {
    assemble();
    window->show();
    const Date at = Date::fromUnixSeconds(1'700'000'000);
    HealthControllerTestPeer::setLatestComparisonResult(
        engine().health(), VaultComparisonResult({}, {}, QStringLiteral("a.nv"), QStringLiteral("b.nv"), at));
    settle();
    QPointer<VaultComparisonResultView> sheet = parts->comparisonSheet();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    sheet->close();
    settle();
    EXPECT_FALSE(engine().health().latestComparisonResult().has_value());
    EXPECT_TRUE(parts->comparisonSheet() == nullptr || !parts->comparisonSheet()->isVisible());
}

TEST_F(MainWindowAssemblyTest, CentresOpenAsSheetsAndReopenAfterClosingAndTheFooterReachesSettings) {
    MainWindowAssembly& a = assemble();
    window->show();
    for (int round = 0; round < 2; ++round) {
        emit a.sidebar()->historyCenterRequested();
        settle();
        auto* history = window->findChild<HistoryCenterView*>();
        ASSERT_NE(history, nullptr) << "round " << round;
        EXPECT_TRUE(history->isVisible());
        EXPECT_EQ(history->windowModality(), Qt::WindowModal);
        history->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->findChild<HistoryCenterView*>(), nullptr);
    }
    emit a.sidebar()->recoveryCenterRequested();
    settle();
    EXPECT_NE(window->findChild<RecoveryCenterView*>(), nullptr);
    emit a.sidebar()->settingsRequested();
    EXPECT_EQ(settingsShown, 1);
}

TEST_F(MainWindowAssemblyTest, OnboardingShowsOnTheFirstLaunchOnlyUntilItIsCompleted) {
    assemble();
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts->onboarding() != nullptr; }, 60'000));
    QPointer<OnboardingView> sheet = parts->onboarding();
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();
    EXPECT_EQ(store().boolValue(QStringLiteral("hasCompletedOnboarding")), std::optional<bool>(true));
    // Shown again: nothing to present any more.
    window->hide();
    window->show();
    QTest::qWait(450);
    EXPECT_TRUE(parts->onboarding() == nullptr || !parts->onboarding()->isVisible());
}

TEST_F(MainWindowAssemblyTest, CreateAndBatchOpenTheWizardAndOpeningsGoThroughTheHandOff) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine().creation(),
                                                               QStringList{QStringLiteral("/tmp/a.txt")});
    settle();
    auto* create = a.workspace()->hero()->findChild<QPushButton*>(QStringLiteral("main.createVault"));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);
    settle();
    ASSERT_NE(a.handoff()->wizard(), nullptr);
    EXPECT_EQ(a.handoff()->draft().packagingMode, PackagingMode::single);
    a.handoff()->cancelPackagingSheet();
    settle();
    ASSERT_EQ(a.handoff()->wizard(), nullptr);

    nuvra::testing::CreationControllerTestPeer::setStagingURLs(
        engine().creation(), QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")});
    settle();
    // The toolbar's batch item opens the wizard for one vault per item.
    QAction* batch = nullptr;
    for (QAction* item : a.workspace()->toolbar()->actions())
        if (item->objectName() == QStringLiteral("main.toolbar.Toplu Kasa")) batch = item;
    ASSERT_NE(batch, nullptr);
    batch->trigger();
    settle();
    ASSERT_NE(a.handoff()->wizard(), nullptr);
    EXPECT_EQ(a.handoff()->draft().packagingMode, PackagingMode::batch);
    a.handoff()->cancelPackagingSheet();
    settle();

    // Idle: an opening goes straight to the opening route (a plain file is staged).
    const QString plain = stage(QStringLiteral("extra"), {{QStringLiteral("c.txt"), "c"}}) + QStringLiteral("/c.txt");
    window->openLocations({plain});
    waitForProbes();
    settle();
    EXPECT_TRUE(engine().creation().stagingURLs().contains(plain));
}

// A key file belongs to the request it was given with: one chosen for an unlock or a comparison is not
// the next vault's, a prompt does not take away the one the wizard holds, and closing the vault does.
TEST_F(MainWindowAssemblyTest, AKeyFileStaysWithTheRequestItWasGivenFor) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    // The offscreen platform says the application is inactive for a moment as a sheet closes; the lock that
    // would bring (closing the wizard) is not what this test is about.
    store().setValue(QStringLiteral("lockWhenBackgrounded"), false);
    window->show();
    const QString key = QDir(folder()).filePath(QStringLiteral("anahtar.key"));
    testing::writeFile(key, "anahtar");
    SingleVaultPackagingRequest keyed =
        request(QStringLiteral("anahtarlı.nv"), {stage(QStringLiteral("anahtarlı"), {{QStringLiteral("a.txt"), "a"}})});
    keyed.keyfileURL = key;
    const QString vault = pack(keyed);
    const QString second = makeVault(QStringLiteral("ikinci.nv"));
    const QString wizardKey = QStringLiteral("/anahtarlar/yeni-kasa.key");
    // The wizard as it opens next: its key file, then closed again.
    auto wizardKeyfile = [&]() -> std::optional<QString> {
        a.handoff()->openPackagingSheet();
        settle();
        if (!a.handoff()->wizard()) return QStringLiteral("(no wizard)");
        std::optional<QString> shown = a.handoff()->wizard()->session().context().selectedKeyfile;
        a.handoff()->cancelPackagingSheet();
        settle();
        return shown;
    };

    // The unlock prompt's key file opens its vault and goes nowhere else.
    window->openLocations({vault});
    waitForProbes();
    ASSERT_NE(window->opening()->prompt(), nullptr);
    dialogs.answers = {key};
    window->opening()->selectUnlockKeyfile();
    window->opening()->prompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    window->opening()->unlockPendingArchive();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine().openVault().isPreviewMode() && !engine().operations().isProcessing(); }, 60'000));
    OpeningFixture::settle(engine());
    EXPECT_EQ(engine().openVault().activeArchiveURL(), std::optional<QString>(vault));
    EXPECT_EQ(wizardKeyfile(), std::nullopt);

    // The comparison prompt's key file goes with its comparison only.
    dialogs.answers = {second};
    window->vaultActions()->promptVaultComparison();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->vaultActions()->comparisonPrompt() != nullptr; }, 30'000));
    dialogs.answers = {key};
    window->vaultActions()->selectComparisonKeyfile();
    window->vaultActions()->comparisonPrompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    window->vaultActions()->compareWithPendingVault();
    ASSERT_EQ(recorded.comparisons.size(), 1);
    EXPECT_EQ(recorded.comparisons[0].keyfile, std::optional<QString>(key));
    EXPECT_EQ(wizardKeyfile(), std::nullopt);

    // The wizard's own key file outlives a cancelled wizard and an unlock prompt for another vault.
    a.handoff()->openPackagingSheet();
    settle();
    ASSERT_NE(a.handoff()->wizard(), nullptr);
    a.handoff()->wizard()->session().setKeyfile(wizardKey);
    a.handoff()->cancelPackagingSheet();
    settle();
    window->openLocations({second});
    waitForProbes();
    ASSERT_NE(window->opening()->prompt(), nullptr);
    EXPECT_EQ(window->opening()->prompt()->content().keyfileName, std::nullopt);
    window->opening()->cancelPendingArchive();
    EXPECT_EQ(wizardKeyfile(), std::optional<QString>(wizardKey));

    // Closing the vault lets it go, as it lets go of the carrier picture and the notes.
    engine().closing().lockVault();
    settle();
    EXPECT_EQ(wizardKeyfile(), std::nullopt);
}

// At the window's default size with a vault open: every toolbar item shows on the bar (none behind the
// overflow), the breadcrumbs get the room the row leaves them up to their limit, and selecting a row shows
// the selection bar with all its buttons in view without moving the rows under the pointer while a double
// click may still come.
TEST_F(MainWindowAssemblyTest, AtTheDefaultSizeEverythingIsInReachAndASelectionMovesNoRowUnderADoubleClick) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    const QSize defaultSize = window->size();
    const QString vault = pack(
        request(QStringLiteral("kasa.nv"),
                {stage(QStringLiteral("Belgeler Arşivi"), {{QStringLiteral("Yıllık Raporlar/rapor-2025.txt"), "rapor"},
                                                           {QStringLiteral("Yıllık Raporlar/özet.md"), "özet"}})}));
    QCoro::Task<> opening =
        engine().openVault().open({vault, testing::secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine().openVault().isPreviewMode() && !engine().operations().isProcessing(); }, 60'000));
    engine().openVault().showFolder(QStringLiteral("Belgeler Arşivi/Yıllık Raporlar"));
    settle();
    QTest::qWait(50);
    ASSERT_EQ(window->size(), defaultSize);

    QToolBar* toolbar = a.workspace()->toolbar();
    int items = 0;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator()) continue;
        ++items;
        QWidget* item = toolbar->widgetForAction(action);
        ASSERT_NE(item, nullptr) << action->text().toStdString();
        EXPECT_TRUE(item->isVisible()) << action->text().toStdString();
        EXPECT_LE(item->geometry().right(), toolbar->contentsRect().right()) << action->text().toStdString();
    }
    EXPECT_GE(items, 9);  // the hint and the vault's items

    FileListView* browser = a.workspace()->browser();
    auto* crumbs = browser->header()->findChild<QWidget*>(QStringLiteral("browser.crumbs"));
    ASSERT_NE(crumbs, nullptr);
    // Beside the notes the row is short: the root and the current folder show inside the trail, and a
    // folder that gave way is stood for by the "…".
    const QList<QToolButton*> trail = browser->header()->crumbButtons();
    auto* ellipsis = browser->header()->findChild<QToolButton*>(QStringLiteral("browser.crumb.ellipsis"));
    ASSERT_NE(ellipsis, nullptr);
    for (QToolButton* crumb : trail) {
        if (!crumb->isVisible()) {
            EXPECT_TRUE(ellipsis->isVisible()) << crumb->text().toStdString() << " gone without a trace";
            continue;
        }
        EXPECT_TRUE(crumbs->rect().contains(placeIn(crumb, crumbs))) << crumb->text().toStdString();
    }
    EXPECT_TRUE(trail.first()->isVisible());
    EXPECT_TRUE(trail.last()->isVisible());

    auto* table = browser->findChild<QAbstractItemView*>(QStringLiteral("browser.table"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    const QModelIndex first = table->model()->index(0, 0);
    const QPoint before = table->viewport()->mapTo(window.get(), table->visualRect(first).center());
    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
    settle();
    QTest::qWait(50);
    ASSERT_TRUE(browser->selectedItem().has_value());
    if (sinceClick.elapsed() < QApplication::doubleClickInterval())
        EXPECT_EQ(table->viewport()->mapTo(window.get(), table->visualRect(first).center()), before);
    auto* bar = browser->findChild<QWidget*>(QStringLiteral("browser.selectionBar"));
    ASSERT_NE(bar, nullptr);
    // The bar's band opens once a second click can no longer come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 60'000));
    settle();
    QWidget* barArea = bar->parentWidget()->parentWidget();  // the scroll area around the bar
    for (const char* name : {"browser.bar.preview", "browser.bar.extractAndOpen", "browser.bar.export"}) {
        auto* button = bar->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        const QRect shown(button->mapTo(barArea, QPoint(0, 0)), button->size());
        EXPECT_TRUE(barArea->rect().contains(shown))
            << name << " ends at " << shown.right() << " in a band " << barArea->width() << " wide";
    }
    // The buttons keep their titles at the default size; in a narrower window they show their symbols alone
    // and their titles as tooltips.
    const struct {
        int width;
        bool titled;
    } widths[] = {{defaultSize.width(), true}, {window->minimumWidth(), false}, {defaultSize.width(), true}};
    for (const auto& at : widths) {
        window->resize(at.width, defaultSize.height());
        settle();
        QTest::qWait(20);
        settle();
        for (const auto& [name, title] :
             {std::pair{"browser.bar.preview", "Önizle"}, std::pair{"browser.bar.extractAndOpen", "Çıkar ve Aç"},
              std::pair{"browser.bar.export", "Dışa Aktar"}}) {
            SCOPED_TRACE(::testing::Message()
                         << name << " in a window " << at.width << " wide, a bar " << bar->width() << " wide");
            auto* button = bar->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr);
            const QString expected = QString::fromUtf8(title);
            EXPECT_EQ(button->text().toStdString(), at.titled ? expected.toStdString() : std::string());
            EXPECT_EQ(button->toolTip().toStdString(), at.titled ? std::string() : expected.toStdString());
            EXPECT_FALSE(button->icon().isNull());
            if (at.titled) {
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(expected)) << "a cut title";
            }
            const QRect shown(button->mapTo(barArea, QPoint(0, 0)), button->size());
            EXPECT_TRUE(barArea->rect().contains(shown)) << "ends at " << shown.right();
        }
        for (const char* name : {"browser.badge.scope", "browser.badge.kind"}) {
            auto* badge = bar->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(badge, nullptr) << name;
            auto* view = badge->parentWidget()->parentWidget();  // the info area's viewport
            EXPECT_TRUE(view->rect().contains(placeIn(badge, view)))
                << name << " clipped in a window " << at.width << " wide: " << placeIn(badge, view).right() << " of "
                << view->width();
        }
    }
    QCoro::waitFor(std::move(opening));
}

// Fault: closing the vault emptied the browser's list and nothing rebuilt it for the staging list, so the
// browser said "Bu klasörde öğe yok" under a header counting the staged items.
TEST_F(MainWindowAssemblyTest, ClosingTheVaultListsTheStagedItemsAgain) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    const QString files =
        stage(QStringLiteral("hazır"), {{QStringLiteral("bir.txt"), "1"}, {QStringLiteral("iki.txt"), "2"}});
    ASSERT_EQ(
        engine().creation().stageLocations({files + QStringLiteral("/bir.txt"), files + QStringLiteral("/iki.txt")}),
        2);
    const QString vault = makeVault();
    FileListView* browser = a.workspace()->browser();
    const struct {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"Kilitle & Kapat",
         [&] {
             auto* lock = a.workspace()->toolbar()->findChild<QAction*>(QStringLiteral("main.toolbar.Kilitle & Kapat"));
             ASSERT_NE(lock, nullptr);
             lock->trigger();
         }},
        {"Kasayı Kapat",
         [&] {
             engine().session().handleAppBackgrounded();
             settle();
             ASSERT_EQ(window->overlay()->cover(), CoverKind::lock);
             auto* close = window->findChild<QPushButton*>(QStringLiteral("lock.closeVault"));
             ASSERT_NE(close, nullptr);
             ASSERT_TRUE(close->isVisible());
             QTest::mouseClick(close, Qt::LeftButton);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        open(engine(), vault, QStringLiteral("ana şifre"));
        OpeningFixture::settle(engine());
        ASSERT_TRUE(engine().openVault().isPreviewMode());
        settle();
        ASSERT_EQ(browser->model()->rowCount(), 1);  // the vault's a.txt
        way.close();
        settle();
        ASSERT_FALSE(engine().openVault().isPreviewMode());
        EXPECT_EQ(static_cast<QStackedWidget*>(browser->parentWidget())->currentWidget(), browser);
        EXPECT_EQ(browser->model()->rowCount(), 2);
        EXPECT_FALSE(browser->findChild<QWidget*>(QStringLiteral("browser.empty"))->isVisible());
    }
}

}  // namespace
}  // namespace nuvra
