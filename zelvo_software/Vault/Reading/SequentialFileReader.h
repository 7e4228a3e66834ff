#pragma once

#include <QByteArray>

#include "Vault/Crypto/RecordOpener.h"

namespace nuvra {

class FileHandle;

// Reads a file front to back through a 1 MiB buffer, so that the 4-byte length fields of many small
// records cost no system call each; reads larger than the buffer go straight to their destination.
class SequentialFileReader {
public:
    static constexpr qsizetype bufferLength = 1'048'576;

    // Starts reading `file` at `offset`.
    SequentialFileReader(FileHandle& file, quint64 offset);

    // Up to `count` bytes; fewer only at the end of the file.
    qint64 read(char* into, qint64 count);
    // Exactly `count` bytes into `into`, or false when the file ends first.
    bool readExactly(char* into, qint64 count);
    // The reader as a record source.
    RecordOpener::Source source();

private:
    FileHandle& m_file;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    qsizetype m_filled = 0;
};

}  // namespace nuvra
