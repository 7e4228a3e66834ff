// Our writer against the archive tools, and archives of the tools against our reader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDirIterator>
#include <QRandomGenerator>

#include "FileService/Deflate/DeflateEngine.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

QByteArray randomBytes(qsizetype n, quint32 seed) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

QByteArray sampleText(qsizetype n) {
    QByteArray line = "Satır: kasa içindeki dosyalar sıkıştırılır ve mühürlenir. 0123456789\n";
    QByteArray text;
    text.reserve(n + line.size());
    for (int i = 0; text.size() < n; ++i) text.append(line).append(QByteArray::number(i)).append('\n');
    text.truncate(n);
    return text;
}

// The files that every round trip carries: path -> content.
QList<QPair<QString, QByteArray>> sampleFiles() {
    return {
        {QStringLiteral("readme.txt"), sampleText(300000)},
        {QStringLiteral("bin/random.dat"), randomBytes(700001, 7)},
        {QStringLiteral("bin/empty.dat"), QByteArray()},
        {QStringLiteral("Türkçe/ağaç ğüşıöç.txt"), QByteArray("çalışma\n")},
        {QStringLiteral("日本語/ファイル.txt"), QByteArray("unicode\n")},
        {QStringLiteral("notes..txt"), QByteArray("two full stops\n")},
        {QStringLiteral("Bekle...mp3"), randomBytes(4097, 9)},
    };
}

void materialize(const QString& root, const QList<QPair<QString, QByteArray>>& files) {
    for (const auto& [path, content] : files) writeFile(root + QLatin1Char('/') + path, content);
}

// Our reader must give exactly these files (folders may be listed as well).
void expectReaderSees(const QString& archive, const QList<QPair<QString, QByteArray>>& files) {
    const ZIPArchiveIndex index = ZIPArchiveIndex::load(archive);
    qsizetype fileEntries = 0;
    for (const auto& entry : index.entries) fileEntries += entry.isDirectory ? 0 : 1;
    EXPECT_EQ(fileEntries, files.size());
    for (const auto& [path, content] : files) {
        SCOPED_TRACE(path.toStdString());
        const ZIPArchiveEntry* entry = index.entry(path);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isDirectory);
        EXPECT_EQ(entry->uncompressedSize, quint64(content.size()));
        EXPECT_EQ(ArchiveEntryReader::loadEntryData(*entry, archive, 1 << 30), content);
    }
}

}  // namespace

TEST(ZipInterop, ToolsAcceptWhatWeWrite) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("ours.zip"));
    QList<StreamingZipEntry> entries{folderEntry(QStringLiteral("bin")), folderEntry(QStringLiteral("Türkçe/"))};
    const auto files = sampleFiles();
    int i = 0;
    for (const auto& [path, content] : files) {
        const CompressionLevel levels[] = {CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::max};
        entries.append(fileEntry(path, content, levels[i++ % 3]));
    }
    writeArchiveFile(archive, entries);
    expectToolsAccept(archive);

    // Names and bytes as the tools see them: Python and bsdtar list every name in UTF-8, 7-Zip extracts.
    // (Debian's unzip 6.0 re-codes names of archives made on a DOS host from CP437 whatever the UTF-8
    // flag says, so it only tests the data here.)
    const auto listing =
        pythonZipTest(archive).output + runTool(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archive}).output;
    for (const auto& [path, content] : files) EXPECT_EQ(listing.count(path), 2) << path.toStdString();
    const QString out = dir.filePath(QStringLiteral("out"));
    const auto extract = runTool(QStringLiteral("7zz"),
                                 {QStringLiteral("x"), QStringLiteral("-bd"), QStringLiteral("-o") + out, archive});
    ASSERT_EQ(extract.exitCode, 0) << extract.output.toStdString();
    for (const auto& [path, content] : files)
        EXPECT_EQ(readFile(out + QLatin1Char('/') + path), content) << path.toStdString();
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/bin")).isDir());
    expectReaderSees(archive, files);
}

