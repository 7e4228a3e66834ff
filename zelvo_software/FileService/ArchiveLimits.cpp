/*
 * Tests each size against its cap before adding it to one of two separate sums, and throws the
 * caller's code at the first breach.
 */
#include "FileService/ArchiveLimits.h"

#include "Models/ArchiveError.h"

namespace nuvra {

void ArchiveLimitBudget::addFile(quint64 size) {
    if (size > quint64(ArchiveLimits::maximumFileSize)) fail();
    if (++m_fileCount > ArchiveLimits::maximumFileCount) fail();
    // A refused size never reaches the sum.
    m_fileBytes += size;
    if (m_fileBytes > quint64(ArchiveLimits::maximumTotalSize)) fail();
}

void ArchiveLimitBudget::addSidecar(quint64 size) {
    if (size > ArchiveLimits::maximumSidecarSize) fail();
    m_sidecarBytes += size;
}

void ArchiveLimitBudget::fail() const { throw ArchiveError(m_failureCode); }

}  // namespace nuvra
