#include "Metadata/Pictures/EmbeddedMetadata.h"

#include <exiv2/exiv2.hpp>
#include <mutex>
#include <string>

namespace nuvra::pictures {
namespace {

constexpr uint16_t kExifPointerTag = 0x8769;
constexpr uint16_t kGpsPointerTag = 0x8825;
constexpr uint16_t kInteropPointerTag = 0xa005;
constexpr uint16_t kXmpPacketTag = 0x02bc;
constexpr uint16_t kIptcTag = 0x83bb;
constexpr uint16_t kPhotoshopTag = 0x8649;
constexpr uint16_t kMakerNoteTag = 0x927c;
constexpr uint16_t kOrientationTag = 0x0112;

// DocumentName, ImageDescription, Make, Model, Software, DateTime, Artist, HostComputer, Copyright.
constexpr uint16_t kTiffTextTags[] = {0x010d, 0x010e, 0x010f, 0x0110, 0x0131, 0x0132, 0x013b, 0x013c, 0x8298};
// Windows' own text fields, in UCS-2 bytes: XPTitle, XPComment, XPAuthor, XPKeywords, XPSubject.
constexpr uint16_t kFirstWindowsTextTag = 0x9c9b;
constexpr uint16_t kLastWindowsTextTag = 0x9c9f;

constexpr size_t kTiffHeaderSize = 8;

constexpr uint16_t kPhotoshopIptcResource = 0x0404;

// The XMP toolkit under exiv2 shares state between calls; the audit and packaging workers parse at once.
void lockXmpToolkit(void* mutex, bool lock) {
    if (lock) {
        static_cast<std::mutex*>(mutex)->lock();
    } else {
        static_cast<std::mutex*>(mutex)->unlock();
    }
}

void initializeOnce() {
    static std::once_flag once;
    static std::mutex xmpMutex;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(&lockXmpToolkit, &xmpMutex);
    });
}

bool meaningful(const Exiv2::Exifdatum& datum) {
    if (datum.typeId() == Exiv2::asciiString) return hasMeaningfulText(datum.toString());
    return datum.count() > 0;
}

Bytes valueBytes(const Exiv2::Exifdatum& datum, std::string& storage) {
    storage.resize(datum.size());
    if (!storage.empty()) datum.copy(reinterpret_cast<Exiv2::byte*>(storage.data()), Exiv2::bigEndian);
    return {reinterpret_cast<const uint8_t*>(storage.data()), storage.size()};
}

