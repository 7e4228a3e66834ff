// nuvra-scrub-worker: the program that reads a user's files through libraries we did not write (qpdf,
// libheif, libtiff, exiv2, FFmpeg's libraries), started by the application and the tool with a cleared
// environment and limits (Metadata/Isolation/ScrubWorkerProcess) and fenced once it has started
// (Metadata/Isolation/ScrubWorkerStartup). It serves requests on its standard input and output and ends when
// its input does.

#include <unistd.h>

#include <QString>

#include "Metadata/Isolation/ScrubWorkerService.h"
#include "Metadata/Isolation/ScrubWorkerStartup.h"

int main(int argc, char** argv) {
    QString abortOn;
    if (argc == 3 && qstrcmp(argv[1], "--abort-on") == 0) abortOn = QString::fromUtf8(argv[2]);
    nuvra::startScrubWorker();
    nuvra::ScrubWorkerService(abortOn).serve(STDIN_FILENO, STDOUT_FILENO);
    // No exit handlers: nothing to save, and the libraries' caches need not be torn down.
    ::_exit(0);
}
