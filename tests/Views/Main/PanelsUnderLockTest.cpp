// The lock, whichever way it comes (the window minimised, the auto-lock timer, the screen saver's signal),
// closes every panel and prompt that a road of the toolbar, the hero, the sidebar or a menu opened over the
// window, and the flow it belonged to ends there: a panel the lock closed chooses nothing, a prompt it closed
// confirms nothing, and a panel's answer that comes after the lock acts on nothing.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFuture>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <semaphore>

#include "Core/CancellationToken.h"
#include "Core/Date.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/EngineWorkers.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Session/VaultClosing.h"
#include "Models/VaultComparisonResult.h"
#include "Models/VaultHealthReport.h"
#include "Views/Browser/FileListView.h"
#include "Views/Centres/PerformanceCenterView.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/LockWays.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Wizard/WizardPanels.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/Workspace/VaultHealthStatusPanel.h"
#include "Views/Workspace/WorkspaceHeroPanel.h"
#include "Views/support/ShownWindows.h"
#include "support/HealthControllerTestPeer.h"
#include "support/QtPrinters.h"

namespace nuvra {
namespace {

using testing::kLockWays;
using testing::LockWay;

// What a road answers its panel with.
enum class Answer { folder, file, secondVault, desktop };

// A road from the toolbar, the hero, the sidebar or a menu to a panel over the window.
struct Road {
    const char* name;
    std::function<void(MainWindowAssembly&)> open;
    Answer answer;
};

class PanelsUnderLock : public testing::MainWindowAssemblyFixture {
protected:
    void SetUp() override {
        MainWindowAssemblyFixture::SetUp();
        ASSERT_TRUE(m_out.isValid());
    }

    // The window with a real vault open in it; the screen saver's signal reaches the engine.
    MainWindowAssembly& start() {
        m_home = std::make_unique<testing::DesktopHome>(folder());
        store().setValue(QStringLiteral("showDesktopFiles"), true);
        MainWindowAssembly& a = assemble();
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        store().setValue(QStringLiteral("autoLockMinutes"), qint64(1));
        window->show();
        window->activityMonitor()->remove();  // no stray pointer events restart the countdown
        // The offscreen platform says the application is inactive for a moment whenever a sheet closes (a
        // desktop's focus handling waits that out): the lock comes here only the ways each row brings it.
        QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, window.get(), nullptr);
        engine().closing().subscribeToSleepNotifications(m_screenSaver);
        m_vault = makeVault();
        m_second = makeVault(QStringLiteral("ikinci.nv"));
        return a;
    }

    // Before each road: the vault open and unlocked with a verified check (so every certificate button is
    // there), nothing recorded, and fresh places for what a road would write.
    void ready() {
        engine().session().clearInactivityLock();
        if (!engine().openVault().isPreviewMode()) {
            open(engine(), m_vault, QStringLiteral("ana şifre"));
            OpeningFixture::settle(engine());
        }
        ASSERT_TRUE(engine().openVault().isPreviewMode());
        std::optional<VaultHealthReport> report = engine().health().makeHealthReport();
        ASSERT_TRUE(report.has_value());
        report->verificationStatus = VaultVerificationStatus::verified;
        report->checkedAt = Date::now();
        HealthControllerTestPeer::setLastHealthReport(engine().health(), report);
        HealthControllerTestPeer::setShowVaultHealthPanel(engine().health(), true);
        window->resetAutoLockCountdown();
        settle();
        ASSERT_TRUE(engine().desktopFolder().desktopAccessRequiresPermission());
        recorded.exports.clear();
        recorded.certificates.clear();
        recorded.comparisons.clear();
        ++m_row;
        m_folder = QDir(m_out.path()).filePath(QStringLiteral("hedef-%1").arg(m_row));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_file = QDir(m_folder).filePath(QStringLiteral("kayıt.md"));
    }

    QString answerFor(Answer answer) const {
        switch (answer) {
            case Answer::folder:
                return m_folder;
            case Answer::file:
                return m_file;
            case Answer::secondVault:
                return m_second;
            case Answer::desktop:
                return m_home->desktop();
        }
        return {};
    }

    void lock(LockWay way) { testing::lockBy(way, *window, engine(), m_screenSaver, [] { settle(); }); }

    // The panels and prompts still shown over the window.
    QStringList stillOpen() const {
        QStringList open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QFileDialog*>(top)) open << QStringLiteral("a file panel");
        for (QWidget* shown : testing::windowsShownOver(window.get()))
            if (!qobject_cast<QFileDialog*>(shown)) open << QString::fromLatin1(shown->metaObject()->className());
        return open;
    }

