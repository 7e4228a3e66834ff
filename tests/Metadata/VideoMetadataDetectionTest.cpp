// The finding labels of movies made by ffmpeg, as the audit sees them.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Metadata/MovieFixtures.h"
#include "Metadata/VideoMetadata.h"

namespace nuvra {
namespace {

using test::makeMovie;
using test::MovieRecipe;

// Compared as whole strings, so these must match the wording videoMetadataTags returns, letter for
// letter.
const QString kContainer = QStringLiteral("Kapsayıcı Üst Veri");
const QString kCommon = QStringLiteral("Ortak Üst Veri");
// Nothing of ffmpeg's own (encoder name, time of writing) goes into the file.
const QStringList kBare{"-fflags", "+bitexact"};

// One row of the table. The extension in `file` matters as much as the recipe, since the same
// recipe is tried under several extensions, one of them in capitals. An empty `labels` means that
// nothing may be reported.
struct DetectionCase {
    const char* name;
    const char* file;
    MovieRecipe recipe;
    QStringList labels;
};

class VideoDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

// Writes the row's movie into a folder of its own, then asks for its labels by path alone. Both
// lists are sorted, so the order of labels is left open, but a label given twice still fails: {A,
// A} is not {A}.
TEST_P(VideoDetectionTest, LabelsAsTheMovieCarriesThem) {
    const DetectionCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(c.file);
    makeMovie(path, c.recipe);
    QStringList labels = videoMetadataTags(path);
    labels.sort();
    QStringList expected = c.labels;
    expected.sort();
    EXPECT_EQ(labels, expected);
}

const QStringList kEverything{"title=Holiday", "comment=secret comment", "location=+48.8577+002.2950/"};

// A row with empty last braces lets ffmpeg write its encoder name, which by itself brings both
// labels, as EncoderNameIsMetadata shows. Rows that test one item alone, or none, therefore need
// kBare: without it CommentOnly would get two labels instead of one. The lambda turns `name` into
// the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Movies, VideoDetectionTest,
    ::testing::Values(
        DetectionCase{"TitleCommentLocationCoverMp4", "a.mp4", {kEverything, true, 10, {}}, {kContainer, kCommon}},
        DetectionCase{"TitleCommentLocationCoverM4v", "a.m4v", {kEverything, true, 10, {}}, {kContainer, kCommon}},
        DetectionCase{"TitleCommentLocationMov", "a.mov", {kEverything, false, 10, {}}, {kContainer, kCommon}},
        DetectionCase{"UpperCaseExtension", "A.MOV", {kEverything, false, 10, {}}, {kContainer, kCommon}},
        // Each alone: a comment is container metadata only; a location or a cover is common too.
        DetectionCase{"CommentOnly", "c.mp4", {{"comment=note"}, false, 10, kBare}, {kContainer}},
        DetectionCase{
            "LocationOnly", "l.mp4", {{"location=+48.8577+002.2950/"}, false, 10, kBare}, {kContainer, kCommon}},
        DetectionCase{"CoverOnly", "p.mp4", {{}, true, 10, kBare}, {kContainer, kCommon}},
        DetectionCase{"EncoderNameIsMetadata", "e.mp4", {{}, false, 10, {}}, {kContainer, kCommon}},
        DetectionCase{"NoneMp4", "n.mp4", {{}, false, 10, kBare}, {}},
        DetectionCase{"NoneMov", "n.mov", {{}, false, 10, kBare}, {}},
        // A title of spaces and line breaks holds nothing.
        DetectionCase{"BlankTitleMp4", "b.mp4", {{"title=  \n\t "}, false, 10, kBare}, {}},
        DetectionCase{"BlankTitleMov", "b.mov", {{"title=  \n\t "}, false, 10, kBare}, {}}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

// These files are given the same title, comment and location that bring both labels in an mp4, so
// the empty answer comes from the file type, not from a lack of metadata.
TEST(VideoDetection, OtherFileTypesHaveNoMovieLabels) {
    QTemporaryDir dir;
    for (const char* name : {"a.m4a", "a.mkv", "a.avi"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        MovieRecipe recipe{kEverything, false, 10, {}};
        // Keeps video out of the m4a, leaving it an audio file.
        if (QByteArray(name).endsWith("m4a")) recipe.outputArguments = {"-vn"};
        makeMovie(path, recipe);
        EXPECT_TRUE(videoMetadataTags(path).isEmpty());
    }
}

// Starts from a movie full of metadata, so that the cut copy's empty answer is due to the cut. An
// exception from videoMetadataTags would fail the test as well.
TEST(VideoDetection, AMovieThatCannotBeReadHasNoLabels) {
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.mp4");
    makeMovie(whole, {kEverything, true, 10, {}});
    QFile file(whole);
    // Must stop the test here: with nothing read, the cut below would ask for a negative length.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    const struct {
        const char* name;
        QByteArray content;
    } unreadable[] = {
        {"cut.mp4", bytes.first(bytes.size() - 100)},  // the movie box ends past the file
        {"empty.mp4", {}},
        {"text.mov", "#EXTM3U\n#EXTINF:1,\nwhole.mp4\n"},
        {"noise.m4v", QByteArray(4096, '\x5a')},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        QFile out(dir.filePath(c.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        // Flushes the buffered bytes, so that the read by path below sees the whole content.
        out.close();
        EXPECT_TRUE(videoMetadataTags(out.fileName()).isEmpty());
    }
    EXPECT_TRUE(videoMetadataTags(dir.filePath("missing.mp4")).isEmpty());
    // A path that exists but is a folder, unlike the missing one above.
    EXPECT_TRUE(videoMetadataTags(dir.path()).isEmpty());
}

}  // namespace
}  // namespace nuvra
