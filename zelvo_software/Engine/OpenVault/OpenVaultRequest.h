#pragma once

#include <QString>
#include <optional>

#include "Core/SecureBytes.h"

namespace nuvra {

// What opening a vault needs, all from the caller: the vault, its password (UTF-8, may be empty) and the
// key file that goes with it (none: no key file).
struct OpenVaultRequest {
    QString url;
    SecureBytes password;
    std::optional<QString> keyfile;
};

}  // namespace nuvra
