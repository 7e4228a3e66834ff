#pragma once

#include <QtGlobal>
#include <cstddef>

#include "Models/ArchiveError.h"

namespace nuvra {

// The content limits of a volume, a folder ZIP, an extraction and a verification: the one place that
// names them. The vault's own documents (metadata, manifest, notes) are bounded apart, so a vault with
// the most files allowed still verifies and extracts.
struct ArchiveLimits {
    static constexpr qint64 maximumFileSize = 4294967296;    // 4 GiB; exactly this passes
    static constexpr qint64 maximumFileCount = 25000;        // the user's files; sidecars apart
    static constexpr qint64 maximumTotalSize = 34359738368;  // 32 GiB
    static constexpr quint64 maximumSidecarSize = 16 * 1024 * 1024;
    // Readers take a manifest of at most this many entries, folders included.
    static constexpr qint64 maximumManifestEntries = maximumFileCount;
    // The most values the JSON of one of the vault's own documents (catalog, manifest, metadata) may hold:
    // a manifest entry is an object of six members, a reader takes at most the manifest limit's entries
    // and the metadata adds a dozen; four times that leaves room. 16 MiB of "{}," would otherwise be five
    // million objects, a gigabyte in memory.
    static constexpr std::size_t maximumDocumentValues = std::size_t(maximumManifestEntries) * 7 * 4;
};

// Counts an archive's or a tree's files against ArchiveLimits and fails with the caller's error code
// as soon as one is passed, so a huge listing is never walked to its end. Sidecar documents are
// counted apart: each at most maximumSidecarSize, none towards the user's count or total.
class ArchiveLimitBudget {
public:
    explicit ArchiveLimitBudget(ArchiveError::Code failureCode) noexcept : m_failureCode(failureCode) {}

    // One of the user's files. Throws ArchiveError(failureCode) past a limit.
    void addFile(quint64 size);
    // One sidecar document. Throws ArchiveError(failureCode) above the sidecar cap.
    void addSidecar(quint64 size);

    qint64 fileCount() const noexcept { return m_fileCount; }
    quint64 fileBytes() const noexcept { return m_fileBytes; }
    quint64 totalBytes() const noexcept { return m_fileBytes + m_sidecarBytes; }

private:
    [[noreturn]] void fail() const;

    ArchiveError::Code m_failureCode;
    qint64 m_fileCount = 0;
    quint64 m_fileBytes = 0;
    quint64 m_sidecarBytes = 0;
};

}  // namespace nuvra
