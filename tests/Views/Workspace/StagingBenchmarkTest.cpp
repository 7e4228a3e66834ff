#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureSynchronizer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "Vault/ArchiveBackgroundWorker.h"
#include "Views/Workspace/StagingAppend.h"

namespace nuvra {
namespace {

// Staging 10,000 dropped files, each drop one at a time as drops arrive, then all again (every one a
// duplicate): linear with the set beside the list.
TEST(WorkspaceStagingBenchmark, TenThousandDroppedFiles) {
    QStringList drops;
    for (int i = 0; i < 10000; ++i) drops << QStringLiteral("/home/user/Pictures/IMG_%1.jpg").arg(i, 5, 10, QChar(u'0'));
    QElapsedTimer timer;
    timer.start();
    QStringList staged;
    for (const QString& drop : drops) staged = appendUniqueLocations(staged, {drop});
    const qint64 oneByOne = timer.elapsed();
    timer.restart();
    int appended = -1;
    QStringList again = appendUniqueLocations(staged, drops, &appended);
    const qint64 allAgain = timer.elapsed();
    EXPECT_EQ(staged.size(), 10000);
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(again.size(), 10000);
    std::printf("[bench] staging 10,000 drops one by one: %lld ms; 10,000 duplicates at once: %lld ms\n",
                qlonglong(oneByOne), qlonglong(allAgain));
    // Batched, as a drop of many files arrives: one call.
    timer.restart();
    const QStringList batch = appendUniqueLocations({}, drops, &appended);
    std::printf("[bench] staging 10,000 drops in one batch: %lld ms\n", qlonglong(timer.elapsed()));
    EXPECT_EQ(appended, 10000);
    EXPECT_LT(timer.elapsed(), 1000);
}

// 100 large pictures dropped: each is probed for a vault header on the worker (a picture may carry
// one) and staged on this thread as its answer arrives; measured until the last is staged.
TEST(WorkspaceStagingBenchmark, HundredLargePhotosProbedAndStaged) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int kPhotos = 100;
    constexpr qsizetype kBytes = 3 * 1024 * 1024;
    QStringList photos;
    QByteArray body(kBytes, Qt::Uninitialized);
    for (int i = 0; i < kPhotos; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
        body[0] = char(0xFF), body[1] = char(0xD8), body[2] = char(0xFF);
        const QString path = QDir(folder.path()).filePath(QStringLiteral("photo%1.jpg").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        photos << path;
    }
    ArchiveBackgroundWorker worker(QStringLiteral("bench-probe"));
    QElapsedTimer timer;
    timer.start();
    QStringList staged;
    int vaults = 0;
    // All probes are queued at once, as a drop hands them over; each answer is staged as it comes.
    QList<QFuture<bool>> probes;
    for (const QString& photo : photos)
        probes << worker.run(CancellationToken(), [&worker, photo] {
            try {
                worker.locateHeader(photo);
                return true;
            } catch (...) {
                return false;
            }
        });
    for (int i = 0; i < kPhotos; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return probes[i].isFinished(); }, 60'000));
        if (probes[i].result()) ++vaults;
        else staged = appendUniqueLocations(staged, {photos[i]});
    }
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(vaults, 0);
    EXPECT_EQ(staged.size(), kPhotos);
    std::printf("[bench] 100 photos of 3 MiB probed and staged: %lld ms (%.1f ms each)\n", qlonglong(elapsed),
                double(elapsed) / kPhotos);
}

}  // namespace
}  // namespace nuvra
