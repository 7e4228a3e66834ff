/*
 * Splits a PNG into its chunks, reads the text chunks and builds new ones. The walker hands its
 * visitor views into the file's bytes, and a text chunk seen that way can be passed to
 * readPngText, which copies out the keyword and at most `limit` bytes of text. Building a chunk is
 * independent of the walk and returns a byte array of its own.
 */
#include "Metadata/Pictures/PngChunks.h"

#include <zlib.h>

#include <cstring>
#include <optional>

namespace nuvra::pictures {
namespace {

uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string_view asText(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Inflates a zlib stream into at most `limit` bytes; nothing when the stream is damaged.
std::optional<std::string> inflateBounded(Bytes compressed, size_t limit, bool& complete) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::string out(limit, '\0');
    stream.next_in = const_cast<Bytef*>(compressed.data());
    // zlib counts its input in 32 bits, so a larger size is clamped instead of wrapping to a small
    // one.
    stream.avail_in = uInt(std::min<size_t>(compressed.size(), UINT32_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(limit);
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = limit - stream.avail_out;
    inflateEnd(&stream);
    // Z_BUF_ERROR with the output full means the text was cut at the limit, which is accepted and
    // reported through `complete`. With room left it means the input ran out early, which counts
    // as damage.
    if (result != Z_STREAM_END && !(result == Z_BUF_ERROR && produced == limit)) return std::nullopt;
    complete = result == Z_STREAM_END;
    out.resize(produced);
    return out;
}

}  // namespace

bool walkPngChunks(Bytes file, const std::function<void(const PngChunk&)>& visit) {
    if (file.size() < kPngSignature.size() || asText(file.subspan(0, kPngSignature.size())) != kPngSignature) {
        return false;
    }
    size_t at = kPngSignature.size();
    // 12 is the length, type and CRC of a chunk without data. `at` never passes the end of the
    // file, so the subtraction cannot wrap.
    while (file.size() - at >= 12) {
        const uint32_t length = readBigEndian32(file.data() + at);
        // The length is compared with what is left after those 12 bytes; adding it to `at` first
        // could overflow where size_t has 32 bits.
        if (length > 0x7FFFFFFFu || length > file.size() - at - 12) return false;
        // The chunk's views point into `file`, so a visitor that wants to keep them longer than
        // the file's bytes must copy.
        const PngChunk chunk{asText(file.subspan(at + 4, 4)), file.subspan(at + 8, length),
                             file.subspan(at, 12 + size_t(length))};
        visit(chunk);
        at += 12 + size_t(length);
        if (chunk.type == "IEND") return true;
    }
    return false;
}

std::optional<PngText> readPngText(const PngChunk& chunk, size_t limit) {
    const std::string_view data = asText(chunk.data);
    const size_t keywordEnd = data.find('\0');
    // The format allows a keyword of 1 to 79 bytes, ended by a NUL.
    if (keywordEnd == std::string_view::npos || keywordEnd == 0 || keywordEnd > 79) return std::nullopt;
    PngText text;
    text.keyword = std::string(data.substr(0, keywordEnd));
    const Bytes rest = chunk.data.subspan(keywordEnd + 1);
    if (chunk.type == "tEXt") {
        text.text = std::string(asText(rest.subspan(0, std::min(rest.size(), limit))));
        text.complete = rest.size() <= limit;
        return text;
    }
    if (chunk.type == "zTXt") {
        // The byte after the keyword is the compression method; 0, deflate, is the one PNG
        // defines.
        if (rest.empty() || rest[0] != 0) return std::nullopt;
        auto inflated = inflateBounded(rest.subspan(1), limit, text.complete);
        if (!inflated) return std::nullopt;
        text.text = std::move(*inflated);
        return text;
    }
    if (chunk.type == "iTXt") {
        // An iTXt chunk goes on with a compression flag and a method byte, then a language tag and
        // a translated keyword, both ended by a NUL, then the text.
        if (rest.size() < 2) return std::nullopt;
        const bool compressed = rest[0] != 0;
        const std::string_view tail = asText(rest.subspan(2));
        const size_t languageEnd = tail.find('\0');
        if (languageEnd == std::string_view::npos) return std::nullopt;
        const size_t translatedEnd = tail.find('\0', languageEnd + 1);
        if (translatedEnd == std::string_view::npos) return std::nullopt;
        // `translatedEnd` counts from `tail`, which starts 2 bytes into `rest`. With "en" and an
        // empty translated keyword it is 3, so the text starts at offset 6 of `rest`.
        const Bytes value = rest.subspan(2 + translatedEnd + 1);
        if (compressed) {
            auto inflated = inflateBounded(value, limit, text.complete);
            if (!inflated) return std::nullopt;
            text.text = std::move(*inflated);
        } else {
            text.text = std::string(asText(value.subspan(0, std::min(value.size(), limit))));
            text.complete = value.size() <= limit;
        }
        return text;
    }
    return std::nullopt;
}

QByteArray makePngChunk(std::string_view type, QByteArrayView data) {
    QByteArray out;
    const uint32_t length = uint32_t(data.size());
    out.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    out.append(type.data(), 4).append(data);
    // The CRC runs over the type and then the data, with the first result fed into the second
    // call. `type` must hold four characters.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    // zlib answers its initial value for a null buffer, which empty data may come as.
    if (!data.isEmpty()) crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return out;
}

}  // namespace nuvra::pictures
