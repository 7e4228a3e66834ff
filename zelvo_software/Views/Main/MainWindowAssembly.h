#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QDialog;

#include "Views/Kit/ViewServices.h"

namespace nuvra {

class ArchiveEngine;
class ArchiverWorkspaceView;
class MainWindow;
class OnboardingView;
class SettingsStore;
class SidebarView;
class VaultComparisonResultView;
class VaultCreationHandoff;
class WizardPanels;

// Puts the running main window together: the sidebar and the workspace column in their slots, the
// workspace's toolbar, the vault-creation hand-off (openings and drops wait while it hands a finished
// wizard to packaging, and while a foreground operation or a queue's run covers the window, as the wizard a
// staged hand-over suggests does), the vault information, the comparison result, the three centres, and the first
// launch's onboarding. The settings window belongs to the application, reached through `showSettings`.
class MainWindowAssembly : public QObject {
    Q_OBJECT
public:
    struct Seams {
        ViewServices services;                 // none set: the desktop's
        WizardPanels* wizardPanels = nullptr;  // none: the desktop's panels
        std::function<QString()> versionText;
        std::function<void()> showSettings;
    };

    MainWindowAssembly(MainWindow& window, ArchiveEngine& engine, SettingsStore& settings, Seams seams);
    ~MainWindowAssembly() override;

    SidebarView* sidebar() const { return m_sidebar; }
    ArchiverWorkspaceView* workspace() const { return m_workspace; }
    VaultCreationHandoff* handoff() const { return m_handoff; }
    OnboardingView* onboarding() const;
    VaultComparisonResultView* comparisonSheet() const;

    void showArchiveInfo();
    void presentOnboarding();

private:
    void presentCentre(QDialog* centre);
    void followComparisonResult();

    MainWindow& m_window;
    ArchiveEngine& m_engine;
    SettingsStore& m_settings;
    Seams m_seams;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    std::unique_ptr<WizardPanels> m_ownPanels;
    SidebarView* m_sidebar;
    ArchiverWorkspaceView* m_workspace;
    VaultCreationHandoff* m_handoff;
    QPointer<OnboardingView> m_onboarding;
    QPointer<VaultComparisonResultView> m_comparison;
};

}  // namespace nuvra
