// Which Exif blocks count as metadata: the value rules applied to hand-built directories (blank text,
// an empty GPS directory, the orientation alone), which no tool writes on request.

#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "Metadata/PictureFixtures.h"
#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/OrientationExif.h"

namespace nuvra::test {
namespace {

using namespace pictures;

// Field type codes of the TIFF format. A short takes two bytes and a long four; the others here
// are counted in single bytes.
constexpr uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kUndefined = 7;

// The element count is not stored; exifBlock derives it from the length of the value and the type.
struct Entry {
    uint16_t tag;
    uint16_t type;
    QByteArray value;  // big-endian bytes
};

void put16(QByteArray& out, uint16_t v) { out.append(char(v >> 8)).append(char(v)); }
void put32(QByteArray& out, uint32_t v) {
    put16(out, uint16_t(v >> 16));
    put16(out, uint16_t(v));
}

QByteArray shortValue(uint16_t v) {
    QByteArray out;
    put16(out, v);
    return out;
}

// A big-endian Exif block: the first directory at 8, a GPS directory after it when `gps` is given (its
// pointer is added to the first directory), values longer than four bytes after each directory.
QByteArray exifBlock(std::vector<Entry> first, const std::optional<std::vector<Entry>>& gps = std::nullopt) {
    // Two bytes of count, twelve for each entry, four for the next directory's offset, then the
    // long values: one entry with an eight-byte value gives 2 + 12 + 4 + 8 = 26.
    auto directorySize = [](const std::vector<Entry>& entries) {
        qsizetype size = 2 + 12 * qsizetype(entries.size()) + 4;
        for (const Entry& e : entries) size += e.value.size() > 4 ? e.value.size() : 0;
        return size;
    };
    // Added before the size is measured, so that its twelve bytes are counted. The value is empty
    // because the GPS offset is not known yet.
    if (gps) first.push_back({0x8825, kLong, {}});
    auto directory = [](const std::vector<Entry>& entries, uint32_t at, uint32_t gpsAt) {
        QByteArray head, data;
        put16(head, uint16_t(entries.size()));
        // Where this directory's long values begin: for one entry at 8, that is 8 + 2 + 12 + 4 =
        // 26.
        const uint32_t dataAt = at + 2 + 12 * uint32_t(entries.size()) + 4;
        for (const Entry& e : entries) {
            QByteArray value = e.tag == 0x8825 ? QByteArray() : e.value;
            if (e.tag == 0x8825) put32(value, gpsAt);
            const int width = e.type == kShort ? 2 : e.type == kLong ? 4 : 1;
            put16(head, e.tag);
            put16(head, e.type);
            // The count is in elements, not bytes: a two-byte short counts 1, an eight-byte text
            // 8.
            put32(head, uint32_t(value.size() / width));
            // The value field holds four bytes. A longer value goes to the data area and the field
            // holds its offset from the start of the block; a shorter one is stored in place,
            // padded with zeros on the right.
            if (value.size() > 4) {
                put32(head, dataAt + uint32_t(data.size()));
                data.append(value);
            } else {
                head.append(value.leftJustified(4, '\0'));
            }
        }
        // A zero offset says that no further directory follows.
        put32(head, 0);
        return head + data;
    };
    // With an orientation and the GPS pointer the first directory takes 2 + 24 + 4 = 30 bytes, so
    // the GPS directory starts at 38.
    const uint32_t gpsAt = 8 + uint32_t(directorySize(first));
    // Big-endian mark, the number 42 and the first directory's offset, 8. The length is given
    // because the zero bytes would otherwise end the text early.
    QByteArray block("MM\0\x2a\0\0\0\x08", 8);
    block.append(directory(first, 8, gpsAt));
    if (gps) block.append(directory(*gps, gpsAt, 0));
    return block;
}

TEST(ExifFindings, ValueRulesOfTheFirstDirectoryAndGps) {
    struct Case {
        const char* name;
        QByteArray block;
        QStringList labels;
    };
    // An empty list means that the block does not count as metadata. Values with zero bytes inside
    // are given with their length, or they would be cut at the first zero. Bytes after an empty
    // directory count when they hold text and not when they are all zeros.
    const Case cases[] = {
        {"orientation alone", orientationOnlyExif(6), {}},
        {"resolution and orientation",
         exifBlock({{0x0112, kShort, shortValue(8)}, {0x0128, kShort, shortValue(2)}}),
         {}},
        {"blank description", exifBlock({{0x010e, kAscii, QByteArray("   \n\0", 6)}}), {}},
        {"one-letter make", exifBlock({{0x010f, kAscii, QByteArray("X\0", 2)}}), {"TIFF Alanları"}},
        {"artist", exifBlock({{0x013b, kAscii, QByteArray("Someone\0", 8)}}), {"TIFF Alanları"}},
        {"empty GPS directory", exifBlock({{0x0112, kShort, shortValue(1)}}, std::vector<Entry>{}), {}},
        {"GPS version only", exifBlock({}, std::vector<Entry>{{0x0000, 1, QByteArray("\2\3\0\0", 4)}}), {"GPS"}},
        {"not an Exif block", QByteArray("this is no TIFF header at all"), {"EXIF"}},
        {"page name", exifBlock({{0x011d, kAscii, QByteArray("Ayse's scans\0", 13)}}), {"TIFF Alanları"}},
        {"camera serial number", exifBlock({{0xc62f, kAscii, QByteArray("SN-1234\0", 8)}}), {"TIFF Alanları"}},
        {"Windows author", exifBlock({{0x9c9d, kByte, QByteArray("A\0y\0s\0e\0\0\0", 10)}}), {"TIFF Alanları"}},
        {"Windows title and keywords",
         exifBlock({{0x9c9b, kByte, QByteArray("T\0\0\0", 4)}, {0x9c9e, kByte, QByteArray("k\0\0\0", 4)}}),
         {"TIFF Alanları"}},
        {"blank Windows comment", exifBlock({{0x9c9c, kByte, QByteArray(" \0\0\0", 4)}}), {}},
        {"a writer's byte block", exifBlock({{0xc4a5, kUndefined, QByteArray("PrintIM\0", 8)}}), {"Üretici Notları"}},
        {"no field, text after it", exifBlock({}) + "Ayse Yilmaz", {"EXIF"}},
        {"no field, zeros after it", exifBlock({}) + QByteArray(16, '\0'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exifFindings(bytesOf(c.block)).labels(true), c.labels);
    }
}

TEST(ExifFindings, OrientationIsReadFromTheFirstDirectory) {
    // All eight values the orientation tag can take must come back unchanged; the checks after the
    // loop show that anything else reads as 1.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        EXPECT_EQ(exifOrientation(bytesOf(orientationOnlyExif(orientation))), orientation);
    }
    EXPECT_EQ(exifOrientation(bytesOf(exifBlock({{0x0112, kShort, shortValue(9)}}))), 1);  // out of range
    EXPECT_EQ(exifOrientation(bytesOf(QByteArray("garbage"))), 1);
}

}  // namespace
}  // namespace nuvra::test
