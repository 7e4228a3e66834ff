// Entries whose data overlap another's: one body read under many names, a body that holds the next entry.
// No writer makes them; ZIP bombs are made of them. The index refuses what the directory shows, the entry
// reader what a local header hides, naming the entry.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

const std::string kRefusedA = "ZIPArchiveReaderError.overlappingEntries a.bin";

class ZipOverlappingEntriesTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("arşiv-%1.zip").arg(m_count++));
        writeFile(path, bytes);
        return path;
    }
    QString destination() const { return m_dir.filePath(QStringLiteral("çıktı")); }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(ZipOverlappingEntriesTest, TheIndexRefusesEntriesWhoseDirectoryShowsThemOverlapping) {
    const QByteArray body(100'000, 'z');
    const RawEntry b = RawEntry::stored("b.bin", "ikinci");
    // b's local header and data as they stand in a file of b alone.
    const QByteArray bLocal = RawArchive({b}).build().left(30 + 5 + 6);

    struct Row {
        const char* what;
        std::vector<RawEntry> entries;
    };
    const Row rows[] = {
        {"two entries share one local header",
         [&] {
             RawEntry a = RawEntry::deflated("a.bin", body), copy = a;
             copy.name = "kopya.bin";
             copy.data.clear();
             copy.offsetField = 0;
             return std::vector<RawEntry>{a, copy};
         }()},
        {"a body that holds the next entry",
         [&] {
             // a's stored data is b's local header and data, and the directory points b into it.
             RawEntry inner = b;
             inner.data.clear();
             inner.offsetField = 30 + 5;
             return std::vector<RawEntry>{RawEntry::stored("a.bin", bLocal), inner};
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString zip = write(RawArchive(row.entries).build());
        EXPECT_EQ(readerRefusalOf([&] { ZIPArchiveIndex::load(zip); }), kRefusedA);
        EXPECT_EQ(readerRefusalOf([&] { FileService::extractItem({QStringLiteral("a.bin")}, zip, destination()); }),
                  kRefusedA);
        EXPECT_FALSE(QFileInfo::exists(destination()));
    }
    // The same entries laid out one after another, as every writer does, are read.
    const QString plain = write(RawArchive({RawEntry::deflated("a.bin", body), b}).build());
    EXPECT_EQ(ZIPArchiveIndex::load(plain).entries.size(), 2);
    EXPECT_EQ(ArchiveEntryReader::readArchiveEntry("a.bin", plain, 1 << 20), body);
}

TEST_F(ZipOverlappingEntriesTest, TheReaderRefusesDataThatALocalHeaderPushesIntoTheNextEntry) {
    // a's local header carries an extra field its directory entry does not: its data starts later than the
    // directory shows, and the size the directory gives runs 40 bytes into b's local header.
    const QByteArray body(100'000, 'z');
    RawEntry a = RawEntry::stored("a.bin", body);
    a.localExtra = QByteArray(1000, '\0');
    const RawEntry b = RawEntry::stored("b.bin", "ikinci");
    const qsizetype dataStart = 30 + 5 + a.localExtra.size();
    const QByteArray layout = RawArchive({a, b}).build();
    const QByteArray spilled = layout.mid(dataStart, body.size() + 40);
    a.crc = crcOf(spilled);
    a.compressedSize = a.uncompressedSize = uint64_t(spilled.size());
    const QString zip = write(RawArchive({a, b}).build());

    EXPECT_EQ(ZIPArchiveIndex::load(zip).entries.size(), 2);
    EXPECT_EQ(readerRefusalOf([&] { ArchiveEntryReader::readArchiveEntry("a.bin", zip, 1 << 20); }), kRefusedA);
    EXPECT_EQ(readerRefusalOf([&] { FileService::extractItem({QStringLiteral("a.bin")}, zip, destination()); }),
              kRefusedA);
    EXPECT_FALSE(QFileInfo::exists(destination() + "/a.bin"));
    EXPECT_EQ(ArchiveEntryReader::readArchiveEntry("b.bin", zip, 1 << 20), QByteArray("ikinci"));
}

}  // namespace
