// The security page: locking, key-derivation strength, what is remembered with the temporary storage,
// and the desktop folder.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/SecurityPageState.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsRows.h"

namespace nuvra {

namespace {

// Ties a switch to the setting it shows, so that refresh() can update all the plain on/off
// settings in one loop.
struct BoundSwitch {
    BoundSetting setting;
    ToggleSwitch* toggle = nullptr;
};

// Controls write to the store or call an engine controller, and the resulting change signals run
// refresh(), which redraws the whole page from current state. The handlers therefore don't update
// other widgets themselves. A new control needs both halves: a handler that writes and a line in
// refresh() that reads.
class SecuritySettingsPage : public SettingsPage {
public:
    explicit SecuritySettingsPage(SettingsPageContext context) : SettingsPage(std::move(context)) {
        using namespace SettingsRows;
        auto* page = static_cast<QVBoxLayout*>(layout());

        CardFrame* lock = card(localized("Kilit ve kimlik doğrulama"), QStringLiteral("lock.shield.fill"), this);
        addSwitch(lock, BoundSetting::lockWhenBackgrounded, "Arka plana geçince kilitle",
                  "Nuvra başka uygulamaya geçince açık kasayı kilitler.", "settings.security.lockWhenBackgrounded");
        addDivider(lock->body());
        addSwitch(lock, BoundSetting::useBiometricUnlock, "Hesap parolasıyla aç",
                  "Kasayı açmadan önce bu bilgisayardaki hesap parolanızı sorar.",
                  "settings.security.useBiometricUnlock");
        addDivider(lock->body());
        m_autoLock = new QSpinBox;
        m_autoLock->setObjectName(QStringLiteral("settings.security.autoLockMinutes"));
        // The range is set before the connection is made. A spin box starts at 0, so a minimum
        // above that moves its value and emits valueChanged, which would write the minimum over
        // the stored setting.
        m_autoLock->setRange(SecurityPage::kAutoLockMinimum, SecurityPage::kAutoLockMaximum);
        m_autoLock->setFixedWidth(150);
        // Runs on each change of value, including while digits are being typed, as keyboard
        // tracking is on by default. The cast gives the store the same 64-bit type that refresh()
        // reads back.
        connect(m_autoLock, &QSpinBox::valueChanged, this, [this](int minutes) {
            writeSetting(m_context.store, BoundSetting::autoLockMinutes, qint64(minutes));
        });
        lock->body()->addWidget(controlRow(localized("Otomatik kilit"),
                                           localized("Hareketsiz kalınca kasa bu süreden sonra kilitlenir."),
                                           m_autoLock));
        page->addWidget(lock);

        CardFrame* strength = card(localized("Şifreleme gücü"), QStringLiteral("cpu.fill"), this);
        m_argon2id = new QComboBox;
        m_argon2id->setObjectName(QStringLiteral("settings.security.argon2idSecurityMode"));
        m_argon2id->setFixedWidth(170);
        // Each entry shows a label and carries the mode's raw value as its data. Later lookups go
        // by that data, so labels and order can change without affecting what is stored.
        for (Argon2idSecurityMode mode : allArgon2idSecurityModes)
            m_argon2id->addItem(SecurityPage::argon2idModeLabel(mode), rawValue(mode));
        // activated fires only when the user picks an entry, not when refresh() sets the index.
        connect(m_argon2id, &QComboBox::activated, this, [this](int index) {
            const Argon2idSecurityMode mode =
                SecurityPage::argon2idModeForSelection(m_argon2id->itemData(index).toString());
            // The choice goes to two places: the store, from which this page redraws, and the
            // engine facade, which is given the mode directly. Dropping either call would let the
            // two disagree.
            writeSetting(m_context.store, BoundSetting::argon2idSecurityMode, rawValue(mode));
            m_context.engine.facade.setArgon2idSecurityMode(mode);
        });
        // The detail starts empty; refresh() writes the description of the stored mode into
        // m_argon2idDetail.
        strength->body()->addWidget(controlRow(localized("Argon2id modu"), {}, m_argon2id, &m_argon2idDetail));
        page->addWidget(strength);

        CardFrame* records = card(localized("Geçmiş ve geçici dosyalar"), QStringLiteral("clock.arrow.circlepath"), this);
        addSwitch(records, BoundSetting::rememberRecentVaults, "Son açılan kasaları hatırla",
                  "Kapalı olduğunda son açılan dosya yolları saklanmaz.", "settings.security.rememberRecentVaults");
        addDivider(records->body());
        addSwitch(records, BoundSetting::showOperationHistory, "Geçmiş düğmesini göster",
                  "Sol menüde işlem geçmişi bölümünü gösterir.", "settings.security.showOperationHistory");
        addDivider(records->body());
        addSwitch(records, BoundSetting::showPerformanceMetrics, "Performans bölümünü göster",
                  "Sol menüde sağlık ve süre ölçümlerini gösterir.", "settings.security.showPerformanceMetrics");
        addDivider(records->body());
        // controlRow takes a single control, so the two buttons are wrapped in one widget without
        // margins.
        auto* buttons = new QWidget;
        auto* buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        auto* refreshButton = new PaddedButton(localized("Yenile"));
        refreshButton->setObjectName(QStringLiteral("settings.security.refreshTemporaryStorage"));
        connect(refreshButton, &QPushButton::clicked, this,
                [this] { m_context.engine.temporaryStorage.remeasureTemporaryStorage(); });
        m_clean = new PaddedButton(localized("Temizle"));
        m_clean->setObjectName(QStringLiteral("settings.security.cleanTemporaryStorage"));
        m_clean->setDefault(true);
        connect(m_clean, &QPushButton::clicked, this, [this] { m_context.engine.temporaryStorage.cleanTemporaryStorage(); });
        buttonRow->addWidget(refreshButton);
        buttonRow->addWidget(m_clean);
        records->body()->addWidget(controlRow(localized("Geçici dosya alanı"), {}, buttons, &m_usageDetail));
        m_storageNotice = new NoticeBox;
        m_storageNotice->setObjectName(QStringLiteral("settings.security.temporaryStorageNotice"));
        records->body()->addWidget(m_storageNotice);
        page->addWidget(records);

        CardFrame* desktop = card(localized("Masaüstü erişimi"), QStringLiteral("desktopcomputer"), this);
        addSwitch(desktop, BoundSetting::showDesktopFiles, "Masaüstü içeriğini göster",
                  "Kapalı olduğunda Nuvra masaüstünü taramaz.", "settings.security.showDesktopFiles");
        // This box is a warning for good, so refresh() changes only its text and visibility. The
        // storage notice above changes kind as well and goes through showNotice.
        m_desktopWarning = new NoticeBox({}, NoticeBox::Kind::warning);
        m_desktopWarning->setObjectName(QStringLiteral("settings.security.desktopWarning"));
        desktop->body()->addWidget(m_desktopWarning);
        page->addWidget(desktop);

        followStore();
        const SettingsEngineParts& parts = m_context.engine;
        // The braced list compiles only while all its signals share one member-pointer type. A
        // signal of another class or with other parameters needs its own connect, like those below
        // the loop.
        for (auto signal :
             {&TemporaryStorageController::temporaryStorageUsageChanged,
              &TemporaryStorageController::isTemporaryStorageCleanupRunningChanged,
              &TemporaryStorageController::temporaryStorageCleanupMessageChanged,
              &TemporaryStorageController::temporaryStorageCleanupOutcomeChanged,
              &TemporaryStorageController::temporaryStorageInUseChanged})
            connect(&parts.temporaryStorage, signal, this, [this] { refresh(); });
        connect(&parts.desktopFolder, &DesktopFolderController::desktopAccessMessageChanged, this,
                [this] { refresh(); });
        connect(&parts.operations, &OperationController::isProcessingChanged, this, [this] { refresh(); });
        // Preview mode is one of the inputs that decide the clean button and the storage notice,
        // so a change of it has to redraw the page.
        connect(&parts.openVault, &OpenVaultController::isPreviewModeChanged, this, [this] { refresh(); });
        // Must stay after all the widgets are built, because refresh() dereferences each of them.
        refresh();
    }

