// A source rewritten in place while it is packed (same size, so the size checks cannot see it) would go
// in as old head and new tail: a file that never existed. Every road the writer reads a file by refuses
// it, naming the file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTimeZone>
#include <mutex>

#include "Core/FailedItem.h"
#include "FileService/Deflate/DeflateEngine.h"
#include "FileService/Zip/FileZipEntryProvider.h"
#include "Models/ArchiveError.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

// Rewrites the first and last 8 bytes of `path` in place, as a program saving over it would, with a
// modification time of its own (a later clock tick than the file's).
void rewriteEndsInPlace(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat status {};
    ASSERT_EQ(::fstat(fd, &status), 0);
    const char fresh[8] = {'Y', 'E', 'N', 'I', 'Y', 'E', 'N', 'I'};
    ASSERT_EQ(::pwrite(fd, fresh, sizeof fresh, 0), ssize_t(sizeof fresh));
    ASSERT_EQ(::pwrite(fd, fresh, sizeof fresh, status.st_size - off_t(sizeof fresh)), ssize_t(sizeof fresh));
    timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

// The file's provider, with the rewrite made once, after the first piece or block has been read: between
// the look when the file is opened and the one after it has been read.
class RewrittenAfterFirstRead final : public ZipEntryProvider {
public:
    explicit RewrittenAfterFirstRead(std::shared_ptr<FileZipEntryProvider> file) : m_file(std::move(file)) {}

    quint64 size() const override { return m_file->size(); }
    QDateTime createdAt() const override { return m_file->createdAt(); }
    QDateTime modifiedAt() const override { return m_file->modifiedAt(); }
    QString sourcePath() const override { return m_file->sourcePath(); }

    void stream(qsizetype chunkSize, const ZipChunkBody& body) const override {
        m_file->stream(chunkSize, [&](QByteArrayView piece) {
            body(piece);
            rewriteOnce();
        });
    }

    std::shared_ptr<const ZipEntryBlockReader> openBlockReader() const override {
        std::shared_ptr<const ZipEntryBlockReader> inner = m_file->openBlockReader();
        if (!inner) return nullptr;
        return std::make_shared<Reader>(std::move(inner), this);
    }

private:
    class Reader final : public ZipEntryBlockReader {
    public:
        Reader(std::shared_ptr<const ZipEntryBlockReader> inner, const RewrittenAfterFirstRead* owner)
            : m_inner(std::move(inner)), m_owner(owner) {}
        qsizetype readAt(quint64 offset, char* buffer, qsizetype count) const override {
            const qsizetype n = m_inner->readAt(offset, buffer, count);
            m_owner->rewriteOnce();
            return n;
        }
        void requireUnchanged() const override { m_inner->requireUnchanged(); }

    private:
        std::shared_ptr<const ZipEntryBlockReader> m_inner;
        const RewrittenAfterFirstRead* m_owner;
    };

    void rewriteOnce() const {
        std::call_once(m_rewritten, [this] { rewriteEndsInPlace(m_file->path()); });
    }

    std::shared_ptr<FileZipEntryProvider> m_file;
    mutable std::once_flag m_rewritten;
};

}  // namespace

TEST(SourceRewrittenWhileRead, EveryReadingRoadRefusesTheFileNamingIt) {
    QTemporaryDir dir;
    const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(CompressionLevel::fast));
    const struct {
        const char* name;
        qsizetype size;
        bool folderEntry;  // a provider on a folder entry is stored, its pieces handed on as read
        bool alongOthers;  // written with neighbours, so small entries are compressed ahead in runs
    } rows[] = {
        {"stored", 300'000, true, false},
        {"deflated as it streams", 300'000, false, false},
        {"compressed ahead with its neighbours", 300'000, false, true},
        {"deflated in blocks read by the pool", 3 * block + 10, false, false},
        {"in blocks, read ahead with its neighbours", 3 * block + 10, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        QByteArray content(row.size, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i) content[i] = char((i * 131) ^ (i >> 9));
        writeFile(path, content);
        const QDateTime date(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc());
        // Chunks smaller than the file, so the stream reads again after the rewrite.
        const auto provider = std::make_shared<RewrittenAfterFirstRead>(
            std::make_shared<FileZipEntryProvider>(path, quint64(row.size), date, date));
        const StreamingZipEntry entry{QStringLiteral("f.bin"), row.folderEntry, CompressionLevel::fast, provider};
        StreamingZIPWriter writer([](QByteArrayView) {}, 65'536);
        try {
            if (row.alongOthers) {
                const std::vector<StreamingZipEntry> entries{fileEntry(QStringLiteral("a.txt"), "önce"), entry,
                                                             fileEntry(QStringLiteral("z.txt"), "sonra")};
                writer.writeEntries(
                    entries, [](size_t) {}, [](size_t, const std::optional<QString>&) {});
            } else {
                writer.writeEntry(entry);
            }
            ADD_FAILURE() << "a torn file was accepted";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.code(), ArchiveError::zipWriterInvariantFailed);
            EXPECT_EQ(failedItemPath(e), path);
        }
    }
}

// A file left alone while it is read still goes in, on each road.
TEST(SourceRewrittenWhileRead, AnUntouchedFileIsRead) {
    QTemporaryDir dir;
    const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(CompressionLevel::fast));
    for (const qsizetype size : {qsizetype(300'000), 3 * block + 10}) {
        const QString path = dir.filePath(QString::number(size));
        writeFile(path, QByteArray(size, 'k'));
        const auto file = std::make_shared<FileZipEntryProvider>(path, quint64(size), QDateTime(), QDateTime());
        StreamingZIPWriter writer([](QByteArrayView) {}, 65'536);
        EXPECT_NO_THROW(
            writer.writeEntry(StreamingZipEntry{QStringLiteral("f.bin"), false, CompressionLevel::fast, file}));
        if (std::shared_ptr<const ZipEntryBlockReader> reader = file->openBlockReader()) {
            char byte = 0;
            EXPECT_EQ(reader->readAt(0, &byte, 1), 1);
            EXPECT_NO_THROW(reader->requireUnchanged());
        }
    }
}

// A file deleted while it is read is named as removed, not as changed: on the stream and on the block road.
TEST(SourceRewrittenWhileRead, AFileDeletedWhileReadIsNamedAsRemoved) {
    QTemporaryDir dir;
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks ? "blocks" : "stream");
        const QString path = dir.filePath(blocks ? QStringLiteral("blok") : QStringLiteral("akis"));
        writeFile(path, QByteArray(300'000, 'k'));
        const FileZipEntryProvider file(path, 300'000, QDateTime(), QDateTime());
        try {
            if (blocks) {
                const std::shared_ptr<const ZipEntryBlockReader> reader = file.openBlockReader();
                ASSERT_NE(reader, nullptr);
                char byte = 0;
                ASSERT_EQ(reader->readAt(0, &byte, 1), 1);
                ASSERT_TRUE(QFile::remove(path));
                reader->requireUnchanged();
            } else {
                bool removed = false;
                file.stream(65'536, [&](QByteArrayView) {
                    if (!removed) removed = QFile::remove(path);
                });
            }
            ADD_FAILURE() << "a removed file was accepted";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.code(), ArchiveError::missingSourceFile);
            EXPECT_EQ(failedItemPath(e), path);
        }
    }
}
