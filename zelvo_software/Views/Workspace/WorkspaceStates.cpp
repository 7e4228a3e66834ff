/*
 * Turns the engine's current values into plain descriptions of what the workspace shows: column
 * layout, hero panel, toolbar and summary card. fromControllers() copies the values into a
 * WorkspaceInputs, and the layout, hero and toolbar builders then decide from that copy alone,
 * without calling back into the controllers. Nearly every decision splits on isPreviewMode: an
 * open vault on one side, the staging list on the other. The copy doesn't follow later engine
 * changes, so a redraw needs a fresh one. The summary card functions stand apart and work from a
 * finished operation's summary.
 */
#include "Views/Workspace/WorkspaceStates.h"

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Views/Workspace/WorkspaceControllers.h"

namespace nuvra {

// Reads every value in one pass, so the builders that share the result agree with each other. The
// settings pointer may be null; the controllers are references that must be alive during the call.
WorkspaceInputs WorkspaceInputs::fromControllers(const WorkspaceControllers& controllers,
                                                 const SettingsStore* settings) {
    WorkspaceInputs in;
    in.isPreviewMode = controllers.openVault.isPreviewMode();
    in.isHiddenVolumeActive = controllers.openVault.isHiddenVolumeActive();
    in.isBusy = controllers.runner.isBusy();
    in.hasActiveVaultContent = controllers.openVault.hasActiveVaultContent();
    // A null store and a missing key both end as false, so only a stored true turns read-only mode
    // on and disables extraction.
    in.readOnlyPreviewMode =
        settings ? settings->boolValue(QStringLiteral("readOnlyPreviewMode")).value_or(false) : false;
    in.previewItems = controllers.openVault.previewItems();
    in.stagingURLs = controllers.creation.stagingURLs();
    in.hiddenStagingURLs = controllers.creation.hiddenStagingURLs();
    in.secureNotes = controllers.creation.secureNotes();
    in.stagingSizeSummary = controllers.creation.stagingSizeSummary();
    in.recentVaultCount = int(controllers.history.recentVaults().size());
    in.loadedArchiveName = controllers.openVault.loadedArchiveName();
    in.loadedSecurityHint = controllers.openVault.loadedSecurityHint();
    in.archiveMetadata = controllers.openVault.archiveMetadata();
    in.activeArchiveURL = controllers.openVault.activeArchiveURL();
    // Must stay after isPreviewMode is filled, because it tests the copied flag. In staging no
    // report is built and the field stays empty, which keeps the certificate item disabled.
    if (in.isPreviewMode) in.healthReport = controllers.health.makeHealthReport();
    return in;
}

// One non-empty source is enough. With no files at all and only a note typed, this is true, and
// that is what enables the create button.
bool hasStagedContent(const WorkspaceInputs& in) {
    return !in.stagingURLs.isEmpty() || !in.hiddenStagingURLs.isEmpty() || !in.secureNotes.isEmpty();
}

// An open vault always gets the browser and the notes, even when it holds no items. In staging the
// browser depends on the main files alone: with just a note staged, browser is false and
// notesPanel is true, so the note stays reachable beside the drop zone.
WorkspaceLayoutState makeWorkspaceLayoutState(const WorkspaceInputs& in, bool showVaultHealthPanel) {
    WorkspaceLayoutState layout;
    layout.healthPanel = in.isPreviewMode && showVaultHealthPanel;
    layout.browser = in.isPreviewMode || !in.stagingURLs.isEmpty();
    layout.notesPanel = in.isPreviewMode || hasStagedContent(in);
    return layout;
}

// Two main files give true; the same two files plus a note, or plus one hidden item, give false.
// Neither the preview mode nor the busy flag is checked here: both callers ask only in their
// staging branch and apply the busy rule to the enabled flag themselves.
bool isBatchSuggestionAvailable(const WorkspaceInputs& in) {
    return in.stagingURLs.size() >= 2 && in.hiddenStagingURLs.isEmpty() && in.secureNotes.isEmpty();
}

namespace {

// In staging the engine's running summary is used. For an open vault the metadata total wins, and
// the items are added up only when there is no metadata. Directories are skipped in that sum:
// files of 100 and 50 bytes inside a folder entry give 150, whatever size the folder entry
// carries.
qint64 displayedTotalBytes(const WorkspaceInputs& in) {
    if (!in.isPreviewMode) return in.stagingSizeSummary.mainBytes;
    if (in.archiveMetadata) return in.archiveMetadata->originalTotalSize;
    qint64 sum = 0;
    for (const ArchiveItem& item : in.previewItems)
        if (!item.isDirectory) sum += item.size;
    return sum;
}

// The vault's name is shown as it is, without translation; only the fallback sentence is
// localised.
QString openVaultSubtitle(const WorkspaceInputs& in) {
    if (!in.loadedArchiveName.isEmpty()) return in.loadedArchiveName;
    return localized(NUVRA_TEXT("İçeriği görüntüleyebilir, dışa aktarabilir veya açabilirsiniz."));
}

}  // namespace

// Works in two steps: first the state with its symbol, tint and texts, then the secondary line,
// figures and buttons. Each branch of the first step assigns a whole new HeroPanelState, which
// would wipe anything set earlier, so the second step has to follow it.
HeroPanelState makeHeroPanelState(const WorkspaceInputs& in) {
    HeroPanelState s;
    // Only main files count in staging. With just a note staged the count is 0 and the panel shows
    // the new vault state, although the create button is already enabled.
    const int count = in.isPreviewMode ? int(in.previewItems.size()) : int(in.stagingURLs.size());
    // Has to be tested before the plain preview case, which would also match an open hidden
    // volume.
    if (in.isPreviewMode && in.isHiddenVolumeActive) {
        s = {HeroState::hiddenVolumeOpen, QStringLiteral("eye.slash.fill"), StateTint::purple,
             localized(NUVRA_TEXT("Gizli bölüm açık")), openVaultSubtitle(in)};
    } else if (in.isPreviewMode) {
        s = {HeroState::vaultOpen, QStringLiteral("lock.open.fill"), StateTint::accent,
             localized(NUVRA_TEXT("Kasa açık")), openVaultSubtitle(in)};
    } else if (count > 0) {
        s = {HeroState::stagedItems, QStringLiteral("archivebox.fill"), StateTint::green,
             localizedCount(NUVRA_TEXT("%d öğe hazır"), count, count),
             localized(NUVRA_TEXT("Her şey hazır. İsterseniz şimdi korumalı dosyanızı oluşturabilirsiniz."))};
    } else {
        s = {HeroState::newVault, QStringLiteral("sparkles"), StateTint::orange, localized(NUVRA_TEXT("Yeni kasa")),
             localized(NUVRA_TEXT("Dosya ekleyin, notunuzu yazın ve hazır olduğunuzda kasayı oluşturun."))};
    }
    // For an open vault the line only tells that a hint exists; the hint's own text appears in the
    // toolbar title. The recent vault count is used in staging only.
    if (in.isPreviewMode) {
        if (in.loadedSecurityHint && !in.loadedSecurityHint->isEmpty())
            s.secondaryLine = localized(NUVRA_TEXT("İpucunu kullanarak dosyanızı daha kolay bulabilirsiniz."));
    } else if (in.recentVaultCount > 0) {
        s.secondaryLine =
            localizedCount(NUVRA_TEXT("%d son kasa elinizin altında."), in.recentVaultCount, in.recentVaultCount);
    }
    s.itemCountText = count == 1 ? localized(NUVRA_TEXT("1 öğe")) : localizedCount(NUVRA_TEXT("%d öğe"), count, count);
    const qint64 bytes = displayedTotalBytes(in);
    // While the staging size is being calculated, this text replaces a figure that isn't final.
    // Otherwise 0 bytes reads as "Boş", even when the item count beside it is above zero, as with
    // a list of empty files.
    if (!in.isPreviewMode && in.stagingSizeSummary.isCalculating)
        s.sizeText = localized(NUVRA_TEXT("Boyut hesaplanıyor..."));
    else
        s.sizeText = bytes != 0 ? sharedByteCountFormatter().string(bytes) : localized(NUVRA_TEXT("Boş"));

    if (in.isPreviewMode) {
        // The titles are untranslated keys, unlike the title and subtitle above, which are already
        // localised. The info button depends on the metadata alone and stays enabled during an
        // operation, while the other three are disabled when busy. Extraction is also blocked by
        // read-only mode.
        s.buttons = {
            {QStringLiteral("Bilgi"),
             QStringLiteral("info.circle"),
             false,
             in.archiveMetadata.has_value(),
             {},
             HeroAction::showInfo},
            {QStringLiteral("Sağlık"),
             QStringLiteral("checkmark.shield.fill"),
             false,
             !in.isBusy && in.hasActiveVaultContent,
             {},
             HeroAction::healthCheck},
            {QStringLiteral("Karşılaştır"),
             QStringLiteral("arrow.left.and.right.circle.fill"),
             false,
             !in.isBusy && in.hasActiveVaultContent,
             {},
             HeroAction::compare},
            {QStringLiteral("Tümünü Çıkart"), QStringLiteral("square.and.arrow.down"), true,
             !in.isBusy && in.hasActiveVaultContent && !in.readOnlyPreviewMode, QStringLiteral("main.extractAll"),
             HeroAction::extractAll},
        };
    } else {
        // Enabled even while the engine is busy, unlike the two buttons that lead to packaging.
        s.buttons.push_back({QStringLiteral("Dosya Seç"), QStringLiteral("plus"), false, true,
                             QStringLiteral("main.chooseFiles"), HeroAction::chooseFiles});
        // Both open the wizard, whose packaging the engine would refuse while it is busy.
        if (isBatchSuggestionAvailable(in))
            s.buttons.push_back({QStringLiteral("Toplu"),
                                 QStringLiteral("square.stack.3d.up.fill"),
                                 false,
                                 !in.isBusy,
                                 {},
                                 HeroAction::batchVaults});
        // Uses hasStagedContent() rather than the count above, so hidden items or a note alone are
        // enough to create a vault.
        s.buttons.push_back({QStringLiteral("Kasa Oluştur"), QStringLiteral("lock.shield.fill"), true,
                             !in.isBusy && hasStagedContent(in), QStringLiteral("main.createVault"),
                             HeroAction::createVault});
    }
    return s;
}

// The hint title is set before the split, so it depends only on a non-empty loaded hint. In
// staging, items appear only when they apply, and an empty file list leaves the toolbar without
// items.
ToolbarState makeToolbarState(const WorkspaceInputs& in) {
    ToolbarState t;
    if (in.loadedSecurityHint && !in.loadedSecurityHint->isEmpty())
        t.hintTitle = localizedFormat(NUVRA_TEXT("İpucu: %@"), *in.loadedSecurityHint);
    if (!in.isPreviewMode) {
        if (!in.stagingURLs.isEmpty())
            t.items.push_back({ToolbarAction::clearStaging, QStringLiteral("Temizle"),
                               QStringLiteral("xmark.bin.fill"),
                               true,
                               QStringLiteral("Hazırlık listesini temizle"),
                               {}});
        // Its wizard ends in a packaging the engine would refuse while it is busy.
        if (isBatchSuggestionAvailable(in))
            t.items.push_back({ToolbarAction::batchVaults, QStringLiteral("Toplu Kasa"),
                               QStringLiteral("square.stack.3d.up.fill"),
                               !in.isBusy,
                               QStringLiteral("Her öğeyi ayrı bir kasa olarak oluştur"),
                               {}});
        return t;
    }
    // The optional is tested before it is dereferenced, so an absent report simply gives false. A
    // report with any status other than verified also keeps the export disabled.
    const bool certificateReady =
        !in.isBusy && in.healthReport && in.healthReport->verificationStatus == VaultVerificationStatus::verified;
    // With a vault open the same entries are listed in the same order every time, and only their
    // enabled flags and the extraction help text change. Showing the file and copying its path
    // need just a known archive location, so they work during an operation. Locking is never
    // disabled.
    t.items = {
        {ToolbarAction::showInfo, QStringLiteral("Bilgi"),
         QStringLiteral("info.circle"),
         in.archiveMetadata.has_value(),
         QStringLiteral("Arşiv bilgilerini göster"),
         {}},
        {ToolbarAction::revealInFileManager, QStringLiteral("Dosya Yöneticisinde Göster"),
         QStringLiteral("folder"),
         in.activeArchiveURL.has_value(),
         QStringLiteral("Arşiv dosyasını dosya yöneticisinde göster"),
         {}},
        {ToolbarAction::copyPath, QStringLiteral("Yolu Kopyala"),
         QStringLiteral("doc.on.doc"),
         in.activeArchiveURL.has_value(),
         QStringLiteral("Arşiv dosya yolunu panoya kopyala"),
         {}},
        {ToolbarAction::extractAll, QStringLiteral("Tümünü Çıkart"),
         QStringLiteral("tray.and.arrow.down.fill"),
         !in.isBusy && in.hasActiveVaultContent && !in.readOnlyPreviewMode,
         in.readOnlyPreviewMode ? QStringLiteral("Salt okunur modda dışa aktarma kapalı")
                                : QStringLiteral("Arşiv içeriğini dışa aktar"),
         {}},
        {ToolbarAction::healthCheck, QStringLiteral("Sağlık Kontrolü"), QStringLiteral("checkmark.shield.fill"),
         !in.isBusy && in.hasActiveVaultContent, QStringLiteral("Açık kasanın bütünlüğünü doğrula"),
         QStringLiteral("main.healthCheck")},
        {ToolbarAction::healthCertificate, QStringLiteral("Doğrulama Sertifikası"),
         QStringLiteral("doc.badge.gearshape"),
         bool(certificateReady),
         QStringLiteral("Sağlık doğrulama sertifikasını dosya olarak dışa aktar"),
         {}},
        {ToolbarAction::compare, QStringLiteral("Karşılaştır"),
         QStringLiteral("arrow.left.and.right.circle.fill"),
         !in.isBusy && in.hasActiveVaultContent,
         QStringLiteral("Açık kasayı başka bir kasayla karşılaştır"),
         {}},
        {ToolbarAction::divider, {}, {}, true, {}, {}},
        {ToolbarAction::lockAndClose, QStringLiteral("Kilitle & Kapat"),
         QStringLiteral("lock.fill"),
         true,
         QStringLiteral("Arşivi kilitle ve oturumu kapat"),
         {}},
    };
    return t;
}

// The symbol and tint depend on the kind of operation alone, not on its figures.
SummaryCardStyle summaryCardStyle(OperationSummary::Kind kind) {
    using K = OperationSummary::Kind;
    switch (kind) {
        case K::created: return {QStringLiteral("checkmark.seal.fill"), StateTint::green};
        case K::opened: return {QStringLiteral("lock.open.fill"), StateTint::accent};
        case K::extracted: return {QStringLiteral("square.and.arrow.down.fill"), StateTint::blue};
        case K::batchCreated: return {QStringLiteral("square.stack.3d.up.fill"), StateTint::purple};
        case K::healthChecked: return {QStringLiteral("checkmark.shield.fill"), StateTint::mint};
        case K::compared: return {QStringLiteral("arrow.left.and.right.circle.fill"), StateTint::teal};
        case K::reported: return {QStringLiteral("doc.badge.gearshape"), StateTint::orange};
    }
    // A kind without a case above still gets a usable card, with a neutral symbol and tint.
    return {QStringLiteral("info.circle"), StateTint::secondary};
}

// Each figure is filled on its own, and an unknown one stays empty instead of showing as zero. A
// known count of 0 still gives a text, so callers can tell "none" from "not known".
SummaryCardFigures summaryCardFigures(const OperationSummary& summary) {
    SummaryCardFigures figures;
    if (summary.itemCount)
        figures.count = localizedCount(NUVRA_TEXT("%d dosya"), *summary.itemCount, *summary.itemCount);
    if (summary.totalSize) figures.size = sharedByteCountFormatter().string(*summary.totalSize);
    return figures;
}

}  // namespace nuvra
