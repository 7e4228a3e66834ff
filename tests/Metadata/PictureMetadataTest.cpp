// Detection and scrubbing of pictures, checked against exiftool's reading and ImageMagick's decoding of the
// same files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "support/ArchiveErrors.h"
#include "support/TestFiles.h"

namespace nuvra::test {
namespace {

const QString kIcc = QStringLiteral("ICC Profili");

// One kind of metadata written into one picture type, and the labels it must yield with the ICC profile not
// counted. "PROFILE" and "THUMB" in the arguments stand for files that the test makes.
struct LabelCase {
    const char* name;
    const char* extension;
    QStringList tagArguments;
    QStringList labels;
    // The fixture carries a colour profile. Detection then adds kIcc when asked in aggressive
    // mode, and the standard copy must still hold the profile.
    bool iccProfile = false;
};

// GoogleTest finds this by the argument's type and prints the name instead of the struct's bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

// Each case gets its own directory, so the fixed file names below never meet a file of an earlier
// case, which exiftool would refuse to overwrite.
class PictureLabelMatrix : public ::testing::TestWithParam<LabelCase> {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Builds the bare picture, then tags it into a second file. The checks in here are EXPECT, not
    // ASSERT, because ASSERT can only be used in a function that returns nothing.
    QString makeFixture(const LabelCase& c) {
        QFile profile(path("profile.icc"));
        EXPECT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(linearRgbProfile());
        // The tools open this file by name, so its content has to be written out before they run.
        profile.close();
        makePlainPicture(path("thumb.jpg"));
        const QString plain = path(QStringLiteral("plain.") + c.extension);
        const bool heif = QString(c.extension).toLower() == u"heic";
        makePlainPicture(plain, heif && c.iccProfile ? path("profile.icc") : QString());
        QStringList arguments;
        for (QString argument : c.tagArguments) {
            // A HEIF picture already got its profile from makePlainPicture above. For heic_icc
            // this leaves no argument at all, and the fixture is a plain copy.
            if (heif && argument.startsWith("-ICC_Profile")) continue;
            // The match is case-sensitive, so in "-ICC_Profile<=PROFILE" only the part after the
            // sign becomes a path and the tag's name stays.
            arguments << argument.replace("PROFILE", path("profile.icc")).replace("THUMB", path("thumb.jpg"));
        }
        const QString fixture = path(QStringLiteral("fixture.") + c.extension);
        writeTags(plain, fixture, arguments);
        return fixture;
    }
};

// Checks one kind of metadata from both sides: what detection reports on the fixture, then what
// detection, exiftool and the decoded pixels say of the two copies.
TEST_P(PictureLabelMatrix, DetectsEachKindAndScrubsItInBothModes) {
    const LabelCase& c = GetParam();
    const QString fixture = makeFixture(c);
    ASSERT_TRUE(QFileInfo::exists(fixture));

    // Both sides are sorted, so the order in which labels are reported is not part of the test.
    EXPECT_EQ(testsupport::sortedCopy(imageMetadataTags(fixture, false)), testsupport::sortedCopy(c.labels));
    EXPECT_EQ(testsupport::sortedCopy(imageMetadataTags(fixture, true)),
              testsupport::sortedCopy(c.labels + (c.iccProfile ? QStringList{kIcc} : QStringList{})));

    QStringList copies;
    // The order matters below: copies[0] is the standard copy and copies[1] the aggressive one.
    for (const bool aggressive : {false, true}) {
        SCOPED_TRACE(aggressive ? "aggressive" : "standard");
        const QString copy =
            path(QStringLiteral("copy-%1.%2").arg(aggressive ? "aggressive" : "standard", c.extension));
        ASSERT_TRUE(sanitizeImage(fixture, copy, aggressive));
        // Asked in aggressive mode, a standard copy may still report its colour profile, and
        // nothing else. Asked in the mode that made it, as on the next check, a copy reports
        // nothing.
        EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty() ||
                    (!aggressive && imageMetadataTags(copy, true) == QStringList{kIcc}));
        EXPECT_TRUE(imageMetadataTags(copy, aggressive).isEmpty());
        // A copy must not be readable by the group or by others.
        EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        copies << copy;
    }

