#include "FileService/Files/SourceReadStamp.h"

#include "Core/FailedItem.h"
#include "Models/ArchiveError.h"

namespace nuvra {

SourceReadStamp SourceReadStamp::ofDescriptor(int descriptor) {
    return SourceReadStamp(ArchiveFileIdentity::ofDescriptor(descriptor));
}

SourceReadStamp SourceReadStamp::ofPath(const QString& path) {
    return SourceReadStamp(ArchiveFileIdentity::ofFile(path));
}

void SourceReadStamp::requireUnchanged(int descriptor, const QString& path) const {
    require(ArchiveFileIdentity::ofDescriptor(descriptor), path);
}

void SourceReadStamp::requireUnchangedAt(const QString& path) const {
    require(ArchiveFileIdentity::ofFile(path), path);
}

void SourceReadStamp::changedWhileRead(const QString& path) {
    throwAboutItem(ArchiveError(ArchiveError::zipWriterInvariantFailed), path);
}

void SourceReadStamp::require(const std::optional<ArchiveFileIdentity>& now, const QString& path) const {
    if (!m_before || now != m_before) changedWhileRead(path);
}

}  // namespace nuvra
