#pragma once

#include <QString>

#include "Models/ArchiveItem.h"

namespace nuvra {

// Where the browser sends an item of the open vault that the user wants to see.
enum class PreviewRoute {
    ignore,               // a folder, or no reachable vault content
    gallery,              // shown from memory
    quickLook,            // through a temporary copy, in the preview window
    refuseLargeReadOnly,  // a PDF above the memory limit while read-only
    refuseKindReadOnly,   // a kind that needs a temporary copy while read-only
};

PreviewRoute routePreview(const ArchiveItem& item, bool hasActiveVaultContent, bool readOnlyPreviewMode);

// A refusal of read-only mode, as the engine's alert shows it (Turkish keys).
struct ReadOnlyRefusal {
    const char* title;
    const char* message;
};
inline constexpr const char* kReadOnlyRefusalTitle = "Salt Okunur Önizleme";
ReadOnlyRefusal readOnlyRefusal(PreviewRoute route);
ReadOnlyRefusal readOnlyExportRefusal();

// The selection bar's content for the selected item.
enum class SelectionKindBadge { subContent, temporaryReady, readFromVault };
struct SelectionBarState {
    bool isFolder = false;
    SelectionKindBadge kindBadge = SelectionKindBadge::readFromVault;
    bool showsReadOnlyBadge = false;
    bool showsPreview = false;
    bool showsExtractAndOpen = false;
    bool showsExport = false;
};
SelectionBarState selectionBarState(const ArchiveItem& item, bool hasActiveVaultContent, bool readOnlyPreviewMode,
                                    bool isExtractedToTemporaryFolder);

// The table's Space and "r" keys.
bool spaceKeyPreviews(const ArchiveItem* selected);
bool rKeyPreviews(const ArchiveItem* selected, bool hasActiveVaultContent);
// The row's "eye" button.
bool showsRowPreviewButton(const ArchiveItem& item, bool isSelected, bool isPreviewMode, bool hasActiveVaultContent);

}  // namespace nuvra
