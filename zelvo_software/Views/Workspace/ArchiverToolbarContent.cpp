#include "Views/Workspace/ArchiverToolbarContent.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {

namespace {
// The hint's width on a bar short of room: its start, then the items give way (keepLockInSight).
constexpr int kHintLeastWidth = 160;
// How soon a rebuild held back by a pressed button is tried again.
constexpr int kHeldButtonRetryMs = 50;
}  // namespace

ArchiverToolbarContent::ArchiverToolbarContent(const WorkspaceControllers& controllers, SessionController& session,
                                               SettingsStore* settings, QWidget* parent)
    : QToolBar(parent), m_controllers(controllers), m_session(session), m_settings(settings) {
    setObjectName(QStringLiteral("main.toolbar"));
    // The label under its symbol: all nine vault items fit on the bar at the window's default size.
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFont(kitFont(TextStyle::caption, font()));
    setIconSize(QSize(18, 18));
    // Part of the window, not a bar to drag about: no grip, and no strip at all while it has no item.
    setMovable(false);
    setFloatable(false);
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    auto queue = [coalescer] { coalescer->schedule(); };
    connect(&m_controllers.runner, &OperationRunner::isBusyChanged, this, queue);
    for (auto signal : {&CreationController::stagingURLsChanged, &CreationController::hiddenStagingURLsChanged,
                        &CreationController::secureNotesChanged})
        connect(&m_controllers.creation, signal, this, queue);
    connect(&m_controllers.health, &HealthController::lastHealthReportChanged, this, queue);
    for (auto signal : {&OpenVaultController::isPreviewModeChanged, &OpenVaultController::loadedSecurityHintChanged,
                        &OpenVaultController::archiveMetadataChanged, &OpenVaultController::activeArchiveURLChanged})
        connect(&m_controllers.openVault, signal, this, queue);
    if (m_settings) connect(m_settings, &SettingsStore::changed, this, queue);
    refresh();
}

namespace {

// Two states show the same items when only what the items say of themselves (enabled, help) differs.
bool sameItems(const ToolbarState& a, const ToolbarState& b) {
    if (a.hintTitle != b.hintTitle || a.items.size() != b.items.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const ToolbarItemState& x = a.items[i];
        const ToolbarItemState& y = b.items[i];
        if (x.action != y.action || x.titleKey != y.titleKey || x.symbol != y.symbol || x.identifier != y.identifier)
            return false;
    }
    return true;
}

}  // namespace

void ArchiverToolbarContent::refresh() {
    const ToolbarState state = makeToolbarState(WorkspaceInputs::fromControllers(m_controllers, m_settings));
    if (m_shown == state) return;
    // An operation that starts or ends only enables or disables items: the buttons stay where they are,
    // drawn, rather than being rebuilt (and a press on one is not lost).
    if (m_shown && sameItems(*m_shown, state)) {
        for (size_t i = 0; i < state.items.size(); ++i) {
            QAction* action = m_itemActions[i];
            if (!action) continue;
            action->setEnabled(state.items[i].enabled);
            setPlainToolTip(action, localized(state.items[i].helpKey.toUtf8().constData()));
        }
        m_shown = state;
        return;
    }
    // A button held down keeps its item until it is released: rebuilt now, the release would meet a new
    // button and the click would be lost.
    for (const QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->isDown()) {
            QTimer::singleShot(kHeldButtonRetryMs, this, &ArchiverToolbarContent::refresh);
            return;
        }
    m_shown = state;
    rebuild(state);
    // The toolbar shows new buttons only when its layout next runs: run it now, so that no frame is drawn
    // between the old buttons going and the new ones showing.
    if (layout()) layout()->activate();
}

void ArchiverToolbarContent::rebuild(const ToolbarState& state) {
    const QList<QAction*> previous = actions();
    clear();
    for (QAction* action : previous)
        if (action->parent() == this) action->deleteLater();
    m_itemActions.clear();
    m_hintAction = nullptr;
    m_lockAction = nullptr;
    m_hintLabel = nullptr;
    if (state.hintTitle) {
        // One line on the bar, however many the hint has; the tooltip holds it whole.
        m_hintLine = *state.hintTitle;
        m_hintLine.replace(QChar(u'\n'), QChar(u' '));
        auto* item = new QWidget(this);
        item->setObjectName(QStringLiteral("main.hintItem"));
        item->setAccessibleName(localized(NUVRA_TEXT("Kasa parola ipucu")));
        setPlainToolTip(item, *state.hintTitle);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(4);
        auto* symbol = new SymbolLabel(QStringLiteral("lightbulb.max.fill"), 12, ColorRole::orange, item);
        symbol->setObjectName(QStringLiteral("main.hint.symbol"));
        // Cut to the room the bar's layout gives it, whatever that turns out to be; while cut, its own tooltip
        // holds the line whole, else the item's shows.
        m_hintLabel = new ElidedLabel(m_hintLine, Qt::ElideRight, item);
        m_hintLabel->setObjectName(QStringLiteral("main.hint"));
        setTextStyle(m_hintLabel, TextStyle::caption);
        setTextColorRole(m_hintLabel, ColorRole::orange);
        // In a tool bar a widget draws in the button text's colour unless told.
        m_hintLabel->setForegroundRole(QPalette::WindowText);
        // The hint fills the room the bar leaves; it never holds the bar, or the window, wider. Its width
        // asked for (showHintIn) is what the bar's layout weighs.
        m_hintLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_hintLabel->setMinimumWidth(1);
        row->addWidget(symbol);
        row->addWidget(m_hintLabel);
        m_hintAction = addWidget(item);
        m_hintAction->setVisible(isEnabled());
    }
    for (const ToolbarItemState& item : state.items) {
        if (item.action == ToolbarAction::divider) {
            addSeparator();
            m_itemActions.push_back(nullptr);
            continue;
        }
        const bool lock = item.action == ToolbarAction::lockAndClose;
        // "Kilitle & Kapat": an ampersand in a tool button's text would be taken for a mnemonic and vanish.
        QAction* action =
            addAction(SymbolMap::icon(item.symbol, kitColor(lock ? ColorRole::orange : ColorRole::accent)),
                      plainControlText(localized(item.titleKey.toUtf8().constData())));
        action->setObjectName(item.identifier.isEmpty() ? QStringLiteral("main.toolbar.") + item.titleKey
                                                        : item.identifier);
        setPlainToolTip(action, localized(item.helpKey.toUtf8().constData()));
        action->setEnabled(item.enabled);
        action->setData(QVariant::fromValue(item.action));
        const ToolbarAction what = item.action;
        connect(action, &QAction::triggered, this, [this, what] { trigger(what); });
        m_itemActions.push_back(action);
        if (lock) {
            m_lockAction = action;
            // The item is the lock's tint throughout, its title as well as its symbol.
            if (QWidget* button = widgetForAction(action)) {
                QPalette palette = button->palette();
                for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                    palette.setColor(group, QPalette::ButtonText, kitColor(ColorRole::orange));
                button->setPalette(palette);
            }
        }
    }
    showWhileItHasItems();
    keepLockInSight();
}

