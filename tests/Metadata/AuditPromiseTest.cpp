// The audit says what packing will do with each file: clean it, pack it as it is, or stop the maximum mode.
// Damaged files whose metadata is read but whose scrub fails (a picture that cannot be decoded, a movie whose
// sample table points outside the file) are never promised a clean copy.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <array>
#include <functional>

#include "FileService/FileService.h"
#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using metadatatest::metadataWorkingItems;

// The audit's promise and the packing result are both reduced to one of these, so the two can be
// compared directly.
enum class Outcome { cleaned, keptAsItIs, refused };

// Gives words instead of numbers in a failure message. Callers wrap one side of a comparison in
// std::string so that the text is compared and not two pointers. The switch has no default; the
// last return is reached only by a value outside the enumerators.
const char* nameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::cleaned:
            return "cleaned";
        case Outcome::keptAsItIs:
            return "kept as it is";
        case Outcome::refused:
            return "refused";
    }
    return "?";
}

// What an audit entry's action promises.
Outcome promised(const QString& action) {
    // Only the end of the sentence is matched, so these two endings must follow the audit's
    // wording exactly. Text that matches neither ending counts as a promise to clean, an empty
    // string included.
    if (action.endsWith(QStringLiteral("olduğu gibi arşivlenecek."))) return Outcome::keptAsItIs;
    if (action.endsWith(QStringLiteral("paketleme durdurulacak."))) return Outcome::refused;
    return Outcome::cleaned;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with no table. When the low bit is set,
// 0u - 1u is all ones and the polynomial is mixed in; when it is clear, the mask is zero and the
// step is a plain shift.
quint32 crc32Of(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast a char above 0x7F could be sign-extended and would flip the upper 24
        // bits too.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The offset of a box's type in an ISO file, and its payload's end.
struct BoxAt {
    // Both stay -1 when the box is not found.
    qsizetype type = -1;
    qsizetype end = -1;
};
// Takes the first place where the four letters occur. The big-endian size in the four bytes before
// them counts from its own first byte: with the type at 104 and a size of 40, the box starts at
// 100, its payload at 108, and its end is 140. The expectation does not stop the test, so the
// check after it keeps the size from being read before the start of the data.
BoxAt boxAt(const QByteArray& bytes, const char* type) {
    const qsizetype at = bytes.indexOf(type);
    EXPECT_GT(at, 3) << type;
    if (at < 4) return {};
    return {at, at - 4 + qsizetype(qFromBigEndian<quint32>(bytes.constData() + at - 4))};
}

class AuditPromiseTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_service.setMetadataSanitizer(std::make_shared<MetadataSanitizer>());
    }

    // A picture in the format of `extension` with a location and an author; `damage` changes the plain
    // picture before the tags go in.
    QByteArray taggedPicture(const QString& extension, const std::function<void(QByteArray&)>& damage = {}) {
        // Several cases share an extension (heic and png three times each), and so these names;
        // the files of the previous case are removed before new ones are written.
        const QString plain = scratch() + QStringLiteral("/plain.") + extension;
        const QString tagged = scratch() + QStringLiteral("/tagged.") + extension;
        QFile::remove(plain);
        QFile::remove(tagged);
        test::makePlainPicture(plain);
        if (damage) {
            QByteArray bytes = readFile(plain);
            damage(bytes);
            writeFile(plain, bytes);
        }
        test::writeTags(plain, tagged,
                        {"-GPSLatitude=41.0082", "-GPSLatitudeRef=N", "-GPSLongitude=28.9784", "-GPSLongitudeRef=E",
                         "-Artist=Ayşe Yılmaz"});
        return readFile(tagged);
    }

    // The title and the location give the audit something to list. The extra arguments are handed
    // on to the movie maker, as the timecode case does.
    QByteArray titledMovie(const QString& extension, const QStringList& arguments = {}) {
        const QString movie = scratch() + QStringLiteral("/titled.") + extension;
        QFile::remove(movie);
        test::makeMovie(movie, {{"title=Tatil", "location=+41.0082+028.9784/"}, false, 5, arguments});
        return readFile(movie);
    }

    // A document whose central directory gives its main part a checksum that its data does not have.
    QByteArray documentWithWrongChecksum() {
        const QString path = scratch() + QStringLiteral("/wrong-checksum.docx");
        metadatatest::writeOfficePackage(path, {QStringLiteral("docx"), {"docProps/core.xml", "docProps/app.xml"}});
        QByteArray bytes = readFile(path);
        // A central directory header is 46 fixed bytes followed by the name. The directory comes
        // after all the file data, so the last occurrence of the name is the one in it, and its
        // signature is sought from 46 bytes earlier.
        const qsizetype header = bytes.indexOf(QByteArray("PK\x01\x02"), bytes.lastIndexOf("word/document.xml") - 46);
        EXPECT_EQ(bytes.mid(header + 46, 17), QByteArray("word/document.xml"));
        // The checksum field starts 16 bytes into the header. Inverting one byte is certain to
        // change it, whatever its value was.
        bytes[header + 16] = char(~bytes[header + 16]);
        return bytes;
    }

    // Prepares a real plan and reads the outcome from it: an ArchiveError means refused, a source
    // flagged as kept or still pointing at the user's file means kept, and a source pointing
    // elsewhere means a cleaned copy. The first source that is not a directory decides, so the
    // folder must hold just the one file under test.
    Outcome packed(const QString& folder, const QString& file, bool aggressive) {
        ArchivePlanRequest request;
        request.roots = {folder};
        request.stripMetadata = true;
        request.aggressiveMetadataProtection = aggressive;
        PreparedArchivePlan plan;
        try {
            plan = m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
        } catch (const ArchiveError& error) {
            // An error with another code fails the test here, though the outcome is still given as
            // refused.
            EXPECT_EQ(error.code(), ArchiveError::metadataSanitizationFailed);
            return Outcome::refused;
        }
        // The rest compares only flags and paths, so the copies can go at once and are not left
        // for the next audit's check for working copies.
        for (const QString& copy : plan.temporaryArtifacts) QFile::remove(copy);
        for (const PlannedArchiveSource& source : plan.sources) {
            if (source.isDirectory) continue;
            if (source.keptWithMetadata) return Outcome::keptAsItIs;
            return source.sourceURL == file ? Outcome::keptAsItIs : Outcome::cleaned;
        }
        ADD_FAILURE() << "nothing planned";
        return Outcome::refused;
    }

    FileService m_service;
};

