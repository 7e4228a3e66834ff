#pragma once

namespace nuvra {

// Where an extraction's time went. The per-file phases are summed over the threads that ran them, so
// together they may exceed the wall-clock time.
struct ExtractionTimings {
    double inflateSeconds = 0;  // reading the archive, inflating and checking CRC-32
    double hashingSeconds = 0;  // SHA-256 of the files written
    double writingSeconds = 0;  // writing them
    double syncSeconds = 0;     // the one sync of the destination's file system (wall-clock)
    double removingCopySeconds = 0;  // securely removing a decrypted copy of the archive, when one was made
};

}  // namespace nuvra
