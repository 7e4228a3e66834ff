// A scrub worker that fails as a subverted or stuck decoder would, for the pool's tests: asked about a file
// named crash.pdf it aborts, about one named stalled.pdf it never answers, about one named deaf.pdf it answers
// and then reads nothing more; any other file it reads as nuvra-scrub-worker does. Started with --stubborn it
// ignores SIGTERM and, once its input ends, stays (saying so with a file "lingering" in its work folder)
// until it is killed. It is a test program only: the shipped workers take no such names.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>
#include <cstring>

#include "Core/ProcessProtection.h"
#include "Metadata/Isolation/ReadingChildProtocol.h"
#include "Metadata/Isolation/ReadingChildStartup.h"
#include "Metadata/Isolation/ScrubWorkerService.h"

namespace {

[[noreturn]] void stayForGood() {
    for (;;) ::sleep(3600);
}

}  // namespace

int main(int argc, char** argv) {
    nuvra::protectProcessMemory();
    const bool stubborn = argc == 2 && std::strcmp(argv[1], "--stubborn") == 0;
    if (stubborn) ::signal(SIGTERM, SIG_IGN);
    const QByteArray program("nuvra_faulty_worker");
    const nuvra::ChildFence fence = nuvra::startReadingChild();
    const nuvra::ScrubWorkerService service(program);
    nuvra::ReadingChildProtocol::serve(
        STDIN_FILENO, STDOUT_FILENO, program, fence, [&](const nuvra::ChildRequest& request) {
            const QString name = QFileInfo(request.filePath).fileName();
            if (name == QLatin1String("crash.pdf")) std::abort();
            if (name == QLatin1String("stalled.pdf")) stayForGood();
            if (name == QLatin1String("deaf.pdf")) {
                nuvra::ReadingChildProtocol::sendFrame(STDOUT_FILENO,
                                                       nuvra::ReadingChildProtocol::encode(service.answer(request)));
                stayForGood();
            }
            return service.answer(request);
        });
    if (stubborn) {
        const QByteArray marker = QByteArray(std::getenv("NUVRA_TEMP_BASE")) + "/lingering";
        ::close(::open(marker.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        stayForGood();
    }
    ::_exit(0);
}