// Each file is audited and then really packed, in both modes. The promise must equal the outcome,
// and the outcome must equal the table's.
TEST_F(AuditPromiseTest, TheAuditedActionIsWhatPackingDoes) {
    using Damage = std::function<QByteArray()>;
    // The files are made by functions, not stored as bytes, so each is built inside the loop,
    // where the trace names its case.
    const struct {
        const char* name;
        Damage make;
        Outcome standard;
        Outcome aggressive;
    } cases[] = {
        {"intact.jpg", [this] { return taggedPicture("jpg"); }, Outcome::cleaned, Outcome::cleaned},
        {"intact.png", [this] { return taggedPicture("png"); }, Outcome::cleaned, Outcome::cleaned},
        {"intact.tiff", [this] { return taggedPicture("tiff"); }, Outcome::cleaned, Outcome::cleaned},
        {"intact.heic", [this] { return taggedPicture("heic"); }, Outcome::cleaned, Outcome::cleaned},
        {"intact.mp4", [this] { return titledMovie("mp4"); }, Outcome::cleaned, Outcome::cleaned},
        {"timecode.mov",
         [this] {
             return titledMovie("mov", {"-timecode", "01:00:00:00"});
         },
         Outcome::cleaned, Outcome::cleaned},
        {"cut-in-half.tiff",
         [this] {
             // The tags have to be readable in the remaining half, since the loop requires an
             // audit entry for every case.
             const QByteArray whole = taggedPicture("tiff");
             return whole.first(whole.size() / 2);
         },
         Outcome::keptAsItIs, Outcome::refused},
        // The standard mode's copy takes the coded image over as it is, without decoding it.
        {"wiped-decoder-setup.heic",
         [this] {
             QByteArray bytes = taggedPicture("heic");
             const BoxAt setup = boxAt(bytes, "hvcC");
             // The zeros take exactly the payload's length, so no offset or size elsewhere in the
             // file changes.
             bytes.replace(setup.type + 4, setup.end - setup.type - 4, QByteArray(setup.end - setup.type - 4, '\0'));
             return bytes;
         },
         Outcome::cleaned, Outcome::refused},
        {"zeroed-image-data.heic",
         [this] {
             // The zeros go in before the tags do, so they cannot wipe the tags wherever the
             // writer puts them.
             return taggedPicture("heic", [](QByteArray& bytes) {
                 const BoxAt data = boxAt(bytes, "mdat");
                 bytes.replace(data.type + 4, data.end - data.type - 4, QByteArray(data.end - data.type - 4, '\0'));
             });
         },
         Outcome::cleaned, Outcome::refused},
        // The standard mode copies the image data as it is; only the re-encode has to read it.
        {"bad-checksum.png",
         [this] {
             QByteArray bytes = taggedPicture("png");
             const qsizetype type = bytes.indexOf("IDAT");
             // A PNG chunk is length, type, data, checksum, and the length counts the data alone:
             // with the type at 41 and 100 bytes of data, the checksum is at 145.
             const qsizetype crcAt = type + 4 + qsizetype(qFromBigEndian<quint32>(bytes.constData() + type - 4));
             bytes[crcAt] = char(~bytes[crcAt]);
             return bytes;
         },
         Outcome::cleaned, Outcome::refused},
        {"bad-compressed-data.png",
         [this] {
             QByteArray bytes = taggedPicture("png");
             const qsizetype type = bytes.indexOf("IDAT");
             const qsizetype length = qsizetype(qFromBigEndian<quint32>(bytes.constData() + type - 4));
             bytes.replace(type + 6, length - 2, QByteArray(length - 2, '\x55'));  // after the zlib header
             // The checksum covers the type and the data. It is made right again so that the
             // compressed data is the only thing wrong, unlike in the case before.
             qToBigEndian(crc32Of(QByteArrayView(bytes).sliced(type, 4 + length)), bytes.data() + type + 4 + length);
             return bytes;
         },
         Outcome::cleaned, Outcome::refused},
        // Reading the directory shows the properties; only reading the part shows the damage.
        {"wrong-checksum.docx", [this] { return documentWithWrongChecksum(); }, Outcome::keptAsItIs, Outcome::refused},
        // The first packets are where they are said to be; the last chunk is not.
        {"lying-last-chunk-offset.mp4",
         [this] {
             QByteArray bytes = titledMovie("mp4");
             const BoxAt offsets = boxAt(bytes, "stco");
             const quint32 count = qFromBigEndian<quint32>(bytes.constData() + offsets.type + 8);
             // After the type come four bytes of version and flags, the count at 8 and the offsets
             // from 12; with three chunks the last offset is at 20. The new value lies almost 2
             // GiB in, far past the end of this short movie.
             qToBigEndian<quint32>(0x7FFF0000u, bytes.data() + offsets.type + 12 + 4 * (count - 1));
             return bytes;
         },
         Outcome::keptAsItIs, Outcome::refused},
        {"lying-sample-sizes.mp4",
         [this] {
             QByteArray bytes = titledMovie("mp4");
             const BoxAt sizes = boxAt(bytes, "stsz");
             const quint32 count = qFromBigEndian<quint32>(bytes.constData() + sizes.type + 12);
             // In this box the count is at 12 and the sizes start at 16, after a common size at 8.
             // Each sample now claims 1 MiB, so the samples run past the end of the file.
             for (quint32 i = 0; i < count; ++i)
                 qToBigEndian<quint32>(1u << 20, bytes.data() + sizes.type + 16 + 4 * i);
             return bytes;
         },
         Outcome::keptAsItIs, Outcome::refused},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [folder, file] = metadatatest::caseFile(scratch(), ++number, c.name);
        writeFile(file, c.make());
        const QString archivePath = QStringLiteral("Dosyalar/") + QLatin1String(c.name);

        // Both modes use the same source file, so the second depends on the first having left it
        // unchanged.
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            const bool aggressive = mode == MetadataProtectionMode::aggressive;
            SCOPED_TRACE(aggressive ? "Maksimum" : "Dengeli");
            const auto entry = MetadataSanitizer().auditEntry(file, archivePath, mode);
            // Ends the whole test, as the entry is dereferenced below; the remaining cases are
            // then not run.
            ASSERT_TRUE(entry.has_value()) << "listed as clean";
            EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty()) << "the audit left a working copy";
            const Outcome promise = promised(entry->plannedAction);
            const Outcome outcome = packed(folder, file, aggressive);
            EXPECT_EQ(nameOf(promise), std::string(nameOf(outcome))) << entry->plannedAction.toStdString();
            // Checked against the table too, or the audit and the packing could agree on the same
            // wrong answer.
            EXPECT_EQ(nameOf(outcome), std::string(nameOf(aggressive ? c.aggressive : c.standard)));
        }
    }
}

