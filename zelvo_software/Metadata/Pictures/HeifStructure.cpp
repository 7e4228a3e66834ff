/*
 * Works out how far into a HEIF file its own structure reaches, by raising one running end offset
 * over the ftyp box, the first meta box and the item extents found in iloc. Boxes are views into
 * the file's bytes, so their offsets are recovered from pointers. The result never exceeds the
 * file size.
 */
#include "Metadata/Pictures/HeifStructure.h"

#include <algorithm>
#include <vector>

#include "Metadata/IsoBoxReader.h"
#include "Metadata/Pictures/HeifItemBoxes.h"

namespace nuvra::pictures {
namespace {

// Reads a big-endian number; the caller must already know that `at + width` lies within `bytes`.
uint64_t boxField(Bytes bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// The boxes at the top of the file, up to the first bytes that are no whole box.
std::vector<HeifBox> topBoxes(Bytes file) {
    std::vector<HeifBox> boxes;
    size_t at = 0;
    // `at` never passes the file size, because each box is checked against what is left, so the
    // subtraction cannot wrap.
    while (file.size() - at >= 8) {
        uint64_t size = boxField(file, at, 4);
        size_t header = 8;
        // Size 1 means that a 64-bit size follows the type, making the header 16 bytes; size 0
        // means that the box runs to the end of the file.
        if (size == 1) {
            if (file.size() - at < 16) break;
            size = boxField(file, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = file.size() - at;
        }
        // A size below the header length would break the payload split and, at zero, keep the loop
        // in place.
        if (size < header || size > file.size() - at) break;
        const Bytes bytes = file.subspan(at, size_t(size));
        boxes.push_back({uint32_t(boxField(file, at + 4, 4)), bytes, bytes.subspan(header)});
        at += size_t(size);
    }
    return boxes;
}

}  // namespace

std::optional<uint64_t> heifStructureEnd(Bytes file) {
    const std::vector<HeifBox> top = topBoxes(file);
    const auto offsetOf = [&](Bytes part) { return uint64_t(part.data() - file.data()); };
    uint64_t end = 0;
    const HeifBox* meta = nullptr;
    for (const HeifBox& box : top) {
        if (box.type == fourCC("moov")) return std::nullopt;
        if (box.type == fourCC("ftyp")) end = std::max(end, offsetOf(box.bytes) + box.bytes.size());
        if (box.type == fourCC("meta") && meta == nullptr) meta = &box;
    }
    if (meta == nullptr || meta->payload.size() < 4) return std::nullopt;
    end = std::max(end, offsetOf(meta->bytes) + meta->bytes.size());
    try {
        // The payload of meta begins with four bytes of version and flags, and its child boxes
        // come after them.
        for (const HeifBox& child : heifChildren(meta->payload.subspan(4))) {
            if (child.type != fourCC("iloc")) continue;
            for (const HeifItemLocation& item : readItemLocations(child.payload).items) {
                if (item.method != 0 || item.dataReference != 0) continue;  // in the meta box, or elsewhere
                for (const HeifExtent& extent : item.extents) {
                    // Both values are held to the file size before they are added, so the sum
                    // cannot wrap. In a file of 1000 bytes, offset 900 with length 200 gives 1100,
                    // which the final min cuts to 1000.
                    if (extent.length == 0 || extent.offset > file.size() || extent.length > file.size()) {
                        end = file.size();  // to the end of the file, or past it: nothing lies after
                    } else {
                        end = std::max(end, extent.offset + extent.length);
                    }
                }
            }
        }
    } catch (const HeifLayoutError&) {
        return std::nullopt;
    }
    return std::min<uint64_t>(end, file.size());
}

}  // namespace nuvra::pictures
