// The gallery's rendering of loaded bytes: PDF documents, pictures of every kind (decoded by its child),
// bounded text, and the failure page for what does not decode.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <future>
#include <thread>

#include "Core/Localization.h"
#include "Core/Wiping.h"
#include "Gallery/GalleryFixtures.h"
#include "Metadata/Isolation/ReadingChildProtocol.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryDecoding.h"
#include "Views/Gallery/GalleryPages.h"
#include "Views/Gallery/GalleryRendering.h"
#include "Views/Gallery/GalleryTextView.h"
#include "Views/Gallery/PreparedPreview.h"
#include "Views/support/GoldenImage.h"

namespace nuvra {
namespace {

using Shown = GalleryContentView::Shown;

// More than a handful of distinct colours: something was drawn.
bool isDrawn(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    return colours.size() > 4;
}

TEST(GalleryDecoding, EveryPictureKindDecodes) {
    for (const QString extension : {"png", "jpg", "gif", "webp", "heic"}) {
        SCOPED_TRACE(extension.toStdString());
        const QImage picture = GalleryRendering::decodePicture(testing::galleryPicture(extension), extension).image;
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(64, 48));
        // The stripes survive (lossy formats only roughly).
        EXPECT_GT(qRed(picture.pixel(8, 24)), 180);
        EXPECT_GT(qBlue(picture.pixel(40, 24)), 180);
    }
}

TEST(GalleryDecoding, BrokenOrHugePicturesDoNotDecode) {
    for (const QString extension : {"png", "jpg", "gif", "webp", "heic"}) {
        SCOPED_TRACE(extension.toStdString());
        QByteArray broken = testing::galleryPicture(extension).left(40);
        EXPECT_TRUE(GalleryRendering::decodePicture(broken, extension).image.isNull());
        EXPECT_TRUE(GalleryRendering::decodePicture(QByteArray("not a picture"), extension).image.isNull());
    }
    // A PNG that claims 60000 x 60000 pixels does not decode.
    QByteArray png = testing::galleryPicture("png");
    png[16] = 0, png[17] = 0, png[18] = char(0xEA), png[19] = 0x60;
    png[20] = 0, png[21] = 0, png[22] = char(0xEA), png[23] = 0x60;
    EXPECT_TRUE(GalleryRendering::decodePicture(png, "png").image.isNull());
}

TEST(GalleryDecoding, TextIsUtf8ElseLatin1) {
    EXPECT_EQ(GalleryDecoding::textPreview(QByteArray("şifre")), QStringLiteral("şifre"));
    EXPECT_EQ(GalleryDecoding::textPreview(QByteArray("caf\xe9", 4)), QStringLiteral("café"));
    EXPECT_EQ(GalleryDecoding::textPreview(QByteArray()), QString());
    EXPECT_EQ(GalleryDecoding::textPreview(QByteArray("a\tb\r\nc\n")), QStringLiteral("a\tb\r\nc\n"));
}

TEST(GalleryDecoding, TextWithAByteOrderMarkReadsInItsEncoding) {
    const QString text = QStringLiteral("Şifre: ğüşıöç\r\nikinci satır\n");
    const QString binary = localized("<İkili içerik — metin olarak gösterilemiyor>");
    QByteArray little("\xff\xfe");
    QByteArray big("\xfe\xff");
    for (const QChar unit : text) {
        little += char(unit.unicode() & 0xff) + QByteArray(1, char(unit.unicode() >> 8));
        big += char(unit.unicode() >> 8) + QByteArray(1, char(unit.unicode() & 0xff));
    }
    // A binary file that starts as a mark would: its controls still make it no text.
    QByteArray controls("\xff\xfe");
    for (int i = 0; i < 20; ++i) controls += QByteArray("\x01\x00\x02\x00", 4);
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } rows[] = {
        {"UTF-16 little-endian", little, text},
        {"UTF-16 big-endian", big, text},
        {"UTF-8", "\xef\xbb\xbf" + text.toUtf8(), text},
        {"UTF-16 controls", controls, binary},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GalleryDecoding::textPreview(row.bytes), row.shown);
    }
}