// The trial's answer is remembered for the file as it was: a picture damaged in place after an audit is
// tried again by the next one.
TEST_F(AuditPromiseTest, APictureChangedSinceTheLastAuditIsTriedAgain) {
    const QString file = scratch() + QStringLiteral("/foto.tiff");
    const QByteArray whole = taggedPicture("tiff");
    writeFile(file, whole);
    // A missing entry comes back as refused, which none of the expectations below accepts.
    const auto action = [&] {
        const auto entry =
            MetadataAuditEntries::entry(file, QStringLiteral("foto.tiff"), MetadataProtectionMode::standard);
        EXPECT_TRUE(entry.has_value());
        return entry ? promised(entry->plannedAction) : Outcome::refused;
    };
    EXPECT_EQ(nameOf(action()), std::string(nameOf(Outcome::cleaned)));
    // Nothing changed in between, so a remembered answer must be the same as the first.
    EXPECT_EQ(nameOf(action()), std::string(nameOf(Outcome::cleaned)));

    QFile damaged(file);
    // ReadWrite opens the file without emptying it, so the resize leaves the first half in place
    // under the same path.
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.resize(whole.size() / 2));
    damaged.close();
    EXPECT_EQ(nameOf(action()), std::string(nameOf(Outcome::keptAsItIs)));
}

}  // namespace
}  // namespace nuvra