// Bytes of any value type (UCS-2 text in bytes, an undefined block) count when something but NUL and white
// space is in them.
bool meaningfulBytes(const Exiv2::Exifdatum& datum) {
    std::string storage;
    const Bytes bytes = valueBytes(datum, storage);
    return hasMeaningfulText({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void classify(const Exiv2::Exifdatum& datum, PictureFindings& findings) {
    const std::string group = datum.groupName();
    const uint16_t tag = datum.tag();
    if (group == "Image") {
        if (tag == kExifPointerTag || tag == kGpsPointerTag) return;
        std::string storage;
        if (tag == kXmpPacketTag) findings.merge(xmpFindings(valueBytes(datum, storage)));
        if (tag == kIptcTag) findings.merge(iptcFindings(valueBytes(datum, storage)));
        if (tag == kPhotoshopTag) findings.merge(photoshopFindings(valueBytes(datum, storage)));
        if (tag == kXmpPacketTag || tag == kIptcTag || tag == kPhotoshopTag) return;
        // Any text of the directory is the owner's (a page name, a camera's serial number), not only the
        // fields every writer knows.
        bool textTag = datum.typeId() == Exiv2::asciiString;
        for (uint16_t known : kTiffTextTags) textTag |= tag == known;
        if (textTag) {
            findings.tiffText |= meaningful(datum);
        } else if (tag >= kFirstWindowsTextTag && tag <= kLastWindowsTextTag) {
            findings.tiffText |= meaningfulBytes(datum);
        } else if (datum.typeId() == Exiv2::unsignedByte || datum.typeId() == Exiv2::undefined) {
            // A block of bytes in the first directory is no layout field: a writer's own record.
            findings.vendor |= meaningfulBytes(datum);
        }
        return;
    }
    if (!meaningful(datum)) return;
    if (group == "GPSInfo") {
        findings.gps = true;
    } else if (group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group)) {
        findings.vendor = true;
    } else if (tag != kInteropPointerTag) {
        findings.exif = true;
        if (group == "Photo" && tag == kMakerNoteTag) findings.vendor = true;
    }
}

bool decodeExif(Bytes block, Exiv2::ExifData& data) {
    initializeOnce();
    if (block.size() < kTiffHeaderSize || block.size() > UINT32_MAX) return false;
    try {
        Exiv2::ExifParser::decode(data, block.data(), uint32_t(block.size()));
        return true;
    } catch (...) {
        return false;
    }
}

uint16_t readBigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

PictureFindings exifFindings(Bytes tiffBlock) {
    PictureFindings findings;
    Exiv2::ExifData data;
    if (!decodeExif(tiffBlock, data)) {
        // A damaged block still carries whatever it holds.
        findings.exif = !tiffBlock.empty();
        return findings;
    }
    try {
        for (const Exiv2::Exifdatum& datum : data) classify(datum, findings);
    } catch (...) {
        findings.exif = true;
    }
    // A block whose directories name no field says nothing of what else its bytes hold; past the header,
    // an empty block is only zeros.
    if (data.empty()) {
        const Bytes rest = tiffBlock.subspan(kTiffHeaderSize);
        findings.exif = hasMeaningfulText({reinterpret_cast<const char*>(rest.data()), rest.size()});
    }
    return findings;
}

int exifOrientation(Bytes tiffBlock) {
    Exiv2::ExifData data;
    if (!decodeExif(tiffBlock, data)) return 1;
    try {
        for (const Exiv2::Exifdatum& datum : data) {
            if (datum.groupName() == "Image" && datum.tag() == kOrientationTag && datum.count() >= 1) {
                const long value = datum.toLong(0);
                return value >= 1 && value <= 8 ? int(value) : 1;
            }
        }
    } catch (...) {
    }
    return 1;
}

PictureFindings iptcFindings(Bytes iimBlock) {
    PictureFindings findings;
    if (iimBlock.empty() || iimBlock.size() > UINT32_MAX) return findings;
    initializeOnce();
    try {
        Exiv2::IptcData data;
        if (Exiv2::IptcParser::decode(data, iimBlock.data(), uint32_t(iimBlock.size())) == 0) {
            findings.iptc = !data.empty();
        } else {
            findings.iptc = true;
        }
    } catch (...) {
        findings.iptc = true;
    }
    return findings;
}

PictureFindings xmpFindings(Bytes packet) {
    PictureFindings findings;
    const std::string text(reinterpret_cast<const char*>(packet.data()), packet.size());
    if (!hasMeaningfulText(text)) return findings;
    initializeOnce();
    // exiv2 locks the toolkit only around its namespace table; one parse at a time keeps the rest safe.
    static std::mutex decodeMutex;
    const std::lock_guard guard(decodeMutex);
    try {
        Exiv2::XmpData data;
        findings.xmp = Exiv2::XmpParser::decode(data, text) != 0 || !data.empty();
    } catch (...) {
        findings.xmp = true;
    }
    return findings;
}

PictureFindings photoshopFindings(Bytes resources) {
    PictureFindings findings;
    size_t at = 0;
    while (at + 12 <= resources.size()) {
        const uint8_t* p = resources.data() + at;
        if (std::string_view(reinterpret_cast<const char*>(p), 4) != "8BIM") {
            findings.vendor = true;  // not a resource record: unknown data
            return findings;
        }
        const uint16_t id = readBigEndian16(p + 4);
        size_t nameLength = p[6];
        size_t namePadded = (1 + nameLength + 1) & ~size_t(1);  // Pascal string padded to an even length
        if (at + 6 + namePadded + 4 > resources.size()) break;
        const uint32_t size = readBigEndian32(p + 6 + namePadded);
        const size_t dataAt = at + 6 + namePadded + 4;
        if (size > resources.size() - dataAt) break;
        const Bytes data = resources.subspan(dataAt, size);
        if (id == kPhotoshopIptcResource) {
            findings.merge(iptcFindings(data));
        } else {
            findings.vendor = true;
        }
        at = dataAt + size + (size & 1);
    }
    if (at < resources.size() && resources.size() - at >= 4) findings.vendor = true;  // truncated record
    return findings;
}

}  // namespace nuvra::pictures
