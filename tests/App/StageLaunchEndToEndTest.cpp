#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "App/ApplicationShell.h"
#include "App/DesktopDriver.h"
#include "App/LaunchHandOver.h"
#include "App/UpdateCheckerSupport.h"
#include "App/X11Desktop.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Platform/PrivateRuntimeFolder.h"
#include "Platform/SingleInstanceChannel.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/PasswordPromptSheet.h"
#include "Views/Main/VaultOpeningController.h"
#include "Views/MainWindow.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "support/CatalogVaultWriter.h"
#include "support/TestFiles.h"

// A later launch of the built binary beside a running instance, on a real X display (Xvfb) with no window
// manager: the file manager's "add to a vault" action (`nuvra --stage`) hands a vault file and two pictures
// over, which the instance stages (the vault is not unlocked) suggesting one vault per item; and a launch
// with a vault hands it over to be opened.

namespace nuvra::testing {
namespace {

class StageLaunchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (the test command runs it under Xvfb)";
        ASSERT_TRUE(m_folder.isValid() && m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        updates.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(404, {}); });
        shell = std::make_unique<ApplicationShell>(*m_store, loopbackShellOptions(updates, std::nullopt));
    }
    void TearDown() override {
        m_instance.reset();
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    // Runs the built binary as a later launch with these arguments and waits for it to end.
    void launchBeside(const QStringList& arguments) {
        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        launch.setProcessEnvironment(environment);
        launch.start(QStringLiteral(NUVRA_APP_BINARY), arguments);
        ASSERT_TRUE(waitFor([&] { return launch.state() == QProcess::NotRunning; }));
        EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().constData();
    }

    // The instance listening, its window shown and the first launch's onboarding skipped.
    MainWindow& listenAndShow(const QStringList& ownFiles) {
        const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
        EXPECT_TRUE(socketFolder);
        m_instance = std::make_unique<SingleInstanceChannel>(socketFolder.value_or(m_runtime.path()));
        SingleInstanceChannel& instance = *m_instance;
        routeLaunchHandOvers(instance, *shell);
        EXPECT_EQ(instance.forwardOrListen(ownFiles, HandOver::open), SingleInstanceChannel::Outcome::listening);
        shell->showMainWindow();
        MainWindow& window = shell->mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        OnboardingView* onboarding = nullptr;
        EXPECT_TRUE(waitFor([&] { return (onboarding = visibleWindow<OnboardingView>()) != nullptr; }));
        if (onboarding) QTest::keyClick(onboarding, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return visibleWindow<OnboardingView>() == nullptr; }));
        return window;
    }

    // A vault of the password "ana parola" with a catalog, under this name.
    QString vaultNamed(const QString& name) const {
        const QString vault = m_folder.filePath(name);
        writeVaultWithCatalog(vault, QByteArray(64, 'z'), QStringLiteral("ana parola"), std::nullopt);
        return vault;
    }

    QString picture(const QString& name) const {
        const QString file = m_folder.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    // A later launch's prompt over the wizard an earlier one left open, the window minimised between them.
    void promptOverTheWizard(bool windowTakesFocus);

    UpdateCheckerHarness updates;
    std::unique_ptr<ApplicationShell> shell;
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<SingleInstanceChannel> m_instance;
};

TEST_F(StageLaunchEndToEnd, TheLaunchersStageActionStagesAVaultAndPicturesAndSuggestsOneVaultEach) {
    MainWindow& window = listenAndShow({});

    const QString vault = m_folder.filePath(QStringLiteral("Arşiv.nv"));
    testsupport::writeFile(vault, QByteArray("NVAR") + QByteArray(4096, '\x5a'));
    const QStringList staged{vault, picture(QStringLiteral("deniz.png")), picture(QStringLiteral("dağ.jpg"))};
    launchBeside(QStringList{QStringLiteral("--stage")} + staged);

    ASSERT_TRUE(waitFor([&] { return shell->engine().creation().stagingURLs() == staged; }));
    EXPECT_EQ(shell->engine().operations().statusMessage(),
              localizedCount("%d öğe dosya yöneticisinden eklendi.", 3, 3));
    // The suggestion opens the wizard with one vault per item; no unlock prompt came up for the vault.
    VaultCreationHandoff& handoff = *shell->mainWindowParts().handoff();
    ASSERT_TRUE(waitFor([&] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String("wizard.sheet");
    }));
    EXPECT_EQ(handoff.draft().packagingMode, PackagingMode::batch);
    auto* prompt = find<QLineEdit>(&window, "archive.password");
    EXPECT_TRUE(prompt == nullptr || !prompt->isVisible());
    handoff.cancelPackagingSheet();
}

