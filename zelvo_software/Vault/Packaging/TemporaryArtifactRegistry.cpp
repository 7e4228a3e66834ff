#include "Vault/Packaging/TemporaryArtifactRegistry.h"

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/AbandonedFiles.h"

namespace nuvra {

void TemporaryArtifactRegistry::cleanup() noexcept {
    const QStringList urls = std::exchange(m_urls, {});
    if (!CancellationToken::current().isCancelled()) {
        for (const QString& url : urls) m_fileService.securelyRemoveItem(url);
        return;
    }
    // A cancelled call abandons them as a stop does: every name goes first, and the overwrite is bounded (with
    // what else the job abandons, when it gathers).
    AbandonedFiles own;
    AbandonedFiles& abandoned = AbandonedFiles::gathering() ? *AbandonedFiles::gathering() : own;
    for (const QString& url : urls) abandoned.take(url);
}

}  // namespace nuvra
