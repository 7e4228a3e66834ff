#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "Engine/Creation/CreationController.h"
#include "App/ApplicationShell.h"
#include "App/DesktopDriver.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Platform/DeviceOwnerAuthenticator.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/MainWindow.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "support/DBusMockSession.h"

// A vault that asks who is at the keyboard before it opens, driven through the whole application on a
// real X display, once where polkit has no authentication agent to ask (the application's own prompt
// takes the account password, checked through PAM) and once where an agent answers through polkit.
// It runs as a throwaway account whose password the test command set (tests/helpers/as-test-account.sh):
// PAM checks only the running account's own password. Elsewhere it skips itself.

namespace nuvra::testing {
namespace {

const QString kPolkit = QStringLiteral("org.freedesktop.PolicyKit1");
const QString kAuthority = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString kAuthorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
const QString kAction = QString::fromLatin1(DeviceOwnerAuthenticator::actionId);

// Every window the application shows, by object name, as it comes on screen.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int count(const QString& name) const { return int(m_names.count(name)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_names.append(watched->objectName());
        return false;
    }

private:
    QStringList m_names;
};

class DeviceOwnerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (the test command runs it under Xvfb)";
        m_accountPassword = qEnvironmentVariable("NUVRA_TEST_ACCOUNT_PASSWORD");
        if (m_accountPassword.isEmpty())
            GTEST_SKIP() << "runs as a test account with a known password: tests/helpers/as-test-account.sh";
        ASSERT_TRUE(m_folder.isValid());
        m_bus.emplace();
        ASSERT_TRUE(m_bus->isRunning());
        // polkit, as the application finds it: on the system bus.
        m_polkit.emplace(*m_bus, kPolkit, dbusMockTemplate(QStringLiteral("polkitd")));
        ASSERT_TRUE(m_polkit->isRunning());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
        ASSERT_TRUE(QDBusConnection::systemBus().interface()->isServiceRegistered(kPolkit).value())
            << "the system bus was reached before this test: each test of this kind runs in a process of its own";

        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(path(QStringLiteral("settings.json")));
        m_store->setValue(QStringLiteral("hasCompletedOnboarding"), SettingsStore::Value(true));
        m_store->setValue(QStringLiteral("rememberRecentVaults"), SettingsStore::Value(true));
        updates.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(404, {}); });
        shell = std::make_unique<ApplicationShell>(*m_store, loopbackShellOptions(updates, std::nullopt));
        shell->mainWindow().resize(1440, 1000);
        shell->showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell->mainWindow(), kStepTimeoutMs));
    }
    void TearDown() override {
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    QString path(const QString& relative) const { return m_folder.filePath(relative); }
    ArchiveEngine& engine() const { return shell->engine(); }
    MainWindow& window() const { return shell->mainWindow(); }

    // polkit's answer to every request from now on, as the mock's Python code for its reply.
    void polkitAnswers(const char* reply) {
        ASSERT_EQ(m_polkit
                      ->control(kAuthority, QStringLiteral("AddMethod"),
                                {kAuthorityInterface, QStringLiteral("CheckAuthorization"),
                                 QStringLiteral("(sa{sv})sa{ss}us"), QStringLiteral("(bba{ss})"),
                                 QStringLiteral("ret = ") + QString::fromLatin1(reply)})
                      .type(),
                  QDBusMessage::ReplyMessage);
    }
    QStringList polkitActionsAsked() {
        QStringList actions;
        for (const QVariantList& arguments : m_polkit->calls(kAuthority, QStringLiteral("CheckAuthorization")))
            actions.append(arguments.value(1).toString());
        return actions;
    }

    // One note, staged through the open panel, into a new vault that asks for the device owner on opening.
    void createVaultThatAsksForTheOwner() {
        QFile note(path(QStringLiteral("notlar.txt")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("Kilitli notlar.\n");
        note.close();
        answerNextFilePanel(note.fileName());
        click(find(&window(), "main.chooseFiles"));
        ASSERT_TRUE(waitFor([&] { return engine().creation().stagingURLs().contains(note.fileName()); }));

        click(find(&window(), "main.createVault"));
        QWidget* wizard = nullptr;
        ASSERT_TRUE(waitFor([&] {
            return (wizard = QApplication::activeModalWidget()) &&
                   wizard->objectName() == QLatin1String("wizard.sheet");
        }));
        auto* field = find<QLineEdit>(wizard, "wizard.password");
        click(field);
        typeText(field, vaultPassword);
        click(find(wizard, "wizard.next"));
        auto* ownerCheck = find<QAbstractButton>(wizard, "wizard.touchID");
        ASSERT_NE(ownerCheck, nullptr);
        // A new vault's draft starts without the confirmation: the user turns it on.
        EXPECT_FALSE(ownerCheck->isChecked());
        if (!ownerCheck->isChecked()) click(ownerCheck);
        ASSERT_TRUE(ownerCheck->isChecked());
        for (int step = 1; step < 3; ++step) click(find(wizard, "wizard.next"));
        answerNextFilePanel(vault());
        QTest::keyClick(wizard, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] {
            return QFile::exists(vault()) && !engine().operations().isProcessing() &&
                   !shell->mainWindowParts().handoff()->isHandingOff() && !engine().history().recentVaults().isEmpty();
        }));
        ASSERT_FALSE(engine().openVault().isPreviewMode());
    }
    QString vault() const { return path(QStringLiteral("Arşiv.nv")); }

    // The vault's own password at its recent row; the device owner is asked next.
    void typeVaultPassword() {
        QWidget* recent = nullptr;
        ASSERT_TRUE(waitFor([&] { return (recent = find(&window(), "sidebar.recent.row")) && recent->isVisible(); }));
        click(recent);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(
            waitFor([&] { return (field = find<QLineEdit>(&window(), "archive.password")) && field->isVisible(); }));
        click(field);
        typeText(field, vaultPassword);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QWidget* waitForAccountPrompt() {
        QWidget* prompt = nullptr;
        EXPECT_TRUE(waitFor([&] { return (prompt = visibleWindowNamed("accountPasswordDialog")) != nullptr; }))
            << "the application's own prompt for the account password did not come";
        if (prompt) EXPECT_TRUE(QTest::qWaitForWindowExposed(prompt, kStepTimeoutMs));
        return prompt;
    }
    void typeAccountPassword(QWidget* prompt, const QString& password) {
        auto* field = find<QLineEdit>(prompt, "accountPasswordDialog.password");
        click(field);
        typeText(field, password);
        QTest::keyClick(field, Qt::Key_Return);
    }
    bool opened() const {
        return engine().openVault().isPreviewMode() && !engine().operations().isProcessing() &&
               engine().openVault().previewItems().size() == 1;
    }
    // The vault's password, then the right account password in the prompt that follows: the vault opens.
    void openWithTheAccountPassword() {
        ASSERT_NO_FATAL_FAILURE(typeVaultPassword());
        QWidget* prompt = waitForAccountPrompt();
        ASSERT_NE(prompt, nullptr);
        ASSERT_NO_FATAL_FAILURE(typeAccountPassword(prompt, m_accountPassword));
        ASSERT_TRUE(waitFor([&] { return opened() || engine().operations().appAlert().has_value(); }));
        ASSERT_FALSE(engine().operations().appAlert().has_value())
            << qPrintable(engine().operations().appAlert()->message);
    }
    // The opening ended without the vault: the alert says why, and OK takes it away.
    void expectRefusedAndDismiss() {
        ASSERT_TRUE(waitFor(
            [&] { return engine().operations().appAlert().has_value() && !engine().operations().isProcessing(); }));
        EXPECT_FALSE(engine().openVault().isPreviewMode());
        EXPECT_TRUE(
            engine().operations().appAlert()->message.startsWith(localized("Kimlik doğrulaması tamamlanamadı.")))
            << qPrintable(engine().operations().appAlert()->message);
        auto* alert = qobject_cast<QMessageBox*>(visibleWindowNamed("alertSheet"));
        if (!alert) {
            ASSERT_TRUE(
                waitFor([&] { return (alert = qobject_cast<QMessageBox*>(visibleWindowNamed("alertSheet"))); }));
        }
        click(alert->buttons().value(0));
        ASSERT_TRUE(waitFor([&] { return !engine().operations().appAlert().has_value(); }));
    }
    // A prompt the person cancelled ends the opening as a cancel: no alert, nothing opened.
    void expectCancelled() {
        ASSERT_TRUE(waitFor([&] { return !engine().operations().isProcessing(); }));
        EXPECT_FALSE(engine().operations().appAlert().has_value())
            << qPrintable(engine().operations().appAlert()->message);
        EXPECT_FALSE(engine().openVault().isPreviewMode());
        EXPECT_EQ(engine().operations().statusMessage(), localized("İşlem iptal edildi."));
    }
    void lockAndClose() {
        clickToolbarItem(shell->mainWindowParts().workspace()->toolbar(), QStringLiteral("main.toolbar.Kilitle & Kapat"));
        ASSERT_TRUE(
            waitFor([&] { return !engine().openVault().isPreviewMode() && !engine().operations().isProcessing(); }));
    }
    // Locks as the inactivity timer does, then presses the cover's button that asks for the owner.
    void unlockTheCover() {
        engine().session().lockByInactivity();
        QWidget* unlock = nullptr;
        ASSERT_TRUE(waitFor([&] { return (unlock = find(&window(), "lock.unlock")) && unlock->isVisible(); }));
        click(unlock);
    }
    // The whole screen, for a person to look at, where the run was asked to keep pictures.
    void keepScreenshot(const QString& name) const {
        const QString folder = qEnvironmentVariable("NUVRA_TEST_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    const QString vaultPassword = QStringLiteral("kasanın kendi parolası 7");
    QString m_accountPassword;
    UpdateCheckerHarness updates;
    QTemporaryDir m_folder;
    std::optional<PrivateBus> m_bus;
    std::optional<DBusMock> m_polkit;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ApplicationShell> shell;
};

TEST_F(DeviceOwnerEndToEnd, WithoutAnAgentTheAccountPasswordOpensTheVault) {
    // What polkit answers when no authentication agent is registered for the session: a challenge.
    polkitAnswers("(False, True, {})");
    ShownWindows shown;
    ASSERT_NO_FATAL_FAILURE(createVaultThatAsksForTheOwner());

    // A wrong account password is refused in the prompt, which stays for another try; then cancelled.
    ASSERT_NO_FATAL_FAILURE(typeVaultPassword());
    QWidget* prompt = waitForAccountPrompt();
    ASSERT_NE(prompt, nullptr);
    keepScreenshot(QStringLiteral("account-password-prompt"));
    // It says which vault asks, and why.
    EXPECT_EQ(find<QLabel>(prompt, "accountPasswordDialog.vault")->text(),
              localizedFormat("Kasa: %@", QStringLiteral("Arşiv.nv")));
    EXPECT_EQ(find<QLabel>(prompt, "accountPasswordDialog.reason")->text(),
              localized("Kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin."));
    ASSERT_NO_FATAL_FAILURE(typeAccountPassword(prompt, m_accountPassword + QStringLiteral("x")));
    auto* message = find<QLabel>(prompt, "accountPasswordDialog.message");
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(waitFor([&] { return message->isVisible(); }));
    EXPECT_EQ(message->text(), localized("Parola yanlış. Yeniden deneyin."));
    EXPECT_TRUE(find<QLineEdit>(prompt, "accountPasswordDialog.password")->text().isEmpty());
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(engine().openVault().isPreviewMode());
    keepScreenshot(QStringLiteral("account-password-refused"));
    ASSERT_NO_FATAL_FAILURE(click(find(prompt, "accountPasswordDialog.cancel")));
    ASSERT_NO_FATAL_FAILURE(expectCancelled());
    EXPECT_EQ(visibleWindowNamed("accountPasswordDialog"), nullptr);

    // The right one opens it.
    ASSERT_NO_FATAL_FAILURE(openWithTheAccountPassword());
    EXPECT_EQ(visibleWindowNamed("accountPasswordDialog"), nullptr);

    // Locked, then opened again the same way.
    ASSERT_NO_FATAL_FAILURE(lockAndClose());
    ASSERT_NO_FATAL_FAILURE(openWithTheAccountPassword());

    // The cover of an inactivity lock comes off the same way.
    ASSERT_NO_FATAL_FAILURE(unlockTheCover());
    prompt = waitForAccountPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(find<QLabel>(prompt, "accountPasswordDialog.vault")->text(),
              localizedFormat("Kasa: %@", QStringLiteral("Arşiv.nv")));
    EXPECT_EQ(find<QLabel>(prompt, "accountPasswordDialog.reason")->text(),
              localized("Kilitli kasaya dönmek için bu bilgisayardaki hesabınızın parolasını girin."));
    ASSERT_NO_FATAL_FAILURE(typeAccountPassword(prompt, m_accountPassword));
    ASSERT_TRUE(waitFor([&] { return !engine().session().isLockedByInactivity(); }));
    EXPECT_TRUE(engine().openVault().isPreviewMode());

    // polkit was asked first each time, for our own action.
    EXPECT_EQ(polkitActionsAsked(), QStringList(4, kAction));
    EXPECT_EQ(shown.count(QStringLiteral("accountPasswordDialog")), 4);
}

TEST_F(DeviceOwnerEndToEnd, WithAnAgentPolkitAloneDecides) {
    // The polkitd mock authorises nothing yet: the agent's prompt was cancelled or failed.
    ShownWindows shown;
    ASSERT_NO_FATAL_FAILURE(createVaultThatAsksForTheOwner());
    ASSERT_NO_FATAL_FAILURE(typeVaultPassword());
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndDismiss());

    // The agent confirms the owner from now on.
    ASSERT_EQ(m_polkit->control(kAuthority, QStringLiteral("SetAllowed"), {QStringList{kAction}}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_NO_FATAL_FAILURE(typeVaultPassword());
    ASSERT_TRUE(waitFor([&] { return opened() || engine().operations().appAlert().has_value(); }));
    ASSERT_FALSE(engine().operations().appAlert().has_value()) << qPrintable(engine().operations().appAlert()->message);
    ASSERT_NO_FATAL_FAILURE(lockAndClose());
    ASSERT_NO_FATAL_FAILURE(typeVaultPassword());
    ASSERT_TRUE(waitFor([&] { return opened() || engine().operations().appAlert().has_value(); }));
    ASSERT_FALSE(engine().operations().appAlert().has_value()) << qPrintable(engine().operations().appAlert()->message);

    ASSERT_NO_FATAL_FAILURE(unlockTheCover());
    ASSERT_TRUE(waitFor([&] { return !engine().session().isLockedByInactivity(); }));
    EXPECT_TRUE(engine().openVault().isPreviewMode());

    EXPECT_EQ(polkitActionsAsked(), QStringList(4, kAction));
    // The application's own prompt never came: the agent is the one that asks.
    EXPECT_EQ(shown.count(QStringLiteral("accountPasswordDialog")), 0);
}

}  // namespace
}  // namespace nuvra::testing