    void refresh() override {
        const SettingsStore& store = m_context.store;
        const TemporaryStorageController& storage = m_context.engine.temporaryStorage;
        for (const BoundSwitch& entry : m_switches) {
            // Without the blocker, setChecked() would emit toggled and addSwitch's handler would
            // write the setting again in the middle of a redraw.
            const QSignalBlocker blocker(entry.toggle);
            entry.toggle->setChecked(boolSetting(store, entry.setting));
        }
        {
            const QSignalBlocker blocker(m_autoLock);
            const qint64 minutes = integerSetting(store, BoundSetting::autoLockMinutes);
            // The spin box holds its value within its range, so it may show a different number
            // from the one stored. As signals are blocked, the stored number stays as it is until
            // the user changes the box.
            m_autoLock->setValue(SecurityPage::autoLockStepperValue(minutes));
            // The suffix is the full text with the number's digits taken out, because the spin box
            // draws the number itself: a text of "5 min" at value 5 would leave " min". It reads
            // the value back, so it has to follow setValue().
            m_autoLock->setSuffix(SecurityPage::autoLockText(m_autoLock->value()).remove(QString::number(m_autoLock->value())));
        }
        const QString stored = textSetting(store, BoundSetting::argon2idSecurityMode);
        {
            const QSignalBlocker blocker(m_argon2id);
            // findData() returns -1 when no entry carries the value, and the combo box then shows
            // no selection.
            m_argon2id->setCurrentIndex(m_argon2id->findData(SecurityPage::argon2idModeSelection(stored)));
        }
        showPlainText(m_argon2idDetail, SecurityPage::argon2idModeDescription(stored));
        showPlainText(m_usageDetail,
                      SecurityPage::temporaryStorageUsageText(storage.temporaryStorageUsage().totalBytes));
        // The fields are filled by position and the first three are all flags, so swapping two of
        // them would still compile. The button and the notice are both worked out from this one
        // set and so describe the same moment.
        const SecurityPage::TemporaryStorageInputs inputs{
            storage.isTemporaryStorageCleanupRunning(), storage.isTemporaryStorageInUse(),
            m_context.engine.openVault.isPreviewMode(), storage.temporaryStorageCleanupMessage(),
            storage.temporaryStorageCleanupOutcome()};
        m_clean->setEnabled(SecurityPage::cleanButtonEnabled(inputs));
        SettingsRows::showNotice(m_storageNotice, SecurityPage::temporaryStorageNotice(inputs));
        const auto warning = SecurityPage::desktopWarning(boolSetting(store, BoundSetting::showDesktopFiles),
                                                          m_context.engine.desktopFolder.desktopAccessMessage());
        m_desktopWarning->setVisible(warning.has_value());
        // The optional is read only when it holds a text; a hidden warning keeps its previous one.
        if (warning) m_desktopWarning->setMessage(*warning);
    }

private:
    // Adds a complete on/off setting to a card: the row, the handler that writes the store, and
    // the entry that lets refresh() show the stored value. The title and detail are passed as
    // untranslated keys and localised here.
    void addSwitch(CardFrame* card, BoundSetting setting, const char* title, const char* detail, const char* name) {
        ToggleSwitch* toggle = nullptr;
        card->body()->addWidget(
            SettingsRows::switchRow(localized(title), localized(detail), QString::fromLatin1(name), &toggle));
        // The setting is captured by value because the parameter is gone once addSwitch returns,
        // while the handler lives as long as the switch.
        connect(toggle, &ToggleSwitch::toggled, this,
                [this, setting](bool on) { writeSetting(m_context.store, setting, on); });
        // A switch left out of this list would still write its setting but would never show the
        // stored one.
        m_switches.push_back({setting, toggle});
    }

    // The pointers here and below don't own anything: the widgets belong to the page's widget tree
    // and are deleted with it.
    std::vector<BoundSwitch> m_switches;
    QSpinBox* m_autoLock = nullptr;
    QComboBox* m_argon2id = nullptr;
    QLabel* m_argon2idDetail = nullptr;
    QLabel* m_usageDetail = nullptr;
    QPushButton* m_clean = nullptr;
    NoticeBox* m_storageNotice = nullptr;
    NoticeBox* m_desktopWarning = nullptr;
};

}  // namespace

// The caller receives a page without a parent and owns it until it is put into a parent widget.
SettingsPage* makeSecuritySettingsPage(SettingsPageContext context) {
    return new SecuritySettingsPage(std::move(context));
}

}  // namespace nuvra
