// The JPEG segment filter and the PNG chunk filter on hostile and unusual bytes: lengths are checked
// against the file, compressed text is inflated only up to a bound, and nothing after the end marker
// survives a copy.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Metadata/PictureFixtures.h"
#include "Metadata/Pictures/JpegMetadata.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Metadata/Pictures/PngMetadata.h"
#include "Metadata/ZlibStream.h"
#include "support/TestFiles.h"

namespace nuvra::test {
namespace {

using namespace pictures;

// Takes ints so that values such as 0xFF can be listed without a narrowing error where char is
// signed; each is cut to its low byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

using testsupport::readFile;

// The signature and an IHDR for a 1×1 picture: width 1, height 1, 8 bits a sample, colour type 2
// (RGB), the rest zero. One row is then a filter byte and three samples, the four bytes that the
// IDAT of the malformed files deflates.
QByteArray pngHeader() {
    const QByteArray ihdr = bytes({0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0});
    return QByteArray(kPngSignature.data(), 8) + makePngChunk("IHDR", ihdr);
}

TEST(PictureFilters, MalformedJpegStreamsGiveNoCopyAndNoFindings) {
    struct Case {
        const char* name;
        QByteArray data;
    };
    // A segment's length counts its own two bytes, so 2 is the least that can be valid: the second
    // case says 1, and the first says 65535 with six bytes left after the field.
    const Case cases[] = {
        {"length past the end", bytes({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0})},
        {"length below its own field", bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xD9})},
        {"length field cut off", bytes({0xFF, 0xD8, 0xFF, 0xFE, 0x00})},
        {"no end marker", bytes({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x00, 0x00})},
        {"garbage to the end", bytes({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02, 0x12, 0x34, 0x56})},
        {"only fill bytes", bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"no start marker", QByteArray("not a jpeg at all")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused stream gives an empty optional, not a copy of the part before the damage.
        EXPECT_FALSE(filterJpeg(bytesOf(c.data), true).has_value());
        EXPECT_FALSE(jpegFindings(bytesOf(c.data)).any(true));
    }
}

TEST(PictureFilters, MalformedPngFilesGiveNoCopy) {
    const QByteArray idat = makePngChunk("IDAT", deflated(QByteArray(4, '\0')));
    struct Case {
        const char* name;
        QByteArray data;
    };
    // PNG lengths stay below 2^31, so 0x80000000 is out of range, while 0x1000 claims 4096 bytes
    // where a few follow. Chopping 3 bytes leaves a single byte of the IDAT's checksum.
    const Case cases[] = {
        {"length of 2^31 or more", pngHeader() + bytes({0x80, 0, 0, 0}) + "tEXt" + QByteArray(8, 'x')},
        {"length past the end", pngHeader() + bytes({0, 0, 0x10, 0}) + "tEXt" + "Title\0x"},
        {"no IEND", pngHeader() + idat},
        {"cut inside a chunk", (pngHeader() + idat).chopped(3)},
        {"wrong signature", QByteArray("\x89PNG\r\n\x1a", 7) + idat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(filterPng(bytesOf(c.data), true).has_value());
        EXPECT_FALSE(pngFindings(bytesOf(c.data)).any(true));
    }
}

TEST(PictureFilters, CompressedTextIsReadOnlyUpToABound) {
    // 64 MiB of text in a few kilobytes: found as a text field without inflating it all.
    struct Case {
        const char* name;
        QByteArray text;
        bool found;
    };
    // The second text is blank for its first 8 MiB and must still be found: a text too long to be
    // read to its end counts as text. Only a comment seen to be blank to its end is no finding.
    const Case cases[] = {
        {"long title", QByteArray(64 << 20, 'a'), true},
        {"blank start, text after the bound", QByteArray(8 << 20, ' ') + "name", true},
        {"blank comment", QByteArray(4096, ' ') + "\n\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray keyword = c.found && c.text.startsWith('a') ? "Title" : "Comment";
        // The first zero byte ends the keyword; the second is the compression method, deflate.
        const QByteArray ztxt = makePngChunk("zTXt", keyword + QByteArray("\0\0", 2) + deflated(c.text));
        const QByteArray png = pngHeader() + ztxt + makePngChunk("IEND", {});
        EXPECT_EQ(pngFindings(bytesOf(png)).pngText, c.found);
        const auto copy = filterPng(bytesOf(png), true);
        ASSERT_TRUE(copy.has_value());
        // The chunk is left out of the copy even when its text is blank and so was not reported.
        EXPECT_EQ(copy->joined(), pngHeader() + makePngChunk("IEND", {}));
    }
}

TEST(PictureFilters, BytesAfterTheEndMarkerAreDropped) {
    QTemporaryDir dir;
    for (const char* name : {"plain.jpg", "plain.png"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        makePlainPicture(path);
        const QByteArray picture = readFile(path);
        const QByteArray withTrailer = picture + "SECRET-TRAILER";
        const bool jpeg = QString(name).endsWith("jpg");
        const auto copy = jpeg ? filterJpeg(bytesOf(withTrailer), true) : filterPng(bytesOf(withTrailer), true);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->joined(), picture);  // a picture without metadata passes through byte for byte
    }
}

}  // namespace
}  // namespace nuvra::test
