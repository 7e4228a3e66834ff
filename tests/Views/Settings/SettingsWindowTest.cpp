/*
 * Drives the real settings window over a real store and engine, with fakes only for the update and
 * telemetry sources and a recorder for opened links. Tests act as a user would, by clicking
 * widgets found through their object names, or change the state beneath the window and check that
 * the page follows. Engine states that are costly to reach are set through test peers. Work that
 * finishes later, such as clean-up or a notification query, is awaited with a time limit before
 * its result is read. The last test compares all six pages with stored pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsUpdateSource.h"
#include "Views/Settings/SettingsWindow.h"
#include "Views/support/GoldenImage.h"
#include "support/EngineStateTestPeer.h"
#include "Platform/DesktopNotifications.h"
#include "support/DBusMockSession.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"

namespace nuvra {
namespace {

// Stands in for the updater: the window reads its state through status() and learns of a new one
// through changed().
class SettingsFakeUpdateSource : public SettingsUpdateSource {
public:
    // Can be set directly without a signal, which suits the fixture because no window is listening
    // yet. Once the window exists, changes go through publish().
    SettingsUpdateStatus current;
    int checks = 0;
    SettingsUpdateStatus status() const override { return current; }
    QString installedVersionText() const override { return QStringLiteral("v2.2 (4)"); }
    void checkForUpdates() override { ++checks; }
    // Signals after storing, so a listener that calls status() from its slot already reads the new
    // choice.
    void setAutomaticallyChecksForUpdates(bool enabled) override {
        current.automaticallyChecksForUpdates = enabled;
        emit changed();
    }
    // Replaces the whole status. To alter one or two flags, copy current, edit the copy and
    // publish that, or the remaining fields fall back to their defaults.
    void publish(const SettingsUpdateStatus& status) {
        current = status;
        emit changed();
    }
};

// Stands in for usage reporting. It has no status text until configure() or publish() gives it
// one.
class SettingsFakeTelemetrySource : public SettingsTelemetrySource {
public:
    std::optional<QString> text;
    bool failed = false;
    std::optional<QString> lastStatusText() const override { return text; }
    bool lastSendFailed() const override { return failed; }
    // Reached when the window is shown, so tests start with this "sharing is off" text already
    // published.
    void configure() override {
        text = QStringLiteral("Kullanım verileri paylaşımı kapalı.");
        emit changed();
    }
    // Accepts the switch without changing the text or signalling, so the status a test has
    // published stays as it was.
    void setSharingEnabled(bool) override {}
    // Sets text and failure flag together before the single signal, so a listener can't see a new
    // text with the old flag.
    void publish(const QString& status, bool sendFailed) {
        text = status;
        failed = sendFailed;
        emit changed();
    }
};

class SettingsWindowTest : public ::testing::Test {
protected:
    // The order follows the dependencies: the engine needs the store, and the window needs the
    // engine, the store and both fakes. The update status is filled in before the window is built,
    // so the first drawing already shows an up-to-date program.
    SettingsWindowTest() {
        m_store = std::make_unique<SettingsStore>(m_folder.filePath("settings.json"));
        m_engine = std::make_unique<ArchiveEngine>(*m_store, false);
        m_updates.current.statusMessage = QStringLiteral("Otomatik güncelleme denetimi açık.");
        m_updates.current.canCheckForUpdates = true;
        m_updates.current.automaticallyChecksForUpdates = true;
        // The callback records each link in m_opened, so a click on a link can be checked without
        // starting a browser.
        m_window = std::make_unique<SettingsWindow>(settingsEngineParts(*m_engine), *m_store, &m_updates, &m_telemetry,
                                                    [this](const QUrl& url) { m_opened.append(url); });
        m_window->show();  // runs the appear steps, as on screen
    }

    // Uses EXPECT because a function that returns a value can't use ASSERT. A missing widget is
    // therefore reported by name but still returned as null, and a caller that goes on to use it
    // should assert the pointer first.
    template <typename T>
    T* find(const char* name) {
        T* widget = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Clicks the category's own button, so the button's connection is tested along with the page
    // change. The temporary byte array lives until the end of the full expression, which keeps the
    // pointer passed to find() valid.
    void select(SettingsCategory category) {
        QTest::mouseClick(find<QPushButton>(objectName(category).toLatin1().constData()), Qt::LeftButton);
    }

    // Members are destroyed from the bottom up. The window must stay last, so that it goes while
    // the engine, store, fakes and link list it refers to still exist; the folder goes after the
    // store that uses it.
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ArchiveEngine> m_engine;
    SettingsFakeUpdateSource m_updates;
    SettingsFakeTelemetrySource m_telemetry;
    QList<QUrl> m_opened;
    std::unique_ptr<SettingsWindow> m_window;
};

TEST_F(SettingsWindowTest, OpensOnTheSecurityPageWithSixCategories) {
    // The exact sizes matter elsewhere: the scrolling tests shrink the window to this minimum, and
    // the golden pictures are taken at the opening size of 720 by 560.
    EXPECT_EQ(m_window->minimumSize(), QSize(640, 480));
    EXPECT_EQ(m_window->size(), QSize(720, 560));
    EXPECT_EQ(m_window->selectedCategory(), SettingsCategory::security);
    for (SettingsCategory category : allSettingsCategories) {
        QPushButton* row = find<QPushButton>(objectName(category).toLatin1().constData());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(), title(category));
    }
    // One click has to move three things together: the selected category, the page in view and the
    // heading above it.
    select(SettingsCategory::updates);
    EXPECT_EQ(m_window->selectedCategory(), SettingsCategory::updates);
    EXPECT_EQ(m_window->currentPage()->objectName(), "settings.page.updates");
    EXPECT_EQ(find<QLabel>("settings.detail.title")->text(), "Güncellemeler");
}

// The owner is confirmed by the account password alone on Linux: the security page promises no fingerprint.
TEST_F(SettingsWindowTest, OwnerConfirmationIsTheAccountPasswordOnly) {
    // The setting keeps its biometric key, while the text beside the switch speaks of the account
    // password.
    auto* toggle = find<ToggleSwitch>("settings.security.useBiometricUnlock");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("Hesap parolasıyla aç"));
    QStringList texts;
    // The search goes through all nested children, so labels inside cards and notices are
    // included. Joining with line breaks keeps a match from running across two labels.
    for (QLabel* label : m_window->currentPage()->findChildren<QLabel*>()) texts << label->text();
    const QString shown = texts.join(QLatin1Char('\n'));
    // The phrase stops at the stem, so endings such as "parmak izi" are caught too.
    EXPECT_FALSE(shown.contains(QStringLiteral("parmak iz"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Kasayı açmadan önce bu bilgisayardaki hesap parolanızı sorar.")));
}

TEST_F(SettingsWindowTest, ClosesByKeyboardAndReopensOnSecurityAtTheTop) {
    const struct {
        const char* name;
        QKeySequence key;
    } cases[] = {{"Escape", QKeySequence(Qt::Key_Escape)}, {"Ctrl+W", QKeySequence(Qt::CTRL | Qt::Key_W)}};
    // Both keys run on the same window object. Each pass leaves the security page and scrolls down
    // first, because otherwise the checks after reopening would hold even if nothing had been
    // reset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_window->show();
        // Shortcuts are handled only in an active window, so the key press has to wait for
        // activation; sent too early it would be lost.
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        select(SettingsCategory::privacy);
        // The smallest size gives the page the best chance of being taller than its view; the
        // pending events then let the layout work out the scroll range before its maximum is read.
        m_window->resize(m_window->minimumSize());
        QApplication::processEvents();
        auto* scroll = find<QScrollArea>("settings.detail");
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::keySequence(m_window.get(), c.key);
        EXPECT_FALSE(m_window->isVisible());
        // Showing the hidden window again must do the reset, since no new window is built here.
        m_window->show();
        EXPECT_EQ(m_window->selectedCategory(), SettingsCategory::security);
        EXPECT_EQ(m_window->currentPage()->objectName(), "settings.page.security");
        EXPECT_EQ(find<QScrollArea>("settings.detail")->verticalScrollBar()->value(), 0);
    }
}

// Every page is read from its top: the security page scrolled to its end leaves no offset to the next.
TEST_F(SettingsWindowTest, SwitchingPagesStartsTheNewPageAtItsTop) {
    // A small window makes the security page overflow, which gives the test an offset that could
    // be carried over.
    m_window->resize(m_window->minimumSize());
    QScrollBar* bar = find<QScrollArea>("settings.detail")->verticalScrollBar();
    for (SettingsCategory next : allSettingsCategories) {
        // Security is the starting point of every pass, so it isn't a target itself; the other
        // five categories are.
        if (next == SettingsCategory::security) continue;
        SCOPED_TRACE(rawValue(next).toStdString());
        select(SettingsCategory::security);
        // The range is known only after layout. With a maximum of 0 the bar could not leave the
        // top, and the final check would pass without testing anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 60'000)) << "the page scrolls at the smallest size";
        bar->setValue(bar->maximum());
        select(next);
        // Lets queued layout work finish, so an offset restored late would still be noticed.
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), 0);
    }
}

TEST_F(SettingsWindowTest, SwitchesWriteTheirKeysAndFollowTheStore) {
    ToggleSwitch* remember = find<ToggleSwitch>("settings.security.rememberRecentVaults");
    ASSERT_TRUE(remember);
    EXPECT_FALSE(remember->isChecked());
    // Covers the path from switch to store; the direct store write further down covers the way
    // back, from store to switch, without a click.
    QTest::mouseClick(remember, Qt::LeftButton);
    EXPECT_EQ(m_store->boolValue("rememberRecentVaults"), true);
    m_store->setValue("rememberRecentVaults", false);
    EXPECT_FALSE(remember->isChecked());

    select(SettingsCategory::archive);
    auto* mode = find<QComboBox>("settings.archive.packagingVerificationMode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->currentText(), "Arka planda");
    EXPECT_TRUE(mode->isEnabled());
    // Verification after packaging is on by default, so one click turns it off. The choice of how
    // to verify then has nothing to act on and must be disabled.
    QTest::mouseClick(find<ToggleSwitch>("settings.archive.autoVerifyAfterPackaging"), Qt::LeftButton);
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_EQ(m_store->boolValue("autoVerifyAfterPackaging"), false);
}

// Clean-up is blocked by two separate causes, an open preview and a background verification. Each
// is set and lifted in turn, and the button has to follow without the page being reopened.
TEST_F(SettingsWindowTest, CleanUpFollowsTheEngineLive) {
    auto* clean = find<QPushButton>("settings.security.cleanTemporaryStorage");
    auto* notice = find<NoticeBox>("settings.security.temporaryStorageNotice");
    ASSERT_TRUE(clean && notice);
    EXPECT_TRUE(clean->isEnabled());
    // isHidden() tells whether the notice itself was hidden, whatever the visibility of its
    // parents.
    EXPECT_TRUE(notice->isHidden());

    // The peer sets the flag directly, so no real vault has to be opened for the preview state.
    OpenVaultControllerTestPeer::setIsPreviewMode(m_engine->openVault(), true);
    EXPECT_FALSE(clean->isEnabled());
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->message(), "Açık kasa kapatılınca geçici önizleme dosyaları temizlenir.");
    // Cleared before the next cause is set, so that the button's next disabled state comes from
    // the verification alone.
    OpenVaultControllerTestPeer::setIsPreviewMode(m_engine->openVault(), false);

    // Keep the handle: finishing takes both the key and the handle that this start returned.
    const TaskHandle verification = m_engine->creation().startBackgroundVerification("single:/k/a.nv");
    EXPECT_FALSE(clean->isEnabled());
    // Called on the engine because the disabled button would swallow a click; the refusal has to
    // reach the notice all the same.
    m_engine->temporaryStorage().cleanTemporaryStorage();  // refused, and said so as a warning
    EXPECT_EQ(notice->kind(), NoticeBox::Kind::warning);
    EXPECT_EQ(notice->message(), "Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin.");
    m_engine->creation().finishBackgroundVerification("single:/k/a.nv", verification);
    EXPECT_TRUE(clean->isEnabled());

    QTest::mouseClick(clean, Qt::LeftButton);
    // Clean-up goes on after the click returns, so kind and message are read only once the running
    // flag has dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_engine->temporaryStorage().isTemporaryStorageCleanupRunning(); }, 60'000));
    EXPECT_EQ(notice->kind(), NoticeBox::Kind::success);
    // The expected text is taken from the engine, so this checks that it was passed on to the
    // notice, whatever the wording.
    EXPECT_EQ(notice->message(), m_engine->temporaryStorage().temporaryStorageCleanupMessage());
}

TEST_F(SettingsWindowTest, InterfacePageBadgeTestButtonAndLanguage) {
    select(SettingsCategory::interface);
    auto* badge = find<Pill>("settings.interface.permissionBadge");
    auto* test = find<QPushButton>("settings.interface.sendTestNotification");
    ASSERT_TRUE(badge && test);
    // The test button is off at the start. It is on after two changes: the permission state
    // becomes provisional and completion notifications, off by default, are switched on.
    EXPECT_FALSE(test->isEnabled());
    // Writes the state by its name through the peer, so the desktop is not asked and the badge has
    // to react to the engine's change alone.
    EngineStateTestPeer::write(m_engine->notifications(), "notificationPermissionState",
                               QVariant::fromValue(NotificationPermissionState::provisional));
    EXPECT_EQ(badge->text(), "Sessiz İzin");
    EXPECT_EQ(badge->tint(), ColorRole::green);
    QTest::mouseClick(find<ToggleSwitch>("settings.interface.showCompletionNotifications"), Qt::LeftButton);
    EXPECT_TRUE(test->isEnabled());

    QWidget* restart = find<QWidget>("settings.interface.restartNotice");
    // isVisibleTo() asks whether the notice would show if the window did, so the answer doesn't
    // depend on the window being on screen.
    EXPECT_FALSE(restart->isVisibleTo(m_window.get()));
    auto* language = find<QComboBox>("settings.interface.appLanguagePreference");
    language->setCurrentIndex(1);
    // Setting the index from code doesn't emit activated(), which Qt keeps for a choice made by
    // the user. The test sends it by hand, so the page takes index 1 as a real selection.
    emit language->activated(1);
    EXPECT_EQ(m_store->textValue("appLanguagePreference"), "turkish");
    // One choice writes two keys: the preference "turkish" and a language list holding "tr".
    EXPECT_EQ(m_store->listValue("AppleLanguages"), QStringList{"tr"});
    // The page follows the store on its next refresh.
    EXPECT_TRUE(QTest::qWaitFor([&] { return restart->isVisibleTo(m_window.get()); }, 60'000));
}

// The desktop asks no permission for notifications: the row says whether a server answers, and which.
TEST_F(SettingsWindowTest, InterfacePageNamesTheNotificationServerThatAnswersOrSaysNoneDoes) {
    // A bus of its own keeps the test away from the desktop's session bus, where a real
    // notification server could answer instead of the mock.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    // Held by a pointer so that the server can be stopped halfway through the test by resetting
    // it.
    auto mock = std::make_unique<DBusMock>(bus, service, dbusMockTemplate(QStringLiteral("notification_daemon")));
    ASSERT_TRUE(mock->isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
    DesktopNotifications center(bus.connect(QStringLiteral("app")));
    // The engine receives the address of a local object, and the fixture's engine outlives this
    // function. The pointer is therefore set back to null at the end, before center is destroyed.
    m_engine->notifications().setNotificationCenter(&center);

    select(SettingsCategory::interface);
    auto* badge = find<Pill>("settings.interface.permissionBadge");
    auto* detail = find<QLabel>("settings.interface.notificationServer");
    auto* refresh = find<QPushButton>("settings.interface.refreshPermission");
    ASSERT_TRUE(badge && detail && refresh);
    // Nothing was asked yet: the engine's own start-up state.
    EXPECT_EQ(badge->text(), "Bilinmiyor");

    // The order of the cases matters: the second stops the server for good, so any case that needs
    // an answer has to come before it.
    const struct {
        const char* name;
        bool serverRuns;
        const char* badge;
        ColorRole tint;
        const char* detail;
    } cases[] = {
        {"a server answers", true, "Yanıt Veriyor", ColorRole::green,
         "Bildirimleri mock-notify 1.0 gösteriyor: tamamlanan işler açılır bildirimle duyurulabilir."},
        {"none answers", false, "Yanıt Yok", ColorRole::secondaryText,
         "Oturumda yanıt veren bir bildirim hizmeti yok; bildirim gösterilemez. Masaüstünüzün bildirim "
         "hizmetini başlatıp \"Durumu Yenile\"ye basın."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.serverRuns) {
            mock.reset();
            // The bus drops the name some time after the server has stopped. Refreshing before
            // that could still find the name registered and make the result depend on timing.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !bus.connect("probe").interface()->isServiceRegistered(service).value(); }, 30'000));
        }
        QTest::mouseClick(refresh, Qt::LeftButton);
        // The click only starts the query. Tint and detail are read after the badge has reached
        // the expected text, when the answer has arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return badge->text() == QString::fromUtf8(c.badge); }, 30'000))
            << badge->text().toStdString();
        EXPECT_EQ(badge->tint(), c.tint);
        // The texts hold Turkish letters, so they are decoded as UTF-8; the first also contains
        // the name and version that the mock server reports.
        EXPECT_EQ(detail->text(), QString::fromUtf8(c.detail));
    }
    m_engine->notifications().setNotificationCenter(nullptr);
}

TEST_F(SettingsWindowTest, QuittingAsksOnlyWhileWorkRuns) {
    m_store->setValue("appLanguageRequiresRestart", true);
    select(SettingsCategory::interface);
    // The window only asks to quit by this signal, so the test can count requests while the
    // process keeps running.
    QSignalSpy quits(m_window.get(), &SettingsWindow::quitRequested);
    auto* quit = find<QPushButton>("settings.interface.quitApplication");
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(quits.count(), 1);

    // With an operation in progress the same click must leave the count at 1 and bring up a
    // confirmation instead.
    m_engine->operations().beginProcessing("Kasa oluşturuluyor...");
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(quits.count(), 1);
    // The click has already returned at this point, so the confirmation doesn't block; its button
    // can be found as a child of the window and pressed, which raises the count to 2.
    auto* confirm = m_window->findChild<QPushButton*>("settings.interface.confirmQuit");
    ASSERT_TRUE(confirm);
    confirm->click();
    EXPECT_EQ(quits.count(), 2);
    // Ends the operation begun above, so the fixture isn't torn down with work still marked as
    // running.
    m_engine->operations().finishProcessing("Bitti");
}

TEST_F(SettingsWindowTest, UpdatesAndPrivacyFollowTheirControllersAndLinksCarryTheLanguage) {
    select(SettingsCategory::updates);
    auto* title = find<QLabel>("settings.updates.statusTitle");
    EXPECT_EQ(title->text(), "Güncel");
    // Starting from a copy keeps the message and the automatic setting, so only the two changed
    // flags can explain the new title, symbol and disabled button.
    SettingsUpdateStatus failed = m_updates.current;
    failed.hasStatusError = true;
    failed.canCheckForUpdates = false;
    m_updates.publish(failed);
    EXPECT_EQ(title->text(), "Kontrol edilemedi");
    EXPECT_EQ(find<SymbolLabel>("settings.updates.statusSymbol")->symbol(), "exclamationmark.triangle.fill");
    EXPECT_FALSE(find<QPushButton>("settings.updates.checkNow")->isEnabled());

    select(SettingsCategory::privacy);
    auto* status = find<NoticeBox>("settings.privacy.status");
    // Showing the window configured the controller, which published its state.
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->message(), "Kullanım verileri paylaşımı kapalı.");
    EXPECT_EQ(status->kind(), NoticeBox::Kind::info);
    // The text and the failure flag arrive in one signal, and the flag is what turns the notice
    // from information into a warning.
    m_telemetry.publish("Kullanım verileri şu an gönderilemedi.", true);
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->kind(), NoticeBox::Kind::warning);
    // Changed while the page is open: the link has to take its language at the moment of the
    // click, which gives "lang=en".
    m_store->setValue("appLanguagePreference", QString("english"));
    QTest::mouseClick(find<QPushButton>("settings.privacy.privacyPolicyLink"), Qt::LeftButton);
    // Must stop the test when nothing was opened, because front() on an empty list is invalid.
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.front().path(), "/nuvra/privacy-policy.php");
    EXPECT_EQ(m_opened.front().query(), "lang=en");

    select(SettingsCategory::support);
    auto* clear = find<QPushButton>("settings.support.clearPerformanceMetrics");
    EXPECT_FALSE(clear->isEnabled());
    OperationPerformanceMetric figure;
    figure.title = "İşlem";
    // One figure placed in the list is enough to enable the button. Clearing then has to empty the
    // engine's list, and the button must follow it back to disabled.
    OperationControllerTestPeer::setRecentPerformanceMetrics(m_engine->operations(), {figure});
    EXPECT_TRUE(clear->isEnabled());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(m_engine->operations().recentPerformanceMetrics().isEmpty());
    EXPECT_FALSE(clear->isEnabled());
    // The default is already false, so the value is set to true first; otherwise the last check
    // would pass even if the click did nothing.
    m_store->setValue("hasCompletedOnboarding", true);
    QTest::mouseClick(find<QPushButton>("settings.support.showOnboardingAgain"), Qt::LeftButton);
    EXPECT_EQ(m_store->boolValue("hasCompletedOnboarding"), false);
}

// Information notices are grey with the symbol each names; every card's title symbol has a picture.
TEST_F(SettingsWindowTest, NoticesDrawTheirOwnSymbolsInGrey) {
    // Preview mode brings up the storage notice in its information form, and a status without a
    // failure does the same for the privacy notice. A warning or a success would not be the grey
    // case tested here.
    OpenVaultControllerTestPeer::setIsPreviewMode(m_engine->openVault(), true);
    m_telemetry.publish(QStringLiteral("Kullanım verileri paylaşımı kapalı."), false);
    const struct {
        SettingsCategory page;
        const char* name;
        const char* symbol;
    } notices[] = {
        {SettingsCategory::security, "settings.security.temporaryStorageNotice", "info.circle.fill"},
        {SettingsCategory::interface, "settings.interface.bannerNotice", "info.circle.fill"},
        {SettingsCategory::privacy, "settings.privacy.neverSentNotice", "lock.shield.fill"},
        {SettingsCategory::privacy, "settings.privacy.status", "hand.raised.fill"},
    };
    // Pages are selected directly, since the way through the category buttons isn't the subject
    // here.
    for (const auto& n : notices) {
        SCOPED_TRACE(n.name);
        m_window->selectCategory(n.page);
        auto* notice = find<NoticeBox>(n.name);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->symbol(), QString::fromLatin1(n.symbol));
        EXPECT_EQ(notice->tint(), ColorRole::secondaryText);
    }
    for (SymbolLabel* symbol : m_window->findChildren<SymbolLabel*>()) {
        // A label without a symbol has no picture to look up, so it is passed over.
        if (symbol->symbol().isEmpty()) continue;
        EXPECT_TRUE(SymbolMap::contains(symbol->symbol())) << symbol->symbol().toStdString();
    }
    // Each page's header symbol sits on its own tile.
    for (SettingsCategory category : {SettingsCategory::security, SettingsCategory::archive, SettingsCategory::interface,
                                      SettingsCategory::updates, SettingsCategory::privacy, SettingsCategory::support}) {
        m_window->selectCategory(category);
        // The same object name serves whichever page is open, so the tile is looked up again after
        // each change of category.
        auto* tile = find<SymbolTile>("settings.detail.symbol");
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->size(), QSize(46, 46));
        EXPECT_TRUE(SymbolMap::contains(tile->symbol())) << tile->symbol().toStdString();
    }
}

TEST_F(SettingsWindowTest, GoldenScreenshotsOfTheSixPages) {
    const std::pair<SettingsCategory, const char*> pages[] = {
        {SettingsCategory::security, "Settings/security"}, {SettingsCategory::archive, "Settings/archive"},
        {SettingsCategory::interface, "Settings/interface"}, {SettingsCategory::updates, "Settings/updates"},
        {SettingsCategory::privacy, "Settings/privacy"},     {SettingsCategory::support, "Settings/support"},
    };
    // Runs before the first picture, so that files left by earlier tests can't change the size
    // shown and with it the screenshot.
    FileService::cleanTemporaryStorage(std::nullopt);  // the page shows the root's size
    for (const auto& [category, name] : pages) {
        SCOPED_TRACE(name);
        m_window->selectCategory(category);
        // Each page is brought to the same fixed size before the comparison, because a picture of
        // other dimensions could not match the stored one.
        testing::prepareForScreenshot(*m_window, QSize(720, 560));
        EXPECT_TRUE(testing::matchesGolden(*m_window, QString::fromLatin1(name)));
    }
}

}  // namespace
}  // namespace nuvra
