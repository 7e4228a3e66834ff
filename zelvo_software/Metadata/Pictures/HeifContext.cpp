/*
 * Opens HEIF bytes through libheif and turns a context's top-level images into owning handles. The
 * context reads the caller's bytes in place, so they must outlive it.
 */
#include "Metadata/Pictures/HeifContext.h"

#include <mutex>
#include <vector>

#include "Metadata/Pictures/PictureLimits.h"

namespace nuvra::pictures {

HeifContext readHeif(Bytes bytes) {
    static std::once_flag once;
    // Library setup runs once per process, before the first context is allocated, even when
    // several threads arrive together.
    std::call_once(once, [] { heif_init(nullptr); });
    HeifContext context(heif_context_alloc());
    if (!context || bytes.empty()) return nullptr;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok) {
        return nullptr;
    }
    return context;
}

std::vector<HeifHandle> topLevelImages(heif_context* context) {
    const int count = std::min(heif_context_get_number_of_top_level_images(context), kMaxImagesPerFile);
    std::vector<heif_item_id> ids(size_t(std::max(count, 0)));
    const int listed = heif_context_get_list_of_top_level_image_IDs(context, ids.data(), count);
    std::vector<HeifHandle> handles;
    for (int i = 0; i < listed; ++i) {
        heif_image_handle* handle = nullptr;
        // An image whose handle cannot be opened is skipped, so the result may be shorter than the
        // list of IDs.
        if (heif_context_get_image_handle(context, ids[size_t(i)], &handle).code == heif_error_Ok) {
            handles.emplace_back(handle);
        }
    }
    return handles;
}

}  // namespace nuvra::pictures
