#pragma once

#include <QString>
#include <memory>
#include <string>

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
    // Reads the file whole when it is at most kInMemoryBytes; one that cannot be read is left to qpdf,
    // which says why when it opens it.
    explicit QpdfInput(const QString& path);
    ~QpdfInput();
    QpdfInput(const QpdfInput&) = delete;
    QpdfInput& operator=(const QpdfInput&) = delete;

    // A reader of its own at the start of the bytes; this object must outlive it.
    std::shared_ptr<InputSource> source() const;

    static constexpr std::size_t kInMemoryBytes = std::size_t(64) << 20;

private:
    std::string m_path;
    std::string m_bytes;
    std::unique_ptr<Buffer> m_buffer;  // over m_bytes, when the file is in memory
};

}  // namespace nuvra
