#include "Vault/ArchiveBackgroundWorker.h"

namespace nuvra {

ArchiveBackgroundWorker::ArchiveBackgroundWorker(const QString& name) : m_executor(name) {}

}  // namespace nuvra
