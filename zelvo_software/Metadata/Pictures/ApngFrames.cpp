/*
 * Takes an animated PNG apart into frames and puts re-encoded frames together as a new animation.
 * readApng checks the chunk order and keeps each frame's control and still compressed data,
 * framePng wraps one frame as a PNG of its own, and assembleApng joins the encoded results under
 * the original canvas size and timing. Sequence numbers are dropped on reading and counted afresh
 * on writing. A picture without animation gives no value, while a broken animation throws.
 */
#include "Metadata/Pictures/ApngFrames.h"

#include <QtEndian>

#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

constexpr qsizetype kHeaderBytes = 13;
constexpr qsizetype kAnimationControlBytes = 8;
constexpr qsizetype kFrameControlBytes = 26;  // with its sequence number
// No data, at an address: zlib's CRC of a null pointer is its initial value, not the CRC of nothing.
constexpr QByteArrayView kNoData("");

[[noreturn]] void unreadableAnimation() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

// Makes a deep copy, so the animation does not depend on the file's bytes staying mapped.
QByteArray asBytes(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())}; }

quint32 bigEndianAt(QByteArrayView bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.data() + at); }

QByteArray bigEndianWord(quint32 value) {
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

// The frame's size and place, checked against the canvas.
ApngFrame frameFrom(QByteArrayView control, quint32 canvasWidth, quint32 canvasHeight) {
    if (control.size() != kFrameControlBytes) unreadableAnimation();
    const quint32 width = bigEndianAt(control, 4), height = bigEndianAt(control, 8);
    // The offsets are checked against the canvas before they are subtracted, so the unsigned
    // differences cannot wrap. On a canvas 100 wide, x = 90 leaves 10, and a width of 20 is
    // refused.
    const quint32 x = bigEndianAt(control, 12), y = bigEndianAt(control, 16);
    if (width == 0 || height == 0 || x > canvasWidth || y > canvasHeight || width > canvasWidth - x ||
        height > canvasHeight - y)
        unreadableAnimation();
    // Cutting the sequence number leaves 22 bytes, from the frame's size to its blend mode;
    // assembleApng puts a new number in front.
    return {control.sliced(4).toByteArray(), {}, int(width), int(height)};
}

}  // namespace

std::optional<ApngAnimation> readApng(Bytes file) {
    ApngAnimation animation;
    std::optional<quint32> declaredFrames;
    bool sawImageData = false;
    const bool wellFormed = walkPngChunks(file, [&](const PngChunk& chunk) {
        const QByteArrayView data(chunk.data.data(), qsizetype(chunk.data.size()));
        const size_t frames = animation.frames.size();
        if (chunk.type == "IHDR") {
            animation.header = asBytes(chunk.data);
        } else if (chunk.type == "PLTE") {
            animation.palette = asBytes(chunk.data);
        } else if (chunk.type == "tRNS") {
            animation.transparency = asBytes(chunk.data);
        } else if (chunk.type == "acTL" && !sawImageData && !declaredFrames) {
            // Only the first acTL ahead of the image data counts. One that comes after an IDAT
            // leaves declaredFrames empty, and the picture is treated as a still.
            if (data.size() != kAnimationControlBytes) unreadableAnimation();
            declaredFrames = bigEndianAt(data, 0);
            animation.plays = bigEndianAt(data, 4);
        } else if (!declaredFrames) {
            if (chunk.type == "IDAT") sawImageData = true;
        } else if (chunk.type == "fcTL") {
            // The header's size is checked here because the canvas width and height are read from
            // it next.
            if (animation.header.size() != kHeaderBytes || frames >= size_t(kMaxImagesPerFile)) unreadableAnimation();
            animation.frames.push_back(
                frameFrom(data, bigEndianAt(animation.header, 0), bigEndianAt(animation.header, 4)));
        } else if (chunk.type == "IDAT") {
            // The default image: the first frame when its control came first, else an image of its own.
            if (!sawImageData) animation.defaultImageIsFrame = frames == 1;
            // An IDAT may not follow a second fcTL, nor may the default image change its role
            // midway: if its first IDAT came before any fcTL, another one after the first fcTL is
            // refused.
            if (frames > 1 || (frames == 1) != animation.defaultImageIsFrame) unreadableAnimation();
            (frames == 1 ? animation.frames.front().data : animation.hiddenDefaultImage).append(data.toByteArray());
            sawImageData = true;
        } else if (chunk.type == "fdAT") {
            // While the default image is the only frame, its data may come from IDAT alone, so an
            // fdAT needs a further fcTL first. The four bytes are the chunk's sequence number.
            if (frames == 0 || !sawImageData || data.size() < 4 || (frames == 1 && animation.defaultImageIsFrame))
                unreadableAnimation();
            animation.frames.back().data.append(data.sliced(4).toByteArray());
        }
    });
    // Tested before wellFormed, so a damaged file without an animation gives no value instead of
    // throwing.
    if (!declaredFrames) return std::nullopt;
    if (!wellFormed || !sawImageData || animation.frames.empty() || animation.frames.size() != *declaredFrames)
        unreadableAnimation();
    // A default image that is a frame fills the canvas from its corner.
    if (animation.defaultImageIsFrame &&
        animation.frames.front().control.left(16) != animation.header.left(8) + QByteArray(8, '\0'))
        unreadableAnimation();
    // Catches an fcTL that no image data followed, which the frame count alone would accept.
    for (const ApngFrame& frame : animation.frames)
        if (frame.data.isEmpty()) unreadableAnimation();
    return animation;
}

