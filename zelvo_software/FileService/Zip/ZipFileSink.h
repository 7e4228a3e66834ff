#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace nuvra {

class FileHandle;

// A ZIP writer consumer that writes into an open file, gathering the writer's small pieces
// (headers, descriptors, directory records) into large writes. Call flush() after the last piece.
class ZipFileSink {
public:
    explicit ZipFileSink(FileHandle& file, qsizetype bufferSize = 1024 * 1024);

    void append(QByteArrayView piece);
    void operator()(QByteArrayView piece) { append(piece); }
    void flush();
    quint64 bytesWritten() const noexcept { return m_written; }

private:
    FileHandle& m_file;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    quint64 m_written = 0;
};

}  // namespace nuvra
