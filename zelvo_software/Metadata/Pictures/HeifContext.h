#pragma once

#include <libheif/heif.h>

#include <memory>
#include <vector>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifEncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using HeifContext = std::unique_ptr<heif_context, HeifContextDeleter>;
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifImage = std::unique_ptr<heif_image, HeifImageDeleter>;
using HeifEncoder = std::unique_ptr<heif_encoder, HeifEncoderDeleter>;

// A context over HEIF bytes that stay owned by the caller; nothing when they are no readable HEIF file.
HeifContext readHeif(Bytes bytes);

// The handles of the top-level images, at most the per-file bound.
std::vector<HeifHandle> topLevelImages(heif_context* context);

}  // namespace nuvra::pictures