TEST(GalleryDecoding, TextIsBoundedAndBinaryIsNoText) {
    using namespace GalleryDecoding;
    const QString shortened = QStringLiteral("\n") + localized("(Önizleme kısaltıldı.)");
    const QString binary = localized("<İkili içerik — metin olarak gösterilemiyor>");
    const QByteArray line = QByteArray(kTextPreviewLineLength, 'x');
    // A "ş" cut in two by the byte limit: left out, and the rest still reads as UTF-8.
    QByteArray cutCharacter = (QByteArray(99, 'a') + '\n').repeated(kTextPreviewBytes / 100);
    cutCharacter += QByteArray(kTextPreviewBytes - 1 - cutCharacter.size(), 'a') + "ş";
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } rows[] = {
        {"a line at the limit", line, QString::fromLatin1(line)},
        {"a line past it", line + "yz", QString::fromLatin1(line) + u'…' + shortened},
        {"lines at the limit", QByteArray("s\n").repeated(kTextPreviewLines - 1) + "s",
         QStringLiteral("s\n").repeated(kTextPreviewLines - 1) + u's'},
        {"lines past it", QByteArray("s\n").repeated(kTextPreviewLines + 1),
         QStringLiteral("s\n").repeated(kTextPreviewLines - 1) + u's' + shortened},
        {"a character cut by the byte limit", cutCharacter,
         QString::fromLatin1(cutCharacter.first(kTextPreviewBytes - 1)) + shortened},
        {"a NUL", QByteArray("metin\0metin", 11), binary},
        {"control bytes",
         QByteArray("\x01\x02\x03\x04"
                    "abcdefghijklmnop"),
         binary},
        {"Latin-1 controls",
         QByteArray("\x81\x82\x83\x84\x85\x86"
                    "abcdefghijkl"),
         binary},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textPreview(row.bytes), row.shown);
    }
}

