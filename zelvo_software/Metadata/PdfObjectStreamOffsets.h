#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace nuvra {

// Where a parser starts each object of an object stream: the header before /First lists, for each object,
// its number and its offset from /First, and each object is read from there whatever lies before it. Fed
// the decoded bytes from the start, it collects the header and then gives the offsets, in order, from the
// stream's start. Header only C++17, so that the qpdf sources may include it.
class PdfObjectStreamOffsets {
public:
    explicit PdfObjectStreamOffsets(std::size_t first) : m_first(first) {}

    // Takes what of `size` bytes at `position` (the stream's bytes before them already fed) lies in the header.
    void feed(std::size_t position, const char* data, std::size_t size) {
        if (position >= m_first || m_ready) return;
        m_header.append(data, std::min(size, m_first - position));
        if (m_header.size() == m_first) parse();
    }

    // The header is complete and its offsets are known.
    bool ready() const { return m_ready; }
    // The object offsets from the stream's start, ascending, each once.
    const std::vector<std::size_t>& starts() const { return m_starts; }

private:
    void parse() {
        m_ready = true;
        std::vector<unsigned long long> numbers;
        unsigned long long value = 0;
        bool inNumber = false;
        for (const char c : m_header) {
            if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<unsigned long long>(c - '0');
                inNumber = true;
                value = std::min(value, kLargestOffset);
            } else {
                if (inNumber) numbers.push_back(value);
                value = 0;
                inNumber = false;
            }
        }
        if (inNumber) numbers.push_back(value);
        for (std::size_t i = 1; i < numbers.size(); i += 2) m_starts.push_back(m_first + std::size_t(numbers[i]));
        std::sort(m_starts.begin(), m_starts.end());
        m_starts.erase(std::unique(m_starts.begin(), m_starts.end()), m_starts.end());
        std::string().swap(m_header);
    }

    // Past any stream's end; keeps the sums from overflowing.
    static constexpr unsigned long long kLargestOffset = 1ull << 48;

    std::size_t m_first;
    std::string m_header;
    bool m_ready = false;
    std::vector<std::size_t> m_starts;
};

}  // namespace nuvra
