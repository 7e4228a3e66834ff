#pragma once

// Only for the C++17 sources that include qpdf's headers.

#include <cstddef>
#include <qpdf/Pipeline.hh>

#include "Core/CancellationToken.h"
#include "Metadata/PdfElementCount.h"
#include "Metadata/QpdfDocument.h"

namespace nuvra {

// Counts what a stream decodes to, keeps none of it, and stops at the bound or when the job is cancelled;
// given `elements`, also what its syntax would parse into, and stops when their count passes
// `elementBound`. qpdf may swallow the pipeline's exception as a decoding failure, so the caller asks
// rethrowStop() after.
class QpdfStreamCount final : public Pipeline {
public:
    explicit QpdfStreamCount(std::size_t bound, PdfElementCount* elements = nullptr, std::size_t elementBound = 0)
        : Pipeline("bounded count", nullptr), m_bound(bound), m_elements(elements), m_elementBound(elementBound) {}

    void write(unsigned char const* data, size_t length) override {
        if (m_cancelled || CancellationToken::current().isCancelled()) {
            m_cancelled = true;
            throw TaskCancelled();
        }
        m_count += length;
        if (m_elements) m_elements->feed(reinterpret_cast<const char*>(data), length);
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
    std::size_t m_bound;
    PdfElementCount* m_elements;
    std::size_t m_elementBound;
    std::size_t m_count = 0;
    bool m_cancelled = false;
    bool m_exceeded = false;
};

}  // namespace nuvra
