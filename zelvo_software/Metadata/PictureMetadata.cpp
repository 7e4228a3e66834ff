#include "Metadata/PictureMetadata.h"

#include <new>

#include "Metadata/Pictures/ApngFrames.h"
#include "Metadata/Pictures/HeifMetadata.h"
#include "Metadata/Pictures/JpegMetadata.h"
#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureContent.h"
#include "Metadata/Pictures/PictureEncoding.h"
#include "Metadata/Pictures/PngMetadata.h"
#include "Metadata/Pictures/TiffMetadata.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using namespace pictures;

// Whether the aggressive re-encode can read the picture's animation, frame by frame; a still picture has
// none to read.
bool animationReadable(Bytes bytes) {
    if (sniffPictureFormat(bytes) != PictureFormat::png) return true;
    try {
        readApng(bytes);
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
}

MetadataFindings findingsOf(const QString& filePath, bool aggressive) {
    MappedPicture picture;
    if (!picture.open(filePath)) return MetadataFindings::unreadableFile();
    const PictureFindings findings = pictureFindings(picture.bytes());
    const bool unreadable = findings.unreadable || (aggressive && !animationReadable(picture.bytes()));
    return {findings.labels(aggressive), unreadable};
}

// The proof of a copy: it is read, and shows nothing.
bool isClean(const QString& filePath, bool aggressive) {
    const MetadataFindings findings = findingsOf(filePath, aggressive);
    return !findings.unreadable && findings.labels.isEmpty();
}

// The copy that keeps the compressed image data as it is; false when the file does not allow one.
bool copyWithoutMetadata(PictureFormat format, Bytes source, const QString& destination) {
    std::optional<PictureCopy> filtered;
    switch (format) {
        case PictureFormat::jpeg:
            filtered = filterJpeg(source, true);
            break;
        case PictureFormat::png:
            filtered = filterPng(source, true);
            break;
        case PictureFormat::tiff:
            return copyTiffWithoutMetadata(source, destination, true);
        case PictureFormat::heic:
            filtered = filterHeic(source);
            break;
    }
    if (!filtered) return false;
    filtered->writeTo(destination);
    return true;
}

void reencode(PictureFormat format, Bytes source, const QString& destination, bool aggressive) {
    const ReencodeOptions options{aggressive};
    switch (format) {
        case PictureFormat::jpeg:
            reencodeJpeg(source, destination, options);
            break;
        case PictureFormat::png:
            reencodePng(source, destination, options);
            break;
        case PictureFormat::tiff:
            reencodeTiff(source, destination, options);
            break;
        case PictureFormat::heic:
            reencodeHeic(source, destination, options);
            break;
    }
}

}  // namespace

QStringList imageMetadataTags(const QString& filePath, bool includeIccProfile) {
    return imageMetadataFindings(filePath, includeIccProfile).labels;
}

MetadataFindings imageMetadataFindings(const QString& filePath, bool aggressive) {
    if (!pictureFormatForPath(filePath)) return {};
    try {
        return findingsOf(filePath, aggressive);
    } catch (...) {
        return MetadataFindings::unreadableFile();
    }
}

bool sanitizeImage(const QString& sourcePath, const QString& destinationPath, bool aggressive) {
    if (!pictureFormatForPath(sourcePath)) return false;
    MappedPicture picture;
    if (!picture.open(sourcePath)) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    const std::optional<PictureFormat> format = sniffPictureFormat(picture.bytes());
    if (!format) throw ArchiveError(ArchiveError::metadataSanitizationFailed);

    removeQuietly(destinationPath);
    DestinationGuard guard(destinationPath);
    try {
        if (!aggressive) {
            if (copyWithoutMetadata(*format, picture.bytes(), destinationPath) && isClean(destinationPath, false)) {
                guard.release();
                return true;
            }
            removeQuietly(destinationPath);
        }
        reencode(*format, picture.bytes(), destinationPath, aggressive);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
    // The proof: our own detection finds nothing in the copy (the ICC profile too in the aggressive mode).
    if (!isClean(destinationPath, aggressive)) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    guard.release();
    return true;
}

}  // namespace nuvra
