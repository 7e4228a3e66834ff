#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace nuvra {

// Writes a document the user asked to save at a chosen location, replacing what is there only once the
// new content is safely on disk: a temporary file beside the destination (created exclusively with mode
// 0600), its bytes written and synchronized, the old file's bytes overwritten in place, the temporary
// file renamed over the destination and the folder synchronized. Until the rename the old file is
// unchanged; a failure before it removes the temporary file and leaves the old file as it was.
class ReportFileWriter {
public:
    enum class Step { createTemporary, writeContents, synchronizeContents, overwriteOldFile, replaceDestination };
    // Called before each step; a test throws from it to fail that step.
    using FaultInjection = std::function<void(Step)>;

    // Throws SystemError (POSIX errno) when the document could not be put in place.
    static void write(QByteArrayView contents, const QString& destination, const FaultInjection& faults = {});
};

}  // namespace nuvra
