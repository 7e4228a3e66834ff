#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// One frame of an animated PNG: its control data (fcTL without the sequence number: size, offset, delay,
// disposal and blending) and its compressed image data, the IDAT or fdAT payloads joined.
struct ApngFrame {
    QByteArray control;
    QByteArray data;
    int width = 0;
    int height = 0;
};

// What an animated PNG holds beside its colour description.
struct ApngAnimation {
    QByteArray header;        // IHDR's data
    QByteArray palette;       // PLTE's data, if any
    QByteArray transparency;  // tRNS's data, if any
    quint32 plays = 0;        // acTL's play count
    bool defaultImageIsFrame = true;
    QByteArray hiddenDefaultImage;  // the IDAT data when the default image is not a frame
    std::vector<ApngFrame> frames;
};

// The animation of a PNG file; nothing for a still picture (no acTL before its image data). Throws
// ArchiveError::metadataSanitizationFailed for an animation that cannot be read: frames that do not match
// their count, lie outside the canvas or have no data, or more frames than a file may hold.
std::optional<ApngAnimation> readApng(Bytes file);

// A still PNG of the frame's size that holds its data, for the decoder.
QByteArray framePng(const ApngAnimation& animation, const ApngFrame& frame);

// The animation written again from frames encoded afresh: `encodedFrames` are whole PNG files, one for
// each frame (and first for the hidden default image, when there is one), all of one depth and colour type;
// `colourChunks` go after the header.
QByteArray assembleApng(const ApngAnimation& animation, const std::vector<QByteArray>& encodedFrames,
                        const QByteArray& colourChunks);

}  // namespace nuvra::pictures
