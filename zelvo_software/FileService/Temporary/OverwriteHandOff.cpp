#include "FileService/Temporary/OverwriteHandOff.h"

#include <sys/wait.h>

#include <QLoggingCategory>
#include <atomic>
#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/Files/HelperProgram.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/Temporary/HandedOverwrite.h"

namespace nuvra {

namespace {

Q_LOGGING_CATEGORY(lcOverwriteHandOff, "com.zelvosoftware.archive.SecureRemoval")

// Once a process, as a missing reader is: every stop after the first meets the same broken install.
void sayUnstarted(const QString& program) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    qCWarning(lcOverwriteHandOff).noquote()
        << "cannot start" << program
        << "- what stops leave of decrypted files is freed without the rest of its overwrite";
}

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

QString finishOverwriteProgram() {
    return HelperProgram::path(QStringLiteral(NUVRA_FINISH_OVERWRITE_BUILT),
                               QStringLiteral(NUVRA_FINISH_OVERWRITE_INSTALLED));
}

bool handOverUnfinishedOverwrites(const std::vector<UnfinishedOverwrite>& files, const QString& program) noexcept {
    try {
        if (files.empty()) return true;
        ChildSpawn spawn;
        spawn.program = program;
        // Nothing of ours but the files, at the numbers the program takes them at.
        for (std::size_t i = 0; i < files.size(); ++i) {
            spawn.descriptors.emplace_back(files[i].fd, handed_overwrite::kFirstFd + int(i));
            spawn.arguments.push_back(QByteArray::number(files[i].from) + ':' + QByteArray::number(files[i].size));
        }
        if (spawnAndWait(spawn)) return true;
        sayUnstarted(program);
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace nuvra
