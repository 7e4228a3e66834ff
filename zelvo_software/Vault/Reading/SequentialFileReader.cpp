/*
 * Serves small reads from a buffer that is refilled in one go. The bytes from `m_position` up to
 * `m_filled` are still unread, so the file's own position runs ahead of the reader's, and nothing
 * else may move it meanwhile.
 */
#include "Vault/Reading/SequentialFileReader.h"

#include <cstring>

#include "FileService/Files/FileHandle.h"

namespace nuvra {

SequentialFileReader::SequentialFileReader(FileHandle& file, quint64 offset) : m_file(file) { m_file.seek(offset); }

qint64 SequentialFileReader::read(char* into, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        if (m_position == m_filled) {
            const qint64 rest = count - done;
            // Reached only with the buffer drained, which keeps the bytes in order: with 100
            // buffered, those are copied first and the rest is read directly.
            if (rest >= bufferLength) {
                const qint64 n = m_file.read(into + done, rest);
                return done + std::max<qint64>(n, 0);
            }
            if (m_buffer.isEmpty()) m_buffer.resize(bufferLength);
            m_position = 0;
            m_filled = m_file.read(m_buffer.data(), bufferLength);
            if (m_filled <= 0) {
                m_filled = 0;
                return done;
            }
        }
        const qint64 n = std::min<qint64>(count - done, m_filled - m_position);
        std::memcpy(into + done, m_buffer.constData() + m_position, size_t(n));
        m_position += n;
        done += n;
    }
    return done;
}

bool SequentialFileReader::readExactly(char* into, qint64 count) { return read(into, count) == count; }

RecordOpener::Source SequentialFileReader::source() {
    // The lambda holds `this`, so the reader must outlive the source.
    return [this](char* into, qint64 count) { return read(into, count); };
}

}  // namespace nuvra
