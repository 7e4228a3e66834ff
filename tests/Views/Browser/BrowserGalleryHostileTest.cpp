// Items of a vault that are no picture, document or text although their names say so: the gallery says
// what cannot be drawn, shows only a bounded part of a text and never binary bytes as text, and whatever
// it shows, the lock still reaches the window at once.

#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>

#include "Browser/BrowserVaultFixture.h"
#include "Core/Localization.h"
#include "Gallery/GalleryFixtures.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryDecoding.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "support/SessionControllerTestPeer.h"

namespace nuvra {
namespace {

using Shown = GalleryContentView::Shown;

QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

class BrowserGalleryHostileTest : public testing::BrowserVaultFixture {
protected:
    QList<std::pair<QString, QByteArray>> vaultFiles() const override {
        QList<std::pair<QString, QByteArray>> files = browserFiles();
        // A PNG signature, then six million letters: once laid out as one line of text for minutes.
        files.append({"harfler.png", kPngSignature + QByteArray(6'000'000, 'A')});
        files.append({"bozuk.png", testing::galleryPicture("png").left(60) + noise(2'600'000, 1)});
        files.append({"tiff.jpg", QByteArray("II*\0", 4) + noise(1'000'000, 2)});
        files.append({"ikili.txt", noise(1'000'000, 3)});
        files.append({"tek satır.txt", QByteArray(3'000'000, 'x')});
        files.append({"satırlar.txt", QByteArray("kısa bir satır\n").repeated(200'000)});
        return files;
    }
};

TEST_F(BrowserGalleryHostileTest, WhatCannotBeDrawnIsSaidTextIsBoundedAndTheLockEngagesAtOnce) {
    const QString notLoaded = localized("Önizleme yüklenemedi");
    const QString binary = localized("<İkili içerik — metin olarak gösterilemiyor>");
    const struct {
        const char* name;
        Shown shown;
        QString text;  // the failure's words, or the text shown; empty: the bounded text checked below
    } rows[] = {
        {"harfler.png", Shown::failed, notLoaded}, {"bozuk.png", Shown::failed, notLoaded},
        {"tiff.jpg", Shown::failed, notLoaded},    {"ikili.txt", Shown::text, binary},
        {"tek satır.txt", Shown::text, {}},        {"satırlar.txt", Shown::text, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<InRAMGalleryView> gallery =
            new InRAMGalleryView(engine().openVault(), engine().session(), listed(QString::fromUtf8(row.name)));
        gallery->setAttribute(Qt::WA_DeleteOnClose);
        gallery->resize(640, 520);
        gallery->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery->isLoading(); }, 60'000));
        GalleryContentView* content = gallery->content();
        EXPECT_EQ(content->shown(), row.shown);
        if (row.shown == Shown::failed) {
            EXPECT_EQ(content->failureText(), row.text);
        } else if (!row.text.isEmpty()) {
            EXPECT_EQ(content->shownText(), row.text);
        } else {
            const QString shown = content->shownText();
            const bool oneLine = QString::fromUtf8(row.name) == QStringLiteral("tek satır.txt");
            EXPECT_TRUE(shown.startsWith(oneLine ? QStringLiteral("xxxxxxxx") : QStringLiteral("kısa bir satır\n")));
            EXPECT_LE(shown.size(), GalleryDecoding::kTextPreviewBytes + 64);
            const QStringList lines = shown.split(u'\n');
            EXPECT_LE(lines.size(), GalleryDecoding::kTextPreviewLines + 1);
            for (const QString& line : lines) ASSERT_LE(line.size(), GalleryDecoding::kTextPreviewLineLength + 1);
            EXPECT_TRUE(shown.endsWith(localized("(Önizleme kısaltıldı.)")));
        }

        // What is on screen is drawn, then the vault locks: the gallery is gone with its content. The bound
        // is only against a hang (the window's thread was once held for minutes by such an item).
        QElapsedTimer elapsed;
        elapsed.start();
        (void)gallery->grab();
        QTest::qWait(20);
        SessionControllerTestPeer::setIsLockedByInactivity(engine(), true);
        EXPECT_EQ(content->shown(), Shown::empty);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gallery.isNull());
        EXPECT_LT(elapsed.elapsed(), 10'000);
        SessionControllerTestPeer::setIsLockedByInactivity(engine(), false);
    }
}

}  // namespace
}  // namespace nuvra
