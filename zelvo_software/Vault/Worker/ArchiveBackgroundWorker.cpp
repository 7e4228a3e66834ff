/*
 * Builds a worker from its configuration, supplying a VaultFileDecryptor or an
 * IsolatedMetadataSanitizer where none is given. The name-only constructor delegates to the same
 * path, so both defaults apply to it.
 */
#include "Vault/Worker/ArchiveBackgroundWorker.h"

#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Vault/Reading/VaultFileDecryptor.h"

namespace nuvra {

namespace {

ArchiveBackgroundWorker::Configuration named(const QString& name) {
    ArchiveBackgroundWorker::Configuration configuration;
    configuration.name = name;
    return configuration;
}

}  // namespace

ArchiveBackgroundWorker::ArchiveBackgroundWorker(Configuration configuration)
    : m_onDemandExtraction{std::move(configuration.onDemandExtractionRoot), {}},
      m_volumeDecryptor(configuration.volumeDecryptor ? std::move(configuration.volumeDecryptor)
                                                      : std::make_shared<VaultFileDecryptor>()),
      m_finishedFileMoves(std::move(configuration.finishedFileMoves)),
      m_executor(configuration.name) {
    // Set after the executor has been built, which is sound because no job can be queued before
    // the constructor returns; later jobs read the sanitizer without a lock.
    m_fileService.setMetadataSanitizer(configuration.metadataSanitizer ? std::move(configuration.metadataSanitizer)
                                                                       : std::make_shared<IsolatedMetadataSanitizer>());
}

ArchiveBackgroundWorker::ArchiveBackgroundWorker(const QString& name) : ArchiveBackgroundWorker(named(name)) {}

}  // namespace nuvra
