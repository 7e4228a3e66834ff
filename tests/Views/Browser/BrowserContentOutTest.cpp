// What leaves the open vault through the browser: drag-out (lazily, as a copy), export through the folder
// panel, and the gallery's reads with its size limit and its stepping; the previews' titles.

#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include "Browser/BrowserVaultFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Gallery/GalleryFixtures.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Views/Browser/LazyVaultFileMimeData.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Gallery/PreviewWindow.h"
#include "support/SessionControllerTestPeer.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

// The bytes a file of the vault was packed with.
QByteArray source(const QString& name) {
    for (const auto& [path, bytes] : testing::BrowserVaultFixture::browserFiles())
        if (path.section('/', -1) == name) return bytes;
    return {};
}

class BrowserContentOutTest : public testing::BrowserVaultFixture {};

TEST_F(BrowserContentOutTest, DragOutAsksTheEngineOnlyWhenTheDataIsRequested) {
    const ArchiveItem item = listed("büyük.txt");
    EXPECT_FALSE(browser().mayDragOut(listed("Belgeler")));
    std::unique_ptr<QMimeData> data(browser().dragMimeData(item));
    ASSERT_NE(data, nullptr);
    auto* lazy = qobject_cast<LazyVaultFileMimeData*>(data.get());
    ASSERT_NE(lazy, nullptr);
    const QStringList before = temporaryItems();
    EXPECT_EQ(data->formats(), QStringList{"text/uri-list"});
    EXPECT_FALSE(lazy->wasRequested());
    EXPECT_EQ(temporaryItems(), before);  // nothing was made for the drag itself

    const QList<QUrl> urls = data->urls();  // the drop target asks
    EXPECT_TRUE(lazy->wasRequested());
    ASSERT_EQ(urls.size(), 1) << (engine().operations().appAlert()
                                      ? engine().operations().appAlert()->message.toStdString()
                                      : "");
    EXPECT_FALSE(lazy->didFail());
    EXPECT_TRUE(urls.first().isLocalFile());
    QFile copy(urls.first().toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source("büyük.txt"));
    EXPECT_EQ(copy.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(data->urls(), urls);  // a second request is served by the same copy
}

TEST_F(BrowserContentOutTest, DragOutCarriesNothingInReadOnlyMode) {
    store().setValue("readOnlyPreviewMode", true);
    EXPECT_FALSE(browser().mayDragOut(listed("büyük.txt")));
    EXPECT_EQ(browser().dragMimeData(listed("büyük.txt")), nullptr);
}

TEST_F(BrowserContentOutTest, ExportGoesThroughTheFolderPanel) {
    const QString destination = QDir(folder()).filePath("hedef");
    ASSERT_TRUE(QDir().mkpath(destination));
    m_dialogs.folder = destination;
    browser().select(listed("büyük.txt").id);
    QApplication::processEvents();
    auto* button = browser().findChild<QPushButton*>("browser.bar.export");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(m_dialogs.asked, QStringList{"Dosyanın dışa aktarılacağı hedef klasörü seçin"});
    // The file appears while it is written: read it once the operation has ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !engine().operations().isProcessing() && QFile::exists(QDir(destination).filePath("büyük.txt")); },
        30'000));
    QFile exported(QDir(destination).filePath("büyük.txt"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), source("büyük.txt"));

    // A cancelled panel ends the export silently.
    m_dialogs.folder.reset();
    m_dialogs.asked.clear();
    browser().promptExport(listed("Belgeler"));
    EXPECT_EQ(m_dialogs.asked, QStringList{"Klasörün dışa aktarılacağı hedef klasörü seçin"});
}

class BrowserGalleryTest : public testing::BrowserVaultFixture {};

// Two pictures on either side of the in-memory limit, beside the usual files.
class BrowserGalleryLimitTest : public testing::BrowserVaultFixture {
protected:
    static QByteArray atTheLimit() { return testing::galleryPictureOfSize(kInMemoryPreviewByteLimit); }
    QList<std::pair<QString, QByteArray>> vaultFiles() const override {
        QList<std::pair<QString, QByteArray>> files = browserFiles();
        files.append({"sınırda.png", atTheLimit()});
        files.append({"taşan.png", testing::galleryPictureOfSize(kInMemoryPreviewByteLimit + 1)});
        return files;
    }
};

TEST_F(BrowserGalleryLimitTest, TheLimitsItemLoadsAndOneByteMoreIsRefusedBeforeAnyRead) {
    const ArchiveItem over = listed("taşan.png");
    ASSERT_EQ(over.size, kInMemoryPreviewByteLimit + 1);
    InRAMGalleryView refused(engine().openVault(), engine().session(), over);
    EXPECT_EQ(refused.readRequests(), 0);  // the engine is never asked, so nothing is decrypted
    ASSERT_TRUE(refused.loadError().has_value());
    EXPECT_TRUE(refused.loadError()->startsWith(QStringLiteral("Bu dosya önizleme için fazla büyük (")));
    EXPECT_FALSE(refused.isLoading());
    EXPECT_EQ(refused.content()->shown(), GalleryContentView::Shown::failed);

    const ArchiveItem limit = listed("sınırda.png");
    ASSERT_EQ(limit.size, kInMemoryPreviewByteLimit);
    InRAMGalleryView loaded(engine().openVault(), engine().session(), limit);
    EXPECT_EQ(loaded.readRequests(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isLoading(); }, 60'000));
    ASSERT_FALSE(loaded.loadError().has_value()) << loaded.loadError()->toStdString();
    ASSERT_TRUE(loaded.previewData().has_value());
    EXPECT_TRUE(*loaded.previewData() == atTheLimit());
    EXPECT_EQ(loaded.content()->shown(), GalleryContentView::Shown::picture);
}

TEST_F(BrowserGalleryLimitTest, SteppingFromATooLargeItemShowsTheNextOne) {
    const ArchiveItem big = listed("taşan.png");
    const ArchiveItem small = listed("a b & c.csv");
    engine().openVault().setGalleryItems({big, small});
    InRAMGalleryView gallery(engine().openVault(), engine().session(), big);
    ASSERT_TRUE(gallery.loadError().has_value());
    gallery.showNext();
    EXPECT_EQ(gallery.currentItem(), small);
    EXPECT_FALSE(gallery.loadError().has_value());  // the refusal went with its item
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery.isLoading(); }, 30'000));
    ASSERT_FALSE(gallery.loadError().has_value()) << gallery.loadError()->toStdString();
    EXPECT_EQ(gallery.previewData(), source("a b & c.csv"));
    EXPECT_EQ(gallery.content()->shown(), GalleryContentView::Shown::text);

    // Back to the large one while nothing runs: its refusal, and no bytes of the small one.
    gallery.showPrevious();
    EXPECT_TRUE(gallery.loadError().has_value());
    EXPECT_FALSE(gallery.previewData().has_value());
    EXPECT_EQ(gallery.readRequests(), 1);
}

// A preview's window is titled after the item it shows, as the name is ("[*]" is no mark of Qt's), and the
// gallery's title follows its stepping; the desktop's task list and window switcher show it.
TEST_F(BrowserGalleryLimitTest, APreviewIsTitledAfterItsItemAsTheNameIs) {
    const ArchiveItem big = listed("taşan.png");
    ArchiveItem marked = listed("a b & c.csv");
    marked.name = QStringLiteral("taslak [*] son.csv");
    engine().openVault().setGalleryItems({big, marked});
    InRAMGalleryView gallery(engine().openVault(), engine().session(), big);
    gallery.show();
    ASSERT_NE(gallery.windowHandle(), nullptr);
    EXPECT_EQ(gallery.windowHandle()->title(), QStringLiteral("taşan.png"));
    gallery.showNext();
    EXPECT_EQ(gallery.windowHandle()->title(), QStringLiteral("taslak [*] son.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery.isLoading(); }, 30'000));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("not [*] [*][*].txt"));
    testsupport::writeFile(copy, "not");
    PreviewWindow window(copy);
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("not [*] [*][*].txt"));
}

TEST_F(BrowserGalleryTest, AReadEndingAfterTheGalleryClosedDoesNothing) {
    auto* gallery = new InRAMGalleryView(engine().openVault(), engine().session(), listed("a b & c.csv"));
    EXPECT_EQ(gallery->readRequests(), 1);
    delete gallery;  // the read may still be running on the worker
    QTest::qWait(300);
    SUCCEED();
}

TEST_F(BrowserGalleryTest, LockingDropsTheBytesAndCloses) {
    QPointer<InRAMGalleryView> gallery =
        new InRAMGalleryView(engine().openVault(), engine().session(), listed("a b & c.csv"));
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 30'000));
    SessionControllerTestPeer::setIsLockedByInactivity(engine(), true);
    ASSERT_FALSE(gallery.isNull());  // deleted later
    EXPECT_FALSE(gallery->previewData().has_value());
    EXPECT_EQ(gallery->content()->shown(), GalleryContentView::Shown::empty);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gallery.isNull());
}

}  // namespace
}  // namespace nuvra
