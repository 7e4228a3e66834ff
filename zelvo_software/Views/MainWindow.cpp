/*
 * Builds the window around a sidebar slot and a detail slot and lays two covers over both: the
 * overlay for lock and progress, and the mandatory update screen. Engine signals only ask for a
 * refresh; refreshNow then reads the engine again and decides what is visible and enabled.
 * Locations from drops, callers and the session's pending request meet at throughOpeningGate
 * before the opening controller routes them. A timer feeds the inactivity countdown, which
 * activity, a newly active vault or a changed setting starts over and whose end locks the session.
 * A lock closes the sheets straight from its signal, ahead of the coalesced refresh.
 */
#include "Views/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Session/VaultClosing.h"
#include "Views/Browser/LazyVaultFileMimeData.h"
#include "Views/Kit/DropGuard.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SheetPresenter.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/OpenVaultActions.h"
#include "Views/Main/OperationCoverWait.h"
#include "Views/Main/VaultOpeningController.h"
#include "Views/MandatoryUpdateBlockView.h"

namespace nuvra {

namespace {

constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 620;
// The splitter moves the sidebar only between the minimum and the maximum. The ideal is its
// starting share: of 960, 220 go to the sidebar and 740 to the detail column.
constexpr int kSidebarMinimum = 190;
constexpr int kSidebarIdeal = 220;
constexpr int kSidebarMaximum = 260;
constexpr int kOnboardingDelayMs = 300;
// Stands in when the settings hold no number for "autoLockMinutes".
constexpr int kDefaultAutoLockMinutes = 5;

// A clearly named stand-in until the real piece is placed.
QWidget* placeholder(const QString& name, QWidget* parent) {
    auto* label = makePlainLabel({}, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// An empty result means the drag is not for this window, and both dragEnterEvent and dropEvent
// read it so. URLs that are not local files are left out one by one: a file dragged together with
// a web link gives one path.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    // A file dragged out of our own browser is no drop here: its copy is made for other applications.
    if (!data || LazyVaultFileMimeData::isDragOut(data) || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

// Staging only points at the user's files, so a drop is always a copy, whatever the source proposes: a
// source that honours "moved" by deleting its originals would delete them before they are sealed.
// A drop is always a copy, whatever the source proposes.
void acceptAsCopy(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    // Not acceptProposedAction(), which would put the source's own action back in place of the
    // copy.
    event->accept();
}

}  // namespace

// The order matters: the dialogs and sheets come first because later pieces are handed them, and
// refreshNow comes last because it uses the host, the content and both covers. `engine` and
// `settings` are kept by reference and must outlive the window, whose destructor still calls the
// engine.
MainWindow::MainWindow(ArchiveEngine& engine, SettingsStore& settings, MainWindowSeams seams, QWidget* parent)
    : QMainWindow(parent), m_engine(engine), m_settings(settings) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Nuvra"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(960, 640);
    setAcceptDrops(true);
    // Every window of the application, the panels Qt draws among them, answers a drag as a copy or not at all.
    DropGuard::install();
    // Dialogs passed in through the seams stay the caller's and must live as long as the window
    // uses them; only the fallback is owned here.
    if (!seams.fileDialogs) m_ownDialogs = std::make_unique<SystemFileDialogs>(true, &settings);
    FileDialogs& dialogs = seams.fileDialogs ? *seams.fileDialogs : *m_ownDialogs;
    m_dialogs = &dialogs;
    m_sheets = new WindowSheets(this);
    // The Desktop folder is granted through a folder panel that opens at the Desktop itself.
    engine.desktopFolder().setDesktopFolderPicker(
        [this](const QString& start, const QString& prompt, const QString& message) {
            return pickDesktopFolder(start, prompt, message);
        });

    // The covers become children of the host beside the content, not inside it, so hiding or
    // disabling the content under a lock leaves them visible and usable.
    m_host = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(m_host);
    m_content->setObjectName(QStringLiteral("mainContent"));
    hostLayout->addWidget(m_content);
    setCentralWidget(m_host);
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Horizontal, m_content);
    m_split->setObjectName(QStringLiteral("mainSplit"));
    m_split->setChildrenCollapsible(false);
    m_sidebarSlot = new QWidget(m_split);
    m_sidebarSlot->setObjectName(QStringLiteral("sidebarSlot"));
    m_sidebarSlot->setMinimumWidth(kSidebarMinimum);
    m_sidebarSlot->setMaximumWidth(kSidebarMaximum);
    auto* sidebarLayout = new QVBoxLayout(m_sidebarSlot);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->addWidget(placeholder(QStringLiteral("sidebarPlaceholder"), m_sidebarSlot));
    auto* detail = new QWidget(m_split);
    detail->setObjectName(QStringLiteral("detailSlot"));
    m_detailLayout = new QVBoxLayout(detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    // A placeholder fills the column from the start, so setWorkspace can replace the current
    // widget without asking whether there is one.
    m_workspace = placeholder(QStringLiteral("workspacePlaceholder"), detail);
    m_detailLayout->addWidget(m_workspace);
    m_split->addWidget(m_sidebarSlot);
    m_split->addWidget(detail);
    // Width gained by a resize goes to the detail column, which is index 1; the sidebar keeps the
    // default factor of 0.
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({kSidebarIdeal, 960 - kSidebarIdeal});
    contentLayout->addWidget(m_split);

    m_overlay = new GlobalOverlay(
        engine.session(), engine.runner(), engine.operations(), [this] { resetAutoLockCountdown(); }, &m_settings,
        m_host);
    connect(m_overlay, &GlobalOverlay::cancelRequested, &engine.closing(), &VaultClosing::cancelCurrentOperation);
    m_updateOverlay = new MandatoryUpdateBlockView(m_host);
    m_updateOverlay->hide();
    // The covers are in no layout. The filter watches the host's resizes and gives them its new
    // size.
    m_host->installEventFilter(this);

    m_coverWait = new OperationCoverWait(engine.runner(), engine.recovery(), this);
    // Set once by hand, since the signal connected below tells only of later changes.
    m_sheets->setOperationCovered(m_coverWait->isCovered());
    connect(m_coverWait, &OperationCoverWait::coveredChanged, m_sheets, &WindowSheets::setOperationCovered);
    m_opening = new VaultOpeningController(engine.creation(), engine.openVault(), dialogs, this);
    // Connected after m_opening exists, because takeOpenRequest can run straight through to it
    // when no gate is set.
    connect(&engine.session(), &SessionController::pendingOpenURLChanged, this, &MainWindow::takeOpenRequest);
    OpenVaultOperations operations =
        seams.operations ? *seams.operations : engineOpenVaultOperations(engine.openVault(), engine.health());
    m_actions = new OpenVaultActions({engine.operations(), engine.runner(), engine.openVault(), engine.recovery()},
                                     settings, dialogs, std::move(operations), this);

    // Only created here: showEvent installs the monitor and hideEvent removes it.
    m_monitor = new ActivityMonitor([this] { resetAutoLockCountdown(); }, this);
    m_lockTimer = new QTimer(this);
    m_lockTimer->setInterval(1000);
    // A coarse timer may be off by about five percent, which does not matter to a countdown set in
    // minutes and lets the system group its wake-ups.
    m_lockTimer->setTimerType(Qt::CoarseTimer);
    connect(m_lockTimer, &QTimer::timeout, this, &MainWindow::handleAutoLockTick);
    m_lockTimer->start();

    connect(&engine.session(), &SessionController::isLockedByInactivityChanged, this, &MainWindow::scheduleRefresh);
    // Not left to the coalesced refresh: a panel's answer in the same turn would still be taken.
    connect(&engine.session(), &SessionController::isLockedByInactivityChanged, this, [this] {
        const bool locked = m_engine.session().isLockedByInactivity();
        // Covered first, then closed: anything presented while the sheets are closing already
        // waits for the lock to lift. When the lock ends, only the cover is taken off.
        m_sheets->setCovered(locked);
        if (locked) m_sheets->closeAll();
    });
    // The screen saver's signal, the tray's and the toolbar's lock close the vault itself.
    connect(&engine.openVault(), &OpenVaultController::isPreviewModeChanged, this, [this] {
        // Only the end of preview mode closes the sheets; its start leaves them alone.
        if (!m_engine.openVault().isPreviewMode()) m_sheets->closeAll();
    });
    // The braced list needs one common type, so a signal with other parameters has to be connected
    // separately. An operation may fire several of these in one turn, and they still end in one
    // refresh.
    for (auto signal : {&OperationController::isProcessingChanged, &OperationController::statusMessageChanged,
                        &OperationController::progressValueChanged, &OperationController::progressDetailChanged,
                        &OperationController::runningOperationKindChanged, &OperationController::isCancellingChanged,
                        &OperationController::sideNoteChanged})
        connect(&engine.operations(), signal, this, &MainWindow::scheduleRefresh);
    connect(&engine.runner(), &OperationRunner::isBusyChanged, this, &MainWindow::scheduleRefresh);
    connect(&engine.operations(), &OperationController::appAlertChanged, this, &MainWindow::showAlert);
    connect(&engine.openVault(), &OpenVaultController::activeArchiveURLChanged, this, [this] {
        // A vault that becomes active gets the full time; when the location is cleared, the
        // countdown is left as it is.
        if (m_engine.openVault().activeArchiveURL()) resetAutoLockCountdown();
    });
    connect(&settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == QLatin1String("autoLockMinutes")) resetAutoLockCountdown();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindow::handleApplicationState);
    // Gives the covers their size and the content its state before any engine signal has come.
    refreshNow();
}

// The picker captured `this`, and the engine lives on after the window, so it must not be able to
// call it any more.
MainWindow::~MainWindow() { m_engine.desktopFolder().setDesktopFolderPicker({}); }

// Can be called again: the slot is cleared before the new widget goes in. The slot becomes the
// widget's parent and with that its owner.
void MainWindow::setSidebar(QWidget* sidebar) {
    QLayout* layout = m_sidebarSlot->layout();
    clearLayout(layout);
    sidebar->setParent(m_sidebarSlot);
    layout->addWidget(sidebar);
}

// Deletes the current workspace at once, placeholder or real. The new widget must therefore be a
// different one and no child of the old, and pointers to the old one are dead afterwards.
void MainWindow::setWorkspace(QWidget* workspace) {
    m_detailLayout->removeWidget(m_workspace);
    delete m_workspace;
    m_workspace = workspace;
    m_detailLayout->addWidget(workspace);
}

void MainWindow::setToolbar(QToolBar* toolbar) {
    if (m_toolbar) removeToolBar(m_toolbar);
    m_toolbar = toolbar;
    addToolBar(Qt::TopToolBarArea, toolbar);
    // The toolbar may arrive while the lock shows; the refresh gives it the matching enabled
    // state. The earlier toolbar was taken out of the window but not deleted.
    scheduleRefresh();
}

void MainWindow::presentArchiveInfo(QWidget* popover) {
    if (m_infoPopover) m_infoPopover->close();
    m_infoPopover = popover;
    // The popover deletes itself on closing, and the QPointer then turns null, so the check above
    // never meets a dead widget.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setWindowFlags(Qt::Popup);
    // Reparenting a widget resets its window flags unless they are passed along, so Popup is given
    // again here.
    popover->setParent(this, Qt::Popup);
    // Centres the popover on the window by its size hint. In a window of 960 by 640 the centre is
    // (479, 319); a hint of 300 by 200 takes off (150, 100), so its corner lands at (329, 219) in
    // window coordinates.
    popover->move(mapToGlobal(rect().center()) -
                  QPoint(popover->sizeHint().width() / 2, popover->sizeHint().height() / 2));
    m_sheets->present(popover);
}

void MainWindow::openLocations(const QStringList& paths, const std::optional<QString>& keyfile) {
    if (paths.isEmpty()) return;
    // The gate may run this long after the call, even after the window is gone. The function
    // therefore keeps its own copies of the arguments and a guarded pointer to the window.
    throughOpeningGate([window = QPointer<MainWindow>(this), paths, keyfile] {
        if (window) window->m_opening->handleIncomingURLs(paths, keyfile);
    });
}

void MainWindow::handOverLocations(const QStringList& paths) {
    if (paths.isEmpty()) return;
    throughOpeningGate([window = QPointer<MainWindow>(this), paths] {
        if (window) window->m_opening->handleHandedOverURLs(paths);
    });
}

// Without a gate `open` has run by the time this returns. With one it may run later, so callers
// must not count on the locations having been routed yet.
void MainWindow::throughOpeningGate(std::function<void()> open) {
    if (m_openingGate)
        m_openingGate(std::move(open));
    else
        open();
}

void MainWindow::takeOpenRequest() {
    const std::optional<QString> requested = m_engine.session().pendingOpenURL();
    if (!requested) return;
    // Read before the request is cleared, so that the path and its key file stay together.
    const std::optional<QString> keyfile = m_engine.session().pendingOpenKeyfile();
    // Taken now, routed when the gate allows: a later request is not lost behind this one.
    m_engine.session().clearOpenRequest();
    openLocations({*requested}, keyfile);
}

int MainWindow::autoLockMinutes() const {
    return int(m_settings.integerValue(QStringLiteral("autoLockMinutes")).value_or(kDefaultAutoLockMinutes));
}

void MainWindow::resetAutoLockCountdown() { m_countdown.reset(autoLockMinutes()); }

// The countdown decides from preview mode, the present lock and the set minutes whether this tick
// ends it. The session is locked only then, and its change signal covers the window and closes the
// sheets.
void MainWindow::handleAutoLockTick() {
    if (!m_countdown.tick(m_engine.openVault().isPreviewMode(), m_engine.session().isLockedByInactivity(),
                          autoLockMinutes()))
        return;
    m_engine.session().lockByInactivity();
}

void MainWindow::handleApplicationState(Qt::ApplicationState state) {
    // Inactive, hidden and suspended all count as leaving the application.
    if (state != Qt::ApplicationActive) coverWhenBackgrounded();
}

// One departure can bring several calls, for example minimising through changeEvent, hideEvent and
// the application's state, so the session may be told of it more than once.
void MainWindow::coverWhenBackgrounded() {
    // Counts as on until the user has stored a choice.
    if (!m_settings.boolValue(QStringLiteral("lockWhenBackgrounded")).value_or(true)) return;
    m_engine.session().handleAppBackgrounded();
    // Not left to the coalesced refresh: a tray click may show the window before it runs.
    refreshNow();
}

void MainWindow::scheduleRefresh() { m_refresh->schedule(); }

void MainWindow::refreshNow() {
    const bool locked = m_engine.session().isLockedByInactivity();
    m_overlay->setGeometry(m_host->rect());
    m_overlay->refresh();
    // isHidden() tells whether the update screen was itself hidden, not whether it can be seen
    // now. While the whole window is out of sight, a shown update screen therefore still keeps the
    // content disabled.
    m_content->setEnabled(!locked && m_updateOverlay->isHidden());
    // The lock's cover lets a little of the window through: nothing of the vault may show there.
    m_content->setVisible(!locked);
    // The toolbar lies outside the host, where the covers do not reach, so the lock has to disable
    // it separately.
    if (m_toolbar) m_toolbar->setEnabled(!locked);
}

// The texts are taken by value because the coroutine is suspended while the panel is open, when
// the caller's strings may be gone. A lock that falls in that time voids the answer, and the
// caller gets no folder.
QCoro::Task<std::optional<QString>> MainWindow::pickDesktopFolder(QString start, QString prompt, QString message) {
    const LockWatch lock(this);
    QCoro::Task<std::optional<QString>> asking = m_dialogs->chooseFolderStartingAt(this, message, start, prompt);
    std::optional<QString> picked = co_await asking;
    if (lock.lockedSince()) co_return std::nullopt;
    co_return picked;
}

// Brings the one alert sheet in line with the engine's alert. If A shows and B arrives, the ids
// differ, so A is closed and B presented; a repeated signal for A finds the same id and changes
// nothing; no alert at all only closes A.
void MainWindow::showAlert() {
    const std::optional<AppAlert> alert = m_engine.operations().appAlert();
    if (m_alert && (!alert || alert->id != m_alertID)) {
        // Replaced or taken back, seen or still waiting for the covers to go.
        m_alert->disconnect(this);
        // The finished handler is already disconnected, so this close is not taken for the user's
        // answer.
        m_alert->close();
        m_alert = nullptr;
    }
    if (!alert || m_alert) return;
    m_alert = presentAlertSheet(this, alert->title, alert->message, SheetKind::told);
    m_alertID = alert->id;
    connect(m_alert, &QDialog::finished, this, [this] {
        // Cleared before dismissAlert, whose change signal can lead back into showAlert; that call
        // must not find the dialog that is just finishing.
        m_alert = nullptr;
        // Only the alert that was answered is dismissed. If the engine holds another one by now,
        // its id differs and it stays.
        if (m_engine.operations().appAlert() && m_engine.operations().appAlert()->id == m_alertID)
            m_engine.operations().dismissAlert();
    });
}

void MainWindow::setMandatoryUpdateShown(bool shown) {
    m_updateOverlay->setGeometry(m_host->rect());
    m_updateOverlay->setVisible(shown);
    if (shown) {
        // Raised above the other cover, and given the focus so that typing no longer reaches the
        // content. The refresh below comes last because it reads whether this screen is hidden.
        m_updateOverlay->raise();
        m_updateOverlay->setFocus();
    }
    refreshNow();
}

// Repeated values stop here, so targetedChanged is sent only for a real change.
void MainWindow::setTargeted(bool targeted) {
    if (targeted == m_isTargeted) return;
    m_isTargeted = targeted;
    emit targetedChanged(targeted);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Under the lock the window is its cover alone: nothing is taken until the owner is back.
    if (m_engine.session().isLockedByInactivity() || localFiles(event->mimeData()).isEmpty()) return;
    acceptAsCopy(event);
    // Set only for an accepted drag; dragMoveEvent relies on it instead of reading the files
    // again.
    setTargeted(true);
}

// The files were read when the drag entered: a move only keeps the copy accepted.
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (m_isTargeted && !m_engine.session().isLockedByInactivity()) acceptAsCopy(event);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    QMainWindow::dragLeaveEvent(event);
    setTargeted(false);
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Comes before the early returns: a drop is not followed by a leave event, so the highlight
    // would otherwise stay on.
    setTargeted(false);
    // Asked again because the lock may have come on while the drag was over the window.
    if (m_engine.session().isLockedByInactivity()) return;
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty()) return;
    acceptAsCopy(event);
    openLocations(paths);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and need
    // no set-up. Each show by the application passes, so onboarding is requested again on every
    // one until it is stored as completed.
    if (event->spontaneous()) return;
    m_engine.desktopFolder().refreshDesktopAccessIfEnabled();
    m_monitor->install();
    resetAutoLockCountdown();
    if (!m_settings.boolValue(QStringLiteral("hasCompletedOnboarding")).value_or(false))
        QTimer::singleShot(kOnboardingDelayMs, this, &MainWindow::onboardingRequested);
    emit shown();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // The counterpart of the install in showEvent, with the same test, so the two stay paired.
    if (!event->spontaneous()) m_monitor->remove();
    // Hidden, closed to the tray or minimised, the application may stay active on Linux: the window is
    // what the user left.
    coverWhenBackgrounded();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The event arrives after the state has changed, so isMinimized() already gives the new one;
    // restoring the window does nothing here.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) coverWhenBackgrounded();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The resize is passed on, not consumed, so the host's own layout still handles it.
    if (watched == m_host && event->type() == QEvent::Resize) {
        m_overlay->setGeometry(m_host->rect());
        m_updateOverlay->setGeometry(m_host->rect());
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace nuvra
