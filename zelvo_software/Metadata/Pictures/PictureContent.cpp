/*
 * Picks the metadata reader by the signature found in the bytes, not by a file name, and returns
 * that reader's findings.
 */
#include "Metadata/Pictures/PictureContent.h"

#include "Metadata/Pictures/HeifMetadata.h"
#include "Metadata/Pictures/JpegMetadata.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Metadata/Pictures/PngMetadata.h"
#include "Metadata/Pictures/TiffMetadata.h"

namespace nuvra::pictures {

PictureFindings pictureFindings(Bytes bytes) {
    // Bytes of no handled format are no picture: they carry no picture metadata.
    const std::optional<PictureFormat> format = sniffPictureFormat(bytes);
    // Unrecognised bytes give findings with no flag set, `unreadable` included, so they look the
    // same as a picture without metadata.
    if (!format) return {};
    switch (*format) {
        case PictureFormat::jpeg:
            return jpegFindings(bytes);
        case PictureFormat::png:
            return pngFindings(bytes);
        case PictureFormat::tiff:
            return tiffFindings(bytes);
        case PictureFormat::heic:
            return heicFindings(bytes);
    }
    return {};
}

}  // namespace nuvra::pictures
