#pragma once

// Helpers for the ZIP tests: temporary files, running the real archive tools, writing archives with
// our writer, and a raw builder for hand-made (also hostile) archives.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/FailedItem.h"
#include "FileService/Zip/DataZipEntryProvider.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/LittleEndian.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipFileSink.h"
#include "FileService/Zip/ZipFormat.h"
#include "support/TestFiles.h"

namespace nuvra::ziptest {

using testsupport::readFile;
using testsupport::writeFile;

struct ToolResult {
    int exitCode = -1;
    QString output;
};

// Runs a real tool; output holds stdout and stderr together.
inline ToolResult runTool(const QString& program, const QStringList& arguments, const QString& workingDir = {},
                          int timeoutMs = 300000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return {-1, QStringLiteral("could not start ") + program};
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Python's zipfile check: names (UTF-8 aware), sizes, and testzip() over every byte.
inline ToolResult pythonZipTest(const QString& archive) {
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    bad = z.testzip()\n"
        "    if bad is not None:\n"
        "        print('bad entry', bad); sys.exit(1)\n"
        "    for i in z.infolist():\n"
        "        print(i.filename, i.file_size)\n");
    return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, archive});
}

// Asserts that unzip, 7-Zip, bsdtar and Python's zipfile all accept an archive.
inline void expectToolsAccept(const QString& archive) {
    const struct {
        const char* program;
        QStringList arguments;
    } tools[] = {
        {"unzip", {QStringLiteral("-tqq"), archive}},
        {"7zz", {QStringLiteral("t"), archive}},
        {"bsdtar", {QStringLiteral("-tf"), archive}},
    };
    for (const auto& tool : tools) {
        const auto result = runTool(QString::fromLatin1(tool.program), tool.arguments);
        EXPECT_EQ(result.exitCode, 0) << tool.program << ": " << result.output.left(2000).toStdString();
    }
    const auto python = pythonZipTest(archive);
    EXPECT_EQ(python.exitCode, 0) << "python3 zipfile: " << python.output.left(2000).toStdString();
}

inline std::shared_ptr<const ZipEntryProvider> dataProvider(const QByteArray& data,
                                                            QDateTime date = QDateTime::currentDateTime()) {
    return std::make_shared<DataZipEntryProvider>(data, date, date);
}

inline StreamingZipEntry fileEntry(const QString& path, const QByteArray& data,
                                   CompressionLevel level = CompressionLevel::normal) {
    return StreamingZipEntry{path, false, level, dataProvider(data)};
}

inline StreamingZipEntry folderEntry(const QString& path) {
    return StreamingZipEntry{path, true, CompressionLevel::normal, nullptr};
}

// Writes entries with our writer into memory.
// A file's content held in memory whose blocks the pool's jobs read at any offset, as from a file. A read
// starting at an offset for which `changed` holds sees every byte inverted, as if the file had been
// rewritten between two reads. It notes whether any block was read.
class BlockReadableProvider : public ZipEntryProvider {
public:
    explicit BlockReadableProvider(QByteArray content, std::function<bool(quint64)> changed = {})
        : m_content(std::move(content)), m_changed(std::move(changed)) {}
    quint64 size() const override { return quint64(m_content.size()); }
    QDateTime createdAt() const override { return {}; }
    QDateTime modifiedAt() const override { return {}; }
    void stream(qsizetype, const ZipChunkBody& body) const override { body(m_content); }
    std::shared_ptr<const ZipEntryBlockReader> openBlockReader() const override {
        // It owns what it reads, as a file's reader owns its descriptor: a deflate job still running after
        // its entry failed may read after the provider is gone.
        class Reader : public ZipEntryBlockReader {
        public:
            Reader(QByteArray content, std::function<bool(quint64)> changed, std::shared_ptr<std::atomic<bool>> read)
                : m_content(std::move(content)), m_changed(std::move(changed)), m_read(std::move(read)) {}
            qsizetype readAt(quint64 offset, char* buffer, qsizetype count) const override {
                m_read->store(true);
                const qsizetype n = std::clamp<qsizetype>(m_content.size() - qsizetype(offset), 0, count);
                const bool changed = m_changed && m_changed(offset);
                for (qsizetype i = 0; i < n; ++i) {
                    const char byte = m_content[qsizetype(offset) + i];
                    buffer[i] = changed ? char(~byte) : byte;
                }
                return n;
            }

        private:
            QByteArray m_content;
            std::function<bool(quint64)> m_changed;
            std::shared_ptr<std::atomic<bool>> m_read;
        };
        return std::make_shared<Reader>(m_content, m_changed, m_read);
    }
    bool wasRead() const { return m_read->load(); }

private:
    QByteArray m_content;
    std::function<bool(quint64)> m_changed;
    std::shared_ptr<std::atomic<bool>> m_read = std::make_shared<std::atomic<bool>>(false);
};

