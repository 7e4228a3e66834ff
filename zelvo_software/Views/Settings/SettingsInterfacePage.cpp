// The interface page: the language with its restart notice, animations, and completion notifications
// with the notification service that answers.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Session/VaultClosing.h"
#include "Views/Kit/AlertBox.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/InterfacePageState.h"
#include "Views/Settings/SettingsNotice.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsRows.h"

namespace nuvra {

namespace {

// Shows the language, animation and notification settings and keeps them in step with two sources:
// the settings store and the notification controller. User input goes to the store or the
// controller, and refresh() then redraws the whole page from both. The decisions about texts and
// tints are left to the InterfacePage functions, so this class deals with widgets and connections.
class InterfaceSettingsPage : public SettingsPage {
public:
    explicit InterfaceSettingsPage(SettingsPageContext context) : SettingsPage(std::move(context)) {
        using namespace SettingsRows;
        // Relies on the base class having set a QVBoxLayout; the cast does not check it.
        auto* page = static_cast<QVBoxLayout*>(layout());

        CardFrame* language = card(localized("Dil ve görünüm"), QStringLiteral("paintbrush.fill"), this);
        m_language = new QComboBox;
        m_language->setObjectName(QStringLiteral("settings.interface.appLanguagePreference"));
        m_language->setFixedWidth(170);
        // Each item carries the untranslated tag as its data, which is what gets stored and what
        // refresh() searches for; the label is for display.
        for (const QString& tag : InterfacePage::languageOptions())
            m_language->addItem(InterfacePage::languageOptionLabel(tag), tag);
        // Reacts to the user's choice alone, since activated is not emitted for setCurrentIndex.
        // The returned bool is not needed: the description and the restart row are derived from
        // the store in refresh().
        connect(m_language, &QComboBox::activated, this, [this](int index) {
            InterfacePage::applyLanguageSelection(m_context.store, m_language->itemData(index).toString());
        });
        // The detail starts empty and its label is kept, because the text depends on the stored
        // language.
        language->body()->addWidget(controlRow(localized("Dil"), {}, m_language, &m_languageDetail));
        // Wraps the notice and the quit button in one widget, so a single setVisible call shows or
        // hides both.
        m_restart = new QWidget;
        auto* restartRow = new QHBoxLayout(m_restart);
        restartRow->setContentsMargins(0, 0, 0, 0);
        restartRow->setSpacing(10);
        auto* restartNotice =
            new NoticeBox(localized("Dil değişikliğinin uygulanması için uygulamayı yeniden başlatın."),
                          NoticeBox::Kind::warning);
        restartNotice->setObjectName(QStringLiteral("settings.interface.restartNotice"));
        auto* quit = new PaddedButton(localized("Uygulamayı Kapat"));
        quit->setObjectName(QStringLiteral("settings.interface.quitApplication"));
        connect(quit, &QPushButton::clicked, this, [this] { quitApplication(); });
        restartRow->addWidget(restartNotice, 1);
        restartRow->addWidget(quit);
        // The widget is created without a parent, so it has to be placed in the card before
        // refresh() may show it; a parentless widget made visible opens as a window of its own.
        language->body()->addWidget(m_restart);
        addDivider(language->body());
        addSwitch(language, BoundSetting::showAnimations, "Animasyonları göster",
                  "Geçiş ve durum animasyonlarını açık tutar.", "settings.interface.showAnimations");
        page->addWidget(language);

        CardFrame* notifications = card(localized("Bildirimler"), QStringLiteral("bell.badge.fill"), this);
        addSwitch(notifications, BoundSetting::showCompletionNotifications, "İş tamamlandığında bildirim gönder",
                  "Arka planda tamamlanan dışa aktarma, sağlık kontrolü ve kurtarma işleri için yerel bildirim "
                  "gösterir.",
                  "settings.interface.showCompletionNotifications");
        addDivider(notifications->body());
        m_badge = new Pill;
        m_badge->setObjectName(QStringLiteral("settings.interface.permissionBadge"));
        notifications->body()->addWidget(controlRow(localized("Bildirim hizmeti"), {}, m_badge, &m_permissionDetail));
        // The label exists only after controlRow has filled the pointer, so it is named here and
        // not before the row is added.
        m_permissionDetail->setObjectName(QStringLiteral("settings.interface.notificationServer"));
        addDivider(notifications->body());
        auto* actions = new QHBoxLayout;
        actions->setSpacing(10);
        auto* refreshState = new PaddedButton(localized("Durumu Yenile"));
        refreshState->setObjectName(QStringLiteral("settings.interface.refreshPermission"));
        // Just asks the controller; a new state comes back through the controller signals
        // connected at the end of this constructor, and they redraw the row.
        connect(refreshState, &QPushButton::clicked, this,
                [this] { m_context.engine.notifications.refreshNotificationPermissionState(); });
        m_test = new PaddedButton(localized("Test Bildirimi Gönder"));
        m_test->setObjectName(QStringLiteral("settings.interface.sendTestNotification"));
        m_test->setDefault(true);
        connect(m_test, &QPushButton::clicked, this, [this] { m_context.engine.notifications.sendTestNotification(); });
        actions->addWidget(refreshState);
        actions->addWidget(m_test);
        actions->addStretch(1);
        notifications->body()->addLayout(actions);
        auto* bannerNotice = new NoticeBox(
            localized("Uygulama ön plandayken açılır bildirim görünmeyebilir; masaüstünün bildirim listesine de bakın."));
        bannerNotice->setObjectName(QStringLiteral("settings.interface.bannerNotice"));
        bannerNotice->setLook(QString::fromLatin1(kInformationSymbol), ColorRole::secondaryText);
        notifications->body()->addWidget(bannerNotice);
        page->addWidget(notifications);

        followStore();
        // The row depends on both the permission state and the server's answer, and either can
        // change alone, so each signal needs its own connection. With this page as the context
        // object, the connections end when the page is destroyed.
        connect(&m_context.engine.notifications, &NotificationController::notificationPermissionStateChanged, this,
                [this] { refresh(); });
        connect(&m_context.engine.notifications, &NotificationController::notificationServerChanged, this,
                [this] { refresh(); });
        // Comes last because refresh() uses every control created above without a null check. It
        // also gives the page its first content, as the switches, badge and detail labels are
        // built without values.
        refresh();
    }

