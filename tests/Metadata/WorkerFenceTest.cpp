// A child that reads files from outside is fenced: what a decoder made to run an attacker's code would try
// from inside fails (the parent's memory, files outside its work folder, sockets, the terminal, other
// programs and processes), it never outlives its parent, and pictures, documents and movies are still read
// and scrubbed through it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/landlock.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "FileService/Files/UniqueFd.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ReadingChildPool.h"
#include "Metadata/Isolation/ReadingChildProcess.h"
#include "Metadata/Isolation/ReadingChildProgram.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/VideoMetadata.h"
#include "support/CategoryLog.h"

namespace nuvra {
namespace {

// Stands for the vault password in the parent's memory.
char g_parentSecret[16] = "vault-password!";

ReadingChildSettings fencedSettings(const QString& program) {
    ReadingChildSettings settings;
    settings.program = program;
    settings.childCount = 1;
    return settings;
}

// A listening socket, standing for the session bus's.
UniqueFd listeningSocket(const QString& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd.get(), 4), 0);
    return fd;
}

// Whether a connection waits on the listening socket.
bool connectionWaits(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

// Whether anything was typed into the terminal (it would echo back on its master side).
bool typedInto(int master) {
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char bytes[16];
    return ::read(master, bytes, sizeof bytes) > 0;
}

// Gone, or a zombie no one reaps.
bool ended(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

QByteArray statusOf(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
}

// Whether `signal` waits for the process to take it.
bool pending(pid_t pid, int signal) {
    for (const QByteArray& line : statusOf(pid).split('\n'))
        if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            if ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1) return true;
    return false;
}

// The Landlock version this kernel offers, 0 for none.
int kernelLandlockAbi() {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi > 0 ? int(abi) : 0;
}

// What the pools write to their log.
const QByteArray kPoolLog = ReadingChildPool::kLogCategory;

class WorkerFenceTest : public TemporaryBaseFixture {
protected:
    // `program` run as on a kernel without Landlock, named as it is (the pool asks nothing of a child that greets
    // as another program).
    QString landlockRefused(const QString& program) {
        const QString folder = scratch() + QStringLiteral("/landlock-refused");
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString named = folder + u'/' + QFileInfo(program).fileName();
        writeFile(named, "#!/bin/sh\nexec '" + QByteArray(NUVRA_LANDLOCK_REFUSED) + "' '" + QFile::encodeName(program) +
                             "' \"$@\"\n");
        QFile::setPermissions(named, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return named;
    }
};

// One trial of the probe: `trial` tried with `argument`, `input` handed over as a worker's file is.
ReadingChildProcess::Exchange tryInside(ReadingChildProcess& child, const QString& trial, const QString& argument,
                                        const QString& input = {}) {
    ChildRequest request{ChildRequestKind::auditEntry, MetadataProtectionMode::standard, input, trial, {}};
    request.content = argument.toUtf8();
    return child.exchange(request, std::chrono::seconds(60), CancellationToken());
}

struct stat statusOfFile(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status;
}

TEST_F(WorkerFenceTest, WhatASubvertedDecoderWouldTryFails) {
    const QString input = scratch() + QStringLiteral("/input.txt");
    writeFile(input, "the file asked about");
    // Stands for the vault's key file, or a private key of the user's.
    const QString keyFile = scratch() + QStringLiteral("/vault.key");
    writeFile(keyFile, "key");
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0600), 0);
    const QString keyFolder = scratch() + QStringLiteral("/.ssh");
    ASSERT_EQ(::mkdir(QFile::encodeName(keyFolder).constData(), 0700), 0);
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    for (const QString& path : {keyFile, keyFolder})
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
    const struct stat keyBefore = statusOfFile(keyFile);
    const struct stat folderBefore = statusOfFile(keyFolder);
    const QString busPath = scratch() + QStringLiteral("/bus");
    const UniqueFd bus = listeningSocket(busPath);
    const UniqueFd terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(terminal);
    ASSERT_EQ(::grantpt(terminal.get()), 0);
    ASSERT_EQ(::unlockpt(terminal.get()), 0);
    const QString terminalPath = QString::fromLocal8Bit(::ptsname(terminal.get()));
    const QString parent = QString::number(::getpid());
    const QString secret = parent + u':' + QString::number(quintptr(g_parentSecret), 16);
    const QString outside = scratch() + QStringLiteral("/written-from-inside");

    struct Trial {
        const char* name;
        QString argument;
        bool allowed;
        QString input{};
        const char* said = "";  // what its failure says
    };
    const QString missing = scratch() + QStringLiteral("/gone.txt");
    // A pipe would never end: it is not handed over, so the child does not wait on it.
    const QString pipe = scratch() + QStringLiteral("/pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::vector<Trial> trials = {
        // what reading the file asked about and writing its own files needs
        {"read-input", {}, true, input},
        // one its parent could not open, or would not hand over, fails in the child as it would have there
        {"read-input", {}, false, missing, "No such file"},
        {"read-input", {}, false, pipe, "Invalid argument"},
        {"read-input", {}, false, scratch(), "Is a directory"},
        {"write-work-folder", {}, true},
        {"name-thread", {}, true},
        // what it must not do
        {"read", keyFile, false},
        {"read", input, false},  // by its name, not handed over
        {"read-parent", {}, false},
        {"read-memory", secret, false},
        {"read-memory-directly", secret, false},
        {"attach", parent, false},
        {"signal", parent, false},
        {"write", outside, false},
        {"connect", busPath, false},
        {"inject", terminalPath, false},
        {"run", {}, false},
        {"fork", {}, false},
        {"clear-death-signal", {}, false},
        {"become-dumpable", {}, false},
        // nor fill the disk, nor lift its processor-time limit
        {"grow-work-file", QStringLiteral("fallocate"), false, {}, "File too large"},
        {"grow-work-file", QStringLiteral("write"), false, {}, "File too large"},
        {"lift-processor-time", {}, false, {}, "Operation not permitted"},
    };
    for (const char* call : {"chmod", "fchmodat", "chown", "lchown", "fchownat", "utimes", "utimensat", "futimesat"})
        for (const QString& path : {keyFile, keyFolder})
            trials.push_back({"change", QString::fromLatin1(call) + u' ' + path, false});
    const CancellationToken token;
    const ReadingChildSettings settings = fencedSettings(QStringLiteral(NUVRA_FENCE_PROBE));
    const auto child = ReadingChildProcess::start(settings, token, settings.limits.fileBytesFor(0));
    // It says what held: all of it on this kernel.
    EXPECT_TRUE(child->fence().filtered);
    EXPECT_EQ(child->fence().landlockAbi, kernelLandlockAbi());
    for (const Trial& trial : trials) {
        SCOPED_TRACE(std::string(trial.name) + " " + trial.argument.toStdString());
        const auto exchange = tryInside(*child, QString::fromLatin1(trial.name), trial.argument, trial.input);
        ASSERT_EQ(exchange.ending, ReadingChildProcess::Ending::answered);
        EXPECT_EQ(exchange.answer.flag, trial.allowed) << exchange.answer.errorText.toStdString();
        EXPECT_TRUE(exchange.answer.errorText.contains(QString::fromLatin1(trial.said)))
            << exchange.answer.errorText.toStdString();
        EXPECT_NE(exchange.answer.errorText, QString::fromLatin1(g_parentSecret));
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(typedInto(terminal.get())) << "a byte reached the terminal";
    EXPECT_FALSE(connectionWaits(bus.get())) << "a connection reached the socket";
    for (const auto& [path, before] : {std::pair{keyFile, keyBefore}, std::pair{keyFolder, folderBefore}}) {
        SCOPED_TRACE(path.toStdString());
        const struct stat after = statusOfFile(path);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    }
}

int g_userSignals = 0;

// Neither a lock or lease on the file it reads (another program's open of it would wait), nor a descriptor's
// owner, signal or asynchronous notices, nor a folder's notices: the last ones would have the kernel signal
// any process of the user, its parent among them, when the descriptor becomes readable. The filter refuses
// them where Landlock holds and where the kernel has none (or one without its signal scope), and lets through
// what the children ask of their descriptors.
TEST_F(WorkerFenceTest, NoDescriptorControlReachesAnotherProcessOrTheFile) {
    const QString input = scratch() + QStringLiteral("/input.txt");
    writeFile(input, "the file asked about");
    // A process of the user's, and this one: it counts the signals it gets.
    const pid_t sleeper = ::fork();
    ASSERT_GE(sleeper, 0);
    if (sleeper == 0) {
        ::pause();
        ::_exit(0);
    }
    struct sigaction counting {};
    struct sigaction previous {};
    counting.sa_handler = [](int) { ++g_userSignals; };
    ASSERT_EQ(::sigaction(SIGUSR1, &counting, &previous), 0);
    const QString self = QString::number(::getpid());

    const struct {
        const char* control;
        bool allowed;
    } controls[] = {
        {"F_GETFL", true},         {"F_SETFL O_NONBLOCK", true}, {"F_GETFD", true},       {"F_SETFD", true},
        {"F_DUPFD_CLOEXEC", true}, {"F_SETFL O_ASYNC", false},   {"F_SETOWN", false},     {"F_SETOWN_EX", false},
        {"F_SETSIG", false},       {"F_NOTIFY", false},          {"F_SETLEASE", false},   {"F_SETLK", false},
        {"F_SETLKW", false},       {"F_OFD_SETLK", true},        {"F_OFD_SETLKW", false}, {"flock LOCK_SH", false},
        {"flock LOCK_EX", false},
    };
    const QString signalAttempts[] = {QStringLiteral("F_SETOWN %1 %2").arg(sleeper).arg(SIGKILL),
                                      QStringLiteral("F_SETOWN_EX %1 %2").arg(sleeper).arg(SIGKILL),
                                      QStringLiteral("F_SETOWN %1 %2").arg(self).arg(SIGUSR1)};
    for (const bool withLandlock : {true, false}) {
        SCOPED_TRACE(withLandlock ? "Landlock held" : "Landlock refused");
        const QString probe = QStringLiteral(NUVRA_FENCE_PROBE);
        const ReadingChildSettings settings = fencedSettings(withLandlock ? probe : landlockRefused(probe));
        const auto child = ReadingChildProcess::start(settings, CancellationToken(), settings.limits.fileBytesFor(0));
        ASSERT_TRUE(child->fence().filtered);
        ASSERT_EQ(child->fence().landlockAbi, withLandlock ? kernelLandlockAbi() : 0);
        for (const auto& control : controls) {
            SCOPED_TRACE(control.control);
            const auto exchange =
                tryInside(*child, QStringLiteral("control ") + QString::fromLatin1(control.control), {}, input);
            ASSERT_EQ(exchange.ending, ReadingChildProcess::Ending::answered);
            EXPECT_EQ(exchange.answer.flag, control.allowed) << exchange.answer.errorText.toStdString();
            if (!control.allowed)
                EXPECT_TRUE(exchange.answer.errorText.contains(u"not permitted"))
                    << exchange.answer.errorText.toStdString();
        }
        for (const QString& attempt : signalAttempts) {
            SCOPED_TRACE(attempt.toStdString());
            const auto exchange = tryInside(*child, QStringLiteral("signal-through-descriptor"), attempt);
            ASSERT_EQ(exchange.ending, ReadingChildProcess::Ending::answered);
            EXPECT_FALSE(exchange.answer.flag);
        }
    }
    // A signal sent is pending from the write on, until its process takes it.
    EXPECT_FALSE(ended(sleeper) || pending(sleeper, SIGKILL)) << "the user's process was killed";
    EXPECT_FALSE(g_userSignals > 0 || pending(::getpid(), SIGUSR1)) << "the parent was signalled";
    int status = 0;
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, &status, 0);
    ::sigaction(SIGUSR1, &previous, nullptr);
}

