/*
 * Parses and rewrites the boxes that describe a HEIF file's items, so that a copy can drop some
 * items and still list the rest correctly. Readers take a box's payload without its header, while
 * writers return a whole box with one. The box version read is kept with the parsed entries,
 * because it decides how wide ids and counts are when they are written back. Parsed entries view
 * the source bytes, which must stay alive until writing is done. Whatever does not fit the layout
 * ends in HeifLayoutError, which filterHeic turns into no copy.
 */
#include "Metadata/Pictures/HeifItemBoxes.h"

#include <limits>

#include "Metadata/IsoBoxReader.h"
#include "Metadata/Pictures/PictureLimits.h"

namespace nuvra::pictures {
namespace {

[[noreturn]] void malformed() { throw HeifLayoutError(); }

// Big-endian fields read in order; running out of bytes is malformed.
class FieldReader {
public:
    explicit FieldReader(Bytes data) : m_data(data) {}

    uint64_t field(size_t size) {
        // m_at never passes the end, so the subtraction cannot wrap, whereas adding size to m_at
        // might. A size of 0 passes, consumes nothing and yields 0, which is how absent iloc
        // fields are read.
        if (size > m_data.size() - m_at) malformed();
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) value = value << 8 | m_data[m_at + i];
        m_at += size;
        return value;
    }
    Bytes take(size_t size) {
        if (size > m_data.size() - m_at) malformed();
        const Bytes taken = m_data.subspan(m_at, size);
        m_at += size;
        return taken;
    }
    size_t left() const { return m_data.size() - m_at; }
    Bytes rest() const { return m_data.subspan(m_at); }

private:
    Bytes m_data;
    size_t m_at = 0;
};

class FieldWriter {
public:
    void field(uint64_t value, int size) {
        // A value too wide for its field is refused instead of cut: 65536 in 2 bytes leaves 1
        // after the shift by 16. Eight bytes skip the test because shifting a 64-bit value by 64
        // is undefined.
        if (size < 8 && value >> (8 * size) != 0) malformed();
        for (int i = size - 1; i >= 0; --i) m_out.append(char(value >> (8 * i)));
    }
    void append(Bytes bytes) { m_out.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())); }
    void append(const QByteArray& bytes) { m_out.append(bytes); }
    const QByteArray& bytes() const { return m_out; }

private:
    QByteArray m_out;
};

// A full box's version, its flags skipped.
uint8_t readVersion(FieldReader& reader, uint32_t* flags = nullptr) {
    const uint64_t header = reader.field(4);
    if (flags != nullptr) *flags = uint32_t(header & 0xFFFFFF);
    return uint8_t(header >> 24);
}

size_t checkedFieldSize(uint64_t size) {
    // iloc allows only these widths; 0 means that the field is absent.
    if (size != 0 && size != 4 && size != 8) malformed();
    return size_t(size);
}

}  // namespace

std::vector<HeifBox> heifChildren(Bytes range) {
    const MemoryByteSource source(QByteArrayView(reinterpret_cast<const char*>(range.data()), qsizetype(range.size())));
    IsoBoxReader reader(source);
    std::vector<HeifBox> boxes;
    quint64 start = 0;
    try {
        reader.forEachChild(0, source.size(), -1, [&](const IsoBox& box) {
            // A box's whole bytes run from the end of the box before it, so header and payload are
            // both covered and can be copied unchanged.
            boxes.push_back(
                {box.type, range.subspan(start, box.end - start), range.subspan(box.payloadOffset, box.payloadSize())});
            start = box.end;
            return true;
        });
    } catch (const MovieStructureError&) {
        // Callers then have a single exception type to catch for any broken layout.
        malformed();
    }
    return boxes;
}

QByteArray heifBox(uint32_t type, const QByteArray& payload) {
    FieldWriter writer;
    // The size field counts its own 8-byte header: a 10-byte payload gives 18. A total past 32
    // bits throws in field().
    writer.field(uint64_t(payload.size()) + 8, 4);
    writer.field(type, 4);
    writer.append(payload);
    return writer.bytes();
}

