#pragma once

#include <QUuid>
#include <QWidget>
#include <memory>

#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/ViewServices.h"
#include "Views/Workspace/WorkspaceControllers.h"

class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class CrossFade;
class ArchiverToolbarContent;
class EmptyDropZoneView;
class FileListView;
class OperationSummaryCard;
class RecoveryController;
class SecureNotesPanel;
class SessionController;
class SettingsStore;
class VaultHealthStatusPanel;
class WorkspaceHeroPanel;

// The main window's detail column on a soft gradient: the hero panel, the health card while a vault is
// open and the engine asks for it, the browser row (the file list or the drop zone, with the secure
// notes beside it), the card of the last operation and the status bar. It also makes the toolbar content
// the main window puts in its toolbar area; the actions of both arrive as the signals below.
class ArchiverWorkspaceView : public QWidget {
    Q_OBJECT
public:
    // `recovery` and `session` serve the browser, the drop zone, the notes and the toolbar beside the rest.
    ArchiverWorkspaceView(const WorkspaceControllers& controllers, RecoveryController& recovery,
                          SessionController& session, SettingsStore& settings, const ViewServices& services,
                          QWidget* parent = nullptr);
    ~ArchiverWorkspaceView() override;

    ArchiverToolbarContent* toolbar() const { return m_toolbar; }
    WorkspaceHeroPanel* hero() const { return m_hero; }
    VaultHealthStatusPanel* healthPanel() const { return m_health; }
    FileListView* browser() const { return m_browser; }
    EmptyDropZoneView* dropZone() const { return m_dropZone; }
    SecureNotesPanel* notesPanel() const { return m_notes; }
    OperationSummaryCard* summaryCard() const { return m_summary; }

    // The main window's drop-target flag, shown by the drop zone.
    void setTargeted(bool targeted);

signals:
    void openPackagingSheet();
    void showArchiveInfo();
    void promptExtract();
    void promptVaultComparison();
    void promptHealthReportExport();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list has the height first: the health card turns compact before the list shows fewer rows.
    void fitListFirst();
    void scheduleRefresh();
    void refresh();
    void refreshSummaryCard();
    // Keeps the look before a vault opens or closes or the summary card changes, for the eased switch.
    void captureBeforeChange(int kind);

    WorkspaceControllers m_controllers;
    SettingsStore& m_settings;
    ArchiverToolbarContent* m_toolbar;
    WorkspaceHeroPanel* m_hero;
    VaultHealthStatusPanel* m_health;
    QWidget* m_healthRow;
    QStackedWidget* m_pane;
    FileListView* m_browser;
    EmptyDropZoneView* m_dropZone;
    QWidget* m_notesColumn;
    SecureNotesPanel* m_notes;
    QWidget* m_summaryRow;
    QVBoxLayout* m_summarySlot;
    OperationSummaryCard* m_summary = nullptr;
    QUuid m_shownSummaryID;
    RefreshCoalescer* m_refresh = new RefreshCoalescer(this, [this] { refresh(); });
    RefreshCoalescer* m_fitList = new RefreshCoalescer(this, [this] { fitListFirst(); });
    std::unique_ptr<CrossFade> m_pendingFade;
};

}  // namespace nuvra
