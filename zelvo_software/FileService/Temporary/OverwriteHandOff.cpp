#include "FileService/Temporary/OverwriteHandOff.h"

#include <sys/wait.h>

#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/Files/HelperProgram.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/Temporary/HandedOverwrite.h"

namespace nuvra {

namespace {

bool spawnAndWait(const ChildSpawn& spawn) {
    pid_t pid = -1;
    try {
        pid = spawnChild(spawn);
    } catch (const SystemError&) {
        return false;
    }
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
        ChildSpawn spawn;
        spawn.program = HelperProgram::path(QStringLiteral(NUVRA_FINISH_OVERWRITE_BUILT),
                                            QStringLiteral(NUVRA_FINISH_OVERWRITE_INSTALLED));
        // Nothing of ours but the files, at the numbers the program takes them at.
        for (std::size_t i = 0; i < files.size(); ++i) {
            spawn.descriptors.emplace_back(files[i].fd, handed_overwrite::kFirstFd + int(i));
            spawn.arguments.push_back(QByteArray::number(files[i].from) + ':' + QByteArray::number(files[i].size));
        }
        return spawnAndWait(spawn);
    } catch (...) {
        return false;
    }
}

}  // namespace nuvra
