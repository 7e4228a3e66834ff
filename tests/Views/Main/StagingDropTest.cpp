#include <QRandomGenerator>

#include "Engine/Creation/CreationController.h"
#include "Views/Main/MainWindowFixture.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

// Files handed to the window as one drop hands them over, until the last one is staged. How long that takes
// is measured by the main window's benchmark (BM_DropOfPlainFiles).
class StagingDrop : public MainWindowFixture {
protected:
    void dropAndWait(const QStringList& files, qsizetype expected) {
        window->openLocations(files);
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine().creation().stagingURLs().size() == expected; }, 120'000));
    }
};

// 10,000 plain files in one drop, then the same drop again (every one already staged): each staged once, in
// the drop's order.
TEST_F(StagingDrop, TenThousandDroppedFiles) {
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
    dropAndWait(files, files.size());
    dropAndWait(files, files.size());
    EXPECT_EQ(engine().creation().stagingURLs(), files);  // in the drop's order, each once
}

// 100 large pictures in one drop: each may carry a vault, so each is probed for a header on the worker
// and staged as its answer comes back.
TEST_F(StagingDrop, HundredLargePhotosProbedAndStaged) {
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
    dropAndWait(photos, kPhotos);
    waitForProbes();
    QStringList staged = engine().creation().stagingURLs();
    staged.sort();
    photos.sort();
    EXPECT_EQ(staged, photos);  // each once, in the order the probes answered
}

}  // namespace
}  // namespace nuvra
