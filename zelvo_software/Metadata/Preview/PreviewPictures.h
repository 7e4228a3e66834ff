#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace nuvra {

// The gallery's pictures, decoded in its child (never in the process that holds the keys).
namespace PreviewPictures {

// The most memory one decoded picture may take; a larger picture is not decoded.
inline constexpr int kDecodedPictureLimitMiB = 256;

// The picture in `bytes` for a lower-cased picture extension; a null image when the bytes do not decode
// or the picture is larger than the limit. HEIC goes through libheif, WebP through libwebp, the others
// through QImageReader.
QImage decodePicture(const QByteArray& bytes, const QString& extension);
// `image` scaled down, its aspect ratio kept, to fit `bound` (never up), as 8-bit RGBA.
QImage fittedInto(const QImage& image, QSize bound);

}  // namespace PreviewPictures

}  // namespace nuvra
