#pragma once

#include <QString>

namespace nuvra {

// Movies are told apart by the lower-cased path extension alone: "mov", "mp4" and "m4v".
bool isMovieFile(const QString& path);

// How a scrubbed copy is written: the FFmpeg muxer and, where the muxer's own differs, the major brand.
struct MovieOutputFormat {
    const char* muxer;
    const char* majorBrand;  // nullptr: the muxer's own
};

// Chosen by the destination's extension: "mov" a QuickTime movie, "m4v" an Apple M4V file, anything else
// an MPEG-4 file.
MovieOutputFormat movieOutputFormat(const QString& destinationPath);

}  // namespace nuvra