inline QByteArray writeArchive(const QList<StreamingZipEntry>& entries, qsizetype chunkSize = 4 * 1024 * 1024) {
    QByteArray out;
    StreamingZIPWriter writer([&](QByteArrayView piece) { out.append(piece); }, chunkSize);
    writer.write(entries);
    EXPECT_EQ(writer.offset(), quint64(out.size()));
    return out;
}

// One entry of a test archive: a file with its content, or a folder.
struct ZipItem {
    QString path;
    QByteArray data;
    bool isDirectory = false;
};

// A ZIP file of exactly these entries, in order, written with our writer.
inline void writeZipItems(const QString& path, const QList<ZipItem>& items,
                          CompressionLevel level = CompressionLevel::normal) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    StreamingZIPWriter writer([&](QByteArrayView piece) { out.write(piece.data(), piece.size()); }, 4 << 20);
    for (const ZipItem& item : items) {
        std::shared_ptr<const ZipEntryProvider> provider;
        if (!item.isDirectory) {
            provider = std::make_shared<DataZipEntryProvider>(item.data, QDateTime::currentDateTime(),
                                                              QDateTime::currentDateTime());
        }
        writer.writeEntry(StreamingZipEntry{item.path, item.isDirectory, level, provider});
    }
    writer.finish();
}

// Writes entries with our writer into a file.
inline void writeArchiveFile(const QString& path, const QList<StreamingZipEntry>& entries) {
    QFile(path).open(QIODevice::WriteOnly | QIODevice::Truncate);
    FileHandle handle = FileHandle::forWriting(path);
    ZipFileSink sink(handle);
    StreamingZIPWriter writer([&](QByteArrayView piece) { sink.append(piece); });
    writer.write(entries);
    sink.flush();
}

inline QByteArray rawDeflate(const QByteArray& data, int level = 6) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))) + 16, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

inline uint32_t crcOf(const QByteArray& data) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Builds archives byte by byte, with every field open to tampering.
struct RawEntry {
    QByteArray name;
    QByteArray data;  // the bytes stored after the local header (already compressed for method 8)
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint32_t externalAttributes = 0;
    QByteArray centralExtra;
    QByteArray localExtra;  // pushes the data further from the local header than the directory tells
    QByteArray comment;
    bool zip64Sizes = false;              // 0xFFFFFFFF in the 32-bit fields, values in a 0x0001 block
    std::optional<uint32_t> offsetField;  // overrides the local header offset field

    static RawEntry stored(const QByteArray& name, const QByteArray& content) {
        RawEntry e;
        e.name = name;
        e.data = content;
        e.crc = crcOf(content);
        e.compressedSize = e.uncompressedSize = uint64_t(content.size());
        return e;
    }
    static RawEntry deflated(const QByteArray& name, const QByteArray& content) {
        const QByteArray packed = rawDeflate(content);
        RawEntry e;
        e.name = name;
        e.data = packed;
        e.method = 8;
        e.crc = crcOf(content);
        e.compressedSize = uint64_t(packed.size());
        e.uncompressedSize = uint64_t(content.size());
        return e;
    }
};

