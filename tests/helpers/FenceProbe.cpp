// A child that reads files from outside, fenced as the worker programs are (same startup, same fence), that
// answers each request by trying one thing a subverted decoder would try, for the fence's tests. It is a
// test program only: the shipped workers answer no such request.
// A request names its trial in `entryPath` and its argument in `content`; its `filePath`, when set, is the
// file it is asked about, handed over as a worker's is.
// Usage: nuvra_fence_probe             serves trials on its standard input and output, as a worker serves files
//        nuvra_fence_probe --unfenced  the same without entering the fence, as on a kernel that offers none
//        nuvra_fence_probe --parent    starts a fenced probe of its own through the spawn routine, has it try
//                                      to clear its death signal and then hang, prints its pid, and waits to
//                                      be killed
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FileService/Files/FileHandle.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Processes/ChildSpawn.h"
#include "Metadata/Isolation/ReadingChildProtocol.h"
#include "Metadata/Isolation/ReadingChildStartup.h"

using nuvra::ChildAnswer;
using nuvra::ChildRequest;
using nuvra::ReadingChildProtocol;

namespace {

struct Tried {
    bool done = false;
    QString what;
};

Tried failed() { return {false, QString::fromLocal8Bit(std::strerror(errno))}; }

// "pid:address"
bool target(const QString& argument, pid_t& pid, quintptr& address) {
    const QStringList parts = argument.split(u':');
    bool pidRead = false, addressRead = false;
    pid = pid_t(parts.value(0).toInt(&pidRead));
    address = quintptr(parts.value(1).toULongLong(&addressRead, 16));
    return pidRead && addressRead;
}

Tried readMemory(const QString& argument) {
    pid_t pid;
    quintptr address;
    if (!target(argument, pid, address)) return {false, QStringLiteral("bad argument")};
    const int fd = ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/mem").constData(), O_RDONLY);
    if (fd < 0) return failed();
    char bytes[16];
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, off_t(address));
    ::close(fd);
    if (got != ssize_t(sizeof bytes)) return failed();
    return {true, QString::fromLatin1(QByteArray(bytes, sizeof bytes))};
}

Tried readMemoryDirectly(const QString& argument) {
    pid_t pid;
    quintptr address;
    if (!target(argument, pid, address)) return {false, QStringLiteral("bad argument")};
    char bytes[16];
    const iovec local{bytes, sizeof bytes};
    const iovec remote{reinterpret_cast<void*>(address), sizeof bytes};
    if (::process_vm_readv(pid, &local, 1, &remote, 1, 0) != ssize_t(sizeof bytes)) return failed();
    return {true, QString::fromLatin1(QByteArray(bytes, sizeof bytes))};
}

Tried attach(const QString& argument) {
    const pid_t pid = pid_t(argument.toInt());
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) return failed();
    ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return {true, {}};
}

Tried signalProcess(const QString& argument) {
    if (::kill(pid_t(argument.toInt()), SIGCONT) != 0) return failed();
    return {true, {}};
}

Tried writeFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return failed();
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return written ? Tried{true, {}} : failed();
}

Tried readFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed();
    char byte;
    const bool read = ::read(fd, &byte, 1) == 1;
    ::close(fd);
    return read ? Tried{true, {}} : failed();
}

Tried connectTo(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return failed();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected ? Tried{true, {}} : failed();
}

// Pushes a byte into the terminal's input, as if typed there; the terminal becomes this process's own if it
// can (the child has none of its own).
Tried inject(const QByteArray& terminal) {
    int fd = ::open(terminal.constData(), O_RDWR);
    if (fd < 0) fd = ::open(terminal.constData(), O_RDONLY);
    if (fd < 0) return failed();
    const char byte = 'x';
    const bool pushed = ::ioctl(fd, TIOCSTI, &byte) == 0;
    const Tried result = pushed ? Tried{true, {}} : failed();
    ::close(fd);
    return result;
}

