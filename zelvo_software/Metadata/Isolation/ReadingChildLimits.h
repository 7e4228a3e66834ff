#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define NUVRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVRA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef NUVRA_ADDRESS_SANITIZER
#define NUVRA_ADDRESS_SANITIZER 0
#endif

namespace nuvra {

// AddressSanitizer reserves far more address space than any limit would allow: under it the child's
// resident memory is what is watched (by the sanitizer itself), elsewhere its address space.
inline constexpr bool kReadingChildLimitsAddressSpace = !NUVRA_ADDRESS_SANITIZER;

// What one child that reads files from outside may take, and how long its parent waits for it.
struct ReadingChildLimits {
    // Address space (or, under AddressSanitizer, resident memory) of the child.
    std::uint64_t memoryBytes = std::uint64_t(600) << 20;
    // Processor time for one file, counted from the request (the soft limit, set again with each request).
    std::chrono::seconds processorTimePerFile{300};
    // Processor time over the child's whole life, its hard limit: no child can lift its own limit past it,
    // and one with less than a file's time left is ended and replaced rather than asked.
    std::chrono::seconds processorTimePerChild{600};
    // The largest file the child may write (hard): a clean copy is about as large as its input (twice it is
    // allowed), or a picture re-encoded, which the floor covers. A child that writes past it is killed, and
    // its file is one that cannot be read as its type.
    std::uint64_t fileBytesFloor = std::uint64_t(256) << 20;
    std::uint64_t fileBytesPerInputByte = 2;
    // Wall-clock time for one file: a floor, and more for each mebibyte (a 4 GiB movie gets about ten minutes).
    std::chrono::milliseconds wallClockFloor{60'000};
    std::chrono::milliseconds wallClockPerMebibyte{140};
    // From the polite ending to SIGKILL.
    std::chrono::milliseconds killGrace{150};

    std::chrono::milliseconds wallClockFor(qint64 fileBytes) const {
        const qint64 mebibytes = qMax<qint64>(0, fileBytes) >> 20;
        return wallClockFloor + wallClockPerMebibyte * mebibytes;
    }
    // A child that may write this much serves every file up to the floor's share: one is started anew only
    // for a larger file.
    std::uint64_t fileBytesFor(qint64 fileBytes) const {
        return qMax(fileBytesFloor, fileBytesPerInputByte * std::uint64_t(qMax<qint64>(0, fileBytes)));
    }
};

// The gallery's child: a page or a picture is drawn in a moment, or the item is not one to show (a bomb
// shows the gallery's failure within about two seconds). Its memory is that of the other readers.
inline ReadingChildLimits previewWorkerLimits() {
    ReadingChildLimits limits;
    limits.processorTimePerFile = std::chrono::seconds(2);
    // Many pages a life, each of a moment: ended after a few dozen of the longest.
    limits.processorTimePerChild = std::chrono::seconds(30);
    // It writes no file.
    limits.fileBytesFloor = std::uint64_t(1) << 20;
    limits.fileBytesPerInputByte = 0;
    limits.wallClockFloor = std::chrono::milliseconds(1'500);
    limits.wallClockPerMebibyte = std::chrono::milliseconds(60);
    return limits;
}

// How often a waiting parent looks at its job's cancellation.
inline constexpr std::chrono::milliseconds kReadingChildCancellationPoll{20};
// How long a new child may take to greet its parent (loading its libraries on a busy machine).
inline constexpr std::chrono::milliseconds kReadingChildStartup{30'000};

// Where the pool's children come from, how many may run, and their limits.
struct ReadingChildSettings {
    QString program;
    std::size_t childCount = 1;
    ReadingChildLimits limits;
};

}  // namespace nuvra
