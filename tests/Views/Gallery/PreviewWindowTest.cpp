/*
 * Checks which view a preview window settles on for a PDF just over the in-memory limit, a small
 * PDF and an oversized file that is no PDF. The large PDF is made by growing the small fixture, so
 * both hold the same document. Each case is written to a temporary folder, opened in its own
 * window and awaited before the assertions run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "Gallery/GalleryFixtures.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/PreviewWindow.h"

namespace nuvra {
namespace {

// `pdf` grown past `size` bytes by an incremental update that adds one unused stream, as an editor that
// appends to a document leaves it: still one valid document.
QByteArray grownPdf(const QByteArray& pdf, qint64 size) {
    // Latin-1 maps each byte to one character, so binary streams cannot upset the match. A miss is
    // recorded without stopping and yields an empty string.
    const auto number = [&](const char* pattern) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(pdf));
        EXPECT_TRUE(match.hasMatch()) << pattern;
        return match.captured(1);
    };
    const QString previousXref = number(R"(startxref\s+(\d+)\s+%%EOF\s*$)");
    const QString root = number(R"(/Root\s+(\d+\s+\d+\s+R))");
    // /Size is one more than the highest object number, so it is the first free number: with /Size
    // 12 the new object is 12 and the new trailer says 13.
    const int objects = number(R"(/Size\s+(\d+))").toInt();
    QByteArray grown = pdf;
    if (!grown.endsWith('\n')) grown.append('\n');
    const qint64 objectOffset = grown.size();
    // A 1000-byte document grown past 5000 gets 4001 spaces, which already makes 5001 bytes before
    // the object's wrapper and the new trailer.
    const QByteArray filler(size - pdf.size() + 1, ' ');
    grown += QByteArray::number(objects) + " 0 obj\n<< /Length " + QByteArray::number(filler.size()) + " >>\nstream\n" +
             filler + "\nendstream\nendobj\n";
    const qint64 xrefOffset = grown.size();
    grown += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(objects) + " 1\n" +
             QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    grown += "trailer\n<< /Size " + QByteArray::number(objects + 1) + " /Root " + root.toLatin1() + " /Prev " +
             previousXref.toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return grown;
}

TEST(PreviewWindow, DrawsAPdfTooLargeForMemoryFromItsFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
        GalleryContentView::Shown shown;
    } cases[] = {
        {"large.pdf", grownPdf(testing::galleryPdf(), kInMemoryPreviewByteLimit + 1024),
         GalleryContentView::Shown::pdf},
        {"small.pdf", testing::galleryPdf(), GalleryContentView::Shown::pdf},
        // No PDF behind the name: the symbol and the size, as for any other file.
        {"broken.pdf", QByteArray(kInMemoryPreviewByteLimit + 1024, 'x'), GalleryContentView::Shown::empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(c.bytes), c.bytes.size());
        out.close();
        PreviewWindow window(path);
        window.show();
        QApplication::processEvents();
        // What fits in memory is read and decoded off the GUI thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.content()->isPreparing(); }, 60'000));
        EXPECT_EQ(window.content()->shown(), c.shown);
        EXPECT_EQ(window.content()->isVisible(), c.shown != GalleryContentView::Shown::empty);
        // The size label must exist exactly when no content is shown, so the two are never there
        // together.
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("previewWindow.size")) != nullptr,
                  c.shown == GalleryContentView::Shown::empty);
    }
}

}  // namespace
}  // namespace nuvra
