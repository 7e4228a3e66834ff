#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace nuvra {

// Writes a document the user asked to save at a chosen location, replacing what is there only once the
// new content is safely on disk: a temporary file beside the destination (created exclusively with mode
// 0600), its bytes written and synchronized, swapped with the old file and the folder synchronized; only
// then are the old file's bytes overwritten and its name dropped. A failure at any step up to the folder's
// synchronization leaves the old file as it was and nothing of the attempt beside it.
class ReportFileWriter {
public:
    enum class Step {
        createTemporary,
        writeContents,
        synchronizeContents,
        replaceDestination,
        synchronizeFolder,
        overwriteOldFile,
    };
    // Called before each step; a test throws from it to fail that step. A failed overwrite of the old file
    // (after the new one is in place) fails nothing.
    using FaultInjection = std::function<void(Step)>;

    // Throws SystemError (POSIX errno) when the document could not be put in place.
    static void write(QByteArrayView contents, const QString& destination, const FaultInjection& faults = {});
};

}  // namespace nuvra
