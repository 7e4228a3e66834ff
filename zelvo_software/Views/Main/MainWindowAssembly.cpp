/*
 * Builds the main window's sidebar and workspace and connects them to the engine, nearly all of it
 * in the constructor. Missing services are filled in first, because the views built next receive
 * them; the vault-creation hand-off follows, and then the gate that makes openings wait for it.
 * From then on the object reacts to signals: requests from the sidebar, the workspace and the
 * window open sheets, and a change of the comparison result opens, replaces or closes its sheet.
 * The assembly is a child of the window, so QPointer guards the callbacks that may run after it is
 * gone.
 */
#include "Views/Main/MainWindowAssembly.h"

#include <QDialog>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Centres/HistoryCenterView.h"
#include "Views/Centres/PerformanceCenterView.h"
#include "Views/Centres/RecoveryCenterView.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/Info/ArchiveInfoView.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SheetPresenter.h"
#include "Views/Main/OpenVaultActions.h"
#include "Views/Main/OperationCoverWait.h"
#include "Views/Main/VaultOpeningController.h"
#include "Views/MainWindow.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardPanels.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"

namespace nuvra {

namespace {
// The desktop's seams wherever the caller gave none.
ViewServices completed(ViewServices services, FileDialogs* panels, ArchiveEngine& engine) {
    // Each service is filled in on its own, so a caller can replace the clipboard, say, and keep
    // the desktop's dialogs and workspace.
    const ViewServices system = systemViewServices(panels, &engine.session().workspaceServices());
    if (!services.fileDialogs) services.fileDialogs = system.fileDialogs;
    if (!services.clipboard) services.clipboard = system.clipboard;
    if (!services.workspace) services.workspace = system.workspace;
    return services;
}
}  // namespace

MainWindowAssembly::MainWindowAssembly(MainWindow& window, ArchiveEngine& engine, SettingsStore& settings, Seams seams)
    : QObject(&window), m_window(window), m_engine(engine), m_settings(settings), m_seams(std::move(seams)) {
    // Built even when the caller brings its own dialogs, since completed() needs a desktop set to
    // fill from. The member keeps it alive as long as the assembly, which matters because only a
    // plain pointer is passed on.
    m_ownDialogs = std::make_unique<SystemFileDialogs>(true, &settings);
    m_seams.services = completed(m_seams.services, m_ownDialogs.get(), engine);
    if (!m_seams.wizardPanels) {
        // Built only when the caller gave no panels. Either way wizardPanels is set from here on,
        // and the hand-off below dereferences it without a check.
        m_ownPanels = std::make_unique<FileDialogPanels>(false, &settings);
        m_seams.wizardPanels = m_ownPanels.get();
    }

    m_sidebar = new SidebarView(SidebarControllers::of(engine), settings, m_seams.versionText);
    window.setSidebar(m_sidebar);
    m_workspace = new ArchiverWorkspaceView(WorkspaceControllers::of(engine), engine.recovery(), engine.session(),
                                            settings, m_seams.services);
    window.setWorkspace(m_workspace);
    window.setToolbar(m_workspace->toolbar());
    connect(&window, &MainWindow::targetedChanged, m_workspace, &ArchiverWorkspaceView::setTargeted);

    m_handoff = new VaultCreationHandoff({engine.creation(), engine.openVault(), engine.operations(), engine.session()},
                                         settings, *m_seams.wizardPanels, &window, this);
    connect(m_handoff, &VaultCreationHandoff::autoLockCountdownResetRequested, &window,
            &MainWindow::resetAutoLockCountdown);
    // Nothing opened or dropped meanwhile can reach the vault being handed to packaging; and nothing comes up
    // in front of a running operation's cover (where the vault would be refused at its last step). An opening
    // that waits for a queue's run ends it: no next job starts, and the opening comes once the running one ends.
    OperationCoverWait* cover = window.coverWait();
    window.setOpeningGate([self = QPointer<MainWindowAssembly>(this), cover](std::function<void()> open) {
        // Without the assembly there is no hand-off to wait for, so the opening runs at once
        // instead of being lost.
        if (!self) return open();
        if (cover->isCovered() && self->m_engine.recovery().isRecoveryQueueRunning())
            self->m_engine.recovery().pauseRecoveryQueue();
        // Two waits in a row: first for the cover to go, then for the hand-off to be idle. The
        // assembly may be destroyed during the first, so self is tested again. The lambda is
        // mutable so that open can be moved out of the capture; in a const one std::move would
        // copy it.
        cover->whenUncovered([self, open = std::move(open)]() mutable {
            if (self)
                self->m_handoff->runWhenIdle(std::move(open));
            else
                open();
        });
    });
    // What waited for the cover has come up, the openings first.
    connect(cover, &OperationCoverWait::uncovered, m_handoff, &VaultCreationHandoff::followSuggestedPackagingMode);
    // The vault's password prompt comes first: a wizard over it would take the vault's password as a new one
    // (a handed-over vault's header is still being read, too).
    VaultOpeningController* opening = window.opening();
    // Each reason to hold has a signal that tries the suggestion again when it ends: uncovered
    // above, unlockingEnded and probesEnded below. A reason added here needs such a signal too, or
    // a held suggestion may stay held.
    m_handoff->setSuggestionHold([cover, opening = QPointer<VaultOpeningController>(opening)] {
        return cover->isCovered() || (opening && (opening->isUnlocking() || opening->runningProbes() > 0));
    });
    connect(opening, &VaultOpeningController::unlockingEnded, m_handoff,
            &VaultCreationHandoff::followSuggestedPackagingMode);
    connect(opening, &VaultOpeningController::probesEnded, m_handoff,
            &VaultCreationHandoff::followSuggestedPackagingMode);
    connect(m_workspace, &ArchiverWorkspaceView::openPackagingSheet, m_handoff,
            &VaultCreationHandoff::openPackagingSheet);
    connect(&window, &MainWindow::createVaultRequested, this, [this] {
        // The mode is set before the sheet is asked for, so batch is already the suggestion when
        // openPackagingSheet runs.
        m_engine.creation().suggestPackagingMode(PackagingMode::batch);
        m_handoff->openPackagingSheet();
    });

    OpenVaultActions* actions = window.vaultActions();
    connect(m_workspace, &ArchiverWorkspaceView::showArchiveInfo, this, &MainWindowAssembly::showArchiveInfo);
    connect(m_workspace, &ArchiverWorkspaceView::promptExtract, actions, &OpenVaultActions::promptExtract);
    connect(m_workspace, &ArchiverWorkspaceView::promptVaultComparison, actions,
            &OpenVaultActions::promptVaultComparison);
    connect(m_workspace, &ArchiverWorkspaceView::promptHealthReportExport, actions,
            &OpenVaultActions::promptHealthReportExport);
    connect(&engine.health(), &HealthController::latestComparisonResultChanged, this,
            &MainWindowAssembly::followComparisonResult);

    connect(m_sidebar, &SidebarView::settingsRequested, this, [this] {
        // The callback is optional, and calling an empty std::function would throw; without one
        // the request does nothing.
        if (m_seams.showSettings) m_seams.showSettings();
    });
    // The centres are built anew for each request and no pointer to them is kept, unlike the
    // onboarding and comparison sheets.
    connect(m_sidebar, &SidebarView::historyCenterRequested, this,
            [this] { presentCentre(new HistoryCenterView({m_engine.history()}, m_seams.services)); });
    connect(m_sidebar, &SidebarView::performanceCenterRequested, this, [this] {
        presentCentre(new PerformanceCenterView({m_engine.history(), m_engine.operations(), m_engine.creation(),
                                                 m_engine.health(), m_engine.openVault(), m_engine.runner()},
                                                m_seams.services));
    });
    connect(m_sidebar, &SidebarView::recoveryCenterRequested, this, [this] {
        presentCentre(new RecoveryCenterView({m_engine.recovery(), m_engine.history(), m_engine.operations(),
                                              m_engine.openVault(), m_engine.session(), m_engine.runner()},
                                             m_seams.services));
    });
    connect(&window, &MainWindow::onboardingRequested, this, &MainWindowAssembly::presentOnboarding);
    // The signal connected above tells only of later changes; this call shows a result that was
    // there before the window was put together.
    followComparisonResult();
}

// The window is already half destroyed when its children go: nothing here may reach it.
MainWindowAssembly::~MainWindowAssembly() = default;

// Defined here and not in the header, because getting the plain pointer out of a QPointer needs
// the complete type, which the header only forward-declares. The same holds for comparisonSheet().
OnboardingView* MainWindowAssembly::onboarding() const { return m_onboarding; }

VaultComparisonResultView* MainWindowAssembly::comparisonSheet() const { return m_comparison; }

void MainWindowAssembly::showArchiveInfo() {
    const std::optional<ArchiveMetadata>& meta = m_engine.openVault().archiveMetadata();
    // Without metadata there is nothing to describe, so the request is dropped silently.
    if (!meta) return;
    auto* info =
        new ArchiveInfoView(*meta, m_engine.openVault().isArchiveEncrypted(), m_engine.openVault().activeArchiveURL(),
                            m_engine.openVault().archiveWarningMessage());
    info->setObjectName(QStringLiteral("main.archiveInfo"));
    m_window.presentArchiveInfo(info);
}

void MainWindowAssembly::presentCentre(QDialog* centre) { presentSheet(&m_window, centre); }

// Brings the sheet in line with the controller's current result, whatever the change was: no
// result closes the sheet, a first result opens one, and a further result replaces the sheet with
// a new one. It can be called at any time, since it reads the state afresh.
void MainWindowAssembly::followComparisonResult() {
    const std::optional<VaultComparisonResult>& result = m_engine.health().latestComparisonResult();
    if (!result) {
        // A QPointer reads null once its sheet is deleted, so a sheet that has already gone is not
        // touched.
        if (m_comparison) m_comparison->close();
        return;
    }
    if (m_comparison) {
        // The sheet it replaces goes without clearing the new result.
        m_comparison->disconnect(&m_engine.health());
        m_comparison->close();
    }
    m_comparison = new VaultComparisonResultView({m_engine.operations(), m_engine.health(), m_engine.runner()}, *result,
                                                 m_seams.services);
    m_comparison->setObjectName(QStringLiteral("main.comparisonResult"));
    // Closing the sheet clears the result, so the same result never opens it again.
    connect(m_comparison, &QDialog::finished, &m_engine.health(), &HealthController::dismissComparisonResult);
    presentSheet(&m_window, m_comparison, {}, SheetKind::told);
}

void MainWindowAssembly::presentOnboarding() {
    // A missing setting counts as not completed, so a first launch shows the onboarding. The
    // pointer test keeps a second request from stacking another sheet on one that still exists.
    if (m_onboarding || m_settings.boolValue(QStringLiteral("hasCompletedOnboarding")).value_or(false)) return;
    m_onboarding = new OnboardingView(m_settings);
    m_onboarding->setObjectName(QStringLiteral("main.onboarding"));
    presentSheet(&m_window, m_onboarding);
}

}  // namespace nuvra
