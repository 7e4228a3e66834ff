#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "FileService/Zip/StreamingZipEntry.h"
#include "FileService/Zip/ZipCentralDirectoryRecord.h"
#include "FileService/Zip/ZipFormat.h"

namespace nuvra {

// Receives every piece of the archive in order. The view is valid only during the call, so a
// consumer that keeps bytes copies them. May throw; the writer then stops and passes it on.
using ZipConsumer = std::function<void(QByteArrayView)>;

// Writes a ZIP archive as one forward-only stream: local header, data and data descriptor per
// entry, then the central directory and the end records (zip64 only where a value needs it).
class StreamingZIPWriter {
public:
    static constexpr qsizetype kDefaultChunkSize = 4 * 1024 * 1024;
    static constexpr uint64_t kZip64Threshold = zipformat::kZip64Threshold;  // larger values need zip64

    StreamingZIPWriter(ZipConsumer consumer, qsizetype chunkSize = kDefaultChunkSize);
    ~StreamingZIPWriter();
    StreamingZIPWriter(const StreamingZIPWriter&) = delete;
    StreamingZIPWriter& operator=(const StreamingZIPWriter&) = delete;

    // Every entry in order (cancellation tested before each), then finish().
    void write(const QList<StreamingZipEntry>& entries);

    // Writes one entry; returns the SHA-256 of its content in lower-case hex when it has a provider.
    std::optional<QString> writeEntry(const StreamingZipEntry& entry);

    // Writes `entries` in order, as writeEntry() would, with the small files read, hashed and compressed
    // ahead on the shared pool (a bounded number and size of them at a time). `before(i)` runs just
    // before entry i is written, `written(i, digest)` just after.
    void writeEntries(const std::vector<StreamingZipEntry>& entries, const std::function<void(size_t)>& before,
                      const std::function<void(size_t, const std::optional<QString>&)>& written);

    // The central directory and the end records; once, after the last entry.
    void finish();

    uint64_t offset() const noexcept { return m_offset; }
    const std::vector<ZipCentralDirectoryRecord>& centralDirectory() const noexcept { return m_centralDirectory; }

    // The entry name for a caller's path: backslashes become "/", empty and "." parts vanish, a
    // ".." part, an empty result or more than 65,535 UTF-8 bytes are refused (ZIPWriterError).
    static QString normalizedEntryPath(const QString& path, bool isDirectory);

    struct DosDateTime {
        uint16_t time = 0;
        uint16_t date = 0;
    };
    // Local date and time, each component clamped to what DOS can hold (years 1980-2107).
    static DosDateTime dosDateTime(const QDateTime& date);

private:
    struct Engine;
    void hand(QByteArrayView piece);
    // The entry's directory record, with its local header handed out.
    ZipCentralDirectoryRecord beginEntry(const StreamingZipEntry& entry);
    // The data descriptor handed out and the record kept for the central directory.
    void endEntry(ZipCentralDirectoryRecord record, uint32_t crc, uint64_t compressedSize);

    ZipConsumer m_consumer;
    qsizetype m_chunkSize;
    uint64_t m_offset = 0;
    std::vector<ZipCentralDirectoryRecord> m_centralDirectory;
    std::unique_ptr<Engine> m_engine;  // deflate and hash state, reused from entry to entry
};

}  // namespace nuvra
