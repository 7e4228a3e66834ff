#include "FileService/Temporary/OverwriteHandOff.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Files/DescriptorPassing.h"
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

bool spawnAndWait(const ChildSpawn& spawn) {
    pid_t pid = -1;
    try {
        pid = spawnChild(spawn);
    } catch (const SystemError&) {
        return false;
    }
    // It answers as soon as its detached part holds the socket.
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

std::optional<OverwriteFinisher> OverwriteFinisher::start(const QString& program) noexcept {
    try {
        int ends[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
        UniqueFd ours(ends[0]);
        const UniqueFd theirs(ends[1]);
        ChildSpawn spawn;
        spawn.program = program;
        spawn.descriptors.emplace_back(theirs.get(), handed_overwrite::kSocketFd);  // nothing of ours but the socket
        if (spawnAndWait(spawn)) return OverwriteFinisher(std::move(ours));
        sayUnstarted(program);
    } catch (...) {
    }
    return std::nullopt;
}

bool OverwriteFinisher::send(const QByteArray& message, int fd) noexcept {
    iovec part{const_cast<char*>(message.constData()), size_t(message.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    descriptor_passing::DescriptorRoom room;
    descriptor_passing::attach(header, room, fd);
    // Once sent, the descriptor is the program's even should this process die before it is read.
    for (;;) {
        if (::sendmsg(m_socket.get(), &header, MSG_NOSIGNAL) == message.size()) return true;
        if (errno != EINTR) return false;
    }
}

std::optional<std::size_t> OverwriteFinisher::hold(int fd) noexcept {
    if (!send(QByteArray(1, handed_overwrite::kHold), fd)) return std::nullopt;
    return m_held++;
}

void OverwriteFinisher::overwrittenUpTo(std::size_t index, qint64 end) noexcept {
    try {
        send(handed_overwrite::kFrom + QByteArray::number(quint64(index)) + ' ' + QByteArray::number(end));
    } catch (...) {
    }
}

void OverwriteFinisher::leave(std::size_t index) noexcept {
    try {
        send(handed_overwrite::kLeave + QByteArray::number(quint64(index)));
    } catch (...) {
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
