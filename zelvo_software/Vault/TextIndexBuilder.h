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
    // Items larger than this are marked truncated; no more than this is read of one file.
    static constexpr qint64 truncationSize = 1'048'576;

    // One entry per readable file (at most 1 MiB, UTF-8 else Latin-1), in candidate order; folders and
    // unreadable files have none. Reads the extraction folder first, then the decrypted archive; never
    // decrypts. A cancellation (tested before every item) drops what was built and passes on.
    static std::vector<ArchiveTextIndexEntry> build(const QList<ArchiveItem>& candidates,
                                                    const std::optional<QString>& extractionRoot,
                                                    const std::optional<QString>& decryptedArchive);
};

}  // namespace nuvra
