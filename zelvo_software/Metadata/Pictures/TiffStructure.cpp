/*
 * Finds where the last byte belonging to a TIFF's structure lies, by following its directories
 * without libtiff. The walk takes directory offsets from a list of pending ones, and each
 * directory adds its successor and sub-directories to that list. Headers, directories, values
 * stored outside their entry and image data are passed to reach(), which checks them against the
 * file and pushes m_end forward. Any contradiction throws TiffStructureBroken, which
 * tiffStructureEnd turns into an empty result.
 */
#include "Metadata/Pictures/TiffStructure.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Metadata/Pictures/PictureLimits.h"

namespace nuvra::pictures {
namespace {

constexpr uint16_t kStripOffsets = 0x0111, kStripByteCounts = 0x0117;
constexpr uint16_t kTileOffsets = 0x0144, kTileByteCounts = 0x0145;
constexpr uint16_t kJpegOffset = 0x0201, kJpegLength = 0x0202;
constexpr uint16_t kSubDirectories = 0x014a, kExifDirectory = 0x8769, kGpsDirectory = 0x8825,
                   kInteropDirectory = 0xa005;
// A file may hold more directories than images (Exif, GPS, thumbnails); this bounds a loop of pointers.
constexpr size_t kMaxDirectories = size_t(kMaxImagesPerFile) * 4;
// Checked before the count is multiplied by the entry size or used in a loop.
constexpr uint64_t kMaxEntriesPerDirectory = 4096;

struct TiffStructureBroken {};

class TiffStructureWalk {
public:
    explicit TiffStructureWalk(Bytes file) : m_file(file) {}

    uint64_t walk() {
        if (m_file.size() < 8) throw TiffStructureBroken();
        // Has to be set before the first call of number(), which depends on it. Any first byte
        // other than 'I' is read as big-endian.
        m_little = m_file[0] == 'I';
        const uint16_t version = uint16_t(number(2, 2));
        // 43 marks BigTIFF, with 64-bit offsets and a 16-byte header. Any other version is read as
        // classic TIFF with an 8-byte header.
        m_big = version == 43;
        uint64_t first = 0;
        if (m_big) {
            if (number(4, 2) != 8 || m_file.size() < 16) throw TiffStructureBroken();
            first = number(8, 8);
            reach(0, 16);
        } else {
            first = number(4, 4);
            reach(0, 8);
        }
        std::vector<uint64_t> pending{first};
        while (!pending.empty()) {
            const uint64_t at = pending.back();
            pending.pop_back();
            // Zero ends a chain of directories. An offset met before is skipped, so directories
            // that point at each other do not keep the walk going.
            if (at == 0 || !m_seen.insert(at).second) continue;
            if (m_seen.size() > kMaxDirectories) throw TiffStructureBroken();
            directory(at, pending);
        }
        return m_end;
    }

private:
    uint64_t number(uint64_t at, int width) const {
        // Written as a subtraction, after at is known to be within the file, because at + width
        // could wrap around for a huge offset.
        if (at > m_file.size() || uint64_t(width) > m_file.size() - at) throw TiffStructureBroken();
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            // The most significant byte is taken first in both orders. The little-endian bytes 2A
            // 00 are read from index 1, then index 0, and give 42.
            const uint64_t byte = m_file[size_t(at) + size_t(m_little ? width - 1 - i : i)];
            value = value << 8 | byte;
        }
        return value;
    }
    // The bytes [start, start + length) are the structure's; they must lie in the file.
    void reach(uint64_t start, uint64_t length) {
        if (start > m_file.size() || length > m_file.size() - start) throw TiffStructureBroken();
        // Only the furthest end is kept, so pieces may come in any order, overlap or leave gaps.
        m_end = std::max(m_end, start + length);
    }
    // Bytes per value for the TIFF field types. A rational (5 or 10) is a pair of 4-byte numbers
    // and so counts as 8.
    static int typeWidth(uint16_t type) {
        switch (type) {
            case 1:
            case 2:
            case 6:
            case 7:
                return 1;
            case 3:
            case 8:
                return 2;
            case 4:
            case 9:
            case 11:
            case 13:
                return 4;
            case 5:
            case 10:
            case 12:
            case 16:
            case 17:
            case 18:
                return 8;
            default:
                return 0;  // unknown: its value cannot be sized
        }
    }

    struct DirectoryEntry {
        uint16_t tag;
        int width;
        uint64_t count;
        uint64_t valueAt;  // where the values lie, in the entry or out of it
    };

