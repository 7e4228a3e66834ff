// Every child of ours holds what the parent gave it (a user's file, a vault's decrypted item, the
// descriptors of decrypted copies being overwritten): from its first act no other process of the user's may
// read its memory or its /proc entries, as for the application itself. Each reading child greets its parent
// as the program it is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "FileService/Files/UniqueFd.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/Temporary/OverwriteHandOff.h"
#include "Metadata/Isolation/ReadingChildProgram.h"
#include "Metadata/Isolation/ReadingChildProtocol.h"
#include "support/StoppedProbe.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

// Root reads any process's memory: the children run as an ordinary account here, as a user's would, and
// so does the process that tries to read them.
constexpr const char* kAccount = "65534";

bool asRoot() { return ::geteuid() == 0; }

// `program` with `arguments`, as the ordinary account when the test runs as root.
ChildSpawn spawnAsAccount(const QString& program, const QList<QByteArray>& arguments) {
    ChildSpawn spawn;
    if (asRoot()) {
        spawn.program = QStringLiteral("/usr/bin/setpriv");
        spawn.arguments = {QByteArray("--reuid=") + kAccount, QByteArray("--regid=") + kAccount, "--clear-groups",
                           QFile::encodeName(program)};
    } else {
        spawn.program = program;
    }
    spawn.arguments += arguments;
    return spawn;
}

// What another process of the same account gets when it reads the child's environment; nothing when refused.
std::optional<QByteArray> readByAnotherProcess(pid_t pid) {
    const QString environ = QStringLiteral("/proc/%1/environ").arg(pid);
    QProcess reader;
    if (asRoot())
        reader.start(QStringLiteral("setpriv"),
                     {QStringLiteral("--reuid=%1").arg(kAccount), QStringLiteral("--regid=%1").arg(kAccount),
                      QStringLiteral("--clear-groups"), QStringLiteral("/bin/cat"), environ});
    else
        reader.start(QStringLiteral("/bin/cat"), {environ});
    EXPECT_TRUE(reader.waitForFinished(60'000));
    if (reader.exitCode() != 0) {
        EXPECT_TRUE(reader.readAllStandardError().contains("Permission denied"));
        return std::nullopt;
    }
    return reader.readAllStandardOutput();
}

std::optional<QByteArray> greetingWithin(int socket, std::chrono::seconds wait) {
    pollfd watched{socket, POLLIN, 0};
    if (::poll(&watched, 1, int(std::chrono::milliseconds(wait).count())) != 1) return std::nullopt;
    return ReadingChildProtocol::receiveFrame(socket);
}

void reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

TEST(ChildProtection, EachReadingChildGreetsAsItselfAndIsUnreadableToTheUsersOtherProcesses) {
    if (asRoot() && !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv"))) GTEST_SKIP() << "no setpriv";
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(scratch.path()).constData(), 0711), 0);  // the account reaches its folder
    const struct {
        const char* name;
        QString program;
    } children[] = {
        {"nuvra-scrub-worker", ReadingChildProgram::path()},
        {"nuvra-movie-worker", ReadingChildProgram::moviePath()},
        {"nuvra-preview-worker", ReadingChildProgram::previewPath()},
    };
    for (const auto& child : children) {
        SCOPED_TRACE(child.name);
        ASSERT_EQ(QFileInfo(child.program).fileName(), QString::fromLatin1(child.name));
        // The work folder its fence lets it write, the account's own.
        const QString work = scratch.filePath(QString::fromLatin1(child.name));
        ASSERT_TRUE(QDir().mkpath(work));
        if (asRoot()) ASSERT_EQ(::chown(QFile::encodeName(work).constData(), 65534, 65534), 0);
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        const UniqueFd parentEnd(pair[0]);
        UniqueFd childEnd(pair[1]);
        ChildSpawn spawn = spawnAsAccount(child.program, {});
        spawn.environment = {"NUVRA_TEMP_BASE=" + QFile::encodeName(work), "LC_ALL=C.UTF-8"};
        spawn.descriptors = {{childEnd.get(), STDIN_FILENO}, {childEnd.get(), STDOUT_FILENO}};
        const pid_t pid = spawnChild(spawn);
        childEnd.reset();

        // Ready, its libraries loaded: it names itself.
        const std::optional<QByteArray> greeting = greetingWithin(parentEnd.get(), std::chrono::seconds(120));
        ASSERT_TRUE(greeting.has_value());
        EXPECT_TRUE(ReadingChildProtocol::readGreeting(*greeting, child.name).has_value());
        const std::optional<QByteArray> read = readByAnotherProcess(pid);
        EXPECT_FALSE(read.has_value()) << "its environment was read: " << read.value_or("").toStdString();

        ::shutdown(parentEnd.get(), SHUT_RDWR);  // it ends at the end of its input
        reap(pid);
    }
}

// The finishing overwrite of what a stop abandoned: it holds the decrypted copies' descriptors, which
// /proc/<pid>/fd would hand to anyone who may read its entries.
TEST(ChildProtection, TheFinishingOverwriteIsUnreadableToTheUsersOtherProcesses) {
    if (asRoot() && !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv"))) GTEST_SKIP() << "no setpriv";
    const testsupport::AdoptingOrphans adopting;
    // A stop that never ends: its overwriting part holds on, waiting for it, until killed.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const UniqueFd stopping(ends[0]);
    UniqueFd handed(ends[1]);
    ChildSpawn spawn = spawnAsAccount(finishOverwriteProgram(), {});
    spawn.descriptors = {{handed.get(), 3}};
    const pid_t answering = spawnChild(spawn);
    reap(answering);  // it answers once its overwriting part holds the socket
    handed.reset();

    const pid_t overwriting = testsupport::AdoptingOrphans::child("nuvra-finish-overwrite", std::chrono::seconds(30));
    ASSERT_GT(overwriting, 0);
    const std::optional<QByteArray> read = readByAnotherProcess(overwriting);
    ::kill(overwriting, SIGKILL);
    reap(overwriting);
    EXPECT_FALSE(read.has_value()) << "its environment was read: " << read.value_or("").toStdString();
}

}  // namespace
}  // namespace nuvra
