// A HEIF picture of more than 8 bits a sample keeps its own depth, alpha included, in both modes (copied in
// the standard one, re-encoded in the aggressive one), and still looks as it did: the samples are neither cut
// to 8 bits nor scaled wrongly.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"

namespace nuvra::test {
namespace {

struct HeicDepthCase {
    const char* name;
    int depth;
    bool alpha;
    bool linearProfile;  // the aggressive copy is converted to sRGB first
};

void PrintTo(const HeicDepthCase& c, std::ostream* os) { *os << c.name; }

// The luma depth of every coded image (the alpha plane's too), as exiftool reads the decoder setups.
QByteArray codedDepths(const QString& path) { return toolOutput("exiftool", {"-s3", "-a", "-BitDepthLuma", path}); }

bool hasAlpha(const QString& path) { return toolOutput("heif-info", {path}).contains("alpha channel: yes"); }

double meanDifference(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size() || a.isEmpty()) return 255;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / double(a.size());
}

class HeicDepthTest : public ::testing::TestWithParam<HeicDepthCase> {};

TEST_P(HeicDepthTest, CopyKeepsTheDepthAndTheLook) {
    const HeicDepthCase& c = GetParam();
    QTemporaryDir dir;
    const QString png = dir.filePath("source.png"), plain = dir.filePath("plain.heic");
    QStringList picture{"-size", "96x64", "-seed", "5", "plasma:fractal"};
    if (c.alpha)
        picture +=
            QStringList{"(", "-size", "96x64", "gradient:white-gray40", ")", "-compose", "copy_opacity", "-composite"};
    toolOutput("convert", picture + QStringList{"-depth", c.depth > 8 ? "16" : "8", "-strip", png});
    if (c.linearProfile) {
        const QString profile = dir.filePath("linear.icc");
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(linearRgbProfile());
        file.close();
        toolOutput("exiftool", {"-q", "-overwrite_original", "-ICC_Profile<=" + profile, png});
    }
    toolOutput("heif-enc", {"-q", "90", "-b", QString::number(c.depth), "-o", plain, png});
    const QString source = dir.filePath("source.heic");
    writeTags(plain, source, {"-Artist=Jane Roe", "-XMP-dc:Creator=Jane Roe"});
    const QByteArray depths = codedDepths(source);
    ASSERT_TRUE(depths.startsWith(QByteArray::number(c.depth) + '\n')) << depths.toStdString();
    ASSERT_EQ(hasAlpha(source), c.alpha);
    ASSERT_FALSE(imageMetadataTags(source, false).isEmpty());

    for (const bool aggressive : {false, true}) {
        const QString copy = dir.filePath(aggressive ? "aggressive.heic" : "standard.heic");
        SCOPED_TRACE(copy.toStdString());
        ASSERT_TRUE(sanitizeImage(source, copy, aggressive));
        EXPECT_TRUE(imageMetadataTags(copy, aggressive).isEmpty());
        EXPECT_EQ(codedDepths(copy), depths);
        EXPECT_EQ(hasAlpha(copy), c.alpha);
        // A converted copy looks brighter (linear values written as sRGB); any other stays close.
        const double difference = meanDifference(decodedPixels(copy), decodedPixels(source));
        if (aggressive && c.linearProfile) {
            EXPECT_GT(difference, 10);
            EXPECT_LT(difference, 80);
        } else {
            EXPECT_LT(difference, 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, HeicDepthTest,
    ::testing::Values(HeicDepthCase{"Rgb8", 8, false, false}, HeicDepthCase{"Rgb10", 10, false, false},
                      HeicDepthCase{"Rgba10", 10, true, false}, HeicDepthCase{"Rgb12", 12, false, false},
                      HeicDepthCase{"LinearProfile10", 10, false, true}),
    [](const ::testing::TestParamInfo<HeicDepthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra::test
