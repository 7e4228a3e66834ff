#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

#include "Engine/Creation/CreationController.h"
#include "Views/Main/MainWindowFixture.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

// Files handed to the window as one drop hands them over; the time until the last one is staged.
class StagingBenchmark : public MainWindowFixture {
protected:
    qint64 dropAndWait(const QStringList& files, qsizetype expected) {
        QElapsedTimer timer;
        timer.start();
        window->openLocations(files);
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine().creation().stagingURLs().size() == expected; }, 120'000));
        return timer.elapsed();
    }
};

// 10,000 plain files in one drop, then the same drop again (every one already staged): both linear, the
// known locations in a set beside the ordered list.
TEST_F(StagingBenchmark, TenThousandDroppedFiles) {
    makeWindow();
    QStringList files;
    const QString folder = stage(QStringLiteral("many"), {});
    QDir().mkpath(folder);
    for (int i = 0; i < 10'000; ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("not_%1.txt").arg(i, 5, 10, QChar(u'0')));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        files << file;
    }
    const qint64 first = dropAndWait(files, files.size());
    const qint64 again = dropAndWait(files, files.size());
    EXPECT_EQ(engine().creation().stagingURLs(), files);  // in the drop's order, each once
    std::printf("[bench] a drop of 10,000 files staged: %lld ms; the same drop again: %lld ms\n", qlonglong(first),
                qlonglong(again));
    EXPECT_LT(first, 5'000);
    EXPECT_LT(again, 5'000);
}

// 100 large pictures in one drop: each may carry a vault, so each is probed for a header on the worker
// and staged as its answer comes back.
TEST_F(StagingBenchmark, HundredLargePhotosProbedAndStaged) {
    makeWindow();
    constexpr int kPhotos = 100;
    constexpr qsizetype kBytes = 3 * 1024 * 1024;
    const QString folder = stage(QStringLiteral("photos"), {});
    QDir().mkpath(folder);
    QStringList photos;
    QByteArray body(kBytes, Qt::Uninitialized);
    for (int i = 0; i < kPhotos; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
        body[0] = char(0xFF), body[1] = char(0xD8), body[2] = char(0xFF);
        const QString path = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        photos << path;
    }
    const qint64 elapsed = dropAndWait(photos, kPhotos);
    waitForProbes();
    std::printf("[bench] a drop of 100 photos of 3 MiB probed and staged: %lld ms (%.1f ms each)\n",
                qlonglong(elapsed), double(elapsed) / kPhotos);
}

}  // namespace
}  // namespace nuvra
