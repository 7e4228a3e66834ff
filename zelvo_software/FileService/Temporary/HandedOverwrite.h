#pragma once

#include <cstddef>
#include <cstdint>

// How nuvra-finish-overwrite takes the files it finishes: over the socket (SOCK_SEQPACKET) at descriptor kSocketFd,
// one message each. kHold carries a file's descriptor (the files are numbered from 0 in that order); "kFrom <n>
// <offset>" says that file n's overwrite starts at offset (at 0 unless said); "kLeave <n>" that file n is not to
// be touched. At the socket's end, however it comes, the program finishes every file it holds. Plain C++: the
// program links nothing.
namespace nuvra::handed_overwrite {

inline constexpr int kSocketFd = 3;
inline constexpr char kHold = 'h';
inline constexpr char kFrom = 'f';
inline constexpr char kLeave = 'l';
inline constexpr std::size_t kMessageBytesAtMost = 64;

// The hard limits the program puts itself under once the stop has ended and before it writes a byte: no file
// past the largest it holds, and a processor time that grows with what it has to overwrite (the kernel's copy
// of each block). Set with soft and hard alike, nothing it could lift afterwards.
struct Limits {
    std::uint64_t fileBytes;
    std::uint64_t processorSeconds;
};
inline constexpr std::uint64_t kProcessorSecondsFloor = 60;
inline constexpr std::uint64_t kProcessorSecondsPerGibibyte = 10;

constexpr Limits limitsFor(std::uint64_t largestFile, std::uint64_t bytesLeft) {
    const std::uint64_t gibibytes = (bytesLeft >> 30) + ((bytesLeft & ((std::uint64_t(1) << 30) - 1)) != 0);
    return {largestFile, kProcessorSecondsFloor + kProcessorSecondsPerGibibyte * gibibytes};
}

}  // namespace nuvra::handed_overwrite