    // Redraws from the current store and controller state and writes nothing back, so calling it
    // twice in a row gives the same page.
    void refresh() override {
        const SettingsStore& store = m_context.store;
        for (const auto& [setting, toggle] : m_switches) {
            // setChecked would otherwise emit toggled and send the value back to the store through
            // the slot set up in addSwitch.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(boolSetting(store, setting));
        }
        const QString language = textSetting(store, BoundSetting::appLanguagePreference);
        {
            // The inner braces end the blocking right after the selection is set, so the picker
            // signals normally for the rest of the method.
            const QSignalBlocker blocker(m_language);
            // A stored word that matches no tag gives the index -1 and an empty picker, while the
            // description below still falls back to the system text.
            m_language->setCurrentIndex(m_language->findData(language));
        }
        showPlainText(m_languageDetail, InterfacePage::languageDescription(language));
        // Follows the stored flag and not the picker, so the row stays visible for as long as the
        // flag is set, even if the page is built anew.
        m_restart->setVisible(boolSetting(store, BoundSetting::appLanguageRequiresRestart));
        const NotificationController& notifications = m_context.engine.notifications;
        // Badge and detail come from one call, so the two cannot describe different states.
        const InterfacePage::NotificationServerRow row = InterfacePage::notificationServerRow(
            notifications.notificationPermissionState(), notifications.notificationServer());
        m_badge->setText(row.badge.title);
        m_badge->setTint(colorRole(row.badge.tint));
        showPlainText(m_permissionDetail, row.detail);
        // The test follows the user's switch and not the permission badge, so it can be tried
        // while no server has answered.
        m_test->setEnabled(
            InterfacePage::testNotificationEnabled(boolSetting(store, BoundSetting::showCompletionNotifications)));
    }

private:
    // Quits at once unless work would be cut short; then it asks first.
    void quitApplication() {
        // Asks the engine at the moment of the click, since work may have started or ended since
        // the page was last drawn.
        if (!m_context.engine.facade.closing().quittingCutsWorkShort()) {
            // The callback may be empty, in which case the click does nothing.
            if (m_context.quit) m_context.quit();
            return;
        }
        // Created on the heap because open() below returns at once, and a box on the stack would
        // be gone before the user could answer.
        auto* box = new AlertBox(this, localized("Uygulama kapatılsın mı?"),
                                 localized("Bir işlem veya arka plan doğrulaması sürüyor. Uygulamayı kapatırsanız "
                                           "yarıda kesilir."));
        box->setObjectName(QStringLiteral("settings.interface.quitConfirmation"));
        // Deletes the box when it closes, so repeated clicks on the quit button do not pile up
        // hidden boxes under the page.
        box->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton* quit = box->addButton(localized("Kapat"), AlertBox::DestructiveRole);
        quit->setObjectName(QStringLiteral("settings.interface.confirmQuit"));
        // Needs no slot of its own: declining simply leaves the application and its work running.
        box->addButton(localized("Vazgeç"), AlertBox::RejectRole)
            ->setObjectName(QStringLiteral("settings.interface.cancelQuit"));
        // The page is the context object, so the callback is not run through a page that has
        // already been destroyed.
        connect(quit, &QPushButton::clicked, this, [this] {
            if (m_context.quit) m_context.quit();
        });
        // Blocks input to the window that holds this page while the question is open, without
        // starting a nested event loop; the engine's work goes on meanwhile.
        box->setWindowModality(Qt::WindowModal);
        box->open();
    }

    // Adds a switch row that writes its setting whenever it is toggled. The title and detail are
    // keys for localized(), and the name becomes the object name. The new toggle is recorded so
    // that refresh() can set it from the store.
    void addSwitch(CardFrame* card, BoundSetting setting, const char* title, const char* detail, const char* name) {
        ToggleSwitch* toggle = nullptr;
        card->body()->addWidget(
            SettingsRows::switchRow(localized(title), localized(detail), QString::fromLatin1(name), &toggle));
        connect(toggle, &ToggleSwitch::toggled, this,
                [this, setting](bool on) { writeSetting(m_context.store, setting, on); });
        m_switches.emplace_back(setting, toggle);
    }

    // Pairs each switch with the setting it shows; the pointers are for lookup and do not own the
    // toggles.
    std::vector<std::pair<BoundSetting, ToggleSwitch*>> m_switches;
    QComboBox* m_language = nullptr;
    QLabel* m_languageDetail = nullptr;
    // Visible only while a restart is pending.
    QWidget* m_restart = nullptr;
    Pill* m_badge = nullptr;
    QLabel* m_permissionDetail = nullptr;
    QPushButton* m_test = nullptr;
};

}  // namespace

// Gives callers a page by its base type, so the class can stay in the unnamed namespace.
SettingsPage* makeInterfaceSettingsPage(SettingsPageContext context) {
    return new InterfaceSettingsPage(std::move(context));
}

}  // namespace nuvra
