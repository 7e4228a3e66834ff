#pragma once

// How nuvra-finish-overwrite takes the files it finishes: descriptors kFirstFd, kFirstFd + 1, ..., one for
// each argument "FROM:SIZE" after the program's name, in that order. Plain C++: the program links nothing.
namespace nuvra::handed_overwrite {

inline constexpr int kFirstFd = 3;

}  // namespace nuvra::handed_overwrite
