/*
 * Builds the worker from its configuration, handing the name to the executor and the optional
 * sanitizer to the file service.
 */
#include "Vault/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

ArchiveBackgroundWorker::Configuration named(const QString& name) {
    ArchiveBackgroundWorker::Configuration configuration;
    configuration.name = name;
    return configuration;
}

}  // namespace

ArchiveBackgroundWorker::ArchiveBackgroundWorker(Configuration configuration)
    : m_onDemandExtractionRoot(std::move(configuration.onDemandExtractionRoot)), m_executor(configuration.name) {
    // Without a sanitizer in the configuration, the file service keeps its own default state.
    if (configuration.metadataSanitizer) m_fileService.setMetadataSanitizer(std::move(configuration.metadataSanitizer));
}

ArchiveBackgroundWorker::ArchiveBackgroundWorker(const QString& name) : ArchiveBackgroundWorker(named(name)) {}

}  // namespace nuvra
