#pragma once

#include <QString>
#include <optional>

#include "Core/SecureBytes.h"

namespace nuvra {

// The second vault of a comparison with its password and key file; the open vault is the first.
struct VaultComparisonRequest {
    QString url;
    SecureBytes password;
    std::optional<QString> keyfile;
};

}  // namespace nuvra