// Entries larger than one deflate block are compressed block by block on several threads.
TEST(ZipInterop, ToolsAcceptLargeEntriesAtEveryLevel) {
    QTemporaryDir dir;
    const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("text.txt"), sampleText(2600000)},
        {QStringLiteral("random.bin"), randomBytes(1500000, 3)},
        {QStringLiteral("two-blocks.txt"),
         sampleText(1024 * 1024)},  // exactly two blocks: the last one ends the stream
        {QStringLiteral("block-and-byte.txt"), sampleText(512 * 1024 + 1)},
        {QStringLiteral("zeros.bin"), QByteArray(3000000, '\0')},
    };
    for (auto level : {CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::max}) {
        SCOPED_TRACE(int(level));
        const QString archive = dir.filePath(QStringLiteral("large%1.zip").arg(int(level)));
        // And the same edges at the block size of the level's engine.
        const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(level));
        auto levelFiles = files;
        levelFiles.append({QStringLiteral("two-engine-blocks.txt"), sampleText(2 * block)});
        levelFiles.append({QStringLiteral("engine-block-and-byte.txt"), sampleText(block + 1)});
        QList<StreamingZipEntry> entries;
        for (const auto& [path, content] : levelFiles) entries.append(fileEntry(path, content, level));
        QByteArray bytes;
        qsizetype largestPiece = 0;
        StreamingZIPWriter writer([&](QByteArrayView p) {
            bytes.append(p);
            largestPiece = std::max(largestPiece, p.size());
        });
        writer.write(entries);
        EXPECT_LE(largestPiece, 1024 * 1024);
        writeFile(archive, bytes);
        // Close to what one zlib stream gives.
        const auto& text = writer.centralDirectory().at(0);
        EXPECT_LT(double(text.compressedSize),
                  1.02 * double(rawDeflate(files[0].second, int(level) * 4 + 1).size()) + 64);
        expectToolsAccept(archive);
        expectReaderSees(archive, levelFiles);
    }
}

TEST(ZipInterop, WeReadWhatToolsWrite) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    const auto files = sampleFiles();
    materialize(src, files);
    QStringList relative;
    for (const auto& f : files) relative << f.first;

    const QString script = QStringLiteral(
        "import sys, zipfile, os\n"
        "src, out, mode = sys.argv[1], sys.argv[2], sys.argv[3]\n"
        "comp = zipfile.ZIP_STORED if mode == 'stored' else zipfile.ZIP_DEFLATED\n"
        "target = sys.stdout.buffer if out == '-' else out\n"
        "with zipfile.ZipFile(target, 'w', comp) as z:\n"
        "    z.comment = b'archive comment ' * 10\n"
        "    for root, dirs, names in os.walk(src):\n"
        "        for d in dirs:\n"
        "            z.write(os.path.join(root, d), os.path.relpath(os.path.join(root, d), src))\n"
        "        for n in names:\n"
        "            p = os.path.join(root, n)\n"
        "            if mode == 'zip64':\n"
        "                with open(p, 'rb') as f, z.open(os.path.relpath(p, src), 'w', force_zip64=True) as w:\n"
        "                    w.write(f.read())\n"
        "            else:\n"
        "                z.write(p, os.path.relpath(p, src))\n");
    const struct {
        const char* name;
        QString program;
        QStringList arguments;  // run in src; "OUT" stands for the archive
    } makers[] = {
        {"info-zip", QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("OUT"), QStringLiteral(".")}},
        {"info-zip zip64 stored",
         QStringLiteral("zip"),
         {QStringLiteral("-qr0fz"), QStringLiteral("OUT"), QStringLiteral(".")}},
        {"info-zip streamed (data descriptors)",
         QStringLiteral("sh"),
         {QStringLiteral("-c"), QStringLiteral("find . -type f | zip -q -@ - > OUT")}},
        {"info-zip with comment",
         QStringLiteral("sh"),
         {QStringLiteral("-c"), QStringLiteral("zip -qr OUT . && echo 'a comment' | zip -qz OUT")}},
        {"7-zip",
         QStringLiteral("7zz"),
         {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-bd"), QStringLiteral("OUT"),
          QStringLiteral(".")}},
        {"7-zip stored",
         QStringLiteral("7zz"),
         {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=0"), QStringLiteral("-bd"),
          QStringLiteral("OUT"), QStringLiteral(".")}},
        // Not ".": bsdtar would add a "./" entry, which no archive path can name.
        {"bsdtar", QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("bsdtar -cf OUT --format zip *")}},
        {"python",
         QStringLiteral("python3"),
         {QStringLiteral("-c"), script, src, QStringLiteral("OUT"), QStringLiteral("deflated")}},
        {"python stored",
         QStringLiteral("python3"),
         {QStringLiteral("-c"), script, src, QStringLiteral("OUT"), QStringLiteral("stored")}},
        {"python streamed (data descriptors)",
         QStringLiteral("sh"),
         {QStringLiteral("-c"), QStringLiteral("python3 -c \"$0\" \"$1\" - deflated | cat > OUT"), script, src}},
        {"python zip64",
         QStringLiteral("python3"),
         {QStringLiteral("-c"), script, src, QStringLiteral("OUT"), QStringLiteral("zip64")}},
    };
    int n = 0;
    for (const auto& maker : makers) {
        SCOPED_TRACE(maker.name);
        const QString archive = dir.filePath(QStringLiteral("tool%1.zip").arg(n++));
        QStringList arguments;
        for (QString a : maker.arguments) arguments << a.replace(QStringLiteral("OUT"), archive);
        const auto result = runTool(maker.program, arguments, src);
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        try {
            expectReaderSees(archive, files);
        } catch (const std::exception& e) {
            ADD_FAILURE() << maker.name << ": " << e.what();
        }
    }
}
