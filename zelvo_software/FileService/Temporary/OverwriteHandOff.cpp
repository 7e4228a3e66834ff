#include "FileService/Temporary/OverwriteHandOff.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QFile>
#include <cerrno>
#include <csignal>

#include "FileService/Files/HelperProgram.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/HandedOverwrite.h"

namespace nuvra {

namespace {

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

bool spawnAndWait(const QByteArray& program, const std::vector<QByteArray>& arguments,
                  const std::vector<UniqueFd>& sources) {
    SpawnSetup setup;
    // Nothing of ours but the files: standard streams on /dev/null, every other descriptor closed.
    for (int stream = 0; stream < 3; ++stream)
        ::posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    for (std::size_t i = 0; i < sources.size(); ++i)
        ::posix_spawn_file_actions_adddup2(&setup.actions, sources[i].get(), handed_overwrite::kFirstFd + int(i));
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, handed_overwrite::kFirstFd + int(sources.size()));
    // A session of its own, default signal handling, nothing blocked: the stopping process's signals and its
    // terminal's are not its own.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &all);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    char* environment[] = {nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.constData(), &setup.actions, &setup.attributes, argv.data(), environment) != 0)
        return false;
    // It answers as soon as its detached part has the files.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool handOverUnfinishedOverwrites(const std::vector<UnfinishedOverwrite>& files) noexcept {
    try {
        if (files.empty()) return true;
        const QByteArray program = QFile::encodeName(HelperProgram::path(
            QStringLiteral(NUVRA_FINISH_OVERWRITE_BUILT), QStringLiteral(NUVRA_FINISH_OVERWRITE_INSTALLED)));
        // Copies above the numbers the program takes them at, so no placement overwrites a file not yet placed.
        const int above = handed_overwrite::kFirstFd + int(files.size());
        std::vector<UniqueFd> sources;
        std::vector<QByteArray> arguments;
        for (const UnfinishedOverwrite& file : files) {
            sources.emplace_back(::fcntl(file.fd, F_DUPFD_CLOEXEC, above));
            if (!sources.back()) return false;
            arguments.push_back(QByteArray::number(file.from) + ':' + QByteArray::number(file.size));
        }
        return spawnAndWait(program, arguments, sources);
    } catch (...) {
        return false;
    }
}

}  // namespace nuvra
