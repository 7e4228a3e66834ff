#pragma once

#include <QString>
#include <QStringList>

#include "Metadata/MetadataFindings.h"
#include "Metadata/VideoReading.h"

namespace nuvra {

// Finding labels of a movie (mov, mp4, m4v), in the current language; empty when none or unreadable.
// Never throws.
QStringList videoMetadataTags(const QString& filePath);

// The same labels, or unreadable for a movie whose boxes cannot be walked (no movie box, a box that claims
// more than its parent holds); with labels, uncopyable when the scrub could make no copy of it (a track the
// copy cannot carry). Nothing for another extension. Never throws (but cancellation).
MetadataFindings videoMetadataFindings(const QString& filePath);

// Writes a remuxed copy of a movie without metadata at destinationPath and returns true; false and nothing
// written for any other extension. Blocks the calling thread; stops when the thread's current
// cancellation token is cancelled (TaskCancelled). Throws ArchiveError::metadataSanitizationFailed for a
// movie that cannot be read, for one with a track the destination's type cannot keep, and for a copy that
// is not proven clean or lacks a track of the source; SystemError when the copy cannot be written. Nothing is left at destinationPath after a failure.
bool sanitizeVideoBlocking(const QString& sourcePath, const QString& destinationPath);

// The two above, for the readers' dispatch of a program that reads movies (VideoReading::install).
const VideoReading& ffmpegVideoReading();

}  // namespace nuvra
