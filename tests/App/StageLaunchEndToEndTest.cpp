#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "App/ApplicationShell.h"
#include "App/DesktopDriver.h"
#include "App/LaunchHandOver.h"
#include "App/UpdateCheckerSupport.h"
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
    MainWindow& listenAndShow(SingleInstanceChannel& instance, const QStringList& ownFiles) {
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
};

TEST_F(StageLaunchEndToEnd, TheLaunchersStageActionStagesAVaultAndPicturesAndSuggestsOneVaultEach) {
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    MainWindow& window = listenAndShow(instance, {});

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
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    listenAndShow(instance, {});

    const QString note = m_folder.filePath(QStringLiteral("not.md"));
    testsupport::writeFile(note, "# Notlar\n");
    const QStringList handed{picture(QStringLiteral("foto.jpg")), picture(QStringLiteral("foto.png")), note};
    launchBeside(handed);

    ASSERT_TRUE(waitFor([&] { return shell->engine().creation().stagingURLs().size() == 3; }));
    EXPECT_EQ(shell->engine().creation().stagingURLs(), handed);
    EXPECT_EQ(shell->engine().operations().statusMessage(),
              localizedCount("%d öğe dosya yöneticisinden eklendi.", 3, 3));
}

// The X server's top-level windows, lowest first.
std::vector<xcb_window_t> stackingOrder() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    std::vector<xcb_window_t> order;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
        if (xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, screens.data->root), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            order.assign(children, children + xcb_query_tree_children_length(tree));
            free(tree);
        }
    }
    xcb_disconnect(connection);
    return order;
}

bool isAbove(const QWidget& upper, const QWidget& lower) {
    QApplication::sync();
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto at = [&order](const QWidget& widget) {
        return std::find(order.begin(), order.end(), xcb_window_t(widget.winId())) - order.begin();
    };
    return at(upper) < qsizetype(order.size()) && at(upper) > at(lower);
}

// The launch with a vault asks for its password; a second launch with the same vault, while that prompt is
// open, brings the window forward without burying the prompt under it, and the password typed next goes to
// the prompt.
TEST_F(StageLaunchEndToEnd, ASecondLaunchWithTheVaultKeepsItsOpenPasswordPromptAboveTheWindow) {
    const QString vault = m_folder.filePath(QStringLiteral("Kasa.nv"));
    writeVaultWithCatalog(vault, QByteArray(64, 'z'), QStringLiteral("ana parola"), std::nullopt);
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    MainWindow& window = listenAndShow(instance, {vault});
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

bool isOnScreen(const QWidget& window) {
    QApplication::sync();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window.winId())), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    xcb_disconnect(connection);
    return viewable && window.windowHandle() && window.windowHandle()->isExposed();
}

// What a window manager does when the user minimises a window: it unmaps it, and says so in WM_STATE, or
// says nothing Qt reads (a manager that announces _NET_WM_STATE_HIDDEN and then does not set it, or hides
// the window its own way). Qt then still takes the window for shown.
// ICCCM's WM_STATE values.
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kIconicState = 3;

void setWindowManagerState(xcb_connection_t* connection, xcb_window_t id, uint32_t state) {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 8, "WM_STATE"), nullptr);
    const uint32_t value[2] = {state, XCB_NONE};
    if (atom) xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, 2, value);
    free(atom);
}

void takeOffScreen(const QWidget& window, bool sayIconic) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto id = xcb_window_t(window.winId());
    if (sayIconic) setWindowManagerState(connection, id, kIconicState);
    xcb_unmap_window(connection, id);
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// Taken off until it stays off: a window just shown may still be mapped by a request under way.
bool minimise(const QWidget& window, bool sayIconic) {
    return waitFor([&] {
        if (isOnScreen(window)) takeOffScreen(window, sayIconic);
        QTest::qWait(50);
        return !isOnScreen(window);
    });
}

// What the manager says of a window it shows again.
void sayShown(const QWidget& window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    setWindowManagerState(connection, xcb_window_t(window.winId()), kNormalState);
    xcb_flush(connection);
    xcb_disconnect(connection);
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
    const QString vault = m_folder.filePath(QStringLiteral("Kasa1.nv"));
    writeVaultWithCatalog(vault, QByteArray(64, 'z'), QStringLiteral("ana parola"), std::nullopt);
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    MainWindow& window = listenAndShow(instance, {});
    handOverAndTrayBringTheWindowBack(*shell, window, vault, [this](const QStringList& a) { launchBeside(a); }, true);
}

TEST_F(StageLaunchEndToEnd, AHandOverAndTheTrayBringBackAWindowTakenOffTheScreenUnsaid) {
    const QString vault = m_folder.filePath(QStringLiteral("Kasa1.nv"));
    writeVaultWithCatalog(vault, QByteArray(64, 'z'), QStringLiteral("ana parola"), std::nullopt);
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    MainWindow& window = listenAndShow(instance, {});
    handOverAndTrayBringTheWindowBack(*shell, window, vault, [this](const QStringList& a) { launchBeside(a); }, false);
}

// Keys typed as the user does, through the X server to whichever window has its focus.
bool typeThroughTheServer(const QString& text) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    return waitFor([&] { return xdotool.state() == QProcess::NotRunning; }) && xdotool.exitCode() == 0;
}

bool windowManagerRuns() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    bool found = false;
    if (atom) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        found = reply && xcb_get_property_value_length(reply) > 0;
        free(reply);
    }
    free(atom);
    xcb_disconnect(connection);
    return found;
}

// openbox on the test's display for as long as it lives: the window manager the user had.
class Openbox {
public:
    Openbox() {
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_running = m_process.waitForStarted() && waitFor(windowManagerRuns);
    }
    ~Openbox() {
        m_process.terminate();
        if (!m_process.waitForFinished(10'000)) m_process.kill();
        m_process.waitForFinished();
    }
    bool isRunning() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

// Minimised as the user does it, through the window manager.
bool minimiseThroughTheManager(const QWidget& window) {
    const int status = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"),
        QStringLiteral("--sync"), QString::number(window.winId())});
    return status == 0 && waitFor([&] { return !isOnScreen(window); });
}

// The window whose X input focus it is.
xcb_window_t inputFocus() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    free(reply);
    xcb_disconnect(connection);
    return focus;
}

// The focus given to the window itself, past the window manager, as openbox gives it for a moment when it
// maps the window anew while its sheets come back.
bool focusThroughTheServer(const QWidget& window) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                                         QString::number(window.winId())}) == 0;
}

// `nuvra Kasa1.nv foto1.jpg yeşil.png notlar.md`, the prompt cancelled, the wizard the files suggest left
// open and the window minimised: a further launch with the vault brings the window back with its prompt
// over the wizard, and the password the user types goes into the prompt's field, at once or after the
// window under it was given the focus.
void StageLaunchEndToEnd::promptOverTheWizard(bool windowTakesFocus) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        GTEST_SKIP() << "needs xdotool and openbox";
    Openbox manager;
    ASSERT_TRUE(manager.isRunning());
    const QString vault = m_folder.filePath(QStringLiteral("Kasa1.nv"));
    writeVaultWithCatalog(vault, QByteArray(64, 'z'), QStringLiteral("ana parola"), std::nullopt);
    const QString note = m_folder.filePath(QStringLiteral("notlar.md"));
    testsupport::writeFile(note, "# Notlar\n");
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    MainWindow& window = listenAndShow(instance, {});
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

}  // namespace
}  // namespace nuvra::testing
