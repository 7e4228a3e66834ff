// A scrub worker that fails as a subverted or stuck decoder would, for the pool's tests: asked about a file
// named crash.pdf it aborts, about one named stalled.pdf it never answers; any other file it reads as
// nuvra-scrub-worker does. It is a test program only: the shipped workers take no such names.
#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>

#include "Core/ProcessProtection.h"
#include "Metadata/Isolation/ScrubWorkerProtocol.h"
#include "Metadata/Isolation/ScrubWorkerService.h"
#include "Metadata/Isolation/ScrubWorkerStartup.h"

int main() {
    nuvra::protectProcessMemory();
    const QByteArray program("nuvra_faulty_worker");
    const nuvra::ChildFence fence = nuvra::startScrubWorker();
    const nuvra::ScrubWorkerService service(program);
    nuvra::ScrubWorkerProtocol::serve(STDIN_FILENO, STDOUT_FILENO, program, fence,
                                      [&](const nuvra::ScrubRequest& request) {
                                          const QString name = QFileInfo(request.filePath).fileName();
                                          if (name == QLatin1String("crash.pdf")) std::abort();
                                          if (name == QLatin1String("stalled.pdf"))
                                              for (;;) ::pause();
                                          return service.answer(request);
                                      });
    ::_exit(0);
}
