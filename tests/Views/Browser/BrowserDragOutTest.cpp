// A file dragged out of the browser is copied only for another application: never while the drag is
// handed to one of this application's widgets, and with progress that Escape cancels.

#include <QDragEnterEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>
#include <future>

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
                              << (engine().operations().appAlert() ? engine().operations().appAlert()->message.toStdString()
                                                                   : std::string());
    EXPECT_TRUE(lazy->wasRequested());
    EXPECT_TRUE(target.seen.isEmpty());
    QFile copy(urls.first().toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), 5000);
    EXPECT_EQ(progressWindow(), nullptr);  // gone with the request
}

TEST_F(BrowserDragOutTest, AnotherApplicationsRequestShowsProgressAndEscapeCancelsIt) {
    std::unique_ptr<QMimeData> data(browser().dragMimeData(listed("büyük.txt")));
    auto* lazy = qobject_cast<LazyVaultFileMimeData*>(data.get());
    ASSERT_NE(lazy, nullptr);
    const QStringList before = temporaryItems();
    // The engine's worker is held, so the copy is still being made when the key comes.
    std::promise<void> release;
    bool released = false;
    const auto letGo = [&] {
        if (!std::exchange(released, true)) release.set_value();
    };
    QFuture<void> busy =
        engine().workers().background().run(CancellationToken(), [held = release.get_future().share()] { held.wait(); });

    QString shownText;
    QTimer::singleShot(100, &browser(), [&] {
        if (QProgressDialog* progress = progressWindow()) shownText = progress->labelText();
        QTest::keyClick(&browser(), Qt::Key_Escape);  // wherever the application's focus is
    });
    QTimer::singleShot(3000, &browser(), letGo);  // a wait that does not hear Escape ends here
    const QList<QUrl> urls = data->urls();
    letGo();

    EXPECT_TRUE(shownText.contains("büyük.txt")) << shownText.toStdString();
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_TRUE(lazy->didFail());
    EXPECT_EQ(progressWindow(), nullptr);
    busy.waitForFinished();
    engine().workers().background().run(CancellationToken(), [] {}).waitForFinished();
    QTest::qWait(50);
    EXPECT_FALSE(engine().operations().appAlert().has_value());  // a cancel is no failure
    EXPECT_EQ(temporaryItems(), before);                          // and leaves no plaintext
}

}  // namespace
}  // namespace nuvra