HeifItemInfos readItemInfos(Bytes payload) {
    FieldReader reader(payload);
    HeifItemInfos infos;
    infos.version = readVersion(reader);
    const uint64_t count = reader.field(infos.version == 0 ? 2 : 4);
    const std::vector<HeifBox> entries = heifChildren(reader.rest());
    // The stated count must agree with the entries actually found, and the cap bounds the work
    // done for one file.
    if (count != entries.size() || count > kMaxHeifItems) malformed();
    for (const HeifBox& entry : entries) {
        if (entry.type != fourCC("infe")) malformed();
        FieldReader fields(entry.payload);
        const uint8_t version = readVersion(fields);
        HeifItemInfo item;
        // The entry is kept whole, so fields not parsed here, such as its name, are written back
        // byte for byte.
        item.box = entry.bytes;
        item.id = uint32_t(fields.field(version == 3 ? 4 : 2));
        fields.field(2);  // protection index
        if (version >= 2) item.type = uint32_t(fields.field(4));
        infos.items.push_back(item);
    }
    return infos;
}

QByteArray writeItemInfos(const HeifItemInfos& infos) {
    FieldWriter writer;
    writer.field(uint64_t(infos.version) << 24, 4);
    // The count comes from the list as it stands, so entries the caller erased leave no stale
    // number behind.
    writer.field(infos.items.size(), infos.version == 0 ? 2 : 4);
    for (const HeifItemInfo& item : infos.items) writer.append(item.box);
    return heifBox(fourCC("iinf"), writer.bytes());
}

uint32_t readPrimaryItem(Bytes payload) {
    FieldReader reader(payload);
    const uint8_t version = readVersion(reader);
    return uint32_t(reader.field(version == 0 ? 2 : 4));
}

HeifItemLocations readItemLocations(Bytes payload) {
    FieldReader reader(payload);
    HeifItemLocations locations;
    locations.version = readVersion(reader);
    if (locations.version > 2) malformed();
    const uint64_t sizes = reader.field(2);
    // Four widths are packed into 16 bits, one per nibble: 0x4480 means 4-byte offsets, 4-byte
    // lengths, 8-byte bases and no index.
    const size_t offsetSize = checkedFieldSize(sizes >> 12 & 0xF), lengthSize = checkedFieldSize(sizes >> 8 & 0xF);
    const size_t baseSize = checkedFieldSize(sizes >> 4 & 0xF);
    // Version 0 has no index field and reserves this nibble, so its value is ignored.
    const size_t indexSize = locations.version == 0 ? 0 : checkedFieldSize(sizes & 0xF);
    const uint64_t count = reader.field(locations.version < 2 ? 2 : 4);
    if (count > kMaxHeifItems) malformed();
    size_t extents = 0;
    for (uint64_t i = 0; i < count; ++i) {
        HeifItemLocation item;
        item.id = uint32_t(reader.field(locations.version < 2 ? 2 : 4));
        if (locations.version >= 1) item.method = uint8_t(reader.field(2) & 0xF);
        item.dataReference = uint16_t(reader.field(2));
        const uint64_t base = reader.field(baseSize);
        const uint64_t extentCount = reader.field(2);
        extents += size_t(extentCount);
        // The cap covers the extents of all items together. With every width 0 an extent takes no
        // bytes, so running out of data would not stop the loop below.
        if (extents > kMaxHeifExtents) malformed();
        for (uint64_t e = 0; e < extentCount; ++e) {
            reader.field(indexSize);
            HeifExtent extent;
            extent.offset = reader.field(offsetSize);
            extent.length = reader.field(lengthSize);
            // Checked before adding, since a wrapped sum would point at unrelated bytes near the
            // start.
            if (extent.offset > std::numeric_limits<uint64_t>::max() - base) malformed();
            // With the base folded in, each offset stands alone and the writer can leave base
            // offsets out.
            extent.offset += base;
            item.extents.push_back(extent);
        }
        locations.items.push_back(std::move(item));
    }
    return locations;
}

