// The copy of a HEIF file without its metadata items: the Exif, XMP and any other item that is no image leave
// the item lists and their bytes leave the file (the bytes of items that are not kept are never copied), while every
// image item keeps its coded data and properties byte for byte. The file is laid out again as ftyp, meta and one mdat
// holding the kept items' bytes.

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "Metadata/IsoBoxReader.h"
#include "Metadata/Pictures/HeifItemBoxes.h"
#include "Metadata/Pictures/HeifMetadata.h"
#include "Metadata/Pictures/PictureCopy.h"

namespace nuvra::pictures {
namespace {

// Items that are images or build them (tiles, grids, overlays, derived and mask images); every other item
// (Exif blocks, MIME content such as XMP, URI-typed data, whatever else a writer put there) is left out.
constexpr std::array<uint32_t, 13> kImageItemTypes = {
    fourCC("hvc1"), fourCC("hvt1"), fourCC("av01"), fourCC("avc1"), fourCC("vvc1"), fourCC("jpeg"), fourCC("j2k1"),
    fourCC("unci"), fourCC("grid"), fourCC("iovl"), fourCC("iden"), fourCC("tmap"), fourCC("mski"),
};

bool isImageItem(uint32_t type) {
    return std::find(kImageItemTypes.begin(), kImageItemTypes.end(), type) != kImageItemTypes.end();
}

// Where an extent's bytes lie in what its offset counts in; nothing when they lie outside it.
std::optional<Bytes> extentBytes(Bytes space, const HeifExtent& extent) {
    if (extent.offset > space.size()) return std::nullopt;
    const uint64_t length = extent.length == 0 ? space.size() - extent.offset : extent.length;
    if (length > space.size() - extent.offset) return std::nullopt;
    return space.subspan(size_t(extent.offset), size_t(length));
}

// Ranges of the source that the copy must not take over. Looked up by binary search once all are added, so
// that many items cost no more than sorting them.
class ForbiddenBytes {
public:
    void add(Bytes bytes) {
        if (!bytes.empty()) m_ranges.push_back({bytes.data(), bytes.data() + bytes.size()});
    }
    void seal() {
        std::sort(m_ranges.begin(), m_ranges.end());
        m_reach.clear();
        for (const Range& range : m_ranges)
            m_reach.push_back(m_reach.empty() ? range.end : std::max(m_reach.back(), range.end));
    }
    bool touches(Bytes bytes) const {
        const uint8_t* begin = bytes.data();
        const uint8_t* end = begin + bytes.size();
        // The ranges that start before `end`; one of them touches when the farthest of their ends passes `begin`.
        const auto after = std::lower_bound(m_ranges.begin(), m_ranges.end(), Range{end, end});
        if (after == m_ranges.begin()) return false;
        return m_reach[size_t(after - m_ranges.begin()) - 1] > begin;
    }

private:
    struct Range {
        const uint8_t* begin;
        const uint8_t* end;
        auto operator<=>(const Range&) const = default;
    };
    std::vector<Range> m_ranges;
    std::vector<const uint8_t*> m_reach;  // the farthest end among the ranges up to each one
};

struct MetaParts {
    Bytes header;  // the meta box's version and flags
    std::vector<HeifBox> children;
    const HeifBox* itemInfos = nullptr;
    const HeifBox* locations = nullptr;
    const HeifBox* references = nullptr;
    const HeifBox* properties = nullptr;
    const HeifBox* itemData = nullptr;
    const HeifBox* primary = nullptr;
    const HeifBox* groups = nullptr;
};

// The meta box's children by their role; nothing for a child this copy does not know how to carry over.
std::optional<MetaParts> partsOf(const HeifBox& meta) {
    if (meta.payload.size() < 4) return std::nullopt;
    MetaParts parts;
    parts.header = meta.payload.first(4);
    parts.children = heifChildren(meta.payload.subspan(4));
    for (const HeifBox& child : parts.children) {
        const HeifBox** slot = nullptr;
        if (child.type == fourCC("iinf"))
            slot = &parts.itemInfos;
        else if (child.type == fourCC("iloc"))
            slot = &parts.locations;
        else if (child.type == fourCC("iref"))
            slot = &parts.references;
        else if (child.type == fourCC("iprp"))
            slot = &parts.properties;
        else if (child.type == fourCC("idat"))
            slot = &parts.itemData;
        else if (child.type == fourCC("pitm"))
            slot = &parts.primary;
        else if (child.type == fourCC("grpl"))
            slot = &parts.groups;
        else if (child.type != fourCC("hdlr") && child.type != fourCC("dinf") && child.type != fourCC("free") &&
                 child.type != fourCC("skip"))
            return std::nullopt;
        if (slot == nullptr) continue;
        if (*slot != nullptr) return std::nullopt;
        *slot = &child;
    }
    if (parts.itemInfos == nullptr || parts.locations == nullptr || parts.primary == nullptr) return std::nullopt;
    return parts;
}

// The kept items' bytes as they go into the copy: the mdat's pieces and the new idat data.
struct KeptData {
    HeifItemLocations locations;  // offsets relative to the start of the mdat data or of the idat data
    std::vector<Bytes> mediaPieces;
    uint64_t mediaSize = 0;
    QByteArray itemData;
};

// `structure` lists the file's boxes other than its media data, which no image's bytes lie in.
std::optional<KeptData> keptData(Bytes file, Bytes idat, const std::vector<Bytes>& structure,
                                 const HeifItemLocations& source, const std::set<uint32_t>& kept) {
    ForbiddenBytes forbiddenInFile, forbiddenInIdat;
    for (Bytes box : structure) forbiddenInFile.add(box);
    std::set<uint32_t> located;
    for (const HeifItemLocation& item : source.items) {
        if (!located.insert(item.id).second) return std::nullopt;
        if (kept.count(item.id) || item.method > 1) continue;
        for (const HeifExtent& extent : item.extents) {
            const std::optional<Bytes> bytes = extentBytes(item.method == 0 ? file : idat, extent);
            if (bytes) (item.method == 0 ? forbiddenInFile : forbiddenInIdat).add(*bytes);
        }
    }
    forbiddenInFile.seal();
    forbiddenInIdat.seal();
    KeptData out;
    out.locations.version = source.version;
    uint64_t total = 0;
    for (const HeifItemLocation& item : source.items) {
        if (!kept.count(item.id)) continue;
        if (item.method > 1 || item.dataReference != 0) return std::nullopt;
        HeifItemLocation copied{item.id, item.method, 0, {}};
        for (const HeifExtent& extent : item.extents) {
            const std::optional<Bytes> bytes = extentBytes(item.method == 0 ? file : idat, extent);
            // An empty extent would read as "to the end" once written again.
            if (!bytes || bytes->empty() || (item.method == 0 ? forbiddenInFile : forbiddenInIdat).touches(*bytes))
                return std::nullopt;
            // Items sharing bytes could make the copy grow past its source: no real file does that.
            total += bytes->size();
            if (total > file.size()) return std::nullopt;
            if (item.method == 0) {
                copied.extents.push_back({out.mediaSize, bytes->size()});
                out.mediaPieces.push_back(*bytes);
                out.mediaSize += bytes->size();
            } else {
                copied.extents.push_back({uint64_t(out.itemData.size()), bytes->size()});
                out.itemData.append(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
            }
        }
        out.locations.items.push_back(std::move(copied));
    }
    return out;
}

HeifReferences keptReferences(HeifReferences references, const std::set<uint32_t>& kept) {
    std::vector<HeifReference> out;
    for (HeifReference& reference : references.references) {
        if (!kept.count(reference.from)) continue;
        std::erase_if(reference.to, [&](uint32_t to) { return !kept.count(to); });
        if (!reference.to.empty()) out.push_back(std::move(reference));
    }
    references.references = std::move(out);
    return references;
}

QByteArray keptProperties(const HeifBox& properties, const std::set<uint32_t>& kept) {
    QByteArray payload;
    for (const HeifBox& child : heifChildren(properties.payload)) {
        if (child.type == fourCC("ipma")) {
            HeifAssociations associations = readAssociations(child.payload);
            std::erase_if(associations.items, [&](const HeifAssociation& item) { return !kept.count(item.id); });
            payload.append(writeAssociations(associations));
        } else if (child.type == fourCC("ipco")) {
            payload.append(reinterpret_cast<const char*>(child.bytes.data()), qsizetype(child.bytes.size()));
        } else {
            throw HeifLayoutError();
        }
    }
    return heifBox(fourCC("iprp"), payload);
}

// The new meta box, the mdat data starting at `mediaStart` in the copy.
QByteArray metaBox(const MetaParts& parts, const HeifItemInfos& infos, const KeptData& data,
                   const HeifReferences& references, const QByteArray& properties, uint64_t mediaStart, int fieldSize) {
    HeifItemLocations locations = data.locations;
    for (HeifItemLocation& item : locations.items) {
        if (item.method != 0) continue;
        for (HeifExtent& extent : item.extents) extent.offset += mediaStart;
    }
    QByteArray payload(reinterpret_cast<const char*>(parts.header.data()), qsizetype(parts.header.size()));
    for (const HeifBox& child : parts.children) {
        if (&child == parts.itemInfos) {
            payload.append(writeItemInfos(infos));
        } else if (&child == parts.locations) {
            payload.append(writeItemLocations(locations, fieldSize));
        } else if (&child == parts.references) {
            if (!references.references.empty()) payload.append(writeItemReferences(references));
        } else if (&child == parts.properties) {
            payload.append(properties);
        } else if (&child == parts.itemData) {
            if (!data.itemData.isEmpty()) payload.append(heifBox(fourCC("idat"), data.itemData));
        } else if (child.type != fourCC("free") && child.type != fourCC("skip")) {
            payload.append(reinterpret_cast<const char*>(child.bytes.data()), qsizetype(child.bytes.size()));
        }
    }
    return heifBox(fourCC("meta"), payload);
}

QByteArray mediaHeader(uint64_t dataSize) {
    QByteArray header;
    const bool large = dataSize > 0xFFFFFFFFull - 8;
    const uint64_t size = dataSize + (large ? 16 : 8);
    auto put = [&](uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) header.append(char(value >> (8 * i)));
    };
    put(large ? 1 : size, 4);
    put(fourCC("mdat"), 4);
    if (large) put(size, 8);
    return header;
}

std::optional<PictureCopy> layOutWithoutMetadata(Bytes file) {
    const std::vector<HeifBox> top = heifChildren(file);
    if (top.empty() || top.front().type != fourCC("ftyp")) return std::nullopt;
    const HeifBox* meta = nullptr;
    std::vector<Bytes> structure;
    for (size_t i = 0; i < top.size(); ++i) {
        const uint32_t type = top[i].type;
        if (type != fourCC("mdat")) structure.push_back(top[i].bytes);
        if (i == 0) continue;
        if (type == fourCC("meta") && meta == nullptr) {
            meta = &top[i];
        } else if (type != fourCC("mdat") && type != fourCC("free") && type != fourCC("skip")) {
            return std::nullopt;  // a track (an image sequence) or anything else whose offsets the copy would break
        }
    }
    if (meta == nullptr) return std::nullopt;
    const std::optional<MetaParts> parts = partsOf(*meta);
    if (!parts) return std::nullopt;

    HeifItemInfos infos = readItemInfos(parts->itemInfos->payload);
    std::set<uint32_t> kept, removed;
    for (const HeifItemInfo& item : infos.items) {
        if (kept.count(item.id) || removed.count(item.id)) return std::nullopt;
        (isImageItem(item.type) ? kept : removed).insert(item.id);
    }
    std::erase_if(infos.items, [&](const HeifItemInfo& item) { return !kept.count(item.id); });
    if (!kept.count(readPrimaryItem(parts->primary->payload))) return std::nullopt;
    if (parts->groups != nullptr) {
        for (uint32_t entity : readGroupedEntities(parts->groups->payload)) {
            if (removed.count(entity)) return std::nullopt;
        }
    }
    const Bytes idat = parts->itemData != nullptr ? parts->itemData->payload : Bytes();
    const std::optional<KeptData> data =
        keptData(file, idat, structure, readItemLocations(parts->locations->payload), kept);
    if (!data) return std::nullopt;
    const HeifReferences references = parts->references != nullptr
                                          ? keptReferences(readItemReferences(parts->references->payload), kept)
                                          : HeifReferences();
    const QByteArray properties =
        parts->properties != nullptr ? keptProperties(*parts->properties, kept) : QByteArray();

    const Bytes ftyp = top.front().bytes;
    const QByteArray header = mediaHeader(data->mediaSize);
    // The meta box's size does not depend on the offsets it holds, only on the width of their fields.
    int fieldSize = 4;
    uint64_t metaSize = uint64_t(metaBox(*parts, infos, *data, references, properties, 0, fieldSize).size());
    if (ftyp.size() + metaSize + uint64_t(header.size()) + data->mediaSize > 0xFFFFFFFFull) {
        fieldSize = 8;
        metaSize = uint64_t(metaBox(*parts, infos, *data, references, properties, 0, fieldSize).size());
    }
    const uint64_t mediaStart = ftyp.size() + metaSize + uint64_t(header.size());
    QByteArray newMeta = metaBox(*parts, infos, *data, references, properties, mediaStart, fieldSize);

    PictureCopy copy;
    copy.appendSource(ftyp);
    copy.appendNew(std::move(newMeta));
    copy.appendNew(header);
    for (Bytes piece : data->mediaPieces) copy.appendSource(piece);
    return copy;
}

}  // namespace

std::optional<PictureCopy> filterHeic(Bytes file) {
    try {
        return layOutWithoutMetadata(file);
    } catch (const HeifLayoutError&) {
        return std::nullopt;
    }
}

}  // namespace nuvra::pictures
