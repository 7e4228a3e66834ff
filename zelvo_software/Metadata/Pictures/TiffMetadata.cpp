/*
 * Reports what metadata a TIFF carries, and copies a TIFF with a fixed list of image fields and
 * its compressed data. Both tasks open the bytes with TiffFile and step through the pages with
 * TIFFReadDirectory, the first page being loaded by the open itself. The helpers work on libtiff's
 * current directory, a shared state that reading an Exif or GPS directory replaces and that must
 * then be put back. The copy is built from what is named, so a field missing from
 * copyDirectoryFields is left out of the result.
 */
#include "Metadata/Pictures/TiffMetadata.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/TiffFile.h"
#include "Metadata/Pictures/TiffStructure.h"

namespace nuvra::pictures {
namespace {

constexpr std::array<ttag_t, 11> kTextTags = {
    TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,          TIFFTAG_MODEL,
    TIFFTAG_SOFTWARE,     TIFFTAG_DATETIME,         TIFFTAG_ARTIST,        TIFFTAG_HOSTCOMPUTER,
    TIFFTAG_COPYRIGHT,    TIFFTAG_PAGENAME,         TIFFTAG_TARGETPRINTER,
};
// Windows' own text fields: XPTitle, XPComment, XPAuthor, XPKeywords, XPSubject.
constexpr ttag_t kFirstWindowsTextTag = 0x9c9b;
constexpr ttag_t kLastWindowsTextTag = 0x9c9f;
constexpr ttag_t kMakerNoteTag = 37500;
// Tags from here up are the range TIFF sets aside for private use; pageFindings does not count a
// lower one as vendor data.
constexpr ttag_t kFirstPrivateTag = 32768;

// Compressions whose strips can be copied as they are without any table or codec state of their own.
constexpr std::array<uint16_t, 5> kCopyableCompressions = {
    COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_DEFLATE, COMPRESSION_PACKBITS,
};

// Gives a counted field as raw bytes, or nothing when it is absent. libtiff owns the data, which
// holds only while this directory is the current one.
Bytes blobField(TIFF* tiff, ttag_t tag) {
    uint32_t count = 0;
    void* data = nullptr;
    if (TIFFGetField(tiff, tag, &count, &data) != 1 || data == nullptr) return {};
    const TIFFField* field = TIFFFieldWithTag(tiff, tag);
    // The count is in values, not bytes: 10 values of a four-byte type make 40 bytes. A type
    // without a width counts as one byte each.
    const int width = field != nullptr ? TIFFDataWidth(TIFFFieldDataType(field)) : 1;
    return {static_cast<const uint8_t*>(data), size_t(count) * size_t(width > 0 ? width : 1)};
}

// A sub-directory (Exif or GPS) counts when it holds any field.
int subdirectoryFieldCount(TIFF* tiff, ttag_t pointerTag, tdir_t page, bool& makerNote) {
    toff_t offset = 0;
    if (TIFFGetField(tiff, pointerTag, &offset) != 1 || offset == 0) return 0;
    // This makes the sub-directory current in place of the page, so the tag list read below is the
    // sub-directory's.
    const int read =
        pointerTag == TIFFTAG_EXIFIFD ? TIFFReadEXIFDirectory(tiff, offset) : TIFFReadGPSDirectory(tiff, offset);
    int count = 0;
    if (read == 1) {
        count = TIFFGetTagListCount(tiff);
        for (int i = 0; i < count; ++i) makerNote |= TIFFGetTagListEntry(tiff, i) == kMakerNoteTag;
    } else {
        count = 1;  // an unreadable sub-directory still carries something
    }
    // Back to the page, so that the caller's next field lookup and the step to the next page start
    // from the right directory. tiffFindings compares the current directory with the page
    // afterwards.
    TIFFSetDirectory(tiff, page);
    return count;
}

bool isHandledPrivateTag(ttag_t tag) {
    return tag == TIFFTAG_EXIFIFD || tag == TIFFTAG_GPSIFD || tag == TIFFTAG_RICHTIFFIPTC || tag == TIFFTAG_PHOTOSHOP ||
           tag == TIFFTAG_ICCPROFILE || tag == TIFFTAG_COPYRIGHT;
}

// The order matters: the page's own fields and tag list are read first, and the sub-directories
// last, since reading those moves libtiff away from the page.
PictureFindings pageFindings(TIFF* tiff, tdir_t page) {
    PictureFindings findings;
    for (ttag_t tag : kTextTags) {
        const char* text = nullptr;
        if (TIFFGetField(tiff, tag, &text) == 1 && text != nullptr && hasMeaningfulText(text)) findings.tiffText = true;
    }
    findings.merge(xmpFindings(blobField(tiff, TIFFTAG_XMLPACKET)));
    findings.merge(iptcFindings(blobField(tiff, TIFFTAG_RICHTIFFIPTC)));
    if (const Bytes resources = blobField(tiff, TIFFTAG_PHOTOSHOP); !resources.empty()) {
        findings.merge(photoshopFindings(resources));
    }
    findings.iccProfile = !blobField(tiff, TIFFTAG_ICCPROFILE).empty();
    const int customCount = TIFFGetTagListCount(tiff);
    for (int i = 0; i < customCount; ++i) {
        const ttag_t tag = TIFFGetTagListEntry(tiff, i);
        if (tag < kFirstPrivateTag || isHandledPrivateTag(tag)) continue;
        // Text among them (Windows' fields, a camera's serial number) is the owner's, like the usual fields.
        const TIFFField* field = TIFFFieldWithTag(tiff, tag);
        // The Windows fields hold their text as bytes rather than as ASCII, so the type alone
        // would not show them to be text.
        const bool text = (tag >= kFirstWindowsTextTag && tag <= kLastWindowsTextTag) ||
                          (field != nullptr && TIFFFieldDataType(field) == TIFF_ASCII);
        (text ? findings.tiffText : findings.vendor) = true;
    }
    // Gathered across both calls below, so a maker note found in either sub-directory counts as
    // vendor data.
    bool makerNote = false;
    findings.exif = subdirectoryFieldCount(tiff, TIFFTAG_EXIFIFD, page, makerNote) > 0;
    findings.gps = subdirectoryFieldCount(tiff, TIFFTAG_GPSIFD, page, makerNote) > 0;
    findings.vendor |= makerNote;
    return findings;
}

// T has to be the exact type libtiff uses for the tag, because TIFFGetField writes through an
// untyped argument: a uint16_t for a 32-bit field would be overrun. An absent field stays absent
// and gets no default.
template <typename T>
void copyField(TIFF* in, TIFF* out, ttag_t tag) {
    T value{};
    if (TIFFGetField(in, tag, &value) == 1) TIFFSetField(out, tag, value);
}

// Sets up the output page before any strip or tile is written. A false means that the compression
// or colour layout is not one this copy handles, or that the page names no photometric value.
bool copyDirectoryFields(TIFF* in, TIFF* out, bool keepIccProfile) {
    uint16_t compression = COMPRESSION_NONE;
    // A page without the field counts as uncompressed, the default in TIFF.
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    if (std::find(kCopyableCompressions.begin(), kCopyableCompressions.end(), compression) ==
        kCopyableCompressions.end()) {
        return false;
    }
    uint16_t photometric = 0;
    if (TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric) != 1) return false;
    if (photometric == PHOTOMETRIC_YCBCR) return false;  // subsampled layouts need the codec's own handling
    for (ttag_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_SUBFILETYPE}) copyField<uint32_t>(in, out, tag);
    for (ttag_t tag :
         {TIFFTAG_BITSPERSAMPLE, TIFFTAG_COMPRESSION, TIFFTAG_PHOTOMETRIC, TIFFTAG_FILLORDER, TIFFTAG_SAMPLESPERPIXEL,
          TIFFTAG_PLANARCONFIG, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_ORIENTATION, TIFFTAG_SAMPLEFORMAT, TIFFTAG_INKSET}) {
        copyField<uint16_t>(in, out, tag);
    }
    // libtiff knows the predictor tag only once one of these codecs is chosen, so this follows the
    // copy of the compression. The copied bytes hold differences when a predictor was used, and
    // would decode wrongly without the field.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
        compression == COMPRESSION_DEFLATE) {
        copyField<uint16_t>(in, out, TIFFTAG_PREDICTOR);
    }
    for (ttag_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) copyField<float>(in, out, tag);
    // The output needs the same division as the input, because copyRawData moves pieces by index.
    // Setting a tile size is also what makes the output tiled.
    if (TIFFIsTiled(in)) {
        copyField<uint32_t>(in, out, TIFFTAG_TILEWIDTH);
        copyField<uint32_t>(in, out, TIFFTAG_TILELENGTH);
    } else {
        copyField<uint32_t>(in, out, TIFFTAG_ROWSPERSTRIP);
    }
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // libtiff checks this count against the samples per pixel, so that field has to be set
    // already.
    if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1) {
        TIFFSetField(out, TIFFTAG_EXTRASAMPLES, extraCount, extra);
    }
    float* chromaticities = nullptr;
    if (TIFFGetField(in, TIFFTAG_WHITEPOINT, &chromaticities) == 1)
        TIFFSetField(out, TIFFTAG_WHITEPOINT, chromaticities);
    if (TIFFGetField(in, TIFFTAG_PRIMARYCHROMATICITIES, &chromaticities) == 1) {
        TIFFSetField(out, TIFFTAG_PRIMARYCHROMATICITIES, chromaticities);
    }
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // libtiff works out the length of the three tables from the bits per sample, set above: 8 bits
    // mean 256 entries for each colour.
    if (photometric == PHOTOMETRIC_PALETTE && TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) == 1) {
        TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
    }
    if (keepIccProfile) {
        uint32_t size = 0;
        void* profile = nullptr;
        if (TIFFGetField(in, TIFFTAG_ICCPROFILE, &size, &profile) == 1)
            TIFFSetField(out, TIFFTAG_ICCPROFILE, size, profile);
    }
    return true;
}

