// The facade's entry points that the creation, recovery and desktop flows still call; each hands over
// to the open-vault controller.

#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

void ArchiveEngine::refreshFilteredItems() { m_openVault->refreshFilteredItems(); }

QCoro::Task<> ArchiveEngine::openVault(QString url, SecureBytes password) {
    return m_openVault->open(std::move(url), std::move(password));
}

QCoro::Task<> ArchiveEngine::exportAllContents(QString destination) {
    return m_openVault->exportAllContents(std::move(destination));
}

QCoro::Task<> ArchiveEngine::exportItem(ArchiveItem item, QString destination) {
    return m_openVault->exportItem(std::move(item), std::move(destination));
}

}  // namespace nuvra
