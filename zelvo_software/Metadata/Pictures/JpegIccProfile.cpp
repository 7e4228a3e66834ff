/*
 * Converts between an ICC profile and the numbered APP2 chunks that carry it in a JPEG, in both
 * directions. Reading collects views of the chunks by sequence number and joins them only if the
 * set is complete; writing cuts the profile into pieces numbered from 1.
 */
#include "Metadata/Pictures/JpegIccProfile.h"

#include <map>

#include "Metadata/Pictures/JpegSegments.h"
#include "Metadata/Pictures/PictureLimits.h"

namespace nuvra::pictures {
namespace {
// A segment's length field holds at most 65535 and counts its own 2 bytes; the signature, sequence
// number and chunk count take 14 more, which leaves 65519.
constexpr size_t kChunkCapacity = 65535 - 2 - 14;
}

QByteArray jpegIccProfile(Bytes file) {
    std::map<int, Bytes> chunks;
    int total = 0;
    bool consistent = true;
    walkJpegSegments(
        file,
        [&](const JpegSegment& segment) {
            if (segment.marker != 0xE2 || !startsWith(segment.payload, kIccSignature)) return;
            if (segment.payload.size() < kIccSignature.size() + 2) {
                consistent = false;
                return;
            }
            const int sequence = segment.payload[kIccSignature.size()];
            const int count = segment.payload[kIccSignature.size() + 1];
            if (total != 0 && count != total) consistent = false;
            total = count;
            // emplace refuses a sequence number seen before, so a repeated chunk rejects the
            // profile.
            if (!chunks.emplace(sequence, segment.payload.subspan(kIccSignature.size() + 2)).second) consistent = false;
        },
        JpegWalkExtent::header);
    // As many distinct numbers as `total`, running from 1 to `total`, leave no gap: chunks 1, 2
    // and 4 of 4 fail on the count of 3.
    if (!consistent || total == 0 || int(chunks.size()) != total || chunks.begin()->first != 1 ||
        chunks.rbegin()->first != total) {
        return {};
    }
    QByteArray profile;
    for (const auto& [sequence, data] : chunks) {
        if (size_t(profile.size()) + data.size() > kMaxIccProfileBytes) return {};
        profile.append(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    }
    return profile;
}

QByteArray jpegIccSegments(const QByteArray& profile) {
    QByteArray out;
    // Rounds up: 70000 bytes give 2 chunks, of 65519 and 4481 bytes, and an empty profile gives
    // none.
    const int count = int((size_t(profile.size()) + kChunkCapacity - 1) / kChunkCapacity);
    for (int i = 0; i < count; ++i) {
        const QByteArray chunk = profile.mid(qsizetype(i * kChunkCapacity), qsizetype(kChunkCapacity));
        const size_t length = 2 + 14 + size_t(chunk.size());
        out.append(char(0xFF)).append(char(0xE2)).append(char(length >> 8)).append(char(length & 0xFF));
        out.append(kIccSignature.data(), qsizetype(kIccSignature.size()));
        out.append(char(i + 1)).append(char(count)).append(chunk);
    }
    return out;
}

}  // namespace nuvra::pictures