    // The entry's `index`th value, its values having been found inside the file.
    uint64_t value(const DirectoryEntry& entry, uint64_t index) const {
        // A value of unknown type cannot be read; for an offset or a size this makes the whole
        // structure count as broken.
        if (entry.width == 0) throw TiffStructureBroken();
        return number(entry.valueAt + index * uint64_t(entry.width), entry.width);
    }

    void directory(uint64_t at, std::vector<uint64_t>& pending) {
        // Classic TIFF has a 2-byte count, 12-byte entries and 4-byte offsets; BigTIFF has 8, 20
        // and 8.
        const int countWidth = m_big ? 8 : 2, entrySize = m_big ? 20 : 12, inlineSize = m_big ? 8 : 4;
        const uint64_t count = number(at, countWidth);
        if (count > kMaxEntriesPerDirectory) throw TiffStructureBroken();
        const uint64_t entriesAt = at + uint64_t(countWidth);
        const uint64_t nextAt = entriesAt + count * uint64_t(entrySize);
        // Covers the count, the entries and the pointer to the next directory. A classic directory
        // at 8 with 3 entries has them from 10, the pointer at 46 and its end at 50.
        reach(at, nextAt + uint64_t(inlineSize) - at);
        std::vector<DirectoryEntry> entries;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t e = entriesAt + i * uint64_t(entrySize);
            const uint16_t tag = uint16_t(number(e, 2));
            const int width = typeWidth(uint16_t(number(e + 2, 2)));
            const uint64_t valueCount = number(e + 4, m_big ? 8 : 4);
            const uint64_t fieldAt = e + (m_big ? 12 : 8);
            DirectoryEntry entry{tag, width, valueCount, fieldAt};
            if (width != 0) {
                // A value takes at least one byte, so a larger count cannot be true. The limit
                // also keeps the multiplication below from overflowing.
                if (valueCount > m_file.size()) throw TiffStructureBroken();
                const uint64_t size = valueCount * uint64_t(width);
                // Values that fit stay inside the entry; otherwise the field holds their offset.
                // In classic TIFF two 2-byte values (4 bytes) fit, while three (6 bytes) lie
                // elsewhere.
                if (size > uint64_t(inlineSize)) {
                    entry.valueAt = number(fieldAt, inlineSize);
                    reach(entry.valueAt, size);
                }
            }
            entries.push_back(entry);
        }
        // May be zero for the last directory, which walk() skips.
        pending.push_back(number(nextAt, inlineSize));
        for (const DirectoryEntry& entry : entries) {
            if (entry.tag == kSubDirectories || entry.tag == kExifDirectory || entry.tag == kGpsDirectory ||
                entry.tag == kInteropDirectory) {
                for (uint64_t i = 0; i < entry.count; ++i) pending.push_back(value(entry, i));
                if (pending.size() > kMaxDirectories) throw TiffStructureBroken();
            }
        }
        // Done after the entries are collected, because offsets and sizes are separate entries
        // that have to be paired.
        pieces(entries, kStripOffsets, kStripByteCounts);
        pieces(entries, kTileOffsets, kTileByteCounts);
        pieces(entries, kJpegOffset, kJpegLength);
    }

    void pieces(const std::vector<DirectoryEntry>& entries, uint16_t offsetsTag, uint16_t sizesTag) {
        const auto find = [&](uint16_t tag) {
            return std::find_if(entries.begin(), entries.end(), [&](const DirectoryEntry& e) { return e.tag == tag; });
        };
        const auto offsets = find(offsetsTag), sizes = find(sizesTag);
        // With only one of the two there is no extent to compute, so the pair adds nothing.
        if (offsets == entries.end() || sizes == entries.end()) return;
        if (offsets->count != sizes->count) throw TiffStructureBroken();
        // Offsets 100 and 400 with sizes 300 and 50 give ends at 400 and 450, so m_end becomes at
        // least 450.
        for (uint64_t i = 0; i < offsets->count; ++i) reach(value(*offsets, i), value(*sizes, i));
    }

    Bytes m_file;
    bool m_little = true;
    bool m_big = false;
    uint64_t m_end = 0;
    std::set<uint64_t> m_seen;
};

}  // namespace

// An empty result means that the end is unknown, which differs from an end at zero. Only the
// walk's own exception is caught.
std::optional<uint64_t> tiffStructureEnd(Bytes file) {
    try {
        return TiffStructureWalk(file).walk();
    } catch (const TiffStructureBroken&) {
        return std::nullopt;
    }
}

}  // namespace nuvra::pictures
