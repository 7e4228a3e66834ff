// A PNG keyword is free text: a text chunk under any keyword with a value is found, and the copy of both
// modes holds neither its keyword nor its value.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Metadata/ZlibStream.h"
#include "support/TestFiles.h"

namespace nuvra::test {
namespace {

using pictures::makePngChunk;
using testsupport::readFile;
using testsupport::writeFile;

// The tag list is compared whole with this one label, so a second label for the same picture fails
// the test too.
const QString kPngText = QStringLiteral("PNG Metin Alanları");

// Appending the char adds a real zero byte, which ends a chunk's text field; nul("") gives an
// empty field, a lone zero.
QByteArray nul(const char* text) { return QByteArray(text) + '\0'; }

struct TextCase {
    const char* name;
    QByteArray chunk;   // put before IEND; empty: the picture comes from ImageMagick with its stamps
    QByteArray secret;  // must not be in the copy
    // When false, the test expects an empty tag list and stops there, making no copy.
    bool found = true;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class PngTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PngTextTest, AnyKeywordWithAValueIsFoundAndLeftOut) {
    const TextCase& c = GetParam();
    QTemporaryDir dir;
    const QString fixture = dir.filePath("fixture.png");
    if (c.chunk.isEmpty()) {
        // ImageMagick's own stamps, the modification time chunk left out so that only the text remains.
        toolOutput("convert",
                   {"-size", "32x24", "gradient:#c02040-#2060e0", "-define", "png:exclude-chunks=time", fixture});
    } else {
        const QString plain = dir.filePath("plain.png");
        makePlainPicture(plain);
        QByteArray png = readFile(plain);
        // An empty IEND is 12 bytes: length 4, type 4, no data, checksum 4. The insert below
        // counts back by that much, so the file must end with exactly this chunk.
        ASSERT_TRUE(png.endsWith(makePngChunk("IEND", {})));
        png.insert(png.size() - 12, c.chunk);
        writeFile(fixture, png);
    }
    // Without the secret in the fixture, its absence from the copy would prove nothing.
    ASSERT_TRUE(readFile(fixture).contains(c.secret));

    for (const bool aggressive : {false, true}) {
        SCOPED_TRACE(aggressive ? "aggressive" : "standard");
        EXPECT_EQ(imageMetadataTags(fixture, aggressive), c.found ? QStringList{kPngText} : QStringList());
        if (!c.found) continue;
        const QString copy = dir.filePath(aggressive ? "aggressive.png" : "standard.png");
        ASSERT_TRUE(sanitizeImage(fixture, copy, aggressive));
        EXPECT_FALSE(readFile(copy).contains(c.secret));
        // The standard copy is also read back in aggressive mode, so neither copy may leave a tag
        // for either reading.
        EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty());
        // Only the standard copy is held to the same pixels.
        if (!aggressive) EXPECT_EQ(decodedPixels(copy), decodedPixels(fixture));
    }
}

const QByteArray kDrawing = "<mxfile host=\"app\"><diagram name=\"Jane Roe's plan\">7VdNb</diagram></mxfile>";

// Compressed values don't show in the raw bytes, so those cases search for the keyword instead. In
// iTXt the two bytes after the keyword are the compression flag and method (0 0 plain, 1 0
// deflated), then come language, translated keyword and text. Case names become test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PngTextTest,
    ::testing::Values(TextCase{"lower_case_author", makePngChunk("tEXt", nul("author") + "Jane Roe"), "Jane Roe"},
                      TextCase{"imagemagick_date_stamps", {}, "date:create"},
                      TextCase{"compressed_author", makePngChunk("zTXt", nul("author") + '\0' + deflated("Jane Roe")),
                               "author"},
                      TextCase{"international_text",
                               makePngChunk("iTXt", nul("Beschreibung") + QByteArray(2, '\0') + nul("de") + nul("") +
                                                        "Urlaub bei Jane Roe"),
                               "Jane Roe"},
                      TextCase{"compressed_international_text",
                               makePngChunk("iTXt", nul("Notiz") + QByteArray(1, '\1') + QByteArray(1, '\0') + nul("") +
                                                        nul("") + deflated("Jane Roe")),
                               "Notiz"},
                      TextCase{"drawing", makePngChunk("tEXt", nul("mxfile") + kDrawing), "mxfile"},
                      TextCase{"blank_value", makePngChunk("tEXt", nul("author") + " \n\t "), "author", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra::test
