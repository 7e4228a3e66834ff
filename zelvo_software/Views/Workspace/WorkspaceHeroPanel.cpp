/*
 * Draws the workspace's top card and turns its buttons into actions. Controller and settings
 * signals are gathered into one refresh, which computes a state, writes it into the fixed labels
 * and pills, and builds the button row anew. Each button carries an action value to trigger(),
 * which either calls a controller, emits a signal for a sheet or prompt to be opened elsewhere, or
 * starts the file dialog. That last path is a coroutine, so the panel may be gone or the vault
 * locked when it resumes.
 */
#include "Views/Workspace/WorkspaceHeroPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {

// Settings and dialogs are pointers because either may be null: without settings there is no
// change signal to follow, and without dialogs choosing files does nothing. The controllers are
// held by reference and must outlive the panel.
WorkspaceHeroPanel::WorkspaceHeroPanel(const WorkspaceControllers& controllers, SettingsStore* settings,
                                       FileDialogs* dialogs, QWidget* parent)
    : QWidget(parent), m_controllers(controllers), m_settings(settings), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("workspace.hero"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new CardFrame(this);
    m_card->setCornerRadius(18);
    outer->addWidget(m_card);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_symbol = new SymbolLabel(QString(), 24, ColorRole::orange, m_card);
    m_symbol->setFixedSize(52, 52);
    m_symbol->setAlignment(Qt::AlignCenter);
    header->addWidget(m_symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = makePlainLabel({}, m_card);
    m_title->setObjectName(QStringLiteral("workspace.hero.title"));
    setTextStyle(m_title, TextStyle::title3, {.bold = true});
    m_subtitle = makePlainLabel({}, m_card);
    m_subtitle->setWordWrap(true);
    setTextStyle(m_subtitle, TextStyle::subheadline);
    setTextColorRole(m_subtitle, ColorRole::secondaryText);
    // The secondary line stands in the pills' row, where there is width to spare; it wraps rather than ask
    // the window for its whole length, which the buttons and the sidebar would pay for.
    m_secondary = makePlainLabel({}, m_card);
    m_secondary->setObjectName(QStringLiteral("workspace.hero.secondary"));
    m_secondary->setWordWrap(true);
    setTextStyle(m_secondary, TextStyle::caption);
    setTextColorRole(m_secondary, ColorRole::secondaryText);
    m_secondary->setTextFormat(Qt::PlainText);
    // Plain text, so that a title or subtitle containing markup is shown as written and not
    // rendered. The secondary line gets the same setting on its own, since it goes into the pills'
    // row and not this column.
    for (QLabel* label : {m_title, m_subtitle}) {
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    header->addLayout(texts, 1);
    header->addSpacing(12);
    // Left empty here and kept as a member: refresh() fills it, as the number and kind of buttons
    // depend on the state.
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    header->addLayout(m_buttons);
    m_card->body()->addLayout(header);
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    m_items = new Pill(QString(), QStringLiteral("square.stack.3d.up.fill"), ColorRole::accent, m_card);
    m_items->setObjectName(QStringLiteral("workspace.hero.items"));
    m_size = new Pill(QString(), QStringLiteral("internaldrive.fill"), ColorRole::secondaryText, m_card);
    m_size->setObjectName(QStringLiteral("workspace.hero.size"));
    pills->addWidget(m_items);
    pills->addWidget(m_size);
    pills->addSpacing(4);
    // Shown empty where there is no such line: it keeps the pills at the row's start.
    pills->addWidget(m_secondary, 1);
    m_card->body()->addLayout(pills);

    // One redraw per event-loop turn, however many properties change in it.
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    auto queue = [coalescer] { coalescer->schedule(); };
    connect(&m_controllers.history, &HistoryController::recentVaultsChanged, this, queue);
    connect(&m_controllers.runner, &OperationRunner::isBusyChanged, this, queue);
    for (auto signal : {&CreationController::stagingURLsChanged, &CreationController::hiddenStagingURLsChanged,
                        &CreationController::secureNotesChanged, &CreationController::stagingSizeSummaryChanged})
        connect(&m_controllers.creation, signal, this, queue);
    for (auto signal : {&OpenVaultController::isPreviewModeChanged,
                        &OpenVaultController::isHiddenVolumeActiveChanged,
                        &OpenVaultController::loadedArchiveNameChanged,
                        &OpenVaultController::loadedSecurityHintChanged,
                        &OpenVaultController::archiveMetadataChanged, &OpenVaultController::activeArchiveURLChanged})
        connect(&m_controllers.openVault, signal, this, queue);
    if (m_settings) connect(m_settings, &SettingsStore::changed, this, queue);
    // The first fill, which needs all the widgets above and the button row to exist.
    refresh();
}

// The labels and pills are updated in place, but the buttons are replaced on every pass, so no
// pointer to a button may be kept across a refresh.
void WorkspaceHeroPanel::refresh() {
    const HeroPanelState state = makeHeroPanelState(WorkspaceInputs::fromControllers(m_controllers, m_settings));
    m_symbol->setSymbol(state.symbol);
    m_symbol->setTint(colorRole(state.tint));
    // HexArgb keeps the alpha in the colour's name; the default format would drop it and paint the
    // tile in the full tint instead of 14 percent of it.
    m_symbol->setStyleSheet(QStringLiteral("background: %1; border-radius: 16px;")
                                .arg(withOpacity(kitColor(colorRole(state.tint), palette()), 0.14).name(QColor::HexArgb)));
    showPlainText(m_title, state.title);
    showPlainText(m_subtitle, state.subtitle);
    // An absent line becomes empty text and the label stays visible, because its stretch holds the
    // pills to the left.
    showPlainText(m_secondary, state.secondaryLine.value_or(QString()));
    m_items->setText(state.itemCountText);
    m_size->setText(state.sizeText);
    clearLayout(m_buttons);
    for (const WorkspaceButtonState& b : state.buttons) {
        auto* button =
            new PaddedButton(SymbolMap::icon(b.symbol, kitColor(b.isHero ? ColorRole::primaryText : ColorRole::accent)),
                             plainControlText(localized(b.titleKey.toUtf8().constData())), m_card);
        // Read back from the button, so the spoken name matches the looked-up title it was built
        // with.
        button->setAccessibleName(button->text());
        button->setEnabled(b.enabled);
        button->setDefault(false);
        // Without an identifier the name is made from the untranslated key, so it does not change
        // with the language.
        button->setObjectName(b.identifier.isEmpty() ? QStringLiteral("workspace.hero.") + b.titleKey : b.identifier);
        if (b.isHero) setTextStyle(button, TextStyle::callout, {.bold = true});
        // The action is copied into the lambda: b refers into the local state, which is gone by
        // the time of a click. With the panel as context the connection also ends with it.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] { trigger(action); });
        m_buttons->addWidget(button);
    }
}

// There is no default case, so a compiler that checks enum switches can point out an action added
// without a branch here.
void WorkspaceHeroPanel::trigger(HeroAction action) {
    switch (action) {
        case HeroAction::showInfo:
            return emit showArchiveInfo();
        case HeroAction::healthCheck:
            return m_controllers.health.startHealthCheck();
        case HeroAction::compare:
            return emit promptVaultComparison();
        case HeroAction::extractAll:
            return emit promptExtract();
        case HeroAction::chooseFiles:
            // The returned task is dropped on purpose of nothing waiting for it: a QCoro task
            // starts at the call and carries on without its handle.
            chooseFiles();
            return;
        case HeroAction::batchVaults:
            // The mode is suggested before the signal goes out, so a sheet opened directly by that
            // signal already finds it. Creating a vault opens the same sheet with no suggestion.
            m_controllers.creation.suggestPackagingMode(PackagingMode::batch);
            return emit openPackagingSheet();
        case HeroAction::createVault:
            return emit openPackagingSheet();
    }
}

// Runs up to the dialog, hands control back to the event loop while the user chooses, and stages
// the chosen paths after that.
QCoro::Task<> WorkspaceHeroPanel::chooseFiles() {
    if (!m_dialogs) co_return;
    // The panel can be destroyed while the dialog is open. The coroutine still resumes then, so
    // members may be touched after the wait only once this pointer has been tested.
    const QPointer<WorkspaceHeroPanel> self(this);
    // Made before the dialog opens and asked after it closes, so that a lock in between discards
    // the choice.
    const LockWatch lock(this);
    QCoro::Task<QStringList> asking = m_dialogs->openFiles(
        window(), localized(NUVRA_TEXT("Kasaya eklemek istediğiniz dosya veya klasörleri seçin.")), QString());
    const QStringList chosen = co_await asking;
    // The pointer is tested first. A cancelled dialog gives an empty list and ends here, with
    // nothing staged and no refresh.
    if (!self || chosen.isEmpty() || lock.lockedSince()) co_return;
    // Staging refreshes the list itself; with nothing new the list is refreshed all the same.
    if (m_controllers.creation.stageLocations(chosen) == 0) m_controllers.openVault.refreshFilteredItems();
}

}  // namespace nuvra
