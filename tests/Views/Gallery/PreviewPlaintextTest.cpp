// What the gallery shows of a vault's item passes through this process's memory on its way to the child and
// back; once the gallery closes, the vault locks or closes, none of it is left there, not even in freed
// memory: every buffer that held it, or the pixels the child drew of it, was wiped before it was let go.

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "Browser/BrowserVaultFixture.h"
#include "Core/Wiping.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Gallery/GalleryEndings.h"
#include "Gallery/GalleryFixtures.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Gallery/PreparedPreview.h"
#include "Views/Gallery/PreviewWindow.h"
#include "support/ProcessMemoryScan.h"
#include "support/SessionControllerTestPeer.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using Shown = GalleryContentView::Shown;

class PreviewPlaintextTest : public testing::BrowserVaultFixture {
protected:
    // A file of the kind `name` says that holds `words`.
    static QByteArray carrying(const QString& name, const QByteArray& words) {
        if (name.endsWith(u".pdf")) return testing::galleryPdfCarrying(words);
        if (name.endsWith(u".png")) return testing::galleryPictureCarrying(words);
        return "Bu satır gizli: " + words + "\n";
    }

    // The picture made of the pixel run, or a file of the kind `name` says with the words. The picture's pixels
    // pass two megabytes, drawn as they are (within the bound the child scales to): a buffer that grows in
    // steps as they come outgrows a first block that holds them.
    QByteArray fileNamed(const QString& name) const {
        return name == u"desen.png" ? testing::galleryPictureOfPixels(m_pixels.needle(), 832)
                                    : carrying(name, m_words.needle());
    }

    QList<std::pair<QString, QByteArray>> vaultFiles() const override {
        QList<std::pair<QString, QByteArray>> files = browserFiles();
        for (const QString name : {"gizli.pdf", "gizli.png", "gizli.txt", "desen.png"})
            files.append({name, fileNamed(name)});
        return files;
    }

    // A gallery that shows `name`, drawn.
    QPointer<InRAMGalleryView> galleryShowing(const QString& name, Shown shown) {
        QPointer<InRAMGalleryView> gallery =
            new InRAMGalleryView(engine().openVault(), engine().session(), listed(name));
        gallery->setAttribute(Qt::WA_DeleteOnClose);
        gallery->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 60'000));
        EXPECT_EQ(gallery->content()->shown(), shown);
        QApplication::processEvents();
        return gallery;
    }

    // What is left of the item once the ending is done and its events are handled.
    QList<std::uintptr_t> leftAfter(QPointer<InRAMGalleryView> gallery, const testsupport::ProcessMemoryScan& scan) {
        if (gallery) gallery->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<std::uintptr_t> copies;
        // Results on their way back from the preview thread are let go in a few turns of the loop.
        (void)QTest::qWaitFor(
            [&] {
                copies = scan.copies();
                return copies.isEmpty();
            },
            5'000);
        return copies;
    }

    testsupport::ProcessMemoryScan m_words{"NuvraGizliSatir"};
    // 64 bytes with the random part: 16 RGBA pixels, which the child answers as they are.
    testsupport::ProcessMemoryScan m_pixels{"NuvraGizliPikselDiziNuvraGizliPikselDizi"};
};

TEST_F(PreviewPlaintextTest, NothingOfAnItemIsLeftInMemoryAfterAnyEnding) {
    const struct {
        const char* name;
        Shown shown;
        const testsupport::ProcessMemoryScan& scan;
    } items[] = {{"gizli.pdf", Shown::pdf, m_words},
                 {"gizli.png", Shown::picture, m_words},
                 {"gizli.txt", Shown::text, m_words},
                 {"desen.png", Shown::picture, m_pixels}};
    for (const testing::GalleryEnding& ending : testing::galleryEndings(engine())) {
        for (const auto& item : items) {
            SCOPED_TRACE(std::string(item.name) + ", " + ending.name);
            SessionControllerTestPeer::setIsLockedByInactivity(engine(), false);
            // What packing the vault and the earlier rounds left is not this round's.
            item.scan.erase();
            QPointer<InRAMGalleryView> gallery = galleryShowing(QString::fromLatin1(item.name), item.shown);
            ASSERT_FALSE(gallery.isNull());
            ending.end(*gallery);
            EXPECT_EQ(leftAfter(gallery, item.scan).size(), 0);
            // The vault is gone: one item shows this ending.
            if (ending.closesTheVault) break;
        }
    }
}

// A text made ready for a request that a newer one (or a clear) overtook before the window's thread heard of
// it is let go unshown: wiped as it goes.
TEST_F(PreviewPlaintextTest, ATextOvertakenWhileItWasMadeReadyIsWiped) {
    m_words.erase();  // what packing the vault left
    // The words alone make the text: built so that the test itself leaves no copy of them behind.
    QByteArray words = m_words.needle();
    SharedSecureBytes text = shareSecurely(words);
    wipeInPlace(words);
    {
        GalleryContentView view;
        view.showBytes(std::move(text), QStringLiteral("txt"));
        // The preview thread is done with it (a job queued behind it has run), and the window's thread has not
        // yet taken the answer when the clear comes.
        PreparedPreview::executor().run(CancellationToken(), [] {}).waitForFinished();
        view.clear();
        QApplication::processEvents();
    }
    EXPECT_EQ(leftAfter(nullptr, m_words).size(), 0);
}

TEST_F(PreviewPlaintextTest, NothingOfACopyIsLeftInMemoryAfterThePreviewWindowCloses) {
    // The preview window reads the temporary copy the engine made of an item.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        Shown shown;
        const testsupport::ProcessMemoryScan& scan;
    } files[] = {{"gizli.pdf", Shown::pdf, m_words},
                 {"gizli.png", Shown::picture, m_words},
                 {"gizli.txt", Shown::text, m_words},
                 {"desen.png", Shown::picture, m_pixels}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        // Made anew each round: the erasing below also wipes what the test itself still holds.
        testsupport::writeFile(path, fileNamed(QString::fromLatin1(file.name)));
        file.scan.erase();
        {
            PreviewWindow window(path);
            window.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.content()->isPreparing(); }, 60'000));
            EXPECT_EQ(window.content()->shown(), file.shown);
            window.reject();
        }
        EXPECT_EQ(leftAfter(nullptr, file.scan).size(), 0);
    }
}

}  // namespace
}  // namespace nuvra
