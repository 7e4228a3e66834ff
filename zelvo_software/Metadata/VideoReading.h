#pragma once

#include <QString>

#include "Metadata/MetadataFindings.h"

namespace nuvra {

// How the readers' dispatch (MetadataSanitizer, MetadataAuditEntries) reads a movie. The movie code and
// FFmpeg's libraries are a library of their own that only the program reading movies links; that program
// installs the movie code's reading (ffmpegVideoReading) before it reads a file. Any other program, the
// child that reads pictures and documents among them, keeps the default: a movie is a file it cannot read,
// never one it passes.
class VideoReading {
public:
    virtual ~VideoReading() = default;

    // As videoMetadataFindings.
    virtual MetadataFindings findings(const QString& filePath) const = 0;
    // As sanitizeVideoBlocking.
    virtual bool sanitize(const QString& sourcePath, const QString& destinationPath) const = 0;

    // What this process reads movies with.
    static const VideoReading& installed();
    // First thing in a program's main, before any file is read; `reading` lives as long as the process.
    static void install(const VideoReading& reading);
};

}  // namespace nuvra
