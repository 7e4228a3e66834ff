#pragma once

#include <cstddef>
#include <cstdint>

namespace nuvra::pictures {

// Bounds on what a hostile picture can make us allocate or loop over.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t(1) << 27;  // 134 million pixels per image
inline constexpr int kMaxImagesPerFile = 1024;
inline constexpr size_t kMaxIccProfileBytes = size_t(16) << 20;

}  // namespace nuvra::pictures