// A plain launch with pictures and a note: the pictures hold no vault, so all three are staged as one
// hand-over, counted once.
TEST_F(StageLaunchEndToEnd, ALaunchWithPicturesAndANoteStagesAllAndCountsThemOnce) {
    listenAndShow({});

    const QString note = m_folder.filePath(QStringLiteral("not.md"));
    testsupport::writeFile(note, "# Notlar\n");
    const QStringList handed{picture(QStringLiteral("foto.jpg")), picture(QStringLiteral("foto.png")), note};
    launchBeside(handed);

    ASSERT_TRUE(waitFor([&] { return shell->engine().creation().stagingURLs().size() == 3; }));
    EXPECT_EQ(shell->engine().creation().stagingURLs(), handed);
    EXPECT_EQ(shell->engine().operations().statusMessage(),
              localizedCount("%d öğe dosya yöneticisinden eklendi.", 3, 3));
}

// The launch with a vault asks for its password; a second launch with the same vault, while that prompt is
// open, brings the window forward without burying the prompt under it, and the password typed next goes to
// the prompt.
TEST_F(StageLaunchEndToEnd, ASecondLaunchWithTheVaultKeepsItsOpenPasswordPromptAboveTheWindow) {
    const QString vault = vaultNamed(QStringLiteral("Kasa.nv"));
    MainWindow& window = listenAndShow({vault});
    PasswordPromptSheet* prompt = nullptr;
    ASSERT_TRUE(waitFor([&] { return (prompt = visibleWindow<PasswordPromptSheet>()) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return isAbove(*prompt, window); }));

    QSignalSpy routed(window.opening(), &VaultOpeningController::locationRouted);
    launchBeside({vault});
    ASSERT_TRUE(waitFor([&] { return routed.count() == 1; }));
    EXPECT_EQ(visibleWindow<PasswordPromptSheet>(), prompt);
    EXPECT_TRUE(isAbove(*prompt, window));
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == prompt; }));
}


// A launch with a vault while the window is off the screen brings the window back with the prompt; a click
// on the tray icon brings both back while the prompt is open, and the window again once the prompt is done.
void handOverAndTrayBringTheWindowBack(ApplicationShell& shell, MainWindow& window, const QString& vault,
                                       const std::function<void(const QStringList&)>& launch, bool sayIconic) {
    ASSERT_TRUE(minimise(window, sayIconic));
    launch({vault});
    PasswordPromptSheet* prompt = nullptr;
    ASSERT_TRUE(waitFor([&] { return (prompt = visibleWindow<PasswordPromptSheet>()) != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return isOnScreen(window) && isOnScreen(*prompt); })) << "after the hand-over";
    sayShown(window);
    sayShown(*prompt);

    ASSERT_TRUE(minimise(*prompt, sayIconic));
    ASSERT_TRUE(minimise(window, sayIconic));
    ASSERT_FALSE(isOnScreen(*prompt));
    shell.handleTrayActivation(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(waitFor([&] { return isOnScreen(window) && isOnScreen(*prompt); })) << "a tray click, prompt open";
    sayShown(window);

    window.opening()->cancelPendingArchive();
    ASSERT_TRUE(waitFor([&] { return visibleWindow<PasswordPromptSheet>() == nullptr; }));
    ASSERT_TRUE(minimise(window, sayIconic));
    shell.handleTrayActivation(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(waitFor([&] { return isOnScreen(window); })) << "a tray click, the prompt done";
}

TEST_F(StageLaunchEndToEnd, AHandOverAndTheTrayBringBackAWindowMinimisedAsTheWindowManagerSays) {
    const QString vault = vaultNamed(QStringLiteral("Kasa1.nv"));
    MainWindow& window = listenAndShow({});
    handOverAndTrayBringTheWindowBack(*shell, window, vault, [this](const QStringList& a) { launchBeside(a); }, true);
}

TEST_F(StageLaunchEndToEnd, AHandOverAndTheTrayBringBackAWindowTakenOffTheScreenUnsaid) {
    const QString vault = vaultNamed(QStringLiteral("Kasa1.nv"));
    MainWindow& window = listenAndShow({});
    handOverAndTrayBringTheWindowBack(*shell, window, vault, [this](const QStringList& a) { launchBeside(a); }, false);
}

// `nuvra Kasa1.nv foto1.jpg yeşil.png notlar.md`, the prompt cancelled, the wizard the files suggest left
// open and the window minimised: a further launch with the vault brings the window back with its prompt
// over the wizard, and the password the user types goes into the prompt's field, at once or after the
// window under it was given the focus.
void StageLaunchEndToEnd::promptOverTheWizard(bool windowTakesFocus) {
    if (!canDriveAWindowManager()) GTEST_SKIP() << "needs xdotool and openbox";
    Openbox manager;
    ASSERT_TRUE(manager.isRunning());
    const QString vault = vaultNamed(QStringLiteral("Kasa1.nv"));
    const QString note = m_folder.filePath(QStringLiteral("notlar.md"));
    testsupport::writeFile(note, "# Notlar\n");
    MainWindow& window = listenAndShow({});
    launchBeside({vault, picture(QStringLiteral("foto1.jpg")), picture(QStringLiteral("yeşil.png")), note});
    ASSERT_TRUE(waitFor([&] { return visibleWindow<PasswordPromptSheet>() != nullptr; }));
    window.opening()->cancelPendingArchive();
    ArchiveSettingsSheet* wizard = nullptr;
    ASSERT_TRUE(waitFor([&] { return (wizard = visibleWindow<ArchiveSettingsSheet>()) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return visibleWindow<PasswordPromptSheet>() == nullptr && isOnScreen(*wizard); }));
    ASSERT_TRUE(minimiseThroughTheManager(window));

    launchBeside({vault});
    PasswordPromptSheet* prompt = nullptr;
    ASSERT_TRUE(waitFor([&] { return (prompt = visibleWindow<PasswordPromptSheet>()) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return isOnScreen(window) && isOnScreen(*prompt); }));
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == prompt; }));
    EXPECT_EQ(QApplication::focusWidget(), prompt->passwordField());
    if (windowTakesFocus) {
        // The window the prompt blocks takes nothing: the prompt in front takes the focus back.
        ASSERT_TRUE(focusThroughTheServer(window));
        EXPECT_TRUE(waitFor([&] { return inputFocus() == prompt->winId(); }));
    }
    ASSERT_TRUE(typeThroughTheServer(QStringLiteral("ana")));
    EXPECT_TRUE(waitFor([&] { return prompt->passwordField()->text() == QLatin1String("ana"); }));
    window.opening()->cancelPendingArchive();
    shell->mainWindowParts().handoff()->cancelPackagingSheet();
}

