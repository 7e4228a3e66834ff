#pragma once

// Only for the C++17 sources that include qpdf's headers.

#include <cstddef>
#include <qpdf/Pipeline.hh>

#include "Core/CancellationToken.h"
#include "Metadata/PdfElementCount.h"
#include "Metadata/PdfObjectStreamOffsets.h"
#include "Metadata/QpdfDocument.h"

namespace nuvra {

// Counts what a stream decodes to, keeps none of it, and stops at the bound or when the job is cancelled;
// given `elements`, also what its syntax would parse into, and stops when their count passes
// `elementBound`. Given an object stream's header (`objects`), the syntax count starts again at each of its
// objects, as the parser reads them. qpdf may swallow the pipeline's exception as a decoding failure, so
// the caller asks rethrowStop() after.
class QpdfStreamCount final : public Pipeline {
public:
    explicit QpdfStreamCount(std::size_t bound, PdfElementCount* elements = nullptr, std::size_t elementBound = 0,
                             PdfObjectStreamOffsets* objects = nullptr)
        : Pipeline("bounded count", nullptr),
          m_bound(bound),
          m_elements(elements),
          m_elementBound(elementBound),
          m_objects(objects) {}

    void write(unsigned char const* data, size_t length) override {
        if (m_cancelled || CancellationToken::current().isCancelled()) {
            m_cancelled = true;
            throw TaskCancelled();
        }
        if (m_elements) countElements(reinterpret_cast<const char*>(data), length);
        m_count += length;
        if (m_count > m_bound || (m_elements && m_elements->count() > m_elementBound)) {
            m_exceeded = true;
            throw PdfStreamTooLarge();
        }
    }
    void finish() override {}

    std::size_t count() const { return m_count; }

    bool stopped() const { return m_cancelled || m_exceeded; }
    void rethrowStop() const {
        if (m_cancelled) throw TaskCancelled();
        if (m_exceeded) throw PdfStreamTooLarge();
    }

private:
    void countElements(const char* data, std::size_t length) {
        if (m_objects) m_objects->feed(m_count, data, length);
        const char* end = data + length;
        std::size_t position = m_count;
        while (m_objects && m_objects->ready() && m_nextObject < m_objects->starts().size() && data < end) {
            const std::size_t start = m_objects->starts()[m_nextObject];
            if (start >= position + std::size_t(end - data)) break;
            if (start > position) {
                m_elements->feed(data, start - position);
                data += start - position;
                position = start;
            }
            m_elements->startAgain();
            ++m_nextObject;
        }
        m_elements->feed(data, std::size_t(end - data));
    }

    std::size_t m_bound;
    PdfElementCount* m_elements;
    std::size_t m_elementBound;
    PdfObjectStreamOffsets* m_objects;
    std::size_t m_nextObject = 0;
    std::size_t m_count = 0;
    bool m_cancelled = false;
    bool m_exceeded = false;
};

}  // namespace nuvra
