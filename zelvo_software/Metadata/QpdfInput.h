#pragma once

#include <QString>
#include <memory>
#include <string>

#include "FileService/Files/UniqueFd.h"

// qpdf's types, which this header does not spell out.
class Buffer;
class InputSource;

namespace nuvra {

// A document's bytes as qpdf reads them: from memory when the file is small enough, from the file
// otherwise. qpdf's parser seeks and asks for its position at nearly every token, each a system call on a
// file (some 8,000 for a document of 20 pages), which a child's system-call filter makes dearer still; from
// memory they cost none. Built as C++17, as its users are; this header holds no qpdf type.
class QpdfInput {
public:
    // Reads the file whole when it is at most kInMemoryBytes; one that cannot be opened says why when its
    // source is asked for. In a child, the file is the descriptor its parent handed over (HandedOverFile).
    explicit QpdfInput(const QString& path);
    ~QpdfInput();
    QpdfInput(const QpdfInput&) = delete;
    QpdfInput& operator=(const QpdfInput&) = delete;

    // The file's size when it was opened (0 when it could not be).
    std::size_t size() const { return m_size; }
    // A reader at the start of the bytes; this object must outlive it. Those of a file share its offset:
    // one reads after another. Throws QPDFSystemError when the file could not be opened.
    std::shared_ptr<InputSource> source() const;

    static constexpr std::size_t kInMemoryBytes = std::size_t(64) << 20;

private:
    std::string m_path;
    std::string m_bytes;
    std::unique_ptr<Buffer> m_buffer;  // over m_bytes, when the file is in memory
    UniqueFd m_file;                   // otherwise, what qpdf reads
    int m_openError = 0;
    std::size_t m_size = 0;
};

}  // namespace nuvra
