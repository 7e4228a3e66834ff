#include "FileService/Zip/ZipFileSink.h"

#include <algorithm>
#include <cstring>

#include "FileService/Files/FileHandle.h"

namespace nuvra {

// The buffer never falls below 4096 bytes, whatever size is asked for.
ZipFileSink::ZipFileSink(FileHandle& file, qsizetype bufferSize)
    : m_file(file), m_buffer(std::max<qsizetype>(bufferSize, 4096), Qt::Uninitialized) {}

void ZipFileSink::append(QByteArrayView piece) {
    // Pending bytes go out first, which keeps the order. With a 4096-byte buffer holding 4000, a
    // 200-byte piece forces a flush and lands at offset 0.
    if (m_used + piece.size() > m_buffer.size()) flush();
    if (piece.size() >= m_buffer.size()) {
        m_file.write(piece);  // large pieces go straight through, without a copy
    } else {
        std::memcpy(m_buffer.data() + m_used, piece.data(), size_t(piece.size()));
        m_used += piece.size();
    }
    // Counts accepted bytes, including those still in the buffer.
    m_written += quint64(piece.size());
}

void ZipFileSink::flush() {
    if (m_used == 0) return;
    m_file.write(QByteArrayView(m_buffer.constData(), m_used));
    m_used = 0;
}

}  // namespace nuvra
