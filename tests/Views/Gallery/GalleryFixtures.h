#pragma once

// Small files of every kind the gallery draws, made in the test: pictures by Qt and ImageMagick (GIF and
// WebP) or libheif's heif-enc (HEIC), a PDF document by Qt's PDF writer.

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace nuvra::testing {

// A 64 x 48 picture of coloured stripes encoded by its extension: png, jpg, gif, webp, heic.
QByteArray galleryPicture(const QString& extension);
// The PNG picture above grown to exactly `size` bytes by a private ancillary chunk, which decoders skip.
QByteArray galleryPictureOfSize(qsizetype size);
// The PNG picture above with `words` in a private chunk.
QByteArray galleryPictureCarrying(const QByteArray& words);
// A PNG picture `side` pixels square whose RGBA pixels repeat `run` (4 bytes a pixel, `side` a multiple of
// its pixels) throughout.
QByteArray galleryPictureOfPixels(const QByteArray& run, int side);
// A one-page PDF document with a line of text.
QByteArray galleryPdf();
// A one-page PDF document whose page shows `words` (printable, no parentheses or backslash), uncompressed.
QByteArray galleryPdfCarrying(const QByteArray& words);
// The same page `pages` times.
QByteArray galleryPdfOfPages(int pages);
// This process's children that draw for the gallery (nuvra-preview-worker), by their process ids.
QList<pid_t> galleryChildren();

}  // namespace nuvra::testing
