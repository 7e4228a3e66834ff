// nuvra-scrub-worker: the program that reads a user's files through libraries we did not write (qpdf,
// libheif, libtiff, exiv2, FFmpeg's libraries), started by the application and the tool with a cleared
// environment and limits (Metadata/Isolation/ScrubWorkerProcess). It serves requests on its standard input
// and output and ends when its input does.

#include <malloc.h>
#include <unistd.h>

#include <QString>

#ifdef NUVRA_WORKER_READS_MOVIES
#include "Metadata/VideoMetadata.h"
#endif
#include "Metadata/Isolation/ScrubWorkerService.h"

namespace {

// What the C library's allocator keeps of the memory one file freed, and below which it serves a block from
// its heap rather than from a mapping of its own.
constexpr int kKeptHeapBytes = 32 << 20;

}  // namespace

int main(int argc, char** argv) {
    // Nothing of the parent's but the socket: descriptors it left open by mistake go before any file is read.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    // One file after another: what one file freed serves the next, instead of going back to the system and
    // being faulted in and zeroed again for each picture (left to itself, the allocator of a process with
    // one thread does that: it took the audit of ten 12 MP photos to half again its processor time).
    ::mallopt(M_MMAP_THRESHOLD, kKeptHeapBytes);
    ::mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
    QString abortOn;
#ifdef NUVRA_WORKER_READS_MOVIES
    // nuvra-movie-worker: the one program that links the movie code; the picture and document child keeps
    // answering a movie as one it cannot read.
    nuvra::VideoReading::install(nuvra::ffmpegVideoReading());
#endif
    if (argc == 3 && qstrcmp(argv[1], "--abort-on") == 0) abortOn = QString::fromUtf8(argv[2]);
    nuvra::ScrubWorkerService(abortOn).serve(STDIN_FILENO, STDOUT_FILENO);
    // No exit handlers: nothing to save, and the libraries' caches need not be torn down.
    ::_exit(0);
}
