/*
 * Answers a request for a PDF page or a picture with RGBA pixels. Requests enter through answer,
 * which checks the bound, picks the handler by kind and turns an exception into a failed answer;
 * warmUp sends its samples the same way. No state is kept between requests. An answer without
 * pixels that is not marked failed means the content could not be opened or decoded, while a
 * failed one means the request could not be carried out.
 */
#include "Metadata/Preview/PreviewWorkerService.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QSizeF>
#include <cmath>

#include "FileService/Files/HandedOverFile.h"
#include "FileService/Files/UniqueFd.h"
#include "Metadata/Preview/PreviewPictures.h"

namespace nuvra {

namespace {

// One page with a line of text in a standard font: drawing it loads the font machinery.
constexpr char kWarmUpPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]/Contents 4 0 R"
    "/Resources<</Font<</F1 5 0 R>>>>>>endobj\n"
    "4 0 obj<</Length 36>>stream\nBT /F1 24 Tf 10 40 Td (Nuvra) Tj ET\nendstream endobj\n"
    "5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

// A null image gives an answer without pixels, not a failed one; the caller decides what that
// means.
ChildAnswer imageAnswer(const QImage& image) {
    ChildAnswer answer;
    if (image.isNull()) return answer;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    // The pixels go out with just a width and a height, so rows must follow each other without
    // padding.
    if (rgba.bytesPerLine() != qsizetype(rgba.width()) * 4) return answer;
    answer.pixels = QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    answer.width = rgba.width();
    answer.height = rgba.height();
    return answer;
}

ChildAnswer failedAnswer() {
    ChildAnswer answer;
    answer.outcome = ChildOutcome::failed;
    return answer;
}

// The product is taken in 64 bits, so two large sides cannot wrap around to a small area.
bool boundIsValid(const ChildRequest& request) {
    return request.boundWidth > 0 && request.boundHeight > 0 &&
           qint64(request.boundWidth) * request.boundHeight <= ReadingChildProtocol::kMaxImagePixels;
}

}  // namespace

void PreviewWorkerService::warmUp() {
    ChildRequest page;
    page.kind = ChildRequestKind::renderPage;
    page.content = QByteArray(kWarmUpPdf);
    page.boundWidth = 200;
    page.boundHeight = 200;
    (void)answer(page);
    ChildRequest picture;
    picture.kind = ChildRequestKind::decodePicture;
    // Only a GIF signature, with no picture behind it: looking for a reader is enough here, and
    // the answer is ignored.
    picture.content = QByteArray("GIF89a");
    picture.extension = QStringLiteral("gif");
    picture.boundWidth = picture.boundHeight = 16;
    (void)answer(picture);
}

ChildAnswer PreviewWorkerService::answer(const ChildRequest& request) {
    try {
        if (!boundIsValid(request)) return failedAnswer();
        switch (request.kind) {
            case ChildRequestKind::renderPage:
                return renderPage(request);
            case ChildRequestKind::decodePicture:
                return decodePicture(request);
            case ChildRequestKind::auditEntry:
            case ChildRequestKind::carriesMetadata:
            case ChildRequestKind::sanitize:
            case ChildRequestKind::checkPicture:
                break;
        }
    } catch (...) {
    }
    return failedAnswer();
}

ChildAnswer PreviewWorkerService::renderPage(const ChildRequest& request) {
    // The document from the request's bytes (the request keeps them until the answer), or from its file;
    // the buffer outlives the document that reads it.
    QByteArray bytes = request.content;
    QBuffer buffer(&bytes);
    QFile file;
    QPdfDocument document;
    if (request.content.isEmpty()) {
        // The file its parent handed over: the fence lets the child open none of the user's by name.
        UniqueFd fd = HandedOverFile::openForReading(request.filePath);
        // On success the QFile closes the descriptor, so `fd` must let go of it or it would be
        // closed twice; on failure `fd` still owns it.
        if (!fd || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return {};
        fd.release();
        document.load(&file);
    } else {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        return {};  // answered, no pixels: no PDF
    if (request.page < 0 || request.page >= document.pageCount()) return failedAnswer();
    const QSizeF points = document.pagePointSize(request.page);
    // Written as negated comparisons so that NaN is refused as well; the width divides below.
    if (!(points.width() > 0) || !(points.height() > 0)) return failedAnswer();
    // The bound's width, the page's aspect ratio; a page taller than the bound is narrower instead.
    qreal width = request.boundWidth;
    // A 600 by 800 page in a 900 by 600 bound first gets height 1200, then width 900 * 600 / 1200
    // = 450, so 450 by 600. Small pages are scaled up to the bound too.
    qreal height = width * points.height() / points.width();
    if (height > request.boundHeight) {
        width *= request.boundHeight / height;
        height = request.boundHeight;
    }
    // Rounding down stays within the bound; a very thin page still gets one pixel.
    const QSize size(qMax(1, int(std::floor(width))), qMax(1, int(std::floor(height))));
    ChildAnswer answer = imageAnswer(document.render(request.page, size));
    // The document did open, so missing pixels must not pass for the answer that means no PDF.
    if (answer.pixels.isEmpty()) return failedAnswer();
    answer.pageCount = document.pageCount();
    return answer;
}

ChildAnswer PreviewWorkerService::decodePicture(const ChildRequest& request) {
    const QImage picture = PreviewPictures::decodePicture(request.content, request.extension);
    // A picture that does not decode stays null through both calls and is answered without pixels.
    return imageAnswer(PreviewPictures::fittedInto(picture, QSize(request.boundWidth, request.boundHeight)));
}

}  // namespace nuvra
