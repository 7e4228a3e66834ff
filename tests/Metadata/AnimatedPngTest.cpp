// An animated PNG keeps every frame, its place, timing and blending, whether the scrub copies it or encodes
// each frame again; an animation that cannot be read as one is not scrubbed in the aggressive mode, rather
// than cut down to its first picture.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <utility>

#include "Metadata/PictureFixtures.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra::test {
namespace {

// Each composed frame's digest as FFmpeg's APNG decoder shows it (RGBA).
QStringList frameDigests(const QString& path) {
    QStringList digests;
    for (const QByteArray& line :
         toolOutput("ffmpeg", {"-v", "error", "-f", "apng", "-i", path, "-f", "framemd5", "-pix_fmt", "rgba", "-"})
             .split('\n'))
        if (!line.startsWith('#') && !line.isEmpty()) digests << line.mid(line.lastIndexOf(',') + 1).trimmed();
    return digests;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same animation with a default image of its own, which a player that knows animations skips: the
// first frame's picture is also the default image, and every frame's data is in fdAT chunks.
QByteArray withHiddenDefaultImage(const QByteArray& png) {
    using namespace pictures;
    QByteArray head, frames, firstImage;
    quint32 sequence = 0;
    auto numbered = [&](const char* type, Bytes data) {
        QByteArray body(4, '\0');
        qToBigEndian(sequence++, body.data());
        return makePngChunk(type,
                            body + QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
    };
    walkPngChunks(bytesOf(png), [&](const PngChunk& chunk) {
        if (chunk.type == "fcTL" || chunk.type == "fdAT") {
            frames += numbered(chunk.type == "fcTL" ? "fcTL" : "fdAT", chunk.data.subspan(4));
        } else if (chunk.type == "IDAT") {
            firstImage += makePngChunk("IDAT", QByteArrayView(chunk.data.data(), qsizetype(chunk.data.size())));
            frames += numbered("fdAT", chunk.data);
        } else if (chunk.type != "IEND") {
            head += QByteArrayView(chunk.bytes.data(), qsizetype(chunk.bytes.size()));
        }
    });
    return QByteArray(kPngSignature.data(), qsizetype(kPngSignature.size())) + head + firstImage + frames +
           makePngChunk("IEND", QByteArrayView(""));
}

class AnimatedPngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five frames, the later ones only the strip that changes, and two text fields.
        toolOutput("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc=size=64x48:rate=5", "-frames:v", "5", "-plays", "0", "-f", "apng", plain});
        writeTags(plain, source, {"-Title=Jane's trip", "-Author=Jane Roe"});
        ASSERT_FALSE(imageMetadataTags(source, false).isEmpty());
    }

    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.png");
    const QString source = dir.filePath("source.png");
};

TEST_F(AnimatedPngTest, EveryFrameStaysInBothModes) {
    const QStringList digests = frameDigests(plain);
    ASSERT_EQ(digests.size(), 5);
    const QString hidden = dir.filePath("hidden.png"), hiddenPlain = dir.filePath("hidden-plain.png");
    for (const auto& [path, from] : {std::pair{hidden, source}, {hiddenPlain, plain}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withHiddenDefaultImage(fileBytes(from)));
    }
    ASSERT_EQ(frameDigests(hiddenPlain), digests) << "the default image is no frame";
    for (const auto& [from, aggressive] : {std::pair{source, false}, {source, true}, {hidden, false}, {hidden, true}}) {
        const QString copy = from + (aggressive ? ".aggressive.png" : ".standard.png");
        SCOPED_TRACE(copy.toStdString());
        bool scrubbed = false;
        EXPECT_NO_THROW(scrubbed = sanitizeImage(from, copy, aggressive));
        ASSERT_TRUE(scrubbed);
        EXPECT_TRUE(imageMetadataTags(copy, true).isEmpty());
        EXPECT_FALSE(fileBytes(copy).contains("Jane"));
        EXPECT_EQ(frameDigests(copy), digests);
    }
}

TEST_F(AnimatedPngTest, AnAnimationThatCannotBeReadIsNotCutToOneFrame) {
    // The animation control promises six frames where there are five.
    QByteArray bytes = fileBytes(source);
    const qsizetype at = bytes.indexOf("acTL") - 4;
    ASSERT_GT(at, 0);
    QByteArray control = bytes.mid(at + 8, 8);
    control[3] = 6;
    bytes.replace(at, 20, pictures::makePngChunk("acTL", control));
    const QString broken = dir.filePath("broken.png"), copy = dir.filePath("copy.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EXPECT_EQ(testsupport::archiveErrorOf([&] { sanitizeImage(broken, copy, true); }),
              ArchiveError::metadataSanitizationFailed);
    EXPECT_FALSE(QFile::exists(copy));
    // The audit says so before packing in that mode; the standard mode copies the chunks as they are.
    EXPECT_TRUE(imageMetadataFindings(broken, true).unreadable);
    EXPECT_FALSE(imageMetadataFindings(broken, false).unreadable);
    EXPECT_TRUE(sanitizeImage(broken, copy, false));
}

}  // namespace
}  // namespace nuvra::test
