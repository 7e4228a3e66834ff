#include "Views/Gallery/GalleryDecoding.h"

#include <QStringDecoder>
#include <algorithm>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/FailureMessages.h"

namespace nuvra::GalleryDecoding {

namespace {

// Bytes no text holds: NUL, or more than one in twenty of the other control characters (a tab, a line
// break, a form feed and an escape are text's own).
bool looksBinary(QByteArrayView bytes, bool latin1) {
    qsizetype controls = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) return true;
        const bool c0 = byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1b;
        // In Latin-1, 0x80-0x9F are controls too; in UTF-8 they are parts of characters.
        if (c0 || byte == 0x7f || (latin1 && byte >= 0x80 && byte < 0xa0)) ++controls;
    }
    return controls * 20 > bytes.size();
}

// The text cut to the lines and line length the preview shows.
QString bounded(const QString& text, bool cutBytes) {
    QString shown;
    shown.reserve(std::min(text.size(), kTextPreviewBytes) + 64);
    bool cut = cutBytes;
    qsizetype lines = 0;
    for (qsizetype start = 0;;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        if (lines == kTextPreviewLines) {
            cut = cut || start < text.size();
            break;
        }
        if (lines > 0) shown += u'\n';
        const qsizetype length = end - start;
        if (length > kTextPreviewLineLength) {
            shown += QStringView(text).mid(start, kTextPreviewLineLength);
            shown += u'…';
            cut = true;
        } else {
            shown += QStringView(text).mid(start, length);
        }
        ++lines;
        start = end + 1;
        if (end == text.size()) break;
    }
    if (cut) shown += u'\n' + localized("(Önizleme kısaltıldı.)");
    return shown;
}

}  // namespace

QString textPreview(const QByteArray& bytes) {
    const bool cutBytes = bytes.size() > kTextPreviewBytes;
    const QByteArrayView head = QByteArrayView(bytes).first(std::min(bytes.size(), kTextPreviewBytes));
    // A character the byte limit cuts in two is no error (the stateful decoder leaves it out); at the end of
    // the whole file it is.
    QStringDecoder utf8(QStringDecoder::Utf8, cutBytes ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless);
    QString text = utf8(head);
    bool latin1 = false;
    if (utf8.hasError()) {
        text = QString::fromLatin1(head);
        latin1 = true;
    }
    if (looksBinary(head, latin1)) return localized("<İkili içerik — metin olarak gösterilemiyor>");
    return bounded(text, cutBytes);
}

QString failureDescription(const std::exception_ptr& error) {
    // Worded as every other flow words its failures: a damaged item named, never a reader's own error name.
    return FailureMessages::userMessage(error, QString::fromUtf8(OpenVaultController::previewFailureContext));
}

}  // namespace nuvra::GalleryDecoding
