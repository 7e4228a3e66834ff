#pragma once

// The main window's toolbar items: the vault's hint, then the staging or the vault actions, rebuilt from
// the engine whenever which items it shows changes, updated in place when only their states do. The main
// window adds it to its toolbar area and connects the signals to its own actions (wizard, vault
// information, export, comparison, certificate).

#include <QString>
#include <QToolBar>
#include <optional>
#include <vector>

#include "Views/Workspace/WorkspaceControllers.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {

class ElidedLabel;
class SessionController;
class SettingsStore;

class ArchiverToolbarContent : public QToolBar {
    Q_OBJECT
public:
    ArchiverToolbarContent(const WorkspaceControllers& controllers, SessionController& session, SettingsStore* settings,
                           QWidget* parent = nullptr);

signals:
    void openPackagingSheet();
    void showArchiveInfo();
    void promptExtract();
    void promptVaultComparison();
    void promptHealthReportExport();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuild(const ToolbarState& state);
    void trigger(ToolbarAction action);
    void showWhileItHasItems();
    // Locking stays in sight: where the bar is short, the items before it show their symbols alone, nearest
    // first, before it would go into the overflow.
    void keepLockInSight();
    // The hint given `width` at most: whole where that holds it, else cut with an ellipsis.
    void showHintIn(int width);
    // The hint takes the room the bar leaves after its items, up to its whole length.
    void growHintIntoTheRoomLeft();
    WorkspaceControllers m_controllers;
    SessionController& m_session;
    SettingsStore* m_settings;
    // What the items show now; the same state again leaves them (and a button held down) in place.
    std::optional<ToolbarState> m_shown;
    // The action of each of m_shown's items, in order; none for a divider.
    std::vector<QAction*> m_itemActions;
    QAction* m_hintAction = nullptr;  // the vault's hint, while it has one
    ElidedLabel* m_hintLabel = nullptr;
    QString m_hintLine;  // the hint on one line, as the bar shows it when it has the room
    QAction* m_lockAction = nullptr;
    bool m_keepingLockInSight = false;
};

}  // namespace nuvra
