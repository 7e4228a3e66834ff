// A file dragged out of the browser is copied only for another application: never while the drag is
// handed to one of this application's widgets; from when the drag has left them, with progress that
// Escape cancels; and a target's request is answered without re-entering the event loop.

#include <QDragEnterEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>
#include <future>
#include <thread>

#include "Browser/BrowserVaultFixture.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Browser/LazyVaultFileMimeData.h"

namespace nuvra {
namespace {

// One of our own widgets that takes file drops and reads the data as it is handed the drag.
class ReadingDropTarget : public QWidget {
public:
    ReadingDropTarget() { setAcceptDrops(true); }
    QList<QUrl> seen;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { seen += event->mimeData()->urls(); }
    void dropEvent(QDropEvent* event) override { seen += event->mimeData()->urls(); }
};

class BrowserDragOutTest : public testing::BrowserVaultFixture {
protected:
    QProgressDialog* progressWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "browser.dragOutProgress" && widget->isVisible())
                return qobject_cast<QProgressDialog*>(widget);
        return nullptr;
    }

    // The drag passes over one of our windows and moves on to another application's, as the platform
    // tells the window.
    static void passOverOwnWindowAndLeave(QMimeData* data) {
        ReadingDropTarget target;
        target.show();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target.windowHandle(), &enter);
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target.windowHandle(), &move);
        QApplication::processEvents();
        EXPECT_FALSE(qobject_cast<LazyVaultFileMimeData*>(data)->wasRequested());  // nothing over our own
        QDragLeaveEvent leave;
        QApplication::sendEvent(target.windowHandle(), &leave);
        QApplication::processEvents();
        EXPECT_TRUE(target.seen.isEmpty());
    }

    // Holds the engine's worker until `letGo`, so a copy is still being made meanwhile.
    struct HeldWorker {
        explicit HeldWorker(ArchiveEngine& engine)
            : busy(engine.workers().background().run(CancellationToken(),
                                                 [held = release.get_future().share()] { held.wait(); })) {}
        ~HeldWorker() {
            letGo();
            busy.waitForFinished();
        }
        void letGo() {
            if (!std::exchange(released, true)) release.set_value();
        }
        std::promise<void> release;
        bool released = false;
        QFuture<void> busy;
    };
};

TEST_F(BrowserDragOutTest, OurOwnWidgetsReadNothingAndAnotherApplicationGetsTheCopyAfterTheDragLeft) {
    std::unique_ptr<QMimeData> data(browser().dragMimeData(listed("büyük.txt")));
    auto* lazy = qobject_cast<LazyVaultFileMimeData*>(data.get());
    ASSERT_NE(lazy, nullptr);
    const QStringList before = temporaryItems();
    ReadingDropTarget target;
    target.show();

    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(target.seen.isEmpty());
    EXPECT_FALSE(lazy->wasRequested());
    EXPECT_EQ(temporaryItems(), before);

    // The drag moves on to another application's window, which asks.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&target, &leave);
    QApplication::processEvents();
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1) << lazy->wasRequested() << " "
                              << (engine().operations().appAlert()
                                      ? engine().operations().appAlert()->message.toStdString()
                                      : std::string());
    EXPECT_TRUE(lazy->wasRequested());
    EXPECT_TRUE(target.seen.isEmpty());
    QFile copy(urls.first().toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), 5000);
    EXPECT_EQ(progressWindow(), nullptr);  // gone with the request
}

TEST_F(BrowserDragOutTest, TheCopyBeginsWhenTheDragLeftWithProgressAndEscapeCancelsIt) {
    std::unique_ptr<QMimeData> data(browser().dragMimeData(listed("büyük.txt")));
    auto* lazy = qobject_cast<LazyVaultFileMimeData*>(data.get());
    ASSERT_NE(lazy, nullptr);
    const QStringList before = temporaryItems();
    auto held = std::make_unique<HeldWorker>(engine());

    passOverOwnWindowAndLeave(data.get());
    EXPECT_TRUE(lazy->wasRequested());
    QProgressDialog* progress = progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->labelText().contains("büyük.txt")) << progress->labelText().toStdString();
    QTest::keyClick(&browser(), Qt::Key_Escape);  // wherever the application's focus is
    EXPECT_EQ(progressWindow(), nullptr);

    // The target that asks after the cancel gets nothing, at once.
    const QList<QUrl> urls = data->urls();
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_TRUE(lazy->didFail());
    held.reset();
    engine().workers().background().run(CancellationToken(), [] {}).waitForFinished();
    QTest::qWait(50);
    EXPECT_FALSE(engine().operations().appAlert().has_value());  // a cancel is no failure
    EXPECT_EQ(temporaryItems(), before);                         // and leaves no plaintext
}

// A drop target asks synchronously (QMimeData::retrieveData): the answer must not run this application's
// event loop inside the request, whether the copy began when the drag left or only with the request.
TEST_F(BrowserDragOutTest, TheRequestIsAnsweredWithoutReenteringTheEventLoop) {
    for (const bool leftFirst : {false, true}) {
        SCOPED_TRACE(leftFirst ? "the copy began when the drag left" : "the copy begins with the request");
        std::unique_ptr<QMimeData> data(browser().dragMimeData(listed("büyük.txt")));
        HeldWorker held(engine());
        if (leftFirst) {
            passOverOwnWindowAndLeave(data.get());
            ASSERT_TRUE(qobject_cast<LazyVaultFileMimeData*>(data.get())->wasRequested());
        }
        // The worker goes on only after the request has begun waiting for it.
        std::thread releasing([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            held.letGo();
        });
        bool delivered = false;
        QMetaObject::invokeMethod(
            &browser(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
        const QList<QUrl> urls = data->urls();
        releasing.join();
        EXPECT_FALSE(delivered);
        ASSERT_EQ(urls.size(), 1);
        QFile copy(urls.first().toLocalFile());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.size(), 5000);
        EXPECT_EQ(progressWindow(), nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(delivered);
    }
}

}  // namespace
}  // namespace nuvra
