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

ScrubAnswer imageAnswer(const QImage& image) {
    ScrubAnswer answer;
    if (image.isNull()) return answer;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.bytesPerLine() != qsizetype(rgba.width()) * 4) return answer;
    answer.pixels = QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    answer.width = rgba.width();
    answer.height = rgba.height();
    return answer;
}

ScrubAnswer failedAnswer() {
    ScrubAnswer answer;
    answer.outcome = ScrubOutcome::failed;
    return answer;
}

bool boundIsValid(const ScrubRequest& request) {
    return request.boundWidth > 0 && request.boundHeight > 0 &&
           qint64(request.boundWidth) * request.boundHeight <= ScrubWorkerProtocol::kMaxImagePixels;
}

}  // namespace

void PreviewWorkerService::warmUp() {
    ScrubRequest page;
    page.kind = ScrubRequestKind::renderPage;
    page.content = QByteArray(kWarmUpPdf);
    page.boundWidth = 200;
    page.boundHeight = 200;
    (void)answer(page);
    ScrubRequest picture;
    picture.kind = ScrubRequestKind::decodePicture;
    picture.content = QByteArray("GIF89a");
    picture.extension = QStringLiteral("gif");
    picture.boundWidth = picture.boundHeight = 16;
    (void)answer(picture);
}

ScrubAnswer PreviewWorkerService::answer(const ScrubRequest& request) {
    try {
        if (!boundIsValid(request)) return failedAnswer();
        switch (request.kind) {
            case ScrubRequestKind::renderPage:
                return renderPage(request);
            case ScrubRequestKind::decodePicture:
                return decodePicture(request);
            case ScrubRequestKind::auditEntry:
            case ScrubRequestKind::carriesMetadata:
            case ScrubRequestKind::sanitize:
            case ScrubRequestKind::checkPicture:
                break;
        }
    } catch (...) {
    }
    return failedAnswer();
}

ScrubAnswer PreviewWorkerService::renderPage(const ScrubRequest& request) {
    // The document from the request's bytes (the request keeps them until the answer), or from its file;
    // the buffer outlives the document that reads it.
    QByteArray bytes = request.content;
    QBuffer buffer(&bytes);
    QFile file;
    QPdfDocument document;
    if (request.content.isEmpty()) {
        // The file its parent handed over: the fence lets the child open none of the user's by name.
        UniqueFd fd = HandedOverFile::openForReading(request.filePath);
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
    if (!(points.width() > 0) || !(points.height() > 0)) return failedAnswer();
    // The bound's width, the page's aspect ratio; a page taller than the bound is narrower instead.
    qreal width = request.boundWidth;
    qreal height = width * points.height() / points.width();
    if (height > request.boundHeight) {
        width *= request.boundHeight / height;
        height = request.boundHeight;
    }
    const QSize size(qMax(1, int(std::floor(width))), qMax(1, int(std::floor(height))));
    ScrubAnswer answer = imageAnswer(document.render(request.page, size));
    if (answer.pixels.isEmpty()) return failedAnswer();
    answer.pageCount = document.pageCount();
    return answer;
}

ScrubAnswer PreviewWorkerService::decodePicture(const ScrubRequest& request) {
    const QImage picture = PreviewPictures::decodePicture(request.content, request.extension);
    return imageAnswer(PreviewPictures::fittedInto(picture, QSize(request.boundWidth, request.boundHeight)));
}

}  // namespace nuvra
