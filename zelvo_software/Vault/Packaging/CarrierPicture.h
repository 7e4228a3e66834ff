#pragma once

#include <QString>

namespace nuvra {

// The picture a vault is written behind. Readers find the vault by the first header in the file, so a
// carrier holding a vault's header would hide the new vault behind the old one; and a carrier that is no
// JPEG or PNG picture does not show as one.
class CarrierPicture {
public:
    static constexpr const char* errorDomain = "Packaging.CarrierPicture";
    static constexpr int notAPictureCode = 1;
    static constexpr int holdsVaultCode = 2;

    // Reads the whole file: throws SystemError of `errorDomain` about `path` (throwAboutItem) when it is no
    // JPEG or PNG picture or when the container magic appears anywhere in it; the file system's error when
    // it cannot be read.
    static void check(const QString& path);
};

}  // namespace nuvra
