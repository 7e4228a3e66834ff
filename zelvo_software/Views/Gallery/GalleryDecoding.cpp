#include "Views/Gallery/GalleryDecoding.h"

#include <QStringDecoder>
#include <algorithm>

#include "Core/Localization.h"
#include "Core/Wiping.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/FailureMessages.h"

namespace nuvra::GalleryDecoding {

namespace {

// Units no text holds: NUL, or more than one in twenty of the other control characters (a tab, a line
// break, a form feed and an escape are text's own). `c1`: whether 0x80-0x9F are controls too (in Latin-1 and
// UTF-16 they are; in UTF-8 bytes they are parts of characters).
uint codeUnit(char unit) { return uchar(unit); }
uint codeUnit(QChar unit) { return unit.unicode(); }

template <typename Units>
bool looksBinary(Units units, bool c1) {
    qsizetype controls = 0;
    for (const auto each : units) {
        const uint unit = codeUnit(each);
        if (unit == 0) return true;
        const bool c0 = unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r' && unit != '\f' && unit != 0x1b;
        if (c0 || unit == 0x7f || (c1 && unit >= 0x80 && unit < 0xa0)) ++controls;
    }
    return controls * 20 > units.size();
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
    // the whole file it is. A byte-order mark names the encoding (and is no part of the text).
    const QStringDecoder::Flags flags = cutBytes ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless;
    const QStringConverter::Encoding marked = QStringConverter::encodingForData(head).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(marked, flags);
    QString text = decoder(head);
    // Only the part shown goes on: the decoded whole is a vault's plaintext.
    const WipeOnExit wipeText(text);
    bool binary = false;
    if (marked != QStringConverter::Utf8) {
        binary = decoder.hasError() || looksBinary(QStringView(text), true);
    } else if (decoder.hasError()) {
        wipeInPlace(text);
        text = QString::fromLatin1(head);
        binary = looksBinary(head, true);
    } else {
        binary = looksBinary(head, false);
    }
    if (binary) return localized("<İkili içerik — metin olarak gösterilemiyor>");
    return bounded(text, cutBytes);
}

QString failureDescription(const std::exception_ptr& error) {
    // Worded as every other flow words its failures: a damaged item named, never a reader's own error name.
    return FailureMessages::userMessage(error, QString::fromUtf8(OpenVaultController::previewFailureContext));
}

}  // namespace nuvra::GalleryDecoding
