/*
 * Turns an item's bytes, or a file, into a PreparedPreview. fromFile reads the file and hands the
 * bytes to fromBytes, which goes by the extension: pictures and PDF documents are drawn through
 * GalleryRendering, anything else becomes bounded text. fromPdfFile gives the renderer the path
 * alone and leaves `bytes` null. Both PDF paths ask for page index 0 only.
 */
#include "Views/Gallery/PreparedPreview.h"

#include <QFile>

#include "Views/Browser/InMemoryPreview.h"
#include "Views/Gallery/GalleryDecoding.h"
#include "Views/Gallery/GalleryRendering.h"

namespace nuvra {

namespace {

// Both flags come from one outcome, so they are never set together; any other outcome clears both.
void takeOutcome(PreparedPreview& prepared, GalleryRendering::Outcome outcome) {
    prepared.unsafe = outcome == GalleryRendering::Outcome::unsafe;
    prepared.unstarted = outcome == GalleryRendering::Outcome::unstarted;
}

void takeFirstPage(PreparedPreview& prepared, GalleryRendering::Drawn drawn) {
    takeOutcome(prepared, drawn.outcome);
    prepared.firstPage = std::move(drawn.image);
    prepared.pageCount = drawn.pageCount;
}

}  // namespace

PreparedPreview PreparedPreview::fromBytes(SharedSecureBytes item, const QString& extension, int pageWidth) {
    PreparedPreview prepared;
    prepared.extension = extension;
    // A view of the item's bytes, which stay where they are, for the child's request and the text.
    const QByteArray bytes = item ? unownedBytes(*item) : QByteArray();
    // The kind is asked of a file name, so the extension gets a stem: "pdf" is looked up as
    // "x.pdf".
    const InMemoryPreviewKind kind = inMemoryPreviewKind(QStringLiteral("x.") + extension);
    prepared.kind = kind;
    if (kind == InMemoryPreviewKind::picture) {
        GalleryRendering::Drawn drawn = GalleryRendering::decodePicture(bytes, extension);
        takeOutcome(prepared, drawn.outcome);
        prepared.picture = std::move(drawn.image);
        // Set only when neither other flag explains the null image, so a child that failed to
        // start is not taken for a bad picture.
        prepared.undrawable = !prepared.unsafe && !prepared.unstarted && prepared.picture.isNull();
    } else if (kind == InMemoryPreviewKind::pdf) {
        takeFirstPage(prepared, GalleryRendering::renderPage(bytes, {}, 0, pageWidth));
        prepared.undrawable = !prepared.unsafe && !prepared.unstarted && prepared.pageCount == 0;
    } else {
        // Bounded here, off the window's thread, which lays out only what is left.
        prepared.text = GalleryDecoding::textPreview(bytes);
    }
    // Moved last: `bytes` owns nothing, so `item` has to hold the buffer until the drawing is
    // done.
    prepared.bytes = std::move(item);
    return prepared;
}

PreparedPreview PreparedPreview::fromFile(const QString& file, const QString& extension, int pageWidth) {
    QFile source(file);
    // Unbuffered: the device's own buffer would keep a copy of the item.
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        PreparedPreview prepared;
        prepared.extension = extension;
        prepared.unreadable = true;
        return prepared;
    }
    // A longer file is cut at the limit, not refused.
    QByteArray read = source.read(kInMemoryPreviewByteLimit);
    SharedSecureBytes bytes = shareSecurely(read);
    // Only after shareSecurely has taken the content; wiped earlier, there would be nothing left
    // to share.
    wipeInPlace(read);
    return fromBytes(std::move(bytes), extension, pageWidth);
}

PreparedPreview PreparedPreview::fromPdfFile(const QString& file, int pageWidth) {
    PreparedPreview prepared;
    prepared.extension = QStringLiteral("pdf");
    prepared.kind = InMemoryPreviewKind::pdf;
    prepared.documentFile = file;
    takeFirstPage(prepared, GalleryRendering::renderPage({}, file, 0, pageWidth));
    return prepared;
}

SerialExecutor& PreparedPreview::executor() {
    static SerialExecutor previews(QStringLiteral("nuvra-preview"));
    return previews;
}

}  // namespace nuvra
