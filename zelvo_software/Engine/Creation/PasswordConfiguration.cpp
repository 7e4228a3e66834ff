#include "Engine/Creation/PasswordConfiguration.h"

#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// White space (Unicode category Zs and the tab) and line breaks.
bool isSpaceOrLineBreak(char32_t c) noexcept {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// The code point of the well-formed sequence of `length` bytes at `p`, or nothing usable (U+FFFFFFFF).
char32_t decodeAt(const unsigned char* p, qsizetype length) noexcept {
    constexpr char32_t invalid = 0xFFFFFFFF;
    if (length == 1) return p[0] < 0x80 ? p[0] : invalid;
    char32_t c = length == 2 ? (p[0] & 0x1F) : length == 3 ? (p[0] & 0x0F) : (p[0] & 0x07);
    for (qsizetype i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return invalid;
        c = (c << 6) | (p[i] & 0x3F);
    }
    return c;
}

qsizetype sequenceLength(unsigned char lead) noexcept {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

QByteArrayView PasswordConfiguration::trimmed(QByteArrayView text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const qsizetype length = sequenceLength(bytes[begin]);
        if (length == 0 || begin + length > end || !isSpaceOrLineBreak(decodeAt(bytes + begin, length))) break;
        begin += length;
    }
    while (end > begin) {
        // The last sequence starts at the last byte that is not a continuation byte.
        qsizetype start = end - 1;
        while (start > begin && end - start < 4 && (bytes[start] & 0xC0) == 0x80) --start;
        const qsizetype length = end - start;
        if (sequenceLength(bytes[start]) != length || !isSpaceOrLineBreak(decodeAt(bytes + start, length))) break;
        end = start;
    }
    return text.sliced(begin, end - begin);
}

void PasswordConfiguration::validate(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                     const std::optional<QString>& keyfilePath) {
    const QByteArrayView main = trimmed(password.view());
    if (main.isEmpty() && !keyfilePath) throw ArchiveError(ArchiveError::passwordRequired);
    const QByteArrayView hidden = trimmed(hiddenPassword.view());
    if (hidden.isEmpty()) return;
    // Byte for byte: letter case and accents count, so only the very same text is refused.
    if (hidden == main) throw ArchiveError(ArchiveError::invalidPasswordConfiguration);
}

}  // namespace nuvra