    // What a road would have done: an operation asked of the engine, or anything at the places it was given.
    QStringList acted() {
        QStringList done;
        if (!recorded.exports.isEmpty()) done << QStringLiteral("the whole vault exported");
        if (!recorded.certificates.isEmpty()) done << QStringLiteral("the certificate saved");
        if (!recorded.comparisons.isEmpty()) done << QStringLiteral("the comparison run");
        if (window->vaultActions()->comparisonPrompt()) done << QStringLiteral("the comparison's prompt shown");
        if (window->vaultActions()->comparisonKeyfile()) done << QStringLiteral("the comparison's key file taken");
        if (engine().operations().isProcessing()) done << QStringLiteral("an operation started");
        if (!QDir(m_folder).isEmpty()) done << QStringLiteral("something written");
        if (!engine().desktopFolder().desktopAccessRequiresPermission()) done << QStringLiteral("the Desktop granted");
        return done;
    }

    // Clears what a row left over the window.
    void clearRow() {
        window->vaultActions()->cancelVaultComparison();
        engine().health().dismissComparisonResult();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<QFileDialog*>(top); panel && panel->isVisible()) panel->reject();
        for (QDialog* sheet : window->findChildren<QDialog*>())
            if (sheet->isVisible() && !qobject_cast<QFileDialog*>(sheet)) sheet->close();
        engine().operations().dismissAlert();
        settle();
    }

    QPushButton* button(QWidget* in, const char* name) const {
        auto* found = in ? in->findChild<QPushButton*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        if (found) EXPECT_TRUE(found->isEnabled()) << name;
        return found;
    }
    void click(QWidget* in, const char* name) {
        if (QPushButton* found = button(in, name)) found->click();
    }
    static void triggerToolbar(MainWindowAssembly& a, const char* title) {
        auto* action =
            a.workspace()->toolbar()->findChild<QAction*>(QStringLiteral("main.toolbar.") + QString::fromUtf8(title));
        ASSERT_NE(action, nullptr) << title;
        ASSERT_TRUE(action->isEnabled()) << title;
        action->trigger();
    }

    // Every road that asks through a panel, with the panel's answer.
    std::vector<Road> panelRoads() {
        return {
            {"the toolbar's Tümünü Çıkart", [](MainWindowAssembly& a) { triggerToolbar(a, "Tümünü Çıkart"); },
             Answer::folder},
            {"the toolbar's Doğrulama Sertifikası",
             [](MainWindowAssembly& a) { triggerToolbar(a, "Doğrulama Sertifikası"); }, Answer::file},
            {"the toolbar's Karşılaştır", [](MainWindowAssembly& a) { triggerToolbar(a, "Karşılaştır"); },
             Answer::secondVault},
            {"the hero's Tümünü Çıkart",
             [this](MainWindowAssembly& a) { click(a.workspace()->hero(), "main.extractAll"); }, Answer::folder},
            {"the hero's Karşılaştır",
             [this](MainWindowAssembly& a) { click(a.workspace()->hero(), "workspace.hero.Karşılaştır"); },
             Answer::secondVault},
            {"the health panel's certificate",
             [this](MainWindowAssembly& a) {
                 click(a.workspace()->healthPanel(), "workspace.healthPanel.certificate");
             },
             Answer::file},
            {"the sidebar's performance centre, its certificate",
             [this](MainWindowAssembly& a) {
                 emit a.sidebar()->performanceCenterRequested();
                 settle();
                 click(window->findChild<PerformanceCenterView*>(), "certificateButton");
             },
             Answer::file},
            {"the comparison result's report",
             [this](MainWindowAssembly& a) {
                 HealthControllerTestPeer::setLatestComparisonResult(
                     engine().health(), VaultComparisonResult({}, {}, QStringLiteral("a.nv"), QStringLiteral("b.nv"),
                                                              Date::fromUnixSeconds(1'700'000'000)));
                 settle();
                 click(a.comparisonSheet(), "saveReportButton");
             },
             Answer::file},
            {"the sidebar's Masaüstü Erişimi Ver",
             [this](MainWindowAssembly& a) { click(a.sidebar(), "sidebar.desktop.grant"); }, Answer::desktop},
            {"the browser's item menu, Dışa Aktar",
             [this](MainWindowAssembly& a) {
                 FileListView* browser = a.workspace()->browser();
                 std::optional<ArchiveItem> file;
                 for (const ArchiveItem& item : engine().openVault().previewItems())
                     if (!item.isDirectory) file = item;
                 ASSERT_TRUE(file.has_value());
                 const std::unique_ptr<QMenu> menu(browser->itemContextMenu(*file, browser));
                 QAction* exportItem = nullptr;
                 for (QAction* action : menu->actions())
                     if (action->text() == QStringLiteral("Dışa Aktar...")) exportItem = action;
                 ASSERT_NE(exportItem, nullptr);
                 exportItem->trigger();
             },
             Answer::folder},
        };
    }

    // Opens the comparison's password prompt for the second vault, its panel answered at once.
    void openComparisonPrompt(MainWindowAssembly& a, const std::function<void(const QString&)>& answerPanel) {
        triggerToolbar(a, "Karşılaştır");
        answerPanel(m_second);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->vaultActions()->comparisonPrompt() != nullptr; }, 30'000));
        settle();
        ASSERT_TRUE(window->vaultActions()->comparisonPrompt()->isVisible());
        window->vaultActions()->comparisonPrompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    }

    std::unique_ptr<testing::DesktopHome> m_home;
    SleepSource m_screenSaver;
    QTemporaryDir m_out;
    QString m_vault;
    QString m_second;
    QString m_folder;
    QString m_file;
    int m_row = 0;
};

// The file panel shown now, once it shows.
QFileDialog* shownPanel() {
    QFileDialog* panel = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(top); found && found->isVisible()) panel = found;
            return panel != nullptr;
        },
        60'000);
    return panel;
}

