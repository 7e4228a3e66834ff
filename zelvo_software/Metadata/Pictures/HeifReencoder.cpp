/*
 * Makes a new HEIC file from the decoded pixels of another, so that nothing but pixels, coded
 * depth and possibly a colour profile passes from source to copy. Each top-level image is decoded
 * into a tightly packed PixelBuffer, converted to sRGB if asked, put into a fresh libheif image
 * and encoded as HEVC into one output context. The context is written out at the end, when all
 * images have been encoded. libheif errors pass through one check that throws ArchiveError, except
 * those met while reading a profile, which leave the image without one.
 */
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "FileService/Files/FileHandle.h"
#include "FileService/Files/UniqueFd.h"
#include "Metadata/Pictures/HeifContext.h"
#include "Metadata/Pictures/PictureEncoding.h"
#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PixelBuffer.h"
#include "Metadata/Pictures/SrgbConversion.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

constexpr int kHeicQuality = 90;

[[noreturn]] void failHeifReencoder() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

void check(heif_error error) {
    if (error.code != heif_error_Ok) failHeifReencoder();
}

// Gives an empty array when the image has no ICC profile, when its size is zero or above the
// limit, or when it cannot be read. The size is checked before the buffer is allocated.
QByteArray iccProfileOf(const heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > kMaxIccProfileBytes) return {};
    QByteArray profile(qsizetype(size), '\0');
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) return {};
    return profile;
}

// Samples of more than 8 bits travel in 16-bit words holding the coded depth's values.
heif_chroma interleavedChroma(bool alpha, int bits) {
    // Asking libheif for the machine's own byte order lets rescaleSamples load each sample as a
    // plain uint16_t without swapping bytes.
    constexpr bool little = std::endian::native == std::endian::little;
    if (bits <= 8) return alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (alpha) return little ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBBAA_BE;
    return little ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RRGGBB_BE;
}

struct DecodedImage {
    PixelBuffer pixels;
    int bits = 8;  // the coded depth, which the copy keeps
};

// Decodes with the rotation and mirroring applied, so the copy shows upright without any transform.
DecodedImage decode(const heif_image_handle* handle) {
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    const int width = heif_image_handle_get_width(handle), height = heif_image_handle_get_height(handle);
    // Checked before decoding, so an image over the pixel limit costs no decoding memory. The
    // product is taken in 64 bits because two ints can multiply past 32.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxDecodedPixels) failHeifReencoder();
    // A reported depth below 8, a negative answer included, is handled as 8, which selects the
    // one-byte sample layout.
    const int bits = std::clamp(heif_image_handle_get_luma_bits_per_pixel(handle), 8, 16);
    heif_image* decoded = nullptr;
    check(heif_decode_image(handle, &decoded, heif_colorspace_RGB, interleavedChroma(alpha, bits), nullptr));
    const HeifImage image(decoded);
    DecodedImage out{{}, bits};
    PixelBuffer& pixels = out.pixels;
    // Sizes come from the decoded image rather than the handle, since the rows copied below are
    // laid out by it.
    pixels.width = heif_image_get_width(decoded, heif_channel_interleaved);
    pixels.height = heif_image_get_height(decoded, heif_channel_interleaved);
    pixels.layout = alpha ? PixelBuffer::Layout::rgba : PixelBuffer::Layout::rgb;
    // This is the storage width, not the coded depth: 10-bit samples take 16-bit words here while
    // `bits` stays 10.
    pixels.bitsPerSample = bits > 8 ? 16 : 8;
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    // A stride shorter than one packed row would make the copy below read past the row.
    if (plane == nullptr || pixels.width <= 0 || pixels.height <= 0 || size_t(stride) < pixels.rowBytes())
        failHeifReencoder();
    pixels.data.resize(pixels.rowBytes() * size_t(pixels.height));
    // The plane may pad its rows up to `stride`, while PixelBuffer data has no gaps, so rows are
    // copied one at a time.
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(pixels.data.data() + size_t(y) * pixels.rowBytes(), plane + size_t(y) * size_t(stride),
                    pixels.rowBytes());
    }
    return out;
}

// Between the coded depth and the full 16 bits the colour conversion works in, rounding to the nearest.
void rescaleSamples(PixelBuffer& pixels, uint32_t fromMax, uint32_t toMax) {
    // One-byte samples are left alone, so for 8-bit images both calls in reencodeHeic do nothing.
    if (pixels.bitsPerSample != 16 || fromMax == toMax) return;
    for (size_t at = 0; at + 1 < pixels.data.size(); at += 2) {
        uint16_t sample;
        // The data is a byte array, so each sample is moved with memcpy instead of through a
        // uint16_t pointer.
        std::memcpy(&sample, pixels.data.data() + at, 2);
        // Adding half of `fromMax` before dividing rounds to the nearest value: 512 of 1023
        // becomes (512 * 65535 + 511) / 1023 = 32800, and the way back gives 512 again. Clamping
        // to `fromMax` first keeps the product within 32 bits, as both maxima are at most 65535.
        sample = uint16_t((uint32_t(std::min<uint32_t>(sample, fromMax)) * toMax + fromMax / 2) / fromMax);
        std::memcpy(pixels.data.data() + at, &sample, 2);
    }
}

