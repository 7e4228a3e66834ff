/*
 * Connects movie files to the scanner, the copy check and the scrubber, and offers both operations
 * through one VideoReading object. Checking opens the file, walks it through a descriptor and
 * turns the findings into localized labels. Scrubbing runs synchronously on the calling thread
 * under its current cancellation token. Both first test whether the file is a movie, so anything
 * else is neither opened nor written.
 */
#include "Metadata/VideoMetadata.h"

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "FileService/Files/FileHandle.h"
#include "Metadata/BlockingBridge.h"
#include "Metadata/IsoByteSource.h"
#include "Metadata/MovieCopyCheck.h"
#include "Metadata/MovieFormats.h"
#include "Metadata/MovieMetadataScanner.h"
#include "Metadata/MovieScrubber.h"

namespace nuvra {
namespace {

class FfmpegVideoReading final : public VideoReading {
public:
    MetadataFindings findings(const QString& filePath) const override { return videoMetadataFindings(filePath); }
    bool sanitize(const QString& sourcePath, const QString& destinationPath) const override {
        return sanitizeVideoBlocking(sourcePath, destinationPath);
    }
};

}  // namespace

QStringList videoMetadataTags(const QString& filePath) { return videoMetadataFindings(filePath).labels; }

MetadataFindings videoMetadataFindings(const QString& filePath) {
    if (!isMovieFile(filePath)) return {};
    try {
        const FileHandle file = FileHandle::forReading(filePath);
        const DescriptorByteSource source(file.descriptor());
        const MovieMetadataFindings findings = MovieMetadataScanner(source).scan();
        QStringList labels;
        if (findings.container) labels.append(localized(NUVRA_TEXT("Kapsayıcı Üst Veri")));
        if (findings.common) labels.append(localized(NUVRA_TEXT("Ortak Üst Veri")));
        // Only a movie with findings is scrubbed, so only its copy needs to be possible.
        const bool uncopyable = !labels.isEmpty() && !movieCanBeCopied(filePath, CancellationToken::current());
        return {labels, false, uncopyable};
    } catch (const TaskCancelled&) {
        // Must come before the catch-all below, which would otherwise report a cancelled check as
        // an unreadable file.
        throw;
    } catch (...) {
        // Any other failure, from opening the file to the copy check, becomes a result here, so a
        // movie that could not be examined is not mistaken for one with no findings.
        return MetadataFindings::unreadableFile();
    }
}

bool sanitizeVideoBlocking(const QString& sourcePath, const QString& destinationPath) {
    if (!isMovieFile(sourcePath)) return false;
    const CancellationToken token = CancellationToken::current();
    // FFmpeg works synchronously, so the work settles the bridge on this very thread.
    return runBlocking<bool>([&](std::promise<bool> done) {
        settle(done, [&] {
            MovieScrubber(token).scrub(sourcePath, destinationPath);
            return true;
        });
    });
}

const VideoReading& ffmpegVideoReading() {
    // Built on the first call and kept until the process ends, as VideoReading::install needs,
    // since it stores only the address.
    static const FfmpegVideoReading reading;
    return reading;
}

}  // namespace nuvra
