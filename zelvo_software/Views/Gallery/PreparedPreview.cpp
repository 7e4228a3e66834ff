#include "Views/Gallery/PreparedPreview.h"

#include <QFile>

#include "Views/Browser/InMemoryPreview.h"
#include "Views/Gallery/GalleryDecoding.h"

namespace nuvra {

PreparedPreview PreparedPreview::fromBytes(QByteArray bytes, const QString& extension) {
    PreparedPreview prepared;
    prepared.extension = extension;
    const InMemoryPreviewKind kind = inMemoryPreviewKind(QStringLiteral("x.") + extension);
    if (kind == InMemoryPreviewKind::picture) prepared.picture = GalleryDecoding::decodePicture(bytes, extension);
    // A PDF document is opened where it is drawn; what is no picture after all shows as text.
    if (kind != InMemoryPreviewKind::pdf && prepared.picture.isNull())
        prepared.text = GalleryDecoding::textPreview(bytes);
    prepared.bytes = std::move(bytes);
    return prepared;
}

PreparedPreview PreparedPreview::fromFile(const QString& file, const QString& extension) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        PreparedPreview prepared;
        prepared.extension = extension;
        prepared.unreadable = true;
        return prepared;
    }
    return fromBytes(source.read(kInMemoryPreviewByteLimit), extension);
}

SerialExecutor& PreparedPreview::executor() {
    static SerialExecutor decoding(QStringLiteral("nuvra-decoding"));
    return decoding;
}

}  // namespace nuvra
