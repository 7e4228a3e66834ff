#pragma once

#include "Vault/Container/ContainerKeys.h"
#include "Vault/Container/LocatedHeader.h"

namespace nuvra {

// The main volume's header and keys as an opening derived them, so that a decryption of the same vault
// that follows needs no second Argon2id derivation.
struct OpenedMainKeys {
    LocatedHeader located;
    ContainerKeys keys;
};

}  // namespace nuvra
