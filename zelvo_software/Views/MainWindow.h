#pragma once

#include <QCoroTask>
#include <QMainWindow>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Main/AutoLockCountdown.h"
#include "Views/Main/OpenVaultOperations.h"

class QAction;
class QSplitter;
class QTimer;
class QToolBar;
class QVBoxLayout;

namespace nuvra {

class ActivityMonitor;
class ArchiveEngine;
class FileDialogs;
class GlobalOverlay;
class MandatoryUpdateBlockView;
class OpenVaultActions;
class OperationCoverWait;
class SettingsStore;
class VaultOpeningController;
class WindowSheets;

// What the window uses of the desktop; tests pass fakes, the application the real ones.
struct MainWindowSeams {
    FileDialogs* fileDialogs = nullptr;             // none: the desktop's panels
    std::optional<OpenVaultOperations> operations;  // none: the engine's
};

// The main window: sidebar and detail columns (standalone widgets are placed through the setters),
// the covers over them (inactivity lock, else a running operation's progress), the inactivity
// countdown, drops and opened files, the alerts and sheets, and the actions on the open vault.
// Engine changes are coalesced into one refresh per event-loop turn.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ArchiveEngine& engine, SettingsStore& settings, MainWindowSeams seams = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- Slots for the window's pieces ---
    void setSidebar(QWidget* sidebar);      // the sidebar column (190 to 260 wide)
    void setWorkspace(QWidget* workspace);  // the detail column: hero, header bar, health panel, browser
    void setToolbar(QToolBar* toolbar);     // disabled while the lock shows
    // Everything open over the window, the settings window among it: every lock closes it, and what is
    // presented under the lock's cover waits for it to lift.
    WindowSheets* sheets() const { return m_sheets; }
    // The vault-information popover, one at a time, through the registry.
    void presentArchiveInfo(QWidget* popover);
    QWidget* contentArea() const { return m_content; }

    // --- Opening ---
    // Files opened with the application (command line, a later launch's hand-over); a vault's unlock
    // prompt starts with `keyfile`.
    void openLocations(const QStringList& paths, const std::optional<QString>& keyfile = std::nullopt);
    // A later launch's files (VaultOpeningController::handleHandedOverURLs), when the opening gate allows.
    void handOverLocations(const QStringList& paths);
    // What an opening waits for: the gate runs it now or later (none: at once).
    using OpeningGate = std::function<void(std::function<void()>)>;
    void setOpeningGate(OpeningGate gate) { m_openingGate = std::move(gate); }
    // What waits for a running operation's cover, and for a queue's run, to end: the openings the gate holds,
    // and through the window's sheets, which follow it, what is told (alerts, results).
    OperationCoverWait* coverWait() const { return m_coverWait; }
    VaultOpeningController* opening() const { return m_opening; }
    OpenVaultActions* vaultActions() const { return m_actions; }
    bool isTargeted() const { return m_isTargeted; }

    // --- Countdown ---
    int timeRemaining() const { return m_countdown.timeRemaining(); }
    void resetAutoLockCountdown();
    void handleAutoLockTick();
    int autoLockMinutes() const;
    ActivityMonitor* activityMonitor() const { return m_monitor; }

    GlobalOverlay* overlay() const { return m_overlay; }
    MandatoryUpdateBlockView* mandatoryUpdateOverlay() const { return m_updateOverlay; }
    void setMandatoryUpdateShown(bool shown);
    // Runs the coalesced refresh now (tests; otherwise it runs once per event-loop turn).
    void refreshNow();

signals:
    void shown();
    // The first launch's onboarding is due (0.3 s after the window showed).
    void onboardingRequested();
    void targetedChanged(bool targeted);
    void createVaultRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void scheduleRefresh();
    QCoro::Task<std::optional<QString>> pickDesktopFolder(QString start, QString prompt, QString message);
    // The engine's alert, told through the window's sheets: it comes up once nothing covers the window (a
    // failure told in the background while an operation runs would hide the cover's cancel); a newer one
    // replaces it.
    void showAlert();
    void setTargeted(bool targeted);
    void handleApplicationState(Qt::ApplicationState state);
    // The window went out of sight or the application out of focus: with "lockWhenBackgrounded" on, an
    // open vault is covered at once, before anything can show the window again.
    void coverWhenBackgrounded();
    // The engine's pendingOpenURL (with its key file): taken at once and opened through the gate like every
    // other location.
    void takeOpenRequest();
    void throughOpeningGate(std::function<void()> open);

    ArchiveEngine& m_engine;
    SettingsStore& m_settings;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    FileDialogs* m_dialogs;
    WindowSheets* m_sheets;
    AutoLockCountdown m_countdown;
    ActivityMonitor* m_monitor;
    QTimer* m_lockTimer;
    QWidget* m_host;
    QWidget* m_content;
    QSplitter* m_split;
    QWidget* m_sidebarSlot;
    QVBoxLayout* m_detailLayout;
    QWidget* m_workspace = nullptr;
    GlobalOverlay* m_overlay;
    MandatoryUpdateBlockView* m_updateOverlay;
    QPointer<QToolBar> m_toolbar;
    VaultOpeningController* m_opening;
    OpenVaultActions* m_actions;
    OpeningGate m_openingGate;
    OperationCoverWait* m_coverWait;
    QPointer<QDialog> m_alert;
    QUuid m_alertID;
    QPointer<QWidget> m_infoPopover;
    RefreshCoalescer* m_refresh = new RefreshCoalescer(this, [this] { refreshNow(); });
    bool m_isTargeted = false;
};

}  // namespace nuvra
