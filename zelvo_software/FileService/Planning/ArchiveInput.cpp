/*
 * Gives ZIP reading one seekable byte source over a file handle, either borrowed from the caller
 * or, through openArchiveInput, owned together with its adapter.
 */
#include "FileService/Planning/ArchiveInput.h"

#include "FileService/Files/FileHandle.h"

namespace nuvra {

QByteArray ArchiveInput::read(qsizetype maxCount) {
    QByteArray data(maxCount, Qt::Uninitialized);
    // Cuts off the uninitialized tail after a short read; at the end of the input the result is
    // empty.
    data.truncate(read(data.data(), maxCount));
    return data;
}

quint64 FileArchiveInput::size() { return m_file.size(); }

void FileArchiveInput::seek(quint64 offset) { m_file.seek(offset); }

qsizetype FileArchiveInput::read(char* buffer, qsizetype count) { return m_file.read(buffer, count); }

namespace {

class OwnedFileInput final : public ArchiveInput {
public:
    explicit OwnedFileInput(FileHandle file) : m_file(std::move(file)), m_input(m_file) {}
    quint64 size() override { return m_input.size(); }
    void seek(quint64 offset) override { m_input.seek(offset); }
    qsizetype read(char* buffer, qsizetype count) override { return m_input.read(buffer, count); }

private:
    // Must stay declared before m_input, which keeps a reference to it: members are built in this
    // order and destroyed in reverse.
    FileHandle m_file;
    FileArchiveInput m_input;
};

}  // namespace

std::unique_ptr<ArchiveInput> openArchiveInput(const QString& path) {
    return std::make_unique<OwnedFileInput>(FileHandle::forReading(path));
}

}  // namespace nuvra
