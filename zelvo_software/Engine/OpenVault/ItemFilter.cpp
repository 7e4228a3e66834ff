/*
 * Filters the items in a single pass, testing the folder before the query, and sorts the survivors
 * last so that sort keys are built for those alone.
 */
#include "Engine/OpenVault/ItemFilter.h"

#include "Core/LocalizedText.h"
#include "Engine/OpenVault/ArchiveItemList.h"

namespace nuvra {

QList<ArchiveItem> ItemFilter::filterPreviewItems(const Input& input) {
    const LocalizedText text;
    const QString query = text.folded(input.query);
    QList<ArchiveItem> kept;
    for (const ArchiveItem& item : input.items) {
        // Keeps direct children only, so a search does not reach into subfolders; with no current
        // folder, items without a parent match.
        if (input.isPreviewMode && item.parentPath != input.currentFolderPath) continue;
        // An empty query skips the scope too, so even a content search without text keeps the
        // whole folder.
        if (!query.isEmpty()) {
            // A lambda, so names and paths are folded only where the scope needs them.
            const auto nameHit = [&] {
                return LocalizedText::containsFolded(text.folded(item.name), query) ||
                       LocalizedText::containsFolded(text.folded(item.path), query);
            };
            bool stays = false;
            if (!input.isPreviewMode) {
                stays = nameHit();
            } else {
                switch (input.scope) {
                    case PreviewSearchScope::names:
                        stays = nameHit();
                        break;
                    case PreviewSearchScope::content:
                        stays = input.contentMatchPaths.contains(item.path);
                        break;
                    case PreviewSearchScope::everything:
                        // The set lookup comes first and spares the folding on a hit.
                        stays = input.contentMatchPaths.contains(item.path) || nameHit();
                        break;
                }
            }
            if (!stays) continue;
        }
        kept.append(item);
    }
    ArchiveItemList::sortFoldersFirst(kept, text);
    return kept;
}

}  // namespace nuvra
