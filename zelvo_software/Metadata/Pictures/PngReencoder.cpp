/*
 * Writes a new PNG from the decoded pixels of a source, still or animated. The chunks to carry
 * over are gathered first: colour information, the ICC profile and the orientation. Then the still
 * image, or each frame of the animation, is decoded and encoded again, and the gathered chunks are
 * added to the result. A trial run stops after decoding and writes nothing.
 */
#include <QtEndian>
#include <algorithm>
#include <array>

#include "Metadata/Pictures/ApngFrames.h"
#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/OrientationExif.h"
#include "Metadata/Pictures/PictureEncoding.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Metadata/Pictures/PngCodec.h"
#include "Metadata/Pictures/PngIccProfile.h"
#include "Metadata/Pictures/SrgbConversion.h"

namespace nuvra::pictures {
namespace {

// Chunks that say how the stored samples look; they go with the samples unless these were converted.
constexpr std::array<std::string_view, 3> kColourChunks = {"cHRM", "gAMA", "sRGB"};

// Copies the chunks whole, with length and CRC, so they can be inserted as they are.
QByteArray colourChunks(Bytes file) {
    QByteArray chunks;
    walkPngChunks(file, [&](const PngChunk& chunk) {
        if (std::find(kColourChunks.begin(), kColourChunks.end(), chunk.type) != kColourChunks.end())
            chunks.append(reinterpret_cast<const char*>(chunk.bytes.data()), qsizetype(chunk.bytes.size()));
    });
    return chunks;
}

// An orientation of 1 counts as not found yet, so the first eXIf chunk that gives another value
// decides.
int pngOrientation(Bytes file) {
    int orientation = 1;
    walkPngChunks(file, [&](const PngChunk& chunk) {
        if (chunk.type == "eXIf" && orientation == 1) orientation = exifOrientation(chunk.data);
    });
    return orientation;
}

// The pixels as the copy stores them: in the aggressive mode in sRGB, converted from the profile.
QByteArray encodedAgain(Bytes png, const QByteArray& profile, ReencodeOptions options) {
    PixelBuffer pixels = decodePng(png);
    // Decoding comes first even in a trial, because its exception is how an undecodable picture
    // shows.
    if (options.trial) return {};
    if (options.aggressive && !profile.isEmpty()) pixels = convertToSrgb(std::move(pixels), bytesOf(profile));
    return encodePng(pixels);
}

}  // namespace

void reencodePng(Bytes source, const QString& destination, ReencodeOptions options) {
    const QByteArray profile = pngIccProfile(source);
    QByteArray chunks;
    if (options.aggressive && !profile.isEmpty()) {
        // The samples are converted to sRGB in this case, so the source's cHRM, gAMA and profile
        // would describe them wrongly and are left out.
        chunks.append(makePngChunk("sRGB", QByteArrayView("\0", 1)));  // perceptual, as converted
    } else {
        chunks.append(colourChunks(source));
        if (!options.aggressive && !profile.isEmpty()) chunks.append(pngIccChunk(profile));
    }
    // The pixels are not rotated, so the orientation has to travel with the copy.
    if (const int orientation = pngOrientation(source); orientation != 1) {
        chunks.append(makePngChunk("eXIf", orientationOnlyExif(orientation)));
    }
    const std::optional<ApngAnimation> animation = readApng(source);
    if (!animation) {
        const QByteArray encoded = encodedAgain(source, profile, options);
        if (!options.trial) writeNewFile(destination, withChunksAfterHeader(encoded, chunks));
        return;
    }
    // Every frame is decoded and encoded again alone, and the animation put together around them.
    std::vector<QByteArray> frames;
    // A default image outside the animation is encoded too and goes first in `frames`, ahead of
    // the animation's own frames.
    if (!animation->defaultImageIsFrame) {
        // It has no frame rectangle to take a size from, so width and height come from the first
        // eight header bytes, both big-endian.
        const ApngFrame hidden{{},
                               animation->hiddenDefaultImage,
                               int(qFromBigEndian<quint32>(animation->header.data())),
                               int(qFromBigEndian<quint32>(animation->header.data() + 4))};
        frames.push_back(encodedAgain(bytesOf(framePng(*animation, hidden)), profile, options));
    }
    for (const ApngFrame& frame : animation->frames)
        frames.push_back(encodedAgain(bytesOf(framePng(*animation, frame)), profile, options));
    // By now each frame has been decoded, so a trial also finds damage in a late frame.
    if (options.trial) return;
    writeNewFile(destination, assembleApng(*animation, frames, chunks));
}

}  // namespace nuvra::pictures
