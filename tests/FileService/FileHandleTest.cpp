/*
 * Tests the path from opening a file to moving bytes through it: FileHandle's opening rules,
 * FileService's writeAll on a bare descriptor and copy into an open handle, and ZipFileSink's
 * gathering of small pieces. Failures are compared by errno through one helper. The signal test
 * shares a pipe between two threads and changes the process's SIGUSR1 handler, which it puts back
 * at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <csignal>
#include <thread>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ZipFileSink.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

// Returns 0 when nothing is thrown, so a call that wrongly succeeds fails the comparison with the
// expected errno. An exception of another type passes through and fails the test.
int errnoOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SystemError& e) {
        EXPECT_EQ(e.domain(), QStringLiteral("POSIX"));
        return e.code();
    }
    return 0;
}

}  // namespace

TEST(FileHandle, OpensOnlyWhatItShould) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    const QString link = dir.filePath(QStringLiteral("link"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    writeFile(file, "content");
    ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_EQ(errnoOf([&] { FileHandle::forReading(dir.filePath(QStringLiteral("none"))); }), ENOENT);
    EXPECT_EQ(errnoOf([&] { FileHandle::forReading(dir.path()); }), EISDIR);
    EXPECT_EQ(errnoOf([&] { FileHandle::forReading(fifo); }), EINVAL);         // and it does not hang
    EXPECT_EQ(FileHandle::forReading(link).read(100), QByteArray("content"));  // readers follow links

    // Writing: never creates, never follows a final link, never truncates.
    EXPECT_EQ(errnoOf([&] { FileHandle::forWriting(dir.filePath(QStringLiteral("new"))); }), ENOENT);
    EXPECT_EQ(errnoOf([&] { FileHandle::forWriting(link); }), ELOOP);
    {
        // Writing starts at offset 0, so the one byte replaces the "c" and the other six stay:
        // "Content".
        FileHandle w = FileHandle::forWriting(file);
        w.write("C");
    }
    EXPECT_EQ(readFile(file), QByteArray("Content"));
    {
        FileHandle c = FileHandle::createForWriting(dir.filePath(QStringLiteral("made")));
        c.write("x");
        EXPECT_EQ(c.status().st_mode & 0777, 0600u);
    }
    EXPECT_EQ(errnoOf([&] { FileHandle::createForWriting(link); }), ELOOP);
    EXPECT_EQ(readFile(file), QByteArray("Content"));
}

TEST(FileHandle, WriteAllToADescriptor) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    writeFile(path, {});
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    FileService::writeAll("", fd);
    FileService::writeAll("abc", fd);
    ::close(fd);
    EXPECT_EQ(readFile(path), QByteArray("abc"));
    // The descriptor was closed above, so a real write reports EBADF, while the empty write after
    // it must not even touch the descriptor.
    EXPECT_EQ(errnoOf([&] { FileService::writeAll("x", fd); }), EBADF);
    FileService::writeAll("", fd);  // nothing to write: no call, no error
}

// A signal that interrupts a blocked write must not lose the write.
TEST(FileHandle, WriteAllRetriesInterruptedWrites) {
    struct sigaction action {};
    // The handler does nothing but has to be there: the default action of SIGUSR1 would end the
    // process.
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: write(2) returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const QByteArray data(1 << 20, 'w');  // far more than the pipe holds
    // Signals are sent to this thread by name, since one sent to the whole process could land in
    // the reader and leave the write undisturbed.
    const pthread_t writerThread = pthread_self();
    std::atomic<bool> done{false};
    QByteArray received;
    std::thread reader([&] {
        // Nobody drains the pipe during these 100 ms, so the writer fills it and blocks. A signal
        // that arrives after part of a write went through makes write(2) return a short count; one
        // that arrives while the full pipe takes nothing gives EINTR. The repeats let both cases
        // occur.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pthread_kill(writerThread, SIGUSR1);
        }
        char buffer[65536];
        while (received.size() < data.size()) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            // If writeAll gives up early, closing the write end makes read return 0, so the loop
            // ends and the join below cannot hang.
            if (n <= 0) break;
            received.append(buffer, n);
            if (!done) pthread_kill(writerThread, SIGUSR1);
        }
    });
    EXPECT_NO_THROW(FileService::writeAll(data, pipeFds[1]));
    done = true;
    ::close(pipeFds[1]);
    // The reader fills received without a lock, so it may be compared only after the join.
    reader.join();
    ::close(pipeFds[0]);
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(received, data);
}

TEST(FileHandle, CopyAppendsAWholeFile) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    const QString output = dir.filePath(QStringLiteral("out"));
    QByteArray content(10 * 1024 * 1024, Qt::Uninitialized);
    // 251 is prime and divides no power of two, so a block of 4 MiB that is repeated, lost or
    // misplaced shifts the pattern and shows in the comparison.
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i % 251);
    writeFile(source, content);
    writeFile(dir.filePath(QStringLiteral("empty")), {});
    writeFile(output, "head:");
    FileHandle out = FileHandle::forWriting(output);
    out.seekToEnd();
    // An empty source adds nothing, so the next copy still starts at 5, right after "head:", and
    // ends at 5 + 10485760.
    EXPECT_EQ(FileService::copy(dir.filePath(QStringLiteral("empty")), out, 4 * 1024 * 1024), 0u);
    EXPECT_EQ(FileService::copy(source, out, 4 * 1024 * 1024), 10485760u);
    EXPECT_EQ(out.offset(), 5u + 10485760u);
    out.closeQuietly();
    EXPECT_EQ(readFile(output), QByteArray("head:") + content);
    EXPECT_EQ(errnoOf([&] {
                  FileHandle o = FileHandle::forWriting(output);
                  FileService::copy(dir.filePath(QStringLiteral("none")), o, 16);
              }),
              ENOENT);
    CancellationToken token;
    CancellationScope scope(token);
    // copy takes no token as an argument; it has to notice the cancelled one through the scope
    // opened above.
    token.cancel();
    FileHandle again = FileHandle::forWriting(output);
    EXPECT_THROW(FileService::copy(source, again, 4096), TaskCancelled);
}

TEST(ZipFileSink, GathersSmallPiecesIntoTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out"));
    writeFile(path, {});
    FileHandle file = FileHandle::forWriting(path);
    ZipFileSink sink(file, 4096);
    QByteArray expected;
    for (int i = 0; i < 3000; ++i) {
        // Pieces 0, 500, 1000 and so on are 9000 bytes, more than the 4096 given to the sink, and
        // arrive between numbers of one to four digits. This checks that a large piece does not
        // overtake the small ones before it.
        const QByteArray piece = (i % 500 == 0) ? QByteArray(9000, char('A' + i % 26)) : QByteArray::number(i);
        sink.append(piece);
        expected.append(piece);
    }
    // The last small pieces may still be held in the sink, so the flush has to come before the
    // file is read.
    sink.flush();
    EXPECT_EQ(sink.bytesWritten(), quint64(expected.size()));
    EXPECT_EQ(readFile(path), expected);
}
