#pragma once

#include <QString>
#include <optional>

#include "Models/MetadataAuditEntry.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The metadata audit and the scrubbers, as planning sees them. The metadata layer supplies the real
// one; until it is installed, PassThroughMetadataSanitizer finds nothing and cleans nothing.
class MetadataSanitizing {
public:
    // The SystemError of a scrub that found no program to read the file, its text where the program was
    // looked for: no fault of the file's, so no refusal names it.
    static constexpr const char* unstartedReaderDomain = "Metadata.UnstartedReader";

    virtual ~MetadataSanitizing() = default;

    // A finding when the file carries metadata that `mode` would act on; nothing otherwise. Never throws.
    virtual std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                         MetadataProtectionMode mode) const = 0;

    // Whether packing hands the file to sanitizeMetadata(): it has findings in `mode`. The answer of
    // auditEntry() without what the entry adds to its findings (a trial of the copy, which the scrub itself
    // then is). Never throws.
    virtual bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const {
        return auditEntry(filePath, filePath, mode).has_value();
    }

    // What packing takes from a file's audit: carriesMetadata(), and for a file the audit read and found
    // without any (so that it goes in as it is), the SHA-256 of the whole file as that audit read it, in
    // lower-case hex: packing seals it only if the bytes it reads have the same digest, so a file changed
    // since, on a file system whose times do not show it, never goes in unaudited.
    struct PackingAudit {
        bool carriesMetadata = false;
        std::optional<QString> auditedDigest;
    };
    // Never throws. Without a digest of its own, nothing is compared.
    virtual PackingAudit auditForPacking(const QString& filePath, MetadataProtectionMode mode) const {
        return {carriesMetadata(filePath, mode), std::nullopt};
    }

    // Writes a cleaned copy of `sourcePath` at `destinationPath` and returns true, or returns false and
    // writes nothing when it has no scrubber for the kind. The user's file is never changed. Throws
    // ArchiveError::metadataSanitizationFailed when a scrubber fails, a SystemError of unstartedReaderDomain
    // when the program that reads the file could not be started.
    virtual bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                                  MetadataProtectionMode mode) const = 0;

    // Files are about to be read: what reading them needs (a child process) starts now, beside the caller's
    // own work, instead of when the first file arrives. Returns at once; never throws.
    virtual void prepareForFiles() const {}

    // The program that reads files from outside when it could not be started since the last call (where it
    // was looked for; both, comma-separated, when both failed), once; nothing otherwise. Its files were all
    // "Üst Veri Denetlenemedi". Never throws.
    virtual std::optional<QString> takeUnstartedReader() const { return std::nullopt; }

    // Whether a file was read since the last call by a program whose fence did not wholly hold (the kernel
    // lacks seccomp or Landlock), once; clears it. What failed stays in the log. Never throws.
    virtual bool takeUnfencedReading() const { return false; }
};

}  // namespace nuvra
