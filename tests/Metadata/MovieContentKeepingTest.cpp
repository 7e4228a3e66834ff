// A scrubbed movie keeps what a viewer chooses by: the chapters with their titles, each track's language
// and its dispositions (which track is on, forced subtitles, commentary), while the movie's own metadata
// goes. A disposition the output type cannot write down makes the scrub fail, and nothing is left behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/ToolRun.h"

namespace nuvra {
namespace {

struct ContentCase {
    // This also becomes the test's name in the suite, so it must be unique and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    const char* source;
    // Given to ffmpeg's -f, so the container inside can differ from what the extension of source
    // says.
    const char* sourceMuxer;
    QStringList dispositions;  // ffmpeg's -disposition options
    const char* destination;
    // False means that the scrub must fail with metadataSanitizationFailed and write no
    // destination.
    bool kept;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ContentCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

// A failed ASSERT returns from this function only, which is why callers wrap it in
// ASSERT_NO_FATAL_FAILURE. The file is closed on return, so its text is written out before ffmpeg
// reads it.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Video, two audio tracks (English, French) and subtitles (German), two chapters, and a title.
void makeChapteredMovie(const QString& dir, const ContentCase& c) {
    // Both helper files stay in the directory, and the listing at the end of the test counts them.
    const QString chapters = QDir(dir).filePath("chapters.txt"), subtitles = QDir(dir).filePath("subtitles.srt");
    // With a time base of 1/1000 the numbers are milliseconds: the chapters run from 0 to 0.4 and
    // from 0.4 to 1 second, which fills the one second that -t allows.
    ASSERT_NO_FATAL_FAILURE(writeText(chapters,
                                      ";FFMETADATA1\ntitle=Holiday at the lake\n"
                                      "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=Opening\n"
                                      "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1000\ntitle=The lake\n"));
    ASSERT_NO_FATAL_FAILURE(writeText(subtitles, "1\n00:00:00,000 --> 00:00:00,800\nHello\n\n"));
    // The order of the inputs sets the numbers used by -map below: 0 is the picture, 1 and 2 the
    // tones, 3 the subtitles and 4 the chapter file. Adding an input in between shifts them all.
    QStringList arguments{"-hide_banner", "-loglevel", "error", "-y",
                          "-f",           "lavfi",     "-i",    "testsrc=size=160x120:rate=10",
                          "-f",           "lavfi",     "-i",    "sine=frequency=440:sample_rate=22050",
                          "-f",           "lavfi",     "-i",    "sine=frequency=660:sample_rate=22050",
                          "-i",           subtitles,   "-i",    chapters};
    // Title and chapters both come from input 4. The generated picture and tones have no end of
    // their own, so -t 1 is what stops them. The case's dispositions must stand before the output
    // path, since ffmpeg applies options to the file that follows.
    arguments << "-map"
              << "0:v"
              << "-map"
              << "1:a"
              << "-map"
              << "2:a"
              << "-map"
              << "3:s"
              << "-map_metadata"
              << "4"
              << "-map_chapters"
              << "4"
              << "-t"
              << "1"
              << "-c:v"
              << "libx264"
              << "-pix_fmt"
              << "yuv420p"
              << "-c:a"
              << "aac"
              << "-c:s"
              << "mov_text"
              << "-metadata:s:a:0"
              << "language=eng"
              << "-metadata:s:a:1"
              << "language=fra"
              << "-metadata:s:s:0"
              << "language=deu" << c.dispositions << "-f" << c.sourceMuxer << QDir(dir).filePath(c.source);
    const test::ToolRun run = test::runTool("ffmpeg", arguments);
    ASSERT_EQ(run.exitCode, 0) << "ffmpeg could not make " << c.name;
}

// Each played track's type, language and dispositions, and each chapter's times and title, as ffprobe
// reads them.
QStringList contentOf(const QString& path) {
    const test::ToolRun run =
        test::runTool("ffprobe", {"-v", "error", "-show_streams", "-show_chapters", "-of", "json", path});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(run.output).object();
    QStringList content;
    for (const QJsonValue& value : report.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value("codec_type").toString();
        // Chapters in these containers can also show up as a data track. They are compared from
        // the chapter list below, so that track would only add noise.
        if (type == "data") continue;
        QStringList dispositions;
        const QJsonObject disposition = stream.value("disposition").toObject();
        // QJsonObject walks its keys in sorted order, so the same set of dispositions gives the
        // same text for both files. An English track that is on becomes "audio eng default".
        for (auto it = disposition.begin(); it != disposition.end(); ++it)
            if (it.value().toInt() != 0) dispositions << it.key();
        // A QuickTime movie leaves out the undetermined language an MPEG-4 file writes.
        const QString language = stream.value("tags").toObject().value("language").toString("und");
        content << type + " " + language + " " + dispositions.join(',');
    }
    for (const QJsonValue& value : report.value("chapters").toArray()) {
        const QJsonObject chapter = value.toObject();
        // Times stay as the text that ffprobe prints, so a chapter that moved at all within that
        // precision makes the comparison fail.
        content << "chapter " + chapter.value("start_time").toString() + "-" + chapter.value("end_time").toString() +
                       " " + chapter.value("tags").toObject().value("title").toString();
    }
    return content;
}

class MovieContentKeepingTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(MovieContentKeepingTest, ChaptersLanguagesAndDispositionsStay) {
    const ContentCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(makeChapteredMovie(dir.path(), c));
    const QString source = dir.filePath(c.source), destination = dir.filePath(c.destination);
    const QStringList before = contentOf(source);
    // Guards against an empty comparison: a source that lost its chapters or its title while being
    // made would let the checks below pass without proving anything.
    ASSERT_EQ(before.filter("chapter ").size(), 2) << before.join('\n').toStdString();
    ASSERT_FALSE(videoMetadataTags(source).isEmpty());

