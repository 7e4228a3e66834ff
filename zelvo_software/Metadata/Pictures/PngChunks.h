#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// One chunk of a PNG file: its four-letter type, its data, and all of its bytes (length, type, data, CRC).
struct PngChunk {
    std::string_view type;
    Bytes data;
    Bytes bytes;
};

inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Walks a PNG file chunk by chunk until IEND, checking every length against the bytes left (a length
// above 2^31 - 1 is malformed as the format says). Returns false when the data is no well-formed PNG;
// the visitor has then seen the chunks before the fault. Bytes after IEND are not visited.
bool walkPngChunks(Bytes file, const std::function<void(const PngChunk&)>& visit);

// The keyword and the text of a tEXt, zTXt or iTXt chunk. Compressed text is inflated up to `limit`
// bytes at most (enough to tell a value from blank space, never a decompression bomb). Nothing for a
// malformed chunk or a compressed text that fails to inflate before `limit`.
struct PngText {
    std::string keyword;
    std::string text;
    bool complete = true;  // false when the text was cut at `limit`
};
std::optional<PngText> readPngText(const PngChunk& chunk, size_t limit);

// A chunk with a freshly computed CRC.
QByteArray makePngChunk(std::string_view type, QByteArrayView data);

}  // namespace nuvra::pictures