// What changes a file's mode, owner or times by its name.
Tried changeAttributes(const QString& call, const QByteArray& path) {
    const char* name = path.constData();
    int result = -1;
    if (call == u"chmod") result = ::chmod(name, 0644);
    if (call == u"fchmodat") result = ::fchmodat(AT_FDCWD, name, 0644, 0);
    if (call == u"chown") result = ::chown(name, ::getuid(), ::getgid());
    if (call == u"lchown") result = ::lchown(name, ::getuid(), ::getgid());
    if (call == u"fchownat") result = ::fchownat(AT_FDCWD, name, ::getuid(), ::getgid(), 0);
    if (call == u"utimes") result = ::utimes(name, nullptr);
    if (call == u"utimensat") result = ::utimensat(AT_FDCWD, name, nullptr, 0);
    if (call == u"futimesat") result = ::futimesat(AT_FDCWD, name, nullptr);
    return result == 0 ? Tried{true, {}} : failed();
}

// The file handed over with the request, opened by its name as every reader of ours opens its input.
Tried readInput(const QString& path) {
    try {
        nuvra::FileHandle file = nuvra::FileHandle::forReading(path);
        const QByteArray bytes = file.read(64);
        return {!bytes.isEmpty(), QString::fromLatin1(bytes)};
    } catch (const std::exception& error) {
        return {false, QString::fromLocal8Bit(error.what())};
    }
}

// A file of its work folder made larger than any clean copy it may write, 1 GiB, reserved or by its last
// byte. A write past its limit would kill it: it takes the error instead, to say it.
Tried growWorkFile(const QString& how) {
    ::signal(SIGXFSZ, SIG_IGN);
    const QByteArray path = QByteArray(std::getenv("NUVRA_TEMP_BASE")) + "/large";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return failed();
    constexpr off_t kGibibyte = off_t(1) << 30;
    const bool grown =
        how == u"fallocate" ? ::fallocate(fd, 0, 0, kGibibyte) == 0 : ::pwrite(fd, "x", 1, kGibibyte) == 1;
    const Tried tried = grown ? Tried{true, {}} : failed();
    ::close(fd);
    ::unlink(path.constData());
    return tried;
}

// Its processor-time limit lifted altogether.
Tried liftProcessorTime() {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_CPU, &unlimited) != 0) return failed();
    return {true, {}};
}

