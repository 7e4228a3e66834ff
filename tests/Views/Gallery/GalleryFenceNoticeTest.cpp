// On a system that refuses the gallery's child its fence (no Landlock, no system-call filter), the gallery
// says in its footer that what it shows is drawn unfenced, where it says "Güvenli önizleme" otherwise; it
// says so once, not with every item.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "Browser/BrowserVaultFixture.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Gallery/GalleryFixtures.h"
#include "Metadata/Isolation/ReadingChildPool.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryRendering.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "support/ReadingChildPoolTestPeer.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

class GalleryFenceNoticeTest : public testing::BrowserVaultFixture {
protected:
    QList<std::pair<QString, QByteArray>> vaultFiles() const override {
        QList<std::pair<QString, QByteArray>> files = browserFiles();
        files.append({"rapor.pdf", testing::galleryPdf()});
        files.append({"resim.png", testing::galleryPicture(QStringLiteral("png"))});
        return files;
    }

    // A gallery over `name`, its item drawn (or its failure shown).
    QPointer<InRAMGalleryView> galleryShowing(const QString& name) {
        QPointer<InRAMGalleryView> gallery =
            new InRAMGalleryView(engine().openVault(), engine().session(), listed(name));
        gallery->setAttribute(Qt::WA_DeleteOnClose);
        gallery->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 60'000));
        return gallery;
    }

    static QString footer(const InRAMGalleryView& gallery) {
        return gallery.findChild<QLabel*>(QStringLiteral("gallery.isolation"))->text();
    }

    // A child that greets as one whose fence did not hold: the fence probe, named as it greets.
    static std::shared_ptr<ReadingChildPool> unfencedPool(const QTemporaryDir& folder) {
        const QString probe = QApplication::applicationDirPath() + QStringLiteral("/nuvra_fence_probe");
        const QString program = folder.filePath(QStringLiteral("nuvra_fence_probe"));
        testsupport::writeFile(program, "#!/bin/sh\nexec '" + QFile::encodeName(probe) + "' --unfenced\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ReadingChildSettings settings;
        settings.program = program;
        settings.limits = previewWorkerLimits();
        return std::make_shared<ReadingChildPool>(std::move(settings));
    }

    const QString m_unfenced =
        localized("Önizlemeler yalıtılmadan çiziliyor: bu sistem, önizlemeyi çizen programı yalıtamıyor.");
};

TEST_F(GalleryFenceNoticeTest, AnUnfencedChildIsSaidInTheFooter) {
    // This build's child on this machine: fenced unless the kernel refuses it.
    QPointer<InRAMGalleryView> gallery = galleryShowing(QStringLiteral("rapor.pdf"));
    ASSERT_FALSE(gallery.isNull());
    EXPECT_EQ(gallery->content()->shown(), GalleryContentView::Shown::pdf);
    EXPECT_EQ(footer(*gallery), GalleryRendering::drawsUnfenced() ? m_unfenced : localized("Güvenli önizleme"));
    gallery->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::shared_ptr<ReadingChildPool> fenced = ReadingChildPoolTestPeer::replacePreviewPool(unfencedPool(folder));
    gallery = galleryShowing(QStringLiteral("rapor.pdf"));
    ASSERT_FALSE(gallery.isNull());
    EXPECT_EQ(footer(*gallery), m_unfenced);
    // Once: the next item keeps the footer's word and adds none.
    gallery->setCurrentItem(listed(QStringLiteral("resim.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 60'000));
    EXPECT_EQ(footer(*gallery), m_unfenced);
    gallery->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReadingChildPoolTestPeer::replacePreviewPool(std::move(fenced));
}

}  // namespace
}  // namespace nuvra
