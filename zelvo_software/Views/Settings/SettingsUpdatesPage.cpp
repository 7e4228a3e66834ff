// The updates page: the installed version, the checker's status, automatic checks and a check now.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsRows.h"
#include "Views/Settings/UpdatesPageState.h"

namespace nuvra {

namespace {

// Returns a wrapping label in the secondary colour, with no text yet: refresh() supplies the text.
// A caller that needs a single line turns wrapping off afterwards.
QLabel* secondaryLine(TextStyle style, QWidget* parent) {
    auto* label = makePlainLabel({}, parent);
    label->setWordWrap(true);
    setTextStyle(label, style);
    setTextColorRole(label, ColorRole::secondaryText);
    return label;
}

// The constructor builds the widgets once, and refresh() then fills them from the updater's
// status. A user's action goes out to the updater, and the result comes back through its changed()
// signal, so the page keeps no copy of the status.
class UpdatesSettingsPage : public SettingsPage {
public:
    explicit UpdatesSettingsPage(SettingsPageContext context) : SettingsPage(std::move(context)) {
        using namespace SettingsRows;
        // The cast is unchecked, so the layout installed by the base class must be a QVBoxLayout.
        auto* page = static_cast<QVBoxLayout*>(layout());

        CardFrame* version = card(localized("Sürüm durumu"), QStringLiteral("arrow.triangle.2.circlepath"), this);
        auto* installed = new QHBoxLayout;
        installed->setSpacing(12);
        auto* installedTitle = makePlainLabel(localized("Yüklü sürüm"));
        setTextStyle(installedTitle, TextStyle::callout, {.bold = true});
        m_installed = secondaryLine(TextStyle::caption, this);
        m_installed->setObjectName(QStringLiteral("settings.updates.installedVersion"));
        // The version shares its row with the title, so it stays on one line, and the stretch
        // before it pushes it to the right edge.
        m_installed->setWordWrap(false);
        m_installed->setTextInteractionFlags(Qt::TextSelectableByMouse);
        installed->addWidget(installedTitle);
        installed->addStretch(1);
        installed->addWidget(m_installed);
        version->body()->addLayout(installed);
        addDivider(version->body());

        auto* status = new QHBoxLayout;
        status->setSpacing(12);
        m_symbol = new SymbolLabel({}, 18, ColorRole::secondaryText, this);
        m_symbol->setObjectName(QStringLiteral("settings.updates.statusSymbol"));
        // A fixed width keeps the text lines beside the symbol from shifting sideways when
        // refresh() swaps one symbol for another.
        m_symbol->setFixedWidth(20);
        status->addWidget(m_symbol, 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(4);
        m_title = makePlainLabel({}, this);
        m_title->setObjectName(QStringLiteral("settings.updates.statusTitle"));
        setTextStyle(m_title, TextStyle::callout, {.bold = true});
        m_message = secondaryLine(TextStyle::caption, this);
        m_detail = secondaryLine(TextStyle::caption, this);
        m_lastCheck = secondaryLine(TextStyle::caption2, this);
        // This order is the order on screen, from top to bottom. The box layout gives a hidden
        // line no space, so the others close up when refresh() hides the detail or the last check.
        for (QLabel* line : {m_title, m_message, m_detail, m_lastCheck}) lines->addWidget(line);
        status->addLayout(lines, 1);
        m_latest = secondaryLine(TextStyle::caption, this);
        // secondaryLine() has no parameter for weight, so the style is set a second time to make
        // this label bold.
        setTextStyle(m_latest, TextStyle::caption, {.bold = true});
        m_latest->setWordWrap(false);
        status->addWidget(m_latest, 0, Qt::AlignTop);
        version->body()->addLayout(status);
        page->addWidget(version);

        CardFrame* checks = card(localized("Güncelleme denetimi"), QStringLiteral("network"), this);
        // switchRow() hands the switch back through its last argument, so m_automatic can be
        // connected only after this call.
        checks->body()->addWidget(switchRow(localized("Güncellemeleri otomatik denetle"),
                                            localized("Nuvra yeni sürümleri güvenli şekilde kontrol eder."),
                                            QStringLiteral("settings.updates.automaticallyChecksForUpdates"),
                                            &m_automatic));
        // The switch writes nothing itself: it shows what the checker publishes back.
        connect(m_automatic, &ToggleSwitch::toggled, this, [this](bool on) {
            if (m_context.updater) m_context.updater->setAutomaticallyChecksForUpdates(on);
            // Puts the switch back to the value the updater reports. Without an updater the
            // default status says false, so a switch the user turns on goes straight back to off.
            refresh();
        });
        addDivider(checks->body());
        m_check = new PaddedButton(localized("Şimdi denetle"));
        m_check->setObjectName(QStringLiteral("settings.updates.checkNow"));
        m_check->setIcon(SymbolMap::icon(QStringLiteral("arrow.clockwise.circle.fill"), kitColor(ColorRole::accent)));
        m_check->setDefault(true);
        connect(m_check, &QPushButton::clicked, this, [this] {
            // Nothing is refreshed here: what the check does to the status reaches the page
            // through changed().
            if (m_context.updater) m_context.updater->checkForUpdates();
        });
        auto* checkRow = new QHBoxLayout;
        checkRow->addWidget(m_check);
        checkRow->addStretch(1);
        checks->body()->addLayout(checkRow);
        page->addWidget(checks);

        // Passing this as the context ends the connection when the page is destroyed. The window
        // replaces its pages while the updater lives on, so a connection without it would call
        // into a deleted page.
        if (m_context.updater) connect(m_context.updater, &SettingsUpdateSource::changed, this, [this] { refresh(); });
        // Must stay last, because refresh() uses the widgets created above without checking for
        // null.
        refresh();
    }

    void refresh() override {
        // One snapshot serves the whole refresh, so the lines agree with each other. Without an
        // updater the default snapshot leaves the switch off and the check button disabled.
        const SettingsUpdateStatus status = m_context.updater ? m_context.updater->status() : SettingsUpdateStatus{};
        showPlainText(m_installed, m_context.updater ? m_context.updater->installedVersionText() : QString());
        m_symbol->setSymbol(UpdatesPage::statusSymbol(status));
        m_symbol->setTint(colorRole(UpdatesPage::statusTint(status)));
        showPlainText(m_title, UpdatesPage::statusTitle(status));
        // The message is used as a lookup key here, while the detail below is shown as it comes.
        // The temporary UTF-8 buffer lives until the end of this statement, which covers the
        // lookup.
        showPlainText(m_message, localized(status.statusMessage.toUtf8().constData()));
        m_detail->setVisible(UpdatesPage::showsStatusDetail(status));
        showPlainText(m_detail, status.statusDetail.value_or(QString()));
        const auto lastCheck = UpdatesPage::lastCheckLine(status);
        m_lastCheck->setVisible(lastCheck.has_value());
        showPlainText(m_lastCheck, lastCheck.value_or(QString()));
        // Only an absent version hides this label; the detail line is also hidden when its text is
        // empty.
        m_latest->setVisible(status.latestUpdateVersionText.has_value());
        showPlainText(m_latest, status.latestUpdateVersionText.value_or(QString()));
        {
            // Without the blocker, a change made here would emit toggled, which would write the
            // value back to the updater and call refresh() again.
            const QSignalBlocker blocker(m_automatic);
            m_automatic->setChecked(status.automaticallyChecksForUpdates);
        }
        m_check->setEnabled(status.canCheckForUpdates);
    }

private:
    // These pointers do not own the widgets: Qt's parent-child tree deletes them with the page.
    QLabel* m_installed = nullptr;
    SymbolLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_detail = nullptr;
    QLabel* m_lastCheck = nullptr;
    QLabel* m_latest = nullptr;
    ToggleSwitch* m_automatic = nullptr;
    QPushButton* m_check = nullptr;
};

}  // namespace

// The page is created without a parent, so the caller has to place it in a layout or delete it.
SettingsPage* makeUpdatesSettingsPage(SettingsPageContext context) { return new UpdatesSettingsPage(std::move(context)); }

}  // namespace nuvra