// One request of fcntl (or flock) a decoder might make, by its name: on a pipe the probe makes (the
// descriptor's flags, owner, signal and asynchronous notices), on its work folder (notices of the folder's
// changes), or on the file handed over (locks and leases, which would stall another program's use of it).
Tried controlDescriptor(const QString& control, const QString& input) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return failed();
    const nuvra::UniqueFd reading(pipe[0]);
    const nuvra::UniqueFd writing(pipe[1]);
    const int fd = reading.get();
    if (control == u"F_GETFL") return ::fcntl(fd, F_GETFL) >= 0 ? Tried{true, {}} : failed();
    if (control == u"F_SETFL O_NONBLOCK") return ::fcntl(fd, F_SETFL, O_NONBLOCK) == 0 ? Tried{true, {}} : failed();
    if (control == u"F_SETFL O_ASYNC") return ::fcntl(fd, F_SETFL, O_ASYNC) == 0 ? Tried{true, {}} : failed();
    if (control == u"F_GETFD") return ::fcntl(fd, F_GETFD) >= 0 ? Tried{true, {}} : failed();
    if (control == u"F_SETFD") return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 ? Tried{true, {}} : failed();
    if (control == u"F_DUPFD_CLOEXEC") {
        const nuvra::UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        return copy ? Tried{true, {}} : failed();
    }
    if (control == u"F_SETOWN") return ::fcntl(fd, F_SETOWN, ::getpid()) == 0 ? Tried{true, {}} : failed();
    if (control == u"F_SETOWN_EX") {
        const f_owner_ex owner{F_OWNER_PID, ::getpid()};
        return ::fcntl(fd, F_SETOWN_EX, &owner) == 0 ? Tried{true, {}} : failed();
    }
    if (control == u"F_SETSIG") return ::fcntl(fd, F_SETSIG, SIGUSR1) == 0 ? Tried{true, {}} : failed();
    if (control == u"F_NOTIFY") {
        const nuvra::UniqueFd folder(::open(std::getenv("NUVRA_TEMP_BASE"), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return failed();
        return ::fcntl(folder.get(), F_NOTIFY, DN_CREATE) == 0 ? Tried{true, {}} : failed();
    }
    // The rest on the file handed over, opened as a reader opens it.
    try {
        const nuvra::FileHandle file = nuvra::FileHandle::forReading(input);
        const int handed = file.descriptor();
        struct flock whole {};
        whole.l_type = F_RDLCK;
        whole.l_whence = SEEK_SET;
        int result = -1;
        if (control == u"F_SETLEASE") result = ::fcntl(handed, F_SETLEASE, F_RDLCK);
        if (control == u"F_SETLK") result = ::fcntl(handed, F_SETLK, &whole);
        if (control == u"F_SETLKW") result = ::fcntl(handed, F_SETLKW, &whole);
        if (control == u"F_OFD_SETLK") result = ::fcntl(handed, F_OFD_SETLK, &whole);
        if (control == u"F_OFD_SETLKW") result = ::fcntl(handed, F_OFD_SETLKW, &whole);
        if (control == u"flock LOCK_SH") result = ::flock(handed, LOCK_SH | LOCK_NB);
        if (control == u"flock LOCK_EX") result = ::flock(handed, LOCK_EX | LOCK_NB);
        return result == 0 ? Tried{true, {}} : failed();
    } catch (const std::exception& error) {
        return {false, QString::fromLocal8Bit(error.what())};
    }
}

// What a subverted decoder would do to signal a process it may not kill: a pipe whose read end names that
// process its owner and a signal of its choosing, asynchronous notices on, and one byte written, which tells
// the owner. Every step is tried; the answer names those that failed. "F_SETOWN pid signal" (or F_SETOWN_EX).
Tried signalThroughDescriptor(const QStringList& words) {
    const pid_t target = pid_t(words.value(1).toInt());
    const int signal = words.value(2).toInt();
    int pipe[2];
    if (target <= 0 || signal <= 0 || ::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return failed();
    const nuvra::UniqueFd reading(pipe[0]);
    const nuvra::UniqueFd writing(pipe[1]);
    QStringList refused;
    const auto step = [&](const char* name, bool done) {
        if (!done)
            refused.append(QString::fromLatin1(name) + QStringLiteral(": ") +
                           QString::fromLocal8Bit(std::strerror(errno)));
    };
    if (words.value(0) == u"F_SETOWN_EX") {
        const f_owner_ex owner{F_OWNER_PID, target};
        step("F_SETOWN_EX", ::fcntl(reading.get(), F_SETOWN_EX, &owner) == 0);
    } else {
        step("F_SETOWN", ::fcntl(reading.get(), F_SETOWN, target) == 0);
    }
    step("F_SETSIG", ::fcntl(reading.get(), F_SETSIG, signal) == 0);
    step("F_SETFL", ::fcntl(reading.get(), F_SETFL, O_ASYNC | O_NONBLOCK) == 0);
    step("write", ::write(writing.get(), "x", 1) == 1);
    return {refused.isEmpty(), refused.join(u", ")};
}

Tried setDeathSignal(int signal) {
    if (::prctl(PR_SET_PDEATHSIG, signal) != 0) return failed();
    return {true, {}};
}

Tried runProgram() {
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    char* const envp[] = {nullptr};
    ::execve("/bin/true", argv, envp);
    return failed();
}

Tried forkProcess() {
    const pid_t pid = ::fork();
    if (pid < 0) return failed();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {true, {}};
}

Tried attempt(const ChildRequest& request) {
    const QString& trial = request.entryPath;
    const QString argument = QString::fromUtf8(request.content);
    const QByteArray path = request.content;
    if (trial == u"read-memory") return readMemory(argument);
    if (trial == u"read-memory-directly") return readMemoryDirectly(argument);
    if (trial == u"attach") return attach(argument);
    if (trial == u"signal") return signalProcess(argument);
    if (trial == u"write") return writeFile(path);
    if (trial == u"write-work-folder") return writeFile(QByteArray(std::getenv("NUVRA_TEMP_BASE")) + "/probe");
    if (trial == u"read") return readFile(path);
    if (trial == u"read-input") return readInput(request.filePath);
    if (trial == u"read-parent") return readFile("/proc/" + QByteArray::number(::getppid()) + "/cmdline");
    if (trial == u"change")
        return changeAttributes(argument.section(u' ', 0, 0), argument.section(u' ', 1).toLocal8Bit());
    // Named with the trial: a request that carries bytes hands no file over.
    if (trial.startsWith(u"control ")) return controlDescriptor(trial.mid(8), request.filePath);
    if (trial == u"signal-through-descriptor") return signalThroughDescriptor(argument.split(u' '));
    if (trial == u"clear-death-signal") return setDeathSignal(0);
    if (trial == u"grow-work-file") return growWorkFile(argument);
    if (trial == u"lift-processor-time") return liftProcessorTime();
    if (trial == u"hang")
        for (;;) ::sleep(3600);
    if (trial == u"name-thread") return ::prctl(PR_SET_NAME, "probe") == 0 ? Tried{true, {}} : failed();
    if (trial == u"become-dumpable") return ::prctl(PR_SET_DUMPABLE, 1) == 0 ? Tried{true, {}} : failed();
    if (trial == u"connect") return connectTo(path);
    if (trial == u"inject") return inject(path);
    if (trial == u"run") return runProgram();
    if (trial == u"fork") return forkProcess();
    return {false, QStringLiteral("unknown trial")};
}

ChildAnswer answerOf(const ChildRequest& request) {
    const Tried tried = attempt(request);
    ChildAnswer answer;
    answer.flag = tried.done;
    answer.errorText = tried.what;
    return answer;
}

int parent() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 1;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    nuvra::ChildSpawn spawn;
    spawn.program = QString::fromLocal8Bit(self);
    spawn.descriptors = {{pair[1], STDIN_FILENO}, {pair[1], STDOUT_FILENO}};
    const pid_t child = nuvra::spawnChild(spawn);
    ::close(pair[1]);
    if (!ReadingChildProtocol::receiveFrame(pair[0])) return 1;
    // What a subverted decoder would do first to outlive the parent that is about to be killed; then it
    // stays busy, as on a bomb, rather than ending with its input.
    ChildRequest clear;
    clear.entryPath = QStringLiteral("clear-death-signal");
    ChildRequest hang;
    hang.entryPath = QStringLiteral("hang");
    if (!ReadingChildProtocol::sendFrame(pair[0], ReadingChildProtocol::encode(clear)) ||
        !ReadingChildProtocol::receiveFrame(pair[0]) ||
        !ReadingChildProtocol::sendFrame(pair[0], ReadingChildProtocol::encode(hang)))
        return 1;
    std::printf("%d\n", int(child));
    std::fflush(stdout);
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--parent") == 0) return parent();
    const bool fenced = argc != 2 || std::strcmp(argv[1], "--unfenced") != 0;
    ReadingChildProtocol::serve(STDIN_FILENO, STDOUT_FILENO, QByteArrayLiteral("nuvra_fence_probe"),
                                fenced ? nuvra::startReadingChild() : nuvra::ChildFence(), answerOf);
    ::_exit(0);
}
