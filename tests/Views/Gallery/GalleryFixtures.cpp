/*
 * Makes the gallery's sample files in memory and finds the preview processes this test process has
 * started. Pictures start from one striped image, or from a caller's pixel run, and the padded and
 * word-carrying variants splice extra chunks into a finished PNG just before its end chunk. Failed
 * steps are reported through non-fatal expectations, so a helper still returns, possibly with
 * empty or short bytes.
 */
#include "Gallery/GalleryFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

namespace nuvra::testing {

namespace {

// Four bands of 16 pixels cover the full width of 64; a new QImage is uninitialised, so a gap
// would hold arbitrary pixels.
QImage stripes() {
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter painter(&image);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) painter.fillRect(i * 16, 0, 16, 48, colours[i]);
    return image;
}

QByteArray encodedByQt(const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(stripes().save(&buffer, format));
    return bytes;
}

QByteArray encodedByTool(const QString& program, const QStringList& arguments, const QString& input,
                         const QString& output) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60'000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(output);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
    Q_UNUSED(input);
    return file.readAll();
}

quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when that bit is set, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
}

// A private ancillary chunk, which decoders skip.
QByteArray privateChunk(const QByteArray& payload) {
    // The CRC covers type and payload but not the length, and the length counts the payload alone.
    const QByteArray typed = QByteArray("nvPd") + payload;
    return bigEndian(quint32(payload.size())) + typed + bigEndian(pngCrc(typed));
}

constexpr qsizetype kIendSize = 12;

}  // namespace

// `size` must equal the plain PNG's size or exceed it by at least 12 bytes, because even an empty
// chunk takes 12.
QByteArray galleryPictureOfSize(qsizetype size) {
    const QByteArray png = encodedByQt("PNG");
    constexpr qsizetype chunkFrame = 12;  // length, type, CRC
    // Decoders refuse single chunks of several megabytes: pad with many small ones.
    constexpr qsizetype chunkPayload = 1 << 20;
    EXPECT_TRUE(png.endsWith(QByteArray::fromHex("0000000049454e44ae426082")));  // IEND
    QByteArray padded = png.left(png.size() - kIendSize);
    padded.reserve(size);
    qsizetype missing = size - png.size();
    while (missing > 0) {
        EXPECT_GE(missing, chunkFrame) << "no chunk fits the last " << missing << " bytes";
        const qsizetype payload = std::min(missing - chunkFrame, chunkPayload);
        // Leave a remainder of zero or at least one chunk's frame.
        const qsizetype rest = missing - chunkFrame - payload;
        // With 1048593 bytes missing, a full chunk would strand 5, too few for another frame.
        // Taking 1048564 instead leaves 17, which the next round fills with a 12-byte frame and 5
        // bytes of payload.
        const qsizetype taken = rest > 0 && rest < chunkFrame ? payload - chunkFrame : payload;
        padded += privateChunk(QByteArray(taken, '\0'));
        missing -= chunkFrame + taken;
    }
    padded += png.right(kIendSize);
    EXPECT_EQ(padded.size(), size);
    return padded;
}

QByteArray galleryPictureCarrying(const QByteArray& words) {
    const QByteArray png = encodedByQt("PNG");
    return png.left(png.size() - kIendSize) + privateChunk(words) + png.right(kIendSize);
}

QByteArray galleryPictureOfPixels(const QByteArray& run, int side) {
    QImage image(side, side, QImage::Format_RGBA8888);
    // The run must be non-empty and divide the row's bytes, or the last copy passes the row's end:
    // 64 bytes fit a side of 832 exactly 52 times (3328 bytes).
    for (int y = 0; y < side; ++y)
        for (qsizetype x = 0; x < qsizetype(side) * 4; x += run.size())
            std::memcpy(image.scanLine(y) + x, run.constData(), std::size_t(run.size()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

QByteArray galleryPdfCarrying(const QByteArray& words) {
    // Written by hand, so that the words stand in it as they are (a writer would compress the page).
    const QByteArray content = "BT /F1 12 Tf 10 40 Td (" + words + ") Tj ET";
    // The stream length is computed from the content, so the words may be of any length; the
    // newline before endstream isn't counted.
    return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 400 100]/Contents 4 0 R"
           "/Resources<</Font<</F1 5 0 R>>>>>>endobj\n"
           "4 0 obj<</Length " +
           QByteArray::number(content.size()) + ">>stream\n" + content +
           "\nendstream endobj\n"
           "5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
           "trailer<</Root 1 0 R>>\n%%EOF\n";
}

QByteArray galleryPicture(const QString& extension) {
    if (extension == u"png") return encodedByQt("PNG");
    if (extension == u"jpg" || extension == u"jpeg") return encodedByQt("JPEG");
    // The folder outlives the return expression, so the output is read before its files are
    // removed.
    QTemporaryDir folder;
    const QString png = folder.filePath("in.png");
    EXPECT_TRUE(stripes().save(png, "PNG"));
    const QString out = folder.filePath("out." + extension);
    if (extension == u"heic") return encodedByTool("heif-enc", {"-q", "90", "-o", out, png}, png, out);
    return encodedByTool("convert", {png, out}, png, out);
}

QByteArray galleryPdf() { return galleryPdfOfPages(1); }

QList<pid_t> galleryChildren() {
    QList<pid_t> children;
    const QByteArray parent = QByteArray::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(entry));
        const QByteArray stat = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // The name in parentheses may itself contain spaces or a parenthesis, so fields are
        // counted from the last one. A process that vanished meanwhile gives empty bytes and is
        // skipped.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 || !stat.contains("(nuvra-preview-w")) continue;
        // The kernel keeps 15 characters of a process name, hence the cut "nuvra-preview-w" above.
        // After it, "S 790 ..." splits into the state and then the parent's id.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1] == parent) children.append(pid);
    }
    return children;
}

QByteArray galleryPdfOfPages(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, which completes the document
        // before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        for (int page = 0; page < pages; ++page) {
            // The writer starts on its first page, so three pages need two calls.
            if (page > 0) writer.newPage();
            painter.drawText(QRect(100, 100, 3000, 600), QStringLiteral("Nuvra PDF"));
            painter.fillRect(QRect(100, 800, 800, 800), Qt::blue);
        }
    }
    return bytes;
}

}  // namespace nuvra::testing
