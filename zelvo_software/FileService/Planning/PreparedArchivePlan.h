#pragma once

#include <QList>
#include <QStringList>

#include "FileService/Planning/PlannedArchiveSource.h"
#include "Models/ArchiveMetadata.h"

namespace nuvra {

// The plan of one volume, or of one subtree while it is collected (then `metadata` is a placeholder).
struct PreparedArchivePlan {
    QList<PlannedArchiveSource> sources;  // packing order: depth-first, a folder before its content
    ArchiveMetadata metadata;
    qint64 fileCount = 0;  // files counted towards the limits (not folders, not the notes)
    qint64 totalSize = 0;
    QStringList temporaryArtifacts;  // scrubbed copies, in the order made; their owner removes them
};

}  // namespace nuvra
