#pragma once

#include <cstddef>

namespace nuvra {

// Counts, in PDF syntax fed in pieces, what a parser makes an object of: each number, name, keyword, string,
// array and dictionary. A reference ("5 0 R") counts three, as its parser reads it. With `skipStreamData`
// the bytes between a "stream" keyword and the next "endstream" are not syntax and count nothing. A parser
// reads each object at its own offset, so an "obj" keyword ends a string, hexadecimal string or comment
// that a stray byte before it began: what follows is counted, not swallowed.
// Header only C++17, so that the qpdf sources may include it.
class PdfElementCount {
public:
    explicit PdfElementCount(bool skipStreamData) : m_skipStreamData(skipStreamData) {}

    void feed(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (endsObjectKeyword(c)) startAgain();
            step(c);
            m_recent = (m_recent << 8) | static_cast<unsigned char>(c);
        }
    }
    std::size_t count() const { return m_count; }
    // The next bytes are another stream's, parsed on their own: what the last one left open (a string, a
    // comment) does not swallow them. The count goes on.
    void startAgain() {
        m_state = State::between;
        m_depth = 0;
        m_escaped = false;
        m_keyword = false;
        m_keywordLength = 0;
        m_matched = 0;
    }

private:
    enum class State { between, regular, comment, literal, hex, less, streamData };

    // `c` follows a delimited "obj" while the count is inside something a stray byte can open.
    bool endsObjectKeyword(char c) const {
        if (m_state != State::literal && m_state != State::hex && m_state != State::comment) return false;
        if (!isWhitespace(c) && !isDelimiter(c)) return false;
        const char before = static_cast<char>((m_recent >> 24) & 0xFF);
        return (m_recent & 0xFFFFFF) == kObjBytes && (isWhitespace(before) || isDelimiter(before));
    }

    static bool isWhitespace(char c) {
        return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
    }
    static bool isDelimiter(char c) {
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
               c == '/' || c == '%';
    }

    void step(char c) {
        switch (m_state) {
            case State::streamData:
                return matchEndOfStream(c);
            case State::comment:
                if (c == '\r' || c == '\n') m_state = State::between;
                return;
            case State::literal:
                if (m_escaped) {
                    m_escaped = false;
                } else if (c == '\\') {
                    m_escaped = true;
                } else if (c == '(') {
                    ++m_depth;
                } else if (c == ')' && --m_depth == 0) {
                    m_state = State::between;
                }
                return;
            case State::hex:
                if (c == '>') m_state = State::between;
                return;
            case State::less:
                ++m_count;  // a dictionary or a hexadecimal string
                m_state = State::between;
                if (c == '<') return;
                m_state = State::hex;
                return step(c);
            case State::regular:
                if (!isWhitespace(c) && !isDelimiter(c)) {
                    m_keyword = m_keyword && m_keywordLength < sizeof(kStream) - 1 && c == kStream[m_keywordLength];
                    ++m_keywordLength;
                    return;
                }
                m_state = State::between;
                if (m_skipStreamData && m_keyword && m_keywordLength == sizeof(kStream) - 1) {
                    m_state = State::streamData;
                    m_matched = 0;
                    return;
                }
                return step(c);
            case State::between:
                return startToken(c);
        }
    }

    void startToken(char c) {
        if (isWhitespace(c) || c == ')' || c == '>' || c == ']' || c == '{' || c == '}') return;
        if (c == '%') {
            m_state = State::comment;
        } else if (c == '(') {
            ++m_count;
            m_state = State::literal;
            m_depth = 1;
            m_escaped = false;
        } else if (c == '<') {
            m_state = State::less;
        } else if (c == '[') {
            ++m_count;
        } else {
            ++m_count;  // a name (its '/' included) or a number or keyword
            m_state = State::regular;
            m_keyword = c == kStream[0];
            m_keywordLength = 1;
        }
    }

    // No proper prefix of "endstream" is also its suffix, so a mismatch can only restart the match.
    void matchEndOfStream(char c) {
        if (c == kEndStream[m_matched]) {
            if (++m_matched == sizeof(kEndStream) - 1) {
                ++m_count;  // the keyword itself
                m_state = State::regular;
                m_keyword = false;
                m_keywordLength = 0;
            }
        } else {
            m_matched = c == kEndStream[0] ? 1 : 0;
        }
    }

    static constexpr unsigned long kObjBytes = ('o' << 16) | ('b' << 8) | 'j';
    static constexpr char kStream[] = "stream";
    static constexpr char kEndStream[] = "endstream";

    bool m_skipStreamData;
    State m_state = State::between;
    std::size_t m_count = 0;
    std::size_t m_depth = 0;
    bool m_escaped = false;
    bool m_keyword = false;  // the regular token so far spells the start of "stream"
    std::size_t m_keywordLength = 0;
    std::size_t m_matched = 0;
    unsigned long m_recent = 0;  // the last four bytes, the newest lowest
};

}  // namespace nuvra
