#include "Metadata/Pictures/PngMetadata.h"

#include <array>

#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/JpegSegments.h"
#include "Metadata/Pictures/OrientationExif.h"
#include "Metadata/Pictures/PngChunks.h"

namespace nuvra::pictures {
namespace {

// Chunks that define how the image looks; everything else is dropped by the filter.
constexpr std::array<std::string_view, 22> kImageChunks = {
    "IHDR", "PLTE", "IDAT", "IEND", "tRNS", "cHRM", "gAMA", "sBIT", "sRGB", "bKGD", "hIST",
    "pHYs", "sPLT", "acTL", "fcTL", "fdAT", "cICP", "mDCv", "cLLi", "oFFs", "pCAL", "sCAL",
};

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";
constexpr size_t kTextLimit = 1 << 20;

bool isImageChunk(std::string_view type) {
    for (std::string_view kept : kImageChunks) {
        if (type == kept) return true;
    }
    return false;
}

bool isTextChunk(std::string_view type) { return type == "tEXt" || type == "zTXt" || type == "iTXt"; }

// ImageMagick and exiftool store other blocks as hex text: "\n<name>\n<length>\n<hex digits>".
std::string decodeRawProfile(const std::string& text) {
    size_t at = text.find('\n', text.find_first_not_of('\n'));
    if (at == std::string::npos) return {};
    size_t end = 0;
    unsigned long long length = 0;
    try {
        length = std::stoull(text.substr(at + 1, 32), &end);
    } catch (...) {
        return {};
    }
    std::string out;
    out.reserve(std::min<size_t>(length, text.size() / 2));
    int high = -1;
    for (size_t i = at + 1 + end; i < text.size() && out.size() < length; ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(char(high << 4 | digit));
            high = -1;
        }
    }
    return out;
}

Bytes bytesOfString(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// A keyword is free text (ImageMagick's "date:create", a drawing program's "mxfile", a lower-case "author"),
// so any text with a value counts, whatever its keyword; XMP and the hex-coded blocks are read for what
// they hold.
PictureFindings textFindings(const PngChunk& chunk) {
    PictureFindings findings;
    const std::optional<PngText> text = readPngText(chunk, kTextLimit);
    if (!text) {
        // A text that cannot be read may hold anything.
        findings.pngText = !chunk.data.empty();
        return findings;
    }
    const std::string& keyword = text->keyword;
    if (keyword == kXmpKeyword) return xmpFindings(bytesOfString(text->text));
    if (keyword.starts_with("Raw profile type ")) {
        const std::string name = keyword.substr(17);
        const std::string block = decodeRawProfile(text->text);
        Bytes bytes = bytesOfString(block);
        if (name == "exif" || name == "APP1") {
            if (startsWith(bytes, {"Exif\0\0", 6})) bytes = bytes.subspan(6);
            return exifFindings(bytes);
        }
        if (name == "iptc") return iptcFindings(bytes);
        if (name == "8bim") return photoshopFindings(bytes);
        if (name == "xmp") return xmpFindings(bytes);
    }
    // A text cut at the bound counts even when its start is blank: the rest was not looked at.
    findings.pngText = hasMeaningfulText(text->text) || !text->complete;
    return findings;
}

}  // namespace

PictureFindings pngFindings(Bytes file) {
    PictureFindings findings;
    // A file cut before its end chunk cannot be copied or decoded: what its lost chunks held is unknown.
    findings.unreadable = !walkPngChunks(file, [&](const PngChunk& chunk) {
        if (isTextChunk(chunk.type)) {
            findings.merge(textFindings(chunk));
        } else if (chunk.type == "eXIf") {
            findings.merge(exifFindings(chunk.data));
        } else if (chunk.type == "tIME") {
            findings.pngText = true;
        } else if (chunk.type == "iCCP") {
            findings.iccProfile = true;
        } else if (!isImageChunk(chunk.type)) {
            findings.vendor |= !chunk.data.empty();
        }
        if (chunk.type == "IEND") findings.trailingData = hasBytesAfter(file, chunk.bytes);
    });
    return findings;
}

std::optional<PictureCopy> filterPng(Bytes file, bool keepIccProfile) {
    int orientation = 1;
    walkPngChunks(file, [&](const PngChunk& chunk) {
        if (chunk.type == "eXIf" && orientation == 1) orientation = exifOrientation(chunk.data);
    });
    PictureCopy out;
    out.appendSource(file.subspan(0, kPngSignature.size()));
    bool orientationWritten = orientation == 1;
    const bool wellFormed = walkPngChunks(file, [&](const PngChunk& chunk) {
        if (!orientationWritten && chunk.type == "IDAT") {
            out.appendNew(makePngChunk("eXIf", orientationOnlyExif(orientation)));
            orientationWritten = true;
        }
        if (isImageChunk(chunk.type) || (keepIccProfile && chunk.type == "iCCP")) {
            out.appendSource(chunk.bytes);
        }
    });
    if (!wellFormed) return std::nullopt;
    return out;
}

}  // namespace nuvra::pictures