// The reverse of decode: packed rows go back into a plane that may be padded. `bits` must be the
// depth the samples are scaled to, because libheif is told that depth and not the 16-bit storage
// width.
HeifImage imageOf(const PixelBuffer& pixels, int bits, const QByteArray& iccProfile) {
    const bool alpha = pixels.layout == PixelBuffer::Layout::rgba;
    heif_image* created = nullptr;
    check(
        heif_image_create(pixels.width, pixels.height, heif_colorspace_RGB, interleavedChroma(alpha, bits), &created));
    HeifImage image(created);
    check(heif_image_add_plane(created, heif_channel_interleaved, pixels.width, pixels.height, bits));
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(created, heif_channel_interleaved, &stride);
    if (plane == nullptr || size_t(stride) < pixels.rowBytes()) failHeifReencoder();
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(plane + size_t(y) * size_t(stride), pixels.data.data() + size_t(y) * pixels.rowBytes(),
                    pixels.rowBytes());
    }
    if (!iccProfile.isEmpty()) {
        // Both ICC kinds accepted by iccProfileOf are written as "prof", so a restricted profile
        // changes its type but not its bytes.
        check(heif_image_set_raw_color_profile(created, "prof", iccProfile.constData(), size_t(iccProfile.size())));
    }
    return image;
}

// libheif calls this through a C function pointer, so no exception may leave it. A failed write is
// turned into a heif_error, which heif_context_write hands back and check turns into ArchiveError.
// The messages are string literals, so their pointers stay valid after the return.
heif_error writeToDescriptor(heif_context*, const void* data, size_t size, void* descriptor) {
    try {
        FileHandle::writeAll(*static_cast<int*>(descriptor),
                             QByteArrayView(static_cast<const char*>(data), qsizetype(size)));
        return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
    } catch (...) {
        return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write failed"};
    }
}

}  // namespace

void reencodeHeic(Bytes source, const QString& destination, ReencodeOptions options) {
    const HeifContext input = readHeif(source);
    if (!input) failHeifReencoder();
    const std::vector<HeifHandle> handles = topLevelImages(input.get());
    if (handles.empty()) failHeifReencoder();
    HeifContext output(heif_context_alloc());
    heif_encoder* created = nullptr;
    // Fetched before the trial test, so a trial also fails when no HEVC encoder is available.
    check(heif_context_get_encoder_for_format(output.get(), heif_compression_HEVC, &created));
    const HeifEncoder encoder(created);
    check(heif_encoder_set_lossy_quality(created, kHeicQuality));
    for (const HeifHandle& handle : handles) {
        auto [pixels, bits] = decode(handle.get());
        QByteArray profile = iccProfileOf(handle.get());
        // A trial decodes each image, which throws for one that cannot be decoded, but it encodes
        // nothing and creates no file.
        if (options.trial) continue;
        if (options.aggressive) {
            // The largest value at the coded depth: 255 for 8 bits, 1023 for 10. Samples are
            // stretched from it to 65535 for the conversion and brought back afterwards, since
            // imageOf expects them at the coded depth.
            const uint32_t codedMax = (1u << bits) - 1;
            rescaleSamples(pixels, codedMax, 0xFFFF);
            pixels = convertToSrgb(std::move(pixels), bytesOf(profile));
            rescaleSamples(pixels, 0xFFFF, codedMax);
            // The pixels are sRGB now, so the source profile would describe them wrongly.
            profile.clear();
        }
        const HeifImage image = imageOf(pixels, bits, profile);
        heif_image_handle* encoded = nullptr;
        check(heif_context_encode_image(output.get(), image.get(), encoder.get(), nullptr, &encoded));
        const HeifHandle encodedHandle(encoded);
        // The mark has to be carried over by hand, because the output context knows nothing of the
        // source's primary image.
        if (heif_image_handle_is_primary_image(handle.get()) != 0) {
            check(heif_context_set_primary_image(output.get(), encoded));
        }
    }
    if (options.trial) return;
    // Created after all encoding is done, so a decoding or encoding failure leaves no file behind.
    UniqueFd descriptor(createNewFile(destination));
    int fd = descriptor.get();
    heif_writer writer{1, &writeToDescriptor};
    // `fd` is passed by address and must outlive this call, as writeToDescriptor reads it through
    // the pointer.
    check(heif_context_write(output.get(), &writer, &fd));
}

}  // namespace nuvra::pictures