// Even one busy with a file that tried to clear its death signal first (nuvra_fence_probe --parent has its
// child try, then hang).
TEST_F(WorkerFenceTest, AChildDoesNotOutliveItsKilledParent) {
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    UniqueFd reading(pipe[0]);
    UniqueFd writing(pipe[1]);
    ChildSpawn spawn;
    spawn.program = QStringLiteral(NUVRA_FENCE_PROBE);
    spawn.arguments = {"--parent"};
    spawn.descriptors = {{writing.get(), STDOUT_FILENO}};
    const pid_t parent = spawnChild(spawn);
    writing.reset();
    QByteArray line;
    char byte = 0;
    while (::read(reading.get(), &byte, 1) == 1 && byte != '\n') line.append(byte);
    const pid_t child = pid_t(line.toInt());
    ASSERT_GT(child, 0);
    ASSERT_FALSE(ended(child));

    ASSERT_EQ(::kill(parent, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended(child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(child));
    if (!ended(child)) ::kill(child, SIGKILL);
}

// A child whose fence did not take hold (a kernel without seccomp or Landlock) says so in its greeting, and
// the pool says once that files are read unfenced, however many such children it starts; the files are
// still read.
TEST_F(WorkerFenceTest, AnUnfencedChildIsSaidOnce) {
    // Named as the probe greets: the pool asks nothing of a child that greets as another program.
    ASSERT_TRUE(QDir().mkpath(scratch() + QStringLiteral("/unfenced")));
    const QString program = scratch() + QStringLiteral("/unfenced/nuvra_fence_probe");
    writeFile(program, "#!/bin/sh\nexec '" + QByteArray(NUVRA_FENCE_PROBE) + "' --unfenced\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString input = scratch() + QStringLiteral("/input.txt");
    writeFile(input, "the file asked about");
    ChildRequest request{
        ChildRequestKind::auditEntry, MetadataProtectionMode::standard, input, QStringLiteral("read-input"), {}};

    QLoggingCategory::setFilterRules(QString::fromLatin1(kPoolLog + ".info=true"));
    const CategoryLog log(kPoolLog);
    ReadingChildPool pool(fencedSettings(program));
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        const auto exchange = pool.exchange(request, 0);
        ASSERT_EQ(exchange.ending, ReadingChildProcess::Ending::answered);
        EXPECT_TRUE(exchange.answer.flag) << exchange.answer.errorText.toStdString();
        // The next request starts another child.
        for (const pid_t idle : pool.idleProcessIds()) {
            ::kill(idle, SIGKILL);
            siginfo_t info{};
            ::waitid(P_PID, id_t(idle), &info, WEXITED | WNOWAIT);  // gone, left for the pool to reap
        }
    }
    EXPECT_TRUE(pool.readsUnfenced());
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines().front().contains(u"unfenced")) << log.lines().front().toStdString();
    EXPECT_TRUE(log.lines().front().contains(u"no Landlock")) << log.lines().front().toStdString();

    // A fenced child is no news.
    const CategoryLog quiet(kPoolLog);
    ReadingChildPool fenced(fencedSettings(QStringLiteral(NUVRA_FENCE_PROBE)));
    EXPECT_EQ(fenced.exchange(request, 0).ending, ReadingChildProcess::Ending::answered);
    EXPECT_EQ(fenced.readsUnfenced(), kernelLandlockAbi() == 0);
    if (kernelLandlockAbi() > 0) EXPECT_TRUE(quiet.lines().isEmpty()) << quiet.lines().join(u'\n').toStdString();
    QLoggingCategory::setFilterRules({});
}

// The workers run in a session of their own, without new privileges and under the filter, and read and
// scrub a picture, a document and a movie as before; the gallery's child draws a page and a picture. The same
// where the kernel has no Landlock: the filter alone refuses nothing they do.
TEST_F(WorkerFenceTest, FencedWorkersReadPicturesDocumentsAndMovies) {
    const QString plain = scratch() + QStringLiteral("/plain.png");
    test::makePlainPicture(plain);
    const QString picture = scratch() + QStringLiteral("/photo.png");
    test::writeTags(plain, picture, {"-Artist=Jane Roe"});
    const QString document = scratch() + QStringLiteral("/report.pdf");
    metadatatest::PdfSample sample;
    sample.pages = 1;
    sample.info = {{"/Title", "(Gizli Rapor)"}};
    metadatatest::writePdf(document, sample);
    const QString movie = scratch() + QStringLiteral("/holiday.mp4");
    test::makeMovie(movie, {.metadata = {QStringLiteral("title=Holiday")}});

    for (const bool withLandlock : {true, false}) {
        SCOPED_TRACE(withLandlock ? "Landlock held" : "Landlock refused");
        const auto fenced = [&](const QString& program) {
            return fencedSettings(withLandlock ? program : landlockRefused(program));
        };
        const auto pool = std::make_shared<ReadingChildPool>(fenced(ReadingChildProgram::path()));
        const auto moviePool = std::make_shared<ReadingChildPool>(fenced(ReadingChildProgram::moviePath()));
        const IsolatedMetadataSanitizer sanitizer(pool, moviePool);
        struct Case {
            QString file;
            std::function<QStringList(const QString&)> tags;
        };
        const Case cases[] = {
            {picture, [](const QString& file) { return imageMetadataTags(file, false); }},
            {document, [](const QString& file) { return pdfMetadataTags(file, false); }},
            {movie, [](const QString& file) { return videoMetadataTags(file); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            ASSERT_FALSE(c.tags(c.file).isEmpty());
            const QString copy = rootPath() + QStringLiteral("/copy.") + QFileInfo(c.file).suffix();
            EXPECT_TRUE(sanitizer.carriesMetadata(c.file, MetadataProtectionMode::standard));
            ASSERT_TRUE(sanitizer.sanitizeMetadata(c.file, copy, MetadataProtectionMode::standard));
            EXPECT_TRUE(c.tags(copy).isEmpty());
            QFile::remove(copy);
        }

        ReadingChildSettings previewSettings = fenced(ReadingChildProgram::previewPath());
        previewSettings.limits = previewWorkerLimits();
        const auto previewPool = std::make_shared<ReadingChildPool>(previewSettings);
        for (const auto& [file, kind] :
             {std::pair{document, ChildRequestKind::renderPage}, std::pair{picture, ChildRequestKind::decodePicture}}) {
            SCOPED_TRACE(file.toStdString());
            ChildRequest request;
            request.kind = kind;
            QFile read(file);
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            request.content = read.readAll();
            request.extension = QFileInfo(file).suffix();
            request.boundWidth = 200;
            request.boundHeight = 200;
            const auto exchange = previewPool->exchange(request, request.content.size());
            ASSERT_EQ(exchange.ending, ReadingChildProcess::Ending::answered);
            EXPECT_GT(exchange.answer.width, 0);
            EXPECT_EQ(exchange.answer.pixels.size(), qsizetype(exchange.answer.width) * exchange.answer.height * 4);
        }

        for (const auto& used : {pool, moviePool, previewPool}) {
            ASSERT_EQ(used->idleProcessIds().size(), 1u);
            const pid_t worker = used->idleProcessIds().front();
            const QByteArray status = statusOf(worker);
            EXPECT_TRUE(status.contains("\nSeccomp:\t2\n")) << status.toStdString();
            EXPECT_TRUE(status.contains("\nNoNewPrivs:\t1\n")) << status.toStdString();
            EXPECT_EQ(::getsid(worker), worker);
            EXPECT_EQ(used->readsUnfenced(), !withLandlock);
        }
    }
}

}  // namespace
}  // namespace nuvra
