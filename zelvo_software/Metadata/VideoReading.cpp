#include "Metadata/VideoReading.h"

#include <atomic>

#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

// What a program without the movie code answers for a movie: it cannot be checked, so it is never clean.
class UnreadableMovies final : public VideoReading {
public:
    MetadataFindings findings(const QString&) const override { return MetadataFindings::unreadableFile(); }
    bool sanitize(const QString&, const QString&) const override {
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
};

std::atomic<const VideoReading*>& installedVideoReading() {
    static const UnreadableMovies unreadable;
    static std::atomic<const VideoReading*> installed{&unreadable};
    return installed;
}

}  // namespace

const VideoReading& VideoReading::installed() { return *installedVideoReading().load(std::memory_order_acquire); }

void VideoReading::install(const VideoReading& reading) {
    installedVideoReading().store(&reading, std::memory_order_release);
}

}  // namespace nuvra
