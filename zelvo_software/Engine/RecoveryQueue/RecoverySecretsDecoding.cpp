// Reading an envelope document back without a copy of any text outside wiped memory: a general JSON
// library would hold each password in a plain string of its own.

#include <array>
#include <cstring>
#include <string_view>

#include "Core/Utf8.h"
#include "Engine/RecoveryQueue/RecoverySecrets.h"

namespace nuvra {

namespace {

// Nesting a skipped member may have; deeper documents are refused rather than walked.
constexpr int kMaximumDepth = 32;

// Walks the borrowed document bytes with one forward cursor, m_at, and m_end marks where they
// stop. take() and literal() leave the cursor alone on a mismatch, so alternatives can be tried in
// turn. The other parsers may stop midway when they fail, which is harmless because read() then
// gives up the whole document.
class EnvelopeReader {
public:
    explicit EnvelopeReader(QByteArrayView document)
        : m_at(reinterpret_cast<const std::uint8_t*>(document.data())), m_end(m_at + document.size()) {}

    std::optional<RecoverySecrets> read() {
        RecoverySecrets secrets;
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        if (!take('}')) {
            for (;;) {
                std::optional<SecureBytes> name = text();
                if (!name) return std::nullopt;
                skipSpace();
                if (!take(':')) return std::nullopt;
                skipSpace();
                std::optional<SecureBytes>* member = memberNamed(secrets, name->view());
                if (member) {
                    if (!readMember(*member)) return std::nullopt;
                } else if (!skipValue(0)) {
                    return std::nullopt;
                }
                skipSpace();
                if (take('}')) break;
                if (!take(',')) return std::nullopt;
                // After a comma the loop goes straight to text(), which needs an opening quote, so
                // a trailing comma as in {"a":1,} is refused.
                skipSpace();
            }
        }
        skipSpace();
        // Only white space may follow the closing brace; a second value or stray bytes refuse the
        // document, even though its members were read.
        if (m_at != m_end) return std::nullopt;
        return secrets;
    }

private:
    static std::optional<SecureBytes>* memberNamed(RecoverySecrets& secrets, QByteArrayView name) {
        if (name == "primaryPassword") return &secrets.primaryPassword;
        if (name == "secondaryPassword") return &secrets.secondaryPassword;
        if (name == "secureNotes") return &secrets.secureNotes;
        if (name == "reportMarkdown") return &secrets.reportMarkdown;
        return nullptr;
    }

    // Tries null before a text. In a malformed word such as nullx the first four bytes are taken
    // here, and read() then fails on the x, which is neither a brace nor a comma.
    bool readMember(std::optional<SecureBytes>& member) {
        if (literal("null")) {
            member.reset();
            return true;
        }
        member = text();
        return member.has_value();
    }

    void skipSpace() {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')) ++m_at;
    }
    bool take(char c) {
        if (m_at == m_end || *m_at != std::uint8_t(c)) return false;
        ++m_at;
        return true;
    }
    bool literal(std::string_view word) {
        // The length is compared first, so memcmp never reads beyond the end of the document.
        if (m_end - m_at < qsizetype(word.size()) || std::memcmp(m_at, word.data(), word.size()) != 0) return false;
        m_at += word.size();
        return true;
    }

    // A JSON string at the cursor, unescaped into wiped memory: measured first, then written once.
    std::optional<SecureBytes> text() {
        const std::uint8_t* start = m_at;
        // The first pass checks the string and counts its unescaped bytes: "a\n", written with the
        // escape, counts 2. The cursor then goes back to the quote and the second pass fills the
        // buffer; it reads the same bytes, so it cannot fail. An empty string yields a present
        // value of length 0, which differs from an absent member.
        const std::optional<qsizetype> length = unescape(nullptr);
        if (!length) return std::nullopt;
        SecureBytes bytes(*length);
        m_at = start;
        unescape(bytes.data());
        return bytes;
    }

    // Walks one string from its opening quote, writing its bytes into `out` when given; answers their
    // count, or nothing for a malformed string.
    std::optional<qsizetype> unescape(std::uint8_t* out) {
        if (!take('"')) return std::nullopt;
        qsizetype length = 0;
        const auto put = [&](const std::uint8_t* bytes, qsizetype count) {
            if (out) std::memcpy(out + length, bytes, size_t(count));
            length += count;
        };
        for (;;) {
            if (m_at == m_end) return std::nullopt;
            const std::uint8_t byte = *m_at++;
            if (byte == '"') return length;
            // JSON requires control characters inside a string to be escaped, so a raw line feed
            // or tab makes it malformed.
            if (byte < 0x20) return std::nullopt;
            if (byte != '\\') {
                // Bytes from 0x80 up are copied unchecked, since decode() has already validated
                // the whole document as UTF-8.
                put(&byte, 1);
                continue;
            }
            if (m_at == m_end) return std::nullopt;
            const std::uint8_t escape = *m_at++;
            std::uint8_t plain = 0;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    plain = escape;
                    break;
                case 'b':
                    plain = '\b';
                    break;
                case 'f':
                    plain = '\f';
                    break;
                case 'n':
                    plain = '\n';
                    break;
                case 'r':
                    plain = '\r';
                    break;
                case 't':
                    plain = '\t';
                    break;
                case 'u': {
                    std::array<std::uint8_t, 4> encoded{};
                    const qsizetype count = codePointEscape(encoded);
                    if (count == 0) return std::nullopt;
                    put(encoded.data(), count);
                    // Continues the outer loop, not the switch: the encoded bytes are already put,
                    // and falling out would add the zero in plain as well.
                    continue;
                }
                default:
                    return std::nullopt;
            }
            put(&plain, 1);
        }
    }

