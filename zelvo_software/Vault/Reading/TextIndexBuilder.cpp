/*
 * Collects the text of each candidate file into index entries, leaving out folders and files that
 * give no text, and passes a cancellation on to the caller.
 */
#include "Vault/Reading/TextIndexBuilder.h"

#include "Core/CancellationToken.h"
#include "Vault/Reading/VaultFileText.h"

namespace nuvra {

std::vector<ArchiveTextIndexEntry> TextIndexBuilder::build(const QList<ArchiveItem>& candidates,
                                                           const std::optional<QString>& extractionRoot,
                                                           const std::optional<QString>& decryptedArchive) {
    std::vector<ArchiveTextIndexEntry> entries;
    for (const ArchiveItem& item : candidates) {
        throwIfCancelled();
        if (item.isDirectory) continue;
        std::optional<QString> text =
            VaultFileText::read(item.path, extractionRoot, decryptedArchive, VaultFileText::indexReadLimit);
        if (!text) continue;
        // The mark follows the listed size, not the bytes read: a file of exactly the limit counts
        // as complete, one byte more as truncated.
        entries.push_back(ArchiveTextIndexEntry{item.path, std::move(*text), item.size > VaultFileText::indexReadLimit});
    }
    return entries;
}

}  // namespace nuvra
