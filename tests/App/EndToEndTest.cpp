#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "Engine/Creation/CreationController.h"
#include "App/ApplicationShell.h"
#include "App/DesktopDriver.h"
#include "App/SettingsWindowLauncher.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Views/Browser/FileListView.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Gallery/PreviewWindow.h"
#include "Engine/Session/SessionController.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/MainWindow.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Settings/SettingsWindow.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "support/TestFiles.h"

// The whole application as a person uses it, on a real X display (Xvfb), at the window's default size: the
// shell that main() builds,
// its real file panels typed into, mouse clicks through the window at a widget's place and keys to the
// focused widget. Under the offscreen platform it skips itself.

namespace nuvra::testing {
namespace {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (the test command runs it under Xvfb)";
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(path(QStringLiteral("settings.json")));
        updates.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(404, {}); });
        shell = std::make_unique<ApplicationShell>(*m_store, loopbackShellOptions(updates, std::nullopt));
    }
    void TearDown() override {
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    QString path(const QString& relative) const { return m_folder.filePath(relative); }
    QString write(const QString& relative, const QByteArray& content) const {
        const QString file = path(relative);
        testsupport::writeFile(file, content);
        return file;
    }
    ArchiveEngine& engine() const { return shell->engine(); }
    MainWindow& window() const { return shell->mainWindow(); }
    ArchiverWorkspaceView& workspace() const { return *shell->mainWindowParts().workspace(); }

    QToolBar* toolbar() const { return workspace().toolbar(); }

    // Out of sight and back as the tray's click or a later launch brings it: the lock cover lies over the
    // files, and a click where the file list was meets the cover.
    void expectCoveredWhenBroughtBack(QAbstractItemView* files) {
        shell->showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window(), kStepTimeoutMs));
        EXPECT_TRUE(engine().session().isLockedByInactivity());
        EXPECT_TRUE(engine().openVault().isPreviewMode());
        GlobalOverlay* overlay = window().overlay();
        EXPECT_EQ(overlay->cover(), CoverKind::lock);
        ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
        QWidget* atFiles = window().childAt(files->mapTo(&window(), files->rect().center()));
        EXPECT_TRUE(atFiles == overlay || overlay->isAncestorOf(atFiles))
            << (atFiles ? atFiles->metaObject()->className() : "nothing") << " lies where the files were";
        EXPECT_FALSE(window().contentArea()->isEnabled());
    }

    // Opens the remembered vault with this password; `right` says whether it is the vault's.
    void unlockFromRecents(const QString& password, bool right = true) {
        QWidget* recent = nullptr;
        ASSERT_TRUE(waitFor([&] { return (recent = find(&window(), "sidebar.recent.row")) && recent->isVisible(); }));
        click(recent);
        enterPasswordInPrompt(password, right);
    }

    // Types the password into the unlock prompt once it shows and waits for the opening's end.
    void enterPasswordInPrompt(const QString& password, bool right = true) {
        auto* field = static_cast<QLineEdit*>(nullptr);
        ASSERT_TRUE(waitFor([&] {
            field = find<QLineEdit>(&window(), "archive.password");
            return field && field->isVisible();
        }));
        click(field);
        typeText(field, password);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitFor(
            [&] { return (engine().openVault().isPreviewMode() || engine().operations().appAlert()) && !engine().operations().isProcessing(); }));
        if (!right) {
            ASSERT_TRUE(engine().operations().appAlert().has_value());
            return;
        }
        ASSERT_FALSE(engine().operations().appAlert().has_value())
            << qPrintable(engine().operations().appAlert()->title) << ": "
            << qPrintable(engine().operations().appAlert()->message);
    }

    UpdateCheckerHarness updates;
    std::unique_ptr<ApplicationShell> shell;

    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
};

