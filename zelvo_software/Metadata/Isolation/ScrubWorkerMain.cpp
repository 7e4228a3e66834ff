// nuvra-scrub-worker: the program that reads a user's files through libraries we did not write (qpdf,
// libheif, libtiff, exiv2, FFmpeg's libraries), started by the application and the tool with a cleared
// environment and limits (Metadata/Isolation/ScrubWorkerProcess). It serves requests on its standard input
// and output and ends when its input does.

#include <unistd.h>

#include <QString>

#include "Metadata/Isolation/ScrubWorkerService.h"

int main(int argc, char** argv) {
    // Nothing of the parent's but the socket: descriptors it left open by mistake go before any file is read.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    QString abortOn;
    if (argc == 3 && qstrcmp(argv[1], "--abort-on") == 0) abortOn = QString::fromUtf8(argv[2]);
    nuvra::ScrubWorkerService(abortOn).serve(STDIN_FILENO, STDOUT_FILENO);
    // No exit handlers: nothing to save, and the libraries' caches need not be torn down.
    ::_exit(0);
}
