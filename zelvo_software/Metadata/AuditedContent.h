#pragma once

#include <QString>

#include "FileService/Planning/MetadataSanitizing.h"

namespace nuvra {

// What a file's audit read, for packing to compare with what it seals.
struct AuditedContent {
    // The audit's answer for the file at `filePath`; a file of a handled type found without metadata gets the
    // SHA-256 of its whole content, read again through the opening the audit read (in a child, the descriptor
    // its parent handed over: HandedOverFile), so that a file system serving other bytes to a later opening
    // is caught when they are sealed. One whose bytes cannot be read whole again counts as carrying metadata:
    // it is never packed unchecked. A file of no handled type is not read. Never throws but TaskCancelled.
    static MetadataSanitizing::PackingAudit packingAudit(const QString& filePath, bool carriesMetadata);
};

}  // namespace nuvra
