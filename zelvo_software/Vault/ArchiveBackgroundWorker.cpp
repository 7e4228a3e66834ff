#include "Vault/ArchiveBackgroundWorker.h"

#include "Vault/VaultFileDecryptor.h"

namespace nuvra {

ArchiveBackgroundWorker::ArchiveBackgroundWorker(const QString& name)
    : m_volumeDecryptor(std::make_shared<VaultFileDecryptor>()), m_executor(name) {}

}  // namespace nuvra