// Moves the strips or tiles across without decoding them, one buffer being reused for them all. It
// stops at the first piece that is too large, short or not written.
bool copyRawData(TIFF* in, TIFF* out, size_t fileSize) {
    const bool tiled = TIFFIsTiled(in);
    const uint32_t count = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
    uint64_t* byteCounts = nullptr;
    if (TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &byteCounts) != 1) return false;
    std::vector<uint8_t> buffer;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t size = byteCounts[i];
        // No piece can be larger than the file that holds it, so a false byte count is refused
        // before it sizes the buffer.
        if (size > fileSize) return false;
        buffer.resize(size_t(size));
        const tmsize_t read = tiled ? TIFFReadRawTile(in, i, buffer.data(), tmsize_t(size))
                                    : TIFFReadRawStrip(in, i, buffer.data(), tmsize_t(size));
        // A short read would leave bytes of an earlier piece, or filler, at the end of the buffer.
        if (read < 0 || uint64_t(read) != size) return false;
        const tmsize_t written =
            tiled ? TIFFWriteRawTile(out, i, buffer.data(), read) : TIFFWriteRawStrip(out, i, buffer.data(), read);
        if (written != read) return false;
    }
    return true;
}

}  // namespace

PictureFindings tiffFindings(Bytes file) {
    PictureFindings findings;
    const auto tiff = TiffFile::readFrom(file);
    if (!tiff) return findings;
    // Pages past the limit are not looked at; the findings then cover the first kMaxImagesPerFile
    // pages.
    for (tdir_t page = 0; page < tdir_t(kMaxImagesPerFile); ++page) {
        if (page > 0 && TIFFReadDirectory(tiff->get()) != 1) break;
        findings.merge(pageFindings(tiff->get(), page));
        if (TIFFCurrentDirectory(tiff->get()) != page) break;  // a sub-directory could not be left
    }
    // This walk is separate from libtiff's reading. When it finds the structure broken there is no
    // known end, and trailingData keeps its initial value.
    if (const std::optional<uint64_t> end = tiffStructureEnd(file)) findings.trailingData = hasDataFrom(file, *end);
    return findings;
}

// Pages are checked one at a time while writing, so false can be returned after the destination
// has been created and partly filled.
bool copyTiffWithoutMetadata(Bytes file, const QString& destination, bool keepIccProfile) {
    const auto in = TiffFile::readFrom(file);
    if (!in) return false;
    const auto out = TiffFile::writeTo(createNewFile(destination), TIFFIsBigTIFF(in->get()));
    if (!out) return false;
    int pages = 0;
    do {
        // Exactly kMaxImagesPerFile pages pass; one more makes the copy fail rather than lose a
        // page.
        if (++pages > kMaxImagesPerFile) return false;
        if (!copyDirectoryFields(in->get(), out->get(), keepIccProfile)) return false;
        if (!copyRawData(in->get(), out->get(), file.size())) return false;
        // Completes this page and gives the output a fresh directory for the next one.
        if (TIFFWriteDirectory(out->get()) != 1) return false;
    } while (TIFFReadDirectory(in->get()) == 1);
    // libtiff can report an error and still return success from a call, so the input's flag is
    // asked as well. close() is called here because the destructor would drop its result.
    return out->close() && !in->hadError();
}

}  // namespace nuvra::pictures
