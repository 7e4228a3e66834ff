#pragma once

#include <QString>

namespace nuvra {

// The picture a vault is written behind. Readers find the vault by the first header that parses in the file,
// so a carrier holding a vault's header would hide the new vault behind the old one; and a carrier that is no
// JPEG or PNG picture does not show as one.
class CarrierPicture {
public:
    static constexpr const char* errorDomain = "Packaging.CarrierPicture";
    static constexpr int notAPictureCode = 1;
    static constexpr int holdsVaultCode = 2;
    static constexpr int notAFileCode = 3;
    static constexpr int unreadableHeaderCode = 4;
    static constexpr int tooLargeCode = 5;
    static constexpr int undecodableCode = 6;

    // Throws SystemError of `errorDomain` about `path` (throwAboutItem) when it is no regular file, no JPEG or
    // PNG picture whose header gives its size, a picture larger than the decoding bound or one whose picture
    // does not decode (pictures::checkDecoding: a header with no picture behind it), or when a container
    // header would parse anywhere in it (the header search's rule, the container's end aside); the file
    // system's error when it cannot be read.
    static void check(const QString& path);
};

}  // namespace nuvra
