#pragma once

#include <cstddef>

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

}  // namespace nuvra::handed_overwrite