    if (c.kept) {
        ASSERT_TRUE(sanitizeVideoBlocking(source, destination));
        // The lists are compared whole and in order, so a dropped, added or reordered track fails
        // just as a changed language does.
        EXPECT_EQ(contentOf(destination), before);
        EXPECT_TRUE(videoMetadataTags(destination).isEmpty());
        const test::ToolRun format =
            test::runTool("ffprobe", {"-v", "error", "-show_format", "-show_streams", destination});
        // The report covers the tags of the container and of the streams, so the title is searched
        // for in both. It is a check apart from videoMetadataTags, which belongs to the code under
        // test.
        EXPECT_FALSE(format.output.contains("Holiday")) << "the movie's title is gone";
    } else {
        EXPECT_EQ(testsupport::archiveErrorOf([&] { sanitizeVideoBlocking(source, destination); }),
                  ArchiveError::metadataSanitizationFailed);
        EXPECT_FALSE(QFile::exists(destination));
    }
    // Hidden entries are listed too, so a working file with a dot name would be noticed. For a
    // kept .mp4 case the four names are chapters.txt, clean.mp4, in.mp4 and subtitles.srt.
    QStringList expected{c.source, "chapters.txt", "subtitles.srt"};
    if (c.kept) expected << c.destination;
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected)
        << "no partial copy stays";
}

// Five cases must keep everything and the last must fail. The last two cross container and
// extension: a QuickTime movie named .mp4 and an MPEG-4 file named .mov.
INSTANTIATE_TEST_SUITE_P(
    Movies, MovieContentKeepingTest,
    ::testing::Values(
        // Subtitles off but forced, a commentary track that is off.
        ContentCase{"RolesInMp4",
                    "in.mp4",
                    "mp4",
                    {"-disposition:a:0", "default", "-disposition:a:1", "comment", "-disposition:s:0", "forced"},
                    "clean.mp4",
                    true},
        ContentCase{"RolesInM4v",
                    "in.m4v",
                    "mp4",
                    {"-disposition:a:0", "default", "-disposition:a:1", "dub", "-disposition:s:0", "default+forced"},
                    "clean.m4v",
                    true},
        // Nothing switched on: every track stays off.
        ContentCase{
            "AllOffInMp4",
            "in.mp4",
            "mp4",
            {"-disposition:v:0", "0", "-disposition:a:0", "0", "-disposition:a:1", "0", "-disposition:s:0", "0"},
            "clean.mp4",
            true},
        ContentCase{"SubtitlesOffInMov",
                    "in.mov",
                    "mov",
                    {"-disposition:a:1", "0", "-disposition:s:0", "0"},
                    "clean.mov",
                    true},
        ContentCase{"QuickTimeNamedMp4", "in.mp4", "mov", {"-disposition:a:1", "0"}, "clean.mp4", true},
        // An MPEG-4 file named .mov: a QuickTime movie cannot say that subtitles are forced.
        ContentCase{"ForcedSubtitlesInMov", "in.mov", "mp4", {"-disposition:s:0", "forced"}, "clean.mov", false}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra
