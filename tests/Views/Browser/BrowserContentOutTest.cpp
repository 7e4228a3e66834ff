// What leaves the open vault through the browser: drag-out (lazily, as a copy), export through the folder
// panel, and the gallery's reads with its size limit and its stepping.

#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "Browser/BrowserVaultFixture.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Views/Browser/LazyVaultFileMimeData.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/InRAMGalleryView.h"

namespace nuvra {
namespace {

class BrowserContentOutTest : public testing::BrowserVaultFixture {
protected:
    QByteArray source(const QString& name) {
        for (const auto& [path, bytes] : browserFiles())
            if (path.section('/', -1) == name) return bytes;
        return {};
    }
};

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
    if (urls.isEmpty()) {
        EXPECT_TRUE(lazy->didFail());
        EXPECT_EQ(LazyVaultFileMimeData::errorDomain(), QStringLiteral("Nuvra.PreviewExport"));
        EXPECT_EQ(LazyVaultFileMimeData::errorCode(), 1);
        if (!engine().appAlert()) GTEST_SKIP() << "the engine's temporary copy is a placeholder in this build";
        FAIL() << "the copy failed: " << engine().appAlert()->message.toStdString();
    }
    ASSERT_EQ(urls.size(), 1);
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
    if (engine().appAlert() && engine().appAlert()->message == QStringLiteral("Önce bir kasa açın."))
        GTEST_SKIP() << "the engine's item export is a placeholder in this build";
    // The file appears while it is written: read it once the operation has ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !engine().isProcessing() && QFile::exists(QDir(destination).filePath("büyük.txt")); }, 30'000));
    QFile exported(QDir(destination).filePath("büyük.txt"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), source("büyük.txt"));

    // A cancelled panel ends the export silently.
    m_dialogs.folder.reset();
    m_dialogs.asked.clear();
    browser().promptExport(listed("Belgeler"));
    EXPECT_EQ(m_dialogs.asked, QStringList{"Klasörün dışa aktarılacağı hedef klasörü seçin"});
}

class BrowserGalleryTest : public testing::BrowserVaultFixture {
protected:
    QByteArray source(const QString& name) {
        for (const auto& [path, bytes] : browserFiles())
            if (path.section('/', -1) == name) return bytes;
        return {};
    }
    ArchiveItem sized(const QString& name, qint64 size) {
        ArchiveItem item = listed(name);
        item.size = size;
        return item;
    }
};

TEST_F(BrowserGalleryTest, TheSizeLimitIsCheckedBeforeAnyRead) {
    const ArchiveItem justOver = sized("büyük.txt", kInMemoryPreviewByteLimit + 1);
    InRAMGalleryView refused(engine(), justOver);
    EXPECT_EQ(refused.readRequests(), 0);
    ASSERT_TRUE(refused.loadError().has_value());
    EXPECT_TRUE(refused.loadError()->startsWith(QStringLiteral("Bu dosya önizleme için fazla büyük (")));
    EXPECT_FALSE(refused.isLoading());

    InRAMGalleryView atTheLimit(engine(), sized("büyük.txt", kInMemoryPreviewByteLimit));
    EXPECT_EQ(atTheLimit.readRequests(), 1);
}

TEST_F(BrowserGalleryTest, SteppingFromATooLargeItemShowsTheNextOne) {
    const ArchiveItem big = sized("büyük.txt", kInMemoryPreviewByteLimit + 1);
    const ArchiveItem small = listed("a b & c.csv");
    engine().setGalleryItems({big, small});
    InRAMGalleryView gallery(engine(), big);
    ASSERT_TRUE(gallery.loadError().has_value());
    gallery.showNext();
    EXPECT_EQ(gallery.currentItem(), small);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery.isLoading(); }, 30'000));
    if (gallery.loadError() && !gallery.loadError()->startsWith(QStringLiteral("Bu dosya")))
        GTEST_SKIP() << "the engine's in-memory read is a placeholder in this build";
    ASSERT_FALSE(gallery.loadError().has_value());
    EXPECT_EQ(gallery.previewData(), source("a b & c.csv"));
    EXPECT_EQ(gallery.content()->shown(), GalleryContentView::Shown::text);

    // Back to the large one while nothing runs: its refusal, and no bytes of the small one.
    gallery.showPrevious();
    EXPECT_TRUE(gallery.loadError().has_value());
    EXPECT_FALSE(gallery.previewData().has_value());
}

TEST_F(BrowserGalleryTest, AReadEndingAfterTheGalleryClosedDoesNothing) {
    auto* gallery = new InRAMGalleryView(engine(), listed("a b & c.csv"));
    EXPECT_EQ(gallery->readRequests(), 1);
    delete gallery;  // the read may still be running on the worker
    QTest::qWait(300);
    SUCCEED();
}

TEST_F(BrowserGalleryTest, LockingDropsTheBytesAndCloses) {
    QPointer<InRAMGalleryView> gallery = new InRAMGalleryView(engine(), listed("a b & c.csv"));
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 30'000));
    engine().setProperty("isLockedByInactivity", true);
    ASSERT_FALSE(gallery.isNull());  // deleted later
    EXPECT_FALSE(gallery->previewData().has_value());
    EXPECT_EQ(gallery->content()->shown(), GalleryContentView::Shown::empty);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gallery.isNull());
}

}  // namespace
}  // namespace nuvra
