/*
 * Combines the audit's finding with a second read of the file: a finding is passed on as it is,
 * and a file without one gets a digest of its bytes.
 */
#include "Metadata/AuditedContent.h"

#include <QByteArray>

#include "Core/CancellationToken.h"
#include "FileService/Files/HandedOverFile.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "FileService/Planning/Sha256Hasher.h"

namespace nuvra {

namespace {

constexpr qsizetype kReadPiece = qsizetype(1) << 20;

}  // namespace

MetadataSanitizing::PackingAudit AuditedContent::packingAudit(const QString& filePath, bool carriesMetadata) {
    // A false flag with no digest comes back only for a file of no handled type.
    if (carriesMetadata || MetadataFileTypes::typeOf(filePath) == MetadataFileType::none) return {carriesMetadata, {}};
    throwIfCancelled();
    const UniqueFd file = HandedOverFile::openForReading(filePath);
    if (!file) return {true, {}};
    QByteArray buffer(kReadPiece, Qt::Uninitialized);
    const std::optional<QString> digest = Sha256Hasher::hexOfDescriptor(file.get(), buffer);
    if (!digest) return {true, {}};
    return {false, digest};
}

}  // namespace nuvra
