/*
 * Pure decisions for the browser, computed from the arguments alone: which route an item's preview
 * takes, what a read-only refusal says, and which controls the selection bar and the keys offer.
 * routePreview picks the route, and its two refuse values are the ones readOnlyRefusal puts into
 * words. No state is kept, so an answer holds only for the item and flags it was given.
 */
#include "Views/Browser/PreviewRouting.h"

#include "Core/Localization.h"
#include "Views/Browser/InMemoryPreview.h"

namespace nuvra {

PreviewRoute routePreview(const ArchiveItem& item, bool hasActiveVaultContent, bool readOnlyPreviewMode) {
    if (item.isDirectory || !hasActiveVaultContent) return PreviewRoute::ignore;
    const InMemoryPreviewKind kind = inMemoryPreviewKind(item.name);
    // Must stand before the gallery line, which would take a PDF of any size. The limit itself
    // still fits: a PDF of exactly kInMemoryPreviewByteLimit bytes goes to the gallery, one byte
    // more to quickLook or, while read-only, to refuseLargeReadOnly. Other kinds are not measured
    // here.
    if (kind == InMemoryPreviewKind::pdf && item.size > kInMemoryPreviewByteLimit)
        return readOnlyPreviewMode ? PreviewRoute::refuseLargeReadOnly : PreviewRoute::quickLook;
    if (kind != InMemoryPreviewKind::none) return PreviewRoute::gallery;
    return readOnlyPreviewMode ? PreviewRoute::refuseKindReadOnly : PreviewRoute::quickLook;
}

ReadOnlyRefusal readOnlyRefusal(PreviewRoute route) {
    if (route == PreviewRoute::refuseLargeReadOnly)
        return {kReadOnlyRefusalTitle,
                NUVRA_TEXT("Bu dosya bellek içi önizleme sınırını aşıyor. Salt okunur modda geçici çıkarma ve "
                           "önizleme penceresi kapalıdır.")};
    // Every route but refuseLargeReadOnly ends here, even gallery or ignore, so ask only after a
    // refusal.
    return {kReadOnlyRefusalTitle,
            NUVRA_TEXT("Bu dosya türü için geçici çıkarma gerekiyor. Salt okunur modda yalnızca bellek içi "
                       "önizleme desteklenir.")};
}

ReadOnlyRefusal readOnlyExportRefusal() {
    return {kReadOnlyRefusalTitle, NUVRA_TEXT("Dışa aktarma salt okunur modda kapalıdır.")};
}

SelectionBarState selectionBarState(const ArchiveItem& item, bool hasActiveVaultContent, bool readOnlyPreviewMode,
                                    bool isExtractedToTemporaryFolder) {
    SelectionBarState state;
    state.isFolder = item.isDirectory;
    // The folder test comes first, so a folder shows subContent even when it is flagged as
    // extracted.
    state.kindBadge = item.isDirectory               ? SelectionKindBadge::subContent
                      : isExtractedToTemporaryFolder ? SelectionKindBadge::temporaryReady
                                                     : SelectionKindBadge::readFromVault;
    state.showsReadOnlyBadge = readOnlyPreviewMode;
    // Read-only mode does not hide this button, since kinds shown from memory remain available
    // there.
    state.showsPreview = !item.isDirectory && item.fileKind() && hasActiveVaultContent;
    state.showsExtractAndOpen = !item.isDirectory && !readOnlyPreviewMode && hasActiveVaultContent;
    state.showsExport = !readOnlyPreviewMode && hasActiveVaultContent;
    return state;
}

// Looser than the "r" key: neither the file kind nor the vault content is asked for.
bool spaceKeyPreviews(const ArchiveItem* selected) { return selected && !selected->isDirectory; }

bool rKeyPreviews(const ArchiveItem* selected, bool hasActiveVaultContent) {
    return selected && !selected->isDirectory && selected->fileKind() && hasActiveVaultContent;
}

bool showsRowPreviewButton(const ArchiveItem& item, bool isSelected, bool isPreviewMode, bool hasActiveVaultContent) {
    return isPreviewMode && item.fileKind() && hasActiveVaultContent && isSelected;
}

}  // namespace nuvra