TEST_F(EndToEnd, CreateLockReopenPreviewExportCheckAndQuit) {
    const QByteArray notes = "Toplantı notları: perşembe 10:00.\n";
    const QString first = write(QStringLiteral("Belgeler/notlar.txt"), notes);
    const QString second = write(QStringLiteral("Belgeler/liste.txt"), QByteArray(40'000, 'x'));
    const QString vault = path(QStringLiteral("Kasalar/Arşiv.nv"));
    const QString exportFolder = path(QStringLiteral("Dışa"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(vault).path()));
    ASSERT_TRUE(QDir().mkpath(exportFolder));
    const QString password = QStringLiteral("çok güçlü bir parola 42");

    // The first launch: the onboarding comes up over the window and Escape skips it. The window keeps its
    // default size throughout.
    shell->showMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window(), kStepTimeoutMs));
    const QSize defaultSize = window().size();
    OnboardingView* onboarding = nullptr;
    ASSERT_TRUE(waitFor([&] { return (onboarding = visibleWindow<OnboardingView>()) != nullptr; }));
    QTest::keyClick(onboarding, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return visibleWindow<OnboardingView>() == nullptr; }));

    // Nothing is remembered unasked: the settings window's switch turns the recent vaults on.
    click(find(&window(), "sidebar.settings"));
    QWidget* settingsWindow = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settingsWindow = shell->settingsWindow().window();
        return settingsWindow && settingsWindow->isVisible();
    }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow, kStepTimeoutMs));
    click(find(settingsWindow, "settings.security.rememberRecentVaults"));
    ASSERT_TRUE(waitFor([&] { return m_store->boolValue(QStringLiteral("rememberRecentVaults")) == true; }));
    // The interface page's switch turns the animations off.
    click(find(settingsWindow, "settings.category.interface"));
    QWidget* animations = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (animations = find(settingsWindow, "settings.interface.showAnimations")) && animations->isVisible();
    }));
    click(animations);
    ASSERT_TRUE(waitFor([&] { return m_store->boolValue(QStringLiteral("showAnimations")) == false; }));
    settingsWindow->close();

    // Two files chosen through the real open panel, one at a time.
    for (const QString& file : {first, second}) {
        answerNextFilePanel(file);
        click(find(&window(), "main.chooseFiles"));
        ASSERT_TRUE(waitFor([&] { return engine().creation().stagingURLs().contains(file); }));
    }

    // The wizard: a password on the first step, then on to the review and Ctrl+Return; the save panel
    // gets the vault's place.
    click(find(&window(), "main.createVault"));
    QWidget* wizard = nullptr;
    ASSERT_TRUE(waitFor([&] { return (wizard = QApplication::activeModalWidget()) &&
                                     wizard->objectName() == QLatin1String("wizard.sheet"); }));
    // Two staged items propose one vault per item: one vault of both is chosen on the mode control.
    auto* mode = find(wizard, "wizard.mode");
    ASSERT_NE(mode, nullptr);
    click(mode->findChildren<QAbstractButton*>().value(0));
    auto* field = find<QLineEdit>(wizard, "wizard.password");
    click(field);
    typeText(field, password);
    click(find(wizard, "wizard.next"));
    // No device-owner confirmation on opening: this display has no authentication agent to answer it.
    auto* ownerCheck = find<QAbstractButton>(wizard, "wizard.touchID");
    ASSERT_NE(ownerCheck, nullptr);
    if (ownerCheck->isChecked()) click(ownerCheck);
    ASSERT_FALSE(ownerCheck->isChecked());
    for (int step = 1; step < 3; ++step) click(find(wizard, "wizard.next"));
    answerNextFilePanel(vault);
    QTest::keyClick(wizard, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] {
        return QFile::exists(vault) && !engine().operations().isProcessing() &&
               !shell->mainWindowParts().handoff()->isHandingOff();
    }));
    EXPECT_TRUE(waitFor([&] { return !engine().history().recentVaults().isEmpty(); }));
    // The staged files stay listed in the browser.
    auto* table = find<QAbstractItemView>(&window(), "browser.table");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(waitFor([&] { return table->isVisible() && table->model()->rowCount() == 2; }));

    // Open it from the recent vaults: every toolbar item is on the bar at the default size. Then lock and
    // close it from the toolbar.
    unlockFromRecents(password);
    EXPECT_EQ(engine().openVault().previewItems().size(), 2);
    // The bar is rebuilt for the open vault and laid out after that: waited for, not assumed.
    const auto lockShown = [&] {
        bool lockEnabled = false;
        for (QAction* action : toolbar()->actions()) {
            if (action->isSeparator()) continue;
            QWidget* item = toolbar()->widgetForAction(action);
            if (!item || !item->isVisible()) return false;
            if (action->objectName() == QLatin1String("main.toolbar.Kilitle & Kapat")) lockEnabled = action->isEnabled();
        }
        return lockEnabled;
    };
    EXPECT_TRUE(waitFor(lockShown));
    for (QAction* action : toolbar()->actions()) {
        if (action->isSeparator()) continue;
        QWidget* item = toolbar()->widgetForAction(action);
        EXPECT_TRUE(item && item->isVisible()) << qPrintable(action->objectName());
    }
    EXPECT_EQ(window().size(), defaultSize);
    clickToolbarItem(toolbar(), QStringLiteral("main.toolbar.Kilitle & Kapat"));
    ASSERT_TRUE(waitFor([&] { return !engine().openVault().isPreviewMode(); }));

    // A mistyped password queues the opening in the recovery centre; its replay asks for the password
    // again and the right one opens the vault and empties the queue.
    unlockFromRecents(QStringLiteral("yanlış parola"), false);
    ASSERT_TRUE(waitFor([&] { return engine().recovery().recoveryJobs().size() == 1; }));
    QWidget* alert = QApplication::activeModalWidget();
    ASSERT_NE(alert, nullptr);
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !engine().operations().appAlert().has_value(); }));
    click(find(&window(), "sidebar.recovery"));
    QPointer<QWidget> centre;
    ASSERT_TRUE(waitFor([&] { return (centre = find(&window(), "RecoveryCenterView")) && centre->isVisible(); }));
    click(find(centre, "startPauseQueueButton"));
    enterPasswordInPrompt(password);
    ASSERT_TRUE(waitFor([&] { return engine().recovery().recoveryJobs().isEmpty(); }));
    click(find(centre, "closeButton"));
    ASSERT_TRUE(waitFor([&] { return !centre || !centre->isVisible(); }));

    // Preview the notes with Space, then export them through the folder panel.
    ASSERT_TRUE(waitFor([&] { return table->isVisible() && table->model()->rowCount() == 2; }));
    int row = 0;
    while (row < 2 && table->model()->index(row, 0).data().toString() != QLatin1String("notlar.txt")) ++row;
    ASSERT_LT(row, 2);
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(table, Qt::Key_Space);
    FileListView& browser = *workspace().browser();
    ASSERT_TRUE(waitFor([&] { return (browser.gallery() && browser.gallery()->isVisible()) ||
                                     (browser.previewWindow() && browser.previewWindow()->isVisible()); }));
    QWidget* preview = browser.gallery() ? static_cast<QWidget*>(browser.gallery()) : browser.previewWindow();
    QTest::keyClick(preview, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !preview->isVisible(); }));

    answerNextFilePanel(exportFolder);
    QWidget* exportButton = nullptr;
    ASSERT_TRUE(waitFor([&] { return (exportButton = find(&window(), "browser.bar.export")) && exportButton->isVisible(); }))
        << "selected: " << qPrintable(browser.selection().value_or(QStringLiteral("none")));
    click(exportButton);
    const QString exported = QDir(exportFolder).filePath(QStringLiteral("notlar.txt"));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(exported) && !engine().operations().isProcessing(); }));
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), notes);

    // The health check from the toolbar ends verified.
    clickToolbarItem(toolbar(), QStringLiteral("main.healthCheck"));
    ASSERT_TRUE(waitFor([&] {
        if (engine().operations().isProcessing()) return false;
        const std::optional<VaultHealthReport> report = engine().health().makeHealthReport();
        return report && report->verificationStatus == VaultVerificationStatus::verified;
    }));

    // Minimised with the vault open, it comes back covered; the cover's "Kasayı Kapat" closes the vault.
    window().showMinimized();
    ASSERT_NO_FATAL_FAILURE(expectCoveredWhenBroughtBack(table));
    click(find(window().overlay(), "lock.closeVault"));
    ASSERT_TRUE(waitFor([&] { return !engine().openVault().isPreviewMode(); }));
    // Hidden, as closing the window to a tray does: covered too.
    unlockFromRecents(password);
    window().hide();
    ASSERT_NO_FATAL_FAILURE(expectCoveredWhenBroughtBack(table));

    // Ctrl+Q quits through the shutdown sequence, which empties the temporary root.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), kStepTimeoutMs));
    QTimer::singleShot(0, &window(), [this] {
        QTest::keyClick(window().windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    watchdog.start(kStepTimeoutMs);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(engine().temporaryStorage().temporaryStorageUsage().fileCount, 0);
    EXPECT_EQ(m_store->boolValue(QStringLiteral("hasCompletedOnboarding")), std::optional<bool>(true));
}

}  // namespace
}  // namespace nuvra::testing
