#pragma once

#include <QByteArray>
#include <QString>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// What a re-encode carries over from its source: the orientation, and in the standard mode the ICC
// profile. In the aggressive mode the pixels are first converted to sRGB and the profile is dropped.
struct ReencodeOptions {
    bool aggressive = false;
    // Decodes every image as the copy would, but converts, encodes and writes nothing (the conversion to
    // sRGB never fails): whether the re-encode can read the picture, at the cost of its decoding alone.
    bool trial = false;
};

// Each writes a freshly encoded copy of the picture at `destination` (which must not exist) in the same
// format (nothing in a trial). Throws ArchiveError::metadataSanitizationFailed when the source cannot be
// decoded or the copy cannot be written; the caller removes the destination on failure.
void reencodeJpeg(Bytes source, const QString& destination, ReencodeOptions options);
void reencodePng(Bytes source, const QString& destination, ReencodeOptions options);
void reencodeTiff(Bytes source, const QString& destination, ReencodeOptions options);
void reencodeHeic(Bytes source, const QString& destination, ReencodeOptions options);

}  // namespace nuvra::pictures
