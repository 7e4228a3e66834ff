// The carrier picture of `nuvra-bench pack`: refused before any byte is written, naming the file and what is
// wrong with it, when it is no file to read, no JPEG or PNG picture whose header gives its size and whose
// picture decodes within the size bound, or when a
// vault's header would parse inside it (readers take the first one, so the new vault would be hidden behind
// it); and taken when it merely holds the vault magic by chance.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <nlohmann/json.hpp>

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;
using testsupport::randomBytes;
using testsupport::tinyJpeg;
using testsupport::tinyPng;

struct CarrierRun {
    int exitCode = -1;
    bool finished = false;
    QByteArray out, err;

    // The JSON report on the first line of standard error, and the lines after it.
    nlohmann::json errorReport() const {
        return nlohmann::json::parse(err.split('\n').value(0).toStdString(), nullptr, false);
    }
    QByteArray errorLine(int n) const { return err.split('\n').value(n); }
};

class NuvraBenchCarrierTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/main"));
        writeFile(scratch() + "/main/a.txt", QByteArray("satır\n").repeated(1000));
    }

    // Runs the tool in Turkish with no stored settings of the user's; `input` holds the passwords.
    CarrierRun run(const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.setProcessEnvironment(testsupport::turkishEnvironment(scratch() + "/config"));
        process.start(nuvraBenchBinary(), arguments);  // inherits NUVRA_TEMP_BASE
        process.write(input);
        process.closeWriteChannel();
        CarrierRun result;
        result.finished = process.waitForFinished(60'000);  // a FIFO without a writer must not hang it
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    CarrierRun pack(const QString& carrier, const QString& out) {
        return run(QStringList{"pack", scratch() + "/main", "--out", out, "--carrier", carrier} + cheapestArgon2(),
                   "yeni\n");
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// A PNG chunk: length, type, data and its CRC.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    const auto length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(length >> shift));
    const QByteArray body = QByteArray(type, 4) + data;
    chunk.append(body);
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(crc >> shift));
    return chunk;
}

// A PNG header of `side` × `side` 8-bit grey pixels.
QByteArray pngHeader(quint32 side) {
    QByteArray ihdr;
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.append(char(side >> shift));
    ihdr.append(QByteArray("\x08\x00\x00\x00\x00", 5));
    return tinyPng().first(8) + pngChunk("IHDR", ihdr);
}

std::string refusal(const std::string& reason, const QString& carrier) {
    return reason + "\nÖğe: " + carrier.toStdString() +
           "\n\nNe yapabilirsiniz:\nKasa içermeyen bir JPEG veya PNG görseli seçin.";
}

TEST_F(NuvraBenchCarrierTest, ACarrierThatIsNoReadablePictureOrHoldsAVaultIsRefusedBeforeAnything) {
    writeFile(scratch() + "/cover.jpg", tinyJpeg());
    const QString holiday = scratch() + "/holiday.jpg";
    const CarrierRun first = pack(scratch() + "/cover.jpg", holiday);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    QByteArray vaultAlone;
    {
        QFile vault(holiday);
        ASSERT_TRUE(vault.open(QIODevice::ReadOnly));
        vaultAlone = vault.readAll().mid(tinyJpeg().size());
    }
    writeFile(scratch() + "/bare.png", vaultAlone);
    writeFile(scratch() + "/note.jpg", "bu bir resim değil\n");
    // A whole vault whose header is cut by the end of the first 4 MiB read.
    QByteArray straddling = tinyPng();
    straddling.append(QByteArray(4 * 1024 * 1024 - 2 - straddling.size(), 'p')).append(vaultAlone);
    writeFile(scratch() + "/straddling.png", straddling);
    // Signatures followed by noise: no header to give the picture's size.
    writeFile(scratch() + "/noise.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + randomBytes(64 * 1024, 7));
    writeFile(scratch() + "/noise.png", tinyPng().first(8) + randomBytes(64 * 1024, 9));
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch() + "/kanal.jpg").constData(), 0600), 0);
    // A header and no picture: noise after a whole IHDR, a huge picture with nothing in it, a picture with
    // no data.
    writeFile(scratch() + "/header-noise.png", pngHeader(1) + randomBytes(64 * 1024, 11));
    writeFile(scratch() + "/huge.png", pngHeader(100'000) + pngChunk("IEND", {}));
    writeFile(scratch() + "/empty.png", pngHeader(64) + pngChunk("IEND", {}));

    const std::string holdsVault = "Taşıyıcı görselin içinde bir kasa var; arkasına yazılan kasa açılamazdı.";
    const std::string noPicture = "Taşıyıcı görsel bir JPEG veya PNG resmi değil.";
    const std::string noFile = "Taşıyıcı görsel sıradan bir dosya değil.";
    const auto undecodable = [](const char* format) {
        return std::string("Taşıyıcı görselin başlığı bir ") + format +
               " resmi gösteriyor ama resmin kendisi çözülemiyor; dosya bozuk veya eksik.";
    };
    const std::string tooLarge = "Taşıyıcı görsel çok büyük; en fazla 134 milyon piksellik bir resim seçin.";
    const auto unreadable = [](const char* format) {
        return std::string("Taşıyıcı görsel bir ") + format +
               " resmi gibi başlıyor ama başlığı okunamıyor; dosya bozuk veya eksik.";
    };
    const struct {
        const char* name;
        QString carrier;
        std::string reason;
    } cases[] = {
        {"a picture with a vault behind it", holiday, holdsVault},
        {"a vault alone", scratch() + "/bare.png", noPicture},
        {"a text file", scratch() + "/note.jpg", noPicture},
        {"a vault header across two reads", scratch() + "/straddling.png", holdsVault},
        {"a JPEG signature and noise", scratch() + "/noise.jpg", unreadable("JPEG")},
        {"a PNG signature and noise", scratch() + "/noise.png", unreadable("PNG")},
        {"a PNG header and noise", scratch() + "/header-noise.png", undecodable("PNG")},
        {"a PNG header of 100000 × 100000 and its end", scratch() + "/huge.png", tooLarge},
        {"a PNG header and its end", scratch() + "/empty.png", undecodable("PNG")},
        {"a FIFO", scratch() + "/kanal.jpg", noFile},
        {"a device", "/dev/zero", noFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = scratch() + "/new.jpg";
        const CarrierRun refused = pack(c.carrier, out);
        EXPECT_TRUE(refused.finished);
        EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
        EXPECT_EQ(refused.errorReport().value("error", ""), refusal(c.reason, c.carrier)) << refused.err.toStdString();
        EXPECT_EQ(refused.errorLine(1), QFile::encodeName(c.carrier));
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

// The vault magic and a byte of a format version in a JPEG comment, as about one ordinary photo in 400 holds
// it somewhere: no header parses there, so the picture carries the new vault, which then opens.
TEST_F(NuvraBenchCarrierTest, APictureHoldingTheMagicByChanceCarriesAVault) {
    const QByteArray comment = QByteArray("NVAR\x0b\x01", 6) + QByteArray(" sıradan bir yorum");
    QByteArray picture = tinyJpeg();
    const auto length = quint16(comment.size() + 2);
    picture.insert(2, QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xff) + comment);
    writeFile(scratch() + "/photo.jpg", picture);

    const QString out = scratch() + "/tatil.jpg";
    const CarrierRun packed = pack(scratch() + "/photo.jpg", out);
    ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();
    const CarrierRun opened = run({"open", out}, "yeni\n");
    EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    EXPECT_EQ(rootEntries(), QStringList());
}

}  // namespace
}  // namespace nuvra
