// A re-encoded picture keeps its source's samples: bit depth, alpha and pages, and every sample value, as
// ImageMagick decodes them at full precision. Both re-encodes are checked: the aggressive mode's and the
// standard mode's, which runs when no lossless copy can be made.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureEncoding.h"

namespace nuvra::test {
namespace {

struct DepthCase {
    const char* name;
    const char* extension;
    QStringList pages;   // ImageMagick's arguments, a parenthesised group for each page
    QStringList output;  // for the file as a whole
    int pageCount = 1;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

// A 320×240 picture whose 16-bit samples are not 8-bit values widened, gray or in colour, with or without
// an alpha ramp, as one parenthesised page of ImageMagick's arguments.
QStringList page(bool gray, bool alpha, int depth) {
    QStringList arguments{"(", "-size", "320x240", "-seed", gray ? "9" : "7", "plasma:fractal"};
    if (gray) arguments += QStringList{"-colorspace", "gray"};
    if (alpha)
        arguments +=
            QStringList{"(", "-size", "320x240", "gradient:white-black", ")", "-compose", "copy_opacity", "-composite"};
    return arguments + QStringList{"-depth", QString::number(depth), ")"};
}

const QStringList rgb16 = page(false, false, 16);
const QStringList rgba16 = page(false, true, 16);
const QStringList gray16 = page(true, false, 16);
const QStringList grayAlpha16 = page(true, true, 16);
const QStringList rgba8 = page(false, true, 8);

// Each page's size, depth, alpha and channels.
std::string shapeOf(const QString& path) {
    return toolOutput("identify", {"-format", "%w %h %z %A %[channels]\n", path}).toStdString();
}

// Every page's samples at 16 bits, RGBA.
QByteArray samplesOf(const QString& path) { return toolOutput("convert", {path, "-depth", "16", "rgba:-"}); }

class PictureDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(PictureDepthTest, ReencodedCopyKeepsEverySample) {
    const DepthCase& c = GetParam();
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.") + c.extension);
    const QString source = dir.filePath(QStringLiteral("source.") + c.extension);
    toolOutput("convert", c.pages + c.output + QStringList{plain});
    writeTags(plain, source, {"-Artist=Jane Roe", "-XMP-dc:Creator=Jane Roe"});
    ASSERT_FALSE(imageMetadataTags(source, false).isEmpty());
    const std::string shape = shapeOf(source);
    const QByteArray samples = samplesOf(source);
    ASSERT_EQ(std::count(shape.begin(), shape.end(), '\n'), c.pageCount) << shape;

    const QString aggressive = dir.filePath(QStringLiteral("aggressive.") + c.extension);
    ASSERT_TRUE(sanitizeImage(source, aggressive, true));
    const QString standard = dir.filePath(QStringLiteral("standard.") + c.extension);
    pictures::MappedPicture picture;
    ASSERT_TRUE(picture.open(source));
    if (QString(c.extension) == u"png") {
        pictures::reencodePng(picture.bytes(), standard, {false});
    } else {
        pictures::reencodeTiff(picture.bytes(), standard, {false});
    }
    for (const QString& copy : {aggressive, standard}) {
        SCOPED_TRACE(copy.toStdString());
        EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty());
        EXPECT_EQ(shapeOf(copy), shape);
        const QByteArray copied = samplesOf(copy);
        ASSERT_EQ(copied.size(), samples.size());
        qsizetype changed = 0;
        for (qsizetype i = 0; i < samples.size(); i += 2)
            if (copied[i] != samples[i] || copied[i + 1] != samples[i + 1]) ++changed;
        EXPECT_EQ(changed, 0) << "of " << samples.size() / 2 << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, PictureDepthTest,
    ::testing::Values(DepthCase{"Rgb16Png", "png", rgb16, {}}, DepthCase{"Rgba16Png", "png", rgba16, {}},
                      DepthCase{"Gray16Png", "png", gray16, {}}, DepthCase{"GrayAlpha16Png", "png", grayAlpha16, {}},
                      DepthCase{"Rgba8Png", "png", rgba8, {}},
                      DepthCase{"Rgb16Tiff", "tiff", rgb16, {"-compress", "zip"}},
                      DepthCase{"Rgba16Tiff", "tiff", rgba16, {"-compress", "lzw"}},
                      DepthCase{"Gray16Tiff", "tiff", gray16, {"-compress", "none"}},
                      DepthCase{"GrayAlpha16Tiff", "tiff", grayAlpha16, {"-compress", "zip"}},
                      // The RGBA reader premultiplies: an unassociated alpha loses its colours even at 8 bits.
                      DepthCase{"Rgba8Tiff", "tiff", rgba8, {"-compress", "lzw"}},
                      DepthCase{"Planar16Tiff", "tiff", rgba16, {"-interlace", "plane", "-compress", "zip"}},
                      DepthCase{"Tiled16Tiff", "tiff", rgb16, {"-define", "tiff:tile-geometry=64x64"}},
                      DepthCase{"Pages16Tiff", "tiff", rgba16 + gray16 + rgb16, {"-compress", "zip"}, 3}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra::test
