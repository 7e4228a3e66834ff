#pragma once

#include <cstddef>
#include <cstdint>

namespace nuvra::pictures {

// Bounds on what a hostile picture can make us allocate or loop over.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t(1) << 27;  // 134 million pixels per image
inline constexpr int kMaxImagesPerFile = 1024;
inline constexpr size_t kMaxIccProfileBytes = size_t(16) << 20;
// Items of a HEIF file, and extents (or references) of all its items together.
inline constexpr size_t kMaxHeifItems = size_t(1) << 16;
inline constexpr size_t kMaxHeifExtents = size_t(1) << 16;

}  // namespace nuvra::pictures