void ArchiverToolbarContent::showWhileItHasItems() {
    // Without a window yet it would show as one of its own.
    if (parentWidget()) setVisible(!actions().isEmpty());
}

void ArchiverToolbarContent::resizeEvent(QResizeEvent* event) {
    QToolBar::resizeEvent(event);
    keepLockInSight();
}

void ArchiverToolbarContent::keepLockInSight() {
    if (m_keepingLockInSight || !layout()) return;
    m_keepingLockInSight = true;
    showHintIn(kHintLeastWidth);
    std::vector<QToolButton*> givers;
    for (QAction* action : m_itemActions) {
        auto* button = action && action != m_lockAction ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
        if (!button) continue;
        button->setToolButtonStyle(toolButtonStyle());
        givers.push_back(button);
    }
    layout()->invalidate();
    layout()->activate();
    // The bar's layout hides what it moves into the overflow.
    const QWidget* lock = m_lockAction ? widgetForAction(m_lockAction) : nullptr;
    for (auto giver = givers.rbegin(); lock && lock->isHidden() && giver != givers.rend(); ++giver) {
        (*giver)->setToolButtonStyle(Qt::ToolButtonIconOnly);
        layout()->invalidate();
        layout()->activate();
    }
    growHintIntoTheRoomLeft();
    m_keepingLockInSight = false;
}

void ArchiverToolbarContent::showHintIn(int width) {
    if (!m_hintLabel) return;
    m_hintLabel->setMaximumWidth(std::max(1, width));
}

void ArchiverToolbarContent::growHintIntoTheRoomLeft() {
    if (!m_hintLabel || !m_hintAction->isVisible()) return;
    // The room the bar leaves after its last item, which stands in sight when nothing went into the overflow.
    const QWidget* last = nullptr;
    for (QAction* action : actions())
        if (QWidget* item = widgetForAction(action); item && !item->isHidden()) last = item;
    if (!last || last->geometry().right() + layout()->spacing() >= contentsRect().right()) return;
    const int room = contentsRect().right() - last->geometry().right() - layout()->spacing();
    showHintIn(m_hintLabel->width() + room);
    layout()->invalidate();
    layout()->activate();
    const QWidget* lock = m_lockAction ? widgetForAction(m_lockAction) : nullptr;
    if (lock && lock->isHidden()) {
        showHintIn(kHintLeastWidth);
        layout()->invalidate();
        layout()->activate();
    }
}

void ArchiverToolbarContent::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    // The greyed bar under the lock cover keeps the vault's hint to itself: greyed, it would still read.
    if (event->type() == QEvent::EnabledChange && m_hintAction) m_hintAction->setVisible(isEnabled());
    if (event->type() == QEvent::ParentChange) showWhileItHasItems();
}

void ArchiverToolbarContent::trigger(ToolbarAction action) {
    switch (action) {
        case ToolbarAction::divider:
            return;
        case ToolbarAction::clearStaging:
            m_controllers.creation.clearStaging();
            return;
        case ToolbarAction::batchVaults:
            m_controllers.creation.suggestPackagingMode(PackagingMode::batch);
            emit openPackagingSheet();
            return;
        case ToolbarAction::showInfo:
            emit showArchiveInfo();
            return;
        case ToolbarAction::revealInFileManager:
            m_session.revealActiveVaultInFinder();
            return;
        case ToolbarAction::copyPath:
            m_session.copyActiveVaultPath();
            return;
        case ToolbarAction::extractAll:
            emit promptExtract();
            return;
        case ToolbarAction::healthCheck:
            m_controllers.health.startHealthCheck();
            return;
        case ToolbarAction::healthCertificate:
            emit promptHealthReportExport();
            return;
        case ToolbarAction::compare:
            emit promptVaultComparison();
            return;
        case ToolbarAction::lockAndClose:
            m_session.lockVault();
            return;
    }
}

}  // namespace nuvra
