/*
 * Converts file name bytes to text in two ways: decoded() is strict and gives nothing unless the
 * text encodes back to the same bytes, while escaped() accepts any bytes and walks them with
 * sequenceLength() to make a readable form for messages.
 */
#include "FileService/Zip/FileNameEncoding.h"

#include <QStringDecoder>

namespace nuvra {

namespace {

// The length of the valid UTF-8 sequence starting at `at` (no overlong forms, no surrogates, at most
// U+10FFFF), or 0.
qsizetype sequenceLength(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = byte(at);
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    const qsizetype length = lead < 0x80                      ? 1
                             : (lead >= 0xC2 && lead <= 0xDF) ? 2
                             : (lead >= 0xE0 && lead <= 0xEF) ? 3
                             : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                              : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    for (qsizetype i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    const uchar second = length > 1 ? byte(at + 1) : 0;
    // E0 80 80 would be an overlong U+0000, and ED A0 80 the surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) return 0;
    // F4 90 80 80 would be U+110000, one past the last code point.
    if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) return 0;
    return length;
}

}  // namespace

std::optional<QString> FileNameEncoding::decoded(const QByteArray& name) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(name);
    // The comparison also catches names that decode without an error but change, such as by losing
    // a leading byte order mark.
    if (decoder.hasError() || text.toUtf8() != name) return std::nullopt;
    return text;
}

QString FileNameEncoding::escaped(const QByteArray& name) {
    QString text;
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = sequenceLength(name, at);
        if (length == 1 && name[at] == '\\') {
            text += QStringLiteral("\\\\");
        } else if (length > 0) {
            text += QString::fromUtf8(name.constData() + at, length);
        } else {
            // Moves on by one byte only, so a valid sequence right after a bad byte is still shown
            // as text: 61 FF 62 becomes a\xffb.
            text += QStringLiteral("\\x%1").arg(uint(uchar(name[at])), 2, 16, QLatin1Char('0'));
            at += 1;
            continue;
        }
        at += length;
    }
    return text;
}

}  // namespace nuvra
