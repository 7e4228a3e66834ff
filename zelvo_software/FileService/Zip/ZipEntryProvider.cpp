#include "FileService/Zip/ZipEntryProvider.h"

#include "Core/FailedItem.h"
#include "Models/ArchiveError.h"

namespace nuvra {

// The bare throw needs an active handler: it passes on the original exception object, while
// throwAboutItem() starts from `error`.
void ZipEntryProvider::rethrowNamingSource(const ArchiveError& error) const {
    if (error.code() != ArchiveError::zipWriterInvariantFailed || failedItemPath(error) || sourcePath().isEmpty())
        throw;
    throwAboutItem(error, sourcePath());
}

}  // namespace nuvra
