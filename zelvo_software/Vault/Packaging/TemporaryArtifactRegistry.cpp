#include "Vault/Packaging/TemporaryArtifactRegistry.h"

#include "FileService/FileService.h"

namespace nuvra {

void TemporaryArtifactRegistry::cleanup() noexcept {
    const QStringList urls = std::exchange(m_urls, {});
    for (const QString& url : urls) m_fileService.securelyRemoveItem(url);
}

}  // namespace nuvra
