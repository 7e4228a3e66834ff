// A hostile document in the gallery is drawn by its child, never in the process that holds the keys: a PDF
// bomb shows the failure page ("could not be shown safely") within the child's limits while the window
// goes on answering, and leaving the item ends the child's work at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "Core/Localization.h"
#include "Core/Wiping.h"
#include "Gallery/GalleryFixtures.h"
#include "Metadata/HostilePdfs.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryPages.h"
#include "Views/support/GoldenImage.h"

namespace nuvra {
namespace {

using Shown = GalleryContentView::Shown;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processor time a process has used, in clock ticks; -1 when it is gone.
qint64 processorTicks(pid_t pid) {
    const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();  // utime, stime
}

// The longest the GUI thread went without turning its event loop, watched by a timer.
class StallWatch {
public:
    StallWatch() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceLast.restart()); });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 longestMilliseconds() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

class GalleryBombTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    GalleryContentView view;
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing::prepareForScreenshot(view, QSize(360, 280));
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(GalleryBombTest, ABombShowsTheFailureWhileTheWindowAnswers) {
    const QString pageBomb = path("contents.pdf");
    const QString numbersBomb = path("numbers.pdf");
    // A page whose contents inflate to 1 GiB; an object stream of millions of numbers.
    metadatatest::writePdfWithTwiceDeflatedContents(pageBomb, quint64(1) << 30);
    metadatatest::writePdfWithLongInfoArray(numbersBomb, 16);
    for (const QString& bomb : {pageBomb, numbersBomb}) {
        SCOPED_TRACE(bomb.toStdString());
        const QByteArray bytes = fileBytes(bomb);
        ASSERT_LT(bytes.size(), 64 * 1024);
        StallWatch stalls;
        view.showBytes(shareSecurely(bytes), QStringLiteral("pdf"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.shown() != Shown::loading; }, 120'000));
        EXPECT_EQ(view.shown(), Shown::failed);
        EXPECT_EQ(view.failureText(), localized("Bu belge güvenli biçimde gösterilemedi."));
        // The child's limit ended it (the view says so), not the test's patience; the bomb was never
        // opened on the GUI thread, which would stand still for the whole inflation (a bound against that
        // only: a loaded machine holds a busy thread back for whole time slices).
        EXPECT_LT(stalls.longestMilliseconds(), 10'000);
    }
    // The child that stood in for the bombs draws a real document and picture.
    view.showBytes(shareSecurely(testing::galleryPdf()), QStringLiteral("pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 30'000));
    EXPECT_EQ(view.shown(), Shown::pdf);
    view.showBytes(shareSecurely(testing::galleryPicture(QStringLiteral("heic"))), QStringLiteral("heic"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 30'000));
    EXPECT_EQ(view.shown(), Shown::picture);
}

TEST_F(GalleryBombTest, LeavingTheItemEndsTheChildsWorkAtOnce) {
    const QString bomb = path("numbers.pdf");
    metadatatest::writePdfWithLongInfoArray(bomb, 16);
    const QByteArray bytes = fileBytes(bomb);
    // A child started, then at work on the bomb (its processor time growing).
    view.showBytes(shareSecurely(testing::galleryPicture(QStringLiteral("png"))), QStringLiteral("png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 30'000));
    ASSERT_EQ(testing::galleryChildren().size(), 1);
    const pid_t child = testing::galleryChildren().front();
    const qint64 idle = processorTicks(child);
    view.showBytes(shareSecurely(bytes), QStringLiteral("pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorTicks(child) > idle + 5; }, 30'000));
    ASSERT_EQ(view.shown(), Shown::loading);
    // Another item (a clear, as the lock and closing the gallery do): the child is stopped, well within the
    // time its limit would have given it.
    view.showBytes(shareSecurely(QByteArray("sonraki")), QStringLiteral("txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !testing::galleryChildren().contains(child); }, 60'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 30'000));
    EXPECT_EQ(view.shown(), Shown::text);
}

TEST_F(GalleryBombTest, PagesFollowOneAnotherScaledToTheWidth) {
    // Three pages, each drawn as it comes into view, at the column's width.
    const QByteArray document = testing::galleryPdfOfPages(3);
    view.showBytes(shareSecurely(document), QStringLiteral("pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 30'000));
    ASSERT_EQ(view.shown(), Shown::pdf);
    GalleryPages* pages = view.pages();
    EXPECT_EQ(pages->pageCount(), 3);
    pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->maximum());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->drawnPages().count(2) == 1; }, 30'000));
    EXPECT_EQ(pages->widget()->width(), pages->viewport()->width());
}

}  // namespace
}  // namespace nuvra
