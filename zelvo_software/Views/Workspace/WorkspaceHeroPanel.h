#pragma once

// The hero panel at the top of the workspace: icon tile, title, subtitle, the two figures and the
// buttons of the staging or the vault state, redrawn from the engine on every change. The main window
// places it first in the workspace column and connects its signals to its own actions.

#include <QCoroTask>
#include <QWidget>

#include "Views/Workspace/WorkspaceControllers.h"
#include "Views/Workspace/WorkspaceStates.h"

class QHBoxLayout;
class QLabel;

namespace nuvra {

class FileDialogs;
class Pill;
class SettingsStore;
class SymbolLabel;
class CardFrame;

class WorkspaceHeroPanel : public QWidget {
    Q_OBJECT
public:
    WorkspaceHeroPanel(const WorkspaceControllers& controllers, SettingsStore* settings, FileDialogs* dialogs,
                       QWidget* parent = nullptr);

    // The "Dosya Seç" action: staged once per location, one size refresh per appended location.
    QCoro::Task<> chooseFiles();

signals:
    void openPackagingSheet();
    void showArchiveInfo();
    void promptExtract();
    void promptVaultComparison();

private:
    void refresh();
    void trigger(HeroAction action);

    WorkspaceControllers m_controllers;
    SettingsStore* m_settings;
    FileDialogs* m_dialogs;
    CardFrame* m_card;
    SymbolLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_secondary;
    Pill* m_items;
    Pill* m_size;
    QHBoxLayout* m_buttons;
};

}  // namespace nuvra