struct RawArchive {
    explicit RawArchive(std::vector<RawEntry> list = {}) : entries(std::move(list)) {}

    std::vector<RawEntry> entries;
    QByteArray comment;
    std::optional<uint16_t> countField;  // overrides both entry counts of the end record
    std::optional<uint16_t> diskField;   // number of this disk
    std::optional<uint32_t> directoryOffsetField;
    std::optional<uint32_t> directorySizeField;

    QByteArray build() const {
        QByteArray out;
        std::vector<uint64_t> offsets;
        for (const auto& e : entries) {
            offsets.push_back(uint64_t(out.size()));
            appendLE32(out, zipformat::local::kSignature);
            appendLE16(out, 20);
            appendLE16(out, 0);
            appendLE16(out, e.method);
            appendLE32(out, 0);
            appendLE32(out, e.crc);
            appendLE32(out, uint32_t(e.compressedSize));
            appendLE32(out, uint32_t(e.uncompressedSize));
            appendLE16(out, uint16_t(e.name.size()));
            appendLE16(out, uint16_t(e.localExtra.size()));
            out.append(e.name);
            out.append(e.localExtra);
            out.append(e.data);
        }
        const uint64_t directoryStart = uint64_t(out.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            QByteArray extra = e.centralExtra;
            if (e.zip64Sizes) {
                QByteArray block;
                appendLE16(block, 1);
                appendLE16(block, 16);
                appendLE64(block, e.uncompressedSize);
                appendLE64(block, e.compressedSize);
                extra.prepend(block);
            }
            appendLE32(out, zipformat::central::kSignature);
            appendLE16(out, 20);
            appendLE16(out, 20);
            appendLE16(out, 0);
            appendLE16(out, e.method);
            appendLE32(out, 0);
            appendLE32(out, e.crc);
            appendLE32(out, e.zip64Sizes ? 0xFFFFFFFFu : uint32_t(e.compressedSize));
            appendLE32(out, e.zip64Sizes ? 0xFFFFFFFFu : uint32_t(e.uncompressedSize));
            appendLE16(out, uint16_t(e.name.size()));
            appendLE16(out, uint16_t(extra.size()));
            appendLE16(out, uint16_t(e.comment.size()));
            appendLE16(out, 0);
            appendLE16(out, 0);
            appendLE32(out, e.externalAttributes);
            appendLE32(out, e.offsetField.value_or(uint32_t(offsets[i])));
            out.append(e.name);
            out.append(extra);
            out.append(e.comment);
        }
        const uint64_t directorySize = uint64_t(out.size()) - directoryStart;
        appendLE32(out, zipformat::end::kSignature);
        appendLE16(out, diskField.value_or(0));
        appendLE16(out, 0);
        appendLE16(out, countField.value_or(uint16_t(entries.size())));
        appendLE16(out, countField.value_or(uint16_t(entries.size())));
        appendLE32(out, directorySizeField.value_or(uint32_t(directorySize)));
        appendLE32(out, directoryOffsetField.value_or(uint32_t(directoryStart)));
        appendLE16(out, uint16_t(comment.size()));
        out.append(comment);
        return out;
    }
};

// The reader's error with the item it names ("ZIPArchiveReaderError.<case> <path>"), "other: " and what
// else was thrown, or "accepted".
template <typename Action>
std::string readerRefusalOf(Action&& action) {
    try {
        action();
    } catch (const ZIPArchiveReaderError& e) {
        return std::string(e.what()) + " " + failedItemPath(e).value_or(QStringLiteral("(no item)")).toStdString();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "accepted";
}

// Reads a field of a built archive (tests that patch bytes).
inline void patchLE32(QByteArray& data, qsizetype at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = char((value >> (8 * i)) & 0xFF);
}
inline void patchLE16(QByteArray& data, qsizetype at, uint16_t value) {
    data[at] = char(value & 0xFF);
    data[at + 1] = char(value >> 8);
}

}  // namespace nuvra::ziptest