TEST_F(StageLaunchEndToEnd, APromptOverTheWizardTakesTheKeysTypedAtOnceUnderOpenbox) {
    promptOverTheWizard(false);
}

TEST_F(StageLaunchEndToEnd, APromptOverTheWizardTakesTheFocusBackFromTheWindowUnderItUnderOpenbox) {
    promptOverTheWizard(true);
}

// Under openbox, a window the manager minimised comes back through the manager, with its password prompt,
// and is never withdrawn on the way: openbox could take a new map before the withdrawal and leave the window
// withdrawn, off the screen for good. By a tray click, and by a tray click with the prompt open.
TEST_F(StageLaunchEndToEnd, UnderOpenboxTheWindowComesBackThroughTheManagerNeverWithdrawn) {
    if (!canDriveAWindowManager()) GTEST_SKIP() << "needs xdotool and openbox";
    Openbox manager;
    ASSERT_TRUE(manager.isRunning());
    const QString vault = vaultNamed(QStringLiteral("Kasa1.nv"));
    MainWindow& window = listenAndShow({});
    ASSERT_TRUE(waitFor([&] { return isOnScreen(window); }));

    ASSERT_TRUE(minimiseThroughTheManager(window));
    {
        WithdrawalWatch watch(window);
        shell->handleTrayActivation(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(waitFor([&] { return isOnScreen(window); })) << "a tray click";
        EXPECT_FALSE(watch.sawWithdrawal()) << "a tray click";
    }

    launchBeside({vault});
    PasswordPromptSheet* prompt = nullptr;
    ASSERT_TRUE(waitFor([&] { return (prompt = visibleWindow<PasswordPromptSheet>()) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return isOnScreen(*prompt); }));
    ASSERT_TRUE(minimiseThroughTheManager(window));
    ASSERT_TRUE(waitFor([&] { return !isOnScreen(*prompt); }));
    {
        WithdrawalWatch watchWindow(window);
        WithdrawalWatch watchPrompt(*prompt);
        shell->handleTrayActivation(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(waitFor([&] { return isOnScreen(window) && isOnScreen(*prompt); })) << "a tray click, prompt open";
        EXPECT_FALSE(watchWindow.sawWithdrawal()) << "a tray click, prompt open";
        EXPECT_FALSE(watchPrompt.sawWithdrawal()) << "a tray click, prompt open";
    }
    window.opening()->cancelPendingArchive();
}

// Under openbox, a vault handed to a window the manager minimised, with no sheet open, brings the window
// back with its new prompt: a prompt mapped while its window is still minimised takes the manager's
// activation of the window for itself and leaves the window minimised under it. Rounds, as it went wrong
// only now and then.
TEST_F(StageLaunchEndToEnd, UnderOpenboxAHandOverToAMinimisedWindowBringsItBackWithItsPrompt) {
    if (!canDriveAWindowManager()) GTEST_SKIP() << "needs xdotool and openbox";
    Openbox manager;
    ASSERT_TRUE(manager.isRunning());
    const QString vault = vaultNamed(QStringLiteral("Kasa1.nv"));
    MainWindow& window = listenAndShow({});
    ASSERT_TRUE(waitFor([&] { return isOnScreen(window); }));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(minimiseThroughTheManager(window));
        launchBeside({vault});
        PasswordPromptSheet* prompt = nullptr;
        ASSERT_TRUE(waitFor([&] { return (prompt = visibleWindow<PasswordPromptSheet>()) != nullptr; }));
        EXPECT_TRUE(waitFor([&] { return isOnScreen(window) && isOnScreen(*prompt); }));
        window.opening()->cancelPendingArchive();
        ASSERT_TRUE(waitFor([&] { return visibleWindow<PasswordPromptSheet>() == nullptr; }));
    }
}

}  // namespace
}  // namespace nuvra::testing
