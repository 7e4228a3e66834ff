// A scrubbed movie keeps every video, audio and subtitle track of its source, or is no scrubbed movie at
// all. Linear PCM, which an MPEG-4 file cannot hold, goes in as Apple Lossless with every sample kept; a
// track that cannot be kept either way makes the scrub fail, and nothing is left behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Metadata/MovieFixtures.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

using test::probeMovie;

struct TrackMix {
    const char* name;
    const char* source;
    const char* sourceMuxer;  // "mov" writes a QuickTime file whatever its name, as some cameras do
    QStringList codecs;       // ffmpeg's codec options for the source's streams
    int audioTracks;
    bool subtitles;
    const char* destination;
    bool kept;                  // false: the output type cannot hold a track, so the scrub is refused
    const char* copiedAudio{};  // the audio codec of the copy, when not the source's
};

void PrintTo(const TrackMix& mix, std::ostream* os) { *os << mix.name; }

void makeMix(const QString& dir, const TrackMix& mix) {
    const QString subtitles = QDir(dir).filePath("subtitles.srt");
    QFile srt(subtitles);
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    srt.write("1\n00:00:00,000 --> 00:00:00,800\nHello\n\n");
    srt.close();
    QStringList arguments{"-hide_banner", "-loglevel", "error", "-y",
                          "-f",           "lavfi",     "-i",    "testsrc=size=160x120:rate=10"};
    for (int i = 0; i < mix.audioTracks; ++i)
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QString("sine=frequency=%1:sample_rate=22050").arg(440 + 110 * i);
    if (mix.subtitles) arguments << "-i" << subtitles;
    arguments << "-map"
              << "0:v";
    for (int i = 0; i < mix.audioTracks; ++i) arguments << "-map" << QString("%1:a").arg(i + 1);
    if (mix.subtitles) arguments << "-map" << QString("%1:s").arg(mix.audioTracks + 1);
    arguments << "-t"
              << "1"
              << "-metadata"
              << "title=Holiday at the lake" << mix.codecs << "-f" << mix.sourceMuxer << QDir(dir).filePath(mix.source);
    const test::ToolRun run = test::runTool("ffmpeg", arguments);
    ASSERT_EQ(run.exitCode, 0) << "ffmpeg could not make " << mix.name;
}

// Type, codec and packet count of each played track; PCM audio, which the copy holds as `pcmCodec`, by
// that codec alone.
QStringList trackList(const test::ProbedMovie& movie, const char* pcmCodec) {
    QStringList tracks;
    for (const test::ProbedStream& stream : movie.streams) {
        if (stream.attachedPicture || stream.codecType == "data") continue;
        if (pcmCodec && stream.codecType == "audio" &&
            (stream.codecName.startsWith("pcm_") || stream.codecName == pcmCodec))
            tracks << stream.codecType + "/" + pcmCodec;
        else
            tracks << stream.codecType + "/" + stream.codecName + "/" + QString::number(stream.packets);
    }
    return tracks;
}

// A digest of every sample of one audio track as 32-bit integers, however the file stores them.
std::string audioDigest(const QString& path, int track) {
    const test::ToolRun run = test::runTool("ffmpeg", {"-v", "error", "-i", path, "-map", QString("0:a:%1").arg(track),
                                                       "-c:a", "pcm_s32le", "-f", "md5", "-"});
    EXPECT_EQ(run.exitCode, 0) << "ffmpeg could not decode the audio of " << path.toStdString();
    return run.output.trimmed().toStdString();
}

class MovieTrackKeepingTest : public ::testing::TestWithParam<TrackMix> {};

TEST_P(MovieTrackKeepingTest, TheCopyHasEveryTrackOrTheScrubIsRefused) {
    const TrackMix& mix = GetParam();
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(makeMix(dir.path(), mix));
    const QString source = dir.filePath(mix.source);
    const QString destination = dir.filePath(mix.destination);
    const QStringList before = trackList(probeMovie(source), nullptr);
    ASSERT_EQ(before.size(), 1 + mix.audioTracks + (mix.subtitles ? 1 : 0));

    if (mix.kept) {
        ASSERT_TRUE(sanitizeVideoBlocking(source, destination));
        const test::ProbedMovie copy = probeMovie(destination);
        EXPECT_EQ(trackList(copy, mix.copiedAudio), trackList(probeMovie(source), mix.copiedAudio));
        EXPECT_TRUE(videoMetadataTags(destination).isEmpty());
        EXPECT_FALSE(copy.text.contains("Holiday"));
        for (int track = 0; track < mix.audioTracks; ++track)
            EXPECT_EQ(audioDigest(destination, track), audioDigest(source, track)) << "audio track " << track;
    } else {
        EXPECT_EQ(testsupport::archiveErrorOf([&] { sanitizeVideoBlocking(source, destination); }),
                  ArchiveError::metadataSanitizationFailed);
        EXPECT_FALSE(QFile::exists(destination));
    }
    QStringList expected{mix.source, "subtitles.srt"};
    if (mix.kept) expected << mix.destination;
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected)
        << "no partial copy stays";
}

