#include "Metadata/QpdfLoadBound.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Core/CancellationToken.h"
#include "Metadata/PdfElementCount.h"
#include "Metadata/QpdfDocument.h"
#include "Metadata/QpdfInput.h"
#include "Metadata/QpdfStreamCount.h"

namespace nuvra {

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kReadChunk = kMiB;
constexpr std::size_t kFeedChunk = 64 * 1024;
// Parsed objects share one scratch document for their references; a fresh one now and then keeps those few.
constexpr int kParsesPerScratch = 4096;
// The dictionaries of a well-formed file do not overlap, so parsing them reads the file about once; a file
// whose "obj" keywords each open one long dictionary would make the search quadratic.
constexpr std::size_t kParseBudgetFileMultiple = 4;
constexpr std::size_t kParseBudgetFloor = 16 * 1024 * 1024;

bool isWhitespace(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool isDelimiter(char c) { return isWhitespace(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

// Reads the file at any offset for the scan, and feeds qpdf's decoders its stored stream bytes.
class FileBytes {
public:
    explicit FileBytes(std::shared_ptr<InputSource> input) : m_input(std::move(input)) {
        m_input->seek(0, SEEK_END);
        m_size = std::size_t(m_input->tell());
    }
    std::size_t size() const { return m_size; }
    std::shared_ptr<InputSource> input() const { return m_input; }

    std::string read(std::size_t offset, std::size_t length) const {
        std::string bytes(std::min(length, m_size - std::min(offset, m_size)), '\0');
        m_input->seek(qpdf_offset_t(offset), SEEK_SET);
        bytes.resize(m_input->read(bytes.data(), bytes.size()));
        return bytes;
    }

    // The offset of the next `needle` at or after `from`, or the file's size.
    std::size_t find(std::string_view needle, std::size_t from) const {
        while (from < m_size) {
            const std::string chunk = read(from, kReadChunk + needle.size() - 1);
            const std::size_t at = chunk.find(needle);
            if (at != std::string::npos) return from + at;
            if (chunk.size() < needle.size()) break;
            from += chunk.size() - needle.size() + 1;
        }
        return m_size;
    }

private:
    std::shared_ptr<InputSource> m_input;
    std::size_t m_size = 0;
};

// A stream's stored bytes, from the file, in pieces.
class StoredBytes final : public QPDFObjectHandle::StreamDataProvider {
public:
    StoredBytes(const FileBytes& file, std::size_t offset, std::size_t length)
        : m_file(file), m_offset(offset), m_length(length) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
        for (std::size_t done = 0; done < m_length;) {
            throwIfCancelled();
            std::string piece = m_file.read(m_offset + done, std::min(kFeedChunk, m_length - done));
            if (piece.empty()) break;
            done += piece.size();
            pipeline->write(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
        }
        pipeline->finish();
    }

private:
    const FileBytes& m_file;
    std::size_t m_offset;
    std::size_t m_length;
};

class LoadStreamScan {
public:
    LoadStreamScan(const QpdfInput& input, const PdfCostBounds& bounds)
        : m_file(input.source()),
          m_bounds(bounds),
          m_budget(std::max(kParseBudgetFloor, m_file.size() * kParseBudgetFileMultiple)) {}

    // Every stream object begins with the keyword "obj", and qpdf may be sent to any of them, so each one
    // is looked at, not only those the cross-reference sections name. The whole file's syntax is counted
    // first: the search parses each dictionary it finds, as qpdf would.
    void run() {
        countFileElements();
        std::string window;  // the file from `base` on; a keyword cut by a read stays for the next one
        std::size_t base = 0;
        std::size_t from = 0;
        for (bool last = false; !last;) {
            const std::string chunk = m_file.read(base + window.size(), kReadChunk);
            last = chunk.size() < kReadChunk;
            window += chunk;
            for (std::size_t at = window.find("obj", from); at != std::string::npos; at = window.find("obj", from)) {
                if (at + 3 >= window.size() && !last) break;
                from = at + 3;
                const bool keyword = (base + at == 0 || isDelimiter(window[at - 1])) &&
                                     (at + 3 == window.size() || isDelimiter(window[at + 3]));
                if (!keyword) continue;
                throwIfCancelled();
                inspect(base + at + 3);
            }
            // Keep the last few bytes: a keyword that the read cut, and the byte before it.
            const std::size_t cut = window.size() - std::min<std::size_t>(window.size(), 4);
            from = std::max(from, cut) - cut;
            window.erase(0, cut);
            base += cut;
        }
    }

private:
    void countFileElements() {
        for (std::size_t offset = 0; offset < m_file.size(); offset += kReadChunk) {
            throwIfCancelled();
            const std::string chunk = m_file.read(offset, kReadChunk);
            if (chunk.empty()) break;
            m_fileElements.feed(chunk.data(), chunk.size());
            if (m_fileElements.count() > m_bounds.elements) throw PdfStreamTooLarge();
        }
    }

    std::size_t skipWhitespaceAndComments(std::size_t at) const {
        for (;;) {
            const std::string next = m_file.read(at, 256);
            if (next.empty()) return at;
            bool inComment = false;
            for (char c : next) {
                if (inComment) {
                    inComment = c != '\r' && c != '\n';
                } else if (c == '%') {
                    inComment = true;
                } else if (!isWhitespace(c)) {
                    return at;
                }
                ++at;
            }
        }
    }

    void inspect(std::size_t afterKeyword) {
        const std::size_t start = skipWhitespaceAndComments(afterKeyword);
        if (m_file.read(start, 2) != "<<") return;
        if (m_parses++ % kParsesPerScratch == 0) {
            m_scratch = std::make_unique<QPDF>();
            m_scratch->setSuppressWarnings(true);
            m_scratch->emptyPDF();
        }
        const std::shared_ptr<InputSource> input = m_file.input();
        input->seek(qpdf_offset_t(start), SEEK_SET);
        QPDFTokenizer tokenizer;
        QPDFObjectHandle dictionary;
        bool streamFollows = false;
        try {
            bool empty = false;
            dictionary = QPDFObjectHandle::parse(input, "object", tokenizer, empty, nullptr, m_scratch.get());
            const QPDFTokenizer::Token next = tokenizer.readToken(input, "object", true);
            streamFollows = next.getType() == QPDFTokenizer::tt_word && next.getValue() == "stream";
        } catch (const std::exception&) {
            // Not an object that qpdf could read either.
        }
        const std::size_t end = std::max(std::size_t(std::max<qpdf_offset_t>(input->tell(), 0)), start);
        m_parsed += end - start;
        if (m_parsed > m_budget) throw std::runtime_error("the PDF's objects overlap past what can be searched");
        if (!streamFollows || !dictionary.isDictionary()) return;
        // Cross-reference and object streams; a type given by reference could be either once qpdf follows it.
        QPDFObjectHandle type = dictionary.getKey("/Type");
        if (type.isIndirect() || type.isNameAndEquals("/ObjStm")) {
            QPDFObjectHandle first = dictionary.getKey("/First");
            std::optional<PdfObjectStreamOffsets> objects;
            if (first.isInteger() && first.getIntValue() >= 0 && std::size_t(first.getIntValue()) <= m_bounds.stream)
                objects.emplace(std::size_t(first.getIntValue()));
            measure(dictionary, dataStart(end), m_objectStreamBytes, m_bounds.objectStreams, &m_streamElements,
                    objects ? &*objects : nullptr);
        } else if (type.isNameAndEquals("/XRef")) {
            measure(dictionary, dataStart(end), m_crossReferenceBytes, m_bounds.crossReferences, nullptr);
        }
    }

    // Where qpdf starts a stream's data: after the keyword, any spaces, then one line end if there is one.
    std::size_t dataStart(std::size_t afterKeyword) const {
        const std::string next = m_file.read(afterKeyword, 256);
        std::size_t at = next.find_first_not_of(" \t\f");
        if (at == std::string::npos) return afterKeyword + next.size();
        if (next.compare(at, 2, "\r\n") == 0)
            at += 2;
        else if (next[at] == '\n' || next[at] == '\r')
            at += 1;
        return afterKeyword + at;
    }

    // The stored data runs to its /Length or to the next "endstream", whichever is further: qpdf falls back
    // to the keyword when the length is wrong, and the decoder stops at its own end anyway. The decoded
    // bytes add to `total`, which may not pass `totalBound`; an object stream's syntax adds to `elements`.
    void measure(QPDFObjectHandle dictionary, std::size_t start, std::size_t& total, std::size_t totalBound,
                 PdfElementCount* elements, PdfObjectStreamOffsets* objects = nullptr) {
        const QPDFObjectHandle filter = dictionary.getKey("/Filter");
        const QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
        if (filter.isIndirect() || parameters.isIndirect()) throw PdfStreamTooLarge();
        std::size_t end = m_file.find("endstream", start);
        QPDFObjectHandle length = dictionary.getKey("/Length");
        if (!length.isIndirect() && length.isInteger() && length.getIntValue() > 0) {
            const auto declared = static_cast<unsigned long long>(length.getIntValue());
            end = std::max(end, start + std::size_t(std::min<unsigned long long>(declared, m_file.size() - start)));
        }

        // qpdf parses each object stream apart, so one left inside a string stops nothing in the next.
        if (elements) elements->startAgain();
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(m_scratch.get());
        stream.replaceStreamData(std::make_shared<StoredBytes>(m_file, start, end - start), filter, parameters);
        // `elements` counts on from the streams before; the file's own syntax takes its share first.
        QpdfStreamCount count(std::min(m_bounds.stream, totalBound - std::min(total, totalBound)), elements,
                              m_bounds.elements - std::min(m_fileElements.count(), m_bounds.elements), objects);
        try {
            stream.pipeStreamData(&count, 0, qpdf_dl_specialized, true);
        } catch (const std::exception&) {
            // Data that does not decode here does not decode for qpdf: it stops where this one did.
        }
        throwIfCancelled();
        count.rethrowStop();
        total += count.count();
    }

    FileBytes m_file;
    PdfCostBounds m_bounds;
    std::size_t m_budget;
    PdfElementCount m_fileElements{true};
    PdfElementCount m_streamElements{false};
    std::size_t m_objectStreamBytes = 0;
    std::size_t m_crossReferenceBytes = 0;
    std::size_t m_parsed = 0;
    int m_parses = 0;
    std::unique_ptr<QPDF> m_scratch;
};

}  // namespace

PdfCostBounds PdfCostBounds::forFileSize(std::size_t fileSize) {
    PdfCostBounds bounds;
    // Object streams and the catalog's XMP packet hold text, which deflates far less than a thousandfold.
    constexpr std::size_t kStreamFloor = 16 * kMiB;
    constexpr std::size_t kStreamCeiling = 256 * kMiB;
    constexpr std::size_t kStreamRatio = 32;
    bounds.stream = std::clamp(fileSize > kStreamCeiling / kStreamRatio ? kStreamCeiling : fileSize * kStreamRatio,
                               kStreamFloor, kStreamCeiling);
    // A few bytes a row, a row an object, and qpdf keeps every row it reads (each section's rows count, an
    // object's row again in every update) as an entry of its table: rows past what the document can hold
    // cost it far more than the bytes themselves.
    constexpr std::size_t kCrossReferenceFloor = kMiB;
    constexpr std::size_t kCrossReferenceRatio = 4;
    bounds.crossReferences =
        std::clamp(fileSize > bounds.stream / kCrossReferenceRatio ? bounds.stream : fileSize * kCrossReferenceRatio,
                   kCrossReferenceFloor, bounds.stream);
    // Reading them all takes about a second a gigabyte, and cancellation is seen between pieces.
    constexpr std::size_t kObjectStreamsAtTheBound = 16;
    bounds.objectStreams = bounds.stream * kObjectStreamsAtTheBound;
    // A document holds an element for every few bytes of its file, its deflated object streams included;
    // qpdf keeps each in about 300 bytes, so the ceiling keeps a document's objects near 450 MB.
    constexpr std::size_t kElementFloor = 512 * 1024;
    constexpr std::size_t kElementCeiling = 1536 * 1024;
    constexpr std::size_t kFileBytesPerElement = 8;
    bounds.elements = std::clamp(fileSize / kFileBytesPerElement, kElementFloor, kElementCeiling);
    return bounds;
}

void QpdfLoadBound::require(const QpdfInput& input, const PdfCostBounds& bounds) {
    LoadStreamScan(input, bounds).run();
}

}  // namespace nuvra
