// What a stop abandons together: every file's name goes as it is taken, before anything is written to any of
// them, and the overwrite afterwards runs only until the one bound shared by all; what the bound leaves is
// finished by a program of its own after the stop.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/CancellationToken.h"
#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/SecureRemover.h"
#include "TemporaryBaseFixture.h"
#include "support/ArchiveTestTree.h"
#include "support/StoppedProbe.h"

using namespace nuvra;

namespace {

class AbandonedFilesTest : public TemporaryBaseFixture {};

QByteArray contentOf(int fd, qint64 size) {
    QByteArray data(size, '\0');
    return ::pread(fd, data.data(), size_t(size), 0) == size ? data : QByteArray();
}

bool overwrittenAtBothEnds(int fd, const QByteArray& before) {
    return overwrittenWithin(fd, before, std::chrono::seconds(0));
}

// True when the pipe's read end sees its end: nobody else holds the write end.
bool endSeenWithin(int readFd, std::chrono::milliseconds limit) {
    pollfd watched{readFd, POLLIN, 0};
    char byte = 0;
    return ::poll(&watched, 1, int(limit.count())) == 1 && ::read(readFd, &byte, 1) == 0;
}

TEST_F(AbandonedFilesTest, NamesGoAsTakenAndTheOverwriteEndsAtTheSharedBound) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        Clock::duration bound;  // from now
        bool byFinish;          // else by the program finish() hands them to
    };
    const Case cases[] = {
        {"a bound far off: finish() overwrites all of every file", std::chrono::minutes(1), true},
        {"a bound already past: a program of its own overwrites them after", -std::chrono::seconds(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes past one piece of the overwrite, so each file is overwritten in more than one turn.
        const qint64 sizes[] = {SecureRemover::kBoundedSyncBytes + 3 * SecureRemover::kBlockSize / 2,
                                SecureRemover::kBlockSize / 3};
        std::vector<QString> files;
        std::vector<QByteArray> contents;
        std::vector<UniqueFd> readers;
        for (qint64 size : sizes) {
            files.push_back(scratch() + QStringLiteral("/plain-%1.bin").arg(files.size()));
            contents.push_back(testsupport::randomBytes(size, int(files.size())));
            writeFile(files.back(), contents.back());
            readers.emplace_back(::open(QFile::encodeName(files.back()).constData(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(readers.back());
        }
        const QString tree = scratch() + "/tree";
        ASSERT_TRUE(QDir().mkpath(tree + "/inner"));
        writeFile(tree + "/inner/leaf.txt", "leaf");

        AbandonedFiles abandoned(Clock::now() + c.bound);
        abandoned.take(files[0]);
        EXPECT_FALSE(exists(files[0]));
        EXPECT_TRUE(exists(files[1]));
        abandoned.take(files[1]);
        abandoned.take(tree);
        EXPECT_FALSE(exists(files[1]));
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(contentOf(readers[i].get(), sizes[i]), contents[i]) << "written to before all were taken";

        // A descriptor anyone would inherit: the program must hold nothing of ours but the files.
        int pipeEnds[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipeEnds), 0);
        UniqueFd pipeRead(pipeEnds[0]), pipeWrite(pipeEnds[1]);

        const SecureRemovalResult result = abandoned.finish();
        EXPECT_EQ(result, (SecureRemovalResult{true, false, sizes[0] + sizes[1] + 4}));
        EXPECT_FALSE(exists(tree));
        pipeWrite.reset();
        EXPECT_TRUE(endSeenWithin(pipeRead.get(), std::chrono::seconds(10))) << "a descriptor of ours was handed over";
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (c.byFinish)
                EXPECT_TRUE(overwrittenAtBothEnds(readers[i].get(), contents[i])) << i;
            else
                EXPECT_TRUE(overwrittenWithin(readers[i].get(), contents[i], std::chrono::seconds(30))) << i;
        }
        EXPECT_EQ(abandoned.finish(), (SecureRemovalResult{true, false, 0})) << "finished twice";
    }
}

// A job's stop abandons its partials deep inside it, a folder it made and a copy it read from: under one
// gathering, all lose their names as they are taken (a folder's files with it) and none is written to before
// finish(), which then overwrites them all.
TEST_F(AbandonedFilesTest, WhatAStoppedJobAbandonsJoinsItsGatheringNamesFirst) {
    const QString out = scratch() + "/out";
    const QString tree = scratch() + "/tree";
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QDir().mkpath(tree + "/inner"));
    const QStringList treeFiles = {tree + "/top.bin", tree + "/inner/leaf.bin"};
    for (int i = 0; i < treeFiles.size(); ++i) writeFile(treeFiles[i], testsupport::randomBytes(300'000, 70 + i));

    CancellationToken token;
    token.cancel();
    const CancellationScope scope(token);
    AbandonedFiles abandoned(std::chrono::steady_clock::now() + std::chrono::minutes(1));
    std::vector<std::pair<UniqueFd, QByteArray>> kept;
    {
        const AbandonedFiles::Gathering gathering(abandoned);
        ExtractionRun run(out);
        const UniqueFd folder(::open(QFile::encodeName(out).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder);
        {
            ExtractionRun::Partial partial = run.createPartial(folder.get());
            const QString path = out + u'/' + QFile::decodeName(partial.name());
            const QByteArray written = testsupport::randomBytes(300'000, 69);
            const UniqueFd output = partial.takeDescriptor();
            ASSERT_EQ(::write(output.get(), written.constData(), size_t(written.size())), written.size());
            kept.emplace_back(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC), written);
        }  // the job unwinds past its partial
        EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        for (const QString& file : treeFiles)
            kept.emplace_back(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC), readFile(file));
        AbandonedFiles::gathering()->take(tree);
        for (const QString& file : treeFiles) EXPECT_FALSE(exists(file)) << file.toStdString();
    }
    EXPECT_EQ(AbandonedFiles::gathering(), nullptr);
    for (const auto& [fd, before] : kept) {
        ASSERT_TRUE(fd);
        EXPECT_EQ(contentOf(fd.get(), before.size()), before) << "written to before all were taken";
    }
    abandoned.finish();
    EXPECT_FALSE(exists(tree));
    for (const auto& [fd, before] : kept) EXPECT_TRUE(overwrittenAtBothEnds(fd.get(), before));
}

// Whether every mebibyte of the file open at `fd`, which held `before`, is overwritten at its start.
bool overwrittenThroughout(int fd, const QByteArray& before) {
    const QByteArray after = contentOf(fd, before.size());
    for (qsizetype at = 0; at < before.size(); at += SecureRemover::kBlockSize)
        if (after.size() != before.size() || after.mid(at, 4096) == before.mid(at, 4096)) return false;
    return true;
}

// A stop killed (SIGKILL, as a logout does after its grace) at any moment once the names are gone, before its own
// overwrite: the finishing program holds the nameless files already and overwrites them all.
TEST_F(AbandonedFilesTest, AStopKilledOnceTheNamesAreGoneLeavesNothingUnoverwritten) {
    const qint64 sizes[] = {3 * SecureRemover::kBlockSize + 5, 100'000};
    std::vector<std::string> args{NUVRA_TEMPORARY_PROBE, "abandon"};
    std::vector<QByteArray> contents;
    std::vector<UniqueFd> readers;
    for (qint64 size : sizes) {
        const QString file = scratch() + QStringLiteral("/decrypted-%1.bin").arg(contents.size());
        contents.push_back(testsupport::randomBytes(size, 80 + int(contents.size())));
        writeFile(file, contents.back());
        readers.emplace_back(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(readers.back());
        args.push_back(file.toStdString());
    }
    const pid_t stopping = testsupport::runUntilStopped(args);
    ASSERT_GT(stopping, 0);
    for (std::size_t i = 2; i < args.size(); ++i) EXPECT_FALSE(exists(QString::fromStdString(args[i])));
    for (std::size_t i = 0; i < readers.size(); ++i) EXPECT_EQ(contentOf(readers[i].get(), sizes[i]), contents[i]);
    testsupport::killAndReap(stopping);
    for (std::size_t i = 0; i < readers.size(); ++i)
        EXPECT_TRUE(overwrittenWithin(readers[i].get(), contents[i], std::chrono::seconds(60))) << i;
    for (std::size_t i = 0; i < readers.size(); ++i) EXPECT_TRUE(overwrittenThroughout(readers[i].get(), contents[i]));
}

// The nameless partial the stopped process `pid` holds, opened for reading through its descriptor.
UniqueFd heldPartialOf(pid_t pid) {
    for (int fd = 0; fd < 1024; ++fd) {
        const QByteArray link = "/proc/" + QByteArray::number(pid) + "/fd/" + QByteArray::number(fd);
        const QByteArray target = QFile::encodeName(QFile::symLinkTarget(QFile::decodeName(link)));
        if (target.contains(".partial") && target.endsWith(" (deleted)"))
            return UniqueFd(::open(link.constData(), O_RDONLY | O_CLOEXEC));
    }
    return UniqueFd();
}

// Every road that lets go of decrypted data without a stop (an extraction's, a whole export's or an item export's
// failed partial, a check's copy once the check is done) hands the file to the finishing program before its name
// goes: killed (SIGKILL) at the moment the name is gone, it leaves every block overwritten.
TEST_F(AbandonedFilesTest, AFailureKilledOnceTheNameIsGoneLeavesNothingUnoverwritten) {
    const qint64 size = 3 * SecureRemover::kBlockSize + 5;
    enum class Road { partial, extraction, copy };
    const std::pair<Road, const char*> roads[] = {
        {Road::partial, "a failed run's partial, as every extraction writes one"},
        {Road::extraction, "an extraction whose entry fails its checksum at its end"},
        {Road::copy, "a check's decrypted copy"},
    };
    for (const auto& [road, name] : roads) {
        SCOPED_TRACE(name);
        const QString folder = scratch() + QStringLiteral("/road-%1").arg(int(road));
        QByteArray before;
        UniqueFd reader;
        pid_t probe = -1;
        if (road == Road::extraction) {
            before = testsupport::randomBytes(size, 94);
            archivetest::ArchiveTestTree tree;
            const QString zip = tree.zip({{QStringLiteral("büyük.bin"), before}});
            probe = testsupport::runUntilStopped(
                {NUVRA_TEMPORARY_PROBE, "fail-extract", zip.toStdString(), folder.toStdString()});
            ASSERT_GT(probe, 0);
            reader = heldPartialOf(probe);
            ASSERT_TRUE(reader);
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            QString file = folder + "/preview-materialized-1.zip";
            if (road == Road::partial) {
                probe = testsupport::runUntilStopped(
                    {NUVRA_TEMPORARY_PROBE, "fail-partial", folder.toStdString(), std::to_string(size)});
                const QStringList made = QDir(folder).entryList(QDir::Files | QDir::Hidden);
                ASSERT_EQ(made.size(), 1);
                file = folder + u'/' + made.front();
            } else {
                writeFile(file, testsupport::randomBytes(size, 93));
            }
            reader = UniqueFd(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(reader);
            before = contentOf(reader.get(), size);
            if (road == Road::partial)
                ASSERT_TRUE(probe > 0 && testsupport::continueUntilStopped(probe));
            else
                probe = testsupport::runUntilStopped({NUVRA_TEMPORARY_PROBE, "fail-copy", file.toStdString()});
            ASSERT_GT(probe, 0);
            EXPECT_FALSE(exists(file));
        }
        EXPECT_EQ(contentOf(reader.get(), size), before) << "not written whole, or overwritten before its name went";
        testsupport::killAndReap(probe);
        EXPECT_TRUE(overwrittenWithin(reader.get(), before, std::chrono::seconds(60)));
        EXPECT_TRUE(overwrittenThroughout(reader.get(), before));
        if (road == Road::extraction)
            EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// A failed run's partial is overwritten here only as long as a stopped one's, and a cancel that comes meanwhile (the
// user, a signal to the tool) is not kept waiting for the rest: that goes to the finishing program.
TEST_F(AbandonedFilesTest, ACancelDuringAFailuresRemovalEndsItSoon) {
    using Clock = std::chrono::steady_clock;
    const qint64 size = qint64(2) << 30;  // sparse: as large as a multi-gigabyte entry, without writing it first
    const QString out = scratch() + "/out";
    ASSERT_TRUE(QDir().mkpath(out));
    ExtractionRun run(out);
    const UniqueFd folder(::open(QFile::encodeName(out).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    CancellationToken token;
    const CancellationScope scope(token);
    std::optional<ExtractionRun::Partial> partial(run.createPartial(folder.get()));
    const QString path = out + u'/' + QFile::decodeName(partial->name());
    {
        const UniqueFd output = partial->takeDescriptor();
        ASSERT_EQ(::ftruncate(output.get(), off_t(size)), 0);
        ASSERT_EQ(::pwrite(output.get(), "plain", 5, 0), 5);
    }
    Clock::time_point cancelled{};
    std::thread user([&] {
        for (const auto end = Clock::now() + std::chrono::minutes(2); exists(path) && Clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cancelled = Clock::now();
        token.cancel();
    });
    const Clock::time_point began = Clock::now();
    partial.reset();  // the entry failed its check
    const Clock::time_point ended = Clock::now();
    user.join();
    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    std::printf("[ figures  ] a 2 GiB failure's removal took %lld ms, %lld ms after its cancel\n",
                static_cast<long long>(ms(ended - began)), static_cast<long long>(ms(ended - cancelled)));
    EXPECT_FALSE(exists(path));
    // Generous beside the half second the bound allows: a loaded machine is slow to write, never to stop.
    EXPECT_LT(ended - cancelled, std::chrono::seconds(5));
}

// The signals that end a session or a terminal's job do not end the finishing program part-way, neither while it
// holds the files for a stop nor while it overwrites them.
TEST_F(AbandonedFilesTest, TheFinishingProgramFinishesWhateverSignalComes) {
    const testsupport::AdoptingOrphans adopting;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        const QString file = scratch() + "/decrypted.bin";
        const QByteArray content = testsupport::randomBytes(48 * SecureRemover::kBlockSize, signal);
        writeFile(file, content);
        const UniqueFd reader(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reader);
        pid_t finishing = -1;
        {
            AbandonedFiles abandoned(std::chrono::steady_clock::now() - std::chrono::seconds(1));
            abandoned.take(file);
            finishing = testsupport::AdoptingOrphans::child("nuvra-finish-overwrite", std::chrono::seconds(30));
            ASSERT_GT(finishing, 0);
            EXPECT_EQ(::kill(finishing, signal), 0);  // while it holds the file
        }
        EXPECT_EQ(::kill(finishing, signal), 0);  // while it overwrites it, or after
        int status = 0;
        ASSERT_EQ(::waitpid(finishing, &status, 0), finishing);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(overwrittenThroughout(reader.get(), content));
    }
}

TEST_F(AbandonedFilesTest, WhatIsAlreadyGoneCountsAsRemoved) {
    AbandonedFiles abandoned(std::chrono::steady_clock::now());
    abandoned.take(scratch() + "/never-there");
    abandoned.take(scratch() + "/no-folder/never-there");
    EXPECT_EQ(abandoned.finish(), (SecureRemovalResult{true, false, 0}));
}

}  // namespace