    const auto readings = exiftoolReadings(copies);
    // The lookups below use at(), which throws on a missing path, so both readings have to be
    // there first.
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(metadataTagsIn(readings.at(copies[0]), false), QStringList()) << "standard copy";
    EXPECT_EQ(metadataTagsIn(readings.at(copies[1]), true), QStringList()) << "aggressive copy";
    // The standard mode keeps the colour profile; it is not metadata there.
    EXPECT_EQ(!metadataTagsIn(readings.at(copies[0]), true).isEmpty(), c.iccProfile);

    // Two failed decodes would both be empty and compare equal, so the fixture's pixels must
    // exist.
    const QByteArray before = decodedPixels(fixture);
    ASSERT_FALSE(before.isEmpty());
    // Only the standard copy is compared; the aggressive one is encoded again and its samples may
    // differ. EXPECT_TRUE keeps a mismatch from printing two arrays of thousands of bytes.
    EXPECT_TRUE(before == decodedPixels(copies[0])) << "the lossless copy changed the pixels";
}

// These two fields sit in the Exif directory and yield "EXIF"; the make and model below sit in the
// file's first directory and yield "TIFF Alanları" instead. Keeping the lists apart lets a case
// expect exactly one label.
const QStringList kExif = {"-Exif:ISO=200", "-Exif:DateTimeOriginal=2024:05:01 10:00:00"};
const QStringList kGps = {"-GPSLatitude=41.0082", "-GPSLatitudeRef=N", "-GPSLongitude=28.9784", "-GPSLongitudeRef=E"};
const QStringList kIptc = {"-IPTC:Keywords=secret", "-IPTC:By-line=Someone"};
const QStringList kXmp = {"-XMP:Creator=Someone", "-XMP:Rating=5"};
const QStringList kIccArgs = {"-ICC_Profile<=PROFILE"};
const QStringList kMake = {"-IFD0:Make=Canon", "-IFD0:Model=EOS"};
// What Windows Explorer writes as Title, Comments, Authors, Tags and Subject, and other text of the first
// directory: nothing else is in the block.
const QStringList kWindowsFields = {"-XPTitle=Tatil", "-XPComment=Evde", "-XPAuthor=Ayse Yilmaz", "-XPKeywords=aile",
                                    "-XPSubject=Gizli"};
const QStringList kOtherTextFields = {"-IFD0:PageName=Ayse'nin taramalari", "-IFD0:CameraSerialNumber=SN-1234"};

// Upper-case extensions are mixed in because the type must be recognised in any case. The blank
// PNG comment expects no label, yet exiftool must not find it in the copies either. The case names
// become test names, so they hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureLabelMatrix,
    ::testing::Values(LabelCase{"jpeg_exif", "jpg", kExif, {"EXIF"}}, LabelCase{"jpeg_gps", "jpg", kGps, {"GPS"}},
                      LabelCase{"jpeg_iptc", "jpeg", kIptc, {"IPTC"}}, LabelCase{"jpeg_xmp", "jpg", kXmp, {"XMP"}},
                      LabelCase{"jpeg_icc", "jpg", kIccArgs, {}, true},
                      LabelCase{"jpeg_thumbnail", "jpg", {"-ThumbnailImage<=THUMB"}, {"EXIF"}},
                      LabelCase{"jpeg_camera_fields", "JPG", kMake, {"TIFF Alanları"}},
                      LabelCase{"jpeg_windows_fields", "jpg", kWindowsFields, {"TIFF Alanları"}},
                      LabelCase{"jpeg_other_text_fields", "jpg", kOtherTextFields, {"TIFF Alanları"}},
                      LabelCase{"jpeg_comment", "JPEG", {"-Comment=taken at home"}, {"Yorumlar"}},
                      LabelCase{"jpeg_photoshop", "jpg", {"-Photoshop:CopyrightFlag=True"}, {"Üretici Notları"}},
                      LabelCase{"jpeg_everything",
                                "jpg",
                                kExif + kGps + kIptc + kXmp + kIccArgs + kMake,
                                {"EXIF", "GPS", "IPTC", "XMP", "TIFF Alanları"},
                                true},
                      LabelCase{"png_title", "png", {"-PNG:Title=Holiday"}, {"PNG Metin Alanları"}},
                      LabelCase{"png_blank_comment", "png", {"-PNG:Comment= \n "}, {}},
                      LabelCase{"png_exif_gps", "PNG", kExif + kGps, {"EXIF", "GPS"}},
                      LabelCase{"png_windows_fields", "png", kWindowsFields, {"TIFF Alanları"}},
                      LabelCase{"png_other_text_fields", "png", kOtherTextFields, {"TIFF Alanları"}},
                      LabelCase{"png_xmp", "png", kXmp, {"XMP"}}, LabelCase{"png_icc", "png", kIccArgs, {}, true},
                      LabelCase{"tiff_camera_fields", "tiff", kMake, {"TIFF Alanları"}},
                      LabelCase{"tiff_exif_gps", "tiff", kExif + kGps, {"EXIF", "GPS"}},
                      LabelCase{"tiff_iptc_xmp", "TIFF", kIptc + kXmp, {"IPTC", "XMP"}},
                      LabelCase{"tiff_icc", "tiff", kIccArgs, {}, true},
                      LabelCase{"heic_exif_gps", "heic", kExif + kGps, {"EXIF", "GPS"}},
                      LabelCase{"heic_windows_fields", "heic", kWindowsFields, {"TIFF Alanları"}},
                      LabelCase{"heic_other_text_fields", "heic", kOtherTextFields, {"TIFF Alanları"}},
                      LabelCase{"tiff_windows_fields", "tiff", kWindowsFields, {"TIFF Alanları"}},
                      LabelCase{"tiff_other_text_fields", "tiff", kOtherTextFields, {"TIFF Alanları"}},
                      LabelCase{"heic_xmp", "HEIC", kXmp, {"XMP"}}, LabelCase{"heic_icc", "heic", kIccArgs, {}, true}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

class PictureScrubbing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// The source is a tagged JPEG under each name, so it is the extension alone that decides. The
// result is false and not an error, and detection reports nothing although the bytes do carry GPS
// tags. Only the last suffix counts: photo.jpg.txt is no picture here.
TEST_F(PictureScrubbing, OtherExtensionsAreNotHandledAndNothingIsWritten) {
    const QString jpeg = path("source.jpg");
    makePlainPicture(jpeg);
    writeTags(jpeg, path("tagged.jpg"), kGps);
    for (const QString name : {"photo.jpe", "photo.tif", "photo.heif", "photo.gif", "photo", "photo.jpg.txt"}) {
        SCOPED_TRACE(name.toStdString());
        const QString source = path(name);
        ASSERT_TRUE(QFile::copy(path("tagged.jpg"), source));
        const QString destination = path("out-" + name);
        EXPECT_FALSE(sanitizeImage(source, destination, false));
        EXPECT_FALSE(sanitizeImage(source, destination, true));
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_TRUE(imageMetadataTags(source, true).isEmpty());
    }
}

// A handled extension with content that cannot be decoded is a failure, unlike an extension that
// is not handled, for which sanitizeImage returns false.
TEST_F(PictureScrubbing, UnreadablePictureFailsAndLeavesNoDestination) {
    const QString jpeg = path("good.jpg");
    makePlainPicture(jpeg);
    QFile good(jpeg);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray jpegBytes = good.readAll();
    struct Corrupt {
        const char* name;
        QByteArray bytes;
    };
    // The HEIF case holds a complete ftyp box, 0x18 = 24 bytes long, and then nonsense. Its
    // literal is split after \x18 because the f of ftyp would be read as another hex digit. The
    // last PNG announces an IHDR of 13 bytes and has four.
    const Corrupt cases[] = {
        {"text.jpg", "just some words, not a picture\n"},
        {"text.png", "just some words, not a picture\n"},
        {"text.tiff", "II*\0garbage that is no directory"},
        {"text.heic", QByteArray("\0\0\0\x18"
                                 "ftypheic\0\0\0\0mif1heic",
                                 24) +
                          "broken"},
        {"empty.jpg", ""},
        {"header-only.jpg", jpegBytes.left(20)},
        {"bad-png.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + QByteArray(4, '\xff')},
    };
    for (const Corrupt& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(c.name);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Detection alone does not fail on such a file; it returns an empty list, so an empty list
        // does not prove that a picture can be copied.
        EXPECT_TRUE(imageMetadataTags(source, true).isEmpty());
        for (const bool aggressive : {false, true}) {
            // Both modes aim at the same path, so a file left behind by the first would also show
            // up in the second.
            const QString destination = path(QStringLiteral("clean-") + c.name);
            EXPECT_EQ(testsupport::archiveErrorOf([&] { sanitizeImage(source, destination, aggressive); }),
                      ArchiveError::metadataSanitizationFailed);
            EXPECT_FALSE(QFileInfo::exists(destination));
        }
    }
}

// Orientation is the one tag that has to stay, since without it viewers would show the picture
// turned.
TEST_F(PictureScrubbing, OrientationSurvivesLosslessCopyAndReencode) {
    for (const QString extension : {"jpg", "png", "tiff"}) {
        SCOPED_TRACE(extension.toStdString());
        const QString plain = path("plain." + extension), source = path("rotated." + extension);
        makePlainPicture(plain);
        // The # writes the raw number; exiftool reads a 6 back as "Rotate 90 CW".
        writeTags(plain, source, kGps + QStringList{"-IFD0:Orientation#=6"});
        QStringList copies;
        for (const bool aggressive : {false, true}) {
            const QString copy = path(QStringLiteral("copy-%1.%2").arg(aggressive).arg(extension));
            ASSERT_TRUE(sanitizeImage(source, copy, aggressive));
            copies << copy;
        }
        const auto readings = exiftoolReadings(copies);
        for (const QString& copy : copies) {
            const QJsonObject reading = readings.at(copy);
            EXPECT_EQ(reading.value("IFD0:Orientation").toString(), "Rotate 90 CW") << copy.toStdString();
            // The samples are not turned: if a re-encode applied the rotation to them, the size
            // would be 24x32, and the kept tag would turn the picture a second time.
            EXPECT_EQ(reading.value("Composite:ImageSize").toString(), "32x24") << copy.toStdString();
            EXPECT_EQ(metadataTagsIn(reading, true), QStringList()) << copy.toStdString();
        }
    }
}

TEST_F(PictureScrubbing, DamagedJpegStreamsAreStillReadAndCleaned) {
    // Decoders skip stray bytes before a marker and finish a stream without its end marker; so do we. The
    // stray bytes stay out of the lossless copy; a stream without its end is re-encoded.
    const QString plain = path("plain.jpg"), tagged = path("tagged.jpg");
    makePlainPicture(plain);
    writeTags(plain, tagged, kGps + kXmp);
    QFile in(tagged);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    // The start marker and the first segment's marker take bytes 0 to 3, and the big-endian length
    // at 4 and 5 counts itself. The next marker is thus at 4 + length: a length of 16 gives 20.
    // The casts to uint8_t stop bytes of 0x80 and above from becoming negative.
    const qsizetype secondSegment = 4 + (qsizetype(uint8_t(original[4])) << 8 | uint8_t(original[5]));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The insertion works on a temporary copy, so the second case starts from the unchanged bytes.
    // Chopping two bytes takes off the end marker.
    const Case cases[] = {
        {"stray.jpg", QByteArray(original).insert(secondSegment, QByteArray("\x12\x34", 2))},
        {"no-end.jpg", original.chopped(2)},
    };
    QStringList copies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile out(path(c.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        // The expected list has to be written in sorted order, as only the detected one is sorted
        // here.
        EXPECT_EQ(testsupport::sortedCopy(imageMetadataTags(out.fileName(), false)), QStringList({"GPS", "XMP"}));
        const QString copy = path(QStringLiteral("copy-") + c.name);
        ASSERT_TRUE(sanitizeImage(out.fileName(), copy, false));
        copies << copy;
    }
    const auto readings = exiftoolReadings(copies);
    for (const QString& copy : copies) {
        EXPECT_EQ(metadataTagsIn(readings.at(copy), true), QStringList()) << copy.toStdString();
        EXPECT_EQ(readings.at(copy).value("Composite:ImageSize").toString(), "32x24") << copy.toStdString();
    }
    // The first copy is the one with stray bytes. It is compared with the undamaged picture, so
    // dropping the two bytes must give back the same samples; the second copy is re-encoded and
    // may differ.
    EXPECT_TRUE(decodedPixels(copies[0]) == decodedPixels(tagged)) << "the stray bytes changed the pixels";
}

TEST_F(PictureScrubbing, DetectionRunsOnSeveralWorkersAtOnce) {
    // The audit and the packaging run on different workers; exiv2's XMP parsing shares state between calls.
    const QString plain = path("plain.jpg"), tagged = path("tagged.jpg");
    makePlainPicture(plain);
    writeTags(plain, tagged, kExif + kGps + kXmp + kIptc);
    // The reference is taken before any worker starts, on this thread alone.
    const QStringList expected = testsupport::sortedCopy(imageMetadataTags(tagged, true));
    // Without this check the workers could all agree with an empty list and the test would pass.
    ASSERT_EQ(expected, QStringList({"EXIF", "GPS", "IPTC", "XMP"}));
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> workers;
    // Four workers with 50 readings each give 200 overlapping calls. They only count mismatches,
    // in an atomic, and the expectation is checked on the main thread.
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                if (testsupport::sortedCopy(imageMetadataTags(tagged, true)) != expected) ++mismatches;
            }
        });
    }
    // The workers hold references to locals of this test, so they must be joined before it ends.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(PictureScrubbing, MultiImagePicturesKeepEveryImage) {
    // The two images differ in size and colour: 32×24 and 16×16.
    const QString first = path("first.png"), second = path("second.png");
    makePlainPicture(first);
    toolOutput("convert", {"-size", "16x16", "xc:#30a050", "-strip", second});
    // Counts images from the tools' printed lines: identify prints one line for each image, and
    // for HEIF each line that begins with "image: " is counted.
    auto imageCount = [](const QString& file) {
        if (file.endsWith(".heic")) return int(toolOutput("heif-info", {file}).count("\nimage: "));
        return int(toolOutput("identify", {file}).count('\n'));
    };
    for (const QString extension : {"tiff", "heic"}) {
        SCOPED_TRACE(extension.toStdString());
        const QString plain = path("plain-pages." + extension), source = path("pages." + extension);
        if (extension == u"heic") {
            toolOutput("heif-enc", {"-q", "80", "-o", plain, first, second});
        } else {
            toolOutput("convert", {first, second, "-depth", "8", "-compress", "lzw", plain});
        }
        writeTags(plain, source, kMake + kXmp);
        // Makes sure that tagging kept both images, so a lower count later is the sanitizer's
        // doing.
        ASSERT_EQ(imageCount(source), 2);
        ASSERT_FALSE(imageMetadataTags(source, false).isEmpty());
        for (const bool aggressive : {false, true}) {
            const QString copy = path(QStringLiteral("pages-%1.%2").arg(aggressive).arg(extension));
            ASSERT_TRUE(sanitizeImage(source, copy, aggressive));
            EXPECT_EQ(imageCount(copy), 2) << copy.toStdString();
            // The source has no colour profile, so even the standard copy must be empty under the
            // stricter question.
            EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty());
        }
    }
}

