// The standard mode's HEIF copy leaves out the metadata items and keeps every image's coded data as it is:
// the decoder setups and the decoded pixels are those of the source, the thumbnail stays, and neither our
// detection nor exiftool finds Exif, XMP or GPS. Hostile item tables never make it read outside the file.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/Pictures/HeifMetadata.h"
#include "support/TestFiles.h"

namespace nuvra::test {
namespace {

using testsupport::readFile;

// Every hvcC box of a file (the decoder setups), found by their type and size, in file order.
QByteArrayList decoderSetups(const QByteArray& file) {
    QByteArrayList setups;
    for (qsizetype at = file.indexOf("hvcC"); at >= 4; at = file.indexOf("hvcC", at + 4)) {
        const auto* size = reinterpret_cast<const uint8_t*>(file.constData() + at - 4);
        const qsizetype length = qsizetype(uint32_t(size[0]) << 24 | uint32_t(size[1]) << 16 | size[2] << 8 | size[3]);
        if (length >= 8 && at - 4 + length <= file.size()) setups << file.mid(at - 4, length);
    }
    return setups;
}

// What heif-info says of the images (sizes, thumbnails, alpha and depth channels, profiles), its list of
// metadata left out.
QByteArray imageOutline(const QString& path) {
    QByteArray outline;
    for (const QByteArray& line : toolOutput("heif-info", {path}).split('\n')) {
        if (line.startsWith("metadata:")) break;
        outline += line + '\n';
    }
    return outline;
}

// A source picture and the program that encodes it.
struct HeicSource {
    const char* name;
    QStringList picture;  // ImageMagick's arguments
    QStringList encoder;  // heif-enc's arguments; none: ImageMagick writes the HEIF file itself
};

void PrintTo(const HeicSource& c, std::ostream* os) { *os << c.name; }

const QStringList kPlasma = {"-size", "96x64", "-seed", "3", "plasma:fractal"};

// A picture tagged with Exif (GPS and the author included) and XMP.
QString taggedHeic(const QTemporaryDir& dir, const HeicSource& c) {
    const QString png = dir.filePath("source.png"), plain = dir.filePath("plain.heic");
    const QString tagged = dir.filePath("tagged.heic");
    if (c.encoder.isEmpty()) {
        toolOutput("convert", c.picture + QStringList{"-strip", "-quality", "80", plain});
    } else {
        toolOutput("convert", c.picture + QStringList{"-strip", png});
        toolOutput("heif-enc", c.encoder + QStringList{"-o", plain, png});
    }
    writeTags(plain, tagged,
              {"-Artist=Jane Roe", "-Exif:DateTimeOriginal=2024:05:01 10:00:00", "-GPSLatitude=41.0082",
               "-GPSLatitudeRef=N", "-GPSLongitude=28.9784", "-GPSLongitudeRef=E", "-XMP-dc:Creator=Jane Roe"});
    return tagged;
}

class HeicLosslessCopyTest : public ::testing::TestWithParam<HeicSource> {
protected:
    QTemporaryDir dir;
};

TEST_P(HeicLosslessCopyTest, TheStandardCopyKeepsTheCodedImagesAndDropsTheMetadataItems) {
    const QString source = taggedHeic(dir, GetParam()), copy = dir.filePath("copy.heic");
    ASSERT_EQ(testsupport::sortedCopy(imageMetadataTags(source, false)),
              (QStringList{"EXIF", "GPS", "TIFF Alanları", "XMP"}));
    ASSERT_TRUE(sanitizeImage(source, copy, false));

    EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty());
    const QByteArray before = readFile(source), after = readFile(copy);
    EXPECT_FALSE(after.contains("Jane Roe"));
    EXPECT_FALSE(after.contains("Exif"));
    EXPECT_LT(after.size(), before.size());
    const auto readings = exiftoolReadings({copy});
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(metadataTagsIn(readings.begin()->second, true), QStringList());

    const QByteArrayList setups = decoderSetups(before);
    ASSERT_FALSE(setups.isEmpty());
    EXPECT_EQ(decoderSetups(after), setups);
    EXPECT_EQ(decodedPixels(copy), decodedPixels(source));
    EXPECT_EQ(imageOutline(copy), imageOutline(source));
}

INSTANTIATE_TEST_SUITE_P(Pictures, HeicLosslessCopyTest,
                         ::testing::Values(HeicSource{"grid_and_thumbnail", kPlasma, {"-q", "80", "-t", "32"}},
                                           HeicSource{
                                               "alpha",
                                               kPlasma + QStringList{"(", "-size", "96x64", "gradient:white-gray40",
                                                                     ")", "-compose", "copy_opacity", "-composite"},
                                               {"-q", "80"}},
                                           HeicSource{"imagemagick", kPlasma, {}}),
                         [](const ::testing::TestParamInfo<HeicSource>& info) { return std::string(info.param.name); });

TEST(HeicItemFilter, DamagedItemTablesGiveNoCopyOrACleanOne) {
    QTemporaryDir dir;
    const QString source = taggedHeic(dir, {"grid_and_thumbnail", kPlasma, {"-q", "80", "-t", "32"}});
    const QByteArray original = readFile(source);
    // Every byte of the item tables in turn set to 0xFF and to 0x00: lengths, counts, offsets and ids that lie.
    qsizetype begin = original.size();
    for (const char* table : {"iloc", "iinf", "iref", "ipma", "idat"}) {
        const qsizetype at = original.indexOf(table);
        ASSERT_GT(at, 4) << table;
        begin = std::min(begin, at - 4);
    }
    const qsizetype end = original.indexOf("mdat");
    ASSERT_GT(end, begin);
    int copies = 0;
    for (qsizetype at = begin; at < end; ++at) {
        for (const char value : {char(0xFF), char(0x00)}) {
            QByteArray damaged = original;
            damaged[at] = value;
            const auto copy = pictures::filterHeic(pictures::bytesOf(damaged));
            if (!copy) continue;
            ++copies;
            const QByteArray joined = copy->joined();
            EXPECT_LE(joined.size(), damaged.size()) << at;
            EXPECT_FALSE(joined.contains("Jane Roe")) << at;
        }
    }
    EXPECT_GT(copies, 0);  // damage to a name or a flag alone still gives a copy
}

}  // namespace
}  // namespace nuvra::test
