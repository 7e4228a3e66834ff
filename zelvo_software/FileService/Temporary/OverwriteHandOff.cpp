#include "FileService/Temporary/OverwriteHandOff.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Files/HelperProgram.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/Temporary/HandedOverwrite.h"

namespace nuvra {

namespace {

// The user is told once, in their language, by whoever shows them things (takeUnstartedOverwriteFinisher());
// the technical line stays off their terminal unless this category is asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcOverwriteHandOff, "com.zelvosoftware.archive.SecureRemoval", QtWarningMsg)

// Where the program was looked for, until the user is told: once a process, as a missing reader is, since
// every stop after the first meets the same broken install.
struct Unstarted {
    std::mutex mutex;
    bool said = false;
    std::optional<QString> untold;
};

Unstarted& unstarted() {
    static Unstarted state;
    return state;
}

void sayUnstarted(const QString& program) {
    Unstarted& state = unstarted();
    {
        const std::lock_guard lock(state.mutex);
        if (std::exchange(state.said, true)) return;
        state.untold = program;
    }
    qCInfo(lcOverwriteHandOff).noquote()
        << "cannot start" << program
        << "- what stops leave of decrypted files is freed without the rest of its overwrite";
}

// Its hard limits: it writes only within the files it is handed, and little processor time for each byte it
// overwrites (the kernel's copy of it); neither is anything it could lift.
constexpr rlim_t kFinishingSecondsFloor = 60;
constexpr rlim_t kFinishingSecondsPerGibibyte = 10;

std::vector<std::pair<int, rlim_t>> finishingLimits(const std::vector<UnfinishedOverwrite>& files) {
    rlim_t largest = 0;
    rlim_t left = 0;
    for (const UnfinishedOverwrite& file : files) {
        largest = std::max(largest, rlim_t(std::max<qint64>(0, file.size)));
        left += rlim_t(std::max<qint64>(0, file.size - file.from));
    }
    const rlim_t gibibytes = (left + (rlim_t(1) << 30) - 1) >> 30;
    return {{RLIMIT_FSIZE, largest}, {RLIMIT_CPU, kFinishingSecondsFloor + kFinishingSecondsPerGibibyte * gibibytes}};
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
        spawn.limits = finishingLimits(files);
        if (spawnAndWait(spawn)) return true;
        sayUnstarted(program);
        return false;
    } catch (...) {
        return false;
    }
}

void checkOverwriteFinisher(const QString& program) noexcept {
    try {
        if (::access(QFile::encodeName(program).constData(), X_OK) != 0) sayUnstarted(program);
    } catch (...) {
    }
}

std::optional<QString> takeUnstartedOverwriteFinisher() noexcept {
    Unstarted& state = unstarted();
    const std::lock_guard lock(state.mutex);
    return std::exchange(state.untold, std::nullopt);
}

QString unstartedOverwriteFinisherNotice(const QString& program) {
    return localizedFormat(
        "Üzerine yazma programı başlatılamadı (%@); durdurulan işlerin bıraktığı şifresi çözülmüş "
        "dosyalar üzerine yazılmadan siliniyor.",
        program);
}

}  // namespace nuvra
