/*
 * Movies are made, altered and read back here through command-line tools, so that tests can
 * compare the movie code with independent readers. ffmpeg writes a file from a recipe, and the
 * rotation is then patched into that finished file in place. ffprobe's JSON becomes plain structs,
 * while exiftool's text is returned as it is. A tool that fails marks the running test as failed,
 * but the reading functions still return what they have.
 */
#include "Metadata/MovieFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>

namespace nuvra::test {

void makeMovie(const QString& path, const MovieRecipe& recipe) {
    // Ten frames make one second; dividing by 10.0 keeps fractions, so 15 frames give 1.5 seconds.
    const double seconds = recipe.frames / 10.0;
    QStringList arguments{"-hide_banner", "-loglevel", "error", "-y",
                          "-f",           "lavfi",     "-i",    "testsrc=size=160x120:rate=10",
                          "-f",           "lavfi",     "-i",    "sine=frequency=440:sample_rate=22050"};
    // The cover is input 2 and becomes the second video track, so the later options address it as
    // v:1. All three cover blocks must agree on that.
    if (recipe.cover)
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << "testsrc=size=64x48:rate=1";
    arguments << "-map"
              << "0:v"
              << "-map"
              << "1:a";
    if (recipe.cover)
        arguments << "-map"
                  << "2:v"
                  << "-frames:v:1"
                  << "1";
    // The frame limit holds for the main picture only; -t is what ends the tone.
    arguments << "-frames:v:0" << QString::number(recipe.frames) << "-t" << QString::number(seconds) << "-c:v:0"
              << "mpeg4"
              << "-c:a"
              << "aac";
    if (recipe.cover)
        arguments << "-c:v:1"
                  << "png"
                  << "-disposition:v:1"
                  << "attached_pic";
    for (const QString& item : recipe.metadata) arguments << "-metadata" << item;
    arguments << recipe.outputArguments << path;
    const ToolRun run = runTool(QStringLiteral("ffmpeg"), arguments);
    ASSERT_EQ(run.exitCode, 0) << "ffmpeg could not make " << path.toStdString();
}

void rotateFirstTrack(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype header = bytes.indexOf("tkhd");
    ASSERT_GT(header, 0);
    // Version 1 stores wider times and duration, which would put the matrix 12 bytes further on,
    // and the write below would hit other fields.
    ASSERT_EQ(bytes[header + 4], 0) << "a version 0 track header";
    // Version and flags, two times, track, reserved, duration, 8 reserved, layer, group, volume, reserved.
    const qsizetype matrix = header + 4 + 40;
    const qint32 turned[9] = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
    for (int i = 0; i < 9; ++i) qToBigEndian(turned[i], bytes.data() + matrix + 4 * i);
    // Reading left the position at the end, so without the seek the bytes would be appended. The
    // length is unchanged, so no box size or offset needs correcting.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

ProbedMovie probeMovie(const QString& path) {
    const ToolRun run = runTool(QStringLiteral("ffprobe"), {"-v", "error", "-show_format", "-show_streams",
                                                            "-count_packets", "-of", "json", path});
    ProbedMovie movie;
    EXPECT_EQ(run.exitCode, 0) << "ffprobe could not read " << path.toStdString();
    movie.text = run.output;
    // Output that is not JSON gives an empty object, and the caller gets a movie without streams.
    const QJsonObject report = QJsonDocument::fromJson(run.output).object();
    movie.formatTags = report.value("format").toObject().value("tags").toObject();
    for (const QJsonValue& value : report.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        ProbedStream probed;
        probed.codecType = stream.value("codec_type").toString();
        probed.codecName = stream.value("codec_name").toString();
        // ffprobe writes this count as a JSON string, so it is read as text first; a missing count
        // becomes 0.
        probed.packets = stream.value("nb_read_packets").toString().toLongLong();
        probed.attachedPicture = stream.value("disposition").toObject().value("attached_pic").toInt() != 0;
        probed.tags = stream.value("tags").toObject();
        // Only a side data entry with a rotation counts; without one the value stays 0.
        for (const QJsonValue& side : stream.value("side_data_list").toArray())
            if (side.toObject().contains("rotation")) probed.rotation = side.toObject().value("rotation").toInt();
        movie.streams.append(probed);
    }
    return movie;
}

QByteArray exifToolReport(const QString& path) {
    const ToolRun run = runTool(QStringLiteral("exiftool"), {"-a", "-u", "-G1", "-s", path});
    EXPECT_EQ(run.exitCode, 0) << "exiftool could not read " << path.toStdString();
    return run.output;
}

}  // namespace nuvra::test
