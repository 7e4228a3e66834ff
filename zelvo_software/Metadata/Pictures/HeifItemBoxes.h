#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// The boxes of a HEIF file's meta box that list its items, read from bytes and written again. Every count,
// size and offset read is checked against the bytes that hold it; a box that does not hold what it claims
// throws HeifLayoutError.
struct HeifLayoutError {};

// One box: its type, all of its bytes and its payload.
struct HeifBox {
    uint32_t type = 0;
    Bytes bytes;
    Bytes payload;
};

// The boxes laid end to end in `range` (fewer than eight bytes left over are ignored).
std::vector<HeifBox> heifChildren(Bytes range);

// A box with a 32-bit size around `payload`.
QByteArray heifBox(uint32_t type, const QByteArray& payload);

// Item information (iinf): the item entries, each kept as the bytes of its infe box.
struct HeifItemInfo {
    uint32_t id = 0;
    uint32_t type = 0;  // 0 for the old entries that name no type
    Bytes box;
};
struct HeifItemInfos {
    uint8_t version = 0;
    std::vector<HeifItemInfo> items;
};
HeifItemInfos readItemInfos(Bytes payload);
QByteArray writeItemInfos(const HeifItemInfos& infos);

// The primary item (pitm).
uint32_t readPrimaryItem(Bytes payload);

// Item locations (iloc), each extent's base offset folded into its offset. `method` 0 counts from the start
// of the file, 1 from the start of the meta box's idat data, 2 from another item's data.
struct HeifExtent {
    uint64_t offset = 0;
    uint64_t length = 0;  // 0: to the end of what the offset counts in
};
struct HeifItemLocation {
    uint32_t id = 0;
    uint8_t method = 0;
    uint16_t dataReference = 0;  // 0: this file
    std::vector<HeifExtent> extents;
};
struct HeifItemLocations {
    uint8_t version = 0;
    std::vector<HeifItemLocation> items;
};
HeifItemLocations readItemLocations(Bytes payload);
// Offsets and lengths written in `fieldSize` bytes (4 or 8), without base offsets or extent indexes; an
// item of method 2 cannot be written this way.
QByteArray writeItemLocations(const HeifItemLocations& locations, int fieldSize);

// Item references (iref): from one item to others, by reference type.
struct HeifReference {
    uint32_t type = 0;
    uint32_t from = 0;
    std::vector<uint32_t> to;
};
struct HeifReferences {
    uint8_t version = 0;
    std::vector<HeifReference> references;
};
HeifReferences readItemReferences(Bytes payload);
QByteArray writeItemReferences(const HeifReferences& references);

// Property associations (ipma): each item's list, kept as its bytes.
struct HeifAssociation {
    uint32_t id = 0;
    uint8_t count = 0;
    Bytes entries;
};
struct HeifAssociations {
    uint8_t version = 0;
    uint32_t flags = 0;
    std::vector<HeifAssociation> items;
};
HeifAssociations readAssociations(Bytes payload);
QByteArray writeAssociations(const HeifAssociations& associations);

// The entities that the groups of an entity group list (grpl) name.
std::vector<uint32_t> readGroupedEntities(Bytes payload);

}  // namespace nuvra::pictures
