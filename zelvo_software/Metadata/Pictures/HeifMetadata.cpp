/*
 * Gathers what libheif reports about a HEIF file into one PictureFindings. The file is opened
 * once; each top-level image is then asked for its metadata blocks and its colour profile type,
 * and the answers are merged. Exif and XMP blocks go to their own readers, while a block of
 * another kind counts as vendor data. Bytes behind the structure are judged separately, from the
 * boxes themselves.
 */
#include "Metadata/Pictures/HeifMetadata.h"

#include <cstring>
#include <optional>
#include <vector>

#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/HeifContext.h"
#include "Metadata/Pictures/HeifStructure.h"

namespace nuvra::pictures {
namespace {

PictureFindings blockFindings(const heif_image_handle* handle, heif_item_id id, size_t fileSize) {
    PictureFindings findings;
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0) return findings;
    // A claimed size larger than the file is reported as vendor data before the vector is
    // allocated, so the claim does not decide how much memory is taken.
    if (size > fileSize) {
        findings.vendor = true;
        return findings;
    }
    std::vector<uint8_t> data(size);
    if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) {
        findings.vendor = true;
        return findings;
    }
    const std::string type = heif_image_handle_get_metadata_type(handle, id);
    const std::string contentType = heif_image_handle_get_metadata_content_type(handle, id);
    if (type == "Exif") {
        // The item starts with the offset of the TIFF header after its own four bytes.
        if (size < 4) return findings;
        const uint32_t offset = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
        // `size - 4` cannot wrap after the check above. With bytes 00 00 00 06 the TIFF header
        // starts at data[10]; an offset past the end still counts as Exif.
        if (offset > size - 4) {
            findings.exif = true;
            return findings;
        }
        return exifFindings(Bytes(data).subspan(4 + offset));
    }
    if (type == "mime" && contentType == "application/rdf+xml") return xmpFindings(Bytes(data));
    findings.vendor = true;
    return findings;
}

}  // namespace

PictureFindings heicFindings(Bytes file) {
    PictureFindings findings;
    const HeifContext context = readHeif(file);
    if (!context) {
        findings.unreadable = true;
        return findings;
    }
    for (const HeifHandle& handle : topLevelImages(context.get())) {
        const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr);
        // A negative count becomes an empty list, and the loop below then runs only over the ids
        // libheif says it filled in.
        std::vector<heif_item_id> ids(size_t(std::max(count, 0)));
        const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), nullptr, ids.data(), count);
        for (int i = 0; i < listed; ++i) findings.merge(blockFindings(handle.get(), ids[size_t(i)], file.size()));
        const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle.get());
        findings.iccProfile |= profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC;
    }
    // Without a known end, `trailingData` is left as it was.
    if (const std::optional<uint64_t> end = heifStructureEnd(file)) findings.trailingData = hasDataFrom(file, *end);
    return findings;
}

}  // namespace nuvra::pictures
