/*
 * Turns the engine's current values into what the status bar draws, in two steps. The first copies
 * the three controllers' values into a plain struct; the second derives symbol, texts and progress
 * from that struct alone, so it needs no controller. Status, warning and detail arrive as keys and
 * are looked up here.
 */
#include "Views/Workspace/StatusBarState.h"

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {

namespace {

// Absent and empty text both become nullopt, so the caller has one case for nothing to show; any
// other text serves as the lookup key.
std::optional<QString> lookedUpUnlessEmpty(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return localized(text->toUtf8().constData());
}

}  // namespace

StatusBarInputs StatusBarInputs::fromControllers(const OperationController& operations,
                                                 const OpenVaultController& openVault,
                                                 const CreationController& creation) {
    StatusBarInputs in;
    in.statusMessage = operations.statusMessage();
    in.isProcessing = operations.isProcessing();
    in.progressValue = operations.progressValue();
    in.progressDetail = operations.progressDetail();
    in.archiveWarningMessage = openVault.archiveWarningMessage();
    in.isPreviewMode = openVault.isPreviewMode();
    in.hasStagedItems = !creation.stagingURLs().isEmpty();
    in.stagingSizeSummary = creation.stagingSizeSummary();
    return in;
}

StatusBarState makeStatusBarState(const StatusBarInputs& in) {
    StatusBarState state;
    state.symbol = in.isProcessing ? QStringLiteral("gearshape.2.fill") : QStringLiteral("info.circle");
    state.status = localized(in.statusMessage.toUtf8().constData());
    state.warning = lookedUpUnlessEmpty(in.archiveWarningMessage);
    if (!in.isPreviewMode && in.hasStagedItems)
        state.sizeText = in.stagingSizeSummary.isCalculating
                             ? localized(NUVRA_TEXT("Boyut hesaplanıyor..."))
                             : sharedByteCountFormatter().string(in.stagingSizeSummary.mainBytes);
    state.showsProgress = in.isProcessing;
    // While idle, detail and fraction stay absent even if the controller still holds values, so
    // leftovers cannot make two idle states compare unequal.
    if (in.isProcessing) {
        state.detail = lookedUpUnlessEmpty(in.progressDetail);
        state.fraction = in.progressValue;
    }
    return state;
}

}  // namespace nuvra
