// nuvra-scrub-worker: the program that reads a user's files through libraries we did not write (qpdf,
// libheif, libtiff, exiv2, FFmpeg's libraries), started by the application and the tool with a cleared
// environment and limits (Metadata/Isolation/ReadingChildProcess) and fenced once it has started
// (Metadata/Isolation/ReadingChildStartup). It serves requests on its standard input and output and ends when
// its input does.

#include <unistd.h>

#include <QByteArray>

#include "Core/ProcessProtection.h"
#ifdef NUVRA_WORKER_READS_MOVIES
#include "Metadata/VideoMetadata.h"
#endif
#include "Metadata/Isolation/ReadingChildStartup.h"
#include "Metadata/Isolation/ScrubWorkerService.h"

int main() {
    // The user's files pass through this memory: no other process of the user's reads it, and no core
    // file keeps it.
    nuvra::protectProcessMemory();
#ifdef NUVRA_WORKER_READS_MOVIES
    // nuvra-movie-worker: the one program that links the movie code; the picture and document child keeps
    // answering a movie as one it cannot read.
    nuvra::VideoReading::install(nuvra::ffmpegVideoReading());
    const QByteArray program("nuvra-movie-worker");
#else
    const QByteArray program("nuvra-scrub-worker");
#endif
    const nuvra::ChildFence fence = nuvra::startReadingChild();
    nuvra::ScrubWorkerService(program).serve(STDIN_FILENO, STDOUT_FILENO, fence);
    // No exit handlers: nothing to save, and the libraries' caches need not be torn down.
    ::_exit(0);
}
