// Scrubbing movies made by ffmpeg, checked by our own detection and by ffprobe and exiftool.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "Core/CancellationToken.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/MovieScrubber.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

using test::makeMovie;
using test::MovieRecipe;
using test::probeMovie;
using testsupport::archiveErrorOf;

// What the made movies say about their owner; none of it may reach a scrubbed copy.
const QStringList kPrivateValues{"Holiday at the lake", "secret comment", "+48.8577", "2019-06-01", "Jane Roe"};

MovieRecipe everything() {
    return {{"title=Holiday at the lake", "comment=secret comment", "location=+48.8577+002.2950/",
             "creation_time=2019-06-01T10:00:00Z", "artist=Jane Roe"},
            true,
            10,
            {}};
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void expectNoPrivateValue(const QByteArray& report, const char* tool) {
    for (const QString& value : kPrivateValues)
        EXPECT_FALSE(report.contains(value.toUtf8())) << tool << " still shows " << value.toStdString();
}

struct ScrubCase {
    const char* source;
    const char* destination;
    const char* majorBrand;  // what the copy's file type says
};

class MovieScrubTest : public ::testing::TestWithParam<ScrubCase> {};

TEST_P(MovieScrubTest, TheCopyKeepsTheTracksAndRotationAndLosesAllMetadata) {
    const ScrubCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath(c.source);
    MovieRecipe recipe = everything();
    recipe.outputArguments << "-brand"
                           << "mp42";
    if (QFileInfo(source).suffix() == "mov") recipe.outputArguments = {"-timecode", "00:00:10:00"};
    makeMovie(source, recipe);
    test::rotateFirstTrack(source);
    ASSERT_EQ(videoMetadataTags(source).size(), 2);

    const QString destination = dir.filePath(c.destination);
    ASSERT_TRUE(sanitizeVideoBlocking(source, destination));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({c.destination, c.source}));

    EXPECT_TRUE(videoMetadataTags(destination).isEmpty());
    const test::ProbedMovie before = probeMovie(source);
    const test::ProbedMovie after = probeMovie(destination);
    expectNoPrivateValue(after.text, "ffprobe");
    const QByteArray exif = test::exifToolReport(destination);
    expectNoPrivateValue(exif, "exiftool");
    for (const char* group : {"[ItemList]", "[UserData]", "[Keys]", "[XMP"})
        EXPECT_FALSE(exif.contains(group)) << "exiftool finds " << group;
    EXPECT_FALSE(exif.contains("CoverArt"));

    // Only the file type is left at file level: no creation time, no brand of the source.
    for (const QString& tag : after.formatTags.keys())
        EXPECT_TRUE(QStringList({"major_brand", "minor_version", "compatible_brands"}).contains(tag))
            << tag.toStdString();
    EXPECT_EQ(after.formatTags.value("major_brand").toString(), c.majorBrand);

    // Every track but the cover picture and the timecode tracks, in order, with all its packets.
    QList<test::ProbedStream> expected;
    for (const test::ProbedStream& stream : before.streams)
        if (!stream.attachedPicture && stream.codecType != "data") expected.append(stream);
    QStringList timecodesBefore, timecodesAfter;
    for (const test::ProbedStream& stream : before.streams)
        if (stream.codecType == "data") timecodesBefore << stream.tags.value("timecode").toString();
    for (const test::ProbedStream& stream : after.streams)
        if (stream.codecType == "data") timecodesAfter << stream.tags.value("timecode").toString();
    // Then the video's timecode track, made again; the cover picture's goes with the cover.
    timecodesBefore.removeDuplicates();
    EXPECT_EQ(timecodesAfter, timecodesBefore);
    ASSERT_EQ(after.streams.size(), expected.size() + timecodesAfter.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after.streams[i].codecType, expected[i].codecType);
        EXPECT_EQ(after.streams[i].codecName, expected[i].codecName);
        EXPECT_EQ(after.streams[i].packets, expected[i].packets);
        EXPECT_EQ(after.streams[i].rotation, expected[i].rotation);
        // A video's timecode is its timecode track's start, as the reader shows it.
        for (const QString& tag : after.streams[i].tags.keys())
            EXPECT_TRUE(QStringList({"language", "handler_name", "vendor_id", "timecode"}).contains(tag))
                << tag.toStdString();
    }
    EXPECT_NE(after.streams[0].rotation, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ByExtension, MovieScrubTest,
    ::testing::Values(ScrubCase{"in.mp4", "clean.mp4", "isom"}, ScrubCase{"in.m4v", "clean.m4v", "M4V "},
                      ScrubCase{"in.mov", "clean.mov", "qt  "}, ScrubCase{"in.MOV", "clean.mov", "qt  "},
                      // The destination's extension decides the file type.
                      ScrubCase{"in.mp4", "clean.mov", "qt  "}, ScrubCase{"in.mov", "clean.m4v", "M4V "},
                      ScrubCase{"in.mov", "clean.bin", "isom"}));

}  // namespace
}  // namespace nuvra
