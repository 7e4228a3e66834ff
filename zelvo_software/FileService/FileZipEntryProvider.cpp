#include "FileService/FileZipEntryProvider.h"

#include <fcntl.h>

#include <algorithm>

#include "Core/CancellationToken.h"
#include "FileService/FileHandle.h"

namespace nuvra {

void FileZipEntryProvider::stream(qsizetype chunkSize, const ZipChunkBody& body) const {
    FileHandle file = FileHandle::forReading(m_path);
    ::posix_fadvise(file.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // A small file needs no buffer of a whole piece; a file that has grown still streams in full.
    const qsizetype piece = std::max<qsizetype>(chunkSize, 1);
    const quint64 wanted = std::max<quint64>(m_size, 64 * 1024);
    QByteArray buffer(qsizetype(std::min<quint64>(wanted, quint64(piece))), Qt::Uninitialized);
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n == 0) break;
        throwIfCancelled();
        body(QByteArrayView(buffer.constData(), n));
        if (n < buffer.size()) break;  // read() came back short only because it met the end
    }
}

}  // namespace nuvra
