#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "Models/ArchiveItem.h"
#include "Models/ArchiveTextIndexEntry.h"

namespace nuvra {

// Reading the text of the open volume's candidate files once, for searches answered from memory.
struct TextIndexBuilder {
    // One entry per readable file (at most VaultFileText::indexReadLimit bytes read, a larger file marked
    // truncated; UTF-8 else Latin-1), in candidate order; folders and unreadable files have none. Reads the extraction folder first, then the decrypted archive; never
    // decrypts. A cancellation (tested before every item) drops what was built and passes on.
    static std::vector<ArchiveTextIndexEntry> build(const QList<ArchiveItem>& candidates,
                                                    const std::optional<QString>& extractionRoot,
                                                    const std::optional<QString>& decryptedArchive);
};

}  // namespace nuvra
