#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "Vault/VaultAccessContext.h"

namespace nuvra {

// Where the open vault's items can be read from, copied on the GUI thread for one job on a worker:
// the extraction folder, the decrypted working archive, or the vault itself through its access context.
struct OpenVaultItemSource {
    std::optional<QString> extraction;
    std::optional<QString> decrypted;
    std::shared_ptr<const VaultAccessContext> context;
    bool hidden = false;  // the hidden volume is the open one
};

}  // namespace nuvra
