// The gallery's child holds a vault's decrypted items while it draws them, and no longer: it keeps no
// document between requests, it is gone when the gallery closes and under every lock, and when it cannot
// start, the gallery says so rather than blaming each item.

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "Browser/BrowserVaultFixture.h"
#include "Core/Localization.h"
#include "Core/Wiping.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Gallery/GalleryEndings.h"
#include "Gallery/GalleryFixtures.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryRendering.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "support/Eventually.h"
#include "support/SessionControllerTestPeer.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

class PreviewChildLifetimeTest : public testing::BrowserVaultFixture {
protected:
    QList<std::pair<QString, QByteArray>> vaultFiles() const override {
        QList<std::pair<QString, QByteArray>> files = browserFiles();
        files.append({"rapor.pdf", testing::galleryPdf()});
        return files;
    }

    // A gallery that has drawn the document: the child holds what it was given.
    QPointer<InRAMGalleryView> galleryShowingTheDocument() {
        QPointer<InRAMGalleryView> gallery =
            new InRAMGalleryView(engine().openVault(), engine().session(), listed("rapor.pdf"));
        gallery->setAttribute(Qt::WA_DeleteOnClose);
        gallery->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 60'000));
        EXPECT_EQ(gallery->content()->shown(), GalleryContentView::Shown::pdf);
        EXPECT_EQ(testing::galleryChildren().size(), 1);
        return gallery;
    }
};

TEST_F(PreviewChildLifetimeTest, TheChildIsGoneWhenTheGalleryClosesAndUnderEveryLock) {
    for (const testing::GalleryEnding& ending : testing::galleryEndings(engine())) {
        SCOPED_TRACE(ending.name);
        SessionControllerTestPeer::setIsLockedByInactivity(engine(), false);
        QPointer<InRAMGalleryView> gallery = galleryShowingTheDocument();
        ASSERT_FALSE(gallery.isNull());
        ending.end(*gallery);
        // Ended without the window's thread waiting for it, and reaped elsewhere: no process of ours holds
        // any byte of the item.
        EXPECT_TRUE(test::eventually([] { return testing::galleryChildren().isEmpty(); }))
            << testing::galleryChildren().size();
        if (gallery) gallery->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PreviewChildLifetimeTest, TheLockEndsAChildThatNoGalleryShowsAnymore) {
    // A child that drew for a view and was left idle, as a preview window that is still open leaves it.
    GalleryContentView view;
    view.showBytes(shareSecurely(testing::galleryPdf()), QStringLiteral("pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 60'000));
    ASSERT_EQ(view.shown(), GalleryContentView::Shown::pdf);
    ASSERT_EQ(testing::galleryChildren().size(), 1);
    engine().session().lockVault();
    EXPECT_TRUE(test::eventually([] { return testing::galleryChildren().isEmpty(); }))
        << testing::galleryChildren().size();
}

TEST(PreviewChild, KeepsNoDocumentBetweenRequests) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("rapor.pdf"));
    testsupport::writeFile(file, testing::galleryPdfOfPages(1));
    GalleryRendering::Drawn first = GalleryRendering::renderPage({}, file, 0, 200);
    ASSERT_EQ(first.outcome, GalleryRendering::Outcome::drawn);
    EXPECT_EQ(first.pageCount, 1);
    // Another document under the same name: the child reads it, not what it drew a moment ago.
    testsupport::writeFile(file, testing::galleryPdfOfPages(3));
    GalleryRendering::Drawn second = GalleryRendering::renderPage({}, file, 0, 200);
    ASSERT_EQ(second.outcome, GalleryRendering::Outcome::drawn);
    EXPECT_EQ(second.pageCount, 3);
}

TEST(PreviewChild, AChildThatCannotStartIsSaidSoForEveryItem) {
    // No work folder can be made for a child: none starts.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAFolder = folder.filePath(QStringLiteral("dosya"));
    testsupport::writeFile(notAFolder, "x");
    const QByteArray savedBase = qgetenv("NUVRA_TEMP_BASE");
    GalleryRendering::endChild();
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(notAFolder + QStringLiteral("/base")));
    const QString said =
        localizedFormat("Önizlemeyi çizen program başlatılamadı (%@).", GalleryRendering::childProgram());
    GalleryContentView view;
    for (const char* extension : {"pdf", "png"}) {
        SCOPED_TRACE(extension);
        const QString kind = QString::fromLatin1(extension);
        view.showBytes(shareSecurely(kind == u"pdf" ? testing::galleryPdf() : testing::galleryPicture(kind)), kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 60'000));
        EXPECT_EQ(view.shown(), GalleryContentView::Shown::failed);
        EXPECT_EQ(view.failureText(), said);
    }
    qputenv("NUVRA_TEMP_BASE", savedBase);
    // With the program back in reach, the next item is drawn.
    view.showBytes(shareSecurely(testing::galleryPdf()), QStringLiteral("pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 60'000));
    EXPECT_EQ(view.shown(), GalleryContentView::Shown::pdf);
}

}  // namespace
}  // namespace nuvra