// Dropping a profile without converting would leave the numbers as they are and change how they
// look. The test sees the conversion in the stored samples themselves.
TEST_F(PictureScrubbing, AggressiveModeConvertsToSrgbBeforeDroppingTheProfile) {
    QFile profile(path("linear.icc"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(linearRgbProfile());
    profile.close();
    for (const QString extension : {"jpg", "png", "tiff", "heic"}) {
        SCOPED_TRACE(extension.toStdString());
        const QString plain = path("plain." + extension), source = path("linear." + extension);
        if (extension == u"heic") {
            // The profile can enter a HEIF file only while it is encoded, so the source is made in
            // one step and `plain` stays unused.
            makePlainPicture(source, profile.fileName());
        } else {
            makePlainPicture(plain);
            writeTags(plain, source, {"-ICC_Profile<=" + profile.fileName()});
        }
        ASSERT_EQ(imageMetadataTags(source, true), QStringList{kIcc});
        EXPECT_TRUE(imageMetadataTags(source, false).isEmpty());  // nothing to scrub in the standard mode

        const QString copy = path("srgb." + extension);
        ASSERT_TRUE(sanitizeImage(source, copy, true));
        EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty());
        // Linear values look brighter once written as sRGB: the converted copy's mean is clearly higher.
        auto mean = [](const QByteArray& rgba) {
            double sum = 0;
            for (qsizetype i = 0; i < rgba.size(); ++i) {
                // Every fourth byte is alpha and is left out, and the divisor counts three samples
                // a pixel. Two pixels (10, 20, 30, 255) and (40, 50, 60, 255) give 210 / 6 = 35.
                if (i % 4 != 3) sum += uint8_t(rgba[i]);
            }
            return sum / double(rgba.size() / 4 * 3);
        };
        // decodedPixels applies no profile, so both means are of the stored numbers.
        const double before = mean(decodedPixels(source)), after = mean(decodedPixels(copy));
        // A linear 64 becomes about 137 in sRGB, so a converted gradient rises well past the
        // margin of 25, while a profile merely removed would leave the mean nearly unchanged.
        EXPECT_GT(after, before + 25) << before << " -> " << after;
    }
}

}  // namespace
}  // namespace nuvra::test
