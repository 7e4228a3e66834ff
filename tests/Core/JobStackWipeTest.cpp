// What a job's returned frames held stays on its thread's stack until a deeper call overwrites it: the pieces of
// an item its decryption left there would outlive the job, the item's close and the vault's lock. Every thread
// that runs jobs (a serial worker, the compute pool's) wipes what its jobs left below it once each job is over.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <cstring>
#include <functional>
#include <vector>

#include "Core/SerialExecutor.h"
#include "Core/StackWiping.h"
#include "support/Eventually.h"
#include "support/ThreadStackScan.h"

namespace nuvra {
namespace {

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Leaves `secret` in a frame `depth` calls down, as a cipher's working blocks are left.
[[gnu::noinline]] void leaveOnStack(const QByteArray& secret, int depth) {
    if (depth > 0) return leaveOnStack(secret, depth - 1);
    volatile char frame[2048];
    for (qsizetype i = 0; i < qsizetype(sizeof frame) && i < secret.size(); ++i) frame[i] = secret[i];
}

QList<testsupport::ThreadStackScan::Piece> piecesLeft(const testsupport::ThreadStackScan& scan,
                                                      const std::string& thread) {
    QList<testsupport::ThreadStackScan::Piece> pieces;
    // The wipe follows the job's result: the thread is looked at until it has gone back to its wait.
    (void)test::eventually([&] {
        pieces = scan.pieces(thread);
        return pieces.isEmpty();
    });
    return pieces;
}

TEST(JobStackWipeTest, NoJobLeavesWhatItHeldOnItsThreadsStack) {
    const QByteArray secret = randomBytes(2048);
    const testsupport::ThreadStackScan scan(secret);
    SerialExecutor serial(QStringLiteral("wiped-serial"));
    serial.run(CancellationToken(), [&] { leaveOnStack(secret, 8); }).waitForFinished();
    const QList<testsupport::ThreadStackScan::Piece> pieces = piecesLeft(scan, "wiped-serial");
    EXPECT_TRUE(pieces.isEmpty()) << testsupport::ThreadStackScan::describe(pieces);
}

// The wipe writes only what the thread used: however often it runs, it makes no page of the stack.
TEST(JobStackWipeTest, TheWipeMakesNoPageOfTheStack) {
    SerialExecutor serial;
    const auto residentStack = [] {
        // The pages from the deepest the thread touched up to its frame, as the wipe finds them.
        std::size_t pages = 0;
        pthread_attr_t attributes;
        EXPECT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        void* low = nullptr;
        std::size_t size = 0;
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> resident(size / page);
        EXPECT_EQ(::mincore(low, size, resident.data()), 0);
        for (const unsigned char state : resident) pages += state & 1;
        return pages;
    };
    const QByteArray secret = randomBytes(2048);
    serial.run(CancellationToken(), [&] { leaveOnStack(secret, 64); }).waitForFinished();
    const std::size_t first = serial
                                  .run(CancellationToken(),
                                       [&] {
                                           wipeUsedStack();
                                           return residentStack();
                                       })
                                  .result();
    for (int round = 0; round < 200; ++round)
        serial.run(CancellationToken(), [] { wipeUsedStack(); }).waitForFinished();
    EXPECT_EQ(serial.run(CancellationToken(), residentStack).result(), first);
}

}  // namespace
}  // namespace nuvra