    // Reads exactly four hexadecimal digits of either case, each shifting the value by four bits:
    // 00e9 gives 0xE9.
    std::optional<char32_t> hexQuad() {
        if (m_end - m_at < 4) return std::nullopt;
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t c = *m_at++;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= char32_t(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // The UTF-8 form of a \u escape (after the "u"), a surrogate pair taken whole; 0 when malformed.
    qsizetype codePointEscape(std::array<std::uint8_t, 4>& encoded) {
        std::optional<char32_t> unit = hexQuad();
        if (!unit) return 0;
        char32_t point = *unit;
        // A low surrogate without a high one before it is no character and has no UTF-8 form.
        if (point >= 0xDC00 && point <= 0xDFFF) return 0;
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (!literal("\\u")) return 0;
            const std::optional<char32_t> low = hexQuad();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return 0;
            point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
        }
        if (point < 0x80) {
            encoded[0] = std::uint8_t(point);
            return 1;
        }
        if (point < 0x800) {
            // The lead byte takes the bits above the lowest six, and the second byte takes those
            // six: 0xE9 becomes C3 A9.
            encoded[0] = std::uint8_t(0xC0 | (point >> 6));
            encoded[1] = std::uint8_t(0x80 | (point & 0x3F));
            return 2;
        }
        if (point < 0x10000) {
            encoded[0] = std::uint8_t(0xE0 | (point >> 12));
            encoded[1] = std::uint8_t(0x80 | ((point >> 6) & 0x3F));
            encoded[2] = std::uint8_t(0x80 | (point & 0x3F));
            return 3;
        }
        // Four bytes are needed from 0x10000 up: 0x1F600 becomes F0 9F 98 80. A surrogate pair
        // reaches 0x10FFFF at most, so the lead byte stays within F4.
        encoded[0] = std::uint8_t(0xF0 | (point >> 18));
        encoded[1] = std::uint8_t(0x80 | ((point >> 12) & 0x3F));
        encoded[2] = std::uint8_t(0x80 | ((point >> 6) & 0x3F));
        encoded[3] = std::uint8_t(0x80 | (point & 0x3F));
        return 4;
    }

    // Moves past one value of an unknown member without keeping any of it. The member's own value
    // has depth 0 and each container adds one, so the recursion is bounded: a value at depth 32 is
    // still walked, one at 33 refuses the document.
    bool skipValue(int depth) {
        if (depth > kMaximumDepth || m_at == m_end) return false;
        switch (*m_at) {
            case '"':
                return unescape(nullptr).has_value();
            case '{':
            case '[': {
                // The closing bracket is chosen while the cursor still stands on the opening one,
                // before the increment below.
                const char close = *m_at == '{' ? '}' : ']';
                const bool object = close == '}';
                ++m_at;
                skipSpace();
                if (take(close)) return true;
                for (;;) {
                    if (object) {
                        // Names inside a skipped object are checked for form but never matched, so
                        // a nested primaryPassword does not reach the secrets.
                        if (!unescape(nullptr)) return false;
                        skipSpace();
                        if (!take(':')) return false;
                        skipSpace();
                    }
                    if (!skipValue(depth + 1)) return false;
                    skipSpace();
                    if (take(close)) return true;
                    if (!take(',')) return false;
                    skipSpace();
                }
            }
            default:
                return literal("null") || literal("true") || literal("false") || number();
        }
    }

    bool number() {
        const std::uint8_t* start = m_at;
        // The minus sign is optional, so the result is ignored; the digits after it are not.
        take('-');
        const auto digits = [&] {
            const std::uint8_t* from = m_at;
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
            return m_at != from;
        };
        if (!digits()) return false;
        // A point must be followed by at least one digit: 1.5 passes, 1. does not.
        if (take('.') && !digits()) return false;
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            // Takes at most one sign, so 1e-5 and 1e+5 pass while 1e+-5 fails for want of digits.
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        return m_at != start;
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
};

}  // namespace

// Validating the bytes first lets the reader copy them as they come. Strings are cut at ASCII
// quotes and escapes produce whole characters, so each decoded text is well-formed UTF-8 too.
std::optional<RecoverySecrets> RecoverySecrets::decode(QByteArrayView document) {
    if (!isValidUtf8(document)) return std::nullopt;
    return EnvelopeReader(document).read();
}

}  // namespace nuvra
