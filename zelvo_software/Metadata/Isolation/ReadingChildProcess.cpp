#include "Metadata/Isolation/ReadingChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

#include "Core/SystemError.h"
#include "Core/Wiping.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/Temporary/SecureRemover.h"
#include "FileService/Temporary/TemporaryItemNames.h"

namespace nuvra {

namespace {

using Clock = std::chrono::steady_clock;

// The file a request asks about, opened here to be handed over: a child opens none of the user's files by
// name. What cannot be handed over (a folder, a device or pipe, a file that cannot be opened) goes as the
// error the child's reader then meets.
UniqueFd inputOf(const ChildRequest& request, qint32& error) {
    if (request.filePath.isEmpty() || !request.content.isEmpty()) return {};
    UniqueFd fd(::open(QFile::encodeName(request.filePath).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return {};
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QList<QByteArray> childEnvironment(const QString& workFolder, const ReadingChildLimits& limits) {
    QList<QByteArray> environment{"NUVRA_TEMP_BASE=" + workFolder.toUtf8(), "LC_ALL=C.UTF-8"};
    // Under AddressSanitizer the sanitizer itself watches the child's resident memory.
    if (!kReadingChildLimitsAddressSpace) {
        QByteArray options = qgetenv("ASAN_OPTIONS");
        options += QByteArray(options.isEmpty() ? "" : ":") +
                   "hard_rss_limit_mb=" + QByteArray::number(qulonglong(limits.memoryBytes >> 20));
        environment.append("ASAN_OPTIONS=" + options);
    }
    return environment;
}

}  // namespace

std::unique_ptr<ReadingChildProcess> ReadingChildProcess::start(const ReadingChildSettings& settings,
                                                                const CancellationToken& token,
                                                                std::uint64_t writableBytes) {
    const QString folder = TemporaryItemNames::newFilePath(kWorkFolderPrefix, {});
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("mkdir"));
    std::unique_ptr<ReadingChildProcess> process(
        new ReadingChildProcess(folder, QFileInfo(settings.program).fileName(), settings.limits, writableBytes));
    process->spawn(settings);
    process->awaitReadiness(token);
    return process;
}

void ReadingChildProcess::spawn(const ReadingChildSettings& settings) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("socketpair"));
    m_socket = pair[0];
    const UniqueFd childEnd(pair[1]);

    ChildSpawn child;
    child.program = settings.program;
    child.environment = childEnvironment(m_workFolder, m_limits);
    child.descriptors = {{childEnd.get(), STDIN_FILENO}, {childEnd.get(), STDOUT_FILENO}};
    // The sanitizers report on the standard error; a shipped child has nothing to say there.
    if (NUVRA_ADDRESS_SANITIZER) child.descriptors.emplace_back(STDERR_FILENO, STDERR_FILENO);
    // Set before its libraries load, so no file is read without them; hard, so the child cannot lift them.
    // A write past the file size kills it (SIGXFSZ), as any other fault of its file would.
    if (kReadingChildLimitsAddressSpace) child.limits.emplace_back(RLIMIT_AS, rlim_t(m_limits.memoryBytes));
    child.limits.emplace_back(RLIMIT_CPU, rlim_t(m_limits.processorTimePerChild.count()));
    child.limits.emplace_back(RLIMIT_FSIZE, rlim_t(m_writableBytes));
    m_pid = spawnChild(child);
}

ReadingChildProcess::~ReadingChildProcess() {
    if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);  // an idle child ends at the end of its input
    if (m_pid > 0 && !reapWithin(m_limits.killGrace)) stop();
    if (m_socket >= 0) ::close(m_socket);
    SecureRemover::removeItem(m_workFolder);
}

void ReadingChildProcess::interrupt() const noexcept {
    if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
}

