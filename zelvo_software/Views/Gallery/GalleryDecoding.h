#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <exception>

namespace nuvra {

// Turning a previewed file's bytes into something to show, without touching the disk.
namespace GalleryDecoding {

// The most memory one decoded picture may take; a larger picture is not decoded (it shows as text).
inline constexpr int kDecodedPictureLimitMiB = 256;

// The picture in `bytes` for a lower-cased picture extension; a null image when the bytes do not decode
// or the picture is larger than the limit. HEIC goes through libheif, WebP through libwebp, the others
// through QImageReader.
QImage decodePicture(const QByteArray& bytes, const QString& extension);
// UTF-8, else ISO Latin-1, else a placeholder.
QString textPreview(const QByteArray& bytes);
// What a failed read says, through the string table.
QString failureDescription(const std::exception_ptr& error);

}  // namespace GalleryDecoding

}  // namespace nuvra
