/*
 * Turns a wish for a page or a picture into a request to the preview child and its answer into a
 * checked image. Both kinds go through ask(), which exchanges the request over the shared preview
 * pool and sorts out how the exchange ended, and then through drawnFrom(), which accepts pixels
 * only if they fit the bound sent along. A result starts out as unsafe, so a path that returns
 * early without naming another outcome reports that.
 */
#include "Views/Gallery/GalleryRendering.h"

#include <openssl/crypto.h>

#include <QFileInfo>
#include <cstring>

#include "Core/Wiping.h"
#include "Metadata/Isolation/ReadingChildPool.h"

namespace nuvra::GalleryRendering {

namespace {

// The child's pixels as an image, checked against what was asked: anything else is nonsense from a child
// that may have been subverted.
Drawn drawnFrom(const ChildAnswer& answer, QSize bound, bool page) {
    Drawn drawn;
    if (answer.outcome != ChildOutcome::answered) return drawn;
    // No pixels and no size is how the child says that it could not read the bytes as what was
    // asked.
    if (answer.pixels.isEmpty() && answer.width == 0 && answer.height == 0) {
        drawn.outcome = Outcome::notThisKind;
        return drawn;
    }
    // The size must match exactly: 100 by 50 pixels take 20000 bytes. The copy below relies on
    // this, as it reads that many without further checks.
    const bool fits =
        answer.width > 0 && answer.height > 0 && answer.width <= bound.width() && answer.height <= bound.height() &&
        answer.pixels.size() == qsizetype(answer.width) * answer.height * 4 && (!page || answer.pageCount > 0);
    if (!fits) return drawn;
    QImage image(answer.width, answer.height, QImage::Format_RGBA8888);
    // An image whose memory could not be had is null.
    if (image.isNull()) return drawn;
    for (int y = 0; y < answer.height; ++y)
        std::memcpy(image.scanLine(y), answer.pixels.constData() + qsizetype(y) * answer.width * 4,
                    std::size_t(answer.width) * 4);
    drawn.outcome = Outcome::drawn;
    drawn.image = std::move(image);
    // Only the count is cut: a document of 25000 pages is shown as one of 10000.
    drawn.pageCount = qMin(answer.pageCount, kMaxShownPages);
    return drawn;
}

Drawn ask(const ChildRequest& request, qint64 size, bool page) {
    if (request.content.size() > qsizetype(ReadingChildProtocol::kMaxContentBytes)) return {};
    // Throws TaskCancelled when the job is cancelled meanwhile; the child is gone by then.
    ReadingChildProcess::Exchange exchange = ReadingChildPool::sharedForPreviews()->exchange(request, size);
    if (exchange.ending == ReadingChildProcess::Ending::notStarted) {
        Drawn unstarted;
        unstarted.outcome = Outcome::unstarted;
        return unstarted;
    }
    if (exchange.ending != ReadingChildProcess::Ending::answered) return {};
    // The image made below holds its own copy of the pixels, so the child's answer can be wiped on
    // return.
    const WipeOnExit wipePixels(exchange.answer.pixels);
    return drawnFrom(exchange.answer, QSize(request.boundWidth, request.boundHeight), page);
}

}  // namespace

void startAhead() { ReadingChildPool::sharedForPreviews()->startAhead(); }

void endChild() { ReadingChildPool::sharedForPreviews()->endChildren(); }

QString childProgram() { return ReadingChildPool::sharedForPreviews()->settings().program; }

bool drawsUnfenced() { return ReadingChildPool::sharedForPreviews()->readsUnfenced(); }

// constBits() keeps the image attached to its shared buffer; bits() would detach it and wipe only
// a fresh copy. Whoever still holds a copy loses its content too.
void forget(QImage& image) noexcept {
    if (!image.isNull()) OPENSSL_cleanse(const_cast<uchar*>(image.constBits()), std::size_t(image.sizeInBytes()));
    image = QImage();
}

Drawn renderPage(const QByteArray& bytes, const QString& file, int page, int width) {
    // At least 1, as the height bound below divides by it.
    width = qBound(1, width, int(GalleryRendering::kPictureBound.width()));
    ChildRequest request;
    request.kind = ChildRequestKind::renderPage;
    request.content = bytes;
    request.filePath = bytes.isEmpty() ? file : QString();
    request.extension = QStringLiteral("pdf");
    request.page = page;
    request.boundWidth = width;
    // The lower of two limits: a width of 1000 allows a height of 8000, or less where the pixel
    // limit is reached first.
    request.boundHeight =
        int(qMin<qint64>(qint64(width) * kPageHeightPerWidth, ReadingChildProtocol::kMaxImagePixels / width));
    return ask(request, bytes.isEmpty() ? QFileInfo(file).size() : bytes.size(), true);
}

Drawn decodePicture(const QByteArray& bytes, const QString& extension, QSize bound) {
    // Empty bytes are answered here, without asking the child.
    if (bytes.isEmpty()) {
        Drawn nothing;
        nothing.outcome = Outcome::notThisKind;
        return nothing;
    }
    ChildRequest request;
    request.kind = ChildRequestKind::decodePicture;
    request.content = bytes;
    request.extension = extension;
    request.boundWidth = bound.width();
    request.boundHeight = bound.height();
    return ask(request, bytes.size(), false);
}

}  // namespace nuvra::GalleryRendering
