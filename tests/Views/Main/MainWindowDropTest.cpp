// What the window takes as a drop: never a file dragged out of its own browser, never an item of the
// application's own temporary root, nothing under the lock.

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Browser/LazyVaultFileMimeData.h"
#include "Views/Main/MainWindowFixture.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

// A file dragged out of the browser and over the window (as every drag out starts) is no drop here:
// nothing is decrypted for it, the window is not targeted and the drop is ignored.
TEST_F(MainWindowFixture, AFileDraggedOutOfTheBrowserIsNoDropOnTheWindow) {
    MainWindow& w = makeWindow();
    w.show();
    QCoro::Task<> opening =
        engine().openVault().open({makeVault(), testing::secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady() && !engine().operations().isProcessing(); }, 60'000));
    ASSERT_TRUE(engine().openVault().isPreviewMode());
    settle(engine());
    std::optional<ArchiveItem> file;
    for (const ArchiveItem& item : engine().openVault().previewItems())
        if (!item.isDirectory) file = item;
    ASSERT_TRUE(file.has_value());
    const QStringList before = temporaryItems();

    LazyVaultFileMimeData data(engine().openVault(), *file);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(w.isTargeted());
    QDragMoveEvent move(QPoint(60, 60), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPointF(60, 60), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    EXPECT_FALSE(drop.isAccepted());
    waitForProbes();
    QApplication::processEvents();

    EXPECT_FALSE(data.wasRequested());
    EXPECT_EQ(temporaryItems(), before);
    EXPECT_TRUE(engine().creation().stagingURLs().isEmpty());
    EXPECT_FALSE(engine().operations().appAlert().has_value());
}

// Files of the application's own temporary root dropped from elsewhere (a file manager open on it) are
// refused by name; the other files of the drop are staged.
TEST_F(MainWindowFixture, TheApplicationsOwnTemporaryFilesAreRefusedWhenDropped) {
    MainWindow& w = makeWindow();
    w.show();
    const QString copy = QDir(FileService::temporaryRoot()).filePath(QStringLiteral("kopya.txt"));
    QFile(copy).open(QIODevice::WriteOnly);
    const auto cleanUp = qScopeGuard([&] { QFile::remove(copy); });  // the root is the program's
    const QString plain = QDir(folder()).filePath(QStringLiteral("düz.txt"));
    QFile(plain).open(QIODevice::WriteOnly);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(copy), QUrl::fromLocalFile(plain)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    waitForProbes();
    EXPECT_EQ(engine().creation().stagingURLs(), QStringList{plain});
    ASSERT_TRUE(engine().operations().appAlert().has_value());
    EXPECT_TRUE(engine().operations().appAlert()->message.contains(copy));
}

// Staging only points at the dropped files, so the drop is always a copy: a source that honours "moved" by
// deleting its originals would delete them before they are sealed.
TEST_F(MainWindowFixture, ADropIsAnsweredAsACopyWhateverTheSourceProposes) {
    MainWindow& w = makeWindow();
    w.show();
    const QString plain = QDir(folder()).filePath(QStringLiteral("belge.txt"));
    QFile(plain).open(QIODevice::WriteOnly);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(plain)});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Shift held over the window is how a desktop proposes "move".
    QDragEnterEvent enter(QPoint(50, 50), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(60, 60), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&w, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(60, 60), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(&w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    waitForProbes();
    EXPECT_EQ(engine().creation().stagingURLs(), QStringList{plain});
    EXPECT_TRUE(QFileInfo::exists(plain));
}

// Under the lock the window shows only its cover: a drop there stages nothing and the source keeps its file,
// whatever it offered.
TEST_F(MainWindowFixture, TheLockCoverTakesNoDrop) {
    MainWindow& w = makeWindow();
    w.show();
    OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(), QStringLiteral("/tmp/acik.nv"));
    engine().session().lockByInactivity();
    w.refreshNow();
    ASSERT_EQ(w.overlay()->cover(), CoverKind::lock);
    const QString plain = QDir(folder()).filePath(QStringLiteral("belge.txt"));
    QFile(plain).open(QIODevice::WriteOnly);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(plain)});
    for (const Qt::DropActions offered : {Qt::DropActions(Qt::CopyAction), Qt::CopyAction | Qt::MoveAction}) {
        QDragEnterEvent enter(QPoint(50, 50), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_FALSE(w.isTargeted());
        QDropEvent drop(QPointF(60, 60), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    waitForProbes();
    QApplication::processEvents();
    EXPECT_TRUE(engine().creation().stagingURLs().isEmpty());
    EXPECT_TRUE(engine().openVault().isPreviewMode());
    EXPECT_FALSE(engine().session().pendingOpenURL().has_value());
}

}  // namespace
}  // namespace nuvra
