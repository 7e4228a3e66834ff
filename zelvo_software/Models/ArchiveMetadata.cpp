/*
 * Converts a volume's metadata record to JSON and back. Six fields are required on reading;
 * comment, isHiddenVolume, requiresBiometricUnlock and expirationDate may be absent, and both
 * directions treat them through the optional calls.
 */
#include "Models/ArchiveMetadata.h"

namespace nuvra {

json::Json ArchiveMetadata::toJson() const {
    return json::ObjectWriter()
        .field("version", version)
        .field("createdAt", createdAt)
        .field("fileCount", fileCount)
        .field("originalTotalSize", originalTotalSize)
        .field("archiveName", archiveName)
        .optional("comment", comment)
        .field("compression", compression)
        .optional("isHiddenVolume", isHiddenVolume)
        .optional("requiresBiometricUnlock", requiresBiometricUnlock)
        .optional("expirationDate", expirationDate);
}

ArchiveMetadata ArchiveMetadata::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchiveMetadata");
    // Filled by name, so the order of these lines does not have to follow the struct. The version
    // is taken as stored, without a check against a supported one.
    ArchiveMetadata m;
    m.version = r.required<qint64>("version");
    m.createdAt = r.required<Date>("createdAt");
    m.fileCount = r.required<qint64>("fileCount");
    m.originalTotalSize = r.required<qint64>("originalTotalSize");
    m.archiveName = r.required<QString>("archiveName");
    m.comment = r.optional<QString>("comment");
    m.compression = r.required<CompressionLevel>("compression");
    // Kept as an optional instead of falling back to false, so a record without the key stays
    // distinct from one that says false.
    m.isHiddenVolume = r.optional<bool>("isHiddenVolume");
    m.requiresBiometricUnlock = r.optional<bool>("requiresBiometricUnlock");
    m.expirationDate = r.optional<Date>("expirationDate");
    return m;
}

}  // namespace nuvra
