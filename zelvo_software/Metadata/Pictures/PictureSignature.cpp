/*
 * Tells a picture's format from its first bytes. JPEG, PNG and TIFF have fixed signatures, while
 * HEIF is recognised by the brands listed in its leading ftyp box.
 */
#include "Metadata/Pictures/PictureSignature.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "Metadata/Pictures/PngChunks.h"

namespace nuvra::pictures {
namespace {

// HEIF brands of still pictures, read from the ftyp box.
constexpr std::array<std::string_view, 7> kHeifBrands = {"heic", "heix", "heim", "heis", "mif1", "msf1", "hevc"};

bool isHeif(Bytes bytes) {
    if (bytes.size() < 16 || !startsWith(bytes.subspan(4), "ftyp")) return false;
    const uint32_t boxSize = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    const size_t end = std::min<size_t>(boxSize, bytes.size());
    // Offset 8 holds the major brand and the compatible brands start at 16, so a 24-byte box is
    // searched at 8, 16 and 20.
    for (size_t at = 8; at + 4 <= end; at += 4) {
        if (at == 12) continue;  // the minor version
        for (std::string_view brand : kHeifBrands) {
            if (startsWith(bytes.subspan(at), brand)) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<PictureFormat> sniffPictureFormat(Bytes bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF")) return PictureFormat::jpeg;
    if (startsWith(bytes, kPngSignature)) return PictureFormat::png;
    // The length is given because these signatures contain a NUL: built from the bare literal,
    // "MM\0*" would shrink to "MM" and match far too much.
    if (startsWith(bytes, {"II*\0", 4}) || startsWith(bytes, {"MM\0*", 4}) || startsWith(bytes, {"II+\0", 4}) ||
        startsWith(bytes, {"MM\0+", 4})) {
        return PictureFormat::tiff;
    }
    if (isHeif(bytes)) return PictureFormat::heic;
    return std::nullopt;
}

}  // namespace nuvra::pictures