QByteArray framePng(const ApngAnimation& animation, const ApngFrame& frame) {
    // Only width and height change, as the frames of an animation share the canvas's bit depth and
    // colour type.
    QByteArray header = animation.header;
    qToBigEndian(quint32(frame.width), header.data());
    qToBigEndian(quint32(frame.height), header.data() + 4);
    QByteArray png(kPngSignature.data(), qsizetype(kPngSignature.size()));
    png.append(makePngChunk("IHDR", header));
    // PNG wants the palette before the transparency, and both before the image data.
    if (!animation.palette.isEmpty()) png.append(makePngChunk("PLTE", animation.palette));
    if (!animation.transparency.isEmpty()) png.append(makePngChunk("tRNS", animation.transparency));
    png.append(makePngChunk("IDAT", frame.data));
    png.append(makePngChunk("IEND", kNoData));
    return png;
}

QByteArray assembleApng(const ApngAnimation& animation, const std::vector<QByteArray>& encodedFrames,
                        const QByteArray& colourChunks) {
    // With a hidden default image, encodedFrames[0] is that image and frame i sits at i + 1, so
    // three frames need four encoded pictures.
    const size_t hidden = animation.defaultImageIsFrame ? 0 : 1;
    if (encodedFrames.size() != animation.frames.size() + hidden) unreadableAnimation();
    // Each encoded frame's header (its depth and colour type) and its image data chunks.
    QByteArray header;
    std::vector<std::vector<QByteArray>> imageData(encodedFrames.size());
    for (size_t i = 0; i < encodedFrames.size(); ++i) {
        walkPngChunks(bytesOf(encodedFrames[i]), [&](const PngChunk& chunk) {
            if (chunk.type == "IHDR") {
                const QByteArray shape = asBytes(chunk.data).sliced(8);
                // The size comes from the original canvas, since an encoded frame states its own.
                // The other five bytes must be equal in all the encoded pictures, because the
                // animation has a single IHDR to describe them.
                if (header.isEmpty()) header = animation.header.left(8) + shape;
                if (header.sliced(8) != shape) unreadableAnimation();
            } else if (chunk.type == "IDAT") {
                imageData[i].push_back(asBytes(chunk.data));
            }
        });
        if (imageData[i].empty()) unreadableAnimation();
    }
    QByteArray png(kPngSignature.data(), qsizetype(kPngSignature.size()));
    png.append(makePngChunk("IHDR", header));
    png.append(colourChunks);
    png.append(makePngChunk("acTL", bigEndianWord(quint32(animation.frames.size())) + bigEndianWord(animation.plays)));
    // fcTL and fdAT draw on one counter and IDAT takes no number. Two frames of one chunk each,
    // the first being the default image, give fcTL 0, IDAT, fcTL 1, fdAT 2.
    quint32 sequence = 0;
    // Written before the first fcTL, which is what marks the image as not being part of the
    // animation.
    if (hidden)
        for (const QByteArray& data : imageData[0]) png.append(makePngChunk("IDAT", data));
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        png.append(makePngChunk("fcTL", bigEndianWord(sequence++) + animation.frames[i].control));
        const bool defaultImage = i == 0 && !hidden;
        for (const QByteArray& data : imageData[i + hidden])
            png.append(defaultImage ? makePngChunk("IDAT", data)
                                    : makePngChunk("fdAT", bigEndianWord(sequence++) + data));
    }
    png.append(makePngChunk("IEND", kNoData));
    return png;
}

}  // namespace nuvra::pictures
