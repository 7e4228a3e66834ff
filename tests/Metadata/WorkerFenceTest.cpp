// A child that reads files from outside is fenced: what a decoder made to run an attacker's code would try
// from inside fails (the parent's memory, files outside its work folder, sockets, the terminal, other
// programs and processes), it never outlives its parent, and pictures, documents and movies are still read
// and scrubbed through it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstring>
#include <thread>

#include "FileService/Files/UniqueFd.h"
#include "FileService/Processes/ChildSpawn.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ScrubWorkerProcess.h"
#include "Metadata/Isolation/ScrubWorkerProgram.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/VideoMetadata.h"

namespace nuvra {
namespace {

// Stands for the vault password in the parent's memory.
char g_parentSecret[16] = "vault-password!";

ScrubWorkerSettings fencedSettings(const QString& program) {
    ScrubWorkerSettings settings;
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

class WorkerFenceTest : public TemporaryBaseFixture {};

TEST_F(WorkerFenceTest, WhatASubvertedDecoderWouldTryFails) {
    const QString readableFile = scratch() + QStringLiteral("/readable.txt");
    writeFile(readableFile, "x");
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
    };
    const Trial trials[] = {
        // what reading and writing its own files needs
        {"read", readableFile, true},
        {"write-work-folder", {}, true},
        // what it must not do
        {"read-memory", secret, false},
        {"read-memory-directly", secret, false},
        {"attach", parent, false},
        {"signal", parent, false},
        {"write", outside, false},
        {"connect", busPath, false},
        {"inject", terminalPath, false},
        {"run", {}, false},
        {"fork", {}, false},
    };
    const CancellationToken token;
    const auto child = ScrubWorkerProcess::start(fencedSettings(QStringLiteral(NUVRA_FENCE_PROBE)), token);
    for (const Trial& trial : trials) {
        SCOPED_TRACE(trial.name);
        const ScrubRequest request{ScrubRequestKind::auditEntry, MetadataProtectionMode::standard,
                                   QString::fromLatin1(trial.name), trial.argument, {}};
        const auto exchange = child->exchange(request, std::chrono::seconds(60), token);
        ASSERT_EQ(exchange.ending, ScrubWorkerProcess::Ending::answered);
        EXPECT_EQ(exchange.answer.flag, trial.allowed) << exchange.answer.errorText.toStdString();
        EXPECT_NE(exchange.answer.errorText, QString::fromLatin1(g_parentSecret));
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(typedInto(terminal.get())) << "a byte reached the terminal";
    EXPECT_FALSE(connectionWaits(bus.get())) << "a connection reached the socket";
}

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
}

// The workers run in a session of their own, without new privileges and under the filter, and read and
// scrub a picture, a document and a movie as before.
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

    const auto pool = std::make_shared<ScrubWorkerPool>(fencedSettings(ScrubWorkerProgram::path()));
    const auto moviePool = std::make_shared<ScrubWorkerPool>(fencedSettings(ScrubWorkerProgram::moviePath()));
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
    for (const auto& used : {pool, moviePool}) {
        ASSERT_EQ(used->idleProcessIds().size(), 1u);
        const pid_t worker = used->idleProcessIds().front();
        const QByteArray status = statusOf(worker);
        EXPECT_TRUE(status.contains("\nSeccomp:\t2\n")) << status.toStdString();
        EXPECT_TRUE(status.contains("\nNoNewPrivs:\t1\n")) << status.toStdString();
        EXPECT_EQ(::getsid(worker), worker);
    }
}

}  // namespace
}  // namespace nuvra
