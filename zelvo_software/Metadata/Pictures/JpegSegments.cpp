#include "Metadata/Pictures/JpegSegments.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nuvra::pictures {
namespace {

constexpr uint8_t kSOI = 0xD8;
constexpr uint8_t kEOI = kJpegEndOfImage;
constexpr uint8_t kTEM = 0x01;

bool isRestart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The first 0xFF at or after `at`, sixteen bytes at a time (entropy-coded data holds one in about every 256
// bytes, too often for memchr's per-call cost to pay off).
size_t nextFF(Bytes file, size_t at) {
#if defined(__SSE2__)
    const __m128i ff = _mm_set1_epi8(char(0xFF));
    while (file.size() - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(file.data() + at));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, ff));
        if (mask != 0) return at + size_t(__builtin_ctz(unsigned(mask)));
        at += 16;
    }
#endif
    while (at < file.size() && file[at] != 0xFF) ++at;
    return at;
}

// The end of the entropy-coded data that starts at `at`: the first 0xFF that begins a marker other than a
// stuffed zero or a restart marker.
size_t scanEnd(Bytes file, size_t at) {
    while ((at = nextFF(file, at)) < file.size()) {
        if (at + 1 >= file.size()) return file.size();
        const uint8_t next = file[at + 1];
        if (next == 0x00 || isRestart(next) || next == 0xFF) {
            at += next == 0xFF ? 1 : 2;
            continue;
        }
        return at;
    }
    return file.size();
}

}  // namespace

bool walkJpegSegments(Bytes file, const std::function<void(const JpegSegment&)>& visit, JpegWalkExtent extent) {
    if (file.size() < 4 || file[0] != 0xFF || file[1] != kSOI) return false;
    visit({kSOI, file.subspan(0, 2), {}});
    size_t at = 2;
    while (at < file.size()) {
        // Stray bytes before a marker are skipped, as decoders skip them: what follows still counts.
        if (file[at] != 0xFF) at = nextFF(file, at);
        if (at >= file.size()) return false;
        const size_t start = at;
        while (at < file.size() && file[at] == 0xFF) ++at;  // fill bytes
        if (at >= file.size()) return false;
        const uint8_t marker = file[at++];
        if (marker == 0x00) return false;
        if (marker == kEOI) {
            visit({marker, file.subspan(start, at - start), {}});
            return true;
        }
        if (marker == kTEM || isRestart(marker) || marker == kSOI) {
            visit({marker, file.subspan(start, at - start), {}});
            continue;
        }
        if (file.size() - at < 2) return false;
        const size_t length = size_t(file[at]) << 8 | file[at + 1];
        if (length < 2 || length > file.size() - at) return false;
        const Bytes payload = file.subspan(at + 2, length - 2);
        at += length;
        if (marker == kJpegStartOfScan) {
            if (extent == JpegWalkExtent::header) return true;
            at = scanEnd(file, at);
        }
        visit({marker, file.subspan(start, at - start), payload});
    }
    return false;
}

}  // namespace nuvra::pictures
