#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace nuvra {

class FileHandle;

// What the ZIP reader reads: a file, or a view of one such as the decrypted records of a vault. One
// reader at a time; every thread opens its own.
class ArchiveInput {
public:
    virtual ~ArchiveInput() = default;

    virtual quint64 size() = 0;
    virtual void seek(quint64 offset) = 0;
    // Up to `count` bytes from the current position; fewer only at the end.
    virtual qsizetype read(char* buffer, qsizetype count) = 0;

    QByteArray read(qsizetype maxCount);
};

// An open file as an archive input; the file stays the caller's and its position moves with the reads.
class FileArchiveInput final : public ArchiveInput {
public:
    explicit FileArchiveInput(FileHandle& file) noexcept : m_file(file) {}

    quint64 size() override;
    void seek(quint64 offset) override;
    qsizetype read(char* buffer, qsizetype count) override;
    using ArchiveInput::read;

private:
    FileHandle& m_file;
};

// A file opened for reading and owned by the input.
std::unique_ptr<ArchiveInput> openArchiveInput(const QString& path);

}  // namespace nuvra
