#include "Views/Gallery/PreparedPreview.h"

#include <QFile>

#include "Views/Browser/InMemoryPreview.h"
#include "Views/Gallery/GalleryDecoding.h"
#include "Views/Gallery/GalleryRendering.h"

namespace nuvra {

namespace {

void takeFirstPage(PreparedPreview& prepared, GalleryRendering::Drawn drawn) {
    prepared.unsafe = drawn.outcome == GalleryRendering::Outcome::unsafe;
    prepared.firstPage = std::move(drawn.image);
    prepared.pageCount = drawn.pageCount;
}

}  // namespace

PreparedPreview PreparedPreview::fromBytes(QByteArray bytes, const QString& extension, int pageWidth) {
    PreparedPreview prepared;
    prepared.extension = extension;
    const InMemoryPreviewKind kind = inMemoryPreviewKind(QStringLiteral("x.") + extension);
    if (kind == InMemoryPreviewKind::picture) {
        GalleryRendering::Drawn drawn = GalleryRendering::decodePicture(bytes, extension);
        prepared.unsafe = drawn.outcome == GalleryRendering::Outcome::unsafe;
        prepared.picture = std::move(drawn.image);
        prepared.undrawable = !prepared.unsafe && prepared.picture.isNull();
    } else if (kind == InMemoryPreviewKind::pdf) {
        takeFirstPage(prepared, GalleryRendering::renderPage(bytes, {}, 0, pageWidth));
        prepared.undrawable = !prepared.unsafe && prepared.pageCount == 0;
    } else {
        // Bounded here, off the window's thread, which lays out only what is left.
        prepared.text = GalleryDecoding::textPreview(bytes);
    }
    prepared.bytes = std::move(bytes);
    return prepared;
}

PreparedPreview PreparedPreview::fromFile(const QString& file, const QString& extension, int pageWidth) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        PreparedPreview prepared;
        prepared.extension = extension;
        prepared.unreadable = true;
        return prepared;
    }
    return fromBytes(source.read(kInMemoryPreviewByteLimit), extension, pageWidth);
}

PreparedPreview PreparedPreview::fromPdfFile(const QString& file, int pageWidth) {
    PreparedPreview prepared;
    prepared.extension = QStringLiteral("pdf");
    prepared.documentFile = file;
    takeFirstPage(prepared, GalleryRendering::renderPage({}, file, 0, pageWidth));
    return prepared;
}

SerialExecutor& PreparedPreview::executor() {
    static SerialExecutor decoding(QStringLiteral("nuvra-decoding"));
    return decoding;
}

}  // namespace nuvra
