// nuvra-preview-worker: the program that draws the gallery's PDF documents and pictures through libraries
// we did not write (QtPdf, libheif, libwebp, Qt's picture readers), started by the application with a
// cleared environment, the limits and the fence of the other readers (Metadata/Isolation/ReadingChildProcess,
// ReadingChildStartup). The
// item's bytes come in the request; it serves requests on its standard input and output and ends when its
// input does.

#include <unistd.h>

#include <QCoreApplication>

#include "Core/ProcessProtection.h"
#include "Metadata/Isolation/ReadingChildProtocol.h"
#include "Metadata/Isolation/ReadingChildStartup.h"
#include "Metadata/Preview/PreviewWorkerService.h"

int main(int argc, char** argv) {
    // A vault's decrypted items pass through this memory: no other process of the user's reads it, and no
    // core file keeps it.
    nuvra::protectProcessMemory();
    QCoreApplication application(argc, argv);
    nuvra::PreviewWorkerService service;
    service.warmUp();
    // Fenced as the other readers are, once QtPdf, its fonts and the picture plugins are loaded.
    const nuvra::ChildFence fence = nuvra::startReadingChild();
    nuvra::ReadingChildProtocol::serve(
        STDIN_FILENO, STDOUT_FILENO, QByteArrayLiteral("nuvra-preview-worker"), fence,
        [&service](const nuvra::ChildRequest& request) { return service.answer(request); });
    ::_exit(0);
}
