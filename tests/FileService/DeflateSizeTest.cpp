// The size a user compares: our archive of a real tree of files against 7-Zip's ZIP of the same files at the
// matching level. The deflated bytes alone are compared (7-Zip writes longer headers).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

// The project's own sources and resources (text of many sizes, some pictures) and the Qt library this test
// runs on: what people pack is text and binaries alike.
QList<QPair<QString, QByteArray>> realFiles() {
    const QString root = QStringLiteral(NUVRA_SOURCE_DIR "/zelvo_software");
    QList<QPair<QString, QByteArray>> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({QDir(root).relativeFilePath(path), readFile(path)});
    }
    std::sort(files.begin(), files.end());
    const QString library = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    files.append({QStringLiteral("lib/libQt6Core.so.6"), readFile(library)});
    EXPECT_GT(files.last().second.size(), 1 << 20) << library.toStdString();
    return files;
}

// The deflated bytes of every entry, as Python's zipfile reads them from the central directory.
qint64 compressedPayload(const QString& archive) {
    const auto result =
        runTool(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile\n"
                                "print(sum(i.compress_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))"),
                 archive});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return result.output.trimmed().toLongLong();
}

}  // namespace

TEST(DeflateSize, NoLargerThanSevenZipAtTheMatchingLevel) {
    QTemporaryDir dir;
    const auto files = realFiles();
    ASSERT_GT(files.size(), 100);
    const QString tree = dir.filePath(QStringLiteral("tree"));
    for (const auto& [path, content] : files) writeFile(tree + QLatin1Char('/') + path, content);
    const struct {
        CompressionLevel level;
        const char* sevenZipLevel;
        double largestRatio;
    } cases[] = {
        {CompressionLevel::fast, "-mx=1", 1.02},
        {CompressionLevel::normal, "-mx=5", 1.02},
        // 7-Zip's optimal parser at -mx=9 and libdeflate's near-optimal levels end within a few bytes in a
        // thousand of each other, either way round by file.
        {CompressionLevel::max, "-mx=9", 1.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sevenZipLevel);
        const QString theirs = dir.filePath(QStringLiteral("7zz%1.zip").arg(c.sevenZipLevel));
        const auto packed = runTool(QStringLiteral("7zz"),
                                    {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-bd"),
                                     QString::fromLatin1(c.sevenZipLevel), theirs, QStringLiteral(".")},
                                    tree);
        ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
        QList<StreamingZipEntry> entries;
        for (const auto& [path, content] : files) entries.append(fileEntry(path, content, c.level));
        const QString ours = dir.filePath(QStringLiteral("ours%1.zip").arg(int(c.level)));
        writeArchiveFile(ours, entries);
        const qint64 ourBytes = compressedPayload(ours);
        const qint64 theirBytes = compressedPayload(theirs);
        ASSERT_GT(theirBytes, 0);
        EXPECT_LE(double(ourBytes), c.largestRatio * double(theirBytes))
            << "ours " << ourBytes << ", 7-Zip's " << theirBytes << ": " << double(ourBytes) / double(theirBytes);
    }
}
