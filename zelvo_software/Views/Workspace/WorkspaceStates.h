#pragma once

// The workspace's pure view states: the hero panel, the toolbar, the status bar and the summary card,
// each a function of the engine's values at the time of drawing.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Models/ArchiveItem.h"
#include "Models/ArchiveMetadata.h"
#include "Models/OperationSummary.h"
#include "Models/StagingSizeSummary.h"
#include "Models/VaultHealthReport.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

class SettingsStore;
struct WorkspaceControllers;

// The engine's values the workspace reads.
struct WorkspaceInputs {
    bool isPreviewMode = false;
    bool isHiddenVolumeActive = false;
    // The engine's busy rule: an operation started now would be refused.
    bool isBusy = false;
    bool hasActiveVaultContent = false;
    bool readOnlyPreviewMode = false;
    QList<ArchiveItem> previewItems;
    QStringList stagingURLs;
    QStringList hiddenStagingURLs;
    QString secureNotes;
    StagingSizeSummary stagingSizeSummary;
    int recentVaultCount = 0;
    QString loadedArchiveName;
    std::optional<QString> loadedSecurityHint;
    std::optional<ArchiveMetadata> archiveMetadata;
    std::optional<QString> activeArchiveURL;
    std::optional<VaultHealthReport> healthReport;  // makeHealthReport(), read only while idle

    static WorkspaceInputs fromControllers(const WorkspaceControllers& controllers, const SettingsStore* settings);
};

enum class HeroState { hiddenVolumeOpen, vaultOpen, stagedItems, newVault };

// What a hero button does, whatever its label says.
enum class HeroAction { showInfo, healthCheck, compare, extractAll, chooseFiles, batchVaults, createVault };

struct WorkspaceButtonState {
    QString titleKey;
    QString symbol;
    bool isHero = false;  // prominent
    bool enabled = true;
    QString identifier;  // objectName, may be empty
    HeroAction action = HeroAction::createVault;
};

// The state, symbol, tint and texts come together; the figures and buttons are added after.
struct HeroPanelState {
    HeroState state = HeroState::newVault;
    QString symbol{};
    StateTint tint = StateTint::orange;
    QString title{};     // localised and filled
    QString subtitle{};  // localised, or the vault's name
    std::optional<QString> secondaryLine{};
    QString itemCountText{};
    QString sizeText{};
    std::vector<WorkspaceButtonState> buttons{};
};

HeroPanelState makeHeroPanelState(const WorkspaceInputs& inputs);

// Which parts of the workspace column show, beside the hero panel and the status bar that always do.
struct WorkspaceLayoutState {
    bool healthPanel = false;  // a vault is open and the engine asks for the health card
    bool browser = false;      // the file list; otherwise the drop zone
    bool notesPanel = false;   // the secure notes beside the browser pane
};
WorkspaceLayoutState makeWorkspaceLayoutState(const WorkspaceInputs& inputs, bool showVaultHealthPanel);

bool hasStagedContent(const WorkspaceInputs& inputs);
bool isBatchSuggestionAvailable(const WorkspaceInputs& inputs);

// What a toolbar item does: the toolbar acts on this, never on the item's title.
enum class ToolbarAction {
    divider,
    clearStaging,
    batchVaults,
    showInfo,
    revealInFileManager,
    copyPath,
    extractAll,
    healthCheck,
    healthCertificate,
    compare,
    lockAndClose,
};

struct ToolbarItemState {
    ToolbarAction action = ToolbarAction::divider;
    QString titleKey;  // empty for the divider
    QString symbol;
    bool enabled = true;
    QString helpKey;
    QString identifier;
    friend bool operator==(const ToolbarItemState&, const ToolbarItemState&) = default;
};
struct ToolbarState {
    std::optional<QString> hintTitle;  // "İpucu: %@" filled
    std::vector<ToolbarItemState> items;
    friend bool operator==(const ToolbarState&, const ToolbarState&) = default;
};
ToolbarState makeToolbarState(const WorkspaceInputs& inputs);

struct SummaryCardStyle {
    QString symbol;
    StateTint tint;
};
SummaryCardStyle summaryCardStyle(OperationSummary::Kind kind);
// The figures column: "%d dosya" when a count is known, the size when known.
struct SummaryCardFigures {
    std::optional<QString> count;
    std::optional<QString> size;
};
SummaryCardFigures summaryCardFigures(const OperationSummary& summary);

}  // namespace nuvra
