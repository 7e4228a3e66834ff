/*
 * Opens FileHandle for reading, for writing in place and for creating, on real files in a
 * temporary folder, then reads the path back separately to see what reached the disk. The refusal
 * test runs a table of bad targets through the same three ways of opening and expects a POSIX
 * SystemError with a given errno from each.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "FileService/Files/FileHandle.h"
#include "Core/SystemError.h"
#include "support/ZipTestSupport.h"

namespace nuvra {
namespace {

class FileHandleFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(FileHandleFiles, CreateReplacesAFileWithAnEmptyPrivateOne) {
    ziptest::writeFile(path("f"), "old content");
    ::chmod(QFile::encodeName(path("f")).constData(), 0666);
    {
        FileHandle handle = FileHandle::createForWriting(path("f"));
        handle.write("new");
        EXPECT_EQ(handle.offset(), 3u);
    }
    EXPECT_EQ(ziptest::readFile(path("f")), "new");
    // The file had mode 0666 before, so owner-only bits show that the old mode did not survive.
    // QFileDevice keeps one permission digit per hex digit, hence the mask 0x0777 and not an octal
    // one.
    EXPECT_EQ(QFileInfo(path("f")).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(FileHandleFiles, OpeningForWritingKeepsTheContent) {
    ziptest::writeFile(path("f"), "0123456789");
    FileHandle handle = FileHandle::forWriting(path("f"));
    handle.seek(4);
    handle.write("ab");
    // Writing two bytes at 4 leaves the offset at 6, but the old tail is still there, so the end
    // is 10 and the "!" makes 11.
    EXPECT_EQ(handle.seekToEnd(), 10u);
    handle.write("!");
    handle.synchronize();
    EXPECT_EQ(handle.size(), 11u);
    EXPECT_EQ(ziptest::readFile(path("f")), "0123ab6789!");
}

TEST_F(FileHandleFiles, ReadsUpToTheEnd) {
    ziptest::writeFile(path("f"), "abcdef");
    FileHandle handle = FileHandle::forReading(path("f"));
    EXPECT_EQ(handle.read(4), "abcd");
    EXPECT_EQ(handle.read(4), "ef");
    EXPECT_EQ(handle.read(4), "");
}

TEST_F(FileHandleFiles, RefusesWhatIsNotARegularFile) {
    ziptest::writeFile(path("target"), "x");
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(), QFile::encodeName(path("link")).constData()), 0);
    // No one holds the other end of this pipe, so an open that blocked would hang the test instead
    // of failing a row.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    struct Row {
        const char* name;
        std::function<void()> open;
        int error;
    };
    const Row rows[] = {
        {"missing file", [&] { FileHandle::forReading(path("missing")); }, ENOENT},
        {"folder for reading", [&] { FileHandle::forReading(m_dir.path()); }, EISDIR},
        {"pipe for reading", [&] { FileHandle::forReading(path("fifo")); }, EINVAL},
        {"link for writing", [&] { FileHandle::forWriting(path("link")); }, ELOOP},
        {"link for creating", [&] { FileHandle::createForWriting(path("link")); }, ELOOP},
        {"pipe for creating", [&] { FileHandle::createForWriting(path("fifo")); }, ENXIO},
        {"missing folder for creating", [&] { FileHandle::createForWriting(path("missing/f")); }, ENOENT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.open();
            ADD_FAILURE() << "opened";
        } catch (const SystemError& e) {
            EXPECT_EQ(e.domain(), "POSIX");
            EXPECT_EQ(e.code(), row.error);
        }
    }
    // The link rows must also leave the file behind the link as it was, neither truncated nor
    // replaced.
    EXPECT_EQ(ziptest::readFile(path("target")), "x");
}

}  // namespace
}  // namespace nuvra
