#pragma once

// What starting a new vault takes from its caller. The staged items, the notes, the carrier picture and
// the compression are the creation controller's; the secrets and the key file come with the request.

#include <QString>
#include <optional>

#include "Core/SecureBytes.h"
#include "Models/PackagingSettings.h"

namespace nuvra {

// One vault at `destination` (or its first free sibling name).
struct SinglePackagingRequest {
    QString destination;
    SecureBytes password;        // used as given
    SecureBytes hiddenPassword;  // trimmed by the flow; blank: no hidden volume
    std::optional<QString> keyfile;
    PackagingSettings settings;
};

// One vault per main staged item in `outputDirectory`, all under the trimmed `password`.
struct BatchPackagingRequest {
    QString outputDirectory;
    SecureBytes password;
    std::optional<QString> keyfile;
    PackagingSettings settings;
};

}  // namespace nuvra
