/*
 * Turns a picture's encoded bytes into a QImage and scales it to a bound. decodePicture picks one
 * of three decoders by extension, and each checks the size the picture states, where it can be
 * read, against one shared byte limit before decoding the pixels. A failed decode comes back as a
 * null image, which fittedInto passes on, so the two can be chained without a check between them.
 */
#include "Metadata/Preview/PreviewPictures.h"

#include <libheif/heif.h>
#include <webp/decode.h>

#include <QBuffer>
#include <QImageReader>
#include <cstring>
#include <memory>

namespace nuvra::PreviewPictures {

namespace {

constexpr qint64 kPictureByteLimit = qint64(kDecodedPictureLimitMiB) * 1024 * 1024;

// Counts four bytes a pixel. 8192 by 8192 takes 268435456 bytes, exactly the limit, and passes;
// 8193 by 8192 does not.
bool fitsTheLimit(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width * height * 4 <= kPictureByteLimit;
}

QImage decodeHeif(const QByteArray& bytes) {
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    if (!context) return {};
    // The context keeps pointing into `bytes`, which must stay unchanged until the context is
    // freed on return.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle,
                                                                                    &heif_image_handle_release);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (!fitsTheLimit(width, height)) return {};
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The copy below goes by the decoded size, so that is checked too, not just the handle's; with
    // a shorter stride a row's copy would run past the row.
    if (!plane || !fitsTheLimit(decodedWidth, decodedHeight) || stride < decodedWidth * 4) return {};
    QImage picture(decodedWidth, decodedHeight, QImage::Format_RGBA8888);
    if (picture.isNull()) return {};
    // Row by row, since libheif may pad its rows and the two strides can differ.
    for (int y = 0; y < decodedHeight; ++y)
        std::memcpy(picture.scanLine(y), plane + qsizetype(y) * stride, size_t(decodedWidth) * 4);
    return picture;
}

QImage decodeWebP(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    int width = 0, height = 0;
    if (!WebPGetInfo(data, size_t(bytes.size()), &width, &height) || !fitsTheLimit(width, height)) return {};
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull()) return {};
    // Decodes straight into the image's own memory; a partly filled picture is dropped on failure.
    if (!WebPDecodeRGBAInto(data, size_t(bytes.size()), picture.bits(), size_t(picture.sizeInBytes()),
                            int(picture.bytesPerLine())))
        return {};
    return picture;
}

QImage decodeWithReader(const QByteArray& bytes) {
    // Qt's own guard against pictures that claim huge sizes, set here rather than trusted as a default.
    QImageReader::setAllocationLimit(kDecodedPictureLimitMiB);
    QByteArray copy = bytes;  // shared, not copied
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Some formats give no valid size before decoding; then the allocation limit set above is what
    // bounds them.
    if (size.isValid() && !fitsTheLimit(size.width(), size.height())) return {};
    return reader.read();
}

}  // namespace

QImage decodePicture(const QByteArray& bytes, const QString& extension) {
    if (bytes.isEmpty()) return {};
    if (extension == u"heic") return decodeHeif(bytes);
    if (extension == u"webp") return decodeWebP(bytes);
    return decodeWithReader(bytes);
}

QImage fittedInto(const QImage& image, QSize bound) {
    if (image.isNull() || bound.isEmpty()) return {};
    // 4000 by 3000 into 1000 by 1000 gives 1000 by 750; 300 by 200 keeps its size.
    QImage fitted = image.width() > bound.width() || image.height() > bound.height()
                        ? image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : image;
    return fitted.convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace nuvra::PreviewPictures