QByteArray writeItemLocations(const HeifItemLocations& locations, int fieldSize) {
    FieldWriter writer;
    writer.field(uint64_t(locations.version) << 24, 4);
    // A fieldSize of 4 gives 0x4400, and 8 gives 0x8800.
    writer.field(uint64_t(fieldSize) << 12 | uint64_t(fieldSize) << 8, 2);  // no base offsets, no indexes
    const int idSize = locations.version < 2 ? 2 : 4;
    writer.field(locations.items.size(), idSize);
    for (const HeifItemLocation& item : locations.items) {
        // Method 2 counts offsets inside other items and may need the extent index, which is not
        // written here.
        if (item.method == 2) malformed();
        writer.field(item.id, idSize);
        if (locations.version >= 1) writer.field(item.method, 2);
        writer.field(item.dataReference, 2);
        writer.field(item.extents.size(), 2);
        for (const HeifExtent& extent : item.extents) {
            // An offset too large for fieldSize throws, so the caller must choose 8 for files
            // beyond 32-bit offsets.
            writer.field(extent.offset, fieldSize);
            writer.field(extent.length, fieldSize);
        }
    }
    return heifBox(fourCC("iloc"), writer.bytes());
}

HeifReferences readItemReferences(Bytes payload) {
    FieldReader reader(payload);
    HeifReferences references;
    references.version = readVersion(reader);
    const size_t idSize = references.version == 0 ? 2 : 4;
    size_t total = 0;
    // Each child box is one reference: its type is the kind of link, from one item to a list of
    // others.
    for (const HeifBox& box : heifChildren(reader.rest())) {
        FieldReader fields(box.payload);
        HeifReference reference;
        reference.type = box.type;
        reference.from = uint32_t(fields.field(idSize));
        const uint64_t count = fields.field(2);
        total += size_t(count);
        // Limits the targets summed over all references, not those of a single box.
        if (total > kMaxHeifExtents) malformed();
        for (uint64_t i = 0; i < count; ++i) reference.to.push_back(uint32_t(fields.field(idSize)));
        references.references.push_back(std::move(reference));
    }
    return references;
}

QByteArray writeItemReferences(const HeifReferences& references) {
    FieldWriter writer;
    writer.field(uint64_t(references.version) << 24, 4);
    const int idSize = references.version == 0 ? 2 : 4;
    for (const HeifReference& reference : references.references) {
        FieldWriter fields;
        fields.field(reference.from, idSize);
        fields.field(reference.to.size(), 2);
        for (uint32_t to : reference.to) fields.field(to, idSize);
        writer.append(heifBox(reference.type, fields.bytes()));
    }
    return heifBox(fourCC("iref"), writer.bytes());
}

HeifAssociations readAssociations(Bytes payload) {
    FieldReader reader(payload);
    HeifAssociations associations;
    associations.version = readVersion(reader, &associations.flags);
    const size_t idSize = associations.version < 1 ? 2 : 4;
    // Flag bit 0 doubles the width of an entry, so 3 associations take 6 bytes instead of 3.
    const size_t entrySize = (associations.flags & 1) != 0 ? 2 : 1;
    const uint64_t count = reader.field(4);
    if (count > kMaxHeifItems) malformed();
    for (uint64_t i = 0; i < count; ++i) {
        HeifAssociation item;
        item.id = uint32_t(reader.field(idSize));
        item.count = uint8_t(reader.field(1));
        // Entries stay raw because the property indexes in them remain valid as long as the
        // property list is copied whole.
        item.entries = reader.take(item.count * entrySize);
        associations.items.push_back(item);
    }
    return associations;
}

QByteArray writeAssociations(const HeifAssociations& associations) {
    FieldWriter writer;
    // The flags must go back unchanged, as they tell a reader how wide the raw entries are.
    writer.field(uint64_t(associations.version) << 24 | associations.flags, 4);
    writer.field(associations.items.size(), 4);
    for (const HeifAssociation& item : associations.items) {
        writer.field(item.id, associations.version < 1 ? 2 : 4);
        writer.field(item.count, 1);
        writer.append(item.entries);
    }
    return heifBox(fourCC("ipma"), writer.bytes());
}

std::vector<uint32_t> readGroupedEntities(Bytes payload) {
    std::vector<uint32_t> entities;
    for (const HeifBox& group : heifChildren(payload)) {
        FieldReader fields(group.payload);
        readVersion(fields);
        fields.field(4);  // group id
        const uint64_t count = fields.field(4);
        // The count is tested against the bytes left before the loop: 5 ids with 16 bytes left
        // fail, since only 4 fit. Bytes after the ids are ignored, as some group types add fields
        // there.
        if (count > fields.left() / 4 || entities.size() + count > kMaxHeifExtents) malformed();
        for (uint64_t i = 0; i < count; ++i) entities.push_back(uint32_t(fields.field(4)));
    }
    return entities;
}

}  // namespace nuvra::pictures
