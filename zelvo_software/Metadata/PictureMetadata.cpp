#include "Metadata/PictureMetadata.h"

#include <new>

#include "FileService/Files/ItemNames.h"
#include "FileService/Temporary/TemporaryItemNames.h"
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

void reencode(PictureFormat format, Bytes source, const QString& destination, ReencodeOptions options) {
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

enum class Road { lossless, reencoded };

// The roads of a scrub, in order: in the standard mode the copy without re-encoding, proven clean, else a
// re-encode. A trial takes the same roads, the lossless copy written and proven as well, but the re-encode
// only decodes: what fails it is the decoding, and the encoding is the costly half.
Road makeCopy(PictureFormat format, Bytes source, const QString& destination, bool aggressive, bool trial) {
    if (!aggressive) {
        if (copyWithoutMetadata(format, source, destination) && isClean(destination, false)) return Road::lossless;
        removeQuietly(destination);
    }
    reencode(format, source, destination, ReencodeOptions{aggressive, trial});
    return Road::reencoded;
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
    Road road;
    try {
        road = makeCopy(*format, picture.bytes(), destinationPath, aggressive, false);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
    // The proof: our own detection finds nothing in the copy (the ICC profile too in the aggressive mode).
    if (road == Road::reencoded && !isClean(destinationPath, aggressive))
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    guard.release();
    return true;
}

bool imageCanBeCleaned(const QString& filePath, bool aggressive) {
    if (!pictureFormatForPath(filePath)) return false;
    try {
        MappedPicture picture;
        if (!picture.open(filePath)) return false;
        const std::optional<PictureFormat> format = sniffPictureFormat(picture.bytes());
        if (!format) return false;
        // The lossless copy of the standard mode goes where the scrub's own copies go, and is removed.
        const QString scratch = aggressive ? QString()
                                           : TemporaryItemNames::newFilePath(QStringLiteral("metadata-trial"),
                                                                             ItemNames::extension(filePath));
        const DestinationGuard guard(scratch);
        makeCopy(*format, picture.bytes(), scratch, aggressive, true);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace nuvra
