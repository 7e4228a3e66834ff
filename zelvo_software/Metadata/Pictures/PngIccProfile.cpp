/*
 * Takes the ICC profile out of a PNG, packs a profile into an iCCP chunk, and places finished
 * chunks in an encoded PNG. Inflating is bounded by kMaxIccProfileBytes.
 */
#include "Metadata/Pictures/PngIccProfile.h"

#include <zlib.h>

#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PngChunks.h"

namespace nuvra::pictures {

QByteArray pngIccProfile(Bytes file) {
    QByteArray profile;
    walkPngChunks(file, [&](const PngChunk& chunk) {
        // A damaged iCCP chunk leaves `profile` empty, so a later one still gets its turn.
        if (chunk.type != "iCCP" || !profile.isEmpty()) return;
        const std::string_view data(reinterpret_cast<const char*>(chunk.data.data()), chunk.data.size());
        const size_t nameEnd = data.find('\0');
        // The data is a name, a NUL, a method byte that must be 0, and then the zlib stream.
        if (nameEnd == std::string_view::npos || nameEnd + 2 > data.size() || data[nameEnd + 1] != 0) return;
        const Bytes compressed = chunk.data.subspan(nameEnd + 2);
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) return;
        QByteArray out;
        char buffer[65536];
        stream.next_in = const_cast<Bytef*>(compressed.data());
        stream.avail_in = uInt(compressed.size());
        int result = Z_OK;
        while (result == Z_OK && size_t(out.size()) <= kMaxIccProfileBytes) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
            // Input used up with room left in the buffer means a truncated stream; `result` stays
            // Z_OK, so the profile is refused below.
            if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
        }
        inflateEnd(&stream);
        if (result == Z_STREAM_END && size_t(out.size()) <= kMaxIccProfileBytes) profile = out;
    });
    return profile;
}

QByteArray pngIccChunk(const QByteArray& profile) {
    // `size` goes in as the room available and comes back as the length used, hence the resize
    // afterwards.
    uLongf size = compressBound(uLong(profile.size()));
    QByteArray compressed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(profile.data()),
              uLong(profile.size()), 9);
    compressed.resize(qsizetype(size));
    // 13 bytes: the 11-letter name, its NUL and the method byte 0.
    return makePngChunk("iCCP", QByteArray("ICC Profile\0\0", 13) + compressed);
}

// `png` must start with the signature and IHDR, 33 bytes together.
QByteArray withChunksAfterHeader(QByteArray png, const QByteArray& chunks) {
    constexpr qsizetype kHeaderEnd = 8 + 12 + 13;  // signature, IHDR with its 13 data bytes
    png.insert(kHeaderEnd, chunks);
    return png;
}

}  // namespace nuvra::pictures