std::optional<std::int64_t> ReadingChildProcess::processorSecondsUsed() const {
    clockid_t clock;
    timespec used{};
    if (::clock_getcpuclockid(m_pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return std::nullopt;
    return std::int64_t(used.tv_sec);
}

// The soft limit only: the hard one, its life's, stays as the spawn set it.
void ReadingChildProcess::armProcessorTime() const {
    const std::optional<std::int64_t> used = processorSecondsUsed();
    if (!used) return;
    const rlim_t life = rlim_t(m_limits.processorTimePerChild.count());
    const rlimit limit{std::min(life, rlim_t(*used) + 1 + rlim_t(m_limits.processorTimePerFile.count())), life};
    ::prlimit(m_pid, RLIMIT_CPU, &limit, nullptr);
}

ReadingChildProcess::Exchange ReadingChildProcess::exchange(const ChildRequest& request,
                                                            std::chrono::milliseconds wallClock,
                                                            const CancellationToken& token) {
    Exchange result;
    if (m_pid <= 0) return result;
    ChildRequest sent = request;
    if (request.kind == ChildRequestKind::sanitize) {
        const QString suffix = QFileInfo(request.outputPath).suffix();
        sent.outputPath = m_workFolder + QStringLiteral("/clean-copy") + (suffix.isEmpty() ? QString() : u'.' + suffix);
    }
    armProcessorTime();
    result = waitForAnswer(sent, Clock::now() + wallClock, token);
    if (result.ending == Ending::answered && sent.kind == ChildRequestKind::sanitize && result.answer.flag &&
        result.answer.outcome == ChildOutcome::answered)
        takeCopy(sent.outputPath, request.outputPath, result.answer);
    return result;
}

void ReadingChildProcess::takeCopy(const QString& copyPath, const QString& destinationPath, ChildAnswer& answer) {
    const QByteArray from = QFile::encodeName(copyPath);
    const QByteArray to = QFile::encodeName(destinationPath);
    if (::rename(from.constData(), to.constData()) == 0) return;
    const int error = errno;
    SecureRemover::removeItem(copyPath);
    const SystemError failure = SystemError::fromErrno(error, QStringLiteral("rename"));
    answer = ChildAnswer::ending(ChildOutcome::systemError, failure.code(), failure.domain(), failure.text());
}

ReadingChildProcess::Exchange ReadingChildProcess::waitForAnswer(const ChildRequest& request, Deadline deadline,
                                                                 const CancellationToken& token) {
    Exchange result;
    ChildRequest sent = request;
    const UniqueFd input = inputOf(request, sent.inputError);
    // A gallery's item is in the request: no copy of it outlives the exchange.
    QByteArray encoded = ReadingChildProtocol::encode(sent);
    const WipeOnExit wipeEncoded(encoded);
    // A child that stops reading holds a large request up only until the deadline or a cancel.
    Wait wait = Wait::failed;
    const auto writable = [&] { return (wait = awaitSocket(POLLOUT, deadline, token)) == Wait::ready; };
    if (!ReadingChildProtocol::sendFrame(m_socket, encoded, input.get(), writable)) {
        stop();
        result.ending = wait == Wait::timedOut ? Ending::timedOut
                        : token.isCancelled()  ? Ending::cancelled
                                               : Ending::died;
        return result;
    }
    std::optional<QByteArray> message = receive(deadline, token, result.ending);
    if (!message) return result;
    const WipeOnExit wipeMessage(*message);
    try {
        result.answer = ReadingChildProtocol::decodeAnswer(*message);
    } catch (const std::exception&) {
        stop();
        result.ending = Ending::died;
    }
    return result;
}

ReadingChildProcess::Wait ReadingChildProcess::awaitSocket(short events, Deadline deadline,
                                                           const CancellationToken& token) const {
    for (;;) {
        if (token.isCancelled()) return Wait::cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Wait::timedOut;
        pollfd watched{m_socket, events, 0};
        const int ready = ::poll(&watched, 1, int(std::min(left, kReadingChildCancellationPoll).count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Wait::failed;
        if (ready > 0) return Wait::ready;
    }
}

std::optional<QByteArray> ReadingChildProcess::receive(Deadline deadline, const CancellationToken& token,
                                                       Ending& ending) {
    char header[4];
    qsizetype headerFilled = 0;
    std::optional<quint32> length;
    // An answer carries an item's pixels: read straight into one buffer of the announced size, which is all
    // that ever holds them here (a buffer that grew would let each outgrown copy go unwiped).
    QByteArray message;
    const WipeOnExit wipeUntaken(message);
    qsizetype filled = 0;
    for (;;) {
        if (length && filled == qsizetype(*length)) {
            // A second message behind the first is nonsense.
            char more;
            if (::recv(m_socket, &more, 1, MSG_DONTWAIT | MSG_PEEK) > 0) break;
            ending = Ending::answered;
            return std::exchange(message, QByteArray());
        }
        const Wait wait = awaitSocket(POLLIN, deadline, token);
        if (wait == Wait::timedOut) {
            stop();
            ending = Ending::timedOut;
            return std::nullopt;
        }
        if (wait != Wait::ready) break;
        char* into = length ? message.data() + filled : header + headerFilled;
        const std::size_t room = length ? std::size_t(*length - filled) : sizeof header - std::size_t(headerFilled);
        const ssize_t got = ::recv(m_socket, into, room, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        if (length) {
            filled += got;
            continue;
        }
        headerFilled += got;
        if (headerFilled < qsizetype(sizeof header)) continue;
        // Checked against the protocol's largest frame before anything is allocated for it.
        length = ReadingChildProtocol::frameLength(QByteArray::fromRawData(header, sizeof header));
        if (!length) break;
        message = QByteArray(qsizetype(*length), Qt::Uninitialized);
    }
    // Cancelled, or the end of the stream, an error or nonsense: the child is done for. A cancellation that
    // came meanwhile (a signal to the whole group) is still a cancellation.
    stop();
    ending = token.isCancelled() ? Ending::cancelled : Ending::died;
    return std::nullopt;
}

void ReadingChildProcess::awaitReadiness(const CancellationToken& token) {
    Ending ending = Ending::died;
    const std::optional<QByteArray> greeting = receive(Clock::now() + kReadingChildStartup, token, ending);
    if (ending == Ending::cancelled) throw TaskCancelled{};
    if (!greeting)
        throw SystemError(QStringLiteral("POSIX"), ECHILD, QStringLiteral("%1 did not start").arg(m_program));
    // A child of another build, or another program, is asked nothing: its answers could mean something else.
    const std::optional<ChildFence> fence = ReadingChildProtocol::readGreeting(*greeting, QFile::encodeName(m_program));
    if (!fence) {
        stop();
        throw SystemError(
            QStringLiteral("POSIX"), EPROTO,
            QStringLiteral("%1 is another program or speaks another version of the protocol").arg(m_program));
    }
    m_fence = *fence;
}

bool ReadingChildProcess::isUsable() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    const std::optional<std::int64_t> used = processorSecondsUsed();
    if (!used || *used + 1 + m_limits.processorTimePerFile.count() > m_limits.processorTimePerChild.count())
        return false;
    struct stat folder {};
    return ::stat(QFile::encodeName(m_workFolder).constData(), &folder) == 0 && S_ISDIR(folder.st_mode);
}

bool ReadingChildProcess::reapWithin(std::chrono::milliseconds wait) noexcept {
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid || (reaped < 0 && errno == ECHILD)) {
            m_pid = -1;
            return true;
        }
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ReadingChildProcess::stop() noexcept {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    if (reapWithin(m_limits.killGrace)) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

}  // namespace nuvra