// Answers the shown panel as a person typing the path and pressing Return would.
void typeIntoPanel(const QString& path) {
    QFileDialog* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

// The panels Qt draws itself: the lock closes each one the roads open, and the comparison's prompt and its
// key-file panel; nothing the roads were for happens, and a late confirmation of the prompt finds nothing.
TEST_F(PanelsUnderLock, TheLockClosesThePanelsAndPromptsTheRoadsOpened) {
    SystemFileDialogs realPanels(false);
    FileDialogPanels realWizardPanels(true);
    windowDialogs = &realPanels;
    wizardPanels = &realWizardPanels;
    MainWindowAssembly& a = start();
    std::vector<Road> roads = panelRoads();
    roads.push_back({"the comparison's password prompt",
                     [&](MainWindowAssembly& assembly) { openComparisonPrompt(assembly, typeIntoPanel); },
                     Answer::secondVault});
    roads.push_back({"the comparison prompt's key-file panel",
                     [&](MainWindowAssembly& assembly) {
                         openComparisonPrompt(assembly, typeIntoPanel);
                         click(window->vaultActions()->comparisonPrompt(), "archive.chooseKeyfile");
                     },
                     Answer::file});
    for (const auto& way : kLockWays) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + ", locked by " + way.name);
            ready();
            road.open(a);
            settle();
            ASSERT_FALSE(stillOpen().isEmpty()) << "the road opened nothing";
            lock(way.way);
            EXPECT_EQ(stillOpen(), QStringList());
            // A confirmation that arrives after the lock (a click queued behind it) finds nothing to confirm.
            window->vaultActions()->compareWithPendingVault();
            settle();
            EXPECT_EQ(acted(), QStringList());
            clearRow();
        }
    }
}

// A panel whose answer comes only after the lock (the desktop's own panel, out of the window's reach): the
// flow drops the answer; and a comparison whose second vault is still being read when the lock comes never
// shows its prompt.
TEST_F(PanelsUnderLock, AnAnswerThatComesAfterTheLockActsOnNothing) {
    MainWindowAssembly& a = start();
    for (const auto& way : kLockWays) {
        for (const Road& road : panelRoads()) {
            SCOPED_TRACE(std::string(road.name) + ", locked by " + way.name);
            ready();
            dialogs.holding = true;
            road.open(a);
            settle();
            ASSERT_EQ(dialogs.heldCount(), 1) << "the road asked no panel";
            lock(way.way);
            dialogs.answers = {answerFor(road.answer)};
            dialogs.release();
            dialogs.holding = false;
            settle();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->vaultActions()->runningProbes() == 0; }, 30'000));
            settle();
            EXPECT_EQ(acted(), QStringList());
            EXPECT_EQ(stillOpen(), QStringList());
            clearRow();
        }
        SCOPED_TRACE(std::string("the second vault being read, locked by ") + way.name);
        ready();
        // The general worker held, so the header read waits behind it until the lock has come.
        std::binary_semaphore held(0);
        QFuture<int> holding = engine().workers().background().run(CancellationToken(), [&held] {
            held.acquire();
            return 0;
        });
        dialogs.answers = {m_second};
        triggerToolbar(a, "Karşılaştır");
        EXPECT_EQ(window->vaultActions()->runningProbes(), 1);
        lock(way.way);
        held.release();
        holding.waitForFinished();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->vaultActions()->runningProbes() == 0; }, 30'000));
        settle();
        EXPECT_EQ(acted(), QStringList());
        EXPECT_EQ(stillOpen(), QStringList());
        clearRow();
    }
}

}  // namespace
}  // namespace nuvra
