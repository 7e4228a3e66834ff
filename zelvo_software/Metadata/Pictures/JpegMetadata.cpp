/*
 * Reports and removes JPEG metadata by walking the marker segments, without decoding the image.
 * Each segment is sorted into a kind by its marker and signature, and that one sorting serves the
 * findings, the orientation lookup and the filter, so they agree on what a segment is. The filter
 * looks up the orientation first, because it has to place a replacement Exif block before it
 * reaches the segments that follow.
 */
#include "Metadata/Pictures/JpegMetadata.h"

#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/JpegSegments.h"
#include "Metadata/Pictures/OrientationExif.h"

namespace nuvra::pictures {
namespace {

enum class JpegRecord { image, jfif, adobe, iccProfile, exif, xmp, extendedXmp, photoshop, comment, other };

constexpr uint8_t kAPP0 = 0xE0, kAPP1 = 0xE1, kAPP2 = 0xE2, kAPP13 = 0xED, kAPP14 = 0xEE, kAPP15 = 0xEF;
constexpr uint8_t kCOM = 0xFE;

// An application segment counts as a known kind only if its signature matches too; otherwise it is
// `other`, which the filter drops.
JpegRecord classify(const JpegSegment& segment) {
    const Bytes payload = segment.payload;
    switch (segment.marker) {
        case kAPP0:
            return startsWith(payload, kJfifSignature) ? JpegRecord::jfif : JpegRecord::other;
        case kAPP1:
            if (startsWith(payload, kExifSignature)) return JpegRecord::exif;
            if (startsWith(payload, kXmpSignature)) return JpegRecord::xmp;
            if (startsWith(payload, kExtendedXmpSignature)) return JpegRecord::extendedXmp;
            return JpegRecord::other;
        case kAPP2:
            return startsWith(payload, kIccSignature) ? JpegRecord::iccProfile : JpegRecord::other;
        case kAPP13:
            return startsWith(payload, kPhotoshopSignature) ? JpegRecord::photoshop : JpegRecord::other;
        case kAPP14:
            return startsWith(payload, kAdobeSignature) ? JpegRecord::adobe : JpegRecord::other;
        case kCOM:
            return JpegRecord::comment;
        default:
            // Markers outside APP0 to APP15 and COM, such as tables, frames and scans, count as
            // image data and so are kept.
            return segment.marker >= kAPP0 && segment.marker <= kAPP15 ? JpegRecord::other : JpegRecord::image;
    }
}

// A list of what stays, so a record kind added later is dropped unless it is named here.
bool isKept(JpegRecord record, bool keepIccProfile) {
    return record == JpegRecord::image || record == JpegRecord::jfif || record == JpegRecord::adobe ||
           (keepIccProfile && record == JpegRecord::iccProfile);
}

std::string_view asText(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

QByteArray makeSegment(uint8_t marker, std::string_view signature, const QByteArray& data) {
    QByteArray out;
    // The length counts its own two bytes, the signature and the data, but not the marker: 300
    // bytes of signature and data give 302, written as 01 2E. The total must fit in 16 bits.
    const size_t length = 2 + signature.size() + size_t(data.size());
    out.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    out.append(signature.data(), qsizetype(signature.size())).append(data);
    return out;
}

}  // namespace

PictureFindings jpegFindings(Bytes file) {
    PictureFindings findings;
    bool scanned = false;
    const bool complete = walkJpegSegments(file, [&](const JpegSegment& segment) {
        const Bytes payload = segment.payload;
        scanned |= segment.marker == kJpegStartOfScan;
        // Bytes after EOI belong to no segment, so they are looked for once the walk arrives at
        // that marker.
        if (segment.marker == kJpegEndOfImage) findings.trailingData = hasBytesAfter(file, segment.bytes);
        switch (classify(segment)) {
            case JpegRecord::exif:
                findings.merge(exifFindings(payload.subspan(kExifSignature.size())));
                break;
            case JpegRecord::xmp:
                findings.merge(xmpFindings(payload.subspan(kXmpSignature.size())));
                break;
            case JpegRecord::extendedXmp:
                // An extended part is reported by its signature alone; its payload is not read.
                findings.xmp = true;
                break;
            case JpegRecord::photoshop:
                findings.merge(photoshopFindings(payload.subspan(kPhotoshopSignature.size())));
                break;
            case JpegRecord::iccProfile:
                findings.iccProfile = true;
                break;
            case JpegRecord::comment:
                findings.comment |= hasMeaningfulText(asText(payload));
                break;
            case JpegRecord::other:
                // An unknown segment without payload carries nothing and is not reported.
                findings.vendor |= !payload.empty();
                break;
            case JpegRecord::image:
            case JpegRecord::jfif:
            case JpegRecord::adobe:
                break;
        }
    });
    // Cut before its image data, a stream can be neither copied nor decoded, and the segments it lost are
    // unknown; cut inside a scan, decoders still finish it.
    findings.unreadable = !complete && !scanned;
    return findings;
}

int jpegOrientation(Bytes file) {
    // 0 stands for not found yet, so the first Exif block that yields another value decides and
    // later ones are skipped.
    int orientation = 0;
    // Readers take the orientation from the Exif block before the first scan; nothing later counts.
    walkJpegSegments(
        file,
        [&](const JpegSegment& segment) {
            if (orientation == 0 && classify(segment) == JpegRecord::exif) {
                orientation = exifOrientation(segment.payload.subspan(kExifSignature.size()));
            }
        },
        JpegWalkExtent::header);
    return orientation == 0 ? 1 : orientation;
}

std::optional<PictureCopy> filterJpeg(Bytes file, bool keepIccProfile) {
    const int orientation = jpegOrientation(file);
    PictureCopy out;
    bool started = false;
    // Orientation 1 is what readers assume without Exif, so no block is needed and the insertion
    // counts as done.
    bool orientationWritten = orientation == 1;
    bool sawEnd = false;
    const bool wellFormed = walkJpegSegments(file, [&](const JpegSegment& current) {
        const JpegRecord record = classify(current);
        // The first SOI is copied before the orientation check, since no segment may stand ahead
        // of it.
        if (current.marker == 0xD8 && !started) {
            out.appendSource(current.bytes);
            started = true;
            return;
        }
        // The orientation block follows SOI and a leading JFIF segment, where readers look for Exif.
        if (!orientationWritten && record != JpegRecord::jfif) {
            // Placed before the first segment that is not JFIF, even if that one is then dropped.
            // With orientation 6, the order SOI, JFIF, Exif, tables becomes SOI, JFIF, new Exif,
            // tables; the source's own Exif block fails isKept.
            out.appendNew(makeSegment(kAPP1, kExifSignature, orientationOnlyExif(orientation)));
            orientationWritten = true;
        }
        if (isKept(record, keepIccProfile)) out.appendSource(current.bytes);
        sawEnd |= current.marker == kJpegEndOfImage;
    });
    // The walk must succeed and must also have met EOI; a stream without that marker gives no
    // copy, although jpegFindings may still call it readable.
    if (!wellFormed || !sawEnd) return std::nullopt;
    return out;
}

}  // namespace nuvra::pictures
