#pragma once

// Movies made by FFmpeg's command-line tools for the tests, and what ffprobe and exiftool see in them.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "support/ToolRun.h"

namespace nuvra::test {

// What a made movie carries: a test pattern with a sine tone, and the metadata asked for.
struct MovieRecipe {
    QStringList metadata;         // "title=Holiday", given to ffmpeg's -metadata
    bool cover = false;           // a PNG cover picture as an attached-picture track
    int frames = 10;              // of 160x120 video at 10 frames a second
    QStringList outputArguments;  // anything else for the output, such as "-brand" "mp42"
};

// Makes the movie at `path`, its container chosen by ffmpeg from the extension. Fails the test when
// ffmpeg fails.
void makeMovie(const QString& path, const MovieRecipe& recipe);

// Writes a display matrix that turns the picture by 90 degrees into the first track header of `path`.
void rotateFirstTrack(const QString& path);

struct ProbedStream {
    QString codecType;
    QString codecName;
    qint64 packets = 0;
    bool attachedPicture = false;
    int rotation = 0;
    QJsonObject tags;
};

struct ProbedMovie {
    QJsonObject formatTags;
    QList<ProbedStream> streams;
    QByteArray text;  // the whole report, for searching
};

// ffprobe -show_format -show_streams -count_packets, read from its JSON report.
ProbedMovie probeMovie(const QString& path);

// Everything exiftool reads from the file, one "[group] tag : value" line each.
QByteArray exifToolReport(const QString& path);

}  // namespace nuvra::test