// A video's timecode track is made again in the copy, starting at the same timecode; nothing else of the
// source's metadata comes with it.
TEST(MovieTimecodeTest, TheCopyKeepsTheTimecodeTrack) {
    const auto timecodes = [](const test::ProbedMovie& movie) {
        QStringList found;
        for (const test::ProbedStream& stream : movie.streams)
            if (stream.codecType == "data") found << stream.tags.value("timecode").toString();
        return found;
    };
    for (const char* extension : {"mov", "mp4"}) {
        SCOPED_TRACE(extension);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("in.") + extension);
        const QString destination = dir.filePath(QStringLiteral("clean.") + extension);
        test::makeMovie(source, {{"title=Holiday at the lake"}, false, 10, {"-timecode", "01:00:00:00"}});
        const QStringList before = timecodes(probeMovie(source));
        ASSERT_EQ(before.size(), 1) << "ffmpeg made no timecode track";

        ASSERT_TRUE(sanitizeVideoBlocking(source, destination));
        const test::ProbedMovie copy = probeMovie(destination);
        EXPECT_EQ(timecodes(copy), before);
        EXPECT_EQ(trackList(copy, nullptr), trackList(probeMovie(source), nullptr));
        EXPECT_TRUE(videoMetadataTags(destination).isEmpty());
        EXPECT_FALSE(copy.text.contains("Holiday"));
    }
}

const QStringList h264{"-c:v", "libx264", "-pix_fmt", "yuv420p"};

INSTANTIATE_TEST_SUITE_P(
    Mixes, MovieTrackKeepingTest,
    ::testing::Values(TrackMix{"LpcmInMp4", "in.mp4", "mov", h264 + QStringList{"-c:a", "pcm_s16le"}, 1, false,
                               "clean.mp4", true, "alac"},
                      TrackMix{"BigEndianLpcmInMp4", "in.mov", "mov", h264 + QStringList{"-c:a", "pcm_s16be"}, 1, false,
                               "clean.mp4", true, "alac"},
                      TrackMix{"Lpcm24InM4v", "in.mov", "mov", h264 + QStringList{"-c:a", "pcm_s24le", "-ac", "2"}, 1,
                               false, "clean.m4v", true, "alac"},
                      TrackMix{"LpcmAndAacWithSubtitlesInMp4", "in.mov", "mov",
                               h264 + QStringList{"-c:a:0", "pcm_s16le", "-c:a:1", "aac", "-c:s", "mov_text"}, 2, true,
                               "clean.mp4", true, "alac"},
                      // Apple Lossless holds at most 24 bits, and no floating-point samples.
                      TrackMix{"FloatPcmInMp4", "in.mp4", "mov", h264 + QStringList{"-c:a", "pcm_f32le"}, 1, false,
                               "clean.mp4", false},
                      TrackMix{"Lpcm32InMp4", "in.mp4", "mov", h264 + QStringList{"-c:a", "pcm_s32le"}, 1, false,
                               "clean.mp4", false},
                      TrackMix{"LpcmAndSubtitlesInMov", "in.mov", "mov",
                               h264 + QStringList{"-c:a", "pcm_s16le", "-c:s", "mov_text"}, 1, true, "clean.mov", true},
                      TrackMix{"AacAndSubtitlesInMp4", "in.mp4", "mp4",
                               h264 + QStringList{"-c:a", "aac", "-c:s", "mov_text"}, 1, true, "clean.mp4", true},
                      TrackMix{"TwoAudioTracksInM4v", "in.m4v", "mp4",
                               h264 + QStringList{"-c:a", "aac", "-c:s", "mov_text"}, 2, true, "clean.m4v", true},
                      TrackMix{"SubtitlesWithoutAudio", "in.mov", "mov", h264 + QStringList{"-c:s", "mov_text"}, 0,
                               true, "clean.mp4", true}),
    [](const ::testing::TestParamInfo<TrackMix>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra
