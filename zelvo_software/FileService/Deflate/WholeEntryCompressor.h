#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "FileService/Zip/ZipEntryProvider.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// One small entry's content read, CRC-checked, hashed and deflated as a whole, away from the thread that
// writes the archive: what the ZIP writer needs to hand the entry out in one go.
struct CompressedEntry {
    QByteArray deflated;  // one complete raw deflate stream
    uint32_t crc32 = 0;
    uint64_t size = 0;  // bytes read, equal to what the provider declared
    QString sha256;     // lower-case hex
};

struct WholeEntryCompressor {
    // Reads `provider` in pieces of `chunkSize`. Throws what the provider throws,
    // ArchiveError::zipWriterInvariantFailed (about its file, when it has one) when it delivers other than the
    // size it declared, and failedSerialization on a codec failure. Each thread keeps its deflate and hash state for
    // the next call.
    static CompressedEntry compress(const ZipEntryProvider& provider, CompressionLevel level, qsizetype chunkSize);
};

}  // namespace nuvra