class GalleryContentFixture : public ::testing::Test {
protected:
    GalleryContentView view;
    void SetUp() override { testing::prepareForScreenshot(view, QSize(360, 280)); }
    // The bytes are decoded off the GUI thread: shows them and waits until they are drawn.
    void show(const QByteArray& bytes, const QString& extension) {
        view.showBytes(shareSecurely(bytes), extension);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 60'000));
    }
    // The PDF view renders pages off the GUI thread: wait until something is drawn.
    QImage shot() {
        QImage image;
        (void)QTest::qWaitFor(
            [&] {
                image = view.grab().toImage();
                return isDrawn(image);
            },
            60'000);
        return image;
    }
};

// What could not be drawn safely is named for what it is: a picture is no document. (Past what the child takes
// for one item, an item is never handed over, as when it dies on one.)
TEST_F(GalleryContentFixture, WhatCannotBeDrawnSafelyIsNamedForWhatItIs) {
    const QByteArray pastTheChild(qsizetype(ReadingChildProtocol::kMaxContentBytes), '\0');
    const struct {
        const char* extension;
        QByteArray bytes;
        const char* said;
    } rows[] = {
        {"png", testing::galleryPicture("png") + pastTheChild, "Bu görsel güvenli biçimde gösterilemedi."},
        {"heic", testing::galleryPicture("heic") + pastTheChild, "Bu görsel güvenli biçimde gösterilemedi."},
        {"pdf", testing::galleryPdf() + pastTheChild, "Bu belge güvenli biçimde gösterilemedi."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.extension);
        ASSERT_GT(row.bytes.size(), qsizetype(ReadingChildProtocol::kMaxContentBytes));
        show(row.bytes, QString::fromLatin1(row.extension));
        EXPECT_EQ(view.shown(), Shown::failed);
        EXPECT_EQ(view.failureText(), localized(row.said));
    }
}

TEST_F(GalleryContentFixture, DrawsEveryKindAndSaysWhatDoesNotDraw) {
    for (const QString extension : {"png", "jpg", "gif", "webp", "heic"}) {
        SCOPED_TRACE(extension.toStdString());
        show(testing::galleryPicture(extension), extension);
        EXPECT_EQ(view.shown(), Shown::picture);
        EXPECT_TRUE(isDrawn(shot()));
    }
    show(testing::galleryPdf(), "pdf");
    EXPECT_EQ(view.shown(), Shown::pdf);
    EXPECT_TRUE(isDrawn(shot()));

    // Named a document or a picture, it is none: said so, never laid out as text.
    show(QByteArray("%PDF-1.4 but not really"), "pdf");
    EXPECT_EQ(view.shown(), Shown::failed);
    EXPECT_EQ(view.failureText(), localized("Önizleme yüklenemedi"));

    QByteArray corrupt = testing::galleryPicture("png");
    corrupt.truncate(30);
    show(corrupt, "png");
    EXPECT_EQ(view.shown(), Shown::failed);
    EXPECT_EQ(view.failureText(), localized("Önizleme yüklenemedi"));

    show(QByteArray(), "txt");
    EXPECT_EQ(view.shown(), Shown::text);
    EXPECT_TRUE(view.shownText().isEmpty());

    view.clear();
    EXPECT_EQ(view.shown(), Shown::empty);
}

// A picture is decoded on the views' own thread: while that thread is held the window goes on
// answering (a timer fires), the newest bytes win over older ones still queued, and their result arrives.
TEST_F(GalleryContentFixture, DecodesOffTheGuiThreadAndTheNewestRequestWins) {
    EXPECT_NE(PreparedPreview::executor().run(CancellationToken(), [] { return std::this_thread::get_id(); }).result(),
              std::this_thread::get_id());

    std::promise<void> gate;
    PreparedPreview::executor().run(CancellationToken(), [held = gate.get_future().share()] { held.wait(); });
    QSignalSpy shownSpy(&view, &GalleryContentView::contentShown);
    view.showBytes(shareSecurely(testing::galleryPicture("png")), "png");
    view.showBytes(shareSecurely(QByteArray("en yeni")), "txt");
    EXPECT_EQ(view.shown(), Shown::loading);
    EXPECT_TRUE(view.isPreparing());
    bool answered = false;
    QTimer::singleShot(0, &view, [&] { answered = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60'000));  // the GUI thread is not held
    EXPECT_EQ(view.shown(), Shown::loading);

    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isPreparing(); }, 60'000));
    EXPECT_EQ(view.shown(), Shown::text);
    EXPECT_EQ(view.shownText(), QStringLiteral("en yeni"));
    QTest::qWait(50);
    EXPECT_EQ(shownSpy.count(), 1);  // the older request never reached the view

    // A clear while a decoding runs drops its result too.
    view.showBytes(shareSecurely(QByteArray("geç kalan")), "txt");
    view.clear();
    QTest::qWait(200);
    EXPECT_EQ(view.shown(), Shown::empty);
}

TEST_F(GalleryContentFixture, TextIsSelectableByMouseAndKeyboard) {
    show(QByteArray("satır bir\nsatır iki\n"), "txt");
    auto* text = view.findChild<GalleryTextView*>(QStringLiteral("gallery.text"));
    ASSERT_NE(text, nullptr);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text->selectedText(), QStringLiteral("satır bir\nsatır iki\n"));
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("satır bir\nsatır iki\n"));
    // A drag over the second line's first word, from its start (inside the margin) to its end.
    const QFontMetrics metrics(text->font());
    const int second = 4 + metrics.height() + metrics.height() / 2;
    QTest::mousePress(text->viewport(), Qt::LeftButton, {}, QPoint(1, second));
    QTest::mouseMove(text->viewport(), QPoint(4 + metrics.horizontalAdvance(QStringLiteral("satır")), second));
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, {},
                        QPoint(4 + metrics.horizontalAdvance(QStringLiteral("satır")), second));
    EXPECT_EQ(text->selectedText(), QStringLiteral("satır"));
}

TEST_F(GalleryContentFixture, Goldens) {
    show(testing::galleryPicture("png"), "png");
    EXPECT_MATCHES_GOLDEN(view, "Gallery/picture");
    show(testing::galleryPdf(), "pdf");
    // The page is drawn by the gallery's child at the column's width: wait for its blue square, and for
    // no page still to be drawn for that width.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage image = view.grab().toImage();
            if (view.pages()->isDrawing()) return false;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    if (qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 60) return true;
            return false;
        },
        60'000));
    EXPECT_MATCHES_GOLDEN(view, "Gallery/pdf");
    show(QByteArray("satır bir\nsatır iki\n"), "txt");
    EXPECT_MATCHES_GOLDEN(view, "Gallery/text");
    view.showFailure(QStringLiteral("Bu dosya önizleme için fazla büyük (17 MB)."));
    EXPECT_MATCHES_GOLDEN(view, "Gallery/error");
}

}  // namespace
}  // namespace nuvra
